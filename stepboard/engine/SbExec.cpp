/*
 * Runs a job's segments for the program and passes their progress, displays and uploads on to a
 * host. The constructor wires the steps to the host, if there is one. After that MakeWorker
 * supplies a segment's threads, SegmentInitialized opens displays and progress bar, AnnounceRecord
 * reports the numbers as they go out, and FinishSegment and SegmentEnded close the displays and
 * queue the files. A real-time segment also passes through StartRealTime, which a worker calls
 * while it opens the input; the flag it sets, m_realTime, decides how Abort answers the user.
 */
#include "engine/SbExec.h"

#include "base/Prompts.h"
#include "engine/JobHost.h"
#include "engine/SbAuxiliary.h"
#include "engine/SbDisplay.h"
#include "engine/SbJobThread.h"
#include "project/KajProject.h"
#include "transfer/VokFtp.h"

#include <ranges>

namespace {

// Both connections are made before the request goes out, since a host that answers within the emit
// would otherwise reach no slot of this step.
template <class Step>
void ShareProject(JobHost* host, Step* step)
{
    QObject::connect(step, &Step::GetProjectInformation, host, &JobHost::onProjectInformation);
    QObject::connect(host, &JobHost::updateProject, step, &Step::SetProjectInformation);
    step->EmitGetProjectInformation();
}

template <class Step>
void ShareProject(JobHost* host, const KajStep::StepList& steps)
{
    for (KajStep* step : steps)
        ShareProject(host, static_cast<Step*>(step));
}

} // namespace

SbExec::SbExec(const JobSetup& setup, JobHost* host) : VokExec(setup), m_host(host)
{
    if (m_host) {
        m_host->TakePendingUploads();
        m_sharedMemory.setKey("StepBoard");
        m_sharedMemory.attach();
        ConnectSignals();
    }
    // Only a job that has a flow to run begins.
    if (IsLoaded())
        Say("SbExec started");
}

// The workers hold a reference to this object and call its methods, so they must be finished
// before it goes.
SbExec::~SbExec() { StopAndWait(); }

void SbExec::ConnectSignals()
{
    for (KajStep* primary : Steps()) {
        auto* const step = static_cast<SbProcessingStep*>(primary);
        if (step->HasModelessDialog()) {
            connect(step, &SbProcessingStep::PostStepModelessDialog, m_host,
                    &JobHost::on_PostStepModelessDialog);
            connect(step, &SbProcessingStep::UpdateDisplayReport, m_host, &JobHost::on_DisplayReportUpdate);
            connect(step, &SbProcessingStep::ClearDisplayReport, m_host, &JobHost::on_ClearDisplayReport);
            connect(step, &SbProcessingStep::CloseDisplayReport, m_host, &JobHost::on_CloseDisplayReport);
        }
        ShareProject(m_host, step);
        ShareProject<SbAuxiliary>(m_host, step->GetAuxiliarySteps());
        ShareProject<SbProcessingStep>(m_host, step->GetAuxiliaryBranchSteps());
        ShareProject<SbDisplay>(m_host, step->GetDisplaySteps());
    }
}

void SbExec::Abort()
{
    if (m_realTime)
        Say("Real-time input ended by user.");
    else
        Prompt().Show(m_host, {.Icon = PromptBox::Kind::Warning,
                               .Title = "StepBoard",
                               .Text = "Execution aborted by user",
                               .Buttons = {Answer::Abort, Answer::Cancel, Answer::Help}});
    RequestStop();
}

void SbExec::StartRealTime(SegmentRun& segment)
{
    m_realTime = segment.RealTime = true;
    // With no total the counter's limit is INT_MAX, so after a stop it is the first number without
    // a record that ends the input.
    segment.Records.SetTotal(std::nullopt);
    segment.Records.StopEndsInput();
    emit renameAbort(true);
    emit initializeProgressBar("Executing real-time process...", 0);
}

