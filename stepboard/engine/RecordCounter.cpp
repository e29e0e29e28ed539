#include "engine/RecordCounter.h"

#include <climits>

void RecordCounter::SetTotal(Total total)
{
    const std::scoped_lock lock(m_mutex);
    m_total = total;
}

int RecordCounter::Take(const Announce& announce)
{
    std::unique_lock lock(m_mutex);
    m_oldestLeft.wait(lock, [this] { return m_inHand.empty() || m_last - m_inHand.front() + 1 < m_workers; });
    if (!HasWork())
        return 0;

    announce(m_last + 1, m_total);
    m_inHand.push_back(m_last + 1);
    return ++m_last;
}

void RecordCounter::Leave(int number, bool existed)
{
    std::unique_lock lock(m_mutex);
    const bool wasOldest = number == m_inHand.front();
    std::erase(m_inHand, number);
    m_processed += existed ? 1 : 0;
    lock.unlock();
    if (wasOldest)
        m_oldestLeft.notify_all();
}

void RecordCounter::EndInput()
{
    const std::scoped_lock lock(m_mutex);
    m_inputEnded = true;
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

bool RecordCounter::HasWork() const
{
    return !m_job.Ending() && !m_inputEnded && m_last < m_total.value_or(INT_MAX);
}
