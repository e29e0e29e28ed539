// A value set for as long as a guard lives, with what it held before put back when the guard goes: the
// object that a thread works for, a mode of the thread.
#pragma once

#include <utility>

template <typename T>
class ScopedValue
{
public:
    ScopedValue(T& place, T value) : m_place(place), m_previous(std::exchange(place, std::move(value))) {}
    ~ScopedValue() { m_place = std::move(m_previous); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_place;
    T m_previous;
};
