/*
 * Runs statics steps on a small gather with chosen settings and compares what the job reports with
 * an expected text. Two tables drive it: one pairs settings beyond a limit with the refusal they
 * must bring, the other pairs settings inside the limits, or read in a special way, with a job
 * that must run. An entry holds a callable and a text, and ExpectRefused or ExpectTaken receives
 * the whole table. Some limits follow from the gather's length and sample interval, so the input's
 * shape and the numbers in the messages must change together.
 */
#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/SbFirstArrivals.h"
#include "steps/statics/SbFirstBreakAutopicker.h"
#include "steps/statics/SbFlatDatumStatics.h"
#include "steps/statics/SbSCResidualStatics.h"
#include "steps/statics/SbStackPowerOptimizationStatics.h"
#include "steps/statics/SbTrimStatics.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

// Binds the settings to a step type and to one shared gather shape. It returns a callable rather
// than a finished result, so one table can hold tries of different steps under a single type. The
// leading :: names the Try template at global scope, which the entries with a 4 ms gather call
// directly because they need another shape.
template <class Step>
std::function<JobOutput()> TryOnGather(const Settings& settings)
{
    // The sample interval stays at the shape's default, which the messages below show to be 2 ms.
    // From it follow the Nyquist frequency, 1000 / (2 * 2) = 250 Hz, and the time of the last
    // sample, 999 * 2 = 1998 ms.
    return ::Try<Step>(settings, GatherShape{.Traces = 4, .Samples = 1000});
}

} // namespace

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(StaticsSteps, RefuseValuesOutsideTheirRanges)
{
    // Several limits move with the input. At 4 ms the Nyquist frequency is 1000 / (2 * 4) = 125
    // Hz, so the default high cut of 250 Hz is refused there, although it just fits the 2 ms
    // gather. A MaxStatic of 1 ms is positive but shorter than one 2 ms interval, so its message
    // differs from the one for 0 and -4. Other limits depend on a second setting: LowCutFrequency
    // is held against HighCutFrequency where both filters are on.
    const Refusal cases[] = {
        {TryOnGather<SbDatumStatics>({{"PwaveReplacementVelocity", 0}}),
         "Datum Statics: PwaveReplacementVelocity must be above 0, and at most 100000, not 0."},
        {TryOnGather<SbFlatDatumStatics>({{"CompressionalVelocity", -1}}),
         "CompressionalVelocity must be above 0, not -1."},
        {TryOnGather<SbStackPowerOptimizationStatics>({{"MaximumIterations", 0}}),
         "MaximumIterations must be from 1 to 16777216, not 0."},
        {TryOnGather<SbStackPowerOptimizationStatics>({{"PilotStackType", 8}}),
         "PilotStackType must be one of 0, 1, 2, 3,"},
        {TryOnGather<SbFirstArrivals>({{"ApplyLowCut", true}, {"LowCutRolloff", 2}}),
         "LowCutRolloff must be at least 3, not 2."},
        {TryOnGather<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutFrequency", 0}}),
         "HighCutFrequency must be above 0, and at most the input's Nyquist frequency, not 0."},
        {TryOnGather<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutFrequency", 300}}),
         "High-cut frequency exceeds Nyquist frequency. HighCutFrequency must be at most 250 Hz, the input's "
         "Nyquist frequency, with ApplyHighCut on, not 300."},
        // A corner that the flow leaves at its default is refused naming the switch that it gave.
        {::Try<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutRolloff", 3}},
                                GatherShape{.Traces = 4, .Samples = 500, .SampleInterval = 4}),
         "High-cut frequency exceeds Nyquist frequency. HighCutFrequency must be at most 125 Hz, the input's "
         "Nyquist frequency, with ApplyHighCut on, not 250."},
        {::Try<SbFirstArrivals>({{"ApplyLowCut", true}, {"LowCutFrequency", 200}},
                                GatherShape{.Traces = 4, .Samples = 500, .SampleInterval = 4}),
         "Lo-cut frequency exceeds Nyquist frequency. LowCutFrequency must be at most 125 Hz, the input's "
         "Nyquist frequency, with ApplyLowCut on, not 200."},
        {TryOnGather<SbFirstArrivals>({{"PhaseType", 103}}), "PhaseType must be one of 101, 102, not 103."},
        {TryOnGather<SbFirstArrivals>({{"ParameterOne", 1}}),
         "ParameterOne must be at least one sample interval, 2 ms, not 1."},
        {TryOnGather<SbTrimStatics>({{"WinLength", 0}}),
         "WinLength must be above 0, and a time within the trace's reach"},
        {TryOnGather<SbTrimStatics>({{"MaxStatic", 0}}), "MaxStatic must be above 0"},
        {TryOnGather<SbTrimStatics>({{"MaxStatic", -4}}), "MaxStatic must be above 0"},
        {TryOnGather<SbTrimStatics>({{"MaxStatic", 1}}), "MaxStatic of 1 ms holds no samples"},
        {TryOnGather<SbSCResidualStatics>({{"MaximumStatic", 0}}), "MaximumStatic must be above 0"},
        {TryOnGather<SbSCResidualStatics>({{"MaximumStatic", -24}}), "MaximumStatic must be above 0"},
        {TryOnGather<SbSCResidualStatics>({{"SmoothSourceTerm", true}, {"Source_RadiusOfSmoothing", -50}}),
         "Source_RadiusOfSmoothing must be at least 0, not -50."},
        {TryOnGather<SbStackPowerOptimizationStatics>({{"MaximumStatic", -8}}),
         "MaximumStatic must be above 0"},
        {TryOnGather<SbFirstArrivals>({{"ApplyLowCut", true},
                                       {"ApplyHighCut", true},
                                       {"LowCutFrequency", 60},
                                       {"HighCutFrequency", 20}}),
         "LowCutFrequency must be below HighCutFrequency, 20 Hz, where both filters apply, not 60"},
        {TryOnGather<SbDatumStatics>({{"PwaveReplacementVelocity", 1e9}}),
         "PwaveReplacementVelocity must be above 0, and at most 100000, not 1e+09."},
        {TryOnGather<SbDatumStatics>(
             {{"ItsReferenceDatum", 1}, {"ApplySpatialSmoothing", true}, {"RadiusOfSmoothing", -250}}),
         "RadiusOfSmoothing must be at least 0, not -250."},
    };
    ExpectRefused(cases);
}

