// The flex locations file on disk: its header, its survey block, and the records as they are written.
#include "base/FileWriting.h"
#include "base/SavingFile.h"
#include "numerics/CheckedConversion.h"
#include "project/SurveyRecord.h"
#include "voklib/geometry/FlexLocations.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// An empty range starts with its ends the wrong way round, so that the first record sets both: for
// trace 7, min(1000000000, 7) and max(-1, 7) both give 7. A header written before there are
// records holds these numbers, not zeros.
constexpr std::int32_t EmptyMinimum = 1000000000;
// An earlier file is copied in pieces of 1 MiB, so its size does not decide how much memory
// OpenNewFile takes.
constexpr qint64 CopyBlockBytes = 1 << 20;
constexpr std::int32_t EmptyMaximum = -1;

// A float passed here widens to double, so float and double fields alike fill 8 bytes under the
// stream's default precision. ReadSingle and ReadDouble count on that width.
void WriteReal(QDataStream& stream, double value) { stream << value; }

// Takes the 8 bytes that WriteReal wrote and narrows them. A value that began as a float comes
// back unchanged, since widening lost nothing. A failed read shows in the stream's status alone,
// so callers test StreamFailed after a run of reads.
float ReadSingle(QDataStream& stream)
{
    double value = 0;
    stream >> value;
    return static_cast<float>(value);
}

double ReadDouble(QDataStream& stream)
{
    double value = 0;
    stream >> value;
    return value;
}

std::int32_t ReadInt(QDataStream& stream)
{
    qint32 value = 0;
    stream >> value;
    return value;
}

// Lays a record down as five 4-byte integers and five 8-byte reals, 60 bytes in all.
// ReadFlexRecord takes the fields in this same order, and RecordSize, by which records are counted
// and located, has to agree with the sum. A field added or moved here concerns all three.
void WriteRecord(QDataStream& stream, const FlexRecord& record)
{
    stream << qint32(record.TraceId) << qint32(record.FlexFlag) << qint32(record.CmpLine);
    WriteReal(stream, record.CmpLocation);
    stream << qint32(record.BinLine);
    for (const float real : {record.BinLocation, record.CentreDistance, record.EdgeDistance, record.Offset})
        WriteReal(stream, real);
    stream << qint32(record.FieldFileId);
}

} // namespace

// Reads from wherever the stream stands, with no seek and no check. Past the end of the data the
// fields come out as zeros, so ScanRecords and ReadRecords keep their counts within the file's
// size and test the stream after their loops.
FlexRecord ReadFlexRecord(QDataStream& stream)
{
    FlexRecord record;
    record.TraceId = ReadInt(stream);
    record.FlexFlag = ReadInt(stream);
    record.CmpLine = ReadInt(stream);
    record.CmpLocation = ReadSingle(stream);
    record.BinLine = ReadInt(stream);
    record.BinLocation = ReadSingle(stream);
    record.CentreDistance = ReadSingle(stream);
    record.EdgeDistance = ReadSingle(stream);
    record.Offset = ReadSingle(stream);
    record.FieldFileId = ReadInt(stream);
    return record;
}

// Empties the count and the ranges but leaves DatasetOffsetInterval alone, so OpenFile clears that
// one itself. It has to run before the first Widen of a new pass, or the old ranges would live on
// in the new ones.
void FlexLocations::ResetRanges()
{
    FileHeader.RecordCount = 0;
    FileHeader.MinTraceID = FileHeader.FirstCMPLine = FileHeader.FirstCMPLocation = FileHeader.MinFFID =
        EmptyMinimum;
    FileHeader.MaxTraceID = FileHeader.LastCMPLine = FileHeader.LastCMPLocation = FileHeader.MaxFFID =
        EmptyMaximum;
    FileHeader.MinOffset = 1.0e9;
    FileHeader.MaxOffset = -1.0;
}

