// The seismic file step after the head of a segment: creating or extending its dataset, and ending it.
#include "base/FileSync.h"
#include "base/OutputLock.h"
#include "engine/SegmentRun.h"
#include "steps/kit/WrittenOutput.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "voklib/segy/SegyIndexFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A device is never deleted.
bool RemoveDataFile(const QString& path) { return QFileInfo(path).isFile() && QFile::remove(path); }

/// The traces at the file's end that share the field file of its last whole trace, counted backwards from
/// `last`.
int TracesOfFieldFile(SegyData& data, int last, int fieldFile)
{
    int count = 0;
    for (SeismicTrace trace; last - count >= 1 && data.ReadTraceAt(trace, 1, last - count) &&
                             trace.Header.FieldFile == fieldFile;)
        ++count;
    return count;
}

/// Where the record that the partial trace belonged to holds fewer traces than the one before it, says so.
QString IncompleteLastRecord(SegyData& data)
{
    const int last = data.Layout().TraceCount;
    SeismicTrace trace;
    if (last < 1 || !data.ReadTraceAt(trace, 1, last))
        return {};
    const int fieldFile = trace.Header.FieldFile;
    const int count = TracesOfFieldFile(data, last, fieldFile);
    if (last - count < 1 || !data.ReadTraceAt(trace, 1, last - count))
        return {};
    const int before = TracesOfFieldFile(data, last - count, trace.Header.FieldFile);
    if (count >= before)
        return {};
    return QString("  Field file %1 holds %2 traces, where field file %3 holds %4: that record is "
                   "incomplete.")
        .arg(fieldFile)
        .arg(count)
        .arg(trace.Header.FieldFile)
        .arg(before);
}

} // namespace

bool SbSeismicFile::StartWriting(SeismicRecord& input)
{
    SetOutputRule(OutputRule::PassInput);
    m_incoming = &input;
    m_run = &Shared<Run>();
    if (!IsCopy()) {
        // With another step in between, the one that asks for the file would never get it.
        const auto feeds = [&](const SbProcessingStep* step) { return step->HasDescribed(input); };
        m_run->SelfWritingInput =
            InputData().SelfWriting && std::ranges::any_of(RunningSegment()->Steps, feeds);
        // When nothing follows, no step sees the record after it has been written. A real-time file is
        // uploaded after each record, and must hold it by then.
        m_run->WritesBehind = ThreadCount() > 1 && !IsRealTime() && !m_run->SelfWritingInput &&
                              RunningSegment()->Steps.back() == this;
        if (!OpenOutput())
            return false;
        // Shots may be minutes apart: what came is committed while the input waits for the next.
        if (IsRealTime() && m_run->Writer && RunningSegment())
            RunningSegment()->WhileWaiting.push_back([this] {
                if (!IsJobEnding() && m_run->Writer && !m_run->Writer->CommitSoFar())
                    FailJob();
            });
        if (m_run->WritesBehind && m_run->Writer)
            m_run->Writer->BeginWritingBehind(
                2 * static_cast<std::size_t>(ThreadCount()), [this] { return HasJobFailed(); },
                [this] { FailJob(); });
        if (const SbSeismicFile* head = SegmentHead();
            head && m_run->Writer && DescribeOutputFile().Format.ExportFullHeader) {
            head->m_run->KeepsSourceHeaders = true;
            if (head->m_run->Source)
                head->m_run->Source->KeepSourceHeaders();
        }
    }
    if (SelfWritingInput() && m_run->Writer)
        input.Dataset = &m_run->Writer->Dataset();
    return true;
}

// A segment that would replace what it reads, or what another of its steps writes, is refused before any
// segment runs.
QString SbSeismicFile::JobStartObjection(const std::vector<SbProcessingStep*>& segment) const
{
    if (QString objection = SbProcessingStep::JobStartObjection(segment); !objection.isEmpty())
        return objection;
    if (segment.empty() || segment.front() == this || DoNotOutput || KeepsEarlierRecords())
        return {};
    return DatasetWriter::Objection(DatasetPlace(GetFileName()), FilesInUse(segment, *this));
}