// The neighbours of the refused values run, and a value that is read in a way of its own says how.
TEST(StaticsSteps, TakeTheValuesBesideTheRefusedOnesAndSayHowTheyReadTheirOwn)
{
    // A reversed window is read in two ways. SbFirstArrivals swaps the ends, so 600 and 200 give a
    // window from 200 to 600 ms, while SbFirstBreakAutopicker keeps its start of 600 ms and
    // searches to the end of the trace. The velocity of exactly 100000 shows that the upper limit
    // itself is allowed, and a MaxStatic of 2 ms is one whole sample interval.
    const Taken cases[] = {
        {TryOnGather<SbTrimStatics>({{"MaxStatic", 2}}), ""},
        {TryOnGather<SbFirstArrivals>({{"ApplyLowCut", true},
                                       {"ApplyHighCut", true},
                                       {"LowCutFrequency", 10},
                                       {"HighCutFrequency", 60}}),
         ""},
        // The high cut at its default, and any roll-off, below the Nyquist frequency of 2 ms traces.
        {TryOnGather<SbFirstArrivals>({{"ApplyHighCut", true}, {"HighCutRolloff", 3}}), ""},
        // Without the high cut the low cut stands alone.
        {TryOnGather<SbFirstArrivals>(
             {{"ApplyLowCut", true}, {"LowCutFrequency", 60}, {"HighCutFrequency", 20}}),
         ""},
        {TryOnGather<SbFirstArrivals>({{"SetTimeWindow", true}, {"StartingTime", 600}, {"EndingTime", 200}}),
         "EndingTime 200 ms is before StartingTime 600 ms: the window runs from 200 to 600 ms"},
        {TryOnGather<SbFirstArrivals>(
             {{"SetTimeWindow", true}, {"StartingTime", 5000}, {"EndingTime", 6000}}),
         "StartingTime 5000 ms lies outside the trace, from 0 to 1998 ms, the input's first and last samples: the "
         "window starts at its first sample"},
        {TryOnGather<SbFirstBreakAutopicker>(
             {{"SetStartTime", true}, {"StartTime", 600}, {"SetEndTime", true}, {"EndTime", 200}}),
         "EndTime 200 ms is not after the search's start, 600 ms: the search runs to the end of the trace"},
        {TryOnGather<SbFirstBreakAutopicker>({{"SetStartTime", true}, {"StartTime", -100}}),
         "StartTime -100 ms is not above 0: the search starts at the trace's first sample"},
        {TryOnGather<SbDatumStatics>({{"PwaveReplacementVelocity", 100000}}), ""},
        // A flat datum smooths nothing, and reads no radius.
        {TryOnGather<SbDatumStatics>({{"ApplySpatialSmoothing", true}, {"RadiusOfSmoothing", -250}}), ""},
    };
    ExpectTaken(cases);
}
