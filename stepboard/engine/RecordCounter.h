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

    void SetTotal(Total total);
    /// The next number, or 0 when there is no more work.
    int Take(const Announce& announce);
    /// Every number taken must leave, and its worker must then call Take again, which is what wakes the
    /// others. `existed` is false when the input had no such record.
    void Leave(int number, bool existed);
    /// The input has no more records, whatever the total says.
    void EndInput();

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
    int m_last = 0;
    int m_processed = 0;
    std::vector<int> m_inHand; // ascending
};