// Grows the header's ranges to take in one record, whether it was just written or just scanned.
// RecordCount is left to WriteRecords and ScanRecords.
void FlexLocations::Widen(const FlexRecord& record)
{
    FlexFileHeader& header = FileHeader;
    header.MinTraceID = std::min(header.MinTraceID, record.TraceId);
    header.MaxTraceID = std::max(header.MaxTraceID, record.TraceId);
    header.FirstCMPLine = std::min(header.FirstCMPLine, record.CmpLine);
    header.LastCMPLine = std::max(header.LastCMPLine, record.CmpLine);
    // Compared as reals, stored truncated.
    if (record.CmpLocation < static_cast<float>(header.FirstCMPLocation))
        header.FirstCMPLocation = numerics::truncate_to(record.CmpLocation);
    // The bound has lost its fraction: after a location of 12.7 it is 12, so a later 12.3 passes
    // the test too and is truncated to 12 again, which changes nothing.
    if (record.CmpLocation > static_cast<float>(header.LastCMPLocation))
        header.LastCMPLocation = numerics::truncate_to(record.CmpLocation);
    header.MinOffset = std::min(header.MinOffset, static_cast<double>(record.Offset));
    header.MaxOffset = std::max(header.MaxOffset, static_cast<double>(record.Offset));
    header.MinFFID = std::min(header.MinFFID, record.FieldFileId);
    header.MaxFFID = std::max(header.MaxFFID, record.FieldFileId);
}

bool FlexLocations::FileHasData() const { return m_file && m_file->exists() && m_file->size() > 0; }

// Counts from the file's size, not from the header. The division drops a partial record at the
// end, so two and a half records count as 2, and a file that ends before BeginRecords gives 0.
qint64 FlexLocations::WholeRecordsInFile() const
{
    return std::max<qint64>(m_file->size() - BeginRecords, 0) / RecordSize;
}

// True means failure, the reverse of the other methods here, so callers return false on it. The
// stream keeps its first error, which lets one test after many reads or writes cover them all.
bool FlexLocations::StreamFailed(const QString& what) const
{
    if (m_stream->status() == QDataStream::Ok)
        return false;
    Fail(QString("cannot %1 flex file %2: %3")
             .arg(what, Printable(m_file->fileName()), m_file->errorString()));
    return true;
}

// A failure here can belong to earlier writes that were still in the buffer, so the result must be
// checked even where the move itself could hardly fail.
bool FlexLocations::SeekForWriting(qint64 position)
{
    // Moving flushes what is buffered.
    return m_file->seek(position) || Fail(QString("cannot write flex file %1: %2")
                                              .arg(Printable(m_file->fileName()), m_file->errorString()));
}

// Begins an output job. WriteFileInfo, then WriteRecords as often as needed, then CloseFile are to
// follow. For a new file WriteFileInfo cannot be left out, since it is what moves the write
// position to BeginRecords.
bool FlexLocations::OpenFile()
{
    // CloseStream and ScanRecords take this lock again while it is held here, so m_fileLock has to
    // be a recursive mutex.
    const std::scoped_lock lock(m_fileLock);
    // A file is already open, for writing or through OpenExisting. The answer is false without a
    // message, and nothing is changed.
    if (m_file)
        return false;
    const QString path = FlexFileName();
    if (path.isEmpty())
        return Fail("No file name provided.  Select a flex file.");

    // The job works on a new file beside the old one, which stays as it was until CloseFile.
    auto claim = std::make_unique<OutputLock>(path);
    // The claim comes before the leftovers are removed, so that a path claimed elsewhere is not
    // touched. It passes to m_claim only once both steps succeed; an early return destroys it.
    if (!claim->IsHeld())
        return Fail(claim->Reason());
    if (const FileResult removed = SavingFile::RemoveLeftovers(path); !removed)
        return Fail(removed.Reason);
    m_claim = std::move(claim);

    const QFileInfo earlier(path);
    const bool hadData = earlier.exists() && earlier.size() > 0;
    // To append, the job works on a full copy of the earlier file, checks its two blocks and scans
    // its records. The three outcomes are an append, a failure, and a fall through to a new file.
    if (AppendOutput && hadData) {
        if (!OpenNewFile(path, true)) {
            CloseStream();
            return false;
        }
        // A file that is not a flex file is kept aside, and a new one begun.
        AppendOutput = false;
        // The scan leaves the position behind the last whole record, and WriteFileHeader returns
        // to it. Appended records therefore follow on directly, and the first of them overwrites a
        // partial record that stood at the end.
        if (ReadFileHeader() && ReadFileInfo()) {
            if (!ScanRecords()) {
                CloseStream();
                return false;
            }
            // The append is confirmed only now. The copy already holds the earlier records, so
            // CloseFile may replace the old file without keeping it aside.
            AppendOutput = true;
            m_setsEarlierAside = false;
            return true;
        }
        // The stream goes first because it points at the file. The claim stays, as the new file is
        // for the same path.
        m_stream.reset();
        m_file.reset();
    }
    AppendOutput = false;

    // What was there is kept, as when the user asked for a new file.
    m_setsEarlierAside = hadData;
    if (!OpenNewFile(path, false)) {
        CloseStream();
        return false;
    }
    ResetRanges();
    // ReadFileHeader may have filled this field from a file that was then refused, and ResetRanges
    // does not clear it.
    FileHeader.DatasetOffsetInterval = 0;
    if (!WriteFileHeader()) {
        CloseStream();
        return false;
    }
    // Must follow WriteFileHeader, which sets this field to the empty maximum of -1. With 0,
    // WriteRecords takes traces numbered from 1 up.
    m_lastTraceId = 0;
    return true;
}

