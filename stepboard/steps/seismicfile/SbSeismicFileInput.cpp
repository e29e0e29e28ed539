// The seismic file step at the head of a segment, or linked to a port: opening, indexing and reading.
#include "base/FileWriting.h"
#include "base/JobCommit.h"
#include "steps/seismicfile/SbSeismicFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

/// How long a reader waits for the job that holds the dataset before it leaves the index as it is. A job
/// that puts a new dataset in place holds it for a moment after the data and before the index.
constexpr int ClaimPatienceMs = 5000;
constexpr int ClaimRetryMs = 20;

QString TimeLine() { return QDateTime::currentDateTime().toString("ddd MMMM d yy hh:mm:ss") + '\n'; }

} // namespace

bool SbSeismicFile::StartReading()
{
    m_incoming = nullptr;
    m_run = &Shared<Run>();
    if (!IsCopy()) {
        if (!OpenInput())
            return false;
        // The job completes without a record, which alone would say nothing of why.
        if (m_dataset->TotalTraces == 0)
            Console()->Warning(
                QString("%1 holds no trace: its file headers are followed by none, so the job has no record "
                        "to process.")
                    .arg(Printable(GetFileName())));
        m_run->Source = std::move(m_dataset);
    }
    SetOutputDataset(m_run->Source);
    return true;
}

bool SbSeismicFile::OpenInput()
{
    if (!SegyFileExists())
        return Console()->Fail(MissingFileMessage() + " \n");
    const TraceHeaderKeyMap flowKeys = IndexKeys;
    LogStage("SbSeismicFile::InitPrimary before ReadFile(FullRead) ");
    // A read sorts no more than its limits can pass, where the index holds no order: in the index's order,
    // or with OverrideSort in the flow's, which then limits the records that its own keys make.
    const bool withinLimits =
        OverrideSort
            ? std::ranges::any_of(std::span(Levels).first(RecordLevelCount(RecordKey)), &SortLevel::Limited)
            : std::ranges::any_of(Levels, &SortLevel::Limited);
    if (!OpenThroughCurrentIndex(withinLimits) || !IndexHolds(flowKeys))
        return false;
    LogStage("SbSeismicFile::InitPrimary after ReadFile(FullRead) ");
    for (int index = 0; const SortLevel& level : Levels) {
        const QString name = SortLevelNames[index++];
        for (const auto& [what, value] :
             {std::pair{"Interval", level.Interval}, {"GroupSize", level.GroupSize}}) {
            if (level.Limited && value == 0)
                Console()->Warning(QString("%1%2 of 0 is read as 1").arg(name, what));
        }
    }
    if (!InitOutputRecord())
        return false;
    LogStage("SbSeismicFile::InitPrimary after InitOutputRecord ");
    return true;
}

std::optional<DatasetDescription> SbSeismicFile::ForeseenDataset() const
{
    return m_role == DatasetRole::Read ? IndexedDescription() : std::nullopt;
}

// A touched or copied file keeps its bytes, and its index, which is rebuilt, describes them as before.
std::optional<DatasetDescription> SbSeismicFile::IndexedDescription() const
{
    const QString path = GetFileName();
    const IndexCheck check = SegyIndex::Check(path);
    SegyIndexFile index;
    if (!(check.State == IndexState::Current || (check.State == IndexState::Stale && check.SameSize)) ||
        !index.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(path)))
        return std::nullopt;
    return index.Properties.Description;
}

std::unique_ptr<SeismicData> SbSeismicFile::OpenAsLinked(LinkedRecords records)
{
    if (!(records == LinkedRecords::AsSelected ? OpenInput() : OpenThroughCurrentIndex()))
        CloseFile();
    return std::move(m_dataset);
}

bool SbSeismicFile::OpenWithoutIndex() { return OpenWithoutIndex(Format); }

bool SbSeismicFile::OpenWithoutIndex(const SegyFormat& format)
{
    CloseFile();
    m_dataset = std::make_unique<SegyData>(Console(), GetFileName(), OpenMode::Read, format);
    if (!m_dataset->IsValid()) {
        CloseFile();
        return false;
    }
    const std::optional<SortKeyBlock>& recorded = m_dataset->BinaryHeader().SortBlock;
    m_dataset->Dimension = Dimension == 0 && recorded ? recorded->Dimension : Dimension;
    return true;
}

