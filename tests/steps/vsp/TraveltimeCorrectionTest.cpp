#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/vsp/SbVspApplyTraveltimeCorrections.h"
#include "support/segyio/SegyioFile.h"
#include "support/sps/VspSurvey.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::HasSubstr;

namespace {

/// Where the standard layout keeps the static time.
constexpr int StaticTimeByte = 119;

/// A wavelet at the pick, 100 ms, on 200 samples of 2 ms; the datum times 50 ms earlier.
TestData Arrivals(double pickTime = 100)
{
    return MakeGathers({.Traces = 2, .Samples = 200},
                       [pickTime](auto&, double time) { return Ricker(time - pickTime); })
        .Change([pickTime](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.VspOneWayTime = header.VspOneWayTimeGround = static_cast<float>(pickTime);
            header.VspOneWayTimeDatum = static_cast<float>(pickTime - 50);
            header.VspTwoWayTimeGround = 2 * header.VspOneWayTimeGround;
            header.VspTwoWayTimeDatum = 2 * header.VspOneWayTimeDatum;
        });
}

JobOutput Correct(const TestData& input, const Settings& settings)
{
    return RunStep<SbVspApplyTraveltimeCorrections>(input, settings);
}

} // namespace

TEST(VspTraveltimeCorrection, MovesTheFirstArrivalToItsReferenceTime)
{
    struct Case
    {
        int Type;
        float Bulk;
        bool Negative;
        double ArrivalMs;
    };
    const Case cases[] = {
        {1, 100, false, 200}, // the pick stays, and the bulk shift applies
        {0, 100, false, 100}, // to the constant time
        {0, 140, false, 140}, {2, 0, false, 100},  {3, 0, false, 50},
        {4, 0, false, 200},   {5, 10, false, 110}, {1, 100, true, 0}, // the other way
        {7, 30, false, 30}, // a type that is not listed counts from 0
    };
    for (const Case& c : cases) {
        const JobOutput output = Correct(Arrivals(), {{"CorrectionType", c.Type},
                                                      {"BulkShift", c.Bulk},
                                                      {"ApplyNegativeStatic", c.Negative},
                                                      {"CoarseOrFineGrained", 102}});
        for (const SeismicTrace& trace : output.Records.at(0)) {
            const double shiftMs = c.ArrivalMs - 100;
            EXPECT_EQ(PeakIndex(trace.Samples()), std::lround(c.ArrivalMs / 2)) << c.Type << " " << c.Bulk;
            EXPECT_NEAR(trace.Header.StaticTime, shiftMs, 1e-4);
        }
    }
}

TEST(VspTraveltimeCorrection, AFineShiftIsFractional)
{
    const JobOutput output = Correct(Arrivals(), {{"CorrectionType", 1}, {"BulkShift", 33}});
    const std::vector<double> samples = output.Samples();
    for (int k = 20; k < 180; ++k)
        EXPECT_NEAR(samples[k], Ricker(2.0 * k - 133), 2e-3) << k;
}

TEST(VspTraveltimeCorrection, CoarseShiftsRoundWholeSamplesAwayFromZero)
{
    TestData spike = Arrivals();
    spike.Change([](SeismicTrace& trace) {
        trace.ZeroSamples();
        trace.Samples()[100] = 1;
    });
    for (const auto& [bulk, moved] :
         {std::pair(1.8F, 0), std::pair(3.0F, 2), std::pair(-3.0F, -2), std::pair(-1.8F, 0)}) {
        const JobOutput output =
            Correct(spike, {{"CorrectionType", 1}, {"BulkShift", bulk}, {"CoarseOrFineGrained", 102}});
        EXPECT_EQ(PeakIndex(output.Samples()), 100 + moved) << bulk;
    }
}

TEST(VspTraveltimeCorrection, AnInputStaticCountsAgainstTheShift)
{
    TestData input = Arrivals().Change([](SeismicTrace& trace) { trace.Header.StaticTime = 20; });
    const JobOutput output = Correct(input, {{"CorrectionType", 1}, {"CoarseOrFineGrained", 102}});
    EXPECT_EQ(PeakIndex(output.Samples()), 90);
    // The net shift from the recorded times: the input's 20 ms and this run's 80.
    EXPECT_NEAR(output.Trace().Header.StaticTime, 100, 1e-4);
}

namespace {

constexpr double Velocity = 2000; ///< m/s, everywhere below the source at the well.
constexpr double Reflector = 800; ///< m

/// Levels 100 m apart from 100 to 600 m down the well: the direct wave at each level's one-way time and the
/// reflection from 800 m, at half its amplitude, on 2 ms samples.
TestData ZeroOffsetVsp()
{
    return VspRecords(1, 6, 100, 600).Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const double oneWay = 1000 * header.VspTrueDepth / Velocity;
        header.VspOneWayTime = header.VspOneWayTimeGround = header.VspOneWayTimeDatum =
            static_cast<float>(oneWay);
        header.VspTwoWayTimeGround = header.VspTwoWayTimeDatum = static_cast<float>(2 * oneWay);
        const double upgoing = 1000 * (2 * Reflector - header.VspTrueDepth) / Velocity;
        for (int k = 0; double& sample : trace.Samples()) {
            sample = Ricker(2.0 * k - oneWay, 30) + 0.5 * Ricker(2.0 * k - upgoing, 30);
            ++k;
        }
    });
}

} // namespace

