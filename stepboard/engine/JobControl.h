// How a job stands. Any thread may ask, request a stop or report a failure.
//
// A job runs until it is stopped, fails or puts its outputs in place. These are states of one atomic
// value, so that a stop and the commit of outputs are ordered: once a segment has begun to put its
// outputs in place (PassPointOfNoReturn), a stop is too late for it. Such a stop is held until the
// segment has ended, and stops the job before its next segment; after the last segment the job has
// completed, and says that the stop came too late.
//
// A record that fails fails the job only once every record before it has been seen to its end, so that
// the job fails, and says so, at the first record that fails in the order of the records, whichever worker
// came to its failure first: the earlier records in work go on, the later ones are given up.
#pragma once

#include <QStringList>

#include <atomic>
#include <mutex>

enum class JobResult { Completed, Stopped, Failed };

class JobControl
{
public:
    /// No more records are handed out; those in hand are finished and nothing is put in place. Once the
    /// outputs are being put in place, held until the segment ends.
    void RequestStop();
    /// Records in hand are abandoned and no product is written.
    void Fail() { m_state = State::Failed; }
    /// Record `number` failed. No more records are handed out, and those after it are given up; those
    /// before it go on, and the job fails (Fail) once they have been seen to their end, unless one of
    /// them fails too and takes its place.
    void FailRecord(int number);
    /// The lowest record that failed, while the job waits for the records before it; 0 for none.
    int FailedRecord() const { return m_failedRecord; }
    /// Whether record `number` is to be given up: the job has failed, or that record or an earlier one has.
    bool Abandons(int number) const
    {
        const int failed = m_failedRecord;
        return HasFailed() || (failed != 0 && number >= failed);
    }

    bool StopRequested() const { return m_state == State::Stopped; }
    bool HasFailed() const { return m_state == State::Failed; }
    bool Ending() const { return StopRequested() || HasFailed(); }

    /// Whether the segment may put its outputs in place: true, from now until the segment ends, unless the
    /// job has been stopped or has failed. A stop that comes later is too late.
    bool PassPointOfNoReturn();
    /// The segment has ended; a stop that it held now stops the job.
    void ResumeAfterSegment();
    /// A segment whose input is real time has ended, and a stop was the end of its input, not of the job:
    /// whether it was stopped. The job goes on as after an input that has ended.
    bool TakeStopAsEndOfInput();
    /// Whether a stop came after the outputs had begun to be put in place.
    bool StopCameTooLate() const { return m_state == State::CommittedStopHeld; }

    /// The result if the job ended now.
    JobResult Result() const;

    /// For the closing lines: an output that stands at its name now, whatever the job's end.
    void OutputPutInPlace(const QString& name);
    /// Those put in place since the last call.
    QStringList TakeOutputsPutInPlace();

private:
    enum class State { Running, Stopped, Failed, Committed, CommittedStopHeld };

    std::atomic<State> m_state = State::Running;
    std::atomic<int> m_failedRecord = 0;
    std::mutex m_outputsMutex;
    QStringList m_outputsPutInPlace;
};
