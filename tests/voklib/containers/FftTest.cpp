/*
 * Compares the fast transforms with a direct double-precision sum, for float and double, both
 * signs and each choice of dimension. Noise supplies repeatable input, DirectTransform the
 * expected spectrum, and ExpectClose a tolerance scaled to the data. Later tests pin which lengths
 * are reported and what the output holds afterwards. Sign 1 carries the factor 1/N, so
 * transforming with one sign and then the other returns the input in either order.
 */
#include "voklib/containers/Fft.h"

#include "Helpers.h"
#include "voklib/containers/ComplexParts.h"
#include "voklib/containers/Functions.h"
#include "voklib/containers/Reductions.h"

#include <numbers>
#include <random>

namespace {

using Exact = KAJmat<std::complex<double>>;

// The generator is seeded by the caller, so equal arguments give equal noise in [-1, 1). Different
// seeds keep real and imaginary parts independent.
template <class Real>
KAJmat<Real> Noise(int rows, int cols, unsigned seed)
{
    std::mt19937 random(seed);
    KAJmat<Real> noise(rows, cols);
    for (Real& value : noise)
        value = std::uniform_real_distribution<Real>(-1, 1)(random);
    return noise;
}

// Sums over all inputs for every output, which is slow but simple enough to serve as the
// reference. The cost grows with the square of the element count, so inputs should stay small.
Exact DirectTransform(const Exact& in, int sign, int dimension)
{
    const bool down = dimension != kaj::AlongRows;
    const bool along = dimension != kaj::DownColumns;
    // The scale counts the transformed dimensions alone: for 8 by 6 it is 1/48 for both, 1/8 down
    // the columns and 1/6 along the rows.
    const double scale = sign == 1 ? 1.0 / ((down ? in.rows : 1) * (along ? in.cols : 1)) : 1;
    Exact out(in.rows, in.cols);
    for (int k = 0; k < out.size(); ++k) {
        for (int j = 0; j < in.size(); ++j) {
            const auto [outRow, outColumn] = std::pair(k / in.cols, k % in.cols);
            const auto [inRow, inColumn] = std::pair(j / in.cols, j % in.cols);
            // In a dimension that is not transformed, an input contributes solely to outputs with
            // the same index.
            if ((!down && inRow != outRow) || (!along && inColumn != outColumn))
                continue;
            // The factor 1.0 forces floating-point division. In integers, 3 * 1 / 8 would be 0
            // turns instead of 0.375.
            const double turns =
                down * 1.0 * inRow * outRow / in.rows + along * 1.0 * inColumn * outColumn / in.cols;
            out.data()[k] += in.data()[j] * std::polar(scale, sign * 2 * std::numbers::pi * turns);
        }
    }
    return out;
}

template <class Real>
class Transforms : public testing::Test
{
protected:
    static void ExpectClose(const auto& actual, const auto& expected)
    {
        // The tolerance is relative to the largest expected magnitude, since coefficients that
        // nearly cancel carry rounding errors of that scale rather than of their own.
        const double tolerance = (std::is_same_v<Real, float> ? 1e-5 : 1e-12) * max(abs(expected));
        // A failed ASSERT leaves this helper but not the calling test. It is needed before the
        // loop, which indexes both containers with the same i.
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i)
            ASSERT_LT(std::abs(todouble(actual).data()[i] - todouble(expected).data()[i]), tolerance) << i;
    }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(Transforms, Precisions);

} // namespace

TYPED_TEST(Transforms, OfVectorsAgreeWithTheDirectSum)
{
    const auto samples = Noise<TypeParam>(1, 30, 1);
    const auto values = complex(samples, Noise<TypeParam>(1, 30, 2));
    for (const int sign : {-1, 1}) {
        auto transformed = flatten(values);
        fft(transformed, sign);
        this->ExpectClose(transformed, DirectTransform(todouble(values), sign, kaj::AlongRows));

        const auto spectrum = rfft(flatten(samples), sign);
        // The spectrum of 30 real samples is fully described by its first 30 / 2 + 1 = 16
        // coefficients, so the reference is cut to those.
        this->ExpectClose(spectrum,
                          Exact(DirectTransform(todouble(complex(samples)), sign, kaj::AlongRows), 1, 16));
        this->ExpectClose(irfft(spectrum, -sign), samples);
    }
}

