#include "engine/SbJobThread.h"

#include "engine/SbExec.h"

#include <QCoreApplication>

SbJobThread::SbJobThread(SbExec& executor, SegmentRun& segment, int threadIndex)
    : VokJobThread(executor, segment, threadIndex), m_executor(executor)
{}

// The later steps cannot be initialised before a real-time input knows the shape of its data. It looks
// at its source, and pauses, each time that it is asked for a record.
bool SbJobThread::OpenInput(SbProcessingStep& input)
{
    if (!input.IsRealTimeInput())
        return VokJobThread::OpenInput(input);

    if (m_threadIndex == 0) {
        m_executor.StartRealTime(m_segment);
        // What the steps after it will meet at their outputs' names is judged before the wait, not hours
        // later when the first file comes.
        for (SbProcessingStep* step : m_segment.Steps)
            if (step != &input && !step->CheckOutputsAhead(m_segment)) {
                m_segment.Job.Fail();
                return false;
            }
        if (SeismicData* const dataset = input.GetOutputRecord()->Dataset)
            dataset->AbortRequested = [&segment = m_segment] {
                for (const std::function<void()>& work : segment.WhileWaiting)
                    work();
                return segment.Job.Ending();
            };
    }
    // The first file may be hours away: meanwhile other jobs of the project put their outputs in place, and
    // the steps after this one take theirs once it has come.
    JobCommit::Reading* const reading = input.HasRealTimeData() ? nullptr : m_segment.Reading;
    if (reading)
        reading->Pause();
    // A file that has come is a record of the job, even when a stop comes as it is read.
    while (!input.HasRealTimeData()) {
        QCoreApplication::processEvents();
        input.ProcessRecord();
        if (m_segment.Job.HasFailed() || (!input.HasRealTimeData() && m_segment.Job.Ending()))
            return false;
    }
    return !reading || reading->Resume();
}

void SbJobThread::PrepareStep(SbProcessingStep& step)
{
    if (step.HasModelessDialog())
        step.PostModelessDialog();
}

// The step's displays see its records in their order, whatever the thread count. The worker waits only
// for the records before this one to pass the step, never for the host.
void SbJobThread::StepProcessed(SbProcessingStep& step, size_t position, int number)
{
    if (position < m_segment.Displays.size() && m_segment.Displays[position]) {
        step.WaitForEarlier(number);
        m_segment.Displays[position]->Fold(*step.GetOutputRecord());
    }
    if (m_segment.RealTime)
        m_executor.QueueUpload(step.UploadFile(), true);
}

void SbJobThread::RecordProcessed() { m_executor.QueuePendingUploads(); }
