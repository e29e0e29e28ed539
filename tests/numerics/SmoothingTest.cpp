/*
 * Checks windows and gates, running means and medians, Gaussian smoothing, sorting and searching,
 * and polynomial fits. Inputs are short enough for the expected numbers to be worked out by hand,
 * apart from the medians, which are compared with a full sort of each window, and the Gaussian,
 * which is compared with its formula. Much of the weight lies on array ends, on windows longer
 * than the data and on NaN. Output arrays are often reused from case to case or filled with a
 * marker, so a value left over from before shows up.
 */
#include "numerics/Smoothing.h"

#include "Signals.h"
#include "numerics/OrderStatistics.h"
#include "numerics/OrthogonalPolynomials.h"
#include "numerics/Tapers.h"
#include "numerics/WorkArray.h"

using namespace numerics;
using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;

TEST(Windows, CoverOnePeriod)
{
    // The period equals the array length, so the sample after the last would be the first again:
    // Hanning is 0.5 + 0.5 * cos(2π * k / 4). A shape outside the named ones gives the bare
    // cosine.
    const std::pair<WindowShape, Doubles> cases[] = {
        {WindowShape::Hanning, {1, 0.5, 0, 0.5}},
        {WindowShape::Hamming, {1, 0.54, 0.08, 0.54}},
        {WindowShape::Blackman, {1, 0.66, 0, 0.66}},
        {WindowShape::Zero, {0, 0, 0, 0}},
        {WindowShape(7), {1, 0, -1, 0}},
    };
    Floats window(4);
    for (const auto& [shape, expected] : cases) {
        window_function(window, shape);
        EXPECT_TRUE(IsClose(window, expected));
    }
    hann_taper(window);
    // The same curve half a period later, from its zero instead of its peak.
    EXPECT_TRUE(IsClose(window, {0, 0.5, 1, 0.5}));
}

TEST(Gates, TaperInsideTheZoneExceptNearTheEnds)
{
    // The zone includes both ends. From 3 to 8 with a taper of 2 it keeps 1 at its edges, then
    // 0.5, then zeros. The ramp weights 2, 3 lead in from the start and 4, 5 are counted inwards
    // from the end, so they appear as 5, 4. A zone that touches an end of the trace has no ramp
    // there, and one wholly outside changes nothing.
    const std::tuple<int, int, Doubles, Doubles> cases[] = {
        {3, 8, {1, 1, 1, 1, 0.5, 0, 0, 0.5, 1, 1, 1, 1}, {1, 1, 1, 2, 3, 0, 0, 5, 4, 1, 1, 1}},
        {0, 3, {0, 0, 0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 5, 4, 1, 1, 1, 1, 1, 1, 1, 1}},
        {8, 99, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 0, 0}},
        {-9, -2, Doubles(12, 1), Doubles(12, 1)},
    };
    const Doubles ones(12, 1);
    Doubles gated(12);
    for (const auto& [start, end, byWindow, byRamps] : cases) {
        taper_trace_d(ones, WindowShape::Hanning, 2, start, end, gated);
        EXPECT_TRUE(IsClose(gated, byWindow)) << start;
        taper_multiply_d(ones, gated, start, end, Doubles{2, 3, 4, 5});
        EXPECT_EQ(gated, byRamps) << start;
    }
}

TEST(RunningAbsMean, IsTheReciprocalMeanWithItsBiasForOddWindows)
{
    const Floats trace{9, -1, 2, -3, 4, -5, 6, -7};
    Floats gains(8);
    running_abs_mean(trace, 4, 4, gains);
    // The nominal length stays in the numerator even where the window is cut: near the end 4 / (5
    // + 6 + 7) = 4 / 18. The leading 9 enters none of the sums.
    EXPECT_TRUE(IsClose(gains, {4. / 6, 4. / 6, 4. / 10, 4. / 14, 4. / 18, 4. / 22, 4. / 18, 4. / 18}));
    running_abs_mean(trace, 3, 3, gains);
    // An odd length sums one sample fewer than it divides by, which is the bias: 3 / (2 + 3), not
    // 2 / 5.
    EXPECT_TRUE(IsClose(gains, {1, 1, 3. / 5, 3. / 7, 3. / 9, 3. / 11, 3. / 13, 3. / 13}));
    running_abs_mean(trace, 2, 6, gains);
    // The window grows along the trace from 2 to 6 samples, and the numerator with it.
    EXPECT_TRUE(IsClose(gains, {2, 2. / 3, 3. / 5, 4. / 14, 5. / 18, 6. / 25, 6. / 25, 6. / 25}));
}

