// The steps that work with angles of incidence.
#include "AmplitudeTestData.h"
#include "steps/amplitude/SbAmpVsAngle.h"
#include "steps/amplitude/SbAngleGather.h"
#include "steps/amplitude/SbAvaCalculator.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <numbers>

using testing::DoubleNear;
using testing::Each;
using testing::HasSubstr;
using testing::Pointwise;

namespace {

// Velocities are in metres a second and times in milliseconds, hence the division by 1000 in
// Angle. At 500 ms the two-way path is 1000 m, so an offset of 1000 m gives atan2(1000, 1000), or
// 45 degrees. Offset and path are both left unhalved, which doesn't change their ratio.
constexpr double Velocity = 2000;
const Setting Constant{"ConstantVelocity", Velocity};

/// Of a straight ray to a flat reflector.
double Angle(double offset, double time) { return std::atan2(std::abs(offset), Velocity * time / 1000); }

/// Beyond 30 degrees the amplitudes are nonsense.
TestData Reflections()
{
    // The amplitudes follow intercept + gradient * sine squared, with 0.1 and -0.3, so a fit must
    // give these two back. At 500 ms an offset of -500 has a sine squared of 0.2 and an amplitude
    // of 0.04. The limit of 0.501 lies just above the sine of 30 degrees, so that rounding can't
    // spoil a trace at the edge, and the 50 beyond it would visibly upset a fit that took it in.
    return MakeGathers({.Records = 2, .Traces = 12, .OffsetInterval = -100}, [](auto& header, double time) {
        const double sine = std::sin(Angle(header.Offset, time));
        return sine < 0.501 ? 0.1 - 0.3 * sine * sine : 50;
    });
}

// Makes one trace from each inner vector and gives it the CMP location and component at the same
// place in the second list. Channels count from 1, hence the subtraction. The second list must be
// at least as long as the first, since the index isn't checked.
TestData Pairs(const std::vector<std::vector<double>>& traces,
               const std::vector<std::pair<float, int>>& cmpsAndComponents)
{
    return MakeTraces(traces).Change([&](SeismicTrace& trace) {
        std::tie(trace.Header.CmpLocation, trace.Header.AvaComponent) =
            cmpsAndComponents[trace.Header.Channel - 1];
    });
}

} // namespace

TEST(AngleGather, AConstantVelocityGivesStraightRays)
{
    // The expected gathers also serve as the input: they have the offsets and times that the step
    // needs, and their samples are replaced by angles in its output.
    const TestData expected =
        MakeGathers({.Traces = 3, .OffsetInterval = -400},
                    [](auto& header, double time) { return Angle(header.Offset, time); });
    const JobOutput angles = RunStep<SbAngleGather>(expected, {Constant});
    for (const int trace : {0, 1, 2})
        EXPECT_LT(LargestDifference(angles.Samples(0, trace), expected.Samples(0, trace)), 1e-3) << trace;
}

TEST(AngleGather, ACardGivesSnellsLawWithTheIntervalVelocity)
{
    // The expected angle is worked out from the RMS velocity v and its growth g at time t. The
    // interval velocity squared is the derivative of v * v * t, which is v * v + 2 * v * g * t.
    // Here that is 6.25 million + 2.5 million, so the interval velocity is about 2958 m/s.
    TestJob job;
    job.Input(Ones({.Traces = 2, .OffsetInterval = 500}))
        .Then<SbAngleGather>({{"UseFileVelocity", true}, {"ConstantVelocity", 0}});
    LinkCard<SbVelocityFunction>(job, "velocities.txt", VelocityFile());

    // At 0.5 s the RMS velocity is 2500 m/s, and grows by 1000 m/s a second.
    const double intervalVelocity = std::sqrt(2500.0 * 2500 + 2 * 2500 * 1000 * 0.5);
    // The slope of the reflection hyperbola, offset / (v * v * t(x)), is the ray's horizontal
    // slowness. With t(x) = hypot(0.5, 0.2) = 0.539 s, its product with the interval velocity is
    // about 0.439, the sine of 26 degrees.
    const double slowness = 500 / (2500.0 * 2500 * std::hypot(0.5, 500 / 2500.0));
    // Sample 250 lies at 500 ms, and trace 1 has the offset of 500.
    EXPECT_NEAR(RequireCompleted(job.Run()).Samples(0, 1)[250], std::asin(slowness * intervalVelocity), 1e-3);

    // The same flow runs again with its card pointed at a file that isn't there.
    job.Flow.Set(SbVelocityFunction::Info.Code, {{"FileName", "none.txt"}});
    EXPECT_THAT(job.Run().Console, HasSubstr("is unassigned, invalid, or does not exist."));
}

