#include "engine/VokExec.h"

#include "base/JobCommit.h"
#include "base/OutputLock.h"
#include "base/ThreadName.h"
#include "engine/VokJobThread.h"
#include "engine/WorkTeam.h"
#include "project/KajProject.h"

#include <QEventLoop>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

QString TimeText(const QDateTime& time) { return time.toString("hh:mm:ss,  ddd MMMM d yyyy"); }

const char* ClosingLine(JobResult result)
{
    switch (result) {
    case JobResult::Completed: return "Processing complete";
    case JobResult::Stopped: return "Processing stopped";
    case JobResult::Failed: break;
    }
    return "Processing failed";
}

/// More steps than any flow made by hand holds.
constexpr qsizetype ManyStepsInAFlow = 1000;

} // namespace

VokExec::VokExec(const JobSetup& setup)
    : m_setup(setup), m_console(setup.Console),
      m_flow(&m_console, *setup.Steps, setup.FlowPath, setup.TapeDrives),
      m_threadCount(std::max(setup.ThreadCount, 1)), m_team(std::make_unique<WorkTeam>(m_threadCount))
{
    m_loaded = BuildSegments();
    if (!m_loaded)
        m_job.Fail();
}

VokExec::~VokExec() { StopAndWait(); }

void VokExec::StopAndWait()
{
    RequestStop();
    wait();
}

// The thread is given an event dispatcher, so that what a step runs on it may wait for events.
void VokExec::start()
{
    if (m_thread.joinable() || m_finished)
        return;
    m_thread = std::thread([this] {
        NameThisThread(thread_names::Executor);
        const QEventLoop events;
        run();
        m_finished = true;
        emit finished();
    });
}

bool VokExec::wait()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    return true;
}

bool VokExec::LoadFlow()
{
    m_flow.ItsProject = m_setup.Project;
    return m_flow.ReadFlow();
}

bool VokExec::BuildSegments()
{
    if (!LoadFlow() || !m_segments.Build(Steps(), Console(), m_flow.ReadFrom()))
        return false;
    // A flow that a script or a slip of the editor filled with copies runs, but not without a word: every
    // worker makes a copy of every step.
    if (const qsizetype count = Steps().size(); count > ManyStepsInAFlow)
        Console()->Warning(
            QString("flow file %1 holds %2 steps, and each of the job's %3 workers makes a copy "
                    "of every one: the job takes memory and time for each.")
                .arg(Printable(m_flow.ReadFrom()), QString::number(count), QString::number(m_threadCount)));
    return true;
}

void VokExec::run()
{
    m_claims = std::make_unique<JobClaims>();
    m_claims->WatchWaits([this](const QString& text) { Console()->Warning(text); },
                         [this] { return m_job.StopRequested(); });
    const JobClaims::Working working(m_claims.get());
    Say(m_threadCount == 1 ? QString("Begin processing ....")
                           : QString("Begin processing with %1 threads ....").arg(m_threadCount));
    Say(" ");
    bool ready = ClaimOutputs();
    if (ready) {
        FinishEarlierCommits();
        ready = JudgeSteps();
    }
    // A stop that came while the claims waited is the job's end, and no failure.
    if (!ready && !m_job.StopRequested())
        m_job.Fail();
    for (m_segmentNumber = 1; m_segmentNumber <= m_segments.Count() && !m_job.Ending(); ++m_segmentNumber) {
        RunSegment(m_segments.NextSegment());
        const QStringList putInPlace = m_job.TakeOutputsPutInPlace();
        if (!m_job.Ending() && !putInPlace.isEmpty())
            m_putInPlace.emplace_back(m_segmentNumber, putInPlace);
        if (m_segmentNumber < m_segments.Count())
            m_job.ResumeAfterSegment();
    }
    m_claims.reset();
    Conclude();
}

QString VokExec::ProjectFolder() const
{
    return m_setup.Project ? m_setup.Project->GetProjectDirectory() : QString();
}

// A job that was killed while it put its outputs in place left some of them new and some old; before this
// job reads or writes any of them, the rest are put in place as that job's record says. A job whose outputs
// another job holds has been refused by then, rather than waiting for that job's commit.
void VokExec::FinishEarlierCommits()
{
    QStringList finished;
    for (const QString& folder : CommitFolders()) {
        const FileResult result = JobCommit::RollForward(folder, &finished);
        // A rename that the system refuses would refuse every later job of the project as well: the job goes
        // on, and a later one tries again.
        if (!result)
            Console()->Warning(
                QString("the outputs of an earlier job cannot all be put in place: %1; the next job "
                        "tries again")
                    .arg(result.Reason));
    }
    if (!finished.isEmpty()) {
        QStringList names;
        for (const QString& name : finished)
            names << Printable(name);
        Say(QString("A job that was putting its outputs in place ended before it had finished: they are put "
                    "in place now: %1")
                .arg(names.join(", ")));
    }
}