// Sets m_file and m_stream only when everything has worked; on an early return the new file is
// destroyed with its local pointer. After a copy the position is at the end of the copied bytes.
bool FlexLocations::OpenNewFile(const QString& path, bool withEarlierRecords)
{
    auto file = std::make_unique<SavingFile>(path);
    if (!file->open(QIODevice::ReadWrite))
        return Fail(QString("cannot open flex file %1: %2").arg(Printable(path), file->errorString()));
    if (withEarlierRecords) {
        QFile earlier(path);
        if (!earlier.open(QIODevice::ReadOnly))
            return Fail(QString("cannot open flex file %1: %2").arg(Printable(path), earlier.errorString()));
        QByteArray block(CopyBlockBytes, Qt::Uninitialized);
        qint64 count = 0;
        while ((count = earlier.read(block.data(), block.size())) > 0) {
            if (file->write(block.constData(), count) != count)
                return Fail(
                    QString("cannot write flex file %1: %2").arg(Printable(path), file->errorString()));
        }
        // The loop ends on 0 at the end of the file and on -1 after a read error. Without this
        // test a copy cut short would pass for a whole one.
        if (count < 0)
            return Fail(QString("cannot read flex file %1: %2").arg(Printable(path), earlier.errorString()));
    }
    m_file = std::move(file);
    m_stream = std::make_unique<QDataStream>(m_file.get());
    return true;
}

// For a new file, writes the survey block and moves to the first record. When appending, it writes
// nothing: the block on file must match the job's, flex percentages included, and the position
// stays behind the last record.
bool FlexLocations::WriteFileInfo(const FlexFileInfo& required)
{
    const std::scoped_lock lock(m_fileLock);
    if (AppendOutput) {
        if (CompareFileInfo(required, {.IncludeFlex = true}))
            return true;
        AppendOutput = false;
        return Fail(" The project parameters do not match those of the current flex file. Please correct and "
                    "resubmit.");
    }
    if (!m_stream)
        return Fail(" WriteFileInfo: The data stream object is null.");

    QDataStream& stream = *m_stream;
    if (!SeekForWriting(BeginInfo))
        return false;
    stream << qint32(required.SurveyDimension) << qint32(required.BinDefinition);
    for (const double real :
         {required.OriginEasting, required.OriginNorthing, required.InlineSine, required.InlineCosine})
        WriteReal(stream, real);
    stream << qint32(required.FirstInline) << qint32(required.FirstCrossline);
    for (const float real :
         {required.InlineBinSize, required.CrosslineBinSize, required.InlineIncrement,
          required.CrosslineIncrement, required.InlineBinFlexPcent, required.CrosslineBinFlexPcent,
          required.InlineOffsetPcentFlex, required.CrosslineOffsetPcentFlex})
        WriteReal(stream, real);
    if (StreamFailed("write"))
        return false;
    // The block takes 112 bytes: four integers, four doubles and eight reals. If fields are added
    // until it runs past BeginRecords, the first records would overwrite its end, so the job stops
    // here.
    if (m_file->pos() > BeginRecords)
        return Fail(" Flex file info exceeds space allocated - program error");
    FileInfo = required;
    if (!SeekForWriting(BeginRecords))
        return false;
    // The ranges start empty here, because WriteRecords will widen them from the first record on.
    ResetRanges();
    return true;
}

