// How a job stands. Any thread may ask, request a stop or report a failure.
#pragma once

#include <atomic>

enum class JobResult { Completed, Stopped, Failed };

class JobControl
{
public:
    /// No more records are handed out; those in hand are finished and the products are written.
    void RequestStop() { m_stopRequested = true; }
    /// Records in hand are abandoned and no product is written.
    void Fail() { m_failed = true; }

    bool StopRequested() const { return m_stopRequested; }
    bool HasFailed() const { return m_failed; }
    bool Ending() const { return m_stopRequested || m_failed; }

    /// The result if the job ended now.
    JobResult Result() const
    {
        return m_failed ? JobResult::Failed : m_stopRequested ? JobResult::Stopped : JobResult::Completed;
    }

private:
    std::atomic<bool> m_stopRequested = false, m_failed = false;
};