// A project copied without its files' times, or a data file touched, has an index that no longer records
// its data file; it is rebuilt, as any that is out of date, before the dataset is read through it.
bool SbSeismicFile::OpenThroughCurrentIndex(bool withinLimits)
{
    // A job that was killed after it put a new dataset in place and before its index left that index whole
    // beside it, which takes its place now.
    if (!IndexExists() && SegyFileExists())
        SegyIndex::Settle(Console(), GetFileName());
    if (IndexExists() && !RebuildOldIndex())
        return false;
    return OpenThroughIndex(withinLimits);
}

bool SbSeismicFile::OpenThroughIndex(bool withinLimits)
{
    // A dataset that a port reads comes here by its name alone: a folder, a device or a pipe there is
    // named for what it is, with its index or without one.
    if (const QString kind = NotARegularFile(GetFileName()); !kind.isEmpty())
        return Console()->Fail(QString("seismic file %1.  Correct and resubmit.").arg(kind), true);
    if (!IndexExists())
        return Console()->Fail(
            QString("seismic file %1 has no index: it is read through its index %2, which a Segy Import step "
                    "makes.  Read the file with a Segy Import step first, or correct and resubmit.")
                .arg(Printable(GetFileName()), Printable(SegyIndex::IndexPath(GetFileName()))),
            true);
    // The dataset that rebuilt the index goes first, with its order of every trace, so that a job never
    // holds two orders of the same dataset at once.
    CloseFile();
    // A sort of the traces on the disk, which may take minutes, ends when the job is stopped; so does the
    // sort of an index that holds no order of its own, which comes as it opens.
    const auto ending = [this] { return IsJobEnding(); };
    if (withinLimits) {
        std::array<RangeLimit, SortLevelCount> limits{};
        std::ranges::transform(Levels, limits.begin(), &SortLevel::Limit);
        m_dataset =
            std::make_unique<SegyData>(Console(), GetFileName(), limits, CreateSupergathers,
                                       OverrideSort ? std::optional(SortKeys()) : std::nullopt, ending);
    } else {
        m_dataset = std::make_unique<SegyData>(Console(), GetFileName(), IndexMode::FullRead, ending);
    }
    m_dataset->AbortRequested = ending;
    if (!m_dataset->IsValid()) {
        CloseFile();
        // A stop ended the opening sort: the job ends stopped, and the index was left as it was.
        if (IsJobEnding())
            return false;
        return Console()->Fail(
            QString("seismic file %1 cannot be read through its index.").arg(Printable(GetFileName())), true);
    }
    m_dataset->DescribeTextHeader();
    const DataSortKeys flowKeys = SortKeys();
    TakeKeysFrom(*m_dataset);
    WarnOfReplacedSortKeys(flowKeys);
    return true;
}

// The index's order wins unless OverrideSort is on; a flow that asks for another order is told so.
void SbSeismicFile::WarnOfReplacedSortKeys(DataSortKeys flowKeys) const
{
    const auto keys = flowKeys.Keys();
    if (OverrideSort || SortKeys() == flowKeys ||
        std::ranges::count(keys, TraceHeaderKey::None) == SortLevelCount)
        return;
    // "CMP, Offset, records On primary sort key".
    const auto orderText = [](DataSortKeys order) {
        return QString("%1, records %2").arg(SortKeyNames(order), RecordFlagName(order.Flag));
    };
    Console()->Warning(
        QString("the flow sorts %1 by %2, but its index orders the traces by %3, and that order is "
                "read; switch OverrideSort on to read them in the flow's order")
            .arg(Printable(QFileInfo(GetFileName()).fileName()), orderText(flowKeys), orderText(SortKeys())));
}

bool SbSeismicFile::ReadFile(IndexMode mode)
{
    CloseFile();
    if (IndexExists())
        m_dataset = std::make_unique<SegyData>(Console(), GetFileName(), mode);
    else
        OpenWithoutIndex();

    if (m_dataset && m_dataset->IsValid()) {
        m_dataset->AbortRequested = [this] { return IsJobEnding(); };
        TakeKeysFrom(*m_dataset);
    } else
        CloseFile();
    return m_dataset != nullptr;
}

void SbSeismicFile::TakeKeysFrom(const SegyData& dataset)
{
    if (dataset.IsIndexed()) {
        IndexKeys = dataset.HeaderKeys;
        if (!OverrideSort)
            SetSortKeys(dataset.SortKeys);
    } else if (const std::optional<SortKeyBlock>& recorded = dataset.BinaryHeader().SortBlock) {
        SetSortKeys(recorded->Keys);
        Dimension = recorded->Dimension;
    }
}

