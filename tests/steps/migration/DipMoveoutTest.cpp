#include "MigrationModels.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "support/segyio/SegyioFile.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

constexpr double Spacing = 12.5;

/// A common-offset line of 201 traces, `Spacing` apart.
TestData CommonOffset(double offset, const std::function<double(int trace, double time)>& signal)
{
    TestData line = StackedLine(201, Spacing, 300, 4, signal);
    line.Change([offset](SeismicTrace& trace) { trace.Header.Offset = static_cast<float>(offset); });
    return line;
}

JobOutput Apply(TestData line, const Settings& settings = {})
{
    TestJob job(SurveyType::TwoD);
    job.Input(std::move(line)).Then<SbFKDMO>(settings);
    return job.Run();
}

double Peak(std::span<const double> samples)
{
    return std::ranges::max(samples, {}, [](double value) { return std::abs(value); });
}

/// NMO-corrected times of a reflector dipping at `dip` through time 0.7 s below midpoint 0, for half
/// offset h at `velocity`, and the zero-offset times that dip moveout is to give.
double DippingTime(double y, double dip, double h, double velocity, bool zeroOffset)
{
    const double t0 = 0.7 + 2 * y * std::sin(dip) / velocity;
    const double correction =
        zeroOffset ? 0 : 4 * h * h * std::sin(dip) * std::sin(dip) / (velocity * velocity);
    return std::sqrt(t0 * t0 - correction);
}

} // namespace

TEST(FKDipMoveout, FlatEventsAndZeroOffsetComeBack)
{
    const TestData flat = CommonOffset(1000, [](int, double time) { return Ricker(time - 600); });
    const JobOutput moved = RequireCompleted(Apply(flat, {{"DMO_Velocity", 2000}}));
    // More than 500 m from the ends of the line.
    for (int trace = 41; trace < 160; trace += 7) {
        const std::vector<double> out = moved.Samples(0, trace), in = flat.Samples(0, trace);
        EXPECT_LT(LargestDifference(out, in), 0.05 * Peak(in)) << trace;
    }
    // At offset 0 a diffraction, with every dip, only passes the band limits.
    const TestData diffraction = CommonOffset(0, [](int trace, double time) {
        const double x = Spacing * (trace - 100);
        return Ricker(time - 1000 * std::sqrt(0.16 + 4 * x * x / (2000.0 * 2000.0)));
    });
    const JobOutput same = RequireCompleted(Apply(diffraction));
    for (int trace = 60; trace <= 140; trace += 20) {
        const std::vector<double> out = same.Samples(0, trace), in = diffraction.Samples(0, trace);
        EXPECT_LT(LargestDifference(out, in), 0.05 * Peak(in)) << trace;
    }
}

TEST(FKDipMoveout, DippingReflectorMovesToItsZeroOffsetTime)
{
    // A reflector dipping at 20 degrees, NMO-corrected at 2000 m/s for an offset of 1000 m.
    const double dip = std::numbers::pi / 9, h = 500, velocity = 2000;
    const auto y = [](int trace) { return Spacing * (trace - 100); };
    const TestData line = CommonOffset(2 * h, [&](int trace, double time) {
        return Ricker(time - 1000 * DippingTime(y(trace), dip, h, velocity, false));
    });
    const JobOutput moved = RequireCompleted(Apply(line, {{"DMO_Velocity", velocity}}));
    for (int trace = 80; trace <= 120; trace += 10) {
        const double before = 1000 * DippingTime(y(trace), dip, h, velocity, false) / 4;
        const double after = 1000 * DippingTime(y(trace), dip, h, velocity, true) / 4;
        ASSERT_GT(after - before, 2) << trace;
        EXPECT_NEAR(PeakIndex(Envelope(moved.Samples(0, trace))), after, 1) << trace;
    }
}

