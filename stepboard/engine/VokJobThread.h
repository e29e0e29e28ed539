// One worker of a segment. Worker 0 runs the flow's own steps, every other one its own copies. A worker
// initialises its steps, waits for the others, and then passes record after record through them.
#pragma once

#include "engine/SbProcessingStep.h"
#include "engine/StepFactory.h"

#include <QRunnable>
#include <QSemaphore>

class VokExec;

class VokJobThread : public QRunnable
{
public:
    VokJobThread(VokExec& executor, SegmentRun& segment, int threadIndex);

    // Called by the executor, in this order.

    /// Takes the steps, or copies them. False, with the message given, when a copy cannot be made.
    bool CloneSteps(const StepFactory& factory);
    /// After the worker has been started: returns when its steps are initialised, or never will be.
    void WaitUntilInitialized() { m_initialized.acquire(); }
    /// After WaitUntilInitialized: whether every step of the worker was initialised.
    bool IsInitialized() const { return m_ready; }
    void BeginRecords() { m_mayBegin.release(); }
    /// After the worker has ended: EndOfData for its steps in order.
    void SignalEndOfData();
    /// Finalises the steps that were initialised: the flow's own last to first, copies first to last.
    void FinalizeSteps();

    void run() override;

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
    QSemaphore m_initialized, m_mayBegin;
};
