// Hands the record numbers of one segment to its workers. With T workers, number n goes out only when
// all up to n - T have left the segment, which bounds how far one worker can run ahead of another.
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

    RecordCounter(const JobControl& job, int workers) : m_job(job), m_workers(workers) {}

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

    const JobControl& m_job;
    const int m_workers;
    mutable std::mutex m_mutex;
    std::condition_variable m_hasRoom;
    Total m_total = 0;
    bool m_inputEnded = false;
    bool m_stopEndsInput = false;
    int m_last = 0;
    int m_processed = 0;
    std::vector<int> m_inHand; // ascending
};
