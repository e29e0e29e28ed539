/*
 * Feeds a flow from a dataset in memory and gathers what leaves its last step, with the real
 * executor in between. Execute is the centre: it completes a copy of the flow, loads it into an
 * executor, runs that to its end and then collects the result and the console. The input step
 * reads the job's own data by reference; the output step appends to the output of the current call
 * and reports each record to a Stopper, if there is one. The Stopper's watching thread and the
 * worker at the output may both ask for the stop, so what they share is atomic. Run may repeat a
 * one-worker job at higher thread counts through the same path.
 */
#include "support/flow/TestJob.h"

#include "engine/SbExec.h"
#include "support/flow/WorkerCounts.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

class MemoryStep : public SbProcessingStep
{
protected:
    using SbProcessingStep::SbProcessingStep;

    void EditParameters() override {}
    void Describe(ParameterTable&) override {}
};

class MemoryInput : public MemoryStep
{
public:
    static constexpr StepInfo Info{.Code = TestJob::InputCode, .Title = "Memory Input", .MultiThread = true};

    // Holds a reference, so the dataset must outlive the step and stay unchanged while the job
    // runs.
    explicit MemoryInput(const TestData& data) : MemoryStep(Info), m_source(data) {}

    bool NeedsInputRecord() const override { return false; }

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        SeismicData& dataset = DescribeOutput();
        dataset.Description() = m_source.Description;
        // Counted from the records themselves, so that it holds even where the description's own
        // counts are behind.
        dataset.Records = static_cast<int>(m_source.Records.size());
        return true;
    }

    bool ProcessRecord() override
    {
        // Record numbers count from 1 and the vector from 0: record 1 is element 0. The index is
        // unchecked and relies on the count declared in InitializeJob.
        Output().CopyFrom(m_source.Records[CurrentRecordNumber() - 1]);
        // Set after the copy, so that it stands whatever number the source record carried.
        Output().RecordNumber = CurrentRecordNumber();
        return true;
    }

private:
    const TestData& m_source;
};

class MemoryOutput : public MemoryStep
{
public:
    static constexpr StepInfo Info{
        .Code = TestJob::OutputCode, .Title = "Memory Output", .MultiThread = true};

    /// `passed` hears the count of records taken so far, after each.
    MemoryOutput(TestData& data, std::function<void(int)> passed)
        : MemoryStep(Info), m_target(data), m_passed(std::move(passed))
    {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        SetOutputRule(OutputRule::PassInput);
        ProcessEmptyRecords();
        // Every step that the factory makes shares one target, so the copies leave the description
        // to the original.
        if (!IsCopy())
            m_target.Description = InputData().Description();
        return true;
    }

    bool ProcessRecord() override
    {
        // The append below has no lock of its own: waiting for the turn is what keeps the shared
        // vector in record order. Without a turn nothing is appended.
        if (!WaitForTurn())
            return false;
        m_target.Records.emplace_back().CopyFrom(Input());
        if (m_passed)
            m_passed(static_cast<int>(m_target.Records.size()));
        return true;
    }

private:
    TestData& m_target;
    std::function<void(int)> m_passed;
};

/// Watches a running job on a thread of its own, and stops it by the rule.
class Stopper
{
public:
    Stopper(const JobStop& rule, VokExec& executor) : m_rule(rule), m_executor(executor) {}
    // Covers a way out that skipped Finish, as destroying a joinable thread ends the program.
    // After an earlier Finish nothing is left to join.
    ~Stopper() { Finish(); }
    Q_DISABLE_COPY_MOVE(Stopper)

    /// On the worker that has just handed on the `count`-th record.
    void Passed(int count)
    {
        m_passed = count;
        // Equality starts the linger once: with Records at 3, the fourth record does not move the
        // time reached.
        if (m_rule.Records > 0 && count == m_rule.Records) {
            m_reached = Clock::now();
            if (m_rule.Linger <= std::chrono::milliseconds::zero())
                Stop();
        }
    }

    void Begin()
    {
        // Set before the watching thread starts, which then reads it without a lock.
        m_start = Clock::now();
        if (m_rule.Work)
            m_work = std::thread(m_rule.Work);
        m_watch = std::thread([this] { Watch(); });
    }

