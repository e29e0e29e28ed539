/*
 * Pins the storage of matrices and cubes and the behaviour of reads and writes that reach outside
 * them. An element's flat index is row * cols + column, and several functions take that index
 * directly. Reads outside give zeros or an empty matrix, and writes outside are dropped; many of
 * these also leave a report, whose number is part of the expectation. Each write case starts from
 * a fresh matrix, so the cases do not depend on one another.
 */
#include "voklib/containers/KAJmat.h"

#include "Helpers.h"
#include "voklib/containers/KAJmat3.h"

#include <new>
#include <numeric>

namespace {

Panel OneToSix() { return Matrix(2, 3, {1, 2, 3, 4, 5, 6}); }

} // namespace

TEST(KAJmat, RowsPointIntoOneBlockOfTheMatrixsOwn)
{
    Panel original(2, 3, 1.5f);
    EXPECT_EQ(original[1], original[0] + 3);
    Panel copy;
    copy = original;
    // Changing the original after the assignment shows that the copy has elements of its own.
    original = 0;
    const Panel moved = std::move(copy);
    EXPECT_EQ(moved[1][2], 1.5f);
    EXPECT_EQ(moved.rowSpan(1).data(), moved.data() + 3);
    EXPECT_EQ(copy.m, nullptr);

    // The dimensions are kept as given but nothing is allocated. The pair -2, -3 matters because
    // its product, 6, looks like a valid size.
    for (const auto& [rows, cols] : {std::pair{0, 5}, {5, 0}, {-2, -3}}) {
        const Panel empty(rows, cols, 1.0f);
        EXPECT_EQ(Shape(empty), std::pair(rows, cols));
        EXPECT_EQ(empty.m, nullptr);
        EXPECT_THAT(flatten(empty), IsEmpty());
    }
    // The element count is 2^32, which would wrap to 0 in 32-bit arithmetic and pass for an empty
    // matrix.
    EXPECT_THROW(Panel(65536, 65536), std::bad_alloc);
}

TEST(KAJmat, ReadingParts)
{
    const Panel matrix = OneToSix();
    const auto read = [&] {
        EXPECT_THAT(matrix.row(1), ElementsAre(4, 5, 6));
        EXPECT_THAT(matrix.column(2), ElementsAre(3, 6));
        // The second argument lists rows, in any order and with repeats.
        EXPECT_THAT(matrix.column(1, ivec{1, 1, 0}), ElementsAre(5, 5, 2));
        EXPECT_THAT(matrix(ivec{5, 0}), ElementsAre(6, 1));
        // The bounds are first and last row, then first and last column, with the last ones
        // included.
        EXPECT_THAT(matrix.submatrix(0, 1, 1, 2), ElementsAre(2, 3, 5, 6));
    };
    EXPECT_THAT(Reports(read), IsEmpty());

    // The five reads leave four reports, so at least one of them is silent.
    const auto readOutside = [&] {
        EXPECT_EQ(matrix[2][2], 0);
        EXPECT_THAT(matrix.row(2), ElementsAre(0, 0, 0));
        EXPECT_THAT(matrix.column(3), ElementsAre(0, 0));
        EXPECT_THAT(matrix.column(-1), ElementsAre(0, 0));
        // A block that reaches outside is returned empty, not clipped; setsubmatrix, by contrast,
        // writes the part that fits.
        EXPECT_EQ(Shape(matrix.submatrix(0, 2, 0, 0)), std::pair(0, 0));
    };
    EXPECT_THAT(Reports(readOutside), ElementsAre(3099, 3810, 3823, 2995));
}

