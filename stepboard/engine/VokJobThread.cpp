/*
 * Carries one worker from taking its steps, through their initialisation and the records, to
 * finalising them. Run is the thread's body; the other public calls come from outside it, and the
 * two sides meet under m_mutex, first when initialisation has ended and then when the records may
 * begin. The step list has no lock of its own: it is filled before Start and used by the outside
 * calls again after Join. Each call into a step that can fail goes through Guarded, so no
 * exception leaves the thread by that way.
 */
#include "engine/VokJobThread.h"

#include "base/ThreadName.h"
#include "engine/SegmentRun.h"
#include "engine/VokExec.h"
#include "engine/WorkTeam.h"
#include "numerics/AllocationError.h"

#include <QEventLoop>

#include <algorithm>
#include <stdexcept>

VokJobThread::VokJobThread(VokExec& executor, SegmentRun& segment, int threadIndex)
    : m_segment(segment), m_threadIndex(threadIndex), m_executor(executor), m_console(executor.Console())
{}

VokJobThread::~VokJobThread()
{
    // Run waits for m_mayBegin even when initialisation failed, so a join without this go-ahead
    // would never return.
    BeginRecords();
    Join();
}

// The thread is given an event dispatcher, so that a step may wait for events on it.
void VokJobThread::Start()
{
    m_thread = std::thread([this] {
        NameThisThread(thread_names::Worker);
        const QEventLoop events;
        Run();
    });
}

void VokJobThread::WaitUntilInitialized()
{
    std::unique_lock lock(m_mutex);
    // The predicate covers a worker that finished initialising before this wait began, whose
    // notification is already gone.
    m_changed.wait(lock, [this] { return m_initialized; });
}

void VokJobThread::BeginRecords()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_mayBegin = true;
    }
    m_changed.notify_all();
}

void VokJobThread::Join()
{
    // False for a thread never started or already joined, so the destructor may call this after
    // the executor has.
    if (m_thread.joinable())
        m_thread.join();
}

bool VokJobThread::CloneSteps(const StepFactory& factory)
{
    if (m_threadIndex == 0) {
        m_steps = m_segment.Steps;
        return true;
    }
    for (const SbProcessingStep* step : m_segment.Steps) {
        // A null copy makes Guarded return false without failing the segment, which is why the job
        // is failed here. The null stays in m_copies but never reaches m_steps.
        if (!Guarded(*step, [&] {
                return m_copies.emplace_back(factory.CloneStep(*step, m_threadIndex)) != nullptr;
            })) {
            m_segment.Job.Fail();
            return m_console->Fail(QString("copy constructor failed for process '%1'.").arg(step->GetName()),
                                   true);
        }
        m_steps.push_back(static_cast<SbProcessingStep*>(m_copies.back().get()));
    }
    return true;
}

void VokJobThread::Run()
{
    const JobClaims::Working working(m_executor.Claims());
    bool ready = false;
    {
        const JobCommit::Reading::OfThread reading(m_segment.Reading);
        ready = InitializeJob();
    }
    {
        std::unique_lock lock(m_mutex);
        m_ready = ready;
        // Set after a failure too, or WaitUntilInitialized would hang; m_ready tells the outcome
        // and is written under the same lock.
        m_initialized = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_mayBegin; });
    }
    if (!m_ready)
        return;

    // The worker computes on a seat of the job's team, so that the team's helpers take only those that
    // no worker holds.
    const WorkTeam::Seat seat(m_segment.Team);
    // Empty on the first request; afterwards each request for a number also reports the one just
    // finished.
    std::optional<RecordCounter::Leaving> done;
    while (const int number = m_executor.NextRecordNumber(m_segment, done)) {
        bool existed = false;
        {
            const RecordLines::InRecord inRecord(&m_segment.Lines, number);
            existed = ProcessRecord(number);
        }
        // Comes after the inner block, so that inRecord is already destroyed when the number is
        // left.
        m_segment.Lines.Leave(number);
        done = RecordCounter::Leaving{number, existed};
    }
}

bool VokJobThread::InitializeJob()
{
    SbProcessingStep& input = *m_steps.front();
    if (!InitializeStep(0))
        return false;
    if (!Guarded(input, [&] { return OpenInput(input); })) {
        FailUnlessStopped();
        return false;
    }
    for (size_t position = 1; position < m_steps.size(); ++position) {
        PrepareStep(*m_steps[position]);
        if (!InitializeStep(position))
            return false;
    }
    // Has to follow the loop, because it compares the output records of all the steps.
    LetStepsTakeTheirInput();
    return true;
}

// A step may take over the traces of its input record only when that record is the output of another step,
// which refills it for every record, and no other step reads it.
void VokJobThread::LetStepsTakeTheirInput()
{
    std::vector<const SeismicRecord*> inputs(m_steps.size(), nullptr);
    for (size_t position = 1; position < m_steps.size(); ++position) {
        if (const std::optional<size_t> source = m_segment.Sources[position])
            inputs[position] = m_steps[*source]->GetOutputRecord();
    }
    // Records are compared by address, not by source position. If the steps at 2 and 3 both read
    // the output of step 1, that address counts twice and neither may take it over.
    for (size_t position = 1; position < m_steps.size(); ++position) {
        SbProcessingStep& step = *m_steps[position];
        const SeismicRecord* const input = inputs[position];
        const bool isOutput = std::ranges::any_of(
            m_steps, [input](SbProcessingStep* other) { return input == &other->Output(); });
        step.SetInputIsOwn(step.GetOutputRule() == OutputRule::TakeInput && input && isOutput &&
                           std::ranges::count(inputs, input) == 1);
    }
}