// Writes at the current position and skips traces that the file already had. The count and ranges
// change in memory only; they reach the disk when CloseFile writes the header.
bool FlexLocations::WriteRecords(std::span<const FlexRecord> records)
{
    const std::scoped_lock lock(m_fileLock);
    if (!m_stream)
        return Fail(" WriteRecords: The data stream object is null.");
    int written = 0;
    for (const FlexRecord& record : records) {
        // m_lastTraceId does not move within the loop, so a trace may have several records, one
        // for each bin it falls in. If an appended file ended at trace 500, records of trace 500
        // are skipped and those of 501 are written.
        if (record.TraceId <= m_lastTraceId)
            continue;
        WriteRecord(*m_stream, record);
        Widen(record);
        ++written;
    }
    FileHeader.RecordCount += written;
    return !StreamFailed("write");
}

// Rewrites the header in place and returns to where the caller was, so it can be called between
// records. It needs an open file and stream, which it does not check.
bool FlexLocations::WriteFileHeader()
{
    const qint64 position = m_file->pos();
    if (!SeekForWriting(0))
        return false;
    const FlexFileHeader& header = FileHeader;
    QDataStream& stream = *m_stream;
    stream << qint32(FileType) << qint32(Version) << qint32(BeginInfo) << qint32(BeginRecords)
           << qint32(header.RecordCount) << qint32(header.MinTraceID) << qint32(header.MaxTraceID)
           << qint32(header.FirstCMPLine) << qint32(header.LastCMPLine) << qint32(header.FirstCMPLocation)
           << qint32(header.LastCMPLocation);
    for (const double real : {header.MinOffset, header.MaxOffset, header.DatasetOffsetInterval})
        WriteReal(stream, real);
    stream << qint32(header.MinFFID) << qint32(header.MaxFFID);
    if (StreamFailed("write"))
        return false;
    // The fields add up to 76 bytes: thirteen integers and three doubles. They must end at or
    // before BeginInfo, or they would run into the survey block.
    if (m_file->pos() > BeginInfo)
        return Fail(" Flex file header exceeds space allocated - program error");
    // From here on, WriteRecords skips traces up to the highest one that the header covers.
    m_lastTraceId = header.MaxTraceID;
    if (!SeekForWriting(position))
        return false;
    return true;
}

// Finishes a job by putting the new file in place of the old. With no file open there is nothing
// to do, and the result is true.
bool FlexLocations::CloseFile()
{
    const std::scoped_lock lock(m_fileLock);
    if (!m_file)
        return true;
    // OpenExisting makes a plain QFile, which has nothing to commit and is just closed.
    auto* const saving = dynamic_cast<SavingFile*>(m_file.get());
    if (!saving)
        return CloseStream();
    const QString path = FlexFileName();
    // The order matters, and the first failure stops the chain. The old file is moved away only
    // after the new one has its final header and Finish has succeeded, and the commit comes last,
    // when the path is free.
    const bool written =
        WriteFileHeader() &&
        (saving->Finish() ||
         Fail(QString("cannot write flex file %1: %2").arg(Printable(path), saving->errorString()))) &&
        SetEarlierAside(path) &&
        (saving->commit() ||
         Fail(QString("cannot write flex file %1: %2").arg(Printable(path), saving->errorString())));
    CloseStream();
    return written;
}

bool FlexLocations::SetEarlierAside(const QString& path)
{
    // False for an append, where the new file contains the old one, and where there was no earlier
    // data to keep.
    if (!m_setsEarlierAside)
        return true;
    const QString target = ResolvedPath(path);
    const QString copy = target + "_copy";
    QFile earlier(target);
    // QFile::rename does not replace an existing file, so an older copy is deleted first. Only one
    // earlier file is kept: lines.flex becomes lines.flex_copy, and the next job replaces that
    // copy.
    if ((QFile::exists(copy) && !QFile::remove(copy)) || !earlier.rename(copy))
        return Fail(QString("cannot rename flex file %1 to %2: %3")
                        .arg(Printable(path), Printable(copy), earlier.errorString()));
    return true;
}