// Where the record of a killed job's commit may lie, for what this job opens: the project's folder, where a
// job with a project keeps it, and the folder of every file that a step reads or writes, beside whose first
// output a job without a project kept it.
QStringList VokExec::CommitFolders() const
{
    QStringList folders;
    if (const QString project = ProjectFolder(); !project.isEmpty())
        folders << QFileInfo(project).absoluteFilePath();
    const auto add = [&](const QString& file) {
        if (!file.isEmpty())
            folders << QFileInfo(file).absolutePath();
    };
    for (const Segment& steps : m_segments.All()) {
        for (const SbProcessingStep* step : steps) {
            if (SkipsBypassedSteps() && step->IsBypassed())
                continue;
            std::ranges::for_each(step->DatasetFiles(), add);
            std::ranges::for_each(step->OutputsToClaim(DatasetRole::Write), add);
            for (const KajStep* card : step->GetAuxiliarySteps())
                add(card->GetFileName());
        }
    }
    folders.removeDuplicates();
    return folders;
}

// Every output that a segment will write, before the first one runs, each in a folder that is made if it
// is missing; the project's own folder must exist. What a step of a segment that is not reached writes is
// held all the same, as a stop or a failure cannot be foreseen.
bool VokExec::ClaimOutputs()
{
    const QString project = m_setup.Project ? m_setup.Project->GetProjectDirectory() : QString();
    for (const Segment& steps : m_segments.All()) {
        for (const SbProcessingStep* step : steps) {
            if (SkipsBypassedSteps() && step->IsBypassed())
                continue;
            const DatasetRole role = step == steps.front() ? DatasetRole::Read : DatasetRole::Write;
            for (const QString& output : step->OutputsToClaim(role)) {
                const OutputPlace place(output);
                if (const FileResult made = place.MakeFolder(project); !made)
                    return Console()->Fail(OutputLock::CannotWrite(output, made.Reason), true);
                if (const QString reason = m_claims->Claim(place); !reason.isEmpty()) {
                    // A stop that ended a wait for the claim says so as the job ends.
                    if (!m_job.StopRequested())
                        Console()->Error(OutputLock::CannotWrite(output, reason), true);
                    return false;
                }
            }
        }
    }
    return true;
}

// Every step of every segment, before the first one runs, so that a fault of a later segment leaves the
// outputs of the earlier ones as they were. Each step is judged against the description of what it will
// receive: for the head of a segment, the dataset that it reads, or what an earlier segment writes there;
// for the others, what the steps before them give. Only what depends on the records waits for its segment.
// A card or dataset that a step's parameters leave unused is warned of, and the job goes on.
bool VokExec::JudgeSteps()
{
    WrittenDatasets written;
    for (const Segment& steps : m_segments.All()) {
        Segment running;
        std::ranges::copy_if(steps, std::back_inserter(running), [this](const SbProcessingStep* step) {
            return !(SkipsBypassedSteps() && step->IsBypassed());
        });
        for (const SbProcessingStep* step : running) {
            if (const QString objection = step->JobStartObjection(running); !objection.isEmpty())
                return Console()->Fail(SbProcessingStep::RefusalText(step->GetName(), objection), true);
            // A card's layout is judged with the step that reads the card, and so are the settings of the
            // displays that show the step, where the job has a host to show them.
            const auto judged = [this](const KajStep* linked) {
                const QString objection = linked->ParameterObjection(nullptr);
                return objection.isEmpty() ||
                       Console()->Fail(SbProcessingStep::RefusalText(linked->GetName(), objection), true);
            };
            if (!std::ranges::all_of(step->GetAuxiliarySteps(), judged) ||
                (Setup().DisplayHost && !std::ranges::all_of(step->GetDisplaySteps(), judged)))
                return false;
        }
        for (const SbProcessingStep* step : running) {
            for (const QString& warning : step->UnusedLinks())
                Console()->Warning(warning);
        }
        // As the segment will run, in which a dataset step may play another role than in the segment before.
        for (SbProcessingStep* step : steps)
            step->SetDatasetRole(step == steps.front() ? DatasetRole::Read : DatasetRole::Write);
        if (!JudgeInputs(running, written))
            return false;
    }
    return true;
}