QString SbSeismicFile::InputObjection(const DatasetDescription& input) const
{
    if (m_role != DatasetRole::Write || DoNotOutput || !KeepsEarlierRecords())
        return {};
    const std::optional<DatasetDescription> existing = IndexedDescription();
    return existing ? SegyData::AppendRefusal(*existing, *DescribeWritten(input), Printable(GetFileName()))
                    : QString();
}

std::optional<DatasetDescription> SbSeismicFile::DescribeWritten(const DatasetDescription& received) const
{
    return DatasetWriter::Written(DescribeOutputFile(), received);
}

OutputFile SbSeismicFile::DescribeOutputFile() const
{
    OutputFile file{.Path = GetFileName(),
                    .Format = Format,
                    .IndexKeys = IndexKeys,
                    .WritesIndex = !DoNotWriteIndex,
                    .DropsDeadTraces = DropDeadTraces,
                    .IsRealTime = IsRealTime()};
    file.Format.ExportFullHeader = ExportFullInputHeader;
    TakeInputMeasurementSystem(file.Format);
    return file;
}

void SbSeismicFile::TakeInputMeasurementSystem(SegyFormat& format) const
{
    SegyBinaryWord<int>& word = format.MeasurementSystemWord;
    if (const SegyData* source = SegmentSource(); source && format.ExportFullHeader && !word.Override)
        word.OverrideValue = source->BinaryHeader().MeasurementSystem;
}

bool SbSeismicFile::OpenOutput()
{
    if (KeepsEarlierRecords())
        return DoNotOutput || AppendToOutput();
    if (RefusesToOverwrite())
        return false;
    LogStage("SbSeismicFile::InitPrimary before new SegyData ");
    return DoNotOutput || CreateOutput();
}

bool SbSeismicFile::RefusesToOverwrite() const
{
    if (!UserConfirmOverwriteOutput || !SegyFileExists())
        return false;
    Console()->Warning(QString("Output file %1 already exists. It will not be overwritten (deleted) ")
                           .arg(Printable(GetFileName())),
                       true);
    return true;
}

bool SbSeismicFile::CreateOutput()
{
    OutputFile file = DescribeOutputFile();
    file.IsReadBack = SelfWritingInput();
    m_run->Writer = DatasetWriter::Create(Console(), file, InputData(), FilesInUse(*this));
    return m_run->Writer != nullptr;
}

bool SbSeismicFile::AppendToOutput()
{
    if (SelfWritingInput())
        return Refuse(
            "the step before it rewrites the records of the file, which therefore cannot be appended to");

    const OutputFile file = DescribeOutputFile();
    const FilesInUse inUse(*this, FilesInUse::Purpose::Appending);
    if (file.IsRealTime && !IndexExists() && inUse.FindClash(file.Path).isEmpty() && !IndexRealTimeDataset())
        return false;
    if (!SettleBeforeAppending(file, inUse))
        return false;
    m_run->Writer = DatasetWriter::Append(Console(), file, InputData(), inUse);
    if (m_run->Writer)
        m_run->EarlierFieldFiles = m_run->Writer->Dataset().Ranges[TraceHeaderKey::FieldFile];
    return m_run->Writer != nullptr;
}

bool SbSeismicFile::SettleBeforeAppending(const OutputFile& file, const FilesInUse& inUse)
{
    if (IndexExists() && inUse.FindClash(file.Path).isEmpty()) {
        if (file.IsRealTime && !CutTornTrace())
            return false;
        SegyIndex::Settle(Console(), file.Path);
        // Records are never appended after bytes that the index does not know. A real-time job that was
        // killed while it appended left whole records behind its index, which the index is rebuilt to hold,
        // as a reader would rebuild it.
        if (const IndexCheck check = SegyIndex::Check(file.Path);
            check.State == IndexState::Stale && !check.SameSize && !file.IsRealTime)
            return Refuse(QString("cannot append to file: %1: its index was not built from the data file "
                                  "beside it (%2).  Read the file once, which rebuilds the index, or "
                                  "correct and resubmit.")
                              .arg(Printable(file.Path), check.Reason));
        if (!RebuildOldIndex())
            return false;
        CloseFile();
    }
    return true;
}

