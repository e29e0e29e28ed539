// One worker of a segment. Worker 0 runs the flow's own steps, every other one its own copies. A worker
// initialises its steps, waits for the others, and then passes record after record through them.
#pragma once

#include "engine/SbProcessingStep.h"
#include "engine/StepFactory.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class VokExec;

class VokJobThread
{
public:
    VokJobThread(VokExec& executor, SegmentRun& segment, int threadIndex);
    /// Lets a worker that was started and never told to begin go, and joins it.
    virtual ~VokJobThread();
    VokJobThread(const VokJobThread&) = delete;
    VokJobThread& operator=(const VokJobThread&) = delete;

    // Called by the executor, in this order.

    /// Takes the steps, or copies them. False, with the message given, when a copy cannot be made.
    bool CloneSteps(const StepFactory& factory);
    /// Starts the worker's thread, which initialises the steps.
    void Start();
    /// After Start: returns when the worker's steps are initialised, or never will be.
    void WaitUntilInitialized();
    /// After WaitUntilInitialized: whether every step of the worker was initialised.
    bool IsInitialized() const { return m_ready; }
    void BeginRecords();
    /// Returns when the worker's thread has ended.
    void Join();
    /// After Join: EndOfData for its steps in order.
    void SignalEndOfData();
    /// After Join: finalises the steps that were initialised: the flow's own last to first, copies first
    /// to last.
    void FinalizeSteps();

protected:
    /// The first step is initialised: fix the number of records. False ends the initialisation.
    virtual bool OpenInput(SbProcessingStep& input);
    /// Each later step, before it is initialised.
    virtual void PrepareStep(SbProcessingStep&) {}
    /// The step at `position` has processed record `number`, and has yet to pass its gate.
    virtual void StepProcessed(SbProcessingStep&, size_t /*position*/, int /*number*/) {}
    virtual void RecordProcessed() {}

    SegmentRun& m_segment;
    const int m_threadIndex;

private:
    void Run();
    bool InitializeJob();
    bool InitializeStep(size_t position);
    void LetStepsTakeTheirInput();
    /// Whether the input had the record.
    bool ProcessRecord(int number);
    bool RunStep(size_t position, int number);
    /// Runs one operation of a step. An exception ends here, and fails the job.
    bool Guarded(const SbProcessingStep& step, const std::function<bool()>& operation) const;
    /// After a false result: whether that is a failure, which is then recorded.
    bool FailUnlessStopped();

    VokExec& m_executor;
    VokConsole* m_console;
    std::vector<std::unique_ptr<KajStep>> m_copies;
    std::vector<SbProcessingStep*> m_steps;
    size_t m_initializedSteps = 0;
    bool m_ready = false; ///< Every step initialised, and the input open.

    // The executor and the worker hand over through these: the worker's steps once they are initialised,
    // and the go-ahead for the records.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_initialized = false;
    bool m_mayBegin = false;
    std::thread m_thread;
};