TEST(FKDipMoveout, DeadTracesAndFewTracesPassAsTheyAre)
{
    TestData line = CommonOffset(1000, [](int trace, double time) { return Ricker(time - 400 - trace); });
    line.Trace(0, 50).Header.Kill();
    const JobOutput moved = RequireCompleted(Apply(line));
    EXPECT_LT(LargestDifference(moved.Samples(0, 50), line.Samples(0, 50)), 1e-6);
    EXPECT_TRUE(moved.Trace(0, 50).IsDead());

    // Three live traces are too few to move out; no live trace at all passes the record.
    TestData few = line;
    few.Change([](SeismicTrace& trace) {
        if (trace.Header.Channel > 3)
            trace.Header.Kill();
    });
    const JobOutput passed = RequireCompleted(Apply(few));
    for (const int trace : {0, 2, 100})
        EXPECT_LT(LargestDifference(passed.Samples(0, trace), few.Samples(0, trace)), 1e-6) << trace;
    few.Change([](SeismicTrace& trace) { trace.Header.Kill(); });
    EXPECT_LT(LargestDifference(RequireCompleted(Apply(few)).Samples(0, 1), few.Samples(0, 1)), 1e-6);
}

TEST(FKDipMoveout, RefusesMixedOffsetsAndBadValues)
{
    TestData mixed = CommonOffset(1000, [](int, double time) { return Ricker(time - 400); });
    mixed.Trace(0, 7).Header.Offset = 1030;
    const JobOutput output = Apply(mixed);
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("FK Dip Moveout: Deviation in offsets is too large."));

    EXPECT_THAT(output.Console, HasSubstr("Precede process with Offset Binning and re-submit."));

    EXPECT_THAT(Apply(mixed, {{"DMO_Velocity", 0}}).Console, HasSubstr("DMO_Velocity must be above 0"));
    TestData noSpacing = mixed;
    noSpacing.Description.CmpInterval = 0;
    EXPECT_THAT(
        Apply(noSpacing).Console,
        HasSubstr("the trace spacing of the input must be above 0. The input dataset has no CMP "
                  "interval: run the data through a geometry step (Geometry Definition, Simple Marine "
                  "Geometry or UKOOA P1/90 Geometry Definition), which sets the dataset's CMP interval "
                  "to half the group interval"));
}

// A FirstTime so far from 0 ms that its grid cannot be held is refused before any record, naming it; one
// within reach runs. The traces start at 0 ms by their headers, so that FirstTime stands for their delay.
TEST(FKDipMoveout, AFirstTimeBeyondReachIsRefusedNamingIt)
{
    const TestData line = CommonOffset(1000, [](int, double time) { return Ricker(time - 400); });
    for (const double far : {1e9, -1e9}) {
        const JobOutput refused = Apply(line, {{"FirstTime", far}});
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console,
                    HasSubstr(QString("FirstTime of %1 ms at an interval of 4 ms puts the traces more than "
                                      "16777216 samples from 0 ms")
                                  .arg(far)
                                  .toStdString()));
        EXPECT_EQ(refused.Records.size(), 0U);
    }
    for (const double near : {-1000.0, 1000.0})
        RequireCompleted(Apply(line, {{"FirstTime", near}}));
}

// Records of one offset bin whose offsets were not set to the bin's centre need that, not the binning.
TEST(FKDipMoveout, AnOffsetBinWhoseOffsetsSpreadAsksForTheBinsCentre)
{
    TestData binned = CommonOffset(1000, [](int, double time) { return Ricker(time - 400); });
    binned.Description.HeaderKeys.AddKey(TraceHeaderKey::GatherIndex);
    binned.Change([](SeismicTrace& trace) {
        trace.Header.GatherIndex = 10;
        trace.Header.Offset = 990 + trace.Header.Channel % 40;
    });
    const JobOutput spread = Apply(binned);
    EXPECT_TRUE(spread.Failed());
    EXPECT_THAT(
        spread.Console,
        HasSubstr("Deviation in offsets is too large.\n  The traces of record 1 lie in one offset bin, "
                  "10 (their gather index), but keep their own offsets, from 990 to 1029, which spread "
                  "over more than two CMP intervals (25). Set ResetToBinCenterOffset in Offset Binning"));

    // Two bins in one record, or traces that no binning has given a bin, need the binning.
    TestData twoBins = binned;
    twoBins.Trace(0, 7).Header.GatherIndex = 11;
    EXPECT_THAT(Apply(twoBins).Console, HasSubstr("Precede process with Offset Binning and re-submit."));
    TestData unbinned = binned;
    unbinned.Description.HeaderKeys.RemoveKey(TraceHeaderKey::GatherIndex);
    EXPECT_THAT(Apply(unbinned).Console, HasSubstr("Precede process with Offset Binning and re-submit."));

    // Offsets set to the bin's centre are moved out.
    binned.Change([](SeismicTrace& trace) { trace.Header.Offset = 1025; });
    RequireCompleted(Apply(binned));
}

