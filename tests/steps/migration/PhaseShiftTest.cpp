#include "StackedDiffraction.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "support/cards/CardFiles.h"
#include "support/segyio/SegyioFile.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

JobOutput Migrate(TestData line, const Settings& settings)
{
    return MigrateLine<SbPhaseShftMig>(std::move(line), settings);
}

/// Two functions of RMS velocities: 1000 m/s at line 1 location 1, 3000 m/s at line 1 location 50.
QString TwoFunctions(TestJob& job)
{
    return job.Project.Write(
        "Auxiliary/v.txt",
        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
            NumberLines(
                {{2}, {1, 1, 2, 0, 0}, {0, 1000}, {4000, 1000}, {1, 50, 2, 0, 0}, {0, 3000}, {4000, 3000}}));
}

} // namespace

TEST(PhaseShiftMigration, DiffractionFocusesAtItsApex)
{
    const JobOutput image =
        RequireCompleted(Migrate(Diffraction(201, 100, 0.8), {{"ConstantVelocity", 2000}}));
    ExpectFocus(image, 100, 200, 3);
    EXPECT_EQ(image.Trace(0, 37).Header.CmpLocation, 38);
    EXPECT_EQ(image.Trace(0, 37).Samples().size(), 400u);
}

TEST(PhaseShiftMigration, SegyLineFocusesAtItsApex)
{
    const TestData line = Diffraction(201, 100, 0.8);
    ExpectFocus(RequireCompleted(MigrateSegyLine<SbPhaseShftMig>(
                    line, {{"ConstantVelocity", 2000}, {"ItSpecifiesSpacing", true}, {"TraceSpacing", 10}})),
                100, 200, 3);
}

TEST(PhaseShiftMigration, CardGivesTheMeanOrTheSelectedFunction)
{
    // The mean of 1000 and 3000 m/s, or the function at location 50 scaled by 2/3, is the diffraction's
    // 2000 m/s; the function at location 1 is not.
    const auto migrate = [](const Settings& settings) {
        TestJob job(SurveyType::TwoD);
        job.Input(Diffraction(201, 100, 0.8)).Then<SbPhaseShftMig>(settings);
        job.Flow.Link<SbVelocityFunction>({{"FileName", TwoFunctions(job)}});
        return RequireCompleted(job.Run());
    };
    ExpectFocus(migrate({{"UseFileVelocity", true}, {"ConstantVelocity", 900}}), 100, 200, 3);
    ExpectFocus(migrate({{"UseFileVelocity", true},
                         {"UseAverageVelocity", false},
                         {"SelectVelocityFunction", true},
                         {"VelocityLocationNumber", 50},
                         {"VelocityScalar", 2.0 / 3}}),
                100, 200, 3);
    const JobOutput wrong =
        migrate({{"UseFileVelocity", true}, {"UseAverageVelocity", false}, {"VelocityLocationNumber", 1}});
    EXPECT_GT(HalfMaximumWidth(wrong, EnvelopePeak(wrong)), 5);
}

TEST(PhaseShiftMigration, TaperWeightsTheEdgeTraces)
{
    const TestData flat = StackedLine(60, 10, 100, 4, [](int, double time) { return Ricker(time - 200); });
    const JobOutput none =
        RequireCompleted(Migrate(flat, {{"TraceTaperLength", 0}, {"ConstantVelocity", 10}}));
    const JobOutput tapered =
        RequireCompleted(Migrate(flat, {{"TraceTaperLength", 10}, {"ConstantVelocity", 10}}));
    EXPECT_NEAR(Envelope(tapered.Samples(0, 0))[50] / Envelope(none.Samples(0, 0))[50], 0.08, 0.03);
    EXPECT_NEAR(Envelope(tapered.Samples(0, 30))[50] / Envelope(none.Samples(0, 30))[50], 1, 0.03);
}

