// Lets work on numbered records take its turn. Numbers count from 1 and may pass in any order. Every
// number that is handed out must pass in the end, even when its record is empty or abandoned.
#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <set>

class OrderedGate
{
public:
    /// Returns when all numbers below `number` have passed.
    void WaitForEarlier(int number);
    /// Passing twice does no harm.
    void Pass(int number);

private:
    std::condition_variable& TurnAfter(int number)
    {
        return m_turns[static_cast<size_t>(number) % m_turns.size()];
    }

    std::mutex m_mutex;
    /// By number, so that a pass wakes only the worker whose turn has come.
    std::array<std::condition_variable, 64> m_turns;
    int m_passedUpTo = 0;
    std::set<int> m_passedEarly;
};
