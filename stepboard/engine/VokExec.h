// Runs one job in a thread of its own: loads the flow, cuts it into segments, and runs each segment on
// the job's own pool of workers. This is the plain executor; the program uses SbExec.
#pragma once

#include "base/JobClaims.h"
#include "engine/RecordLines.h"
#include "engine/SegmentList.h"
#include "engine/SegmentRun.h"
#include "engine/XmlFlow.h"

#include <QDateTime>
#include <QObject>

#include <map>
#include <thread>

class DisplayHandOver;
class ScsiPort;
class VokJobThread;
class WorkTeam;

struct JobSetup
{
    KajProject* Project = nullptr;
    VokConsole* Console = nullptr; ///< Is called from the executor's and the workers' threads.
    const StepRegistry* Steps = nullptr;
    QString FlowPath;
    int ThreadCount = 1;
    /// What the display steps' products are handed to; none makes no display links.
    DisplayHandOver* DisplayHost = nullptr;
    ScsiPort* TapeDrives = nullptr; ///< The host's tape-drive registry, if it has one.
};

class VokExec : public QObject
{
    Q_OBJECT

public:
    /// Loads the flow. All that `setup` points to must outlive the executor.
    explicit VokExec(const JobSetup& setup);
    /// Stops the job and waits for it.
    ~VokExec() override;

    /// Runs the job on a thread of its own, once.
    void start();
    /// Returns when the job's thread has ended, and joins it; true.
    bool wait();
    /// Whether the job's thread has run the job; it may still be about to end.
    bool isFinished() const { return m_finished; }

    /// False when the flow was refused; the reason has been given, and there is nothing to start.
    bool IsLoaded() const { return m_loaded; }
    /// From any thread, and without a word to the user.
    void RequestStop() { m_job.RequestStop(); }
    /// Final once the thread has finished.
    JobResult Result() const { return m_result.load(); }

    /// The job's console, as its steps and workers speak to it.
    VokConsole* Console() const { return &m_console; }
    const KajStep::StepList& Steps() const { return m_flow.GetPrimarySteps(); }

    /// For the workers: 0 when there is no more work. `leaving` is the number that the worker has just
    /// finished, if any.
    int NextRecordNumber(SegmentRun& segment, std::optional<RecordCounter::Leaving> leaving);

    /// The outputs that the job claimed at its start, while it runs; for the threads that work for it.
    JobClaims* Claims() const { return m_claims.get(); }

    void ListProcessingSequence(const KajStep::StepList& steps) const;
    static QString ElapsedTimeText(const QDateTime& start, const QDateTime& end);

signals:
    /// From the job's thread, as it ends.
    void finished();

protected:
    void StopAndWait();

    virtual bool SkipsBypassedSteps() const { return false; }
    virtual std::unique_ptr<VokJobThread> MakeWorker(SegmentRun& segment, int threadIndex);
    /// Every worker is initialised, and record 1 is about to go out.
    virtual void SegmentInitialized(SegmentRun&) {}
    /// Under the counter's lock, as the number goes out.
    virtual void AnnounceRecord(const SegmentRun& segment, int number, RecordCounter::Total& total);
    /// There were records and no failure. The copies are finalised; the flow's own steps not yet.
    virtual void FinishSegment(const SegmentRun& segment, VokJobThread& firstWorker);
    /// All steps are finalised, whatever the result.
    virtual void SegmentEnded(SegmentRun&) {}

    const JobSetup& Setup() const { return m_setup; }
    void Say(const QString& line) const { m_console.Message(line); }
    /// From 1.
    int SegmentNumber() const { return m_segmentNumber; }

private:
    void run();
    bool LoadFlow();
    bool BuildSegments();
    QString ProjectFolder() const;
    void FinishEarlierCommits();
    QStringList CommitFolders() const;
    bool ClaimOutputs();
    bool JudgeSteps();
    /// By file, the description of what an earlier segment writes there; none where it cannot be known.
    using WrittenDatasets = std::map<QString, std::optional<DatasetDescription>>;
    bool JudgeInputs(const Segment& running, WrittenDatasets& written);
    void RunSegment(const Segment& steps);
    void Conclude();
    void LimitThreadCount(const Segment& steps);
    bool ChooseSteps(const Segment& steps, SegmentRun& segment);
    void RunWorkers(SegmentRun& segment);

    const JobSetup m_setup;
    /// Says what the steps say of a record in the order of the records.
    mutable RecordConsole m_console;
    XmlFlow m_flow;
    SegmentList m_segments;
    JobControl m_job;
    std::atomic<JobResult> m_result = JobResult::Failed;
    bool m_loaded = false;
    int m_threadCount;
    /// As many threads as the job was given, even where a segment runs on one worker.
    std::unique_ptr<WorkTeam> m_team;
    int m_segmentNumber = 0;
    std::unique_ptr<JobClaims> m_claims;
    /// By segment number, the outputs that a segment which ended well put in place.
    std::vector<std::pair<int, QStringList>> m_putInPlace;
    std::atomic<bool> m_finished = false;
    std::thread m_thread;
};