// The times, and the card's velocities, are those of each trace's own axis; before 0 ms there is no angle.
TEST(AngleGather, TakesTheTimesOfEachTracesOwnAxis)
{
    // At 0.9 s the RMS velocity is 2900 m/s, and grows by 1000 m/s a second.
    const double rmsVelocity = 2900;
    const double intervalVelocity = std::sqrt(rmsVelocity * rmsVelocity + 2 * rmsVelocity * 1000 * 0.9);
    const double slowness = 500 / (rmsVelocity * rmsVelocity * std::hypot(0.9, 500 / rmsVelocity));
    const double expected = std::asin(slowness * intervalVelocity);
    // The expected angle belongs to 900 ms on the axis, which is sample 450 without a delay, 200
    // with a delay of 500 ms, and 500 with one of -100 ms. A step that took sample numbers for
    // times would miss it in the last two cases.
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        TestJob job;
        job.Input(MakeDelayedGathers({.Traces = 2, .Samples = 1000, .OffsetInterval = 500}, delay,
                                     [](auto&, double) { return 1.0; }))
            .Then<SbAngleGather>({{"UseFileVelocity", true}});
        LinkCard<SbVelocityFunction>(job, "velocities.txt", VelocityFile());
        const std::vector<double> angles = RequireCompleted(job.Run()).Samples(0, 1);
        EXPECT_NEAR(angles[std::lround((900 - delay) / 2)], expected, 1e-3) << delay;
        if (delay < 0) {
            // With a start at -100 ms, samples 0 to 49 lie before time zero and hold 0. Sample 50
            // is at 0 ms, where a trace with an offset has a ray that runs flat, at 90 degrees.
            EXPECT_THAT(std::span(angles).first(50), Each(0));
            EXPECT_NEAR(angles[50], std::numbers::pi / 2, 1e-3);
        }
    }

    // Traces of one record at two delays each take their own times.
    TestData mixed = MakeGathers({.Traces = 3, .OffsetInterval = -400}, [](auto&, double) { return 0.0; });
    // Only the middle trace is moved, so at sample 20 it is at 240 ms while its neighbours are at
    // 40 ms.
    mixed.Trace(0, 1).Header.StartTime = 200;
    const JobOutput angles = RunStep<SbAngleGather>(mixed, {Constant});
    for (const SeismicTrace& trace : angles.Records[0]) {
        for (const int sample : {20, 100, 400}) {
            const double time = trace.Header.StartTime + 2.0 * sample;
            EXPECT_NEAR(trace.Samples()[sample], Angle(trace.Header.Offset, time), 1e-3)
                << trace.Header.Offset << ", " << time << " ms";
        }
    }
}

TEST(AngleGather, NeedsADimensionAndAVelocity)
{
    // Neither input can give angles: the first has no velocity, the second no dimension for its
    // offsets.
    TestData input = Ones();
    EXPECT_THAT(TryStep<SbAngleGather>(input, {{"ConstantVelocity", 0}}).Console,
                HasSubstr("must be above 0"));
    input.Description.Dimension = 0;
    EXPECT_THAT(TryStep<SbAngleGather>(input).Console, HasSubstr("Input data is dimensionless."));
}