std::unique_ptr<OutputLock> SbSeismicFile::ClaimForIndexing(const QString& need) const
{
    // An index that is also that of a dataset of another extension would be taken from that dataset.
    if (const QStringList sharers = SegyIndex::SharersOf(GetFileName()); !sharers.isEmpty()) {
        Console()->Fail(QString("the index of %1 %2, but %3 is also that of %4; it is left as it is.  Name "
                                "one of them otherwise, or correct and resubmit.")
                            .arg(Printable(GetFileName()), need, SegyIndex::IndexPath(GetFileName()),
                                 Printable(sharers.front())),
                        true);
        return nullptr;
    }
    QElapsedTimer clock;
    clock.start();
    // A wait lets the project's other jobs commit meanwhile, and obeys a stop.
    std::optional<JobCommit::Reading::Waiting> waiting;
    for (;;) {
        auto claim = std::make_unique<OutputLock>(GetFileName(), OutputLock::Indexing);
        if (claim->IsHeld()) {
            if (!waiting || waiting->Resume())
                return claim;
            Console()->Fail(
                QString("the job was stopped while it waited to index %1").arg(Printable(GetFileName())),
                true);
            return nullptr;
        }
        // A wait mends only a claim that another job holds, not what stands at the name.
        if (!OutputLock::IsHeldElsewhere(claim->Reason())) {
            Console()->Fail(QString("the index of %1 %2, but %3; it is left as it is.  Correct and resubmit.")
                                .arg(Printable(GetFileName()), need, claim->Reason()),
                            true);
            return nullptr;
        }
        if (!waiting)
            waiting.emplace();
        if (waiting->GivesUp()) {
            Console()->Fail(QString("the job was stopped while it waited to index %1: %2")
                                .arg(Printable(GetFileName()), claim->Reason()),
                            true);
            return nullptr;
        }
        if (clock.elapsed() >= ClaimPatienceMs) {
            Console()->Fail(QString("the index of %1 %2, but %3; it is left as it is.  Wait for that job, or "
                                    "correct and resubmit.")
                                .arg(Printable(GetFileName()), need, claim->Reason()),
                            true);
            return nullptr;
        }
        QThread::msleep(ClaimRetryMs);
    }
}

bool SbSeismicFile::RebuildOldIndex()
{
    const QString path = GetFileName();
    SegyIndex::Settle(Console(), path);
    const IndexState seen = SegyIndex::Check(path).State;
    if (seen == IndexState::Missing) {
        Console()->Message(QString("The input %1 has no index yet: it is indexed now.").arg(Printable(path)));
        return true;
    }
    if (seen == IndexState::Current || seen == IndexState::Unreadable)
        return true;

    // Nothing is written while another job writes the dataset, and what that job has done is seen anew.
    const std::unique_ptr<OutputLock> claim = ClaimForIndexing("must be rebuilt");
    if (!claim)
        return false;
    SegyIndex::Settle(Console(), path, true);
    const IndexCheck check = SegyIndex::Check(path);
    SegyFormat layout = Format;
    switch (check.State) {
    case IndexState::Missing:
    case IndexState::Unreadable:
    case IndexState::Current: return true;
    case IndexState::Old:
        Console()->Message(
            QString("The index of %1 is of an older version: it is rebuilt.").arg(Printable(path)));
        break;
    case IndexState::Stale:
        Console()->Message(
            QString("The index of %1 was not built from the data file beside it (%2): it is rebuilt.")
                .arg(Printable(path), check.Reason));
        // The same bytes are the same dataset: its rows are read again, and the rest stays as it was,
        // unless the step indexes them by keys or in an order of its own. With OverrideSort the step sorts
        // the traces itself, by the index's columns, whatever order the index keeps.
        if (SegyIndexFile old;
            check.SameSize && old.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(path))) {
            const DataSortKeys oldOrder = old.Properties.Description.SortKeys;
            const bool ownOrder =
                !OverrideSort && Levels.front().Key != TraceHeaderKey::None && SortKeys() != oldOrder;
            const DataSortKeys read = OverrideSort ? SortKeys() : oldOrder;
            if (!ownOrder && KeysLacked(old.Keys, read, IndexKeys).empty())
                return OpenWithoutIndex(old.Format) && m_dataset->RebuildIndexRows();
        }
        if (SegyIndexFile old; old.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(path))) {
            // By the layout that the index holds, unless the step reads by a layout of its own; by the
            // index's own keys, unless the step has its own.
            if (!IndexesByOwnParameters())
                layout = old.Format;
            if (Levels.front().Key == TraceHeaderKey::None) {
                SetSortKeys(old.Properties.Description.SortKeys);
                IndexKeys.Merge(old.Keys);
                if (Dimension == 0)
                    Dimension = old.Properties.Description.Dimension;
            }
        }
        break;
    case IndexState::Damaged: return RebuildDamagedIndex(check);
    }
    // The new index replaces the old one once it is whole; a rebuild that fails leaves it as it was.
    return OpenWithoutIndex(layout) && BuildIndexFile();
}

