#include "steps/display/SbRealTimeReceiverSpread.h"

const StepInfo SbRealTimeReceiverSpread::Info{
    .Code = 417,
    .Title = "Real Time Receiver Spread",
    .Help = "DisplaySteps.html#RealTimeReceiverSpread",
    .Summary =
        "Maps the receivers while the job runs, each judged by a monitored header against an acceptance "
        "criterion, over the receivers of SPS files and a background image.",
};

SbRealTimeReceiverSpread::SbRealTimeReceiverSpread() : SbRealTimeAttribute(Info)
{
    SpsFileFilter = "SPS receiver files (*.*)";
    InitializeFromSpsText = "Initialize receiver locations from SPS file(s)";
    DisplayCategory = 2;
    DisplayKind = 15;
    AttributeHeader = 13;
    ItsAcceptanceType = 4;
    ItsAcceptanceValue = 1;
    HorizontalAxisKey = EastingKey = 29;
    VerticalAxisKey = NorthingKey = 30;
    LineKey = 8;
    LocationKey = 9;
    ElevationKey = 31;
    ItsReferenceSystem = 1;
    VerticalPixels = 960;
    HorizontalPixels = 1200;
    MapScale = 10;
    HorizontalMinimum = VerticalMinimum = UnsetMinimum;
    HorizontalMaximum = VerticalMaximum = UnsetMaximum;
}

std::span<const char* const> SbRealTimeReceiverSpread::StoredSettings() const
{
    static constexpr const char* Stored[] = {
        "AttributeHeader",
        "AddDisplayTab",
        "UniqueTabName",
        "ItsAcceptanceType",
        "ItsAcceptanceValue",
        "HorizontalAxisKey",
        "VerticalAxisKey",
        "LineKey",
        "LocationKey",
        "EastingKey",
        "NorthingKey",
        "ElevationKey",
        "ItsAttributeType",
        "ItsReferenceSystem",
        "ItsScaleType",
        "IsExpanding",
        "VerticalPixels",
        "HorizontalPixels",
        "MapScale",
        "Title",
        "AttributeLabel",
        "ColorScaleName",
        "UseSPS",
        SpsFileRows,
        "HorizontalMinimum",
        "HorizontalMaximum",
        "VerticalMinimum",
        "VerticalMaximum",
        "MapFileName",
        "LoadBackgroundImage",
        "UseBackgroundImage",
        "ImageFileName",
        "PixelX0",
        "PixelY0",
        "PixelWidth",
        "PixelHeight",
        "MinimumImageEasting",
        "MinimumImageNorthing",
        "GeographicImageWidth",
        "GeographicImageHeight",
    };
    return Stored;
}
