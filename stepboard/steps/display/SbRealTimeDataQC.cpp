/*
 * Supplies the description, the starting values and the stored rows of a map coloured by a trace
 * header. The constructor fills inherited settings, which the dialog later edits in place, and the
 * list at the end fixes which of them the flow keeps and in what order.
 */
#include "steps/display/SbRealTimeDataQC.h"

#include "steps/display/StoredSettings.h"

const StepInfo SbRealTimeDataQC::Info{
    .Code = 423,
    .Title = "Real Time Data Quality Analysis",
    .Help = "DisplaySteps.html#RealTimeDataQualityAnalysis",
    .Summary = "Maps every trace by two headers, coloured by a third, while the job runs, and saves pictures "
               "of the map and its data.",
};

SbRealTimeDataQC::SbRealTimeDataQC() : SbRealTimeAttribute(Info)
{
    DisplayCategory = 2;
    DisplayKind = 11;
    AttributeHeader = 40;
    HorizontalAxisKey = 1;
    VerticalAxisKey = 2;
    VerticalPixels = 960;
    HorizontalPixels = 1200;
    VerticalScale = 10;
    HorizontalScale = 10;
    MapScale = 10;
    // The unset marks stand for no range yet; the dialog hands the same marks to its range fields.
    HorizontalMinimum = VerticalMinimum = UnsetMinimum;
    HorizontalMaximum = VerticalMaximum = UnsetMaximum;
    SetVerticalManually = true;
    SetSaveToImage = true;
    SaveNImage = 100;
    // This flag outranks the others in the dialog, so the horizontal axis opens by number of
    // locations, with 960.
    SetNumberOfHorizontalLocations = true;
    NumberOfHorizontalLocations = 960;
    NumberOfVerticalLocations = 96;
}

std::span<const char* const> SbRealTimeDataQC::StoredSettings() const
{
    using namespace StoredSettings;
    // Static storage keeps the array alive after the return, since the span only points at it.
    static constexpr auto Stored =
        Join(std::array<const char*, 1>{"AttributeHeader"}, MapLayout,
             std::array<const char*, 2>{"VerticalMinimum", "VerticalMaximum"}, HorizontalChoice,
             std::array<const char*, 2>{"SetVerticalManually", "SetVerticalFromFile"}, MapFile, Tab,
             std::array<const char*, 8>{"SetSaveToBaf", "SetSaveToImage", "SetSaveToNImage", "SaveNImage",
                                        "SetNumberOfHorizontalLocations", "NumberOfHorizontalLocations",
                                        "SetNumberOfVerticalLocations", "NumberOfVerticalLocations"});
    return Stored;
}
