// Hands the record numbers of one segment to its workers. A record is in work from the Take that hands it
// out until it leaves the segment; one that has left while an earlier one is still in work may wait to be
// written behind it (its write waits for its turn). The two are counted apart: each worker has one record
// in work, and a number goes out only while fewer than T records (with T workers) wait behind the oldest one
// in work. So a slow record holds nobody up until T others are done behind it, and the records in hand
// stay within T in work and T waiting.
#pragma once

#include "engine/JobControl.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class RecordCounter
{
public:
    /// Nothing for an open-ended input.
    using Total = std::optional<int>;
    /// Called under the counter's lock for each number as it goes out. It may raise the total.
    using Announce = std::function<void(int number, Total& total)>;

    RecordCounter(const JobControl& job, int workers) : m_job(job), m_mostWaiting(workers) {}

    /// A number that leaves the segment. `Existed` is false when the input had no such record.
    struct Leaving
    {
        int Number = 0;
        bool Existed = false;
    };

    void SetTotal(Total total);
    /// The next number, or 0 when there is no more work. Every number taken must leave, by the next Take
    /// of its worker, which is what wakes the others. Leaving and taking under one lock halves the
    /// hand-overs where records are small.
    int Take(const Announce& announce, std::optional<Leaving> leaving = std::nullopt);
    /// The input has no more records, whatever the total says.
    void EndInput();
    /// For an input whose normal end is a stop (real time): a stop ends the input, not the handing out of
    /// numbers. The input delivers what it holds, and the first number for which it has no record ends it.
    void StopEndsInput();

    Total GetTotal() const;
    int Processed() const;

private:
    bool HasRoom() const;
    bool HasWork() const;
    /// Records that have left behind the oldest one in work.
    int WaitingBehind() const;

    const JobControl& m_job;
    const int m_mostWaiting;
    mutable std::mutex m_mutex;
    std::condition_variable m_hasRoom;
    Total m_total = 0;
    bool m_inputEnded = false;
    bool m_stopEndsInput = false;
    int m_last = 0;
    int m_processed = 0;
    std::vector<int> m_inHand; ///< In work, ascending.
};
