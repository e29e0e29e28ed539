#include "Signals.h"
#include "numerics/Pfa.h"
#include "numerics/Radix2Fft.h"

using namespace numerics;

namespace {

template <class Real>
struct PfaTest : testing::Test
{
    using Value = std::complex<Real>;
    static constexpr double Tolerance = sizeof(Real) == sizeof(float) ? 1e-5 : 1e-12;
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(PfaTest, Precisions);

/// The transforms of the rows or columns of a panel, cut to `bins` values, in the panel's layout.
template <class T>
Dcomplexes DirectDft2d(const std::vector<T>& panel, int columns, Along direction, int sign, int bins)
{
    const int rows = panel.size() / columns;
    const bool alongRows = direction == Along::Rows;
    const int lines = alongRows ? rows : columns;
    Dcomplexes result(lines * bins);
    for (int line = 0; line < lines; ++line) {
        const auto element = [&](int k) {
            return panel[alongRows ? line * columns + k : k * columns + line];
        };
        const auto spectrum = DirectDft(Sampled<T>(alongRows ? columns : rows, element), sign);
        for (int bin = 0; bin < bins; ++bin)
            result[alongRows ? line * bins + bin : bin * columns + line] = spectrum[bin];
    }
    return result;
}

} // namespace

TEST(PfaLengths, AreTheDivisorsAndAreChosenByCost)
{
    auto entry = pfa_length_table.begin();
    for (int length = 1; length <= 720720; ++length) {
        if (720720 % length == 0) {
            ASSERT_EQ(entry++->Length, length);
        }
    }
    for (const auto& [request, valid, even] :
         {std::tuple(0, 1, 2), {17, 18, 18}, {97, 99, 104}, {1000, 1001, 1008}, {INT_MAX, 720720, 720720}}) {
        EXPECT_EQ(pfa_valid_length(request), valid);
        EXPECT_EQ(pfa_valid_length_even(request), even);
    }
    for (const auto& [least, most, cheapest] : {std::tuple(100, 120, 105),
                                                {1, 16, 3},
                                                {1000, 1100, 1008},
                                                {200, 100, 208},
                                                {800000, 900000, 720720}})
        EXPECT_EQ(pfa_optimal_length(least, most), cheapest);
    EXPECT_EQ(pfa_optimal_length_real(100, 120), 112);
    EXPECT_EQ(pfa_valid_length_real(31), 32);
    EXPECT_EQ(pfa_valid_length_real(INT_MAX), 1441440);
}

TYPED_TEST(PfaTest, ComplexTransformsMatchTheDefinition)
{
    for (const auto& [length, cost] : pfa_length_table) {
        if (length > 210 && length != 1008)
            continue;
        for (const int sign : {1, -1}) {
            auto values = Noise<typename TestFixture::Value>(length);
            const auto expected = DirectDft(values, sign);
            Pfa<TypeParam>::transform(sign, values);
            ASSERT_TRUE(IsClose(values, expected, this->Tolerance)) << length << ", sign " << sign;
        }
    }
}

TYPED_TEST(PfaTest, TheLongestTransformOfAnImpulseIsAPhaseRamp)
{
    constexpr long length = 720720;
    constexpr long delay = 12347;
    std::vector<typename TestFixture::Value> values(length);
    values[delay] = 1;
    Pfa<TypeParam>::transform(-1, values);
    for (long bin = 0; bin < length; bin += 101)
        ASSERT_LE(
            std::abs(dcomplex(values[bin]) - std::polar(1.0, -2 * Pi * (bin * delay % length) / length)),
            this->Tolerance);
}

TYPED_TEST(PfaTest, RealTransformsMatchTheDefinitionAndReturn)
{
    for (const int length : {2, 4, 6, 10, 32, 126, 572}) {
        for (const int sign : {1, -1}) {
            const auto samples = Noise<TypeParam>(length);
            auto expected = DirectDft(samples, sign);
            expected.resize(length / 2 + 1);
            std::vector<typename TestFixture::Value> spectrum(length / 2 + 1);
            Pfa<TypeParam>::to_spectrum(sign, samples, spectrum);
            EXPECT_TRUE(IsClose(spectrum, expected, this->Tolerance)) << length;

            std::vector<TypeParam> returned(length);
            Pfa<TypeParam>::to_samples(-sign, spectrum, returned, true);
            EXPECT_TRUE(IsClose(returned, samples, this->Tolerance)) << length;
        }
    }
}

TYPED_TEST(PfaTest, PanelsAreTransformedAlongEitherDirectionInPlace)
{
    constexpr int rows = 12;
    constexpr int columns = 10;
    for (const auto& [direction, length] : {std::pair(Along::Rows, columns), {Along::Columns, rows}}) {
        for (const int sign : {1, -1}) {
            auto values = Noise<typename TestFixture::Value>(rows * columns);
            const auto expected = DirectDft2d(values, columns, direction, sign, length);
            Pfa<TypeParam>::transform_2d(sign, direction, matrix_view(values.data(), rows, columns));
            EXPECT_TRUE(IsClose(values, expected, this->Tolerance));

            const auto samples = Noise<TypeParam>(rows * columns);
            const auto expectedSpectra = DirectDft2d(samples, columns, direction, sign, length / 2 + 1);
            auto memory = samples;
            memory.resize(2 * expectedSpectra.size());
            const auto panel = matrix_view(memory.data(), rows, columns);
            const auto spectra = as_complex(std::span(memory));
            Pfa<TypeParam>::to_spectra(sign, direction, panel, spectra);
            EXPECT_TRUE(IsClose(spectra, expectedSpectra, this->Tolerance));
            Pfa<TypeParam>::to_samples_2d(-sign, direction, spectra, panel);
            const auto scaled =
                Sampled<double>(rows * columns, [&](int k) { return double(samples[k]) * length; });
            EXPECT_TRUE(IsClose(panel.flat(), scaled, this->Tolerance));
        }
    }
}

TEST(Fft, RefusesLengthsThatItCannotTransform)
{
    Complexes values(17);
    EXPECT_THROW(pfa_complex(1, values), std::invalid_argument);
    EXPECT_THROW(fft_radix2(values, 1), std::invalid_argument);
    EXPECT_THROW(pfa_r2c(1, Floats(9), values), std::invalid_argument);
    EXPECT_THROW(pfa_r2c(1, Floats(36), values), std::invalid_argument);
}

TEST(Radix2Fft, MatchesTheDefinition)
{
    for (const int length : {1, 2, 4, 64, 512}) {
        for (const int sign : {1, -1}) {
            auto singles = Noise<complex>(length);
            auto doubles = Noise<dcomplex>(length);
            const auto expected = DirectDft(doubles, sign);
            fft_radix2(singles, sign);
            fft_radix2_d(doubles, sign);
            EXPECT_TRUE(IsClose(singles, expected));
            EXPECT_TRUE(IsClose(doubles, expected, 1e-12));
            fft_radix2_norm(singles, -sign, true);
            EXPECT_TRUE(IsClose(singles, Noise<complex>(length)));
        }
    }
    for (const auto& [value, power] : {std::pair(0, 0), {1, 1}, {64, 64}, {65, 128}})
        EXPECT_EQ(next_power_of_two(value), power);
}

TEST(Radix2Fft, RealSpectraArePackedAndUnpacked)
{
    for (const int length : {2, 4, 256}) {
        const auto samples = Noise(length);
        auto expected = DirectDft(samples, 1);
        expected.resize(length / 2 + 1);
        for (auto& value : expected)
            value *= 2.0 / length;

        auto values = samples;
        values.resize(length + 2, 9);
        const auto packed = std::span(values).first(length);
        fft_real_radix2(packed, 1);
        fft_real_pack(values, length, NyquistMove::ToEnd, 1);
        EXPECT_TRUE(IsClose(as_complex(std::span(values)), expected));
        fft_real_pack(values, length, NyquistMove::FromEnd, 0);
        fft_real_radix2(packed, -1);
        EXPECT_TRUE(IsClose(packed, samples));
    }
}