// The rows hold only what the trace headers hold, so they can be read again. What precedes them, the kind
// of data and its description, the layout of its headers and the order, the data file may not say.
bool SbSeismicFile::RebuildDamagedIndex(const IndexCheck& check)
{
    const QString path = GetFileName();
    const QString indexPath = SegyIndex::IndexPath(path);
    SegyIndexFile header;
    if (check.HeaderIsSound && header.ReadHeader(VokConsole::Silent(), indexPath)) {
        Console()->Message(
            QString("The index of %1 is cut short or damaged (%2): its rows are read again from "
                    "the data file, and it keeps the rest of what it holds.")
                .arg(Printable(path), check.Reason));
        return OpenWithoutIndex(header.Format) && m_dataset->RebuildIndexRows();
    }
    if (!IndexesByOwnParameters())
        return Console()->Fail(
            QString("the index %1 is damaged (%2), and what it holds besides the traces (the kind of data, "
                    "the layout of its headers, its keys and order) cannot be read.  Delete %1 and read %3 "
                    "with a Segy Import step, which indexes it anew, or run again the job that wrote it.")
                .arg(Printable(indexPath), check.Reason, Printable(path)),
            true);
    Console()->Message(
        QString("The index of %1 is damaged (%2), and what it holds cannot be read: it is built "
                "anew by this step's format, keys and sort keys.")
            .arg(Printable(path), check.Reason));
    return OpenWithoutIndex() && BuildIndexFile();
}

bool SbSeismicFile::BuildIndexFile() { return BuildIndexFileBy(SortKeys()); }

bool SbSeismicFile::BuildIndexFileBy(DataSortKeys order)
{
    if (order.Primary == TraceHeaderKey::None)
        return Console()->Fail(
            "a valid sort order is required for an index file.  Give the step the header keys that the file "
            "is indexed by: PrimarySortKey, the key whose values make the records, and below it "
            "SecondarySortKey, as 1 (Field file) and 2 (Channel) for shot records.",
            true);

    const QString name = QFileInfo(GetFileName()).fileName();
    Console()->Message(QString("Building index file for:  %1").arg(Printable(name)));
    Console()->Message("\tstarted at: \t" + TimeLine());
    Console()->Message("\nData sort keys for index creation:");
    for (int level = 0; level < SortLevelCount; ++level)
        Console()->Message(
            QString("%1 key:  %2").arg(SortLevelNames[level], TraceHeaderKeyName(order.Keys()[level])));
    Console()->Message(QString("Create records:  %1\n").arg(RecordFlagName(order.Flag)));

    // The keys that the traces are sorted by are indexed, whether their flags ask for them or not.
    for (const DataSortKeys& keys : {order, SortKeys()}) {
        for (const TraceHeaderKey key : keys.Keys()) {
            if (key != TraceHeaderKey::None)
                IndexKeys.AddKey(key);
        }
    }
    m_dataset->Kind = DatasetKind::Seismic;
    if (SeismicTrace first; m_dataset->TotalTraces > 0 && m_dataset->ReadTraceAt(first, 1, 1))
        m_dataset->StartValue = first.Header.StartTime;
    m_dataset->CopySortKeys(order);
    if (!m_dataset->RebuildIndex(IndexKeys))
        return false;
    // The backup of the index that the new one replaced holds rows of that one's keys and order.
    QFile::remove(SegyIndex::BackupPath(GetFileName()));

    IndexKeys = m_dataset->HeaderKeys;
    Console()->Message(QString("Index file complete: %1").arg(Printable(name)));
    Console()->Message(" at: \t" + TimeLine());
    return true;
}