TYPED_TEST(Transforms, OfMatricesAgreeWithTheDirectSum)
{
    const auto samples = Noise<TypeParam>(8, 6, 1);
    const auto values = complex(samples, Noise<TypeParam>(8, 6, 2));
    for (const int dimension : {kaj::BothDimensions, kaj::DownColumns, kaj::AlongRows}) {
        for (const int sign : {-1, 1}) {
            SCOPED_TRACE(testing::Message() << "dimension " << dimension << ", sign " << sign);
            auto transformed = values;
            fft2(transformed, sign, dimension);
            this->ExpectClose(transformed, DirectTransform(todouble(values), sign, dimension));

            auto spectra = rfft2(samples, sign, dimension);
            // The halved dimension is the columns' length when transforming down them, 8 / 2 + 1 =
            // 5 rows, and otherwise the rows' length, 6 / 2 + 1 = 4 columns.
            ASSERT_EQ(Shape(spectra), dimension == kaj::DownColumns ? std::pair(5, 6) : std::pair(8, 4));
            const Exact whole = DirectTransform(todouble(complex(samples)), sign, dimension);
            // This constructor copies the top left part of the full spectrum, which matches the
            // half that rfft2 keeps.
            this->ExpectClose(spectra, Exact(whole, spectra.rows, spectra.cols));
            this->ExpectClose(irfft2(spectra, -sign, dimension), samples);
        }
    }
}

TEST(TransformLengths, OnlyTheTransformedOnesAreChecked)
{
    const auto complexMatrix = [](int rows, int cols, int dimension) {
        return Reports([=] {
            KAJmat<Complex> values(rows, cols);
            fft2(values, -1, dimension);
        });
    };
    // Seventeen rows, or none at all, pass silently here because the transformed length is 8.
    EXPECT_THAT(complexMatrix(17, 8, kaj::AlongRows), IsEmpty());
    EXPECT_THAT(complexMatrix(0, 8, kaj::AlongRows), IsEmpty());
    EXPECT_THAT(complexMatrix(3, 17, kaj::DownColumns), ElementsAre(1753));
    EXPECT_THAT(complexMatrix(3, 17, kaj::BothDimensions), ElementsAre(1743, 1748));

    KAJmat<std::complex<double>> spectra(5, 4);
    // Down the columns, 5 rows are a halved spectrum standing for 2 * (5 - 1) = 8 samples. With
    // both dimensions the halved one is along the rows, so 5 is itself a transform length and is
    // reported.
    EXPECT_THAT(Reports([&] { irfft2(spectra, 1, kaj::DownColumns); }), IsEmpty());
    EXPECT_THAT(Reports([&] { irfft2(spectra, 1, kaj::BothDimensions); }), ElementsAre(1678));
    EXPECT_THAT(Reports([] { rfft2(Panel(), -1, kaj::BothDimensions); }), ElementsAre(1513, 1518));
    // One coefficient would stand for 2 * (1 - 1) = 0 samples.
    EXPECT_THAT(Reports([] { irfft(KAJvec<Complex>(1), 1); }), ElementsAre(1472));
}

TEST(TransformLengths, AnUnpaddedOneIsTransformedIfItCanBeAndElseGivesZeros)
{
    KAJvec<Complex> odd(7, 1);
    EXPECT_THAT(Reports([&] { fft(odd, -1); }), ElementsAre(1716));
    // The complex transform reports the length 7 but still runs: the zero-frequency term of seven
    // ones is 7.
    EXPECT_FLOAT_EQ(odd[0].real(), 7);

    // Filled with ones beforehand, so the zeros expected below must have been written by the
    // failing call.
    KAJvec<Complex> spectrum(4, 1);
    EXPECT_THAT(Reports([&] { rfft(Floats(7, 1), -1, spectrum); }), ElementsAre(1379));
    EXPECT_THAT(spectrum, Each(Complex()));
}
