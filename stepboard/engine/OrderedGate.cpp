#include "engine/OrderedGate.h"

#include <algorithm>

void OrderedGate::WaitForEarlier(int number)
{
    std::unique_lock lock(m_mutex);
    TurnAfter(number - 1).wait(lock, [&] { return m_passedUpTo >= number - 1; });
}

void OrderedGate::RunInTurn(int number, std::function<void()> work)
{
    std::unique_lock lock(m_mutex);
    if (m_passedUpTo < number - 1) {
        m_waitingWork.insert_or_assign(number, std::move(work));
        return;
    }
    // Nobody passes `number` while its own worker is here.
    lock.unlock();
    work();
}

// The thread that passes the next number also passes those that passed early, running their work in
// order, and then runs the work of the first number that has yet to pass. Others that pass meanwhile only
// leave their number. Waiters are woken after the lock is let go, so that they do not wake only to wait
// for it.
void OrderedGate::Pass(int number)
{
    std::unique_lock lock(m_mutex);
    if (number != m_passedUpTo + 1 || number == m_running) {
        if (number > m_passedUpTo)
            m_passedEarly.insert(number);
        return;
    }
    int unannounced = number;
    const auto runWaitingWork = [&] {
        auto work = m_waitingWork.extract(number);
        if (work.empty())
            return;
        m_running = number;
        lock.unlock();
        WakeAfter(unannounced, number);
        unannounced = number;
        work.mapped()();
        lock.lock();
        m_running = 0;
    };
    for (;;) {
        runWaitingWork();
        m_passedUpTo = number++;
        if (m_passedEarly.erase(number) > 0)
            continue;
        // Its work may run before it passes, and it may pass meanwhile.
        runWaitingWork();
        if (m_passedEarly.erase(number) == 0)
            break;
    }
    lock.unlock();
    WakeAfter(unannounced, number);
}

void OrderedGate::WakeAfter(int first, int end)
{
    const int count = std::min(end - first, static_cast<int>(m_turns.size()));
    for (int passed = first; passed < first + count; ++passed)
        TurnAfter(passed).notify_all();
}
