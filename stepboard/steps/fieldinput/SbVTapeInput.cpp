/*
 * Copies each record of a tape into a numbered archive file and lets the field reader take the
 * record from that copy. InitializeJob opens the drive and makes the first copy, because the
 * reader is built on an existing file; each later ProcessRecord copies one more record before the
 * base class reads. CopyNextRecord waits for a first block and CopyRestOfRecord goes on to the
 * file mark. Both get their bytes through ReadTapeBlock, which leaves them in m_copyBuffer and
 * keeps the shared state on marks, blocks read and errors. The archive stays locked from OpenTape
 * to FinalizeJob.
 */
#include "steps/fieldinput/SbVTapeInput.h"

#include "base/FileWriting.h"
#include "voklib/devices/RealTimeDevice.h"
#include "voklib/devices/ScsiPort.h"
#include "voklib/fieldformats/SercelData.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <new>
#include <thread>

const StepInfo SbVTapeInput::Info{
    .Code = 1326,
    .Title = "Virtual Tape Seismic Input",
    .Help = "SeismicDataSteps.html#VirtualTapeInput",
    .Summary = "Copies the SEG-D records of a tape drive, which a recorder may still be writing, into "
               "numbered archive files and reads each copy as one record, while the job runs.",
    .Dataset = true,
    .Links = RequiredLinks::Output,
    .WritesFiles = true,
};

namespace {

using namespace std::chrono_literals;

// Used between records unless the long delay applies, and inside a record whatever UseDelay says.
constexpr auto PollInterval = 500ms;

// Two decimal digits in one byte: 0x47 gives 4 * 10 + 7 = 47. Halves above 9 are not rejected,
// 0xFF giving 165, so FieldFileNumber tests for FF before it calls this.
int Bcd(unsigned char byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

QString FolderOf(const QString& path) { return path.left(path.lastIndexOf('/')); }

} // namespace

void SbVTapeInput::Describe(ParameterTable& table)
{
    table.Add("DisplayName", DisplayName, "the tape drive, as the drive list shows it");
    table.Add("TargetDir", TargetDir, "base name of the archive copies, ending in .sgd");
    table.Add("StripAux", StripAux, "deliver data traces only");
    table.Add("UseDelay", UseDelay, "poll less often once the tape holds no more records");
    table.Add("DelayTime", DelayTime, "seconds between those polls");
    table.AfterReading([this] { SetLabel(DisplayName); });
}

std::span<const TraceHeaderKey> SbVTapeInput::DeclaredKeys() const
{
    using enum TraceHeaderKey;
    // Static, because the returned span only points at the keys and must outlive the call.
    static constexpr std::array keys{SourceLine,   SourceLocation,   SourceEasting, SourceNorthing,
                                     ReceiverLine, ReceiverLocation, Cmp,           CmpLine,
                                     CmpLocation,  Offset,           Azimuth};
    return keys;
}

// "/data/line.sgd" and 7 give "/data/line_00007.sgd". Five digits are the least width, not a
// limit: 123456 is written in full.
QString SbVTapeInput::CopyPath(int number) const
{
    return TargetDir.left(TargetDir.lastIndexOf('.')) + QString("_%1.sgd").arg(number, 5, 10, QChar('0'));
}

// Numbers are compared by value, so neither the width nor the order of the names matters. With
// line_00007.sgd and other_00012.sgd in the folder the result is 13; an empty folder gives 1.
int SbVTapeInput::FindNextSequence(const QString& targetDir)
{
    int largest = 0;
    const QStringList names = QDir(FolderOf(targetDir)).entryList({"*.sgd"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Without an underscore lastIndexOf gives -1 and the whole name is taken, so "0042.sgd"
        // counts as 42.
        const QString rest = name.mid(name.lastIndexOf('_') + 1);
        bool number = false;
        const int value = rest.left(rest.indexOf('.')).toInt(&number);
        // Names whose last part is no number, or one too large for an int, are passed over.
        if (number)
            largest = std::max(largest, value);
    }
    return largest + 1;
}

// Bytes 0x12 0x34 give 1234. FF FF means that the number stands in bytes 32 to 34, highest first:
// 01 86 A0 gives 100000.
int SbVTapeInput::FieldFileNumber(std::span<const char> block)
{
    // A byte beyond the end reads as 0, so a short block is never read out of its bounds.
    const auto byte = [&](std::size_t index) {
        return index < block.size() ? static_cast<unsigned char>(block[index]) : 0;
    };
    if (byte(0) != 0xFF || byte(1) != 0xFF)
        return Bcd(byte(0)) * 100 + Bcd(byte(1));
    if ((byte(11) >> 4) > 0 && block.size() >= 35)
        return (byte(32) << 16) | (byte(33) << 8) | byte(34);
    // FF FF without a usable longer number: the two bytes taken as one binary value.
    return 65535;
}

// Does nothing while the log is closed, so callers need not ask whether it could be opened. Each
// line is flushed at once, so a call is on record before the drive is asked to carry it out.
void SbVTapeInput::Log(const QString& line)
{
    if (!m_logFile.isOpen())
        return;
    m_log << line << '\n';
    m_log.flush();
}

// Starts a new log for each job. A failure costs the log only: the job goes on after the warning.
void SbVTapeInput::OpenDeveloperLog()
{
    // QFile does not take a new name while it is open.
    m_logFile.close();
    m_logFile.setFileName(FolderOf(TargetDir) + "/DeveloperLog.txt");
    if (!NotARegularFile(m_logFile.fileName()).isEmpty() ||
        !m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        Console()->Warning("could not open DeveloperLog.txt for debugging", true);
        return;
    }
    m_log.setDevice(&m_logFile);
}

// Sleeps in slices of at most 50 ms and asks between them whether the job is ending, so even a
// delay of many seconds gives way soon after a stop.
bool SbVTapeInput::Pause(std::chrono::milliseconds pause)
{
    const auto end = std::chrono::steady_clock::now() + pause;
    while (!IsJobEnding()) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= 0ms)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, 50ms));
    }
    return false;
}

