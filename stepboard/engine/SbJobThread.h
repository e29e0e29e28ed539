// The worker of SbExec. It also waits for real-time input, posts modeless dialogs and queues uploads.
#pragma once

#include "engine/VokJobThread.h"

class SbExec;

class SbJobThread : public VokJobThread
{
public:
    SbJobThread(SbExec& executor, SegmentRun& segment, int threadIndex);

protected:
    bool OpenInput(SbProcessingStep& input) override;
    void PrepareStep(SbProcessingStep& step) override;
    void StepProcessed(SbProcessingStep& step, size_t position, int number) override;
    void RecordProcessed() override;

private:
    SbExec& m_executor;
};