// The records of a real-time input may come hours after the job's start, and with them the output's
// opening: what stands at the output's names is judged at once, as the opening will judge it, so that the
// crew hears of it while they can mend it. The output is opened only once the first record has come.
bool SbSeismicFile::CheckOutputAhead(const std::vector<SbProcessingStep*>& segment)
{
    if (IsCopy() || m_role != DatasetRole::Write || DoNotOutput)
        return true;
    const OutputFile file = DescribeOutputFile();
    const bool appends = KeepsEarlierRecords();
    const FilesInUse inUse(segment, *this,
                           appends ? FilesInUse::Purpose::Appending : FilesInUse::Purpose::Replacing);
    // Without an index, the dataset is indexed from its data once the first record tells their shape.
    if (appends ? !SettleBeforeAppending(file, inUse) : RefusesToOverwrite())
        return false;
    return DatasetWriter::CheckAhead(Console(), file, inUse, appends);
}

// The records of a real-time dataset whose index is gone cannot be had again: the index is made from the
// data, as a reader rebuilds one that does not fit them, and the records are appended after them.
bool SbSeismicFile::IndexRealTimeDataset()
{
    const QString path = GetFileName();
    const std::unique_ptr<OutputLock> claim = ClaimForIndexing("must be made from its data");
    if (!claim)
        return false;
    SegyData data(Console(), path, OpenMode::Read, Format);
    // The dataset's records were acquired as those that come are: of their kind and survey.
    const DatasetDescription written = *DescribeWritten(InputData());
    data.SortKeys = written.SortKeys;
    data.Kind = written.Kind;
    data.Dimension = Dimension != 0 ? Dimension : written.Dimension;
    data.SetIndexFileName(SegyIndex::IndexPath(path), QFileInfo(path).fileName());
    if (!data.IsValid() || !data.RebuildIndex(IndexKeys))
        return Console()->Fail("cannot write the index of output file: " + Printable(path), true);
    Console()->Message(
        QString("The real-time dataset %1 had no index: it is indexed from its data.").arg(Printable(path)));
    return true;
}

// A real-time dataset whose last write was cut short, by a crash or a power cut, ends inside a trace. Its
// records cannot be had again, and acquisition must go on: the partial trace is cut off, the index is
// rebuilt over the whole traces, and the records are appended after them.
bool SbSeismicFile::CutTornTrace()
{
    const QString path = GetFileName();
    SegyIndexFile index;
    // Without a readable index, the checks that follow say what is wrong.
    if (!index.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(path)))
        return true;
    const std::unique_ptr<OutputLock> claim = ClaimForIndexing("must be cut back to its whole traces");
    if (!claim)
        return false;
    SegyData data(VokConsole::Silent(), path, OpenMode::Read, index.Format);
    const std::optional<FileStamp> stamp = FileStamp::Of(SegyIndex::DataPath(path));
    if (!data.IsValid() || !data.Layout().EndsInPartialTrace || !stamp)
        return true;
    const qint64 wholeEnd = data.Layout().DataEnd();
    const QString incomplete = IncompleteLastRecord(data);
    data.Close();
    if (const std::optional<QString> reason =
            CutBackTo(SegyIndex::DataPath(path), {wholeEnd, stamp->ModifiedNs}))
        return Console()->Fail(
            QString("cannot cut the partial last trace off file: %1: %2").arg(Printable(path), *reason),
            true);
    Console()->Warning(
        QString("%1 ended inside a trace, as a write that was cut short leaves it: the %2 bytes "
                "of that partial trace are cut off, and the records are appended after its "
                "%3 whole traces.%4")
            .arg(Printable(path))
            .arg(stamp->Size - wholeEnd)
            .arg(data.Layout().TraceCount)
            .arg(incomplete),
        true);
    return true;
}

const SbSeismicFile* SbSeismicFile::SegmentHead() const
{
    if (!RunningSegment() || RunningSegment()->Steps.empty())
        return nullptr;
    const auto* head = dynamic_cast<const SbSeismicFile*>(RunningSegment()->Steps.front());
    return head && head != this && head->m_run ? head : nullptr;
}

SegyData* SbSeismicFile::SegmentSource() const
{
    const SbSeismicFile* head = SegmentHead();
    return head ? head->m_run->Source.get() : nullptr;
}

namespace {

std::set<int> FieldFilesOf(const SeismicRecord& record)
{
    std::set<int> fieldFiles;
    for (const SeismicTrace& trace : record)
        fieldFiles.insert(static_cast<int>(trace.Header.FieldFile));
    return fieldFiles;
}

} // namespace

