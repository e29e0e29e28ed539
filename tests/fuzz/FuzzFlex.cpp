// The flex locations file as the binning steps read it: header and survey block, a scan, the records,
// a sort, the bin index and its lookups, and the fold file made from it. With STEPBOARD_FUZZ_SEEDS set to a
// folder, the program writes a sound flex file there, and the fold file made from it for the map reader.
#include "FuzzInput.h"
#include "voklib/geometry/FlexLocations.h"

#include <QFile>

namespace {

class FuzzedFlexFile : public FlexLocations
{
public:
    QString Path;

protected:
    QString FlexFileName() const override { return Path; }
    VokConsole& FlexConsole() const override { return *fuzz::Console(); }
};

constexpr FoldFileSettings Fold{.UseFlex = true,
                                .MaximumFold = 4,
                                .FirstFoldFileLine = 1,
                                .LastFoldFileLine = 3,
                                .FoldLineStep = 1,
                                .FirstFoldFileLocation = 1,
                                .LastFoldFileLocation = 3,
                                .FoldLocationStep = 1};

/// A 3-D grid of 25 m bins with half a bin of flex, and traces in three of its bins.
void WriteSeeds(const QString& folder)
{
    FuzzedFlexFile flex;
    flex.Path = folder + "/survey.flex";
    const FlexFileInfo grid{.SurveyDimension = 3,
                            .OriginEasting = 1000,
                            .OriginNorthing = 2000,
                            .InlineCosine = 1,
                            .FirstInline = 1,
                            .FirstCrossline = 1,
                            .InlineBinSize = 25,
                            .CrosslineBinSize = 25,
                            .InlineIncrement = 1,
                            .CrosslineIncrement = 1,
                            .InlineBinFlexPcent = 50,
                            .CrosslineBinFlexPcent = 50};
    std::vector<FlexRecord> records;
    for (int trace = 1; trace <= 6; ++trace) {
        const int line = 1 + trace % 3;
        const float location = 1 + 0.5F * static_cast<float>(trace % 4);
        records.push_back({.TraceId = trace,
                           .FlexFlag = trace % 2,
                           .CmpLine = line,
                           .CmpLocation = location,
                           .BinLine = line,
                           .BinLocation = location,
                           .CentreDistance = 0.25F,
                           .Offset = 100.F * static_cast<float>(trace),
                           .FieldFileId = 1 + trace / 3});
    }
    if (!flex.OpenFile() || !flex.WriteFileInfo(grid) || !flex.WriteRecords(records) || !flex.CloseFile())
        std::abort();
    flex.MakeFoldFile(folder + "/survey.fold", Fold);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const QByteArray seeds = qgetenv("STEPBOARD_FUZZ_SEEDS"); !seeds.isEmpty())
        WriteSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedFlexFile flex;
    flex.Path = fuzz::WriteFile("survey.flex", fuzz::Bytes(data, size));
    if (!flex.OpenForReading() || !flex.ScanRecords() || !flex.ReadRecords())
        return 0;
    flex.FlexSort(size % 2 == 0, false, 4);
    flex.FlexReSort();
    if (flex.BuildBinIndex()) {
        std::vector<float> lines;
        std::vector<float> locations;
        for (const FlexRecord* record : flex.Records()) {
            flex.CountBinRecords(record->BinLine, record->BinLocation);
            flex.GetBinRecords(record->BinLine, record->BinLocation, record->TraceId, lines, locations);
        }
    }
    flex.CloseStream();
    flex.MakeFoldFile(fuzz::Folder() + "/survey.fold", Fold);
    return 0;
}