TEST(PhaseShiftMigration, RefusesWhatCannotMigrate)
{
    const TestData line = Diffraction(21, 10, 0.2, 100);
    TestData noSpacing = line;
    noSpacing.Description.CmpInterval = 0;
    // The refusal names what mends it: the two rows, and the geometry steps that set the CMP interval.
    const std::string unspaced = Migrate(noSpacing, {}).Console;
    EXPECT_THAT(unspaced,
                HasSubstr("the trace spacing must be above 0. The input dataset has no CMP interval: "
                          "set ItSpecifiesSpacing and give the distance between adjacent traces in "
                          "TraceSpacing, or run the data through a geometry step (Geometry "
                          "Definition, Simple Marine Geometry or UKOOA P1/90 Geometry Definition)"));
    EXPECT_THAT(Migrate(line, {{"ItSpecifiesSpacing", true}, {"TraceSpacing", -5}}).Console,
                HasSubstr("the trace spacing must be above 0: TraceSpacing, the distance between adjacent "
                          "traces that ItSpecifiesSpacing takes, is -5"));

    // The section is extended across by what its migration can reach, here far beyond any transform: refused
    // before any record, naming the rows that give the highest velocity and their values.
    const std::pair<Settings, const char*> beyondReach[] = {
        {{{"ConstantVelocity", 1e9}}, "ConstantVelocity 1e+09 times VelocityScalar 1, 1e+09,"},
        {{{"VelocityScalar", 1e9}}, "ConstantVelocity 1500 times VelocityScalar 1e+09, 1.5e+12,"},
    };
    for (const auto& [settings, velocity] : beyondReach) {
        const JobOutput refused = Migrate(line, settings);
        EXPECT_TRUE(refused.Failed());
        EXPECT_EQ(refused.Records.size(), 0U);
        EXPECT_THAT(
            refused.Console,
            HasSubstr(std::string("a trace and the 720720 beyond it that its migration can reach at ") +
                      velocity + " are more than the transform takes, 720720"));
    }
    RequireCompleted(Migrate(line, {{"ConstantVelocity", 20000}, {"VelocityScalar", 5}}));
    TestJob fast(SurveyType::TwoD);
    fast.Input(line).Then<SbPhaseShftMig>({{"UseFileVelocity", true}, {"VelocityScalar", 1e9}});
    fast.Flow.Link<SbVelocityFunction>({{"FileName", TwoFunctions(fast)}});
    EXPECT_THAT(fast.Run().Console, HasSubstr("card times VelocityScalar 1e+09"));

    // A velocity that is not above 0 is refused by its row, the constant only where no card is linked;
    // the sound values beside them run.
    for (const auto& [name, value] :
         {std::pair{"ConstantVelocity", 0.0}, std::pair{"ConstantVelocity", -2000.0},
          std::pair{"VelocityScalar", 0.0}, std::pair{"VelocityScalar", -1.0}}) {
        const JobOutput refused = Migrate(line, {{name, value}});
        EXPECT_TRUE(refused.Failed()) << name << " " << value;
        EXPECT_THAT(refused.Console, HasSubstr(name));
    }
    RequireCompleted(Migrate(line, {{"ConstantVelocity", 2000}, {"VelocityScalar", 0.5}}));
    TestJob carded(SurveyType::TwoD);
    carded.Input(line).Then<SbPhaseShftMig>({{"UseFileVelocity", true}, {"ConstantVelocity", 0}});
    carded.Flow.Link<SbVelocityFunction>({{"FileName", TwoFunctions(carded)}});
    RequireCompleted(carded.Run());
    // A negative taper length tapers nothing, as 0 does, and says so.
    EXPECT_THAT(RequireCompleted(Migrate(line, {{"TraceTaperLength", -3}})).Console,
                HasSubstr("TraceTaperLength is -3, and no trace is tapered, as with 0"));

    TestJob empty(SurveyType::TwoD);
    empty.Input(line).Then<SbPhaseShftMig>({{"UseFileVelocity", true}});
    empty.Flow.Link<SbVelocityFunction>(
        {{"FileName",
          empty.Project.Write("Auxiliary/v.txt", CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                                     NumberLines({{0}}))}});
    EXPECT_THAT(empty.Run().Console, HasSubstr("card holds no functions"));

    TestJob missing(SurveyType::TwoD);
    missing.Input(line).Then<SbPhaseShftMig>({{"UseFileVelocity", true}});
    missing.Flow.Link<SbVelocityFunction>({{"FileName", missing.Project.Path("Auxiliary/none.txt")}});
    EXPECT_TRUE(missing.Run().Failed());
}

TEST(PhaseShiftMigration, DialogKeepsTheCardAndTheConstantApart)
{
    SbPhaseShftMig step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("UseAverageAuxiliaryVelocity"));
                      EXPECT_TRUE(dialog.IsEnabled("ConstantVelocity"));
                      dialog.Click("UseAuxiliaryVelocity");
                      EXPECT_FALSE(dialog.IsChecked("UseConstantVelocity"));
                      EXPECT_FALSE(dialog.IsEnabled("ConstantVelocity"));
                      EXPECT_FALSE(dialog.IsEnabled("AuxiliaryLineNumber"));
                      dialog.Click("SelectAuxiliaryFunction");
                      dialog.Type("AuxiliaryLocationNumber", "7");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.VelocityPort.InUse);
    EXPECT_FALSE(step.UseConstantVelocity);
    EXPECT_TRUE(step.SelectVelocityFunction);
    EXPECT_FALSE(step.UseAverageVelocity);
    EXPECT_EQ(step.VelocityLocationNumber, 7);
}