// Each run reads the net shift that the earlier ones left in the static time, so that the last correction of
// a chain decides where the trace lies: after type 5 the direct wave stands at the level's two-way time and
// the reflection at the reflector's, whatever came before.
TEST(VspTraveltimeCorrection, AChainOfCorrectionsLandsWhereItsLastOneSays)
{
    const Settings flatten{{"CorrectionType", 0}, {"BulkShift", 100}};
    const Settings back{{"CorrectionType", 1}, {"BulkShift", 0}};
    const Settings twoWay{{"CorrectionType", 5}, {"BulkShift", 0}};
    const struct
    {
        const char* Name;
        std::vector<Settings> Runs;
    } chains[] = {
        {"flattened, back and to two-way time", {flatten, back, twoWay}},
        {"flattened and to two-way time", {flatten, twoWay}},
        {"to two-way time twice", {twoWay, twoWay}},
        {"to two-way time, flattened, back and to two-way time", {twoWay, flatten, back, twoWay}},
    };
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.Name);
        TestJob job;
        job.Input(ZeroOffsetVsp());
        for (const Settings& run : chain.Runs)
            job.Flow.Then<SbVspApplyTraveltimeCorrections>(run);
        const JobOutput output = RequireCompleted(job.Run());
        for (const SeismicTrace& trace : output.Records.at(0)) {
            const double depth = trace.Header.VspTrueDepth;
            const auto at = [&](double ms) {
                return trace.Samples()[static_cast<std::size_t>(std::lround(ms / 2))];
            };
            // The model's two-way times, on the samples' own grid.
            EXPECT_NEAR(at(2000 * depth / Velocity), Ricker(0, 30), 0.02) << depth;
            EXPECT_NEAR(at(2000 * Reflector / Velocity), 0.5 * Ricker(0, 30), 0.02) << depth;
            EXPECT_NEAR(trace.Header.StaticTime, 1000 * depth / Velocity, 1e-3) << depth;
        }
    }
}

// Under the time scalar that the VSP geometry gives, as any reader of the file takes it.
TEST(VspTraveltimeCorrection, AFileHoldsTheShiftInMilliseconds)
{
    TestJob job;
    job.Input(Arrivals().Change([](SeismicTrace& trace) { trace.Header.TimeScalar = -10; }))
        .Then<SbVspApplyTraveltimeCorrections>({{"CorrectionType", 1}, {"BulkShift", 37.5}})
        .Then<SbSeismicFile>({{"FileName", "corrected.sgy"}});
    RequireCompleted(job.Run());

    const SegyioFile file = SegyioFile::Read(job.Project.Path("Seismic/corrected.sgy"));
    ASSERT_EQ(file.Traces.size(), 2U);
    for (const SegyioTrace& trace : file.Traces) {
        EXPECT_EQ(trace.Word(SEGY_TR_SCALAR_TRACE_HEADER), -10);
        EXPECT_EQ(trace.Word(StaticTimeByte), 375);
    }
}

TEST(VspTraveltimeCorrection, EndsAreTaperedAndTooLongAShiftIsRefused)
{
    const TestData ones = MakeGathers({.Traces = 1, .Samples = 100}, [](auto&, double) { return 1.0; });
    const JobOutput output = Correct(ones, {{"BulkShift", 1000}});
    const std::vector<double> samples = output.Samples();
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    EXPECT_NEAR(samples[5], 0.5, 1e-6);
    EXPECT_NEAR(samples[99 - 5], 0.5, 1e-6);
    EXPECT_EQ(samples[10], 1);
    EXPECT_EQ(samples[50], 1);
    EXPECT_EQ(output.Trace().Header.StaticTime, 1000);
    EXPECT_THAT(output.Console, HasSubstr("Illegal static for trace."));

    EXPECT_TRUE(TryStep<SbVspApplyTraveltimeCorrections>(ones, {{"CoarseOrFineGrained", 103}}).Failed());
}

TEST(VspTraveltimeCorrection, TheShiftIsLabelledByTheCorrection)
{
    SbVspApplyTraveltimeCorrections step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_EQ(dialog.Text("ConstantShiftTxt"), "Constant Time (ms)");
                      dialog.Click("TwoWayVerticalTimeSRD");
                      EXPECT_EQ(dialog.Text("ConstantShiftTxt"), "Bulk Shift (ms)");
                      dialog.Click("CoarseGrainMode");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.CorrectionType, SbVspApplyTraveltimeCorrections::Reference::TwoWayFromDatum);
    EXPECT_EQ(step.CoarseOrFineGrained, numerics::ShiftMode::WholeSamples);
}
