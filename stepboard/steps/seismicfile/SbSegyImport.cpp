/*
 * Reads a SEG-Y file through an index and sees to it that the index serves the flow before any
 * output record is set up. OpenInput loads the format, renews an index that is old or lacks keys,
 * builds one where there is none, and then opens the file through it. ForeseenDataset describes
 * the same data beforehand without building anything, from the index or else from the file's own
 * headers.
 */
#include "steps/seismicfile/SbSegyImport.h"

#include "steps/seismicfile/IndexFlags.h"
#include "voklib/segy/SegyFormatXml.h"

#include <QFileInfo>

#include <algorithm>

const StepInfo SbSegyImport::Info{
    .Code = 1316,
    .Title = "Segy Import",
    .Help = "SeismicDataSteps.html#SEGYImport",
    .Summary =
        "Reads a SEG-Y file of any header layout; it indexes the file first if it has no index, or one "
        "without a key that the flow sorts by or flags for indexing, and the keys that it sorts by are "
        "always indexed.",
    .MultiThread = true,
    .Dataset = true,
    .Links = RequiredLinks::Output,
    .CodeVersion = 2,
    .ParameterVersion = 2,
};

void SbSegyImport::Describe(ParameterTable& table)
{
    DescribeFile(table, "the SEG-Y file");
    DescribeFormat(table);
    table.Add("Dimension", Dimension, "2 or 3, for the index that is built; 0 undefined").OneOf({0, 2, 3});
    DescribeOrder(table, "input: header key of the primary sort level, by which a file without an index "
                         "is indexed, so that such a file needs one; 0 reads an indexed file in the order "
                         "of its index");
    DescribeIndexFlags(table, IndexKeys, IndexFlagNames::Import);
}

bool SbSegyImport::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    LogStage("SbSegyImport::Initialize called ");
    // An input record means that another step comes before this one.
    return input ? Refuse("it must begin its segment") : StartReading();
}

bool SbSegyImport::OpenInput()
{
    if (!SegyFileExists())
        return Console()->Fail(MissingFileMessage());
    LoadFormatOrStandard();
    // The order matters: the format has to be loaded before an index is built with it. Without an
    // index IndexHoldsFlowKeys succeeds, and the build below follows.
    if (!RebuildOldIndex() || !IndexHoldsFlowKeys())
        return false;
    if (!IndexExists() && !CreateIndex())
        return Console()->Fail(QString("failed to create index file for %1").arg(Printable(GetFileName())));

    // The steps above may have left the file open without its index, so it is closed before it is
    // opened through the index.
    CloseFile();
    LogStage("SbSegyImport::InitPrimary before ReadFile(FullRead) ");
    if (!OpenThroughIndex())
        return false;
    LogStage("SbSegyImport::InitPrimary after ReadFile(FullRead) ");
    Dataset()->Kind = DatasetKind::Seismic;
    // The dimension that the flow gives holds, whatever an earlier import left in the index.
    if (Dimension != 0)
        Dataset()->Dimension = Dimension;

    LogStage("SbSegyImport::InitPrimary before InitOutputRecord ");
    if (!InitOutputRecord())
        return false;
    LogStage("SbSegyImport::InitPrimary after InitOutputRecord ");
    return true;
}

std::optional<DatasetDescription> SbSegyImport::ForeseenDataset() const
{
    std::optional<DatasetDescription> data = IndexedDescription();
    if (!data && SegyFileExists()) {
        // A copy, so that the step's own format stays as it is; if the format file cannot be read,
        // the copy gets the defaults.
        SegyFormat format = Format;
        if (SegyFormatXml reader(FormatPath()); reader.Read())
            format = reader.Format();
        else
            format.SetDefaults(true);
        SegyData file(VokConsole::Silent(), GetFileName(), OpenMode::Read, format);
        if (!file.IsValid())
            return std::nullopt;
        data = file.Description();
        // A recorded dimension is a first guess: a nonzero Dimension of the step replaces it
        // below.
        if (const std::optional<SortKeyBlock>& recorded = file.BinaryHeader().SortBlock)
            data->Dimension = recorded->Dimension;
        // The trace count is tested first, so an empty file keeps the start value of its
        // description.
        if (SeismicTrace first; file.TotalTraces > 0 && file.ReadTraceAt(first, 1, 1))
            data->StartValue = first.Header.StartTime;
    }
    if (data) {
        data->Kind = DatasetKind::Seismic;
        if (Dimension != 0)
            data->Dimension = Dimension;
    }
    return data;
}