bool SbSeismicFile::RecordsAreShots() const
{
    // Records whose order is not known are taken as a recorder's, one shot each.
    const DataSortKeys keys = InputData().SortKeys;
    const int levels = RecordLevelCount(keys.Flag);
    return IsRealTime() || levels == 0 || keys.Keys()[levels - 1] == TraceHeaderKey::FieldFile;
}

bool SbSeismicFile::NamesHeldFieldFiles() const
{
    return m_incoming->TraceCount() > 0 && (IsRealTime() || m_run->Writer->IsAppending());
}

bool SbSeismicFile::WriteRecord()
{
    if (!m_run->Writer || SelfWritingInput())
        return true;
    std::set<int> fieldFiles;
    if (NamesHeldFieldFiles())
        fieldFiles = FieldFilesOf(*m_incoming);
    if (m_run->WritesBehind) {
        m_run->Writer->WriteBehind(*m_incoming, [this, fieldFiles](std::function<void()> work) {
            RunInTurn([this, fieldFiles, work = std::move(work)] {
                if (!fieldFiles.empty())
                    WarnOfHeldFieldFiles(fieldFiles);
                work();
            });
        });
        return true;
    }
    // A write that fails after a stop is a failure too. What a real-time append has acquired is read by the
    // readers beside it from its next commit on.
    return (m_run->Writer->Write(*m_incoming, m_encoded,
                                 [&] {
                                     if (!WaitForTurn())
                                         return false;
                                     if (!fieldFiles.empty())
                                         WarnOfHeldFieldFiles(fieldFiles);
                                     return true;
                                 }) &&
            (!IsRealTime() || m_run->Writer->CommitSoFar())) ||
           FailJob();
}

// A folder that still holds the shots of an earlier acquisition is read from its first file again, a
// recorder may write a shot again under its number, and a tape or a file imported again holds shots that
// the dataset has: each record of a field file that the dataset holds already, from before the job or from
// an earlier record of it where its records are shots, is named. Where they are bins or CMPs, a shot lies
// in many of them, and the job's own earlier records say nothing of a shot that comes again.
void SbSeismicFile::WarnOfHeldFieldFiles(const std::set<int>& fieldFiles)
{
    const std::scoped_lock lock(m_run->WarningLock);
    // A field file within the range of those that the dataset held is looked for in its index: by a search,
    // where the index is in field file order, else in all its rows, once.
    const HeaderRange& earlier = m_run->EarlierFieldFiles;
    const SegyData& dataset = m_run->Writer->Dataset();
    for (const int number : fieldFiles) {
        if (m_run->EarlierFieldFilesRead || number < earlier.Minimum || number > earlier.Maximum ||
            m_run->HeldFieldFiles.contains(number) || m_run->WrittenFieldFiles.contains(number))
            continue;
        const std::optional<bool> held = dataset.IndexHoldsValue(TraceHeaderKey::FieldFile, number);
        if (!held) {
            m_run->EarlierFieldFilesRead = true;
            m_run->HeldFieldFiles.merge(dataset.IndexedValues(TraceHeaderKey::FieldFile));
        } else if (*held) {
            m_run->HeldFieldFiles.insert(number);
        }
    }
    bool repeated = false;
    const bool ofShots = RecordsAreShots();
    for (const int fieldFile : fieldFiles) {
        const bool written = !m_run->WrittenFieldFiles.insert(fieldFile).second;
        if (m_run->HeldFieldFiles.contains(fieldFile) || (written && ofShots)) {
            repeated = true;
            Console()->Warning(QString("%1 already holds field file %2: the record of it is appended again.")
                                   .arg(Printable(QFileInfo(GetFileName()).fileName()))
                                   .arg(fieldFile));
        }
    }
    ++m_run->WrittenRecords;
    if (m_run->Writer->IsAppending())
        ++m_run->AppendedRecords;
    if (repeated)
        ++m_run->RepeatedRecords;
}

// Once the records are through, each new output is made whole beside its place (on the disk, with its
// index), so that the segment's outputs then take their places one right after the other.
void SbSeismicFile::EndOfData()
{
    if (m_incoming && m_run && m_run->Writer && !m_run->Replaced && !SelfWritingInput() && !IsJobEnding() &&
        !m_run->Writer->Prepare())
        FailJob();
}

