// The migrations that change the kind, sampling or length of what they give declare it from their
// parameters and their input's description, so that the job judges the steps after them before anything
// runs: what each declares is what its start gives.
#include "MigrationModels.h"
#include "SliceModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/migration/SbPSPIMigration.h"
#include "support/cards/CardFiles.h"

#include <gtest/gtest.h>

namespace {

struct Given
{
    DatasetKind Kind;
    float Interval;
    float Start;
    int Samples;

    explicit Given(const DatasetDescription& data)
        : Kind(data.Kind), Interval(data.SampleInterval), Start(data.StartValue),
          Samples(data.SamplesPerTrace)
    {}
    bool operator==(const Given&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Given& given)
{
    return stream << "kind " << static_cast<int>(given.Kind) << ", " << given.Samples << " samples of "
                  << given.Interval << " from " << given.Start;
}

/// Runs `input` through `Step` alone, with what `link` adds, and compares what the step declares it gives
/// with what its start gave.
template <class Step>
void ExpectDeclaredAsGiven(TestJob& job, const TestData& input, const Settings& settings,
                           const std::function<void(TestJob&)>& link = {})
{
    job.Input(input).Then<Step>(settings);
    if (link)
        link(job);
    const JobOutput output = RequireCompleted(job.Run());

    Step step;
    StepParameterList parameters;
    for (const Setting& setting : settings)
        parameters.push_back({setting.Name, setting.Value.toString()});
    step.SetParameters(parameters);
    DatasetDescription declared = input.Description;
    ASSERT_TRUE(step.DescribeGiven(declared)) << Step::Info.Title;
    EXPECT_EQ(Given(declared), Given(output.Description)) << Step::Info.Title;
    EXPECT_NE(Given(declared), Given(input.Description)) << Step::Info.Title;
}

void LinkCard(TestJob& job)
{
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 2000}, {4000, 2000}}))}});
}

/// A shot whose traces start at `delay` ms.
TestData DelayedShot(float delay)
{
    TestData shot = ShotOverDiffractor(200, 81, 10, 400, 600, 2000);
    NumberStations(shot);
    shot.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
    shot.Description.StartValue = delay;
    return shot;
}

const auto MidpointsOf10 = [](SurveyRecord& survey) { survey.MidpointDimension = 10; };

} // namespace

TEST(DeclaredOutput, PspiMigrationsDeclareTheirImagesAxis)
{
    for (const bool depth : {true, false}) {
        Settings settings = PspiDepthImage(800);
        if (!depth) {
            settings.push_back({"DepthMigration", false});
            settings.push_back({"MaxTime", 1000});
        }
        TestJob post(SurveyType::TwoD, MidpointsOf10);
        ExpectDeclaredAsGiven<SbPSPIMigration>(post, ExplodingDiffractor(101, 500, 400), settings);

        settings.push_back({"UseCMPVelocity", true});
        TestJob pre(SurveyType::TwoD, MidpointsOf10);
        ExpectDeclaredAsGiven<Sb2DPreStackPSPIMigration>(pre, DiffractorSlices(), settings);
    }
}

TEST(DeclaredOutput, DepthMigrationDeclaresItsDepthAxisAndConstantVelocityItsWindow)
{
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        TestJob depth;
        ExpectDeclaredAsGiven<SbKirchhoffPreStackDepth>(
            depth, DelayedShot(delay), {{"FirstDepth", 100}, {"DepthIncrement", 10}, {"LastDepth", 1000}},
            [](TestJob& job) {
                LinkDepthTables(
                    job, StraightTables(TableKind::Sources, {200}, LocationEvery10, 2000, 0),
                    StraightTables(TableKind::Receivers, PlacesEvery10(0, 800), LocationEvery10, 2000, 0));
            });

        TestJob panels;
        ExpectDeclaredAsGiven<SbConstantVelocityPrestackMig>(panels, DelayedShot(delay),
                                                             {{"NumberOfVelocities", 2},
                                                              {"ConstantStartTime", true},
                                                              {"ConstantStartTimeValue", 0.6},
                                                              {"ConstantEndTime", true},
                                                              {"ConstantEndTimeValue", 1.0}},
                                                             LinkCard);
    }
}