bool SbSegyImport::CreateIndex()
{
    // The lock is held until the function returns, and so covers the opening as well as the
    // building.
    const std::unique_ptr<OutputLock> claim = ClaimForIndexing("is to be built");
    if (!claim)
        return false;
    LogStage("SbSegyImport::InitPrimary !IndexExists() before ReadFile ");
    const bool opened = OpenWithoutIndex();
    LogStage("SbSegyImport::InitPrimary !IndexExists() after ReadFile ");
    return opened && BuildIndexFile();
}

// The index gains the keys, and keeps its order and the layout that it reads the headers by.
bool SbSegyImport::IndexHoldsFlowKeys()
{
    const QString path = GetFileName();
    // Without OverrideSort the traces are read in the index's own order.
    const auto lacked = [&](SegyIndexFile& index) {
        if (!IndexExists() || !index.ReadHeader(VokConsole::Silent(), SegyIndex::IndexPath(path)))
            return std::vector<TraceHeaderKey>();
        // An override without a primary key counts as no order of its own; the index is then
        // checked against its own sort keys and the flagged ones.
        const bool ownOrder = OverrideSort && SortKeys().Primary != TraceHeaderKey::None;
        return KeysLacked(index.Keys, ownOrder ? SortKeys() : index.Properties.Description.SortKeys,
                          IndexKeys);
    };
    SegyIndexFile index;
    if (lacked(index).empty())
        return true;
    const std::unique_ptr<OutputLock> claim =
        ClaimForIndexing("lacks keys that the flow sorts by or indexes");
    if (!claim)
        return false;
    // Looked up again under the lock, since another job may have rebuilt the index between the
    // first look and the claim. The call also refreshes the header in index, which the lines below
    // use.
    const std::vector<TraceHeaderKey> keys = lacked(index);
    if (keys.empty())
        return true;

    const DatasetDescription& stored = index.Properties.Description;
    // If the old index sorts by CMP and the flow by field file, the new one still sorts by CMP and
    // carries field file as an added key. The flow's order is used only when the old index has no
    // primary key.
    const bool keepsOrder = stored.SortKeys.Primary != TraceHeaderKey::None;
    const DataSortKeys order = keepsOrder ? stored.SortKeys : SortKeys();
    Console()->Message(QString("The index of %1 does not hold %2, which the flow sorts by or indexes: it is "
                               "rebuilt with them. The new index sorts the traces by %3%4, and carries %2 "
                               "beside the keys that the old one held.")
                           .arg(Printable(path), KeyNames(keys), SortKeyNames(order),
                                keepsOrder ? ", as the old one did" : ""));
    // Merged before the build, so that keys held only by the old index are not lost.
    IndexKeys.Merge(index.Keys);
    if (Dimension == 0)
        Dimension = stored.Dimension;
    // The old index's format is passed on here, not the one that OpenInput loaded.
    const bool rebuilt = OpenWithoutIndex(index.Format) && BuildIndexFileBy(order);
    CloseFile();
    return rebuilt;
}

// What a foreign binary header may say of the order is not believed.
void SbSegyImport::TakeKeysFrom(const SegyData& dataset)
{
    if (!dataset.IsIndexed())
        return;
    // True only if no level has a key: an override that names no order is dropped before the base
    // class takes the keys.
    if (std::ranges::count(Levels, TraceHeaderKey::None, &SortLevel::Key) == SortLevelCount)
        OverrideSort = false;
    SbSeismicFile::TakeKeysFrom(dataset);
}

bool SbSegyImport::CheckFiles() const { return QFileInfo::exists(GetFileName()); }
