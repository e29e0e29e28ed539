/*
 * Runs the deconvolution step on synthetic traces whose exact result is known and compares the
 * output with a few spikes. The helpers build 500-sample vectors at 2 ms, which go through
 * RunStep, TryStep or a TestJob into the step. Most comparisons first divide the output by its
 * sample at the first arrival, so they judge shape only; amplitude is checked where the output is
 * used undivided. The tests on the downgoing wavefield save a second dataset in the project before
 * the job runs, since the linked file step opens it by name.
 */
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/vsp/SbVspDecon.h"
#include "support/flow/DatasetFiles.h"
#include "support/sps/VspSurvey.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::HasSubstr;

namespace {

using Samples = std::vector<double>;

/// ratio^k every `period` samples from `start` on, over 500 samples.
Samples Decaying(double ratio, int start, int period = 1)
{
    // Starts as zeros, so whatever lies before `start` or between the periods stays silent.
    Samples samples(500);
    // The exponent counts terms, not samples: ratio -0.5 from 30 with period 40 gives 1 at 30,
    // -0.5 at 70 and 0.25 at 110.
    for (int sample = start, term = 0; sample < 500; sample += period)
        samples[sample] = std::pow(ratio, term++);
    return samples;
}

// The second vector must be at least as long as the first, whose length sets the loop.
Samples Plus(Samples first, const Samples& second, double weight)
{
    for (std::size_t k = 0; k < first.size(); ++k)
        first[k] += weight * second[k];
    return first;
}

/// The samples divided by the one at `peak`.
Samples Normalized(Samples samples, int peak)
{
    // Read before the loop, which turns the peak itself into 1; dividing by the element in place
    // would leave the samples after it unscaled. The peak must not be 0.
    const double height = samples[peak];
    for (double& value : samples)
        value /= height;
    return samples;
}

Samples Spikes(std::initializer_list<std::pair<int, double>> spikes)
{
    Samples samples(500);
    for (const auto& [sample, height] : spikes)
        samples[sample] = height;
    return samples;
}

// Prewhitening raises the zero lag of the autocorrelation and so keeps the filter from being the
// exact inverse. The 1e-5 tolerances below need it off.
const Setting NoWhitening{"PrewhitenPercent", 0};

} // namespace

TEST(VspDecon, SpikesAMinimumPhaseWaveletAndKeepsTheAmplitude)
{
    // The powers of 0.6 are undone by the two-term filter 1, -0.6: each sample less 0.6 times the
    // one before leaves 1 at sample 20 and nothing after it.
    const Samples wavelet = Decaying(0.6, 20);
    const JobOutput output = RunStep<SbVspDecon>(MakeTraces({wavelet}), {NoWhitening}, 2);
    const Samples samples = output.Samples();
    EXPECT_LT(LargestDifference(Normalized(samples, 20), Spikes({{20, 1}})), 1e-5);
    // The comparison above would pass at any scale, so this one holds the level. The wavelet's
    // energy is 1 / (1 - 0.36) = 1.5625, so the lone spike has to stand 1.25 high.
    EXPECT_NEAR(Rms(samples), Rms(wavelet), 1e-6);
}

TEST(VspDecon, APredictiveFilterTakesOutTheReverberationsBeyondItsGap)
{
    // Multiples 40 samples, 80 ms, apart; the gap is 70 ms.
    const Samples reverberating = Decaying(-0.5, 30, 40);
    // The gap is 35 samples, short of the 40 between multiples, so each multiple can be predicted
    // from the one before: adding half of the earlier one cancels it.
    const JobOutput output = RunStep<SbVspDecon>(
        MakeTraces({reverberating}), {NoWhitening, {"DoSpikingDecon", false}, {"PredictionLength", 70}});
    EXPECT_LT(LargestDifference(Normalized(output.Samples(), 30), Spikes({{30, 1}})), 1e-5);
}

TEST(VspDecon, TheEndOfATraceDoesNotWrapOntoItsStart)
{
    // Only 20 samples of the decay fit before the trace ends, so it is cut at 0.6^19, about 6e-5,
    // and not at zero.
    const JobOutput output = RunStep<SbVspDecon>(MakeTraces({Decaying(0.6, 480)}), {NoWhitening});
    const Samples samples = output.Samples();
    // Exact on purpose: a circular convolution would carry the cut end, times -0.6, onto this
    // sample as about -4e-5, small enough to slip through a loose tolerance.
    EXPECT_EQ(samples[0], 0);
    EXPECT_LT(LargestDifference(Normalized(samples, 480), Spikes({{480, 1}})), 1e-5);
}

