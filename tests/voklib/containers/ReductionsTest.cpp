/*
 * Checks sums, statistics, running sums and extremes over vectors, matrices and a volume. Besides
 * the values, the tests fix the conventions for empty input, ties, NaN and output that is also the
 * input.
 */
#include "voklib/containers/Reductions.h"

#include "Helpers.h"

TEST(Reductions, SumsAndStatistics)
{
    const Floats values{1, 2, 3, 4};
    EXPECT_EQ(mean(values), 2.5f);
    EXPECT_EQ(sumsq(values), 30);
    // The divisor is one less than the count: the squared deviations add up to 5 and are divided
    // by 3. A single value gives 0 rather than 0 / 0.
    EXPECT_FLOAT_EQ(var(values), 5.0f / 3);
    EXPECT_EQ(stddev(Floats{1, 3, 5}), 2);
    EXPECT_EQ(var(Floats{7}), 0);
    EXPECT_EQ(mean(Panel()), 0);
    // Float loses the first 1 beside 1e8, so only the last one is left; a sum held in double would
    // give 2.
    EXPECT_EQ(sum(Floats{1e8f, 1, -1e8f, 1}), 1) << "in float, from left to right";

    const Panel matrix = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_THAT(sum(matrix, kaj::DownColumns), ElementsAre(5, 7, 9));
    EXPECT_THAT(sumsq(matrix, kaj::AlongRows), ElementsAre(14, 77));
    EXPECT_THAT(sum(matrix, 3), IsEmpty());
    EXPECT_THAT(sum(KAJmat<Complex>(1, 2, Complex(1, 2)), kaj::AlongRows), ElementsAre(Complex(2, 4)));
}

TEST(Reductions, RunningSumsAndDifferencesInPlace)
{
    Floats values{1, 3, 5};
    // The output is the input, so elements must be read before they are overwritten; diff also
    // shortens the vector by one.
    cumsum(values, values);
    EXPECT_THAT(values, ElementsAre(1, 4, 9));
    diff(values, values);
    EXPECT_THAT(values, ElementsAre(3, 5));
    diff(Floats{1}, values);
    EXPECT_THAT(values, IsEmpty());
}

TEST(Reductions, ExtremesKeepTheFirstOccurrence)
{
    int position = -1;
    EXPECT_EQ(max(Floats{3, NaN, 7, 7}, position), 7);
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(min(Matrix<bool>(2, 2, {true, true, true, false}), position));
    EXPECT_EQ(position, 3);
    // An empty matrix leaves the position as it was, at 3, whereas an empty vector sets it to 0.
    EXPECT_EQ(max(Panel(), position), 0);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(min(Floats(), position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(min(ivec{2, -1}), -1);
    EXPECT_EQ(max(ivec()), 0);
}

TEST(Reductions, MaximaAlongEachDimensionOfAVolume)
{
    // Dimension 1 compares the slices, 2 the rows within a slice and 3 the columns within a row.
    // Several maxima are negative, so a search that started from zero would fail.
    KAJmat3<float> volume(2, 2, 3);
    volume.setslice(0, Matrix(2, 3, {-1, -9, -1, -4, -2, -6}), false);
    volume.setslice(1, Matrix(2, 3, {-1, -3, 0, 5, -8, 7}), false);
    const struct
    {
        int Dimension;
        int Columns;
        Floats Maxima;
        ivec Positions;
    } cases[] = {
        {1, 3, {-1, -3, 0, 5, -2, 7}, {0, 1, 1, 1, 0, 1}},
        {2, 3, {-1, -2, -1, 5, -3, 7}, {0, 1, 0, 1, 0, 1}},
        {3, 2, {-1, -2, 0, 7}, {0, 1, 2, 2}},
    };
    // Both outputs are reused from case to case, so the call must give them their new shape as
    // well as new values.
    Panel maxima;
    KAJmat<int> positions;
    for (const auto& expected : cases) {
        max(volume, expected.Dimension, maxima, positions);
        EXPECT_EQ(maxima.cols, expected.Columns);
        EXPECT_THAT(maxima, ElementsAreArray(expected.Maxima));
        EXPECT_THAT(positions, ElementsAreArray(expected.Positions));
    }
    EXPECT_THAT(Reports([&] { max(volume, 4, maxima, positions); }), ElementsAre(7117));
}
