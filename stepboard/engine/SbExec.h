// The executor that the program uses. To VokExec it adds bypassed steps, the steps' end-of-data calls,
// real-time input, progress signals, when there is a host, reports and uploads, and, when the job names a
// display host, a display link for each processing step that has display steps.
#pragma once

#include "engine/VokExec.h"

#include <QSharedMemory>

class JobHost;

class SbExec : public VokExec
{
    Q_OBJECT

public:
    /// Without a host the executor stands alone, as in the job runner.
    explicit SbExec(const JobSetup& setup, JobHost* host = nullptr);
    ~SbExec() override;

    /// The user's request to stop, acknowledged with a line or a box. For the GUI thread.
    void Abort();

    // For the workers.

    void StartRealTime(SegmentRun& segment);
    /// With `copy`, the file is uploaded as it stands now. Nothing happens without an upload client.
    void QueueUpload(const QString& path, bool copy);
    void QueuePendingUploads();

signals:
    void initializeProgressBar(QString text, int total);
    void updateProgressBar(int number);
    void clearProgressBar();
    /// True while a real-time input runs, which the user ends rather than aborts.
    void renameAbort(bool realTime);

protected:
    bool SkipsBypassedSteps() const override { return true; }
    std::unique_ptr<VokJobThread> MakeWorker(SegmentRun& segment, int threadIndex) override;
    void SegmentInitialized(SegmentRun& segment) override;
    void AnnounceRecord(const SegmentRun& segment, int number, RecordCounter::Total& total) override;
    void FinishSegment(const SegmentRun& segment, VokJobThread& firstWorker) override;
    void SegmentEnded(SegmentRun& segment) override;

private:
    void OpenDisplays(SegmentRun& segment);
    void ConnectSignals();

    JobHost* m_host;
    QSharedMemory m_sharedMemory;
    std::atomic<bool> m_realTime = false;
};
