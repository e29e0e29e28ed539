/*
 * Checks index sorting, selection by rank, the median and the search for distinct values. Index
 * returns positions in ascending order of value and leaves the data in place; unique can take such
 * positions to walk unsorted data.
 */
#include "voklib/containers/Sorting.h"

#include "Helpers.h"

#include <algorithm>
#include <random>

TEST(Sorting, TiesComeInAFixedOrder)
{
    EXPECT_THAT(index(Floats{2, 1, 2, 1}), ElementsAre(1, 3, 0, 2));
    // The sort is not stable, but its order among equal values is fixed to the exact permutation,
    // so another algorithm would fail here even if it sorted correctly.
    EXPECT_THAT(index(Floats(8, 1)), ElementsAre(0, 5, 6, 3, 4, 1, 2, 7));
    EXPECT_THAT(index(ivec(10, 1)), ElementsAre(0, 6, 8, 7, 4, 5, 1, 3, 2, 9));
    EXPECT_THAT(ivec::index({30, 10, 20}), ElementsAre(1, 2, 0));
    EXPECT_THAT(index(Floats(-1)), IsEmpty());
}

TEST(Sorting, SelectionAgreesWithASortAtEveryRank)
{
    std::mt19937 random(1);
    for (const int count : {1, 2, 3, 4, 9, 100}) {
        Floats values(count);
        std::ranges::generate(values, [&] { return static_cast<float>(random() % 20); });
        Floats sorted = values;
        std::ranges::sort(sorted);
        for (int rank = 0; rank < count; ++rank) {
            // Selection rearranges its input, so each rank starts from a fresh copy.
            Floats work = values;
            ASSERT_EQ(select(rank, work), sorted[rank]);
            // Beyond returning the value, it must partition: nothing up to the rank is larger,
            // nothing from it on is smaller.
            EXPECT_EQ(*std::max_element(work.p, work.p + rank + 1), sorted[rank]);
            EXPECT_EQ(*std::min_element(work.p + rank, work.end()), sorted[rank]);
        }
    }
}

TEST(Sorting, TheMedianIsTheUpperMiddleValue)
{
    Floats values{4, 1, 3, 2};
    // With four values the median is rank 2, not an average of 2 and 3. Passing false protects the
    // input; true lets it be reordered.
    EXPECT_EQ(median(values, false), 3);
    EXPECT_THAT(values, ElementsAre(4, 1, 3, 2));
    EXPECT_EQ(median(reshape(values, 2, 2)), 3);
    EXPECT_EQ(median(ivec{5, 1, 3}), 3);
    EXPECT_EQ(median(values, true), 3);
    EXPECT_THAT(values, ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(Reports([] { EXPECT_EQ(median(Floats()), 0); }), ElementsAre(437));
}

TEST(Sorting, UniqueGivesTheLastPositionOfEachValue)
{
    const std::pair<Floats, ivec> cases[] = {
        {{3, 1, 3, 2}, {1, 3, 2}}, {{5, 5, 5}, {2}}, {{7}, {0}}, {{}, {}}};
    for (const auto& [values, positions] : cases)
        EXPECT_THAT(unique(values, index(values)), ElementsAreArray(positions));

    EXPECT_THAT(unique(ivec{1, 1, 2, 3, 3}), ElementsAre(1, 2, 4));
    EXPECT_THAT(unique(ivec{5, 5, 5}), ElementsAre(2));
    // Last means last in the order of the index, not the highest position: 2, 0, 1 ends in 1.
    EXPECT_THAT(unique(ivec{5, 5, 5}, ivec{2, 0, 1}), ElementsAre(1));
    EXPECT_THAT(unique(ivec()), IsEmpty());
}
