// A latch for things that are said once, such as a warning that every trace could raise.
#pragma once

#include <atomic>

class Once
{
public:
    Once() = default;
    Once(const Once& other) : m_taken(other.m_taken.load()) {}
    Once& operator=(const Once& other)
    {
        m_taken = other.m_taken.load();
        return *this;
    }

    /// True for the first caller only, whichever thread that is.
    bool First() const { return !m_taken.load(std::memory_order_relaxed) && !m_taken.exchange(true); }
    void Reset() { m_taken = false; }

private:
    mutable std::atomic<bool> m_taken = false;
};