// Lets go of everything without committing, and does no harm when nothing is open. The stream goes
// before the file it points at, and the claim goes last, so the path stays claimed until the file
// is closed.
bool FlexLocations::CloseStream()
{
    const std::scoped_lock lock(m_fileLock);
    m_stream.reset();
    if (m_file)
        m_file->close();
    // A new file that was not put in place goes with it.
    m_file.reset();
    m_claim.reset();
    return true;
}

// Fills FileHeader field by field as it reads, so after a failure that may hold values of the
// refused file. The type is tested before anything else is believed, since the other words mean
// nothing in a foreign file.
bool FlexLocations::ReadFileHeader()
{
    if (m_file->size() < HeaderSize)
        return Fail(QString("The flex file %1 ends within its header.").arg(Printable(m_file->fileName())));
    QDataStream& stream = *m_stream;
    m_file->seek(0);
    if (ReadInt(stream) != FileType)
        return Fail(HeaderWord(0) + " file type error - \nthis does not appear to be a flex locations file.");
    // Only versions older than Version are refused; an equal or higher number goes on to the
    // checks below.
    if (const std::int32_t version = ReadInt(stream); version < Version) {
        return Fail(
            HeaderWord(4) +
            QString(" file version error - \nthis software release does not support version %1 of the "
                    "flex locations file.")
                .arg(version));
    }
    const std::int32_t beginInfo = ReadInt(stream);
    const std::int32_t beginRecords = ReadInt(stream);
    FlexFileHeader& header = FileHeader;
    for (std::int32_t* field :
         {&header.RecordCount, &header.MinTraceID, &header.MaxTraceID, &header.FirstCMPLine,
          &header.LastCMPLine, &header.FirstCMPLocation, &header.LastCMPLocation})
        *field = ReadInt(stream);
    header.MinOffset = ReadDouble(stream);
    header.MaxOffset = ReadDouble(stream);
    header.DatasetOffsetInterval = ReadDouble(stream);
    header.MinFFID = ReadInt(stream);
    header.MaxFFID = ReadInt(stream);
    if (StreamFailed("read"))
        return false;

    // The two offsets are the third and fourth integers of the header, hence bytes 8 and 12. The
    // readers seek by the constants, not by the stored numbers, so a file laid out otherwise must
    // be refused.
    constexpr qint64 beginInfoByte = 8, beginRecordsByte = 12;
    for (const auto& [expected, stored, byte] :
         {std::tuple(BeginInfo, beginInfo, beginInfoByte), {BeginRecords, beginRecords, beginRecordsByte}}) {
        if (stored != expected)
            return Fail(HeaderWord(byte) +
                        QString(" BeginInfo(%1) read from Flex file as %2").arg(expected).arg(stored));
    }
    if (header.RecordCount == 0)
        FlexConsole().Message(" Warning: File Header states that the file contains no data records.");
    return true;
}

// Names a place in the header for a message. Bytes are counted from 1 there, so the word at offset
// 8 is reported as byte 9.
QString FlexLocations::HeaderWord(qint64 byte) const
{
    return QString("%1, byte %2:").arg(Printable(m_file->fileName())).arg(byte + 1);
}

// Reads into a local block, so FileInfo changes only when the whole block has been read. Leaves
// the position at the first record.
bool FlexLocations::ReadFileInfo()
{
    if (!m_stream)
        return Fail(" ReadFileInfo: The data stream object is null.");
    if (m_file->size() < BeginInfo + InfoSize)
        return Fail(
            QString("The flex file %1 ends within its survey block.").arg(Printable(m_file->fileName())));
    QDataStream& stream = *m_stream;
    m_file->seek(BeginInfo);
    FlexFileInfo info;
    info.SurveyDimension = ReadInt(stream);
    info.BinDefinition = ReadInt(stream);
    for (double* field : {&info.OriginEasting, &info.OriginNorthing, &info.InlineSine, &info.InlineCosine})
        *field = ReadDouble(stream);
    info.FirstInline = ReadInt(stream);
    info.FirstCrossline = ReadInt(stream);
    for (float* field : {&info.InlineBinSize, &info.CrosslineBinSize, &info.InlineIncrement,
                         &info.CrosslineIncrement, &info.InlineBinFlexPcent, &info.CrosslineBinFlexPcent,
                         &info.InlineOffsetPcentFlex, &info.CrosslineOffsetPcentFlex})
        *field = ReadSingle(stream);
    if (StreamFailed("read"))
        return false;
    FileInfo = info;
    m_file->seek(BeginRecords);
    return true;
}

