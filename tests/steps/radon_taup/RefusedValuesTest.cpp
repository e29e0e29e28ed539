/*
 * Checks at which values five steps turn a job down, and at which they run, with one small
 * synthetic gather as the input. TryOnGather binds a step and its settings to that gather and
 * gives back a function that yields the job's output. The first test collects such functions in
 * tables and hands them to ExpectRefused and ExpectTaken, while the second calls them itself and
 * searches the console text. Much of the expected wording holds numbers worked out from the
 * gather's shape and from the steps' default settings, so a change to either changes the texts.
 */
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

// Step can't be deduced from the arguments, so a caller has to name it. In the tables the settings
// are a temporary that is gone before the function is called, so the function must not lean on
// this reference.
template <class Step>
std::function<JobOutput()> TryOnGather(const Settings& settings)
{
    // The messages depend on these numbers. The interval of 4 ms puts the Nyquist frequency at
    // 1000 / (2 * 4) = 125 Hz and makes the shortest AgcLength 2 * 4 = 8 ms. Twelve traces 50
    // apart, counted from offset 0, put the last at 11 * 50 = 550, the offset at which velocities
    // are turned into moveouts.
    return ::Try<Step>(settings,
                       GatherShape{.Traces = 12, .Samples = 250, .SampleInterval = 4, .OffsetInterval = 50});
}

} // namespace

