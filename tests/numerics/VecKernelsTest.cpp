/*
 * Checks the vector kernels against small inputs whose results can be worked out by hand. Most
 * tests go through Result, which hands a kernel a prefilled destination and returns it, so both
 * the values written and the elements left alone can be compared. Kernels that work in place,
 * change two arguments or return a number are called directly. The expected values also fix how
 * each kernel treats zero, NaN, overflow, ties and empty input, which differs between kernels with
 * similar names.
 */
#include "Signals.h"
#include "numerics/Reductions.h"
#include "numerics/Statistics.h"
#include "numerics/VecArithmetic.h"
#include "numerics/VecComplex.h"
#include "numerics/VecCopy.h"
#include "numerics/VecMath.h"

using namespace numerics;
using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::FloatEq;
using testing::IsNan;

namespace {

/// What a kernel writes into `count` elements that held 9; the destination is its last argument.
template <class T = float, class Kernel, class... Argument>
std::vector<T> Result(int count, Kernel kernel, const Argument&... arguments)
{
    // The 9 makes an element that the kernel skips visible in the result, and it is also the
    // starting value for a kernel that reads its destination.
    std::vector<T> result(count, 9);
    kernel(arguments..., result);
    return result;
}

} // namespace

TEST(Strides, WalkUpDownOrStandStill)
{
    const Floats values{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_THAT(Result(3, vec_gather, strided(&values[1], 3, 3)), ElementsAre(1, 4, 7));
    EXPECT_THAT(Result(3, vec_copy, reversed(values)), ElementsAre(7, 6, 5));
    // A step of 0 repeats one value. The source has two elements, so the third element of the
    // destination keeps its 9. A negative count, as in the next check, acts as an empty source.
    EXPECT_THAT(Result(3, vec_copy, strided(&values[2], 0, 2)), ElementsAre(2, 2, 9));
    EXPECT_THAT(Result(2, vec_copy, strided(&values[0], 1, -5)), Each(9));

    const Complexes pairs{{1, 2}, {3, 4}};
    // The step counts single floats here, not complex pairs, so with a step of 1 neighbouring
    // results share a number: (1, 2), (2, 3), (3, 4).
    EXPECT_EQ(Result<complex>(3, vec_copy_strided_c, strided_by_parts(pairs.data(), 1, 3)),
              (Complexes{{1, 2}, {2, 3}, {3, 4}}));
}

TEST(Strides, OverlapsAreSoundInEachKernelsOwnDirection)
{
    auto values = Sampled(40, [](int k) { return k; });
    const std::span<float> all = values;
    // The destination starts one element before the source. 39 values move down and the last
    // element keeps its 39.
    vec_copy(all.subspan(1), all);
    EXPECT_EQ(values, Sampled(40, [](int k) { return std::min(k + 1, 39); }));
    // Now the destination starts one element after the source, so each value must be read before
    // it is overwritten. A plain upward walk would carry the first value along as 1, -1, 1, -1 and
    // so on.
    vec_negate(all, all.subspan(1));
    EXPECT_EQ(values, Sampled(40, [](int k) { return k == 0 ? 1 : -k; }));
}

TEST(VecCopy, RampsCarryNoRoundingAlong)
{
    // The elements must equal the exactly rounded tenths, which repeated addition of 0.1 would
    // drift away from.
    EXPECT_EQ(Result(11, vec_ramp, 1.0, 0.1), Sampled(11, [](int k) { return (10 + k) / 10.0; }));
    // Both ends belong to the ramp, so 5 elements from 1 to 3 have a step of 2 / 4 = 0.5. With a
    // single element there is no step, and the start is written.
    EXPECT_THAT(Result(5, vec_ramp_between, 1, 3), ElementsAre(1, 1.5, 2, 2.5, 3));
    EXPECT_THAT(Result(1, vec_ramp_between, 1, 3), ElementsAre(1));
}

TEST(VecCopy, ConversionsToIntegersTruncateAndClip)
{
    // The values cover truncation towards zero, the limits of each integer width, infinity and
    // NaN, which becomes 0. 40000 is clipped to 32767 in 16 bits but fits in 32.
    const Floats values{2.7f, -2.7f, 40000, -40000, 3e9, -INFINITY, NAN};
    const Doubles doubles(values.begin(), values.end());
    const auto in8 = ElementsAre(2, -2, 127, -128, 127, -128, 0);
    const auto in16 = ElementsAre(2, -2, 32767, -32768, 32767, -32768, 0);
    const auto in32 = ElementsAre(2, -2, 40000, -40000, INT32_MAX, INT32_MIN, 0);
    // The destination is signed in spite of the kernel's name, so the limits are -128 and 127.
    EXPECT_THAT(Result<std::int8_t>(7, vec_float_to_uint8, values), in8);
    EXPECT_THAT(Result<std::int8_t>(7, vec_double_to_uint8, doubles), in8);
    EXPECT_THAT(Result<std::int16_t>(7, vec_float_to_uint16, values), in16);
    EXPECT_THAT(Result<std::int16_t>(7, vec_double_to_uint16, doubles), in16);
    EXPECT_THAT(Result<std::int32_t>(7, vec_float_to_int32, values), in32);
    EXPECT_THAT(Result<std::int32_t>(7, vec_double_to_int32, doubles), in32);
    // This conversion wraps instead of clipping: 70000 - 65536 = 4464.
    EXPECT_THAT(Result<std::int16_t>(2, vec_int32_to_int16, std::vector{70000, -1}), ElementsAre(4464, -1));
    EXPECT_THAT(Result(2, vec_double_to_float, Doubles{1e300, 1e-50}), ElementsAre(INFINITY, 0));
}

TEST(VecCopy, ReversalsAndRotationsWriteEveryElement)
{
    const Floats values{0, 1, 2, 3, 4};
    EXPECT_THAT(Result(5, vec_reverse_float, values), ElementsAre(4, 3, 2, 1, 0));
    // Element k moves to k + places, modulo the length. With 5 elements, -13 places equal 2, since
    // -13 + 15 = 2, and 5 places change nothing.
    const std::pair<int, Floats> cases[] = {
        {0, values}, {5, values}, {2, {3, 4, 0, 1, 2}}, {-13, {3, 4, 0, 1, 2}}};
    for (const auto& [places, expected] : cases) {
        EXPECT_EQ(Result(5, vec_rotate, values, places), expected);
        auto inPlace = values;
        vec_rotate(inPlace, places, inPlace);
        EXPECT_EQ(inPlace, expected);
    }
}

TEST(VecArithmetic, TakesItsOperandsInOrder)
{
    const Floats x{6, -1};
    const Floats y{2, 4};
    EXPECT_THAT(Result(2, vec_add_scalar, x, 1), ElementsAre(7, 0));
    EXPECT_THAT(Result(2, vec_subtract, x, y), ElementsAre(4, -5));
    EXPECT_THAT(Result(2, vec_scalar_divide, 8, y), ElementsAre(4, 2));
    // The scalar multiplies the first vector: 6 * 10 + 2 = 62. The next kernel adds before it
    // multiplies: (6 + 2) * 2 = 16.
    EXPECT_THAT(Result(2, vec_axpyz, x, 10, y), ElementsAre(62, -6));
    EXPECT_THAT(Result(2, vec_add_multiply, x, y, y), ElementsAre(16, 12));
}

TEST(VecArithmetic, GuardsZeroAsEachKernelPromises)
{
    const Floats divisors{0, -0.0f, 4, NAN};
    const Floats threes(4, 3);
    // Here the vector is the numerator and the scalar 0 the divisor: 0 / 0 gives 0, but 4 / 0 is
    // still infinite.
    EXPECT_THAT(Result(4, vec_divide_scalar, divisors, 0), ElementsAre(0, 0, INFINITY, IsNan()));
    EXPECT_THAT(Result(4, vec_reciprocal, divisors), ElementsAre(INFINITY, -INFINITY, 0.25, IsNan()));
    // This kernel turns NaN into 0 as well as zero divisors; the two divisions below let NaN
    // through.
    EXPECT_THAT(Result(4, vec_reciprocal_scaled, 2, divisors), ElementsAre(0, 0, 0.5, 0));
    // A zero divisor leaves the numerator as it is, so 3 / 0 gives 3.
    EXPECT_THAT(Result(4, vec_divide, threes, divisors), ElementsAre(3, 3, 0.75, IsNan()));
    EXPECT_THAT(Result(4, vec_divide_fill, threes, divisors, 7), ElementsAre(7, 7, 0.75, IsNan()));
}

TEST(VecArithmetic, SomeDoubleQuotientsHaveFloatPrecision)
{
    // The comparison is exact, and 1.0f / 3 differs from 1.0 / 3 once widened to double, so the
    // first two kernels must round to float and the third must not.
    EXPECT_THAT(Result<double>(1, vec_divide_scalar_d, Doubles{1}, 3), ElementsAre(1.0f / 3));
    EXPECT_THAT(Result<double>(1, vec_reciprocal_guarded_d, Doubles{3}), ElementsAre(1.0f / 3));
    EXPECT_THAT(Result<double>(1, vec_reciprocal_scaled_d, 1, Doubles{3}), ElementsAre(1.0 / 3));
}

TEST(VecMath, ReplacesOnlyTheNamedCases)
{
    const Floats values{-1, 0, 4, NAN};
    // The replacement 7 is for negative input; NaN stays NaN.
    EXPECT_THAT(Result(4, vec_sqrt_floored, values, 7), ElementsAre(7, 0, 2, IsNan()));
    // Only the logarithm of 0 is replaced, by 0; a negative value still gives NaN.
    EXPECT_THAT(Result(4, vec_log_guarded, values), ElementsAre(IsNan(), 0, FloatEq(std::log(4)), IsNan()));
    EXPECT_THAT(Result(4, vec_clip, values, -0.5, 1), ElementsAre(-0.5, 0, 1, IsNan()));
    EXPECT_THAT(Result(3, vec_positive_part, values), ElementsAre(0, 0, 4));
    EXPECT_THAT(Result(1, vec_scaled_pow, Floats{9}, 2, 0.5), ElementsAre(6));
    // The result passes through float, where 1e40 is too large and becomes infinite.
    EXPECT_THAT(Result<double>(1, vec_pow_df, Doubles{1e40}, 1), ElementsAre(INFINITY));
}

TEST(VecMath, DifferentiatesSumsAndUnwraps)
{
    // Inner slopes are central differences: (9 - 1) / (2 * 0.5) = 8. Both ends are set to 0, so
    // one or two values give nothing but zeros.
    const std::pair<Floats, Floats> cases[] = {
        {{1, 4, 9, 16}, {0, 8, 12, 0}}, {{1, 4}, {0, 0}}, {{1}, {0}}, {}};
    for (const auto& [values, expected] : cases) {
        Floats slopes(values.size(), 9);
        vec_derivative(values, slopes, 0.5);
        EXPECT_EQ(slopes, expected);
    }
    // The sum starts from what the destination already holds and leaves out the first input: 9,
    // then 9 + 2 * 1 = 11, then 11 + 2 * 2 = 15. The second kernel puts 0 in place of the 9.
    EXPECT_THAT(Result(3, vec_scaled_running_sum, Floats{1, 1, 2}, 2), ElementsAre(9, 11, 15));
    EXPECT_THAT(Result(3, vec_scaled_running_sum_zero_start, Floats{1, 1, 2}, 2), ElementsAre(0, 2, 6));

    // The phases rise by 1 radian and are wrapped around zero, so 3 is followed by 4 - 2 pi. The
    // true steps are below pi, which lets unwrapping in place recover 0 to 19.
    auto phases = Sampled(20, [](int k) { return std::remainder(k, 2 * Pi); });
    phase_unwrap(phases, phases);
    EXPECT_TRUE(IsClose(phases, Sampled(20, [](int k) { return k; })));
}

TEST(VecMath, NormalisesAndDoublesAnglesOfSilenceToo)
{
    Floats values{2, 0, -2};
    Floats result(3, 9);
    // The return value is the factor applied: 10 / 2 = 5.
    EXPECT_EQ(vec_normalize_absmax(values, result, 10), 5);
    EXPECT_THAT(result, ElementsAre(10, 0, -10));
    // Both arguments are changed. The values are scaled to a peak of 1, and the result becomes 4x²
    // - 2, which is twice the cosine of the doubled angle if x is a cosine: 1 gives 2 and 0 gives
    // -2.
    vec_double_angle(values, result);
    EXPECT_THAT(result, ElementsAre(2, -2, 2));
    EXPECT_THAT(values, ElementsAre(1, 0, -1));

    // Silence has no peak to divide by. The doubled angle is then 0, not the -2 of the formula,
    // and the factor returned is a small fixed number.
    values = {0, 0, 0};
    vec_double_angle(values, result);
    EXPECT_THAT(result, Each(0));
    EXPECT_THAT(values, Each(0));
    EXPECT_EQ(vec_normalize_absmax(values, result, 10), 1e-7f);
}

TEST(VecComplex, ConvertsAndCombines)
{
    const Floats reals{1, 2, 3, 4};
    Complexes values(2);
    // By default each real becomes the real part of one element, so only the first two are used;
    // with Pairs all four fill both parts.
    vec_real_to_complex(reals, values);
    EXPECT_EQ(values, (Complexes{1, 2}));
    vec_real_to_complex(reals, values, RealLayout::Pairs);
    EXPECT_EQ(values, (Complexes{{1, 2}, {3, 4}}));

    const Complexes unit(2, {0, 1});
    // The real number is added to both parts: 1 and (1, 2) give (2, 3).
    EXPECT_EQ(Result<complex>(2, vec_add_rc, reals, values), (Complexes{{2, 3}, {5, 6}}));
    EXPECT_EQ(Result<complex>(2, vec_multiply_rc, reals, values), (Complexes{{1, 2}, {6, 8}}));
    EXPECT_EQ(Result<complex>(1, vec_cmul_strided, values, unit), (Complexes{{-2, 1}}));
    // The first factor is conjugated here: (1 - 2i) * i = 2 + i. The call below conjugates the
    // second and gives 2 - i.
    EXPECT_EQ(Result<complex>(1, vec_cmul_conj, values, unit), (Complexes{{2, 1}}));
    vec_cmul(values, unit, values, SecondFactor::Conjugated);
    EXPECT_EQ(values, (Complexes{{2, -1}, {4, -3}}));
    // Only the real part of the first argument is added; the imaginary part comes from the second.
    // The reversed order pairs 20 with 2 and 10 with 4.
    vec_add_real_parts(reversed(Complexes{{10, 5}, {20, 5}}), values, values);
    EXPECT_EQ(values, (Complexes{{22, -1}, {14, -3}}));
}

TEST(VecComplex, DividesWithAndWithoutGuards)
{
    const Complexes divisors{{3, 4}, {0, 0}, {INFINITY, INFINITY}};
    const complex fill(7, 8);
    // 25 / (3 + 4i) = 3 - 4i, because the squared modulus is 25. Both a zero and an infinite
    // divisor give 0.
    EXPECT_EQ(Result<complex>(3, vec_reciprocal_scaled_c, 25, divisors), (Complexes{{3, -4}, 0, 0}));
    EXPECT_EQ(Result<complex>(2, vec_divide_fill_rc, Floats(2, 25), divisors, fill),
              (Complexes{{3, -4}, fill}));
    EXPECT_TRUE(IsClose(Result<complex>(2, vec_divide_fill_cc, Complexes(2, {0, 25}), divisors, fill),
                        Complexes{{4, 3}, fill}));
    EXPECT_EQ(Result<complex>(2, vec_divide_fill_cr, divisors, Floats{2, 0}, fill),
              (Complexes{{1.5, 2}, fill}));
    // The plain reciprocal has no guard, so a zero divisor yields NaN.
    EXPECT_THAT(Result<complex>(2, vec_reciprocal_c, divisors)[1].real(), IsNan());
}

TEST(VecComplex, LogarithmsAndPolarPairsMatchTheStandardOnesAndReturn)
{
    const auto values = Noise<complex>(20);
    // The reference values are computed in double from the same input, one element at a time.
    const auto each = [&](auto function) {
        return Sampled<dcomplex>(20, [&](int k) { return function(dcomplex(values[k])); });
    };
    const auto logarithms = Result<complex>(20, vec_clog, values);
    const auto pairs = Result<complex>(20, vec_to_polar, values);
    EXPECT_TRUE(IsClose(logarithms, each([](dcomplex z) { return std::log(z); })));
    EXPECT_TRUE(IsClose(pairs, each([](dcomplex z) { return dcomplex(std::abs(z), std::arg(z)); })));
    EXPECT_TRUE(IsClose(Result<complex>(20, vec_cexp, logarithms), values));
    EXPECT_TRUE(IsClose(Result<complex>(20, vec_from_polar, pairs), values));
    EXPECT_TRUE(IsClose(Result(20, vec_cabs, values), each([](dcomplex z) { return std::abs(z); })));
    // This variant takes the arctangent of the ratio without regard to the quadrant: -1 gets the
    // angle 0, not pi. A zero real part still gives pi / 2.
    EXPECT_TRUE(IsClose(Result<complex>(2, vec_to_polar_atan, Complexes{{-1, 0}, {0, 2}}),
                        Dcomplexes{1, {2, Pi / 2}}));
    EXPECT_THAT(Result(2, vec_clog_abs, Complexes{0, {3, 4}}), ElementsAre(0, FloatEq(std::log(5))));
}

TEST(Reductions, SumAndFindExtremes)
{
    const Floats values{3, -7, 5, -2};
    const std::tuple<const char*, float, float> cases[] = {
        {"sum", vec_sum(values), -1},
        {"magnitudes", vec_sum_abs(values), 17},
        {"squares", vec_sum_squares(values), 87},
        {"max", vec_max(values), 5},
        {"min", vec_min(values), -7},
        {"absmax", vec_absmax(values), 7},
        {"min abs", vec_min_abs(values), 2},
        {"argmax", vec_argmax(values), 2},
        {"argmin", vec_argmin(values), 1},
        {"argmax abs", vec_argmax_abs(values), 1},
        {"nothing", vec_max(Floats()), 0},
    };
    for (const auto& [name, result, expected] : cases)
        EXPECT_EQ(result, expected) << name;
    // Near 1e8 neighbouring floats are 8 apart, so a sum kept in float would lose the 1.
    EXPECT_EQ(vec_dot_out(Floats{1e8, 1, -1e8}, Floats(3, 1)), 1);

    const Complexes pairs{{3, 4}, {0, -12}};
    EXPECT_EQ(vec_cabs_max(pairs), 12);
    EXPECT_EQ(vec_cabs_min(pairs), 5);
    EXPECT_EQ(vec_sum_cabs(pairs), 17);
    EXPECT_EQ(vec_cnorm2(pairs), 13);
    // Neither factor is conjugated: (3 + 4i)² + (-12i)² = (-7 + 24i) - 144.
    EXPECT_EQ(vec_cdot(pairs, pairs), complex(-151, 24));
}

TEST(Reductions, BreakTiesEachInItsOwnWay)
{
    EXPECT_EQ(vec_argmax(Floats{1, 5, 5}), 1);
    // Positions count from 1 here, unlike those of vec_argmax. A tie with the first element keeps
    // position 1, but between later elements the last one wins.
    EXPECT_THAT(vec_absmax_index(Floats{5, -5, 3}), FieldsAre(5, 1));
    EXPECT_THAT(vec_absmax_index(Floats{1, 5, -5}), FieldsAre(5, 3));
    EXPECT_THAT(vec_min_index(Floats{3, 1, 1}), FieldsAre(1, 3));
    const Doubles values{0, 9, 1, 9, 2, 9, 3};
    // The step of 2 skips the nines and reads 0, 1, 2, 3. The position refers to the underlying
    // array: 1 + 3 * 2 = 7.
    EXPECT_THAT(vec_max_index_d(strided(values.data(), 2, 4)), FieldsAre(3, 7));
    // NaN is passed over and the first of two equal maxima wins. In the next check no value is
    // large enough to be picked, and the answer is 0.
    EXPECT_EQ(value_at_max(Floats{NAN, 4, 4}, Floats{10, 20, 30}), 20);
    EXPECT_EQ(value_at_max(Floats{-1e9, -2e9}, Floats{10, 20}), 0);
}

TEST(Statistics, KeepTheirOwnDefinitions)
{
    // The mean is 3.5, and the deviations |weight| value - mean are -1.5 and 8.5.
    const Floats weights{1, 3};
    const Floats values{2, 4};
    const double variance = 74.5 / 7;
    EXPECT_FLOAT_EQ(weighted_mean(weights, values), 3.5);
    EXPECT_FLOAT_EQ(weighted_rms(weights, values), std::sqrt(13));
    EXPECT_NEAR(weighted_std_dev(weights, values), std::sqrt(0.75), 1e-5);
    EXPECT_FLOAT_EQ(weighted_variance(weights, values), variance);
    // The cubes sum to -3.375 + 614.125 = 610.75. Half of that is divided by the cube of the
    // variance, not of the standard deviation; the kurtosis likewise uses its fourth power.
    EXPECT_NEAR(weighted_skewness(weights, values), 610.75 / 2 / std::pow(variance, 3), 1e-6);
    EXPECT_NEAR(weighted_kurtosis(weights, values), 5225.125 / 2 / std::pow(variance, 4) - 3, 1e-6);
    // Weights count by their size: (2 + 4) / 2 = 3. Signed weights would sum to 0.
    EXPECT_EQ(centroid(Floats{-1, 1}, values), 3);
    // The squared deviations sum to 2 and are divided by the count less one.
    EXPECT_EQ(vec_variance(values), 2);
    EXPECT_EQ(vec_std_dev(Floats{1, -1}), 2);
    EXPECT_EQ(distance2d(1, 2, 4, 6), 5);
}

TEST(Statistics, WindowGainsOverlapByHalf)
{
    const Floats trace{2, 2, 2, 2, 2, 2, 0, 0, 0, 0};
    // Windows of 4 start every 2 samples and are reported at their middle, with a gain of 8192 /
    // rms. The third holds 2, 2, 0, 0, whose rms is the square root of 2. The fourth holds only
    // zeros and is left out.
    EXPECT_THAT(window_rms_gains(trace, 4), ElementsAre(FieldsAre(2, 4096), FieldsAre(4, 4096),
                                                        FieldsAre(6, FloatEq(8192 / std::sqrt(2)))));
    EXPECT_EQ(window_rms_gains(trace, 3).size(), 5u);
    EXPECT_EQ(window_rms_gains(trace, 0).size(), 1u);
    EXPECT_TRUE(window_rms_gains(trace, 11).empty());
    EXPECT_TRUE(window_rms_gains({}, 0).empty());
}
