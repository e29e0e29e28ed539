/*
 * Checks shifts of a matrix by whole rows and columns, rotating or filling, and shifts of single
 * rows or columns by a fraction with linear interpolation. Several calls write their result over
 * their input.
 */
#include "voklib/containers/Shifts.h"

#include "Helpers.h"

TEST(Shifts, WholeRowsAndColumns)
{
    Panel matrix = Matrix(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Four rows down is one modulo three; the columns then rotate one to the left.
    EXPECT_THAT(shifted(matrix, 4, -1), ElementsAre(8, 9, 7, 2, 3, 1, 5, 6, 4));
    EXPECT_THAT(shift(matrix, -2, 1, 0), ElementsAre(0, 7, 8, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(shift(matrix, LargestInt, 0, 0), Each(0));
    shift(matrix, 1, -1, 0, matrix);
    EXPECT_THAT(matrix, ElementsAre(0, 0, 0, 2, 3, 0, 5, 6, 0));
    EXPECT_THAT(shift(ivec{1, 2, 3, 4}, 3, 0), ElementsAre(0, 0, 0, 1));
}

TEST(Shifts, FractionalShiftsOfRowsAndOfColumns)
{
    // A shift of 0.25 puts 0.75 * 4 + 0.25 * 0 = 3 at position 1. Position 0 would need a value
    // before the start, so it repeats the 3 or takes the fill. Shifts of 10 and -10 act like 3 and
    // -3, leaving one end value.
    const Floats trace{0, 4, 8, 20};
    const struct
    {
        float Shift;
        Floats Repeated;
        Floats Filled;
    } cases[] = {
        {0.25f, {3, 3, 7, 17}, {-1, 3, 7, 17}},
        {-1.25f, {5, 11, 11, 11}, {5, 11, -1, -1}},
        {10, {0, 0, 0, 0}, {-1, -1, -1, 0}},
        {-10, {20, 20, 20, 20}, {20, -1, -1, -1}},
        {NaN, trace, trace},
    };
    for (const auto& [amount, repeated, filled] : cases) {
        Panel columns(4, 2, 7);
        columns.setcolumn(1, trace);
        Panel out;
        shiftByVector(columns, {0, amount}, kaj::DownColumns, out);
        EXPECT_THAT(out.column(0), Each(7));
        EXPECT_THAT(out.column(1), ElementsAreArray(repeated)) << amount;

        Panel rows(2, 4, 7);
        rows.setrow(1, trace);
        shiftByVector2(rows, {0, amount}, kaj::AlongRows, -1, rows);
        EXPECT_THAT(rows.row(1), ElementsAreArray(filled)) << amount;
    }

    Panel matrix = Matrix(2, 2, {1, 2, 3, 4});
    // One shift for two rows: the first row moves, the lack is reported and the second row stays.
    EXPECT_THAT(Reports([&] { shiftByVector2(matrix, {1}, kaj::AlongRows, 0, matrix); }),
                ElementsAre(5357, 437));
    EXPECT_THAT(matrix, ElementsAre(0, 1, 3, 4));
}