bool VokJobThread::InitializeStep(size_t position)
{
    SbProcessingStep& step = *m_steps[position];
    const std::optional<size_t> source = m_segment.Sources[position];
    SeismicRecord* const input = source ? m_steps[*source]->GetOutputRecord() : nullptr;

    // The first step may do without an input record unless it asks for one; each later step needs
    // one that has a dataset.
    if ((position > 0 || step.NeedsInputRecord()) && !(input && input->Dataset)) {
        m_segment.Job.Fail();
        return m_console->Fail(
            QString(
                "process '%1' needs input records, but no step before it gives any.  Correct and resubmit.")
                .arg(step.GetName()),
            true);
    }
    if (Guarded(step, [&] { return step.StartJob(m_segment, input); })) {
        // A step whose StartJob failed is not counted, so FinalizeSteps passes it over.
        ++m_initializedSteps;
        return true;
    }
    // FailUnlessStopped stands first so that a failure of the first step is recorded as well,
    // though it gets no message here.
    if (FailUnlessStopped() && position > 0)
        m_console->Error(QString("job initialization failed for process: %1").arg(step.GetName()), true);
    return false;
}

bool VokJobThread::OpenInput(SbProcessingStep& input)
{
    const SeismicData* const dataset = input.GetOutputRecord()->Dataset;
    // The total belongs to the segment, so one worker sets it; an input without a dataset counts
    // as 0 records.
    if (m_threadIndex == 0)
        m_segment.Records.SetTotal(dataset ? dataset->NumberOfRecords() : 0);
    return true;
}

// However far the record gets, it passes every step's gate, so that no later record waits for it.
bool VokJobThread::ProcessRecord(int number)
{
    // With four steps and a failure at position 2, the first loop passes gates 0 and 1, the second
    // passes 2 and 3, and the result is true because the first step had delivered.
    size_t done = 0;
    while (done < m_steps.size() && !m_segment.Job.Abandons(number) && RunStep(done, number))
        m_steps[done++]->PassGate(number);
    for (size_t skipped = done; skipped < m_steps.size(); ++skipped)
        m_steps[skipped]->PassGate(number);

    RecordProcessed();
    return done > 0;
}

bool VokJobThread::RunStep(size_t position, int number)
{
    SbProcessingStep& step = *m_steps[position];
    if (Guarded(step, [&] { return step.ProcessRecordChecked(number); })) {
        StepProcessed(step, position, number);
        return true;
    }
    // A first step that returns false because its input has ended is a normal end: no failure is
    // recorded and no message given.
    const bool inputEnded = &step == m_steps.front() && step.HasInputEnded();
    if (!inputEnded && !m_segment.Job.Abandons(number) && FailUnlessStopped())
        m_console->Error(QString("record %1 failed in process: %2").arg(number).arg(step.GetName()), true);
    return false;
}

void VokJobThread::SignalEndOfData()
{
    for (SbProcessingStep* step : m_steps) {
        // Asked again before each step, so a job failure during one EndOfData keeps the rest from
        // being called.
        if (!m_segment.Job.HasFailed())
            Guarded(*step, [step] {
                step->EndOfData();
                return true;
            });
    }
}

void VokJobThread::FinalizeSteps()
{
    for (size_t done = 0; done < m_initializedSteps; ++done) {
        SbProcessingStep* const step = m_steps[m_threadIndex == 0 ? m_initializedSteps - 1 - done : done];
        Guarded(*step, [step] {
            step->FinalizeJob();
            return true;
        });
    }
    // Covers all steps, including those that were never initialised.
    for (SbProcessingStep* step : m_steps)
        step->LeaveSegment();
}

bool VokJobThread::Guarded(const SbProcessingStep& step, const std::function<bool()>& operation) const
{
    const auto reportNoMemory = [this](const QString& what) {
        m_console->Message(
            QString("\tThe program encountered a problem while attempting to allocate memory (%1)").arg(what),
            Qt::red);
    };
    try {
        // A plain false passes through without failing the segment; the caller decides what it
        // means. Only an exception reaches the Fail below.
        return operation();
    } catch (const numerics::AllocationError& error) {
        reportNoMemory(QString::fromStdString(error.routine() + ": " + error.sizes()));
    } catch (const std::bad_alloc&) {
        // Must stand before the std::exception handler, which would otherwise catch this and
        // length_error as ordinary step failures.
        reportNoMemory(step.GetName());
    } catch (const std::length_error&) {
        reportNoMemory(step.GetName());
    } catch (const std::exception& error) {
        m_console->Error(QString("process '%1' failed: %2").arg(step.GetName(), error.what()), true);
    } catch (...) {
        m_console->Error(QString("process '%1' failed.").arg(step.GetName()), true);
    }
    m_segment.Fail();
    return false;
}

bool VokJobThread::FailUnlessStopped()
{
    // After a stop request a false result is expected, so it is not recorded as a failure.
    if (!m_segment.Job.StopRequested())
        m_segment.Fail();
    return m_segment.AbandonsRecordInHand();
}
