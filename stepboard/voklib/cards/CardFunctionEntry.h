// One function of a card in the card's index: a run of rows that share their keys. Also the order of
// keys, which rows and entries have in common.
#pragma once

#include <array>
#include <compare>

/// Keys that differ by no more than this are equal.
inline constexpr double KeyTolerance = 0.01F;

using KeyValues = std::array<double, 4>;

/// Compares the first `count` keys, one after the other.
constexpr std::weak_ordering CompareKeys(const KeyValues& first, const KeyValues& second, int count,
                                         double tolerance = KeyTolerance)
{
    for (int key = 0; key < count; ++key) {
        if (first[key] < second[key] - tolerance)
            return std::weak_ordering::less;
        if (second[key] < first[key] - tolerance)
            return std::weak_ordering::greater;
    }
    return std::weak_ordering::equivalent;
}

/// Orders rows, entries or bare key values by their first `Count` keys, for sorting and searching.
struct KeyOrder
{
    int Count;
    double Tolerance = KeyTolerance;

    bool operator()(const auto& first, const auto& second) const { return Compare(first, second) < 0; }
    bool Equal(const auto& first, const auto& second) const { return Compare(first, second) == 0; }

    static const KeyValues& KeysOf(const KeyValues& keys) { return keys; }
    static KeyValues KeysOf(const auto& keyed) { return {keyed.Key1, keyed.Key2, keyed.Key3, keyed.Key4}; }

private:
    std::weak_ordering Compare(const auto& first, const auto& second) const
    {
        return CompareKeys(KeysOf(first), KeysOf(second), Count, Tolerance);
    }
};

struct CardFunctionEntry
{
    int FirstRow = 0;
    int RowCount = 0;
    /// Those of the function's first row.
    double Key1 = 0;
    double Key2 = 0;
    double Key3 = 0;
    double Key4 = 0;

    static constexpr KeyOrder LessByKeys{2};
};