// Each is refused before the step starts, in the common words, with the value that was given.
TEST(RadonAndTauP, RefuseValuesOutsideTheirRanges)
{
    // A setting left out keeps the step's default, and some defaults show in the texts, such as
    // the -32 ms and 65 Hz of the wide range. There the count is the range in seconds times twice
    // the high cut: about 1e6 s * 2 * 65 = 1.3e8 moveouts. The first frequency, 0.811688 Hz, is 1
    // / 1.232 s, the length of 308 samples at 4 ms, so the transform is longer than the 250
    // samples of a trace. Several texts are only fragments of a message.
    const Refusal cases[] = {
        {TryOnGather<SbRadonDemultiple>({{"SetNumberOfRayParameters", true}, {"NumberOfRayParameters", 1}}),
         "Radon Demultiple: NumberOfRayParameters must be from 2 to 2000, not 1."},
        // A moveout range whose model would have more moveouts than a solve can take in a job's time.
        {TryOnGather<SbRadonDemultiple>({{"MaxMoveout", 1e9}}),
         "MinMoveout -32 and MaxMoveout 1e+09 ms give 1.3e+08 moveouts at the high cut of 65 Hz, more than "
         "the 2000 that the model takes"},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"SetNumberOfRayParameters", false}, {"MaxMoveout", 1e9}}),
         "MaxMoveout 1e+09 ms give"},
        {TryOnGather<SbRadonDemultiple>({{"MinMoveout", 100}, {"MaxMoveout", 100}}),
         "MaxMoveout must be above MinMoveout, at 100, and without SetNumberOfRayParameters, a range of at most "
         "2000 moveouts"},
        {TryOnGather<SbRadonDemultiple>({{"FilterHighCut", 0}}),
         "FilterHighCut must be above 0, and at least the transform's first frequency from the low cut on, not "
         "0."},
        // 250 samples at 4 ms: the transform's frequencies lie 0.81 Hz apart.
        {TryOnGather<SbRadonDemultiple>(
             {{"FilterLowCut", 0}, {"FilterLowPass", 0.1}, {"FilterHighPass", 0.2}, {"FilterHighCut", 0.5}}),
         "FilterHighCut must be at least 0.811688 Hz, the transform's first frequency from the low cut on, not "
         "0.5."},
        {TryOnGather<SbRadonDemultiple>({{"StartTimeType", 7}}),
         "StartTimeType must be one of 201, 202, not 7."},
        {TryOnGather<SbAdaptiveRadonDemultiple>(
             {{"UseVelocity", true}, {"MinMoveoutVelocity", 1000}, {"MaxMoveoutVelocity", 2000}}),
         "MaxMoveoutVelocity must give a moveout above MinMoveoutVelocity's"},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"UseVelocity", true}, {"ReferenceTime", -1}}),
         "ReferenceTime must be above 0, not -1."},
        // So late a reference time leaves every velocity no moveout.
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"UseVelocity", true}, {"ReferenceTime", 1e9}}),
         "MaxMoveoutVelocity must give a moveout above MinMoveoutVelocity's, 0 ms at offset 550 and "
         "ReferenceTime 1e+09 s, not 0 ms."},
        // A tau-p trace for each ray parameter, each longer than the gather's traces.
        {TryOnGather<SbTauPTransform>({{"NumberOfRayParameters", 16777216}}),
         "Tau-P Transform: NumberOfRayParameters 16777216, of which"},
        {TryOnGather<SbTauPTransform>({{"MinTime", -100}, {"MaxTime", 0}}),
         "with SplitSpread, MaxTime must give a ray parameter above 0, not 0"},
        {TryOnGather<SbTauPTransform>({{"SplitSpread", false}, {"MinTime", 100}, {"MaxTime", 100}}),
         "without SplitSpread, MaxTime must be above MinTime, at 100, not 100"},
        {TryOnGather<SbRadonDemultiple>({{"DoAGC", true}, {"AgcLength", 4}}),
         "AgcLength must be at least two sample intervals, 8 ms, not 4."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"UseVelocity", true}, {"MaxMoveoutVelocity", 0}}),
         "MaxMoveoutVelocity must be other than 0, not 0."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentPreWhiten", -1}}),
         "PercentPreWhiten must be above 0, and at most 100, not -1."},
        {TryOnGather<SbTauPTransform>({{"NumberOfRayParameters", 1}}),
         "NumberOfRayParameters must be from 2 to 16777216, not 1."},
        {TryOnGather<SbTauPTransform>({{"UseVelocityRange", true}, {"MinVelocity", 0}}),
         "MinVelocity must be other than 0, not 0."},
        {TryOnGather<SbTauPTransform>({{"FilterLowPass", 100}, {"FilterHighPass", 50}}),
         "FilterHighPass must be at least FilterLowPass, at 100, not 50."},
        {TryOnGather<SbTauPTransform>({{"FilterHighPass", 120}, {"FilterHighCut", 130}}),
         "FilterHighCut must be at most 125 Hz, the input's Nyquist frequency, not 130."},
        {TryOnGather<SbTauPInverse>({{"FilterLowCut", -1}}), "FilterLowCut must be at least 0, not -1."},
        {TryOnGather<SbRadialTransformFilter>({{"MinimumVelocity", 500}, {"MaximumVelocity", 400}}),
         "MaximumVelocity must be above MinimumVelocity, at 500, not 400."},
        {TryOnGather<SbRadonDemultiple>({{"PercentPreWhiten", 0}}),
         "Radon Demultiple: PercentPreWhiten must be above 0, and at most 100, not 0."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentPreWhiten", 0}}),
         "Adaptive Radon Demultiple: PercentPreWhiten must be above 0, and at most 100, not 0."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentPreWhiten", 1e9}}),
         "PercentPreWhiten must be above 0, and at most 100, not 1e+09."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentAddBack", 1e9}}),
         "PercentAddBack must be from 0 to 100, not 1e+09."},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentAddBack", -1}}),
         "PercentAddBack must be from 0 to 100, not -1."},
    };
    ExpectRefused(cases);
    // Values at or near the limits of the refused ones. PercentAddBack takes both its ends, 0 and
    // 100, while PercentPreWhiten takes 100 but not 0, so 0.1 stands in for its lower end. A
    // ReferenceTime of 2 s still leaves the default velocities a moveout range, which 1e9 s does
    // not.
    const Taken ends[] = {
        {TryOnGather<SbRadonDemultiple>({{"PercentPreWhiten", 0.1}}), ""},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentPreWhiten", 100}, {"PercentAddBack", 0}}), ""},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"PercentAddBack", 100}}), ""},
        {TryOnGather<SbAdaptiveRadonDemultiple>({{"UseVelocity", true}, {"ReferenceTime", 2}}), ""},
        {TryOnGather<SbTauPTransform>({{"NumberOfRayParameters", 2000}}), ""},
    };
    // The refusals alone would also pass with a step that turned down every value; these cases
    // catch a range that has become too narrow.
    ExpectTaken(ends);
}

