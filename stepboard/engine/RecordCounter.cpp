#include "engine/RecordCounter.h"

#include <climits>

void RecordCounter::SetTotal(Total total)
{
    const std::scoped_lock lock(m_mutex);
    m_total = total;
}

int RecordCounter::Take(const Announce& announce, std::optional<Leaving> leaving)
{
    std::unique_lock lock(m_mutex);
    if (leaving) {
        std::erase(m_inHand, leaving->Number);
        m_processed += leaving->Existed ? 1 : 0;
        if (!leaving->Existed && m_stopEndsInput && m_job.StopRequested())
            m_inputEnded = true;
    }
    m_hasRoom.wait(lock, [this] { return HasRoom(); });

    const int number = HasWork() ? ++m_last : 0;
    if (number != 0) {
        m_inHand.push_back(number);
        announce(number, m_total);
    }
    // Waiting workers are woken one by one, each by the one before, and only while there is room; after
    // the lock is let go, so that the one woken does not wait for it at once.
    const bool wakesAnother = HasRoom();
    lock.unlock();
    if (wakesAnother)
        m_hasRoom.notify_one();
    return number;
}

void RecordCounter::EndInput()
{
    const std::scoped_lock lock(m_mutex);
    m_inputEnded = true;
}

void RecordCounter::StopEndsInput()
{
    const std::scoped_lock lock(m_mutex);
    m_stopEndsInput = true;
}

RecordCounter::Total RecordCounter::GetTotal() const
{
    const std::scoped_lock lock(m_mutex);
    return m_total;
}

int RecordCounter::Processed() const
{
    const std::scoped_lock lock(m_mutex);
    return m_processed;
}

bool RecordCounter::HasRoom() const { return m_inHand.empty() || WaitingBehind() < m_mostWaiting; }

int RecordCounter::WaitingBehind() const
{
    return m_last - m_inHand.front() + 1 - static_cast<int>(m_inHand.size());
}

bool RecordCounter::HasWork() const
{
    const bool stopped = m_job.StopRequested() && !m_stopEndsInput;
    return !m_job.HasFailed() && m_job.FailedRecord() == 0 && !stopped && !m_inputEnded &&
           m_last < m_total.value_or(INT_MAX);
}
