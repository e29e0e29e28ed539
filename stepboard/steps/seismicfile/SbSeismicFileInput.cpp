// The seismic file step at the head of a segment, or linked to a port: opening, indexing and reading.
#include "steps/seismicfile/SbSeismicFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

QString TimeLine() { return QDateTime::currentDateTime().toString("ddd MMMM d yy hh:mm:ss") + '\n'; }

/// "CMP, Offset, records On primary sort key".
QString SortOrderText(DataSortKeys keys)
{
    QStringList names;
    for (const TraceHeaderKey key : keys.Keys())
        if (key != TraceHeaderKey::None)
            names << TraceHeaderKeyName(key);
    return QString("%1, records %2").arg(names.join(", "), RecordFlagName(keys.Flag));
}

} // namespace

bool SbSeismicFile::StartReading()
{
    m_incoming = nullptr;
    m_run = &Shared<Run>();
    if (!IsCopy()) {
        if (!OpenInput())
            return false;
        m_run->Source = std::move(m_dataset);
    }
    SetOutputDataset(m_run->Source);
    return true;
}

bool SbSeismicFile::OpenInput()
{
    if (!SegyFileExists())
        return Console()->Fail(MissingFileMessage() + " \n");
    if (IndexExists())
        RebuildOldIndex();

    LogStage("SbSeismicFile::InitPrimary before ReadFile(FullRead) ");
    if (!OpenThroughIndex())
        return false;
    LogStage("SbSeismicFile::InitPrimary after ReadFile(FullRead) ");
    if (!InitOutputRecord())
        return false;
    LogStage("SbSeismicFile::InitPrimary after InitOutputRecord ");
    return true;
}

std::unique_ptr<SeismicData> SbSeismicFile::OpenAsLinked(LinkedRecords records)
{
    if (!(records == LinkedRecords::AsSelected ? OpenInput() : OpenThroughIndex()))
        CloseFile();
    return std::move(m_dataset);
}

bool SbSeismicFile::OpenWithoutIndex()
{
    m_dataset = std::make_unique<SegyData>(Console(), GetFileName(), OpenMode::Read, Format);
    if (!m_dataset->IsValid()) {
        CloseFile();
        return false;
    }
    const std::optional<SortKeyBlock>& recorded = m_dataset->BinaryHeader().SortBlock;
    m_dataset->Dimension = Dimension == 0 && recorded ? recorded->Dimension : Dimension;
    return true;
}

bool SbSeismicFile::OpenThroughIndex()
{
    m_dataset = std::make_unique<SegyData>(Console(), GetFileName(), IndexMode::FullRead);
    if (!m_dataset->IsValid()) {
        CloseFile();
        return Console()->Fail(
            QString("seismic file %1 cannot be read through its index.").arg(Printable(GetFileName())), true);
    }
    m_dataset->CurrentFileTextHeader = m_dataset->UnpaddedTextHeader();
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
    Console()->Warning(
        QString("the flow sorts %1 by %2, but its index orders the traces by %3, and that order is "
                "read; switch OverrideSort on to read them in the flow's order")
            .arg(QFileInfo(GetFileName()).fileName(), SortOrderText(flowKeys), SortOrderText(SortKeys())));
}

bool SbSeismicFile::ReadFile(IndexMode mode)
{
    if (IndexExists())
        m_dataset = std::make_unique<SegyData>(Console(), GetFileName(), mode);
    else
        OpenWithoutIndex();

    if (m_dataset && m_dataset->IsValid())
        TakeKeysFrom(*m_dataset);
    else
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

void SbSeismicFile::RebuildOldIndex()
{
    const QString path = GetFileName();
    SegyIndex::Settle(Console(), path);
    const IndexCheck check = SegyIndex::Check(path);
    switch (check.State) {
    case IndexState::Missing:
        Console()->Message(QString("The input %1 has no index yet: it is indexed now.").arg(path));
        return;
    case IndexState::Old:
        Console()->Message(QString("The index of %1 is of an older version: it is rebuilt.").arg(path));
        break;
    case IndexState::Stale:
        Console()->Message(
            QString("The index of %1 was not built from the data file beside it (%2): it is rebuilt.")
                .arg(path, check.Reason));
        // By the index's own keys, unless the step has its own.
        if (SegyIndexFile old; Levels.front().Key == TraceHeaderKey::None &&
                               old.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(path))) {
            SetSortKeys(old.Properties.Description.SortKeys);
            IndexKeys.Merge(old.Keys);
            if (Dimension == 0)
                Dimension = old.Properties.Description.Dimension;
        }
        break;
    case IndexState::Unreadable:
    case IndexState::Current: return;
    }
    DeleteIndexFile();
    if (OpenWithoutIndex())
        BuildIndexFile();
}

bool SbSeismicFile::BuildIndexFile()
{
    if (Levels.front().Key == TraceHeaderKey::None)
        return Console()->Fail("a valid sort order is required for an index file.", true);

    const QString name = QFileInfo(GetFileName()).fileName();
    Console()->Message(QString("Building index file for:  %1").arg(Printable(name)));
    Console()->Message("\tstarted at: \t" + TimeLine());
    Console()->Message("\nData sort keys for index creation:");
    for (int level = 0; level < SortLevelCount; ++level)
        Console()->Message(
            QString("%1 key:  %2").arg(SortLevelNames[level], TraceHeaderKeyName(Levels[level].Key)));
    Console()->Message(QString("Create records:  %1\n").arg(RecordFlagName(RecordKey)));

    m_dataset->Kind = DatasetKind::Seismic;
    m_dataset->CopySortKeys(SortKeys());
    m_dataset->RemoveIndexFile();
    if (!m_dataset->RebuildIndex(IndexKeys))
        return false;

    IndexKeys = m_dataset->HeaderKeys;
    Console()->Message(QString("Index file complete: %1").arg(Printable(name)));
    Console()->Message(" at: \t" + TimeLine());
    return true;
}

bool SbSeismicFile::InitOutputRecord()
{
    WarnOfMissingSortKeys(SortKeys());
    if (OverrideSort) {
        Console()->Message("Sorting SEGY file to processing order");
        if (!m_dataset->SetSortKeys(SortKeys()))
            return false;
        Console()->Message("Sorting complete\n");
    }

    std::ranges::transform(Levels, m_dataset->RangeLimits.begin(), &SortLevel::Limit);
    const auto recordLevels = std::span(Levels).first(RecordLevelCount(RecordKey));
    if (std::ranges::none_of(recordLevels, &SortLevel::Limited))
        return true;
    m_dataset->CreateSupergathers = CreateSupergathers;
    return m_dataset->ApplyRangeLimits();
}

void SbSeismicFile::WarnOfMissingSortKeys(DataSortKeys keys) const
{
    QStringList missing;
    for (const TraceHeaderKey key : keys.Keys()) {
        if (key != TraceHeaderKey::None && !m_dataset->HeaderKeys.Contains(key))
            missing << TraceHeaderKeyName(key);
    }
    if (!missing.isEmpty())
        Console()->Warning(QString("the index of %1 does not hold these sort keys, which count as 0: %2")
                               .arg(Printable(GetFileName()), missing.join(", ")));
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
