// Lets work on numbered records take its turn. Numbers count from 1 and may pass in any order. Every
// number that is handed out must pass in the end, even when its record is empty or abandoned.
#pragma once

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
    std::mutex m_mutex;
    std::condition_variable m_advanced;
    int m_passedUpTo = 0;
    std::set<int> m_passedEarly;
};
