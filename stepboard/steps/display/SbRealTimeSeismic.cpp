/*
 * Describes the seismic display step, sets its starting values over the shared trace defaults, and
 * lists the settings it stores, among them those for saved pictures and for the signal and noise
 * window files.
 */
#include "steps/display/SbRealTimeSeismic.h"

#include "steps/display/StoredSettings.h"
#include "steps/display/TraceDisplays.h"

const StepInfo SbRealTimeSeismic::Info{
    .Code = 412,
    .Title = "Real Time Seismic Display",
    .Help = "SeismicDataSteps.html#RealTimeSeismicDisplay",
    .Summary = "Shows every n-th record, or the killed ones, while the job runs, with signal and noise "
               "windows over the traces and pictures of the display saved as it goes.",
};

SbRealTimeSeismic::SbRealTimeSeismic() : SbDisplayStep(Info)
{
    TraceDisplays::SetDefaults(*this);
    // An increment of 1 shows every record; 2 would show every second one.
    DisplayIncrement = 1;
    CaptureFormat = 1;
    CaptureQuality = 1;
    // Within the 1 to 10 that the dialog offers.
    CaptureIncrement = 1;
}

std::span<const char* const> SbRealTimeSeismic::StoredSettings() const
{
    using namespace StoredSettings;
    // Static, because the returned span refers to these names after the call.
    static constexpr auto Stored =
        Join(std::array<const char*, 2>{"TraceType", "PlotSNWindows"}, Tab, TraceDrawing,
             std::array<const char*, 4>{"DisplayIncrement", "MarkDeadTraces", "OnlyDisplayKilledRecords",
                                        "AlsoDisplayKilledRecords"},
             TraceScales,
             std::array<const char*, 8>{"CaptureImages", "SendImageViaFtp", "CaptureColorBar",
                                        "CaptureFormat", "CaptureQuality", "CaptureIncrement",
                                        "SignalWindowFileName", "NoiseWindowFileName"});
    return Stored;
}