TEST(AmplitudeVersusAngle, FindsInterceptAndGradientFromTheLiveTracesInRange)
{
    TestData input = Reflections();
    // The dead trace is filled with 99, so that the fit for this record would be far off if the
    // trace took part.
    input.Trace(1, 0).Header.TraceType = DeadTraceType;
    std::ranges::fill(input.Trace(1, 0).Samples(), 99);

    // The limits are given in reverse, and the fit must still use the angles from 0 to 30 degrees.
    const JobOutput output = RunStep<SbAmpVsAngle>(input, {Constant, {"MinAngle", 30}, {"MaxAngle", 0}});
    for (const int record : {0, 1}) {
        ASSERT_EQ(output.Records[record].TraceCount(), 2);
        for (const int component : {0, 1}) {
            const SeismicTrace& trace = output.Trace(record, component);
            // A fit needs more than two traces. At sample 150, or 300 ms, offsets up to 346 are
            // within 30 degrees, so the second record still has the three at 100, 200 and 300
            // without its dead one. At sample 60, or 120 ms, the limit is 139, which leaves
            // offsets 0 and 100 at most, and the output is 0.
            const std::vector<double> deep(trace.Samples().begin() + 150, trace.Samples().end());
            EXPECT_THAT(deep, Each(DoubleNear(component == 0 ? 0.1 : -0.3, 1e-5)));
            EXPECT_EQ(trace.Samples()[60], 0) << "at most two traces are in range";
            // Component 0 is the intercept and 1 the gradient. The two share a channel number,
            // which follows the record that they came from.
            EXPECT_EQ(trace.Header.AvaComponent, component);
            EXPECT_EQ(trace.Header.Channel, record + 1);
        }
    }
}

TEST(AmplitudeVersusAngle, FitsAtTheTimesOfTheTracesOwnAxisAndRefusesMixedOnes)
{
    for (const float delay : {500.0F, -100.0F}) {
        const TestData input =
            MakeDelayedGathers({.Traces = 12, .OffsetInterval = -100}, delay, [](auto& header, double time) {
                // The check on the time is needed before 0 ms: there the zero offset gives an
                // angle of 180 degrees, whose sine is 0 and would pass for a vertical ray.
                const double sine = std::sin(Angle(header.Offset, time));
                return time > 0 && sine < 0.501 ? 0.1 - 0.3 * sine * sine : 50;
            });
        const JobOutput output = RunStep<SbAmpVsAngle>(input, {Constant, {"MinAngle", 0}, {"MaxAngle", 30}});
        for (const int component : {0, 1}) {
            const SeismicTrace& trace = output.Trace(0, component);
            EXPECT_EQ(trace.Header.StartTime, delay);
            // The first sample at or after 300 ms, from where enough traces are in range: 0 for a
            // delay of 500 ms, and 200 for -100 ms.
            const int deep = std::max(0, static_cast<int>((300 - delay) / 2));
            EXPECT_THAT(trace.Samples().subspan(deep), Each(DoubleNear(component == 0 ? 0.1 : -0.3, 1e-5)))
                << delay;
            if (delay < 0) {
                // The 51 samples include 0 ms itself, where the traces with an offset are at 90
                // degrees and out of range.
                EXPECT_THAT(trace.Samples().first(51), Each(0)) << "no angle before 0 ms";
            }
        }
    }

    TestData mixed = Reflections();
    // A shift of 4 ms in one trace is enough, since the fit takes the same sample from every trace
    // in range.
    mixed.Trace(0, 3).Header.StartTime = 4;
    const JobOutput refused = TryStep<SbAmpVsAngle>(mixed, {Constant});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("start at different times"));
}

