/*
 * Checks the singular value decomposition by what its factors must satisfy: they rebuild the
 * matrix, solve linear systems and separate range from null space. Constructing the object does
 * the decomposition; rank, solve, range and nullspace then take a threshold below which singular
 * values count as zero.
 */
#include "voklib/containers/SVD.h"

#include "Helpers.h"
#include "voklib/containers/Arithmetic.h"
#include "voklib/containers/Products.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using Doubles = KAJvec<double>;

auto IsNear(const Doubles& expected) { return testing::Pointwise(testing::DoubleNear(1e-12), expected); }

} // namespace

TEST(SVD, OrderedFactorsRebuildTheMatrix)
{
    // The fixed seed gives the same matrices on every run.
    std::mt19937 random(1);
    for (const auto& [rows, cols] : {std::pair{9, 6}, {3, 5}}) {
        KAJmat<double> matrix(rows, cols);
        std::ranges::generate(matrix, [&] { return std::uniform_real_distribution(-1.0, 1.0)(random); });
        SVD svd(matrix);
        EXPECT_TRUE(std::ranges::is_sorted(svd.w, std::greater<>{}));
        EXPECT_EQ(svd.rank(SVD::DefaultThreshold), std::min(rows, cols));

        KAJmat<double> rebuilt(rows, cols);
        // The matrix is the sum of u column times v column, weighted by w. The wide 3 by 5 case
        // also has five terms, of which at most three carry weight.
        for (int k = 0; k < cols; ++k)
            rebuilt += outer(svd.u.column(k), svd.v.column(k)) * svd.w[k];
        EXPECT_THAT(rebuilt, IsNear(flatten(matrix)));
    }
}

TEST(SVD, VectorsTakeTheSignWithFewerNegativeElements)
{
    // Negating a left and right vector together leaves the product unchanged, so a rule must
    // choose. For 3, 4 the choice is no negative elements instead of three; for -2 it is a tie,
    // and the right vector stays positive.
    const struct
    {
        Doubles Column;
        Doubles Left;
    } cases[] = {{{2}, {1}}, {{-2}, {-1}}, {{0}, {1}}, {{3, 4}, {0.6, 0.8}}};
    for (const auto& [column, left] : cases) {
        const SVD svd(reshape(column, column.n, 1));
        EXPECT_THAT(svd.u, IsNear(left));
        EXPECT_THAT(svd.v, ElementsAre(1));
    }
}

TEST(SVD, SolvesByLeastSquares)
{
    // Fits a line through x = 0, 1, 2. The values 2, 1, 6 have mean 3 and slope 2, hence intercept
    // 1.
    SVD line(Matrix<double>(3, 2, {1, 0, 1, 1, 1, 2}));
    Doubles solution;
    EXPECT_FALSE(line.solve(Doubles(2), solution, -1));
    ASSERT_TRUE(line.solve(Doubles{2, 1, 6}, solution, -1));
    EXPECT_THAT(solution, IsNear({1, 2}));
    // The text of the refused call is still there after a later success, so only the return value
    // tells whether a call worked.
    EXPECT_EQ(line.message(), "SVD::solve b vector length is incompatible");

    auto sides = Matrix<double>(3, 2, {1, 5, 3, 4, 5, 3});
    // Solves two right-hand sides at once into their own storage, which shrinks from three rows to
    // two. That is why the same call is refused the second time.
    ASSERT_TRUE(line.solve(sides, sides, NaN));
    EXPECT_THAT(sides, IsNear({1, 5, 2, -1}));
    EXPECT_FALSE(line.solve(sides, sides, -1));
    EXPECT_EQ(line.message(), "SVD::solve b matrix number of rows is incompatible");
}

TEST(SVD, TheThresholdSplitsRangeFromNullSpace)
{
    // The second row is twice the first, so one singular value is zero and the range runs along 1,
    // 2.
    SVD svd(Matrix<double>(2, 2, {3, 4, 6, 8}));
    EXPECT_EQ(svd.nullity(-1), 1);
    EXPECT_THAT(svd.range(-1), IsNear({1 / std::sqrt(5.0), 2 / std::sqrt(5.0)}));
    const KAJmat<double> nullSpace = svd.nullspace(-1);
    ASSERT_EQ(Shape(nullSpace), std::pair(2, 1));
    EXPECT_THAT(Doubles({3, 4}) * nullSpace, IsNear({0}));

    Doubles solution;
    // Any point with 3x + 4y = 25 solves this; the shortest one, 3, 4, is returned.
    svd.solve(Doubles{25, 50}, solution, -1);
    EXPECT_THAT(solution, IsNear({3, 4}));
    // A singular value equal to the threshold is dropped too, which leaves nothing to solve with.
    svd.solve(Doubles{25, 50}, solution, svd.w[0]);
    EXPECT_THAT(solution, ElementsAre(0, 0));
}

TEST(SVD, HopelessMatricesAreReported)
{
    EXPECT_THAT(Reports([] { SVD(KAJmat<double>(3, 0)); }), ElementsAre(437));
    EXPECT_THAT(Reports([] { SVD(KAJmat<double>(3, 3, NaN)); }), ElementsAre(235));
    EXPECT_EQ(SVD(KAJmat<double>(0, 3)).rank(-1), 0);
}