bool SbVTapeInput::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    if (!BeginsSegment(input))
        return false;
    // UseDelay is asked first because the dialog stores a DelayTime of 0 whenever the delay is
    // switched off.
    if (UseDelay && DelayTime < 1)
        WarnOnce(
            QString("%1: DelayTime %2 s is below 1 s, and the tape is polled as often as without UseDelay.")
                .arg(GetName())
                .arg(DelayTime));
    return OpenTape();
}

bool SbVTapeInput::OpenTape()
{
    try {
        m_copyBuffer.assign(CopyBufferSize, '\0');
    } catch (const std::bad_alloc&) {
        return Fail(QString("failed to allocate memory (%1 bytes) for SEG-D Copy").arg(CopyBufferSize));
    }
    if (!TargetDir.contains(".sgd"))
        return Fail("base filename for archive files has not been specified. Job will abort");
    // The copies are numbered after those in the folder: one job at a time may add to an archive.
    m_archive = std::make_unique<OutputLock>(TargetDir);
    if (!m_archive->IsHeld())
        return Refuse(m_archive->Reason());
    OpenDeveloperLog();
    // A drive set by the dialog is kept; otherwise it is looked up by its display name.
    if (!InputTape) {
        Log(QString("calling: ScsiPort->GetDrive(%1)").arg(Printable(DisplayName)));
        InputTape = m_drives ? m_drives->GetDrive(DisplayName) : nullptr;
        if (!InputTape) {
            const QString text = QString("input tape %1 not found.").arg(Printable(DisplayName));
            Log(text);
            return Fail(text);
        }
    }
    Log("calling: InputTape->SetConsole()");
    InputTape->SetConsole(Console());
    if (!InputTape->IsOpen()) {
        Log("calling: InputTape->Open(ReadMode)");
        InputTape->Open(OpenMode::Read);
    }
    // Asked again because the state of the drive, not a result of Open, tells whether opening
    // worked.
    if (!InputTape->IsOpen()) {
        const QString text = QString("virtual tape input. Input tape %1 failed to open.")
                                 .arg(Printable(InputTape->ModelName()));
        Log(text);
        return Fail(text);
    }
    // Must follow the taking of the lock: otherwise another job could add a copy between this
    // count and the first write, and both would use one number.
    m_copyNumber = FindNextSequence(TargetDir);
    m_waitingShown = false;
    m_skipBack = true;
    m_fileMarks = 0;
    // A stop is no error and only returns false. A failed copy has already put its message on the
    // console, so FailJob gets no text.
    switch (CopyNextRecord()) {
    case Copy::Made: break;
    case Copy::Stopped: return false;
    case Copy::Failed: return FailJob();
    }
    // The copies are whole before the reader looks: each is closed before the next one is read.
    auto device = std::make_unique<RealTimeDevice>(
        Console(), ".sgd", m_copyPath, RealTimeOptions{.DelaySeconds = 0, .NameOrder = false, .Settle = 0ms});
    std::shared_ptr<FieldData> reader;
    if (device->IsWatching())
        reader = std::make_shared<SercelData>(std::move(device), StripAux);
    // A device that is not watching leaves the reader null, and that ends in the same message as
    // invalid data.
    if (!reader || !reader->IsValid())
        return Fail(QString("virtual tape input. Seismic data at %1 not valid.").arg(Printable(m_copyPath)));
    return StartReading(std::move(reader));
}

