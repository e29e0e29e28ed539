// The migrations that change the kind, sampling or length of what they give declare it from their
// parameters and their input's description, so that the job judges the steps after them before anything
// runs: what each declares is what its start gives.
#include "MigrationModels.h"
#include "SliceModels.h"
#include "engine/SbExec.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/cards/CardFiles.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/GivenDescription.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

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

/// A step whose window must start within the traces it receives, as a later segment's step.
class WindowedStep : public SbProcessingStep
{
public:
    static inline const StepInfo Info{.Code = 9190, .Title = "Windowed Step"};
    float StartTime = 0;

    WindowedStep() : SbProcessingStep(Info) {}
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

private:
    void Describe(ParameterTable& table) override
    {
        table.Add("StartTime", StartTime, "ms on the trace's axis").InTrace();
    }
};

/// A flow that begins with a dataset of `data`, read by the two keys with a record at each change of the
/// first: what the job can foresee before anything runs.
FlowBuilder& Read(TestJob& job, const TestData& data, TraceHeaderKey primary = TraceHeaderKey::FieldFile,
                  TraceHeaderKey secondary = TraceHeaderKey::Channel)
{
    SaveDataset(job.Project, "input.sgy", data);
    return job.NewFlow().Then<SbSeismicFile>({{"FileName", "input.sgy"},
                                              {"PrimarySortKey", primary},
                                              {"SecondarySortKey", secondary},
                                              {"RecordKey", 0},
                                              {"OverrideSort", true}});
}

/// Runs the job's flow as two segments: the dataset step of primary index `writer` writes, and the dataset
/// step that it feeds reads what it wrote and begins the second segment.
JobOutput RunAsTwoSegments(TestJob& job, int writer)
{
    const FlowBuilder& flow = job.Flow;
    QString xml = QString::fromUtf8(flow.Xml());
    const QString feed = QString(R"(<ProcessLink FromIndex="%1"/>)").arg(writer);
    const qsizetype link = xml.indexOf(feed);
    const qsizetype head = xml.lastIndexOf("<ProcessingStep ", link);
    const qsizetype icon = xml.indexOf(R"( IconType="1">)", head);
    EXPECT_TRUE(link > 0 && head > 0 && icon > head && icon < link);
    xml.replace(link, feed.size(), R"(<ProcessLink FromIndex="HeadNode"/>)");
    xml.replace(icon, QString(R"( IconType="1")").size(), "");
    JobOutput output;
    job.Console.Clear();
    SbExec executor({job.Project.Get(), &job.Console, &flow.Registry,
                     job.Project.Write("Flows/Jobs/segments.xml", xml.toUtf8()), 1, nullptr, nullptr});
    if (executor.IsLoaded()) {
        executor.start();
        executor.wait();
    }
    output.Result = executor.Result();
    output.Console = job.Console.Text();
    return output;
}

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

// What a migration declares, a later segment that reads what it writes is judged by when the job starts:
// a window beyond its traces is refused before the first segment runs, and writes nothing.
TEST(DeclaredOutput, ALaterSegmentIsJudgedAtTheStartAgainstWhatTheMigrationGives)
{
    const auto tables = [](TestJob& job) {
        LinkDepthTables(
            job, StraightTables(TableKind::Sources, {200}, LocationEvery10, 2000, 0),
            StraightTables(TableKind::Receivers, PlacesEvery10(0, 800), LocationEvery10, 2000, 0));
    };
    struct Case
    {
        const char* Name;
        std::function<FlowBuilder&(TestJob&)> Segment1;
        std::function<void(TestJob&)> Link;
        float Beyond; ///< A start past the last of the migration's samples, not of its input's.
        float Within;
    };
    const Case cases[] = {
        {"depth migration",
         [](TestJob& job) -> FlowBuilder& {
             return Read(job, DelayedShot(0))
                 .Then<SbKirchhoffPreStackDepth>(
                     {{"FirstDepth", 100}, {"DepthIncrement", 10}, {"LastDepth", 700}});
         },
         tables, 800, 500},
        {"constant-velocity panels",
         [](TestJob& job) -> FlowBuilder& {
             return Read(job, DelayedShot(0))
                 .Then<SbConstantVelocityPrestackMig>({{"NumberOfVelocities", 2},
                                                       {"ConstantStartTime", true},
                                                       {"ConstantStartTimeValue", 0.2},
                                                       {"ConstantEndTime", true},
                                                       {"ConstantEndTimeValue", 0.4}});
         },
         LinkCard, 500, 300},
        {"PSPI image",
         [](TestJob& job) -> FlowBuilder& {
             Settings settings = PspiDepthImage(800);
             settings.push_back({"UseCMPVelocity", true});
             TestData slices = DiffractorSlices();
             slices.Description.HeaderKeys.AddKey(TraceHeaderKey::SliceNumber);
             slices.Description.SortKeys = {TraceHeaderKey::SliceNumber, TraceHeaderKey::Cmp,
                                            TraceHeaderKey::None, TraceHeaderKey::None,
                                            RecordFlag::OnPrimary};
             return Read(job, slices, TraceHeaderKey::SliceNumber, TraceHeaderKey::Cmp)
                 .Then<Sb2DPreStackPSPIMigration>(settings);
         },
         {},
         900,
         400},
    };
    for (const Case& test : cases) {
        for (const bool beyond : {true, false}) {
            SCOPED_TRACE(testing::Message() << test.Name << (beyond ? ", beyond" : ", within"));
            TestJob job(SurveyType::TwoD, MidpointsOf10);
            FlowBuilder& flow = test.Segment1(job);
            if (test.Link)
                test.Link(job);
            // The segment's second output keeps it open past the first, whose successor it then reaches.
            flow.Then<SbSeismicFile>({{"FileName", "image.sgy"}})
                .From(1)
                .Then<SbSeismicFile>({{"FileName", "copy.sgy"}})
                .From(2)
                .Then<SbSeismicFile>({{"FileName", "image.sgy"}})
                .Then<WindowedStep>({{"StartTime", beyond ? test.Beyond : test.Within}})
                .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
            const JobOutput output = RunAsTwoSegments(job, 2);
            if (beyond) {
                EXPECT_TRUE(output.Failed());
                EXPECT_THAT(output.Console,
                            HasSubstr("StartTime must be a time before the end of the trace"));
                EXPECT_THAT(output.Console, Not(HasSubstr("Execution of segment")));
                EXPECT_FALSE(QFile::exists(job.Project.Path("Seismic/image.sgy")));
            } else {
                EXPECT_TRUE(output.Completed()) << output.Console;
                EXPECT_THAT(output.Console, HasSubstr("Execution of segment 2 complete"));
            }
        }
    }
}