// Beside the refused values, their sound neighbours run; a value that the step reads in a way of its own
// runs with a word of how it was read, and one that it reads as given runs without.
TEST(RadonAndTauP, SoundNeighboursRunAndValuesReadTheirOwnWayAreSaid)
{
    // Gives back the whole console text, not just its warnings, so the matchers look for a part of
    // it.
    const auto warnings = [](const std::function<JobOutput()>& run) {
        const JobOutput output = run();
        // An ASSERT can't stand here, because it returns without a value and this lambda returns
        // text. After a failure the caller's matcher therefore still runs on the console of the
        // failed job.
        EXPECT_TRUE(output.Completed()) << output.Console;
        return output.Console;
    };
    using testing::HasSubstr;
    using testing::Not;
    // Crossed corners are moved below the next one up, and the step says so.
    EXPECT_THAT(
        warnings(TryOnGather<SbRadonDemultiple>(
            {{"FilterLowCut", 50}, {"FilterLowPass", 40}, {"FilterHighPass", 30}, {"FilterHighCut", 20}})),
        HasSubstr("Radon Demultiple: the band's corners 50, 40, 30 and 20 Hz are read as 8.4375, 11.25, 15 "
                  "and 20 Hz"));
    // The high cut is brought down to 62.5 Hz, half the Nyquist frequency of 125 Hz, and the other
    // three corners, already in order below it, stay as they are. In the crossed band above, 20 Hz
    // stays and each lower corner becomes three quarters of the next: 15, 11.25 and 8.4375 Hz.
    EXPECT_THAT(warnings(TryOnGather<SbAdaptiveRadonDemultiple>({{"FilterHighCut", 200}})),
                HasSubstr("the band's corners 2, 5, 45 and 200 Hz are read as 2, 5, 45 and 62.5 Hz"));
    // The same band as the refused one but for its high cut: 0.9 Hz lies just above the first
    // frequency of 0.811688 Hz, where 0.5 Hz lay below it. The corners are in order, so none is
    // moved.
    EXPECT_THAT(
        warnings(TryOnGather<SbRadonDemultiple>(
            {{"FilterLowCut", 0}, {"FilterLowPass", 0.1}, {"FilterHighPass", 0.2}, {"FilterHighCut", 0.9}})),
        Not(HasSubstr("are read as")));
    EXPECT_THAT(warnings(TryOnGather<SbRadonDemultiple>({{"StartTimeType", 202}})), Not(HasSubstr("Error")));
    // The refused pair of velocities the other way round. The slower velocity gives the larger
    // moveout, so the maximum moveout belongs to the lower number, 1000.
    EXPECT_THAT(warnings(TryOnGather<SbAdaptiveRadonDemultiple>(
                    {{"UseVelocity", true}, {"MinMoveoutVelocity", 2000}, {"MaxMoveoutVelocity", 1000}})),
                Not(HasSubstr("Error")));
    // ReferenceTime is read only with the velocities.
    EXPECT_THAT(warnings(TryOnGather<SbAdaptiveRadonDemultiple>({{"ReferenceTime", -1}})),
                Not(HasSubstr("Error")));
    // With the default SplitSpread only a MaxTime above 0 is needed, so 0.01 runs where 0 was
    // refused.
    EXPECT_THAT(warnings(TryOnGather<SbTauPTransform>({{"MinTime", -100}, {"MaxTime", 0.01}})),
                Not(HasSubstr("Error")));
    // Without SplitSpread the order of the two times counts and not their sign: -50 is above -100,
    // so a wholly negative range runs. A ReferenceTime of 0 is no obstacle here, though the
    // adaptive step asks for one above 0 when it uses velocities.
    EXPECT_THAT(warnings(TryOnGather<SbTauPTransform>(
                    {{"SplitSpread", false}, {"MinTime", -100}, {"MaxTime", -50}, {"ReferenceTime", 0}})),
                Not(HasSubstr("Error")));
}
