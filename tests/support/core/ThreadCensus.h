// Counts the process's threads while a job runs, from the system's own list of them (/proc/self/task):
// how many there are, and how many are running or ready to run, over and over, on a thread of its own.
// What it counts does not depend on how fast the machine is: a thread that waits for a lock, a condition
// or the disk is not running, whatever the load.
#pragma once

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

class ThreadCensus
{
public:
    /// Threads of these names are not counted as computing: the executor waits for its workers and the
    /// writer writes what they encoded. Names that begin with a Q are Qt's.
    static const std::set<std::string>& NotComputing();

    /// Begins counting on a thread of its own; the thread that makes the census is not counted as computing,
    /// nor is the census's own.
    ThreadCensus();
    /// Ends the counting, if Stop has not.
    ~ThreadCensus();
    ThreadCensus(const ThreadCensus&) = delete;
    ThreadCensus& operator=(const ThreadCensus&) = delete;

    void Stop();

    /// After Stop: the count of computing threads of each look at the list.
    const std::vector<int>& Computing() const { return m_computing; }
    /// After Stop: the most threads the process held at one look, and the most computing.
    int PeakThreads() const { return m_peakThreads; }
    int PeakComputing() const;
    /// After Stop: the processor time that the census's own thread took, s.
    double OwnProcessorSeconds() const { return m_ownSeconds; }
    /// After Stop: of the looks, those in which more than `most` threads were computing.
    int LooksAbove(int most) const;

private:
    void Count();

    int m_caller;
    std::atomic<bool> m_stopping = false;
    std::vector<int> m_computing;
    int m_peakThreads = 0;
    double m_ownSeconds = 0;
    std::thread m_thread;
};
