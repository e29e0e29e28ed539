// One run of one segment: what its workers and their steps have in common.
#pragma once

#include "base/JobCommit.h"
#include "engine/DisplayFeed.h"
#include "engine/RecordCounter.h"
#include "engine/RecordLines.h"

#include <atomic>
#include <functional>
#include <memory>

class SbProcessingStep;
class WorkTeam;

struct SegmentRun
{
    SegmentRun(JobControl& job, int threadCount, WorkTeam* team = nullptr)
        : Job(job), ThreadCount(threadCount), Team(team), Records(job, threadCount), Lines(job)
    {}

    JobControl& Job;
    const int ThreadCount;
    /// The job's threads, among which a step may share the work of one record; none shares nothing.
    WorkTeam* const Team;
    RecordCounter Records;
    /// What the steps say of each record, said in the order of the records.
    RecordLines Lines;

    /// The flow's own steps that run, in the order in which a record passes through them.
    std::vector<SbProcessingStep*> Steps;
    /// For each step, the position of the one that feeds it.
    std::vector<std::optional<size_t>> Sources;
    /// For each step, what its displays are fed through; null for a step that shows nothing, and
    /// empty without a display host.
    std::vector<std::unique_ptr<DisplayFeed>> Displays;
    /// Set before any step but the first is initialised.
    bool RealTime = false;
    /// Of a real-time segment: what the steps after its input do while the input waits for data, on the
    /// worker that waits, between its records (an output commits what it has). Added as they are initialised.
    std::vector<std::function<void()>> WhileWaiting;
    /// While the workers initialise their steps: what holds off other jobs' commits.
    JobCommit::Reading* Reading = nullptr;
    /// Whether a record of the segment's first step held a sample that was not 0, so that an output that
    /// holds nothing but zeros is worth a word.
    std::atomic<bool> InputHeldSignal = false;

    /// Every step of every worker was initialised, and the records began to go out.
    bool Began = false;

    /// Fails the job; from the work of a record, that record (JobControl::FailRecord).
    void Fail()
    {
        if (const int number = Lines.RecordInHandHere())
            Job.FailRecord(number);
        else
            Job.Fail();
    }
    /// Whether the record that the calling thread works for, if any, is to be given up.
    bool AbandonsRecordInHand() const
    {
        const int number = Lines.RecordInHandHere();
        return number != 0 ? Job.Abandons(number) : Job.HasFailed();
    }

    /// Whether the segment goes on taking records: not after a failure, and not after a stop unless the
    /// input is real time, for which a stop is the end of the input.
    bool TakesRecords() const { return !Job.HasFailed() && (RealTime || !Job.StopRequested()); }

    /// Whether what the segment wrote is to be kept: not after a failure, and not after a stop unless the
    /// input is real time, for which a stop is the normal end. Asked once the records are through, as
    /// outputs are about to be put in place: a yes is final, for a stop that comes later is too late.
    bool EndsWell() const { return !Job.HasFailed() && (RealTime || Job.PassPointOfNoReturn()); }
};