bool SbSeismicFile::InitOutputRecord()
{
    // The sort knows the limits, so that it leaves out the traces of records that cannot pass them.
    std::ranges::transform(Levels, m_dataset->RangeLimits.begin(), &SortLevel::Limit);
    const auto recordLevels = std::span(Levels).first(RecordLevelCount(RecordKey));
    const bool limited = std::ranges::any_of(recordLevels, &SortLevel::Limited);
    m_dataset->CreateSupergathers = limited && CreateSupergathers;
    if (OverrideSort) {
        Console()->Message("Sorting SEGY file to processing order");
        // An index that holds no order was sorted so as it opened, within the same limits.
        if (!m_dataset->SortedOnOpening() &&
            !(limited ? m_dataset->SetSortKeysWithinLimits(SortKeys()) : m_dataset->SetSortKeys(SortKeys())))
            return false;
        Console()->Message("Sorting complete\n");
    }
    if (!limited)
        return true;
    if (m_dataset->ApplyRangeLimits())
        return true;
    return m_dataset->Status() == DeviceStatus::Success ? Refuse(EmptySelection(recordLevels)) : false;
}

// The limits of the record levels that the flow turned on, each with the values that the dataset holds.
QString SbSeismicFile::EmptySelection(std::span<const SortLevel> recordLevels) const
{
    QStringList limits;
    for (int level = 0; const SortLevel& limit : recordLevels) {
        const QString name = SortLevelNames[level++];
        if (!limit.Limited)
            continue;
        const HeaderRange held = m_dataset->Ranges[limit.Key].OrZero();
        limits << QString(
                      "Limit%1 from Min%1 %2 to Max%1 %3, every %4, of %5, whose values in the dataset run "
                      "from %6 to %7")
                      .arg(name)
                      .arg(static_cast<double>(limit.Minimum))
                      .arg(static_cast<double>(limit.Maximum))
                      .arg(std::max(limit.Interval, 1))
                      .arg(TraceHeaderKeyName(limit.Key))
                      .arg(held.Minimum)
                      .arg(held.Maximum);
    }
    return QString("no record of the dataset passes %1").arg(limits.join(", and "));
}

std::vector<TraceHeaderKey> SbSeismicFile::KeysLacked(const TraceHeaderKeyMap& indexed, DataSortKeys sortedBy,
                                                      const TraceHeaderKeyMap& flagged)
{
    const auto sorted = sortedBy.Keys();
    std::vector<TraceHeaderKey> wanted(sorted.begin(), sorted.end()), lacked;
    std::ranges::copy(flagged.Keys(), std::back_inserter(wanted));
    for (const TraceHeaderKey key : wanted) {
        if (key != TraceHeaderKey::None && !indexed.Contains(key) && std::ranges::count(lacked, key) == 0)
            lacked.push_back(key);
    }
    return lacked;
}

QString SbSeismicFile::KeyNames(const std::vector<TraceHeaderKey>& keys)
{
    QStringList names;
    for (const TraceHeaderKey key : keys)
        names << TraceHeaderKeyName(key);
    return names.join(", ");
}

QString SbSeismicFile::SortKeyNames(DataSortKeys order)
{
    std::vector<TraceHeaderKey> sorting;
    std::ranges::copy_if(order.Keys(), std::back_inserter(sorting),
                         [](TraceHeaderKey key) { return key != TraceHeaderKey::None; });
    return KeyNames(sorting);
}

bool SbSeismicFile::IndexHolds(const TraceHeaderKeyMap& flowKeys) const
{
    const std::vector<TraceHeaderKey> missing = KeysLacked(m_dataset->HeaderKeys, SortKeys(), flowKeys);
    return missing.empty() ||
           Console()->Fail(
               QString("the index of %1 does not hold %2, which this step sorts by or indexes.  Read "
                       "the file once with a Segy Import step that sorts by them or sets their "
                       "Index flags: it rebuilds the index with them.")
                   .arg(Printable(GetFileName()), KeyNames(missing)),
               true);
}

bool SbSeismicFile::ReadRecord()
{
    if (!m_run->Source->ReadRecordAt(Output(), CurrentRecordNumber()))
        return FailJob();
    ApplyTraceLimits();
    return true;
}

// The limits of the levels below those that make a record.
void SbSeismicFile::ApplyTraceLimits()
{
    if (RecordKey < RecordFlag::OnPrimary || RecordKey > RecordFlag::OnLastTrace)
        return;
    for (const SortLevel& level : std::span(Levels).subspan(RecordLevelCount(RecordKey))) {
        if (level.Limited)
            Output().RemoveTracesIf([&level, limit = level.Limit()](const SeismicTrace& trace) {
                return !limit.Contains(trace.HeaderValue(level.Key));
            });
    }
}
