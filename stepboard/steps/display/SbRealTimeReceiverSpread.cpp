/*
 * Describes the receiver spread step, sets its starting values and lists the settings it stores.
 */
#include "steps/display/SbRealTimeReceiverSpread.h"

#include "steps/display/StoredSettings.h"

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
    // Counted from 0, type 4 in AcceptanceOperators is "=", so the first criterion reads:
    // monitored header 13 = 1.
    ItsAcceptanceType = 4;
    ItsAcceptanceValue = 1;
    // These keys must agree with ItsReferenceSystem: the dialog sets the same 29 and 30 for system
    // 1, and 8 and 9 for system 0.
    HorizontalAxisKey = EastingKey = 29;
    VerticalAxisKey = NorthingKey = 30;
    LineKey = 8;
    LocationKey = 9;
    ElevationKey = 31;
    ItsReferenceSystem = 1;
    VerticalPixels = 960;
    HorizontalPixels = 1200;
    MapScale = 10;
    // The unset marks stand for a range not given; the dialog passes the same marks to its range
    // fields.
    HorizontalMinimum = VerticalMinimum = UnsetMinimum;
    HorizontalMaximum = VerticalMaximum = UnsetMaximum;
}

std::span<const char* const> SbRealTimeReceiverSpread::StoredSettings() const
{
    using namespace StoredSettings;
    static constexpr auto Stored = Join(std::array<const char*, 1>{"AttributeHeader"}, Tab,
                                        std::array<const char*, 4>{"ItsAcceptanceType", "ItsAcceptanceValue",
                                                                   "HorizontalAxisKey", "VerticalAxisKey"},
                                        StationMap);
    return Stored;
}
