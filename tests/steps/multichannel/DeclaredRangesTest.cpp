/*
 * Runs multichannel steps on small synthetic inputs with one doubtful parameter value at a time
 * and checks what the job does with it. A value is either refused, with a message that gives its
 * range, or replaced by a usable one with a warning, or ignored because the mode that reads it is
 * off. Tables pair the settings with the expected console text, and the inputs are built anew for
 * each run, so no run depends on another. The expected texts quote the inputs' 4 ms interval and
 * 1000 ms length, so the builders and the tables must change together.
 */
#include "steps/multichannel/Sb2DDampedLeastSquares.h"
#include "steps/multichannel/Sb2DMedianFilter.h"
#include "steps/multichannel/Sb3DDiffusionFilter.h"
#include "steps/multichannel/Sb3DMedianFilter.h"
#include "steps/multichannel/SbFKFilter.h"
#include "steps/multichannel/SbFKSpectrum.h"
#include "steps/multichannel/SbFKVelocityFilter.h"
#include "steps/multichannel/SbFXDeconvolution.h"
#include "steps/multichannel/SbFXMedianFilter.h"
#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "steps/multichannel/SbFXYMedianFilter.h"
#include "steps/multichannel/SbFootprintFilter.h"
#include "steps/multichannel/SbHorizontalMedianFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// 11 traces of 1 s at 4 ms.
TestData Panel()
{
    // 250 samples at 4 ms give the 1000 ms that several expected messages quote. Adding the
    // channel to the time shifts the sine from trace to trace, so the traces are not all alike.
    return MakeGathers({.Traces = 11, .Samples = 250, .SampleInterval = 4},
                       [](auto& header, double time) { return Sine(time + header.Channel, 30); });
}

/// Lines of 9 traces at offsets 0 to 800, for the steps that read a volume.
TestData Volume()
{
    TestData data = MakeGathers({.Records = 3, .Traces = 9, .Samples = 250, .SampleInterval = 4},
                                [](auto& header, double time) { return Sine(time + header.Channel, 30); });
    // The limits must agree with the trace count above: from 0 to 800 in steps of 100 is 9
    // positions, one for each trace of a record.
    data.Description.RangeLimits[2] = {.Limited = true, .Minimum = 0, .Maximum = 800, .Increment = 100};
    return data;
}

/// The same as a 3-D stack by CMP line and location, a record at each line.
TestData Cube()
{
    TestData data = Volume();
    // Declaring the order is not enough: the line and location headers that these keys name are
    // filled below from the record and channel numbers.
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Description.Dimension = 3;
    return data.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(trace.Header.FieldFile);
        trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
}

// Runs the step on the panel, expects it to fail and hands back the console for the caller to
// match. A step that completes is reported here, and its console is still returned.
template <class Step>
std::string Refusal(const Settings& settings)
{
    const JobOutput output = TryStep<Step>(Panel(), settings);
    // An EXPECT and not an ASSERT, because the fatal form returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(output.Failed());
    return output.Console;
}

} // namespace

// Each refusal names the step, the parameter, its value and what it takes.
TEST(MultichannelRanges, AreRefusedWithWhatTheyTake)
{
    // The jobs run while this table is being built, one for each Refusal call, so a step that
    // wrongly completes is reported before any text is compared. The texts are matched as
    // substrings, which lets a row leave out the step's name.
    const std::pair<std::string, const char*> cases[] = {
        {Refusal<SbFXMedianFilter>({{"FilterWidth", 0}}),
         "F-X Median Filter: FilterWidth must be from 1 to 16777216, not 0."},
        // A pane of the whole trace is no pane: the traces, and what a pane may be, are given in ms.
        {Refusal<SbFXMedianFilter>({{"PanesHeight", 1000}}),
         "PanesHeight must be at least one sample interval and shorter than the traces: from 2 to less than "
         "998 ms at the input's 4 ms and 250 samples, not 1000."},
        {Refusal<SbFXDeconvolution>({{"FilterWidth", 0}}), "FilterWidth must be from 1 to 100, not 0."},
        {Refusal<SbFXDeconvolution>({{"SpecifyWidth", true}, {"WindowWidth", 0}}),
         "WindowWidth must be from 1 to 16777216, not 0."},
        {Refusal<SbFXNoiseAttenuation>({{"WindowLength", 2}}),
         "WindowLength must be from one sample interval to the length of the traces, 4 to 1000 ms, not 2."},
        {Refusal<SbFXNoiseAttenuation>({{"FilterOrder", 0}}),
         "FilterOrder must be from 1 to 16777216, not 0."},
        {Refusal<Sb2DMedianFilter>({{"WindowSamples", 0}}),
         "WindowSamples must be from -16777216 to 16777216, and other than 0, not 0."},
        {Refusal<SbHorizontalMedianFilter>({{"WindowSamples", -1}}),
         "WindowSamples must be from 0 to 16777216, not -1."},
        {Refusal<SbFootprintFilter>(
             {{"ApplyHighCut", true}, {"HighPassFrequencyPercent", 60}, {"HighCutFrequencyPercent", 50}}),
         "HighPassFrequencyPercent must be above 0, and below HighCutFrequencyPercent, at 50, not 60."},
        {Refusal<SbFootprintFilter>({{"NoiseRemoval", true}, {"PatchWidth", 1}}),
         "PatchWidth must be from 2 to 16777216, not 1."},
    };
    for (const auto& [console, says] : cases)
        EXPECT_THAT(console, HasSubstr(says));
}