// Opens a file for reading and loads its two blocks; ReadRecords then loads the records. On
// failure m_file stays set, so CloseFile or CloseStream has to run before OpenFile will begin a
// job.
bool FlexLocations::OpenExisting(const QString& path)
{
    const std::scoped_lock lock(m_fileLock);
    // The stream points at the file that the next line replaces, so it has to go first.
    m_stream.reset();
    m_file = std::make_unique<QFile>(path);
    if (const QString odd = NotARegularFile(path); !odd.isEmpty())
        return Fail(QString("cannot open flex file %1: %2").arg(Printable(path), odd));
    // An absent or empty file gives false without a message.
    if (!FileHasData())
        return false;
    if (!m_file->open(QIODevice::ReadOnly))
        return Fail(
            QString("cannot open flex file %1: %2").arg(Printable(FlexFileName()), m_file->errorString()));
    m_stream = std::make_unique<QDataStream>(m_file.get());
    return ReadFileHeader() && ReadFileInfo();
}

// Works out the count and ranges from the records themselves and then corrects the header on disk.
// The counts the header held before are not used.
bool FlexLocations::ScanRecords()
{
    const std::scoped_lock lock(m_fileLock);
    if (!m_stream)
        return Fail(" ScanRecords: The data stream object is null.");
    // The header is rewritten.
    if (!m_file->isWritable()) {
        // A file from OpenExisting is read-only, so it is reopened here. The stream is dropped
        // before the file closes and is made anew afterwards.
        m_stream.reset();
        m_file->close();
        if (!m_file->open(QIODevice::ReadWrite))
            return Fail(QString("cannot open flex file %1: %2")
                            .arg(Printable(FlexFileName()), m_file->errorString()));
        m_stream = std::make_unique<QDataStream>(m_file.get());
    }

    ResetRanges();
    const qint64 count = WholeRecordsInFile();
    VokConsole& console = FlexConsole();
    console.InitProgress("Scanning records...", 100, false);
    m_file->seek(BeginRecords);
    for (qint64 record = 0; record < count; ++record) {
        Widen(ReadFlexRecord(*m_stream));
        // Below 100 records, count / 100 is 0 and would be a division by zero, so the bar is not
        // moved. With 1000 records it moves at every tenth.
        if (count >= 100 && record % (count / 100) == 0)
            console.UpdateProgress(static_cast<int>(record / (count / 100)));
    }
    console.ClearProgress();
    // Returning here keeps ranges widened by zeros from failed reads out of the header on disk.
    if (StreamFailed("read"))
        return false;
    FileHeader.RecordCount = static_cast<std::int32_t>(std::min<qint64>(count, INT32_MAX));
    console.Message(QString(" %1 records have been scanned.").arg(FileHeader.RecordCount));
    return WriteFileHeader();
}