void SbExec::QueueUpload(const QString& path, bool copy)
{
    VokFtp* const client = m_host && !path.isEmpty() ? m_host->UploadClient() : nullptr;
    if (client && !client->Host().isEmpty())
        client->QueueUpload(path, copy);
}

void SbExec::QueuePendingUploads()
{
    for (const QString& path : m_host ? m_host->TakePendingUploads() : QStringList())
        QueueUpload(path, false);
}

std::unique_ptr<VokJobThread> SbExec::MakeWorker(SegmentRun& segment, int threadIndex)
{
    return std::make_unique<SbJobThread>(*this, segment, threadIndex);
}

void SbExec::SegmentInitialized(SegmentRun& segment)
{
    OpenDisplays(segment);
    // StartRealTime has already announced a real-time segment and set up its bar, and both must
    // stay as they are.
    if (segment.RealTime)
        return;
    emit renameAbort(false);
    if (const int total = segment.Records.GetTotal().value_or(0); total > 0)
        emit initializeProgressBar(QString("Execution of segment %1 in progress...").arg(SegmentNumber()),
                                   total);
}

// Take makes its announcement under the counter's lock, so the total comes in as a parameter;
// GetTotal would lock the same mutex again.
void SbExec::AnnounceRecord(const SegmentRun& segment, int number, RecordCounter::Total& total)
{
    if (total)
        Say(QStringLiteral(" Processing record %1 of %2").arg(number).arg(*total));
    emit initializeProgressBar({}, total.value_or(0));
    emit updateProgressBar(number);
    // The first step may move the end: if it returns 12 for record 10 of 10, the counter goes on
    // to hand out 11 and 12.
    if (total)
        total = segment.Steps.front()->TotalAfterRecord(number, *total);
}

// Once every step is initialised and before any record goes out, so that each display sees every record.
void SbExec::OpenDisplays(SegmentRun& segment)
{
    DisplayHandOver* const host = Setup().DisplayHost;
    if (!host) {
        // The pictures are drawn by a host's window, which a job without a host has none of.
        for (const SbProcessingStep* step : segment.Steps) {
            for (const KajStep* display : step->GetDisplaySteps()) {
                const auto* shown = dynamic_cast<const SbDisplay*>(display);
                if (shown && shown->CapturesImages())
                    Console()->Warning(QString("%1: CaptureImages is on, but the job has no display host, "
                                               "and without one no image is captured.")
                                           .arg(display->GetName()));
            }
        }
        return;
    }
    // A step without displays gets a null entry, so that a position in Displays is also the
    // position in Steps, as SbJobThread::StepProcessed needs.
    for (const SbProcessingStep* step : segment.Steps)
        segment.Displays.push_back(step->GetDisplaySteps().isEmpty() ? nullptr
                                                                     : host->OpenFeed(*step, Console()));
}

void SbExec::FinishSegment(const SegmentRun& segment, VokJobThread& firstWorker)
{
    for (const auto& display : segment.Displays) {
        if (display)
            display->EndOfData();
    }
    // Displays and steps are told of the end after a failure too; only the closing lines below are
    // left out.
    firstWorker.SignalEndOfData();
    if (segment.Job.HasFailed())
        return;
    Say(QString(" Processed %1 records").arg(segment.Records.Processed()));
    if (segment.EndsWell())
        Say("Trace scanning...");
}

// A file is uploaded only once its step has closed it.
void SbExec::SegmentEnded(SegmentRun& segment)
{
    segment.Displays.clear();
    // Real-time files were queued as copies, record by record, in SbJobThread::StepProcessed, so
    // this applies to other segments only.
    if (!segment.RealTime && segment.EndsWell() && segment.Records.Processed() > 0) {
        for (const SbProcessingStep* step : std::views::reverse(segment.Steps))
            QueueUpload(step->UploadFile(), false);
    }
    // A later segment may have ordinary input, for which Abort must show its box again.
    m_realTime = false;
    emit renameAbort(false);
    emit clearProgressBar();
}