// A wavelet that the trace's end cuts: its output is scaled as on the same trace with zeros after it, whose
// output holds the filter's tail past the record's end.
TEST(VspDecon, ScalesATraceAsTheTraceWithZerosAfterIt)
{
    // A zero-phase wavelet, whose spiking filter rings on after it.
    const Samples cut = Spikes({{496, -0.5}, {497, 1}, {498, -0.5}});
    Samples padded = cut;
    padded.resize(2 * cut.size());
    // 1000 ms are 500 samples, so both runs design their filter on the same samples although one
    // trace is twice as long.
    const Settings window{NoWhitening, {"WindowLength", 1000}};
    const Samples own = RunStep<SbVspDecon>(MakeTraces({cut}), window).Samples();
    const Samples whole = RunStep<SbVspDecon>(MakeTraces({padded}), window).Samples();
    ASSERT_EQ(own.size(), cut.size());
    // Compared without normalizing, because the scale is what is being tested.
    EXPECT_LT(LargestDifference(own, Samples(whole.begin(), whole.begin() + std::ssize(own))), 1e-6);
    // Shows that the tail really passes the cut, at sample 500; without one, both traces would be
    // scaled alike whatever the step did.
    EXPECT_GT(std::abs(whole[cut.size()]), 1e-3);
}

TEST(VspDecon, DeadAndSilentTracesPassAsTheyAre)
{
    TestData input = MakeTraces({Decaying(0.6, 20), Samples(500), Decaying(0.6, 20)});
    // Its samples are live, so only the trace type in the header can keep the filter off it.
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbVspDecon>(input);
    // Matching the level of a silent trace must not divide zero by zero; a NaN would fail this
    // equality.
    EXPECT_EQ(output.Samples(0, 1), Samples(500));
    EXPECT_EQ(output.Samples(0, 2), Decaying(0.6, 20));
}

TEST(VspDecon, FiltersFromTheDowngoingWavefieldApplyToTheUpgoing)
{
    const Samples downgoing = Decaying(0.6, 20);
    const Samples upgoing = Plus(downgoing, Decaying(0.6, 60), 0.7);
    // Returns the output whether or not the job completed, since one call below must succeed and
    // the other must fail.
    const auto run = [&](const TestData& design) {
        TestJob job;
        SaveDataset(job.Project, "down.sgy", design);
        job.Input(MakeTraces({upgoing, upgoing}))
            .Then<SbVspDecon>({NoWhitening, {"UseDowngoingAsInput", true}})
            .Link<SbSeismicFile>({{"FileName", "down.sgy"}});
        return job.Run(2);
    };
    const JobOutput output = RequireCompleted(run(MakeTraces({downgoing, downgoing})));
    // The filter that makes the downgoing wavelet a spike leaves the reflection in place: 1 at
    // sample 20 and 0.7 at 60, 40 samples later.
    for (const int trace : {0, 1})
        EXPECT_LT(LargestDifference(Normalized(output.Samples(0, trace), 20), Spikes({{20, 1}, {60, 0.7}})),
                  1e-5);

    const JobOutput fewer = run(MakeTraces({downgoing}));
    EXPECT_TRUE(fewer.Failed());
    EXPECT_THAT(fewer.Console, HasSubstr("has 1 traces, fewer than the input's 2"));
}

// The wavefield separation sorts its outputs by component too, and marks the downgoing wavefield as
// component 2 and the upgoing as 1: the two pair all the same, trace for trace.
TEST(VspDecon, TakesTheDowngoingWavefieldOfTheSeparationForItsUpgoing)
{
    const Samples downgoing = Decaying(0.6, 20);
    const Samples upgoing = Plus(downgoing, Decaying(0.6, 60), 0.7);
    const auto separated = [](TestData data, int component) {
        data.Description.SortKeys = {TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                                     TraceHeaderKey::VspComponent, TraceHeaderKey::ReceiverLocation,
                                     RecordFlag::OnSecondary};
        data.Change([component](SeismicTrace& trace) { trace.Header.VspComponent = component; });
        return data;
    };
    TestJob job;
    SaveDataset(job.Project, "down.sgy", separated(MakeTraces({downgoing, downgoing}), 2));
    job.Input(separated(MakeTraces({upgoing, upgoing}), 1))
        .Then<SbVspDecon>({NoWhitening, {"UseDowngoingAsInput", true}})
        .Link<SbSeismicFile>({{"FileName", "down.sgy"}});
    const JobOutput output = RequireCompleted(job.Run(2));
    for (const int trace : {0, 1})
        EXPECT_LT(LargestDifference(Normalized(output.Samples(0, trace), 20), Spikes({{20, 1}, {60, 0.7}})),
                  1e-5);
}

