#include "steps/filter/SbVelocityGuidedBwFilter.h"
#include "steps/filter/SbVelocityGuidedRejectFilter.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::HasSubstr;
using ConeFilter = SbVelocityGuidedBwFilter;
using RejectFilter = SbVelocityGuidedRejectFilter;

namespace {

// Far above the pass band, at offsets 0 and -1000.
TestData Whistle()
{
    return MakeGathers({.Traces = 2, .Samples = 1000, .OffsetInterval = -1000},
                       [](auto&, double time) { return Sine(time, 200); });
}

double Change(const TestData& before, const TestData& after, int trace, int first, int count)
{
    return LargestDifference(before.Trace(0, trace).Samples().subspan(first, count),
                             after.Trace(0, trace).Samples().subspan(first, count));
}

TestData LinearEvent(double velocity)
{
    return MakeGathers({.Traces = 40, .Samples = 800, .OffsetInterval = -10.5F},
                       [=](auto& header, double time) {
                           return Ricker(time - 200 - 1000 * std::abs(header.Offset) / velocity);
                       });
}

} // namespace

TEST(VelocityGuidedBwFilter, FiltersOneSideOfTheCone)
{
    constexpr int early = 100, late = 360, count = 140; // Either side of the cone, at 600 ms.
    for (const auto& [type, filtered, kept] : {std::tuple{0, late, early}, {1, early, late}}) {
        const JobOutput output = RunStep<ConeFilter>(Whistle(), {{"FilterType", type}, {"BulkShift", 100}});
        EXPECT_LT(Rms(output.Trace(0, 1).Samples().subspan(filtered, count)), 0.002) << type;
        EXPECT_LT(Change(Whistle(), output, 1, kept, count), 0.002) << type;
    }
}

// Inside, the cone filter gives what the Butterworth filter gives on the trace with zeros appended.
TEST(VelocityGuidedBwFilter, AConeAtTimeZeroTakesAllOrNothing)
{
    const TestData appended =
        MakeGathers({.Traces = 2, .Samples = 1500, .OffsetInterval = -1000},
                    [](auto&, double time) { return time < 2000 ? Sine(time, 200) : 0.0; });
    EXPECT_LT(Change(RunStep<SbBwFilter>(appended), RunStep<ConeFilter>(Whistle()), 0, 0, 1000), 1e-6);
    EXPECT_LT(Change(Whistle(), RunStep<ConeFilter>(Whistle(), {{"FilterType", 1}}), 0, 0, 1000), 1e-6);
}

// A cone that starts beyond the traces is held to their last sample, and the user is told so; one that
// starts within them is not warned of.
TEST(VelocityGuidedBwFilter, AConeBeyondTheTracesIsHeldToTheirEndWithAWarning)
{
    for (const auto& [type, filtered] :
         {std::pair{0, "the step filters nothing but the traces' last samples"},
          std::pair{1, "the step filters the whole of every trace"}}) {
        const JobOutput beyond = RunStep<ConeFilter>(Whistle(), {{"FilterType", type}, {"BulkShift", 1e9}});
        EXPECT_THAT(
            beyond.Console,
            HasSubstr(std::string("BulkShift 1e+09 ms lies beyond the traces' last sample, at 1998 ms, so "
                                  "that the cone of every trace is held to its last sample: ") +
                      filtered));
        const JobOutput within = RunStep<ConeFilter>(Whistle(), {{"FilterType", type}, {"BulkShift", 1500}});
        EXPECT_THAT(within.Console, testing::Not(HasSubstr("BulkShift")));
    }
    EXPECT_LT(Change(Whistle(), RunStep<ConeFilter>(Whistle(), {{"BulkShift", 1e9}}), 0, 0, 500), 1e-6);
}