TEST(RunningAbsMean, KeepsWeakSamplesAfterAStrongArrival)
{
    Floats trace(100, 1e-3f);
    // Floats near 1e6 are 0.0625 apart, so a running sum in float would lose the samples of 0.001
    // beside this one and stay wrong after it has left the window. The right gain is 10 / (10 *
    // 0.001) = 1000.
    trace[5] = 1e6;
    running_abs_mean(trace, 10, 10, trace);
    EXPECT_NEAR(trace[50], 1000, 0.01);
}

TEST(RunningAbsMean, GivesZeroForSilenceAndStaysInItsArray)
{
    // Silence has no reciprocal, and that of 1e-44 exceeds the range of float; lengths too short
    // for a window also give zeros. The gains have one element more than the trace, and its 9 must
    // survive.
    for (const auto& [amplitude, length] : {std::pair(0.0f, 4), {1e-44f, 4}, {1, 1}, {1, -3}}) {
        Floats gains(7, 9);
        running_abs_mean(Floats(6, amplitude), length, length, gains);
        EXPECT_THAT(gains, ElementsAre(0, 0, 0, 0, 0, 0, 9));
    }
}

TEST(RunningMeans, ReflectOrRepeatAtTheEnds)
{
    // A straight line stays straight only if the values beyond an end are reflected through the
    // end sample, in sign as well as in position. A length of 99 exceeds the whole trace.
    for (const int length : {4, 99}) {
        auto line = Sampled<double>(9, [](int k) { return 3 + 2 * k; });
        running_mean_reflect_d(line, line, length);
        EXPECT_TRUE(IsClose(line, Sampled(9, [](int k) { return 3 + 2 * k; })));
    }
    Floats spike{0, 0, 6, 0, 0};
    running_mean_reflect(spike, spike, 2);
    // A length of 2 averages three samples, one on either side: 6 / 3 = 2.
    EXPECT_THAT(spike, ElementsAre(0, 2, 2, 2, 0));

    const Floats values{99, 3, 6, 12, 24, 48, 96};
    // Full windows are averaged and the first and last means repeated outwards. For length 3 the
    // first is (3 + 6 + 12) / 3 = 7, without the leading 99, and the last (24 + 48 + 96) / 3 = 56.
    // Lengths of 1 and of the whole array leave the values alone.
    const std::pair<int, Floats> cases[] = {{3, {7, 7, 7, 14, 28, 56, 56}},
                                            {2, {9, 9, 9, 18, 36, 72, 72}},
                                            {6, Floats(7, 31.5)},
                                            {1, values},
                                            {7, values}};
    for (const auto& [length, expected] : cases) {
        auto smoothed = values;
        boxcar_smooth(smoothed, length);
        EXPECT_EQ(smoothed, expected) << length;
    }
}

TEST(GaussianSmooth, SpreadsAnImpulseIntoAGaussian)
{
    // A sigma of 1.2 gives 8 weights, from lag -4 to 3.
    WorkArray<float, 2> panel(12, 7);
    panel[2][6] = 1;
    gaussian_smooth(1.2f, panel, panel);
    const auto weight = [](int lag) {
        return lag < -4 || lag > 3 ? 0 : std::exp(-lag * lag / 2.88) / (std::sqrt(2 * Pi) * 1.2);
    };
    // The panel has 7 rows of 12, so k / 12 is the row and k % 12 the place in it. The weights are
    // cut off unevenly, at -4 and 3, and the tolerance is fine enough to notice a cut on the wrong
    // side.
    EXPECT_TRUE(IsClose(panel, Sampled(84, [&](int k) { return weight(k / 12 - 2) * weight(k % 12 - 6); })));
}

