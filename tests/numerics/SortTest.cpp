/*
 * Pins down the exact behaviour of the index and heap sorts, including where equal values end up.
 * OrderOf turns an index sort into a list of positions that the tests compare or use to look
 * values up. For the worst case, Adversary supplies values whose ranks are decided while the sort
 * runs, so each comparison changes the state that later comparisons read.
 */
#include "numerics/HeapSort.h"
#include "numerics/IndexSort.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

template <class T>
std::vector<int> OrderOf(const std::vector<T>& values)
{
    std::vector<int> order(values.size());
    numerics::index(values, order);
    return order;
}

/// Values that are fixed only when compared, always so that a quicksort's pivot is a poor one.
struct Adversary
{
    struct Value
    {
        // Copies of a value share one adversary and keep their position, so they get the same
        // answers as the value they came from.
        Adversary* Owner;
        int Position;
        bool operator<(const Value& other) const { return Owner->Less(Position, other.Position); }
    };

    // Fixed ranks count up from 0, so a value that is still open compares greater than each fixed
    // one.
    static constexpr int Open = INT_MAX;
    std::vector<int> Ranks;
    int NextRank = 0;
    int Suspect = 0;
    long Comparisons = 0;

    bool Less(int first, int second)
    {
        ++Comparisons;
        // When both are open, one must be fixed now, and it is the suspect if that is `first`. In
        // a first call Less(0, 1), position 0 gets rank 0, position 1 becomes the suspect and the
        // answer is true.
        if (Ranks[first] == Open && Ranks[second] == Open)
            Ranks[first == Suspect ? first : second] = NextRank++;
        Suspect = Ranks[first] == Open ? first : Ranks[second] == Open ? second : Suspect;
        return Ranks[first] < Ranks[second];
    }
};

} // namespace

TEST(IndexSort, OrdersValuesOfEveryLength)
{
    std::mt19937 random(1);
    for (int count = 0; count < 200; ++count) {
        std::vector<float> values(count);
        std::ranges::generate(values, [&] { return random() % 40; });
        std::vector<float> sorted;
        for (const int position : OrderOf(values))
            sorted.push_back(values[position]);
        std::ranges::sort(values);
        EXPECT_EQ(sorted, values);
    }
}

// Up to 7 equal values stay in place, while 8 are permuted, so the order is checked on both sides
// of that change.
TEST(IndexSort, KeepsItsOrderOfTies)
{
    EXPECT_THAT(OrderOf(std::vector(7, 1.0)), ElementsAre(0, 1, 2, 3, 4, 5, 6));
    EXPECT_THAT(OrderOf(std::vector(8, 1.0)), ElementsAre(0, 5, 6, 3, 4, 1, 2, 7));
}

// NaN compares false with everything, so no sorted order is defined; what must still hold is that
// each position occurs exactly once.
TEST(IndexSort, GivesAPermutationDespiteNan)
{
    std::mt19937 random(2);
    for (int count = 8; count < 100; ++count) {
        std::vector<double> values(count);
        std::ranges::generate(values, [&] { return random() % 3 == 0 ? NAN : double(random() % 50); });
        EXPECT_TRUE(std::ranges::is_permutation(OrderOf(values), std::views::iota(0, count)));
    }
}

TEST(IndexSort, IsNeverQuadratic)
{
    constexpr int count = 10000;
    Adversary adversary{std::vector(count, Adversary::Open)};
    std::vector<Adversary::Value> values;
    for (int position = 0; position < count; ++position)
        values.push_back({&adversary, position});
    const auto order = OrderOf(values);
    // The bound is 2,000,000 comparisons, against 100,000,000 for the square of the count.
    EXPECT_LT(adversary.Comparisons, 200 * count);
    EXPECT_TRUE(std::ranges::is_sorted(order, {}, [&](int position) { return adversary.Ranks[position]; }));
}

TEST(HeapSort, SortsByTheComparisonAndKeepsItsOrderOfTies)
{
    std::string letters = "thequickbrownfox";
    numerics::heap_sort(letters, std::greater<>());
    EXPECT_EQ(letters, "xwutrqoonkihfecb");

    std::vector<const char*> records{"a1", "a2", "a3", "a4"};
    // The comparison sees just the first letter, so all four records tie and their digits show
    // where each one went.
    numerics::heap_sort_pointers(records,
                                 [](const char* first, const char* second) { return *first - *second; });
    EXPECT_THAT(std::vector<std::string>(records.begin(), records.end()),
                ElementsAre("a2", "a3", "a4", "a1"));
}
