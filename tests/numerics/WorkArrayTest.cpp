/*
 * Tests the allocation routines for arrays of up to six dimensions and WorkArray, the owning class
 * for such arrays. Sizes are given with the fastest dimension first, while subscripts start with
 * the slowest, and the elements lie in one contiguous block. The routines report failure with a
 * null pointer, the class with an exception.
 */
#include "numerics/WorkArray.h"

#include <gmock/gmock.h>

#include <numeric>

using namespace numerics;
using testing::Each;
using testing::ElementsAre;

TEST(Allocation, PointerTablesLeadIntoOneZeroedBlock)
{
    float*** cube = ALLOC3FLOATC(4, 3, 2);
    // Rows have 4 elements and planes 3 rows, so the offset is (1 * 3 + 2) * 4 = 20.
    EXPECT_EQ(cube[1][2], cube[0][0] + (1 * 3 + 2) * 4);
    EXPECT_THAT(std::vector(cube[0][0], cube[0][0] + 24), Each(0.0f));
    FREE3FLOATC(cube);

    short****** six = ALLOC6SHORTC(2, 3, 2, 3, 2, 3);
    EXPECT_EQ(&six[2][1][2][1][2][1], six[0][0][0][0][0] + 215);
    FREE6C(six);

    void** rows = ALLOC2C(3, 2, 16);
    // The last argument is the element size in bytes: a row takes 3 * 16 = 48.
    EXPECT_EQ(rows[1], static_cast<char*>(rows[0]) + 48);
    FREE2C(rows);
}

TEST(Allocation, ZeroCountsAreValidAndNegativeOnesFail)
{
    for (int*** empty : {ALLOC3INTC(0, 2, 2), ALLOC3INTC(2, 0, 2), ALLOC3INTC(2, 2, 0)}) {
        EXPECT_NE(empty, nullptr);
        FREE3INTC(empty);
    }
    EXPECT_EQ(ALLOC1FLOATC(-1), nullptr);
    EXPECT_EQ(ALLOC2FLOATC(-1, -1), nullptr);
    // A zero count does not hide a negative one.
    EXPECT_EQ(ALLOC2FLOATC(0, -1), nullptr);
    EXPECT_EQ(ALLOC4FLOATC(65536, 65536, 65536, 65536), nullptr); // the product wraps to 0
    EXPECT_EQ(ALLOC3FLOATC(0, 1 << 30, 1 << 30), nullptr);        // only a table is too large
}

TEST(Allocation, ResizingKeepsTheValuesEvenWhenItFails)
{
    double* values = ALLOC1DOUBLEC(2);
    values[1] = 7;
    values = REALLOC1DOUBLEC(values, 100000);
    // A failed resize returns null but leaves the old block valid and still owned by the caller.
    // Assigning the result straight to `values` would lose that block.
    EXPECT_EQ(REALLOC1DOUBLEC(values, -1), nullptr);
    EXPECT_EQ(values[1], 7);
    FREE1DOUBLEC(values);
}

TEST(WorkArray, IsIndexedSlowestFirstAndPassesAsASpan)
{
    WorkArray<int, 3> cube(4, 3, 2);
    const std::span<int> all = cube;
    ASSERT_EQ(all.size(), 24u);
    EXPECT_THAT(cube, Each(0));
    // The span refers to the array's own storage, so each element now holds its offset: [1][2][3]
    // is (1 * 3 + 2) * 4 + 3 = 23.
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(std::as_const(cube)[1][2][3], 23);
    const MatrixView<const int> plane = cube[1];
    EXPECT_EQ(plane.rows(), 3);
    EXPECT_EQ(plane[1].size(), 4u);
    EXPECT_EQ(plane[1][0], 16);
}

TEST(WorkArray, MovingLeavesTheSourceEmpty)
{
    WorkArray<float> first(2);
    first[1] = 5;
    WorkArray<float> second(9);
    // The nine elements that `second` held are replaced together with its size.
    second = std::move(first);
    EXPECT_THAT(second, ElementsAre(0, 5));
    EXPECT_TRUE(first.empty());
}

TEST(WorkArray, AFailureNamesTheRoutineAndItsSizes)
{
    try {
        WorkArray<complex, 2> spectra(1500, -3);
        FAIL();
    } catch (const AllocationError& error) {
        EXPECT_EQ(error.routine(), "ALLOC2COMPLEXC");
        EXPECT_EQ(error.sizes(), "1500,-3");
    }
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((WorkArray<float, 2>(INT_MAX, INT_MAX)), std::bad_alloc);
}