TEST(AmplitudeVersusAngle, RefusesARangeThatHoldsNoTwoAngles)
{
    // Equal limits leave a single angle. From -10 to 0 leaves one as well, because angles are
    // taken from the size of the offset and are not negative.
    for (const auto& [smallest, largest] : {std::pair{0, 0}, {20, 20}, {-10, 0}}) {
        const JobOutput output =
            TryStep<SbAmpVsAngle>(Reflections(), {Constant, {"MinAngle", smallest}, {"MaxAngle", largest}});
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console,
                    HasSubstr(QString("the angles from MinAngle %1 to MaxAngle %2 degrees hold no range")
                                  .arg(smallest)
                                  .arg(largest)
                                  .toStdString()));
    }
}

TEST(AmplitudeVersusAngle, TracesAtOneAngleGiveNoLine)
{
    // The amplitudes differ, from 1 to 7, but the shared offset puts all seven at one angle at any
    // given time. No slope can be found from that, and both components are 0 instead of the result
    // of a division by zero.
    TestData input = Levels({.Traces = 7}, [](auto& header) { return header.Channel; });
    input.Change([](SeismicTrace& trace) { trace.Header.Offset = 333; });
    const JobOutput output = RunStep<SbAmpVsAngle>(input);
    EXPECT_THAT(output.Samples(0, 0), Each(0));
    EXPECT_THAT(output.Samples(0, 1), Each(0));
}

TEST(AmplitudeVersusAngle, ItsPairsReachTheCalculatorThroughAFile)
{
    // The calculator tells intercept from gradient by the header, so the component must survive
    // being written to and read from the file.
    TestJob job;
    job.Input(Reflections()).Then<SbAmpVsAngle>({Constant}).Then<SbSeismicFile>({{"FileName", "pairs.sgy"}});
    RequireCompleted(job.Run(2));

    const JobOutput products = RunStep<SbAvaCalculator>(ReadDataset(job.Project, "pairs.sgy"));
    // Both pairs come back in one record, and each gives one trace.
    ASSERT_EQ(products.Records.at(0).TraceCount(), 2);
    // Without a setting the calculator multiplies the two: 0.1 * -0.3 = -0.03.
    EXPECT_NEAR(products.Samples(0, 1)[400], -0.03, 1e-5);
}

TEST(AmplitudeVersusAngle, TheFlowNamesTheLinkedVelocityFile)
{
    // Step and card are joined directly, without a job. The card's file name is expected as the
    // last parameter in the list.
    SbAmpVsAngle step;
    SbVelocityFunction card;
    card.SetDefaults(VokConsole::Silent(), {.ID = SbVelocityFunction::Info.Code});
    card.SetFileName("/data/velocities.txt");
    step.AttachServingStep(&card);

    StepParameterList parameters;
    step.GetParameters(parameters);
    EXPECT_EQ(parameters.back(), (StepParameter{"VelocityFunction", "/data/velocities.txt"}));
}

TEST(AvaCalculator, GivesEachAttributeWhicheverComponentComesFirst)
{
    // Each row holds the three expected samples for one code. Code 2 is the product and 3 the
    // gradient over the intercept, with 0 where the intercept is 0. Code 4 is the gradient with
    // the intercept's sign, where 0 counts as positive. Codes 5 and 6 are half the sum and half
    // the difference, and 7 is A * cos + B * sin of the rotation angle: for 2 and 6 at 60 degrees,
    // 1 + 3 * sqrt(3). Code 8 gives zeros.
    const std::vector<double> intercepts{2, -4, 0}, gradients{6, 2, 1};
    const std::vector<std::vector<double>> attributes{
        intercepts, gradients,    {12, -8, 0},    {3, -0.5, 0},
        {6, -2, 1}, {4, -1, 0.5}, {-2, -3, -0.5}, {1 + 3 * std::sqrt(3), -2 + std::sqrt(3), std::sqrt(0.75)},
        {0, 0, 0}};
    // The second CMP has its gradient first, and must give the same results as the first.
    const TestData input =
        Pairs({intercepts, gradients, gradients, intercepts}, {{1, 0}, {1, 1}, {2, 1}, {2, 0}});
    for (int code = 0; code < std::ssize(attributes); ++code) {
        const JobOutput output =
            RunStep<SbAvaCalculator>(input, {{"AttributeType", code}, {"RotationAngleInDegrees", 60}});
        for (const int cmp : {0, 1})
            EXPECT_THAT(output.Samples(0, cmp), Pointwise(DoubleNear(1e-6), attributes[code])) << code;
    }
}

