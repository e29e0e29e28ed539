// Runs a flow through the real executor, in a temporary project, from memory to memory:
//
//     TestJob job;
//     job.Input(gathers).Then<SbBwFilter>({{"LowCutFrequency", 12}});
//     const JobOutput output = job.Run(8);
#pragma once

#include "engine/DisplayFeed.h"
#include "engine/JobControl.h"
#include "engine/JobHost.h"
#include "support/core/RecordingConsole.h"
#include "support/flow/FlowBuilder.h"
#include "support/flow/TestData.h"
#include "support/project/TemporaryProject.h"

#include <chrono>
#include <optional>

/// The records that left the flow's last step, in order. A flow that ends in a file gives none.
struct JobOutput : TestData
{
    JobResult Result = JobResult::Failed;
    std::string Console; ///< Every line of the run.

    /// From the stop of a JobStop to the job's end.
    std::optional<std::chrono::milliseconds> EndedAfterStop;

    bool Completed() const { return Result == JobResult::Completed; }
    bool Failed() const { return Result == JobResult::Failed; }
};

/// How a test ends a job whose input waits for data until the user stops it: from outside, through the
/// executor, as the user's stop and the termination signals do, from a thread of its own. A job still
/// running at `Bound` has hung: it is stopped then, and counts as failed, with a line that says so.
struct JobStop
{
    /// This long after the job starts.
    static JobStop After(std::chrono::milliseconds delay);
    /// Once `records` records have left the flow's last step and `linger` more has passed. Without
    /// `linger` the stop comes before the worker takes its next record.
    static JobStop AfterRecord(int records, std::chrono::milliseconds linger = {});
    /// As soon as `ready` holds: the test makes it true once the flow's first step waits in its
    /// initialisation. A record that has left the flow by then is reported as a failure.
    static JobStop WhileInitializing(std::function<bool()> ready);

    /// Runs on a thread of its own while the job runs, as a recorder that writes the input.
    JobStop& Alongside(std::function<void()> work);

    std::optional<std::chrono::milliseconds> Delay;
    int Records = 0;
    std::chrono::milliseconds Linger{0};
    std::function<bool()> Ready;
    std::function<void()> Work;
    std::chrono::milliseconds Bound{20'000};
};

class TestJob
{
public:
    static constexpr int InputCode = 9001;
    static constexpr int OutputCode = 9002;

    /// The arguments are those of TemporaryProject.
    explicit TestJob(SurveyType dimension = SurveyType::TwoD,
                     const std::function<void(SurveyRecord&)>& describe = {});

    TemporaryProject Project;
    RecordingConsole Console; ///< Of the last run.
    FlowBuilder Flow;
    TestData InputData;             ///< May be changed between runs.
    ScsiPort* TapeDrives = nullptr; ///< The tape drives that the job's steps are offered.

    /// Begins a new flow with a step that reads `data`.
    FlowBuilder& Input(TestData data);
    /// Begins a new flow, whose first step is the caller's.
    FlowBuilder& NewFlow();

    /// A host hears the steps' report-window signals, and a display host what the display steps show;
    /// both hear all before Run returns.
    JobOutput Run(int threads = 1, JobHost* host = nullptr, DisplayHandOver* displays = nullptr);
    /// Runs the job until `stop` ends it.
    JobOutput Run(const JobStop& stop, int threads = 1);
    /// Writes the flow as it stands into the project's job folder, and gives its path.
    QString SaveFlow(const QString& name = "job.xml") const;

private:
    JobOutput Execute(int threads, JobHost* host, DisplayHandOver* displays, const JobStop* stop);
};

/// The output of one step, whether the job completes or not.
template <class Step>
JobOutput TryStep(TestData input, const Settings& settings = {}, int threads = 1)
{
    TestJob job;
    job.Input(std::move(input)).Then<Step>(settings);
    return job.Run(threads);
}

/// Throws, with the console's text, unless the job completed.
JobOutput RequireCompleted(JobOutput output);

template <class Step>
JobOutput RunStep(TestData input, const Settings& settings = {}, int threads = 1)
{
    return RequireCompleted(TryStep<Step>(std::move(input), settings, threads));
}