// Where the mode that reads a value is off, the value is not checked.
TEST(MultichannelRanges, AreCheckedOnlyWhereTheModeReadsThem)
{
    // The same WindowWidth of 0 is refused in the test above, where SpecifyWidth is on.
    EXPECT_TRUE(
        TryStep<SbFXDeconvolution>(Panel(), {{"SpecifyWidth", false}, {"WindowWidth", 0}}).Completed());
    // 996 ms is 249 intervals of 4 ms, one sample fewer than the trace has and just under the 998
    // ms limit that the refusal quotes. It is the largest whole number of intervals that still
    // makes a pane.
    EXPECT_TRUE(TryStep<SbFXMedianFilter>(Panel(), {{"PanesHeight", 996}}).Completed());
}

// Values that give no fan, no aperture, no window or no number are refused naming the row; beside each, a
// sound value of the same row runs.
TEST(MultichannelRanges, ValuesThatMeanNothingAreRefusedBesideSoundOnes)
{
    using Run = std::function<JobOutput(const Settings&)>;
    // Each wrapper hides the step's type and fixes its input, so that different steps fit in one
    // table. The input matters: the F-X-Y median gets the volume with offsets and the diffusion
    // filter the 3-D cube.
    const Run velocity = [](const Settings& s) { return TryStep<SbFKVelocityFilter>(Panel(), s); };
    const Run fx = [](const Settings& s) { return TryStep<SbFXMedianFilter>(Panel(), s); };
    const Run fxy = [](const Settings& s) { return TryStep<SbFXYMedianFilter>(Volume(), s); };
    const Run fk = [](const Settings& s) { return TryStep<SbFKFilter>(Panel(), s); };
    const Run spectrum = [](const Settings& s) { return TryStep<SbFKSpectrum>(Panel(), s); };
    const Run noise = [](const Settings& s) { return TryStep<SbFXNoiseAttenuation>(Panel(), s); };
    const Run diffusion = [](const Settings& s) { return TryStep<Sb3DDiffusionFilter>(Cube(), s); };
    const Run smoothing = [](const Settings& s) { return TryStep<Sb2DDampedLeastSquares>(Panel(), s); };
    const Settings window{{"UseWindow", true}, {"WindowStart", 200}, {"WindowEnd", 600}, {"TaperLength", 40}};
    // Overrides by appending, so a name can stand in the list twice and the later entry is the one
    // that counts: window with WindowStart 700 added holds 200 and then 700, and the refusal
    // quotes 700. The base comes by value and stays as it was for the other rows.
    const auto with = [](Settings settings, const Settings& more) {
        settings.insert(settings.end(), more.begin(), more.end());
        return settings;
    };
    const Settings smoothingWindow{{"OnWindow", true}, {"ApplySpatially", true}, {"XOperator", 2}};
    struct Case
    {
        // The same runner serves both settings of a row, so the refused and the sound run differ
        // in nothing but their values.
        Run run;
        Settings refused;
        const char* says;
        Settings sound;
    };
    // Limits are tested from both sides where they are close. WindowStart 600 against WindowEnd
    // 600 is refused, so the start must lie strictly below the end, while a taper of 0 is sound.
    // FirstTrace 6 is refused with LastTrace 4 but runs with LastTrace 0, so a last trace of 0
    // does not close the window. FirstDepth 300 lies past the 250 samples, and 200 lies within
    // them.
    const Case cases[] = {
        {velocity,
         {{"MinimumVelocity", 1500}, {"MaximumVelocity", 200}},
         "MinimumVelocity must be at least 0, and below MaximumVelocity, at 200, not 1500.",
         {{"MinimumVelocity", 200}, {"MaximumVelocity", 1500}}},
        {velocity,
         {{"MinimumVelocity", 0}, {"MaximumVelocity", 0}},
         "MinimumVelocity must be at least 0, and below MaximumVelocity, at 0, not 0.",
         {{"MinimumVelocity", 0}, {"MaximumVelocity", 1500}}},
        {velocity,
         {{"MinimumVelocity", -200}},
         "MinimumVelocity must be at least 0",
         {{"MinimumVelocity", 0}}},
        {fx, with(window, {{"WindowStart", 700}}), "WindowStart must be below WindowEnd, at 600, not 700.",
         window},
        {fx, with(window, {{"TaperLength", -40}}), "TaperLength must be at least 0, not -40.",
         with(window, {{"TaperLength", 0}})},
        {fxy, with(window, {{"WindowStart", 600}}), "WindowStart must be below WindowEnd, at 600, not 600.",
         window},
        // A flow that sets only the flag and the taper leaves the aperture from 0 to 0 ms.
        {fx,
         {{"UseWindow", true}, {"TaperLength", 40}},
         "with UseWindow on, WindowStart must be below WindowEnd, at 0, not 0.",
         window},
        {fxy,
         {{"UseWindow", true}, {"TaperLength", 0}},
         "with UseWindow on, WindowStart must be below WindowEnd, at 0, not 0.",
         with(window, {{"TaperLength", 0}})},
        {fk,
         {{"SpecifyTraceSpacing", 1}, {"TraceSpacing", -25}},
         "TraceSpacing must be at least 0, not -25.",
         {{"SpecifyTraceSpacing", 1}, {"UseNegativeK", true}}},
        {spectrum,
         {{"SpecifyTraceSpacing", true}, {"UserTraceSpacing", -25}},
         "UserTraceSpacing must be at least 0, not -25.",
         {{"SpecifyTraceSpacing", true}, {"UserTraceSpacing", 25}}},
        {spectrum,
         {{"SetZeroDBValue", true}, {"ZeroDBExponential", 60}},
         "ZeroDBExponential must be from -37 to 38, not 60.",
         {{"SetZeroDBValue", true}, {"ZeroDBExponential", 3}}},
        {noise,
         {{"FilterAdaptation", -50}},
         "FilterAdaptation must be from 0 to 100, not -50.",
         {{"FilterAdaptation", 100}}},
        {diffusion, {{"Lambda", 150}}, "Lambda must be from 0 to 100, not 150.", {{"Lambda", 100}}},
        {diffusion, {{"Sigma", -5}}, "Sigma must be at least 0, not -5.", {{"Sigma", 0}}},
        {smoothing, with(smoothingWindow, {{"FirstTrace", 6}, {"LastTrace", 4}}),
         "the window holds no trace: FirstTrace 6 must lie below LastTrace 4",
         with(smoothingWindow, {{"FirstTrace", 6}, {"LastTrace", 0}})},
        {smoothing, with(smoothingWindow, {{"FirstDepth", 300}}),
         "the window holds no sample: FirstDepth 300", with(smoothingWindow, {{"FirstDepth", 200}})},
    };
    for (const Case& one : cases) {
        const JobOutput refused = one.run(one.refused);
        EXPECT_TRUE(refused.Failed()) << one.says;
        EXPECT_THAT(refused.Console, HasSubstr(one.says));
        // The refusal must come before any output: a step that failed midway could already have
        // passed records on.
        EXPECT_TRUE(refused.Records.empty()) << one.says;
        // The sound run shows that the refusal came from the value and not from the input or the
        // other settings of the row.
        const JobOutput sound = one.run(one.sound);
        EXPECT_TRUE(sound.Completed()) << one.says << "\n" << sound.Console;
    }
    // Where the mode that reads them is off, they are not checked.
    EXPECT_TRUE(fx({{"UseWindow", false}, {"WindowStart", 700}, {"WindowEnd", 600}}).Completed());
    // The spacing of -25 refused in the table runs once UsePositiveK is on, so the check depends
    // on that flag as well as on SpecifyTraceSpacing.
    EXPECT_TRUE(fk({{"SpecifyTraceSpacing", 1}, {"TraceSpacing", -25}, {"UsePositiveK", true}}).Completed());
}