TEST(AvaCalculator, OnlyWholePairsComeOutInTheOrderOfTheirCmps)
{
    // CMP 3 has one trace, 4 has two gradients and 5 has three traces, so none of them is a whole
    // pair. Locations 10.2 and 10.7 both count as 10.
    const TestData input =
        Pairs(std::vector(10, std::vector{1.0}),
              {{10.2F, 0}, {3, 0}, {4, 1}, {4, 1}, {5, 0}, {5, 1}, {5, 0}, {7, 1}, {10.7F, 1}, {7, 0}});
    const JobOutput output = RunStep<SbAvaCalculator>(input);
    ASSERT_EQ(output.Records[0].TraceCount(), 2);
    // CMP 7 comes out before 10 although its traces came later. The header is that of the pair's
    // first trace in the input: channel 8 for CMP 7 and channel 1 for CMP 10.
    EXPECT_EQ(output.Trace(0, 0).Header.Channel, 8);
    EXPECT_EQ(output.Trace(0, 1).Header.Channel, 1);
}

// A pair is combined sample by sample: one whose traces start at one delay keeps it, and one whose traces
// start at two is refused by name.
TEST(AvaCalculator, CombinesAPairThatStartsAtOneTimeAndRefusesOneThatDoesNot)
{
    TestData input = Pairs({{2, 4}, {3, 5}, {1, 1}, {1, 1}}, {{1, 0}, {1, 1}, {2, 0}, {2, 1}});
    input.Change([](SeismicTrace& trace) { trace.Header.StartTime = 500; });
    const JobOutput shared = RunStep<SbAvaCalculator>(input);
    ASSERT_TRUE(shared.Completed()) << shared.Console;
    EXPECT_THAT(shared.Samples(0, 0), Pointwise(DoubleNear(1e-6), std::vector{6.0, 20.0}));
    EXPECT_EQ(shared.Trace(0, 0).Header.StartTime, 500);

    // Moves only the gradient of the second CMP, so the message must name that pair and both start
    // times.
    input.Trace(0, 3).Header.StartTime = -100;
    const JobOutput mixed = TryStep<SbAvaCalculator>(input);
    EXPECT_TRUE(mixed.Failed());
    EXPECT_THAT(mixed.Console,
                HasSubstr("AVA Calculator: the intercept and gradient of CMP line 1, location 2: "
                          "record 1 holds traces that start at different times, from -100 to "
                          "500 ms"));
}

TEST(AngleDialogs, TheSourcesOfVelocityExcludeEachOther)
{
    SbAmpVsAngle step;
    step.UseConstantVelocity = true;
    // The exponent can be edited only while AkiRichards is chosen, and the constant only while the
    // card is not. Clicks on UseCardVelocity switch it on, off and on again, so the card is the
    // source when Ok is pressed.
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("GardnerExponent"));
                      dialog.Click("AkiRichards");
                      EXPECT_TRUE(dialog.IsEnabled("GardnerExponent"));
                      dialog.Click("UseCardVelocity");
                      EXPECT_FALSE(dialog.IsEnabled("ConstantVelocity"));
                      dialog.Click("UseCardVelocity");
                      EXPECT_TRUE(dialog.IsEnabled("ConstantVelocity"));
                      dialog.Click("UseCardVelocity");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.VelocityPort.InUse && !step.UseConstantVelocity);
}