SbSeismicFile::OutputEnd SbSeismicFile::FinishWriting()
{
    m_encoded = {};
    if (IsCopy() || !m_run->Writer || m_run->Replaced)
        return OutputEnd::NoFile;

    DatasetWriter& writer = *m_run->Writer;
    OutputEnd end = OutputEnd::Committed;
    if (!JobEndsWell()) {
        // Failed, or stopped: the earlier output stays as it was. A real-time job keeps what it acquired.
        writer.Abandon();
        end = writer.WriteFailed() && !writer.IsInPlace() ? OutputEnd::WriteFailed : OutputEnd::Abandoned;
        if (writer.KeepsWhatItWrote())
            Console()->Message(QString("%1 holds the records that the job acquired; the next job that reads "
                                       "it indexes them.\n")
                                   .arg(Printable(QFileInfo(GetFileName()).fileName())));
    } else if (ReportWrittenOutput(*this, writer, WritesProducts()); !writer.Commit()) {
        FailJob();
        end = writer.WriteFailed() && !writer.IsInPlace() ? OutputEnd::WriteFailed : OutputEnd::Abandoned;
    } else {
        OutputPutInPlace(writer.OutputPath());
        if (IsRealTime() || m_run->RepeatedRecords.load() > 0)
            ReportRecordsHeld(writer);
    }
    // A step that was given the dataset is yet to be finalised.
    if (!SelfWritingInput())
        m_run->Writer.reset();
    return end;
}

// A real-time job ends when the user says so, and what it acquired until then is its result; an append of
// field files that the dataset held already says so too. The count is read only now that the writer's
// thread has been joined.
void SbSeismicFile::ReportRecordsHeld(const DatasetWriter& writer) const
{
    const auto records = [](int count) {
        return QString("%1 %2").arg(count).arg(count == 1 ? "record" : "records");
    };
    QString text =
        QString("%1 holds %2")
            .arg(Printable(QFileInfo(GetFileName()).fileName()), records(writer.Dataset().NumberOfRecords()));
    if (writer.IsAppending())
        text += QString("; the job appended %1 to it").arg(records(m_run->AppendedRecords.load()));
    Console()->Message(text + RepeatedRecordsText() + ".\n");
}

// The dataset's records are counted by its index, which holds the traces of a field file that came twice
// as one record of that field file.
QString SbSeismicFile::RepeatedRecordsText() const
{
    const int repeated = m_run->RepeatedRecords.load();
    if (repeated == 0)
        return {};
    return QString(", %1 of the job's %2 %3 of a field file that it held already, whose traces a read by "
                   "field file gives together as one record")
        .arg(repeated)
        .arg(m_run->WrittenRecords.load())
        .arg(repeated == 1 ? "records is" : "records are");
}

bool SbSeismicFile::ReplaceDataset(const DatasetDescription& description, std::span<SeismicRecord> records)
{
    m_run->Replaced = true;
    if (m_run->Writer)
        m_run->Writer->Abandon();

    OutputFile file = DescribeOutputFile();
    file.WritesIndex = true;
    file.DropsDeadTraces = false;
    // Written at once, from records in hand.
    file.IsRealTime = false;
    const auto writer = DatasetWriter::Create(Console(), file, description, FilesInUse(*this));
    if (!writer ||
        !std::ranges::all_of(records, [&](SeismicRecord& record) { return writer->Write(record); }))
        return false;
    ReportWrittenOutput(*this, *writer, WritesProducts());
    if (!writer->Commit())
        return false;
    OutputPutInPlace(writer->OutputPath());
    return true;
}

void SbSeismicFile::DeleteEarlierOutput()
{
    const QString path = GetFileName();
    if (QFileInfo(path).isFile() && FilesInUse(*this).FindClash(path).isEmpty() && DeleteIndexFile())
        RemoveDataFile(path);
}

void SbSeismicFile::DeleteFailedOutput() const
{
    const QString name = Printable(QFileInfo(GetFileName()).fileName());
    Console()->Message(QString("Write failure occured for file : %1\n").arg(name));
    Console()->Message(QString(QFileInfo::exists(GetFileName())
                                   ? "The earlier %1 and its index were left as they were.\n"
                                   : "Nothing was left under the name %1.\n")
                           .arg(name));
}