// A value that the step reads in a way of its own runs, and the job says how it was read.
TEST(MultichannelRanges, ValuesReadInAWayOfTheirOwnAreWarnedOf)
{
    struct Case
    {
        // Takes no settings, unlike the runners of the test above, since each row runs once. The
        // job starts when the loop calls it, not when the table is built.
        std::function<JobOutput()> run;
        const char* says;
    };
    const Case cases[] = {
        {[] {
             return TryStep<SbFKVelocityFilter>(Panel(),
                                                {{"SpecifyTraceSpacing", 1}, {"UserTraceSpacing", -5}});
         },
         "Apply F-K Velocity Filter: the trace spacing, -5 of UserTraceSpacing, is taken as 1."},
        {[] {
             // The sign is dropped, so -3 acts as 3. Only 0 has no such reading, and the first
             // test expects it to be refused.
             return TryStep<Sb2DMedianFilter>(Panel(), {{"WindowSamples", -3}});
         },
         "2D Median Filter: WindowSamples -3 is taken as 3."},
        {[] {
             // Quantiles above 100 are cut to 100.
             return TryStep<SbHorizontalMedianFilter>(Panel(),
                                                      {{"UseQuantileMethod", true}, {"QuantileValue", 150}});
         },
         "QuantileValue 150 is taken as 100."},
        {[] {
             return TryStep<Sb3DMedianFilter>(Volume(), {{"WindowWidth", 0}});
         },
         "WindowWidth 0 is taken as 1."},
        {[] {
             // A negative width becomes 1 here and does not lose its sign as in the 2D median
             // filter: -2 gives 1, not 2.
             return TryStep<SbFXYMedianFilter>(Volume(), {{"FilterWidth", -2}});
         },
         "FilterWidth -2 is taken as 1"},
        {[] {
             return TryStep<SbFXDeconvolution>(Panel(), {{"MinimumFrequency", -5}});
         },
         "MinimumFrequency -5 Hz is taken as 0."},
        {[] {
             // Half of the 400 ms window is 200 ms, so a taper of 300 ms is cut to 200 ms.
             return TryStep<SbFXDeconvolution>(
                 Panel(), {{"SpecifyLength", true}, {"WindowLength", 400}, {"WindowTaperLength", 300}});
         },
         "WindowTaperLength 300 ms, more than half the time window, is taken as 200 ms."},
        {[] {
             // The limit is the length of the traces, 250 samples of 4 ms or 1000 ms, and not the
             // time of the last sample, 996 ms.
             return TryStep<SbFXDeconvolution>(Panel(), {{"SpecifyLength", true}, {"WindowLength", 5000}});
         },
         "WindowLength 5000 ms, longer than the traces, is taken as their 1000 ms."},
        {[] {
             // A level in dB is the logarithm of a ratio to the reference, which has no value for
             // a reference of 0.
             return TryStep<SbFKSpectrum>(Panel(), {{"SetZeroDBValue", true}, {"ZeroDBValue", 0}});
         },
         "the 0 dB reference, 0e0, is no amplitude, and 1 is taken."},
        {[] {
             return TryStep<Sb2DDampedLeastSquares>(
                 Panel(),
                 {{"OnWindow", true}, {"ApplySpatially", true}, {"XOperator", 2}, {"FirstTrace", -3}});
         },
         "FirstTrace -3 is taken as 0."},
    };
    for (const Case& one : cases) {
        const JobOutput output = one.run();
        // Completion is checked as well as the text, because these values must not stop the job.
        // The console is printed on failure to show what did.
        EXPECT_TRUE(output.Completed()) << one.says << "\n" << output.Console;
        EXPECT_THAT(output.Console, HasSubstr(one.says));
    }
    // Their sound neighbours say nothing of the kind.
    EXPECT_THAT(TryStep<Sb2DMedianFilter>(Panel(), {{"WindowSamples", 3}}).Console,
                testing::Not(HasSubstr("taken as")));
    // A taper of 200 ms is exactly half of the 400 ms window, so the limit itself is still taken
    // as given.
    EXPECT_THAT(TryStep<SbFXDeconvolution>(
                    Panel(), {{"SpecifyLength", true}, {"WindowLength", 400}, {"WindowTaperLength", 200}})
                    .Console,
                testing::Not(HasSubstr("taken as")));
}