TEST(VspDecon, TheDesignWindowStartsOnTheTracesOwnAxis)
{
    TestData input = MakeTraces({Decaying(0.6, 20)});
    input.Description.StartValue = -100;
    input.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    // The start is a time on the trace's axis, not a distance from its first sample: -100 ms is
    // sample 0, and the arrival at sample 20 lies at -60 ms.
    const JobOutput output = RunStep<SbVspDecon>(input, {NoWhitening, {"WindowStart", -100}});
    EXPECT_LT(LargestDifference(Normalized(output.Samples(), 20), Spikes({{20, 1}})), 1e-5);

    const JobOutput before = TryStep<SbVspDecon>(input, {{"WindowStart", -110}});
    EXPECT_TRUE(before.Failed());
    EXPECT_THAT(
        before.Console,
        HasSubstr(
            "the design window from WindowStart -110 ms, of WindowLength 1000 ms, lies outside the trace, "
            "from -100 to 898 ms, the input's first and last samples"));
    // Less than a sample before the first is before the trace too: it was moved onto the first sample, so
    // that the window ended a sample later than on the trace with zeros in front.
    const JobOutput justBefore = TryStep<SbVspDecon>(input, {{"WindowStart", -101}});
    EXPECT_TRUE(justBefore.Failed());
    EXPECT_THAT(justBefore.Console, HasSubstr("the design window from WindowStart -101 ms, of WindowLength "
                                              "1000 ms, lies outside the trace"));
}

TEST(VspDecon, RefusesOperatorsAndWindowsThatDoNotFit)
{
    const TestData input = MakeTraces({Decaying(0.6, 20)});
    // The limits count samples: 1000 ms are 500, and with the predicted one 501 are needed of a
    // trace that has 500. The last sample is at 998 ms, so a window from 1000 ms would be empty.
    const std::pair<Setting, const char*> cases[] = {
        {{"OperatorLength", 1}, "OperatorLength must be at least one sample interval, 2 ms, not 1"},
        {{"OperatorLength", 1000},
         "OperatorLength of 1000 ms and the sample that it predicts are longer than the trace, of 500 samples "
         "at 2 ms"},
        {{"OperatorLength", 1e9}, "OperatorLength of 1e+09 ms and the sample that it predicts are longer"},
        {{"WindowStart", 1000}, "WindowStart must be a time before the end of the trace, at 1000 ms"},
        {{"WindowStart", -10}, "the design window from WindowStart -10 ms, of"},
        {{"UseDowngoingAsInput", true}, "no seismic file of the downgoing wavefield"},
    };
    for (const auto& [setting, says] : cases) {
        const JobOutput output = TryStep<SbVspDecon>(input, {setting});
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
    // The predictive operator and its prediction distance together, and beside each refusal the longest
    // that fit: 499 samples and the one predicted, 5 and 495.
    const Settings predictive{{"DoSpikingDecon", false}, {"DoPredictiveDecon", true}, NoWhitening};
    // Works on a copy, so that one call's OperatorLength does not reach the next.
    const auto with = [&](const Setting& setting) {
        Settings settings = predictive;
        settings.push_back(setting);
        return TryStep<SbVspDecon>(input, settings);
    };
    // 992 ms are 496 samples and the prediction distance, left at its default of 10 ms, is 5: 501,
    // one too many.
    const JobOutput together = with({"OperatorLength", 992});
    EXPECT_TRUE(together.Failed());
    EXPECT_THAT(together.Console,
                HasSubstr("OperatorLength of 992 ms and PredictionLength of 10 ms are longer "
                          "together than the trace, of 500 samples at 2 ms"));
    RequireCompleted(with({"OperatorLength", 990}));
    RequireCompleted(TryStep<SbVspDecon>(input, {NoWhitening, {"OperatorLength", 998}}));
}