    /// Once the job has ended: joins the threads and tells the output how the job ended.
    void Finish(JobOutput* output = nullptr)
    {
        // Taken before the joins, whose waiting would otherwise count as time the job took to end.
        const Clock::time_point end = Clock::now();
        m_finished = true;
        if (m_watch.joinable())
            m_watch.join();
        // Nothing here tells the work to end: it must return by itself, or this waits on.
        if (m_work.joinable())
            m_work.join();
        if (!output)
            return;
        // The clock's zero point stands for no stop, and then EndedAfterStop stays empty.
        if (const Clock::time_point stop = m_stoppedAt.load(); stop != Clock::time_point())
            output->EndedAfterStop = std::chrono::duration_cast<std::chrono::milliseconds>(end - stop);
        // Readable without a lock, since the watching thread that writes it has been joined.
        if (!m_problem.empty()) {
            output->Result = JobResult::Failed;
            output->Console += "\n[test] " + m_problem + "\n";
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    void Stop()
    {
        Clock::time_point expected{};
        // The first caller alone gets through, so the time of the stop is set once and the
        // executor is asked once.
        if (m_stoppedAt.compare_exchange_strong(expected, Clock::now()))
            m_executor.RequestStop();
    }

    // Looks every 5 ms until Finish; after a stop it just waits. With AfterRecord(3, 50 ms) and
    // the third record out at 200 ms, the first look at 250 ms or later stops the job.
    void Watch()
    {
        while (!m_finished) {
            const Clock::time_point now = Clock::now();
            if (m_stoppedAt.load() == Clock::time_point()) {
                // Read once, so that the test and the subtraction use the same value. It may be
                // later than `now`; the difference is then negative and the linger has not passed.
                const Clock::time_point reached = m_reached;
                if ((m_rule.Delay && now - m_start >= *m_rule.Delay) ||
                    (reached != Clock::time_point() && now - reached >= m_rule.Linger))
                    Stop();
                else if (m_rule.Ready && m_rule.Ready()) {
                    if (m_passed > 0)
                        m_problem = "a record left the flow before the input was ready to be stopped";
                    Stop();
                } else if (now - m_start >= m_rule.Bound) {
                    m_problem = "the job was still running after " + std::to_string(m_rule.Bound.count()) +
                                " ms, and was stopped";
                    Stop();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const JobStop& m_rule;
    VokExec& m_executor;
    Clock::time_point m_start;
    std::atomic<Clock::time_point> m_reached{}, m_stoppedAt{};
    std::atomic<int> m_passed = 0;
    std::atomic<bool> m_finished = false;
    std::string m_problem;
    std::thread m_watch, m_work;
};

} // namespace

TestJob::TestJob(SurveyType dimension, const std::function<void(SurveyRecord&)>& describe)
    : Project(dimension, describe)
{
    // The step is bound to this object's InputData when it is made, so a change between runs
    // reaches the next run. The factory keeps `this`, so the job must stay where it is.
    Flow.Registry.Add(InputCode, [this] { return std::make_unique<MemoryInput>(InputData); });
}

FlowBuilder& TestJob::NewFlow()
{
    FlowBuilder fresh;
    // Carries the registered steps over, the memory input among them; without it InputCode would
    // be unknown to the new flow.
    fresh.Registry = Flow.Registry;
    return Flow = fresh;
}

FlowBuilder& TestJob::Input(TestData data)
{
    InputData = std::move(data);
    return NewFlow().Then(InputCode);
}

QString TestJob::SaveFlow(const QString& name) const
{
    // The memory output is not in this file unless the caller added it, as Execute appends it to a
    // copy.
    return Project.Write("Flows/Jobs/" + name, Flow.Xml());
}

JobStop JobStop::After(std::chrono::milliseconds delay)
{
    JobStop stop;
    stop.Delay = delay;
    return stop;
}

JobStop JobStop::AfterRecord(int records, std::chrono::milliseconds linger)
{
    JobStop stop;
    stop.Records = records;
    stop.Linger = linger;
    return stop;
}

JobStop JobStop::WhileInitializing(std::function<bool()> ready)
{
    JobStop stop;
    stop.Ready = std::move(ready);
    return stop;
}

JobStop& JobStop::Alongside(std::function<void()> work)
{
    Work = std::move(work);
    return *this;
}

namespace {

// Zero turns the repeats off. Each thread has its own count.
thread_local int WorkerCountRepeats = 0;

/// What a job says that depends on its thread count.
bool SaysItsThreadCount(const QString& warning)
{
    return warning.endsWith("is not multi-thread enabled -") ||
           warning.endsWith("will be processed with a single thread.");
}

QStringList WarningsOf(const RecordingConsole& console)
{
    QStringList warnings;
    for (const QString& warning : console.Warnings()) {
        if (!SaysItsThreadCount(warning))
            warnings << warning;
    }
    return warnings;
}

void RunAgainAtEveryWorkerCount(TestJob& job, const JobOutput& atOne)
{
    // Copied before the repeats, as each run clears the console.
    const QStringList warnings = WarningsOf(job.Console);
    // Empty where the job only warned, so the repeats must then give no error either.
    const std::string firstError = job.Console.Errors().value(0).toStdString();
    // Zero during the repeats, so that no run among them starts repeats of its own. With 2
    // repeats, four runs follow: two at 4 workers and two at 8.
    const int repeats = std::exchange(WorkerCountRepeats, 0);
    for (const int threads : {4, 8}) {
        for (int repeat = 1; repeat <= repeats; ++repeat) {
            SCOPED_TRACE(testing::Message() << "at " << threads << " workers, run " << repeat);
            const JobOutput output = job.Run(threads);
            EXPECT_EQ(output.Result, atOne.Result) << output.Console;
            EXPECT_EQ(job.Console.Errors().value(0).toStdString(), firstError) << output.Console;
            EXPECT_EQ(WarningsOf(job.Console).join('\n').toStdString(), warnings.join('\n').toStdString());
        }
    }
    WorkerCountRepeats = repeats;
}

} // namespace

// Keeps the count it replaces, so that nested guards restore one another in reverse order.
AtEveryWorkerCount::AtEveryWorkerCount(int repeats) : m_outer(WorkerCountRepeats)
{
    WorkerCountRepeats = repeats;
}

AtEveryWorkerCount::~AtEveryWorkerCount() { WorkerCountRepeats = m_outer; }

JobOutput TestJob::Run(int threads, JobHost* host, DisplayHandOver* displays)
{
    JobOutput output = Execute(threads, host, displays, nullptr);
    if (threads == 1 && !host && WorkerCountRepeats > 0 &&
        (output.Failed() || !WarningsOf(Console).isEmpty()))
        RunAgainAtEveryWorkerCount(*this, output);
    return output;
}

// Goes straight to Execute, so a job with a stop rule is not repeated.
JobOutput TestJob::Run(const JobStop& stop, int threads) { return Execute(threads, nullptr, nullptr, &stop); }

JobOutput TestJob::Execute(int threads, JobHost* host, DisplayHandOver* displays, const JobStop* stop)
{
    JobOutput output;
    // Declared ahead of the factory that refers to it and filled once the executor exists, hence
    // the null test in the callback.
    std::unique_ptr<Stopper> stopper;
    // A copy, as the output step's factory refers to locals of this call and must not stay behind
    // in Flow.
    FlowBuilder flow = Flow;
    flow.Registry.Add(OutputCode, [&output, &stopper] {
        return std::make_unique<MemoryOutput>(output, [&stopper](int count) {
            if (stopper)
                stopper->Passed(count);
        });
    });
    // A flow that ends in a dataset gets no memory output, so no record is counted for a stop rule
    // either.
    if (!flow.EndsInDataset())
        flow.Then(OutputCode);

    // Cleared before the executor is built, so that what it says while loading is kept.
    Console.Clear();
    SbExec executor({Project.Get(), &Console, &flow.Registry, Project.Write("Flows/Jobs/run.xml", flow.Xml()),
                     threads, displays, TapeDrives},
                    host);
    if (stop)
        stopper = std::make_unique<Stopper>(*stop, executor);
    if (executor.IsLoaded()) {
        // A display host hears the job while it runs, as a window would.
        QEventLoop running;
        // Connected before the start, so that even a very short job ends the loop.
        QObject::connect(&executor, &VokExec::finished, &running, &QEventLoop::quit);
        if (stopper)
            stopper->Begin();
        executor.start();
        if (displays)
            running.exec();
        executor.wait();
    }
    // Delivers what the job's threads queued for this one before the caller looks at its hosts.
    if (host || displays)
        QCoreApplication::processEvents();
    output.Result = executor.Result();
    output.Console = Console.Text();
    // Comes after the result and the console are stored, as it may turn the result into a failure
    // and add a line.
    if (stopper)
        stopper->Finish(&output);
    return output;
}

JobOutput RequireCompleted(JobOutput output)
{
    if (!output.Completed())
        throw std::runtime_error("the job did not complete:\n" + output.Console);
    return output;
}