namespace {

/// A plane dipping `degrees` at `velocity` m/s, the highest, in the time section of `traces` 10 m apart, 1 s
/// at 4 ms, ending at `end` ms on the last trace; with `pad` zero traces on each side and `after` zero
/// samples after, as padded by hand.
TestData DippingLine(int traces, double degrees, double velocity, double end, int pad = 0, int after = 0)
{
    constexpr double spacing = 10;
    const double slope = 2000 * std::sin(degrees * std::numbers::pi / 180) / velocity; // ms a metre
    return StackedLine(traces + 2 * pad, spacing, 251 + after, 4, [=](int trace, double time) {
        const int own = trace - pad;
        if (own < 0 || own >= traces || time > 1000)
            return 0.0;
        return Ricker(time - (end - slope * spacing * (traces - 1 - own)));
    });
}

/// An interval velocity card of one function, rising from 1500 m/s at 10 ms to 3500 m/s at 1 s, or of a
/// constant.
JobOutput MigrateWithCard(const TestData& line, double first, double last)
{
    TestJob job(SurveyType::TwoD);
    job.Input(line).Then<SbPhaseShftMig>({{"UseFileVelocity", true}, {"TraceTaperLength", 0}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName",
          job.Project.Write("Auxiliary/v.txt",
                            CardHead("13 KAJ 3.0 Interval Velocity File", "CMP") +
                                NumberLines({{1}, {1, 1, 2, 0, 0}, {10, first}, {1000, last}}))}});
    return RequireCompleted(job.Run());
}

} // namespace

// The dip cut measures each time against the end of the traces extended in time, so that under a velocity
// that rises with time it removes nothing that migrates from the record's own times: the image is that of
// the line padded by hand with zero traces and samples. Measured against the record's own end, the cut
// took up to 0.25 of the peak of a 40-degree dip's image under the rising velocity, and at a constant one
// the image overshot just past the record's time times the dip's cosine.
TEST(PhaseShiftMigration, TheImageIsThatOfTheLinePaddedByHandAtAnyVelocityFunction)
{
    constexpr int pad = 60, after = 250;
    for (const auto& [traces, degrees, first, last] : {std::tuple{129, 40.0, 1500.0, 3500.0},
                                                       {129, 25.0, 1500.0, 3500.0},
                                                       {64, 40.0, 1500.0, 3500.0},
                                                       {129, 55.0, 2000.0, 2000.0},
                                                       {129, 40.0, 1500.0, 1500.0}}) {
        SCOPED_TRACE(testing::Message() << traces << " traces, " << degrees << " degrees, " << first << " to "
                                        << last << " m/s");
        const JobOutput image = MigrateWithCard(DippingLine(traces, degrees, last, 970), first, last);
        const JobOutput padded =
            MigrateWithCard(DippingLine(traces, degrees, last, 970, pad, after), first, last);
        double peak = 0;
        double largest = 0;
        int where = -1;
        for (int trace = 0; trace < traces; ++trace) {
            const std::vector<double> own = image.Samples(0, trace);
            const std::vector<double> reference = padded.Samples(0, trace + pad);
            for (std::size_t j = 0; j < own.size(); ++j) {
                peak = std::max(peak, std::abs(reference[j]));
                if (std::abs(own[j] - reference[j]) > largest)
                    largest = std::abs(own[j] - reference[j]), where = trace * 1000 + static_cast<int>(j);
            }
        }
        EXPECT_GT(peak, 0.05);
        EXPECT_LT(largest, 0.03 * peak)
            << largest / peak << " at trace " << where / 1000 << ", sample " << where % 1000;
    }
}

// The transform along time of a long record has many frequencies; each is taken from its index, where a
// sum of steps in single precision drifted towards the last: a flat event at the end of 2 s of 1 ms
// samples came out 0.011 low, and 0.11 once the transform took three times the record's extension.
TEST(PhaseShiftMigration, AFlatEventLateInALongRecordKeepsItsPeak)
{
    const TestData line = StackedLine(8, 100, 2000, 1, [](int, double time) { return Ricker(time - 1990); });
    const JobOutput image =
        RequireCompleted(Migrate(line, {{"ConstantVelocity", 500}, {"TraceTaperLength", 0}}));
    for (const int trace : {3, 4}) {
        const std::vector<double> samples = image.Samples(0, trace);
        EXPECT_NEAR(samples[1990], 1, 0.005) << trace;
        EXPECT_LT(LargestDifference(samples, line.Samples(0, trace)), 0.01) << trace;
    }
}
