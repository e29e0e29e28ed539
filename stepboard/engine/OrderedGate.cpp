#include "engine/OrderedGate.h"

void OrderedGate::WaitForEarlier(int number)
{
    std::unique_lock lock(m_mutex);
    m_advanced.wait(lock, [&] { return m_passedUpTo >= number - 1; });
}

void OrderedGate::Pass(int number)
{
    std::unique_lock lock(m_mutex);
    if (number != m_passedUpTo + 1) {
        if (number > m_passedUpTo)
            m_passedEarly.insert(number);
        return;
    }
    do
        ++m_passedUpTo;
    while (m_passedEarly.erase(m_passedUpTo + 1) > 0);
    lock.unlock();
    m_advanced.notify_all();
}