// Cones that end within the traces' last samples or just beyond them ramp as on the traces with zeros
// appended, on either side, at either phase: at minimum phase too, where the filters leave nothing after
// the trace, the ramp of a cone up to a ramp's length beyond the trace's end reaches into it.
TEST(VelocityGuidedBwFilter, GivesWhatTheRecordPaddedAfterByHandGives)
{
    for (PanelRecordShape shape : CrossedShapes({257}, {1, 4})) {
        shape.Gather = true;
        for (const auto& [type, phase] : {std::pair{0, 101}, {1, 101}, {0, 102}}) {
            if (phase == 102 && shape.Interval < 4)
                continue; // the costlier shapes once
            SCOPED_TRACE(ShapeText(shape) + ", FilterType " + std::to_string(type) + ", PhaseType " +
                         std::to_string(phase));
            ExpectAsPadded<ConeFilter>(shape, PaddingOf(shape, 0, 0, 250),
                                       {{"LinearMoveoutVelocity", 2000},
                                        {"LowCutFrequency", 9},
                                        {"HighCutFrequency", 72},
                                        {"FilterType", type},
                                        {"PhaseType", phase}});
        }
    }
}

TEST(VelocityGuidedBwFilter, TheTwoSidesAddUpToTheTrace)
{
    for (const int type : {0, 1}) {
        const Settings noCuts{{"FilterType", type}, {"ApplyLowCut", false}, {"ApplyHighCut", false}};
        EXPECT_LT(Change(Whistle(), RunStep<ConeFilter>(Whistle(), noCuts), 1, 0, 1000), 1e-6);
    }
}

TEST(VelocityGuidedBwFilter, MinimumPhaseIsCausal)
{
    const std::vector<double> response =
        RunStep<ConeFilter>(MakeTraces({{0, 0, 1, 0, 0, 0}}), {{"PhaseType", 102}}).Samples();
    EXPECT_EQ(response[1], 0);
    EXPECT_GT(response[2], 0);
}