// Compares all the fields without stopping at the first difference, so the user sees every
// mismatch in one run.
bool FlexLocations::CompareFileInfo(const FlexFileInfo& required, Comparison comparison)
{
    const FlexFileInfo& file = FileInfo;
    bool matches = true;
    const auto report = [&](const char* what, const QString& onFile, const QString& wanted, bool fails) {
        const QString text =
            QString(" Mismatch - %1 on file is %2, current required is %3").arg(what, onFile, wanted);
        if (fails) {
            Fail(text);
            matches = false;
        } else {
            FlexConsole().Message(text);
        }
    };
    const auto integers = [&](const char* what, std::int32_t onFile, std::int32_t wanted, bool fails = true) {
        if (onFile != wanted)
            report(what, QString::number(onFile), QString::number(wanted), fails);
    };
    const auto reals = [&](const char* what, double onFile, double wanted, double tolerance) {
        // Written as a negated test so that a NaN on either side counts as a mismatch; a plain
        // greater-than test would let it pass. A tolerance of 0 asks for equal values.
        if (!(std::abs(onFile - wanted) <= tolerance))
            report(what, QString::number(onFile, 'g', 6), QString::number(wanted, 'g', 6), true);
    };
    const auto sizes = [&](const char* what, float onFile, float wanted) {
        // With magnitudes, -25 on file matches a required 25, as the difference is 0. With signs
        // it is -50 and does not match.
        const float difference =
            comparison.BinSizeMagnitudes ? std::abs(onFile) - std::abs(wanted) : onFile - wanted;
        if (!(std::abs(difference) <= 0.1F))
            report(what, QString::number(onFile, 'g', 6), QString::number(wanted, 'g', 6), true);
    };

    integers("Survey dimension", file.SurveyDimension, required.SurveyDimension);
    // The one comparison that only informs: a difference is shown but does not make the files
    // differ.
    integers("Coordinate definition", file.BinDefinition, required.BinDefinition, false);
    reals("Corner 1 Easting", file.OriginEasting, required.OriginEasting, 0.1);
    reals("Corner 1 Northing", file.OriginNorthing, required.OriginNorthing, 0.1);
    reals("In-line Sine", file.InlineSine, required.InlineSine, 1e-6);
    reals("In-line Cosine", file.InlineCosine, required.InlineCosine, 1e-6);
    sizes("In-line bin size", file.InlineBinSize, required.InlineBinSize);
    if (!comparison.TwoD)
        sizes("Cross-line bin size", file.CrosslineBinSize, required.CrosslineBinSize);
    integers("First In-line", file.FirstInline, required.FirstInline);
    integers("First Cross line", file.FirstCrossline, required.FirstCrossline);
    if (!comparison.TwoD)
        reals("In-line increment", file.InlineIncrement, required.InlineIncrement, 0);
    reals("Cross-line increment", file.CrosslineIncrement, required.CrosslineIncrement, 0);
    if (comparison.IncludeFlex) {
        reals("In-line % bin flex", file.InlineBinFlexPcent, required.InlineBinFlexPcent, 0.1);
        reals("Cross-line % bin flex", file.CrosslineBinFlexPcent, required.CrosslineBinFlexPcent, 0);
        reals("In-line % offset flex", file.InlineOffsetPcentFlex, required.InlineOffsetPcentFlex, 0);
        reals("Cross-line % offset flex", file.CrosslineOffsetPcentFlex, required.CrosslineOffsetPcentFlex,
              0);
    }
    return matches;
}

// Puts the survey record into the form of the file's block and compares the two. FileInfo must
// have been read first. The flex percentages are not filled in, and the comparison does not ask
// for them.
bool FlexLocations::CheckSurveyParameters(const SurveyRecord& survey, SurveyType dimension)
{
    const bool twoD = dimension == SurveyType::TwoD;
    FlexFileInfo required;
    required.SurveyDimension = static_cast<std::int32_t>(dimension);
    required.BinDefinition = static_cast<std::int32_t>(survey.BinDefinition);
    required.OriginEasting = survey.OriginEasting;
    required.OriginNorthing = survey.OriginNorthing;
    required.InlineSine = survey.InlineSine;
    required.InlineCosine = survey.InlineCosine;
    required.FirstInline = survey.FirstInline;
    required.FirstCrossline = survey.FirstCrossline;
    // The file gives these values back as floats, so the survey's are narrowed the same way. The
    // increments are compared with tolerance 0, and 0.1 as a double would differ from 0.1 as a
    // float.
    required.InlineBinSize = static_cast<float>(survey.InlineBinSize);
    required.CrosslineBinSize = static_cast<float>(survey.CrosslineBinSize);
    required.InlineIncrement = static_cast<float>(survey.InlineIncrement);
    required.CrosslineIncrement =
        static_cast<float>(twoD ? survey.MidpointIncrement : survey.CrosslineIncrement);
    if (CompareFileInfo(required, {.BinSizeMagnitudes = true, .TwoD = twoD}))
        return true;
    return Fail(
        QString("%1 The flex file parameters do not match the survey parameters.  Pleae either 'Update "
                "the project' from the CMP Binning step, or remake the flex file")
            .arg(Printable(FlexFileName())));
}