// What each step gives feeds the steps that it links to, as ChooseSteps feeds them. What a step writes
// into a dataset, a later segment that reads the dataset receives; where that cannot be known, neither can
// what the later segment receives.
bool VokExec::JudgeInputs(const Segment& running, WrittenDatasets& written)
{
    std::map<const KajStep*, std::optional<DatasetDescription>> received;
    for (const SbProcessingStep* step : running) {
        std::optional<DatasetDescription> given;
        if (step == running.front()) {
            const QStringList files = step->DatasetFiles();
            const auto earlier = files.isEmpty() ? written.end() : written.find(files.front());
            given = earlier != written.end() ? earlier->second : step->ForeseenDataset();
        } else if (const std::optional<DatasetDescription>& input = received[step];
                   input && input->SampleInterval > 0 && input->SamplesPerTrace > 0) {
            if (const QString objection = step->ObjectionTo(*input); !objection.isEmpty())
                return Console()->Fail(SbProcessingStep::RefusalText(step->GetName(), objection), true);
            given = *input;
            if (!step->DescribeGiven(*given))
                given.reset();
            for (const QString& file : step->OutputsToClaim(DatasetRole::Write))
                written[file] = step->DescribeWritten(*input);
        } else if (step != running.front()) {
            for (const QString& file : step->OutputsToClaim(DatasetRole::Write))
                written[file] = std::nullopt;
        }
        for (const KajStep* successor : step->GetOutputSteps())
            received.try_emplace(successor, given);
    }
    return true;
}

// Whatever the job's end, the lines say what stands at the outputs' names.
void VokExec::Conclude()
{
    m_result = m_job.Result();
    if (m_job.StopCameTooLate())
        Say("The stop came too late: the outputs were already being put in place, and the job ran to its "
            "end.");
    if (m_result != JobResult::Completed) {
        for (const auto& [segment, outputs] : m_putInPlace) {
            QStringList names;
            for (const QString& name : outputs)
                names << Printable(name);
            Say(QString("Segment %1 had put its outputs in place, and they stand: %2")
                    .arg(segment)
                    .arg(names.join(", ")));
        }
    }
    Say(" ");
    Say(ClosingLine(m_result));
}

void VokExec::RunSegment(const Segment& steps)
{
    LimitThreadCount(steps);
    const QDateTime start = QDateTime::currentDateTime();
    Say(QString("Execution of segment %1 in progress.  Start time : %2")
            .arg(m_segmentNumber)
            .arg(TimeText(start)));

    SegmentRun segment(m_job, m_threadCount, m_team.get());
    if (ChooseSteps(steps, segment))
        RunWorkers(segment);
    // A job whose input waits for data until the user stops it ends by that stop, keeping what it wrote.
    if (segment.RealTime && segment.Began && m_job.TakeStopAsEndOfInput())
        Say("The stop ended the real-time input; the job keeps what it acquired.");
    SegmentEnded(segment);
    if (m_job.HasFailed())
        return;
    if (!segment.EndsWell()) {
        Say(QString("Execution of segment %1 stopped.  Its outputs were left as they were.\n")
                .arg(m_segmentNumber));
        return;
    }

    const QDateTime end = QDateTime::currentDateTime();
    Say(QString("Execution of segment %1 complete.  End time : %2\n")
            .arg(m_segmentNumber)
            .arg(TimeText(end)));
    Say(QString("Total elapsed time  : %1\n").arg(ElapsedTimeText(start, end)));
}

// The limit holds for the rest of the job.
void VokExec::LimitThreadCount(const Segment& steps)
{
    const auto single = std::ranges::find(steps, false, &KajStep::IsMultiThread);
    if (m_threadCount == 1 || single == steps.end())
        return;
    // A step that shares the work of each record keeps every thread busy, one record after the other.
    const auto unshared = std::ranges::find_if(
        steps, [](const KajStep* step) { return !step->IsMultiThread() && !step->SharesRecordWork(); });
    if (unshared != steps.end()) {
        Console()->Warning(QString("process '%1' is not multi-thread enabled -").arg((*unshared)->GetName()));
        Console()->Warning(
            QString("segment %1 will be processed with a single thread.").arg(m_segmentNumber));
    } else {
        Say(QString("process '%1' takes one record at a time -").arg((*single)->GetName()));
        Say(QString("segment %1 processes its records one by one, and the work of each is shared among %2 "
                    "threads.")
                .arg(m_segmentNumber)
                .arg(m_team->Size()));
    }
    Say(" ");
    m_threadCount = 1;
}

// A step is fed by the first step of the segment that links to it. A bypassed step hands on its own source.
bool VokExec::ChooseSteps(const Segment& steps, SegmentRun& segment)
{
    if (SkipsBypassedSteps() && steps.front()->IsBypassed()) {
        m_job.Fail();
        return Console()->Fail(
            QString("process '%1' begins a segment and cannot be bypassed.  Correct and resubmit.")
                .arg(steps.front()->GetName()),
            true);
    }

    std::map<const KajStep*, std::optional<size_t>> sources;
    for (SbProcessingStep* step : steps) {
        std::optional<size_t> feeds = sources[step];
        if (!(SkipsBypassedSteps() && step->IsBypassed())) {
            segment.Sources.push_back(feeds);
            feeds = segment.Steps.size();
            segment.Steps.push_back(step);
        }
        for (const KajStep* successor : step->GetOutputSteps())
            sources.try_emplace(successor, feeds);
    }
    return true;
}

