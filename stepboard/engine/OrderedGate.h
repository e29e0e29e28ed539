// Lets work on numbered records take its turn. Numbers count from 1 and may pass in any order. Every
// number that is handed out must pass in the end, even when its record is empty or abandoned.
//
// Work can wait for its turn, or be left with the gate to run in it: then the worker goes on at once,
// and whoever passes the last earlier number runs the work, which saves a sleep and a wake-up for each
// record where records are many and small.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>

class OrderedGate
{
public:
    /// Returns when all numbers below `number` have passed.
    void WaitForEarlier(int number);
    /// Runs `work` once all numbers below `number` have passed: now, on the calling thread, if they
    /// have, else on the thread that passes the last of them. `number` itself passes only after its
    /// work. `work` must not throw, nor use the gate.
    void RunInTurn(int number, std::function<void()> work);
    /// Passing twice does no harm.
    void Pass(int number);

private:
    /// Wakes those who wait for the numbers from `first` up to, but not including, `end` to pass.
    void WakeAfter(int first, int end);
    std::condition_variable& TurnAfter(int number)
    {
        return m_turns[static_cast<size_t>(number) % m_turns.size()];
    }

    std::mutex m_mutex;
    /// By number, so that a pass wakes only the worker whose turn has come.
    std::array<std::condition_variable, 64> m_turns;
    int m_passedUpTo = 0;
    int m_running = 0; ///< The number whose work runs outside the lock, or 0.
    std::set<int> m_passedEarly;
    std::map<int, std::function<void()>> m_waitingWork;
};
