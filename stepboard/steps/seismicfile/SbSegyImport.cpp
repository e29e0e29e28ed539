#include "steps/seismicfile/SbSegyImport.h"

#include "steps/seismicfile/IndexFlags.h"

#include <QFileInfo>

#include <algorithm>

const StepInfo SbSegyImport::Info{
    .Code = 1316,
    .Title = "Segy Import",
    .Help = "SeismicDataSteps.html#SEGYImport",
    .Summary = "Reads a SEG-Y file of any header layout, and indexes it first if it has no index.",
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
    table.Add("Dimension", Dimension, "2 or 3, for the index that is built; 0 undefined");
    DescribeOrder(table);
    DescribeIndexFlags(table, IndexKeys, IndexFlagNames::Import);
}

bool SbSegyImport::InitializeJob(SeismicRecord* input, SeismicRecord*)
{
    LogStage("SbSegyImport::Initialize called ");
    return input ? Refuse("it must begin its segment") : StartReading();
}

bool SbSegyImport::OpenInput()
{
    if (!SegyFileExists())
        return Console()->Fail(MissingFileMessage());
    LoadFormatOrStandard();
    RebuildOldIndex();
    if (!IndexExists() && !CreateIndex())
        return Console()->Fail(QString("failed to create index file for %1").arg(GetFileName()));

    CloseFile();
    LogStage("SbSegyImport::InitPrimary before ReadFile(FullRead) ");
    if (!OpenThroughIndex())
        return false;
    LogStage("SbSegyImport::InitPrimary after ReadFile(FullRead) ");
    Dataset()->Kind = DatasetKind::Seismic;

    LogStage("SbSegyImport::InitPrimary before InitOutputRecord ");
    if (!InitOutputRecord())
        return false;
    LogStage("SbSegyImport::InitPrimary after InitOutputRecord ");
    return true;
}

bool SbSegyImport::CreateIndex()
{
    LogStage("SbSegyImport::InitPrimary !IndexExists() before ReadFile ");
    const bool opened = OpenWithoutIndex();
    LogStage("SbSegyImport::InitPrimary !IndexExists() after ReadFile ");
    return opened && BuildIndexFile();
}

// What a foreign binary header may say of the order is not believed.
void SbSegyImport::TakeKeysFrom(const SegyData& dataset)
{
    if (!dataset.IsIndexed())
        return;
    if (std::ranges::count(Levels, TraceHeaderKey::None, &SortLevel::Key) == SortLevelCount)
        OverrideSort = false;
    SbSeismicFile::TakeKeysFrom(dataset);
}

bool SbSegyImport::CheckFiles() const { return QFileInfo::exists(GetFileName()); }