TEST(FKDipMoveout, SegyInputIsMovedOutAsADataset)
{
    const TestData flat = CommonOffset(1000, [](int, double time) { return Ricker(time - 600); });
    SegyioFile file{.IntervalMicroseconds = 4000};
    for (int i = 0; i < 201; ++i) {
        SegyioTrace& trace = file.Traces.emplace_back();
        trace.Words = {{SEGY_TR_FIELD_RECORD, 1},
                       {SEGY_TR_NUMBER_ORIG_FIELD, i + 1},
                       {SEGY_TR_TRACE_ID, 1},
                       {SEGY_TR_OFFSET, 1000}};
        trace.Samples = flat.Samples(0, i);
    }
    TestJob job(SurveyType::TwoD);
    file.Write(job.Project.Path("Seismic/offset.sgy"));
    job.NewFlow()
        .Then<SbSegyImport>({{"FileName", "offset.sgy"},
                             {"PrimarySortKey", TraceHeaderKey::FieldFile},
                             {"SecondarySortKey", TraceHeaderKey::Channel}})
        .Then<SbFKDMO>();
    const JobOutput output = job.Run();
    // The import knows no CMP spacing, which the step needs, and the refusal names the steps that set it.
    EXPECT_THAT(output.Console, HasSubstr("the trace spacing of the input must be above 0. The input dataset "
                                          "has no CMP interval: run the data through a geometry step"));
}

TEST(FKDipMoveout, DialogRefusesWhatTheStepCannotUse)
{
    SbFKDMO step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("DMO_Velocity", "0");
                      dialog.Click("Ok");
                      EXPECT_TRUE(dialog.Window().isVisible());
                      dialog.Type("DMO_Velocity", "1800");
                      dialog.Type("FirstTime", "12");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.DMO_Velocity, 1800);
    EXPECT_EQ(step.FirstTime, 12);
}
// Dip moveout moves energy only earlier. Before the stretched traces were extended and kept their zero
// frequency, an event from 12 ms left a shelf of up to 0.047 of its peak from 300 ms to the record's end,
// 0.022 on the same record padded by 1 s of zeros.
TEST(FKDipMoveout, AnEventNearTheStartLeavesNothingLate)
{
    // Dipping both ways from 12 ms under the middle trace, on the 97 traces about it.
    const auto signal = [](int trace, double time) {
        const double x = Spacing * (trace - 100);
        return std::abs(x) < 600 ? Ricker(time - 12 - 0.2 * std::abs(x)) : 0.0;
    };
    const TestData line = CommonOffset(1000, signal);
    TestData padded = StackedLine(201, Spacing, 550, 4, signal);
    padded.Change([](SeismicTrace& trace) { trace.Header.Offset = 1000; });
    const JobOutput moved = RequireCompleted(Apply(line, {{"DMO_Velocity", 2000}}));
    const JobOutput reference = RequireCompleted(Apply(padded, {{"DMO_Velocity", 2000}}));
    double peak = 0, late = 0, apart = 0;
    for (int trace = 0; trace < 201; ++trace) {
        const std::vector<double> out = moved.Samples(0, trace), own = reference.Samples(0, trace);
        peak = std::max(peak, Peak(own));
        late = std::max(late, Peak(std::span<const double>(out).subspan(75)));
        apart = std::max(apart, LargestDifference(out, std::vector<double>(own.begin(), own.begin() + 300)));
    }
    EXPECT_GT(peak, 0.9);
    EXPECT_LT(late, 0.01 * peak);
    EXPECT_LT(apart, 0.03 * peak);
}