bool SbVTapeInput::ProcessRecord()
{
    // Allows ReadTapeBlock one step back over a file mark while it looks for the next record.
    m_skipBack = true;
    // The first record was copied when the job began.
    if (Reader()->CurrentRecord() > 1) {
        // A stop while waiting ends the input in the ordinary way; only a failed copy fails the
        // job.
        switch (CopyNextRecord()) {
        case Copy::Made: break;
        case Copy::Stopped: EndInput(); return false;
        case Copy::Failed: return FailJob();
        }
    }
    // Taken before the base class runs, so that it tells the state at entry.
    const bool priming = !Reader()->IsDescribed();
    if (!FieldInputStep::ProcessRecord())
        return false;
    // A record read whole is passed on, even when a stop has come meanwhile.
    ReportRecord(priming ? 0 : Reader()->CurrentRecord() - 1);
    return true;
}

// The copy is opened only after a first block has arrived, so an idle tape leaves no empty files
// in the archive.
SbVTapeInput::Copy SbVTapeInput::CopyNextRecord()
{
    m_copyError = false;
    for (;;) {
        const FirstBlock first = ReadFirstBlock();
        if (first == FirstBlock::Found)
            break;
        if (first == FirstBlock::Failed)
            return Copy::Failed;
        if (!m_waitingShown) {
            Console()->Message("Waiting on input...");
            m_waitingShown = true;
        }
        // A delay below a second would poll the drive without a pause: the standard interval serves.
        const bool longPause = UseDelay && DelayTime >= 1 && m_fileMarks == 2;
        // m_fileMarks becomes 2 at the end of the data or after two file marks in a row. With
        // UseDelay and a DelayTime of 10, a single mark is thus followed by 500 ms and the end of
        // the data by 10 s.
        if (!Pause(longPause ? std::chrono::seconds(DelayTime) : PollInterval))
            return Copy::Stopped;
    }
    m_copyPath = CopyPath(m_copyNumber);
    // What a killed job left of the copy.
    (void)SavingFile::RemoveLeftovers(m_copyPath);
    m_copy = std::make_unique<SavingFile>(m_copyPath);
    if (!m_copy->open(QIODevice::WriteOnly)) {
        Console()->Error(QString("error opening file %1").arg(Printable(m_copyPath)), true);
        return Copy::Failed;
    }
    Console()->Message(QString("Copied FFID %1 to file %2").arg(m_fieldFile).arg(m_copyNumber));
    // The first block is still in the copy buffer and must be written before the next read
    // replaces it. A failed write is remembered in m_copyError, which CopyRestOfRecord turns into
    // its result.
    WriteToCopy(m_lastBlock);
    return CopyRestOfRecord();
}

SbVTapeInput::Copy SbVTapeInput::CopyRestOfRecord()
{
    for (;;) {
        const qint64 count = ReadTapeBlock();
        if (count > 0) {
            WriteToCopy(count);
            continue;
        }
        // The end of the data inside a record: the recorder is still writing it.
        if (count == 0 && InputTape->EodMark) {
            // After the pause the read is tried again, and new blocks go on in the same copy.
            if (Pause(PollInterval))
                continue;
            // Stopped: the tape goes back to the record's start, and the part copied is removed.
            m_copy.reset();
            Log(QString("calling: InputTape->SkipBlocks(%1)").arg(-m_blocksRead));
            // m_blocksRead includes a tape label: after a label and 11 data blocks the tape goes
            // back 12.
            InputTape->SkipBlocks(-m_blocksRead);
            return Copy::Stopped;
        }
        if (!CloseCopy() && !m_copyError) {
            Console()->Error(
                QString("error writing to output file %1 - job will abort").arg(Printable(m_copyPath)), true);
            m_copyError = true;
        }
        ++m_copyNumber;
        return m_copyError ? Copy::Failed : Copy::Made;
    }
}

// m_copy is empty afterwards, whether or not the commit worked.
bool SbVTapeInput::CloseCopy()
{
    const bool committed = m_copy->commit();
    m_copy.reset();
    return committed;
}