TEST(VelocityGuidedFilters, UnusableParametersAreRefused)
{
    const std::pair<JobOutput, const char*> cases[] = {
        {TryStep<ConeFilter>(Whistle(), {{"LinearMoveoutVelocity", 0}}), "must be above 0"},
        {TryStep<ConeFilter>(Whistle(), {{"LowCutFrequency", -1}}),
         "LowCutFrequency must be at least 0, and at most the input's Nyquist frequency, not -1"},
        {TryStep<RejectFilter>(Whistle(), {{"ApparentVelocity", 0}}), "must be above 0"},
        {TryStep<RejectFilter>(Whistle(), {{"ApparentVelocity", 1e-6}}), "too low for the offsets"},
        // A panel that integers count, but that would take gigabytes for two traces.
        {TryStep<RejectFilter>(Whistle(), {{"ApparentVelocity", 1e-3}}),
         "ApparentVelocity is too low for the offsets of record 1: the traces delayed by it make a record of 2 "
         "traces of "},
        {TryStep<RejectFilter>(Whistle(), {{"PcentNyq", 100}}),
         "PcentNyq must be above 0, and below 100, not 100"},
    };
    for (const auto& [output, says] : cases) {
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
}

TEST(VelocityGuidedRejectFilter, RemovesItsVelocityAndLeavesAFlatEventInPlace)
{
    const TestData noise = LinearEvent(500), flat = LinearEvent(1e9);
    EXPECT_LT(Rms(RunStep<RejectFilter>(noise).Samples(0, 30)), 0.03 * Rms(noise.Samples(0, 30)));

    const std::vector<double> kept = RunStep<RejectFilter>(flat, {{"PcentNyq", 5}}).Samples(0, 30);
    EXPECT_EQ(PeakIndex(kept), 100);
    EXPECT_NEAR(Rms(kept) / Rms(flat.Samples(0, 30)), 1, 0.1);
}

TEST(VelocityGuidedRejectFilter, DeadTracesAreZeroedAndLeftOut)
{
    TestData withDead = LinearEvent(900), without = withDead;
    withDead.Trace(0, 5).Header.Kill();
    without.Records[0].RemoveTrace(6);
    const JobOutput output = RunStep<RejectFilter>(withDead);
    EXPECT_EQ(Rms(output.Samples(0, 5)), 0);
    EXPECT_EQ(output.Samples(0, 6), RunStep<RejectFilter>(without).Samples(0, 5));

    withDead.Change([](SeismicTrace& trace) {
        trace.Header.TraceType = trace.Header.Channel == 3 ? LiveTraceType : DeadTraceType;
    });
    EXPECT_EQ(RunStep<RejectFilter>(withDead).Samples(0, 2), withDead.Samples(0, 2));
}

// Its moveout brings the events of the first samples in from before the traces' start, where the record
// padded with zeros before it holds zeros.
TEST(VelocityGuidedRejectFilter, GivesWhatTheRecordPaddedByHandGives)
{
    for (PanelRecordShape shape : CrossedShapes({17, 64}, {2, 8}, {-100, 0})) {
        shape.Gather = true;
        SCOPED_TRACE(ShapeText(shape));
        ExpectAsPadded<SbVelocityGuidedRejectFilter>(shape, PaddingOf(shape, 8, 250, 250));
    }
}

// A delay of a whole number of samples moves a trace and changes none of its samples, whatever its size:
// a trace whose moveout lies some four million samples beyond another's, so far that the two never meet
// across the panel, comes out as beside a trace of zeros at its moveout less those four million samples.
// The fraction of a sample left of so long a delay is kept.
TEST(VelocityGuidedRejectFilter, AWholeNumberOfSamplesMoreDelayChangesNothing)
{
    constexpr double Far = 1 << 22; // samples
    constexpr float Velocity = 0.1192F, Offset = 1000;
    const double moveout = Offset / (0.002 * double{Velocity});
    const auto record = [](float offset, bool firstHoldsAnEvent) {
        return MakeGathers({.Traces = 2, .Samples = 500, .SampleInterval = 2},
                           [=](auto& header, double time) {
                               return header.Channel == 2 || firstHoldsAnEvent ? Ricker(time - 400) : 0.0;
                           })
            .Change(
                [=](SeismicTrace& trace) { trace.Header.Offset = trace.Header.Channel == 1 ? 0 : offset; });
    };
    const Settings settings{{"ApparentVelocity", Velocity}};
    const std::vector<double> far = RunStep<RejectFilter>(record(Offset, true), settings).Samples(0, 1);
    const auto nearOffset = static_cast<float>((moveout - Far) * 0.002 * double{Velocity});
    const std::vector<double> near = RunStep<RejectFilter>(record(nearOffset, false), settings).Samples(0, 1);
    EXPECT_LT(LargestDifference(far, near), 1e-4) << "moveouts " << moveout << " and " << moveout - Far;
}

TEST(VelocityGuidedRejectFilter, AsksForGathers)
{
    using enum TraceHeaderKey;
    const std::pair<DataSortKeys, const char*> cases[] = {
        {{FieldFile, Channel, None, None, RecordFlag::OnPrimary}, ""},
        {{CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary}, ""},
        {{CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary}, "the record key"},
        {{Cmp, Cmp, Cmp, Cmp, RecordFlag::OnQuaternary}, "the record key"},
        {{CmpLine, CmpLocation, None, None, RecordFlag::OnSecondary}, "multiple offsets"},
    };
    for (const auto& [keys, says] : cases) {
        QString message;
        EXPECT_EQ(RejectFilter().CheckInputSortKeys(keys, message), *says == 0);
        EXPECT_THAT(message.toStdString(), HasSubstr(says));
    }
}

TEST(VelocityGuidedRejectFilterDialog, EachBadValueHasItsWarningAndNothingIsStored)
{
    RecordingConsole console;
    RejectFilter step;
    step.SetDefaults(&console, {});
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("ApparentVelocity", "0");
                      dialog.Type("PcentNyq", "100");
                      dialog.Type("DBperOctave", "-1");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(console.Warnings().size(), 3);
    EXPECT_EQ(step.ApparentVelocity, 500);
}
