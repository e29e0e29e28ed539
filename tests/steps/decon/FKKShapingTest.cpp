#include "DeconTestData.h"
#include "steps/decon/SbFKKShaping.h"
#include "support/widgets/Driver.h"

namespace {

// One cycle along the 16 locations and, if there are four lines, minus one across them.
TestData PlaneWave(int lines, std::complex<double> amplitude = 1)
{
    return FrequencySlices(lines, [=](int line, int location) {
        return amplitude * std::polar(1.0, 2 * std::numbers::pi * (location / 16.0 - line / 4.0));
    });
}

JobOutput Shape(TestData slices, const Settings& settings, SurveyType dimension = SurveyType::TwoD)
{
    TestJob job(dimension);
    // At 3200 m/s the wave along the line has the frequency 40 Hz, and that across the lines 80 Hz.
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        survey.MidpointDimension = survey.CrosslineDimension = 2.5;
        survey.InlineDimension = 5;
    });
    job.Input(std::move(slices)).Then<SbFKKShaping>({{"StartFrequency", 10}, {"Velocity", 3200}});
    job.Flow.Set(SbFKKShaping::Info.Code, settings);
    return job.Run();
}

} // namespace

TEST(FKKShaping, EachModeScalesAPlaneWaveByItsFilter)
{
    struct Case
    {
        Settings Mode;
        int Hertz;
        std::complex<double> Factor;
    };
    const Case cases[] = {
        {{{"ApplyMode", true}}, 80, 10.0 / 80},
        {{{"ApplyMode", true}, {"PhaseShift", true}}, 10, {0, 1}},
        {{{"RemoveMode", true}}, 80, 80.0 / 10},
        {{{"ApplyPreMigMode", true}}, 30, 10.0 / 50},
        {{{"ApplyPreMigMode", true}}, 100, 10.0 / 100},
        {{}, 30, 30.0 / 50},
        {{{"ReplaceMode", false}}, 30, 0},
    };
    for (const auto& [mode, hertz, factor] : cases) {
        const int slice = hertz / 10 - 1;
        EXPECT_LT(LargestDifference(RequireCompleted(Shape(PlaneWave(1), mode)).Samples(slice),
                                    PlaneWave(1, factor).Samples(slice)),
                  1e-5)
            << hertz << " Hz, " << factor;
    }
}

TEST(FKKShaping, InThreeDimensionsBothWavenumbersCount)
{
    // 10, 40 and 80 Hz combine to 90.
    const JobOutput output = RequireCompleted(Shape(PlaneWave(4), {}, SurveyType::ThreeD));
    EXPECT_LT(LargestDifference(output.Samples(0, 3), PlaneWave(4, 10.0 / 90).Samples(0, 3)), 1e-5);
}

TEST(FKKShaping, RefusesWhatIsNoSliceOfItsSurvey)
{
    ExpectRefusal(Shape(MakeTraces({{1, 2}}), {}), "The input data is not frequency slices.");
    ExpectRefusal(Shape(PlaneWave(4), {}), "more traces than the dataset has CMP lines");
    ExpectRefusal(Shape(PlaneWave(1), {}, SurveyType::CrookedLine), "neither 2D nor 3D");
    ExpectRefusal(Shape(PlaneWave(1), {{"StartFrequency", 4}}),
                  "StartFrequency must be at least half the frequency step of the slices, 5 Hz, not 4");
    ExpectRefusal(Shape(PlaneWave(4), {{"SpecifyLineSpacing", true}}, SurveyType::ThreeD),
                  "LineSpacing must be above 0, not 0");

    TestData slices = PlaneWave(1);
    slices.Trace(4).Header.SliceNumber = 11;
    ExpectRefusal(Shape(slices, {}), "slice 11 lies outside");
    slices.Description.Grid.LocationIncrement = 5;
    ExpectRefusal(Shape(slices, {}), "Expected 4 cmp locations per trace, but 16 complex samples read");
}

TEST(FKKShaping, TheModeBoxesActAsOneChoice)
{
    SbFKKShaping step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("RemoveMode");
                      EXPECT_FALSE(dialog.IsEnabled("Velocity"));
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.RemoveMode);
    EXPECT_FALSE(step.ReplaceMode);
}