// One worker is made and initialised after the other, so that no step is copied while it works.
void VokExec::RunWorkers(SegmentRun& segment)
{
    const StepFactory factory(Console(), *m_setup.Steps);
    std::vector<std::unique_ptr<VokJobThread>> workers;

    bool initialized = true;
    // The steps take their cards and datasets whole: no other job's commit falls between two of them.
    // A job asked to stop while it waits for another's commit stops.
    std::optional<JobCommit::Reading> reading(std::in_place, QStringList{ProjectFolder()},
                                              [this] { return m_job.Ending(); });
    segment.Reading = &*reading;
    for (int index = 0; index < m_threadCount && initialized && segment.TakesRecords() && reading->IsHeld();
         ++index) {
        std::unique_ptr<VokJobThread> worker = MakeWorker(segment, index);
        if (!worker->CloneSteps(factory))
            break;
        workers.emplace_back(std::move(worker))->Start();
        workers.back()->WaitUntilInitialized();
        initialized = workers.back()->IsInitialized();
    }
    segment.Reading = nullptr;
    reading.reset();
    if (workers.empty())
        return;
    if (initialized && segment.TakesRecords()) {
        segment.Began = true;
        SegmentInitialized(segment);
    }

    for (const auto& worker : workers)
        worker->BeginRecords();
    for (const auto& worker : workers)
        worker->Join();
    // Every record has left by now, and a record that failed has failed the job.
    if (m_job.FailedRecord() != 0)
        m_job.Fail();

    // What the steps put in place as they end is one commit, made once every one of them has ended well.
    JobCommit commit;
    commit.SetRecordFolder(ProjectFolder());
    {
        const JobCommit::Placing placing(&commit);
        for (size_t index = 1; index < workers.size(); ++index)
            workers[index]->FinalizeSteps();
        if (!m_job.HasFailed() && segment.Records.Processed() > 0)
            FinishSegment(segment, *workers.front());
        workers.front()->FinalizeSteps();
    }
    if (m_job.HasFailed())
        commit.Abandon();
    else if (const std::optional<QString> failure = commit.Apply()) {
        m_job.Fail();
        Console()->Fail(
            QString("the outputs could not all be put in place: %1; the next job puts the rest in "
                    "place")
                .arg(*failure),
            true);
    }
}

std::unique_ptr<VokJobThread> VokExec::MakeWorker(SegmentRun& segment, int threadIndex)
{
    return std::make_unique<VokJobThread>(*this, segment, threadIndex);
}

int VokExec::NextRecordNumber(SegmentRun& segment, std::optional<RecordCounter::Leaving> leaving)
{
    return segment.Records.Take(
        [&](int number, RecordCounter::Total& total) {
            if (number == 1 && total)
                Say(" Begin processing ....");
            AnnounceRecord(segment, number, total);
        },
        leaving);
}

void VokExec::AnnounceRecord(const SegmentRun&, int number, RecordCounter::Total& total)
{
    Say(QStringLiteral(" Processing record number %1 of %2").arg(number).arg(total.value_or(0)));
}

void VokExec::FinishSegment(const SegmentRun& segment, VokJobThread&)
{
    Say(QString(" Processed %1 records").arg(segment.Records.Processed()));
    Say(" ");
}

void VokExec::ListProcessingSequence(const KajStep::StepList& steps) const
{
    Say(" Processing sequence: \n");
    for (int position = 0; position < steps.size(); ++position) {
        const KajStep& step = *steps[position];
        const QString number = QString::number(position + 1);
        if (step.GetNode().Type == FlowNode::SeismicFileType)
            Say(QString("(%1) %2\n      File name: %3")
                    .arg(number, step.GetName(), Printable(step.GetFileName())));
        else if (step.IsProcessingStep())
            Say(QString("(%1) %2").arg(number, step.GetName()));
    }
    Say("\n");
}

QString VokExec::ElapsedTimeText(const QDateTime& start, const QDateTime& end)
{
    static constexpr std::pair<qint64, const char*> units[] = {
        {86400, "day"}, {3600, "hour"}, {60, "minute"}, {1, "second"}};

    QStringList parts;
    qint64 remaining = start.secsTo(end);
    for (const auto& [seconds, name] : units) {
        const qint64 count = remaining / seconds;
        remaining %= seconds;
        if (count != 0 || !parts.isEmpty())
            parts << QString("%1 %2%3").arg(count).arg(name, count < 2 ? "" : "s");
    }
    return parts.join(", ");
}