TEST(KAJmat, WritingPartsStaysWithinBothContainers)
{
    const struct
    {
        std::function<void(Panel&)> Write;
        Floats Result;
        std::vector<int> Lines;
    } cases[] = {
        {[](Panel& m) { m[2][2] = 9; }, {1, 2, 3, 4, 5, 6}, {3089}},
        {[](Panel& m) { m.setrow(0, 0); }, {0, 0, 0, 4, 5, 6}, {}},
        {[](Panel& m) { m.setrow(0, m[1]); }, {4, 5, 6, 4, 5, 6}, {}},
        {[](Panel& m) {
             // Two values for three columns replace the first two and leave the 6.
             m.setrow(1, Floats{8, 9});
         },
         {1, 2, 3, 8, 9, 6},
         {3378}},
        {[](Panel& m) {
             // Both the length and the row are wrong, so there are two reports and nothing is
             // written.
             m.setrow(2, Floats{8, 9});
         },
         {1, 2, 3, 4, 5, 6},
         {3378, 3381}},
        {[](Panel& m) { m.setrow(-1, 9); }, {1, 2, 3, 4, 5, 6}, {}},
        {[](Panel& m) {
             m.setcolumn(1, Floats{7, 8, 9});
         },
         {1, 7, 3, 4, 8, 6},
         {3442}},
        {[](Panel& m) {
             m.setcolumn(3, Floats{7, 8});
         },
         {1, 2, 3, 4, 5, 6},
         {3445}},
        {[](Panel& m) {
             m.setsubmatrix(1, 1, 1, 2, Matrix(1, 2, {8, 9}));
         },
         {1, 2, 3, 4, 8, 9},
         {}},
        {[](Panel& m) {
             // The block is larger than the source, so the elements without a source value keep
             // their own.
             m.setsubmatrix(0, 1, 0, 2, Matrix(1, 2, {8, 9}));
         },
         {8, 9, 3, 4, 5, 6},
         {3795}},
        {[](Panel& m) {
             // Rows -1 to 0 and columns 2 to 3 overlap the matrix at (0, 2) alone. That element
             // gets source element (1, 0), the 8, because clipping does not shift the source.
             m.setsubmatrix(-1, 0, 2, 3, Matrix(2, 2, {6, 7, 8, 9}));
         },
         {1, 2, 8, 4, 5, 6},
         {3789, 3792}},
        {[](Panel& m) { m.setsubmatrix(1, LargestInt, -1, 1, 0); }, {1, 2, 3, 0, 0, 6}, {3771, 3774}},
        {[](Panel& m) {
             // Index 4 gets 8, index 6 is one past the end so its 9 is dropped, and index 0 has no
             // value left and stays 1.
             m.setsubset(ivec{4, 6, 0}, Floats{8, 9});
         },
         {1, 2, 3, 4, 8, 6},
         {3528}},
        {[](Panel& m) {
             m.setAt(ivec{0, 5}, 9);
         },
         {9, 2, 3, 4, 5, 9},
         {}},
        {[](Panel& m) { m.appendrows(Panel(1, 3, 9)); }, {1, 2, 3, 4, 5, 6, 9, 9, 9}, {}},
        {[](Panel& m) { m.appendrows(Panel(1, 2, 9)); }, {1, 2, 3, 4, 5, 6}, {3316}},
        {[](Panel& m) {
             // Reshaping two values into three elements fills the rest with zero.
             m = reshape(Floats{8, 9}, 1, 3);
         },
         {8, 9, 0},
         {6255}},
    };
    for (const auto& [write, result, lines] : cases) {
        Panel matrix = OneToSix();
        EXPECT_EQ(Reports([&] { write(matrix); }), lines);
        EXPECT_THAT(matrix, ElementsAreArray(result));
    }
}

TEST(KAJmat, FlipsAndPadding)
{
    // DownColumns reverses the order of the rows, AlongRows the order within each row.
    EXPECT_THAT(flip(OneToSix(), kaj::DownColumns), ElementsAre(4, 5, 6, 1, 2, 3));
    EXPECT_THAT(flip(OneToSix(), kaj::AlongRows), ElementsAre(3, 2, 1, 6, 5, 4));
    EXPECT_THAT(flip(OneToSix(), kaj::BothDimensions), ElementsAre(6, 5, 4, 3, 2, 1));

    Panel out(3, 2, 9);
    // The third column is cut off and the third row filled with zeros, replacing the 9s already
    // there.
    padcopy(OneToSix(), 3, 2, out);
    EXPECT_THAT(out, ElementsAre(1, 2, 4, 5, 0, 0));
    // Input and output are the same matrix, so its elements must survive the change of shape.
    padcopy(out, 1, 3, out);
    EXPECT_THAT(out, ElementsAre(1, 2, 0));
    EXPECT_THAT(Panel(OneToSix(), 1, 4), ElementsAre(1, 2, 3, 0));
}

TEST(KAJmat3, SlicesGoInAndOutStraightOrTransposed)
{
    KAJmat3<float> volume(2, 2, 3);
    // Row 1 of slice 1 begins after one slice of 6 elements and one row of 3.
    EXPECT_EQ(volume.p[1][1], volume.data() + 9);
    volume = 9;
    volume.setslice(1, OneToSix(), false);
    Panel slice;
    volume.getslice(1, slice, true);
    EXPECT_EQ(Shape(slice), std::pair(3, 2));
    EXPECT_THAT(slice, ElementsAre(1, 4, 2, 5, 3, 6));

    KAJmat3<float> copy = volume;
    // The 3 by 2 slice is turned back on the way in, so the copy's slice 0 again reads 1 to 6.
    copy.setslice(0, slice, true);
    copy.setslice(2, slice, true);
    copy.resize(2, 2, 3);
    EXPECT_THAT(copy, ElementsAre(1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6));
    // The 9 from the initial fill is still there, so the copy does not share its elements with the
    // volume.
    EXPECT_EQ(volume[0][1][2], 9);
    // With the transposed flag a 3 by 2 matrix is expected, so a 2 by 3 one is wrong in both
    // dimensions and gives two reports.
    EXPECT_THAT(Reports([&] { volume.setslice(0, OneToSix(), true); }), ElementsAre(6849, 6853));

    // One zero dimension is enough to leave the cube without storage.
    volume.resize(2, 0, 3);
    EXPECT_EQ(volume.p, nullptr);
}
