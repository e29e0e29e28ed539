// A step that changes the traces' kind, sampling, start or length says so before anything runs, so that the
// job judges the steps after it on the traces that they will receive: a time that lies within the input's
// traces, but beyond those that the step gives, is refused at the job's start, before any segment begins,
// in the words of the traces that the step then gives.
#include "CatalogueShots.h"
#include "engine/ParameterTable.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int SeismicFile = 1317, TrimStatics = 1812;

/// A stacked 2-D line of 40 CMPs, 1000 samples of 2 ms.
TestData Line()
{
    TestData line = MakeGathers({.Records = 1, .Traces = 40, .Samples = 1000},
                                [](const TraceHeaderValues& header, double time) {
                                    return Ricker(time - 600) + 0.1 * Noise(header.Channel, 1, time);
                                });
    line.Change([](SeismicTrace& trace) {
        trace.Header.Cmp = trace.Header.CmpLocation = trace.Header.Channel;
        trace.Header.Offset = 0;
    });
    line.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::Cmp, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnSecondary};
    line.UpdateDescription();
    return line;
}

/// The same line, a record of CMP locations on CMP line 1, as slices are made of it.
TestData SlicedLine()
{
    TestData line = Line();
    line.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    line.UpdateDescription();
    return line;
}

// The input is read from a dataset, whose index the job reads before anything runs.
JobOutput RunFlow(int code, const Settings& parameters, const TestData& input, const Settings& trim = {})
{
    TestJob job;
    for (const int used : {SeismicFile, code, TrimStatics})
        job.Flow.Registry.Add(used, [used] { return BuiltInSteps().Make(used); });
    SaveDataset(job.Project, "in.sgy", input);
    FlowBuilder& flow = job.NewFlow().Then(SeismicFile, {{"FileName", "in.sgy"}}).Then(code, parameters);
    if (!trim.empty())
        flow.Then(TrimStatics, trim);
    return job.Run();
}

} // namespace

TEST(GivenBeforeTheJob, ALaterStepsTimeBeyondTheTracesThatAStepGivesIsRefusedBeforeAnySegmentRuns)
{
    const struct
    {
        const char* Step;
        int Code;
        Settings Parameters;
        TestData Input;
    } cases[] = {
        {"time to depth", 902, {{"Increment", 4}, {"NumberOutputSamples", 200}}, Line()},
        {"F-K spectrum", 615, {}, Shots()},
        {"surface-wave dispersion image", 2014, {{"LastVelocity", 900}, {"VelocityIncrement", 2}}, Shots()},
        {"short-time Fourier decomposition",
         1604,
         {{"ProcessingStartTime", 400}, {"ProcessingEndTime", 800}},
         Line()},
        {"time slices", 413, {}, SlicedLine()},
        {"frequency slices", 427, {}, SlicedLine()},
        {"mask model on a manual grid",
         1104,
         {{"DefineGeometryManually", true}, {"NumberOfSamples", 150}, {"SamplingInterval", 4}},
         Shots()},
        {"velocity field of a layer cake on a manual line",
         2015,
         {{"UseCakelayeredModel", true},
          {"NbrOfLateralSamples", 20},
          {"NbrOfDepthSamples", 120},
          {"DepthInterval", 5}},
         Shots()},
        {"wavelet band enhancement",
         1609,
         {{"ProcessingStartTime", 400}, {"ProcessingEndTime", 800}},
         Line()},
    };
    for (const auto& [step, code, parameters, input] : cases) {
        SCOPED_TRACE(step);
        // What the step gives, as its start describes it.
        const JobOutput alone = RunFlow(code, parameters, input);
        ASSERT_TRUE(alone.Completed()) << alone.Console;
        const DatasetDescription& given = alone.Description;
        const ParameterTable::Trace reach{given.SampleInterval, given.SamplesPerTrace, given.StartValue};
        const double inputEnd = input.Description.StartValue +
                                double{input.Description.SampleInterval} * input.Description.SamplesPerTrace;
        ASSERT_LT(reach.End(), inputEnd) << "the case shows nothing unless the step's traces end first";

        const double winStart = std::round((reach.End() + inputEnd) / 2);
        const JobOutput refused =
            RunFlow(code, parameters, input, {{"WinStart", winStart}, {"WinLength", 4}, {"MaxStatic", 4}});
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console, HasSubstr("WinStart must be a time before the end of the trace"));
        EXPECT_THAT(
            refused.Console,
            HasSubstr(
                QString("ms, of traces %1, not %2.").arg(reach.ReachText()).arg(winStart).toStdString()));
        EXPECT_THAT(refused.Console, Not(HasSubstr("Execution of segment")));
    }
}
