/*
 * Compares the fast transforms with a plain sum over the definition, and with each other where two
 * ways of calling them must agree exactly. The helpers build the expected spectra and the list of
 * lengths, and the typed tests run once in single and once in double precision. The sign given to
 * a call is that of the exponent, and the way back takes the opposite one. Complex transforms
 * overwrite their input, so expected values are worked out before the call. Some ways back divide
 * by the length, while others return the samples times the length.
 */
#include "Signals.h"
#include "numerics/Pfa.h"
#include "numerics/Radix2Fft.h"

using namespace numerics;

namespace {

template <class Real>
struct PfaTest : testing::Test
{
    using Value = std::complex<Real>;
    // About eighty times the rounding step of a float (1.2e-7), and some thousands of times that
    // of a double (2.2e-16).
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
    // Only the transformed direction is cut to `bins`. A real panel of 12 rows and 10 columns
    // gives 12 rows of 6 bins along its rows, but 7 rows of 10 along its columns, so the row
    // length of the result is `bins` in one case and `columns` in the other.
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

/// Every length of the table up to `longest`, and the longer lengths that the benchmark times.
std::vector<int> LengthsUpTo(int longest)
{
    std::vector<int> lengths;
    for (const auto& [length, cost] : pfa_length_table) {
        if (length <= longest)
            lengths.push_back(length);
    }
    // Only lengths beyond `longest` are added, so that none is tested twice: for 1008 these are
    // 2002, 4095 and 5040.
    for (const int timed : {504, 1008, 2002, 4095, 5040}) {
        if (timed > longest)
            lengths.push_back(timed);
    }
    return lengths;
}

} // namespace

TEST(PfaLengths, AreTheDivisorsAndAreChosenByCost)
{
    // 720720 is 16 * 9 * 5 * 7 * 11 * 13 and has 240 divisors. The iterator moves on only at a
    // divisor, so the table has to hold them in rising order without a gap or a repeat.
    auto entry = pfa_length_table.begin();
    for (int length = 1; length <= 720720; ++length) {
        if (720720 % length == 0) {
            ASSERT_EQ(entry++->Length, length);
        }
    }
    // A request gives the next table length at or above it, and the next even one: 97 gives 99 and
    // 104, 1000 gives 1001 and 1008. Beyond the table both are its longest length.
    for (const auto& [request, valid, even] :
         {std::tuple(0, 1, 2), {17, 18, 18}, {97, 99, 104}, {1000, 1001, 1008}, {INT_MAX, 720720, 720720}}) {
        EXPECT_EQ(pfa_valid_length(request), valid);
        EXPECT_EQ(pfa_valid_length_even(request), even);
    }
    // Cost decides, not shortness: 3 is the cheapest from 1 to 16. With the bounds reversed the
    // first table length from `least` is taken, 208 for 200, and a range beyond the table gives
    // its last entry.
    for (const auto& [least, most, cheapest] : {std::tuple(100, 120, 105),
                                                {1, 16, 3},
                                                {1000, 1100, 1008},
                                                {200, 100, 208},
                                                {800000, 900000, 720720}})
        EXPECT_EQ(pfa_optimal_length(least, most), cheapest);
    // Real lengths are twice a complex one: 112 is 2 * 56, 32 is 2 * 16, and the longest is 2 *
    // 720720.
    EXPECT_EQ(pfa_optimal_length_real(100, 120), 112);
    EXPECT_EQ(pfa_valid_length_real(31), 32);
    EXPECT_EQ(pfa_valid_length_real(INT_MAX), 1441440);
}

TYPED_TEST(PfaTest, ComplexTransformsMatchTheDefinition)
{
    for (const int length : LengthsUpTo(1008)) {
        for (const int sign : {1, -1}) {
            auto values = Noise<typename TestFixture::Value>(length);
            const auto expected = DirectDft(values, sign);
            Pfa<TypeParam>::transform(sign, values);
            ASSERT_TRUE(IsClose(values, expected, this->Tolerance)) << length << ", sign " << sign;
        }
    }
}

// Summing the definition at every bin would take some 5e11 steps. A single 1 at `delay` has a
// spectrum known in advance: modulus 1, with a phase that turns by the same angle from bin to bin.
TYPED_TEST(PfaTest, TheLongestTransformOfAnImpulseIsAPhaseRamp)
{
    constexpr long length = 720720;
    constexpr long delay = 12347;
    std::vector<typename TestFixture::Value> values(length);
    values[delay] = 1;
    Pfa<TypeParam>::transform(-1, values);
    // 101 shares no factor with the length, so the bins looked at meet every remainder of 16, 9,
    // 5, 7, 11 and 13. The product bin * delay reaches about 8.9e9; reducing it by the length
    // first keeps the angle within one turn, where it is most precise.
    for (long bin = 0; bin < length; bin += 101)
        ASSERT_LE(
            std::abs(dcomplex(values[bin]) - std::polar(1.0, -2 * Pi * (bin * delay % length) / length)),
            this->Tolerance);
}

// Sequences side by side go through the lanes of vectors, a few at a time, and the last lanes of a
// vector may be left over; a sequence alone goes through them group by group.
TYPED_TEST(PfaTest, SequencesInABatchGetTheBitsOfEachTransformedAlone)
{
    using Value = typename TestFixture::Value;
    for (const int length : {16, 720, 1001, 2002}) {
        for (const int sequences : {1, 2, 3, 5, 6, 9}) {
            for (const int sign : {1, -1}) {
                const auto original = Noise<Value>(length * sequences, 7);
                std::vector<Value> expected = original;
                for (int sequence = 0; sequence < sequences; ++sequence)
                    Pfa<TypeParam>::transform(sign, std::span(expected).subspan(sequence * length, length));

                auto rows = original;
                // The two numbers after `sequences` are the steps from one element to the next and
                // from one sequence to the next: 1 and `length` here, `sequences` and 1 for the
                // columns below.
                Pfa<TypeParam>::transform_many(sign, length, sequences, 1, length, rows.data());
                EXPECT_EQ(rows, expected) << length << " x " << sequences;

                // The same sequences as the columns of a matrix.
                std::vector<Value> columns(original.size());
                for (int sequence = 0; sequence < sequences; ++sequence)
                    for (int element = 0; element < length; ++element)
                        columns[element * sequences + sequence] = original[sequence * length + element];
                Pfa<TypeParam>::transform_many(sign, length, sequences, sequences, 1, columns.data());
                for (int sequence = 0; sequence < sequences; ++sequence)
                    for (int element = 0; element < length; ++element)
                        ASSERT_EQ(columns[element * sequences + sequence],
                                  expected[sequence * length + element])
                            << length << " x " << sequences << ", sequence " << sequence << ", element "
                            << element;
            }
        }
    }
}

// A single sequence is separated from its complex transform in a loop of its own.
TYPED_TEST(PfaTest, RealColumnsOfAPanelGetTheBitsOfEachTransformedAlone)
{
    using Value = typename TestFixture::Value;
    constexpr int columns = 3;
    for (const int length : {2, 4, 6, 26, 36, 1008, 4004}) {
        for (const int sign : {1, -1}) {
            const auto samples = Noise<TypeParam>(length * columns, 3);
            std::vector<Value> spectra((length / 2 + 1) * columns);
            Pfa<TypeParam>::to_spectra(sign, Along::Columns, matrix_view(samples.data(), length, columns),
                                       spectra);
            for (int column = 0; column < columns; ++column) {
                std::vector<TypeParam> alone(length);
                for (int sample = 0; sample < length; ++sample)
                    alone[sample] = samples[sample * columns + column];
                std::vector<Value> spectrum(length / 2 + 1);
                Pfa<TypeParam>::to_spectrum(sign, alone, spectrum);
                for (int bin = 0; bin <= length / 2; ++bin)
                    ASSERT_EQ(spectrum[bin], spectra[bin * columns + column]) << length << ", bin " << bin;

                std::vector<TypeParam> returned(length);
                Pfa<TypeParam>::to_samples(-sign, spectrum, returned, false);
                // The same spectra serve the next column, in the comparison above and here again,
                // so the way back has to leave them as they were.
                std::vector<TypeParam> panel(length * columns);
                Pfa<TypeParam>::to_samples_2d(-sign, Along::Columns, spectra,
                                              matrix_view(panel.data(), length, columns));
                for (int sample = 0; sample < length; ++sample)
                    ASSERT_EQ(returned[sample], panel[sample * columns + column])
                        << length << ", sample " << sample;
            }
        }
    }
}

TYPED_TEST(PfaTest, RealTransformsMatchTheDefinitionAndReturn)
{
    for (const int half : LengthsUpTo(630)) {
        const int length = 2 * half;
        for (const int sign : {1, -1}) {
            const auto samples = Noise<TypeParam>(length);
            const auto expected = DirectDft(samples, sign, length / 2 + 1);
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
            // Samples and spectra share this memory, and the spectra need more of it: 12 * 6
            // complex values along the rows are 144 reals against 120 samples. The views must be
            // made after the resize, which may move the values.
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
    // 17 is neither a divisor of 720720 nor a power of two. Of the real lengths, 9 is odd, while
    // 36 could be transformed but needs 19 bins where the output holds 17.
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
        // The forward real transform scales by 2 / length, so that the way back below returns the
        // samples without any further factor.
        for (auto& value : expected)
            value *= 2.0 / length;

        auto values = samples;
        // The length / 2 + 1 complex bins take two reals more than the samples. These start as 9,
        // so that a Nyquist bin that is not moved there shows. `packed` points into the vector and
        // has to be made after the resize.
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
