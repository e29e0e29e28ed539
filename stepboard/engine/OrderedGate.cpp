#include "engine/OrderedGate.h"

void OrderedGate::WaitForEarlier(int number)
{
    std::unique_lock lock(m_mutex);
    TurnAfter(number - 1).wait(lock, [&] { return m_passedUpTo >= number - 1; });
}

void OrderedGate::Pass(int number)
{
    const std::scoped_lock lock(m_mutex);
    if (number != m_passedUpTo + 1) {
        if (number > m_passedUpTo)
            m_passedEarly.insert(number);
        return;
    }
    do
        TurnAfter(++m_passedUpTo).notify_all();
    while (m_passedEarly.erase(m_passedUpTo + 1) > 0);
}