TEST(Medians, MatchASortOfEachWindow)
{
    const auto noise = Noise(60);
    // Rounding creates many ties, and the NaN tests the ordering.
    const auto trace = Sampled(60, [&](int k) { return k == 20 ? NAN : std::round(noise[k] * 6); });
    for (const int length : {1, 4, 9, 59, 61}) {
        Floats medians(60);
        Floats despiked(60);
        running_median(trace, medians, length);
        median_despike(trace, despiked, length, 34);
        const int half = length / 2;
        // For length 9 this is 9 * 34 / 100 - 1 = 2, so a sample is kept between the third
        // smallest and the third largest. An even length works as the next odd one.
        const int trimmed = std::max(0, (2 * half + 1) * 34 / 100 - 1);
        for (int centre = 0; centre < 60; ++centre) {
            float median = trace[centre];
            float kept = trace[centre];
            if (centre >= half && centre < 60 - half) {
                Floats sorted(&trace[centre] - half, &trace[centre] + half + 1);
                // Plain < gives no valid order for a sort when a NaN is present; this comparison
                // puts it last.
                std::ranges::sort(sorted, LessWithNanLast());
                median = sorted[half];
                // Comparisons with NaN are false, so a NaN in the centre is replaced by the
                // median.
                kept = kept >= sorted[trimmed] && kept <= sorted[2 * half - trimmed] ? kept : median;
            }
            EXPECT_THAT(medians[centre], testing::NanSensitiveFloatEq(median)) << length << " at " << centre;
            EXPECT_THAT(despiked[centre], testing::NanSensitiveFloatEq(kept)) << length << " at " << centre;
        }
    }
    EXPECT_EQ(vec_median(Floats{3, 1, 2}), 2);
    EXPECT_EQ(vec_median_d(Doubles{4, 1, 3, 2}), 2.5);
    EXPECT_EQ(window_median(Floats{1, 2, 4, 3, 5}, 1, 3), 4);
    EXPECT_EQ(window_median(Floats{1, 2, 9, 3, 5}, 1, 3), 3);
}

TEST(Sorting, HandlesStridesNanAndCompanions)
{
    Floats values{3, 9, NAN, 9, 1, 9, 2};
    // Sorts elements 0, 2, 4 and 6; the nines between them must not move.
    vec_sort(strided(values.data(), 2, 4));
    EXPECT_THAT(values, ElementsAre(1, 9, 2, 9, 3, 9, testing::IsNan()));

    values = {2, 1};
    // 2^24 + 1 has no exact float, so companions carried through float would come back changed.
    std::vector companions{16777217, 0};
    vec_sort_paired(values, companions);
    EXPECT_THAT(companions, ElementsAre(0, 16777217));

    const Floats table{1, 2, 3};
    // A value that is found yields its neighbours on both sides; otherwise the pair encloses the
    // value, reaching one past the table at the end. NaN is placed before the start.
    EXPECT_THAT(vec_bisect(2, table), FieldsAre(0, 2, true));
    EXPECT_THAT(vec_bisect(2.5, table), FieldsAre(1, 2, false));
    EXPECT_THAT(vec_bisect(4, table), FieldsAre(2, 3, false));
    EXPECT_THAT(vec_bisect(NAN, table), FieldsAre(-1, 0, false));
}

TEST(OrthogonalPolynomials, FitACubicExactlyAndALineByLeastSquares)
{
    const auto cubic = [](double at) { return 2 - at + 0.5 * at * at * at; };
    const Floats x{-2, -1, 0.5, 1, 3, 4};
    Floats residuals(6);
    // The size sets the degree, with three numbers for each term: 12 for a cubic, 6 for the line
    // below.
    Floats coefficients(12);
    orthopoly_fit(x, Sampled(6, [&](int k) { return cubic(x[k]); }), residuals, coefficients);
    EXPECT_THAT(residuals, Each(testing::FloatNear(0, 1e-4)));
    EXPECT_NEAR(orthopoly_eval(2.2, coefficients), cubic(2.2), 1e-4);

    residuals.resize(3);
    coefficients.resize(6);
    orthopoly_fit(Floats{0, 1, 2}, Floats{0, 4, 2}, residuals, coefficients);
    // The best line is 1 + x, which leaves 0 - 1, 4 - 2 and 2 - 3, and gives 6 at 5.
    EXPECT_THAT(residuals, ElementsAre(-1, 2, -1));
    EXPECT_EQ(orthopoly_eval(5, coefficients), 6);
}