// Writes from the front of the copy buffer. Only the first failure of a record is put on the
// console, though each one returns false.
bool SbVTapeInput::WriteToCopy(qint64 count)
{
    if (m_copy->write(m_copyBuffer.data(), count) == count)
        return true;
    if (!m_copyError)
        Console()->Error(
            QString("error writing to output file %1 - job will abort").arg(Printable(m_copyPath)), true);
    m_copyError = true;
    return false;
}

SbVTapeInput::FirstBlock SbVTapeInput::ReadFirstBlock()
{
    // Reset before the label is read, so that the label counts among the blocks to go back over.
    m_blocksRead = 0;
    qint64 count = ReadTapeBlock();
    // A 128-byte block whose fourth byte is neither 0 nor "P" is a tape label.
    if (count == 128 && m_copyBuffer[3] != 0 && m_copyBuffer[3] != 'P')
        count = ReadTapeBlock();
    if (count < 0)
        return FirstBlock::Failed;
    if (count == 0)
        return FirstBlock::None;
    // Kept because the block is written later, in CopyNextRecord, once the copy is open.
    m_lastBlock = count;
    m_fieldFile = FieldFileNumber(std::span<const char>(m_copyBuffer).first(count));
    m_fileMarks = 0;
    InputTape->EofMark = false;
    return FirstBlock::Found;
}

qint64 SbVTapeInput::ReadTapeBlock()
{
    Log("calling: InputTape->Read()");
    if (!InputTape->Read()) {
        const QString text =
            QString("error reading input tape %1 - job will abort").arg(Printable(InputTape->ModelName()));
        Log(text);
        Console()->Error(text, true);
        m_copyError = true;
        return -1;
    }
    // Asked before the file mark, so that a drive showing both counts as being at the end of the
    // data.
    if (InputTape->EodMark) {
        Log("received InputTape->EodMark");
        // Set rather than counted up: the end of the data alone is enough for the long delay.
        m_fileMarks = 2;
        return 0;
    }
    if (InputTape->EofMark) {
        Log("received InputTape->EofMark");
        if (m_skipBack) {
            // Back over the mark just read: a recorder that ends its data with two marks writes the next
            // record over the second.
            Log("calling: InputTape->SkipFiles(-1)");
            InputTape->SkipFiles(-1);
            m_skipBack = false;
        }
        ++m_fileMarks;
        return 0;
    }
    const qint64 count = InputTape->LastReadCount();
    const std::span<char> block = InputTape->Buffer();
    // Data ends a run of marks, and the next wait shows its message again.
    m_fileMarks = 0;
    m_waitingShown = false;
    // The mark that ends this record must be passed: stepping back over it would make the next
    // read meet it again.
    m_skipBack = false;
    ++m_blocksRead;
    Log(QString("read %1 bytes from input tape").arg(count));
    // A block is copied whole or not at all: the copy buffer grows to the longest block that the drive reads.
    if (count > std::ssize(block))
        return RefuseBlock(
            QString("input tape %1 reports a block of %2 bytes, more than its buffer of %3 - job "
                    "will abort")
                .arg(Printable(InputTape->ModelName()), QString::number(count),
                     QString::number(block.size())));
    // The buffer keeps its larger size for later blocks. The span taken above belongs to the
    // drive, so resizing does not disturb it.
    if (count > std::ssize(m_copyBuffer)) {
        try {
            m_copyBuffer.resize(count);
        } catch (const std::bad_alloc&) {
            return RefuseBlock(QString("failed to allocate memory (%1 bytes) for SEG-D Copy").arg(count));
        }
    }
    std::copy_n(block.begin(), count, m_copyBuffer.begin());
    return count;
}

// Gives the same -1 as a failed read, so callers handle both alike, and m_copyError makes the
// record's result Failed.
qint64 SbVTapeInput::RefuseBlock(const QString& text)
{
    Log(text);
    Console()->Error(text, true);
    m_copyError = true;
    return -1;
}

void SbVTapeInput::FinalizeJob()
{
    Log("calling: InputTape->Close()");
    // An unfinished copy is dropped while the archive is still locked.
    m_copy.reset();
    m_archive.reset();
    // Null when the job ended before a drive was found.
    if (InputTape)
        InputTape->Close();
    m_log.flush();
    // The stream lets go of the file before the file closes.
    m_log.setDevice(nullptr);
    m_logFile.close();
    m_copyBuffer = {};
    FieldInputStep::FinalizeJob();
}
