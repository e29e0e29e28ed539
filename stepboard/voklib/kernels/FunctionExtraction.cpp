/*
 * Reduces a sampled function to the samples where a polyline has to bend, and measures the error
 * and the area of such polylines. extractFunctions settles the tolerance, then either keeps every
 * sample or lets findKnees stretch a chord from the latest knee until a sample strays too far;
 * errorsOf then walks the finished segments. Deviations are taken along y, so the tolerance is in
 * the units of y.
 */
#include "voklib/kernels/FunctionExtraction.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace kaj {
namespace {

constexpr float ToleranceDivisor = 1.4F;

// The straight line through two samples.
class Chord
{
public:
    // x[first] and x[last] must differ, as both coefficients divide by their distance. Samples (1,
    // 2) and (3, 6) give slope 2 and intercept (3 * 2 - 6 * 1) / 2 = 0.
    Chord(const KAJvec<float>& x, const KAJvec<float>& y, int first, int last)
        : m_x(x), m_y(y), m_slope((y[last] - y[first]) / (x[last] - x[first])),
          m_intercept((x[last] * y[first] - y[last] * x[first]) / (x[last] - x[first]))
    {}

    float Deviation(int sample) const { return std::abs(m_slope * m_x[sample] + m_intercept - m_y[sample]); }

private:
    const KAJvec<float>& m_x;
    const KAJvec<float>& m_y;
    float m_slope;
    float m_intercept;
};

struct Stray
{
    int Sample = 0;
    float Deviation = 0;
};

Stray farthestFromChord(const KAJvec<float>& x, const KAJvec<float>& y, int first, int last)
{
    const Chord chord(x, y, first, last);
    Stray farthest{first, 0};
    for (int sample = first; sample <= last; ++sample) {
        if (const float deviation = chord.Deviation(sample); deviation > farthest.Deviation)
            farthest = {sample, deviation};
    }
    return farthest;
}

// What follows a knee that was found with the function's last samples is not examined again.
std::vector<int> findKnees(const KAJvec<float>& x, const KAJvec<float>& y, float tolerance, int step)
{
    std::vector<int> knees{0};
    for (int end = 0; end < x.n;) {
        const int start = knees.back();
        Stray stray;
        // With a step of 4 the chords from knee 0 end at samples 2, 6, 10 and so on; a shorter
        // first chord would have no sample between its ends.
        for (end = start + 2; end < x.n && stray.Deviation < tolerance; end += step)
            stray = farthestFromChord(x, y, start, end);
        if (stray.Deviation < tolerance)
            break;
        // Rounding can make the chord's own start the farthest sample; start + 1 keeps the knees
        // ascending and the loop moving.
        knees.push_back(std::max(stray.Sample, start + 1));
    }
    if (knees.back() < x.n - 1)
        knees.push_back(x.n - 1);
    return knees;
}

ExtractionErrors errorsOf(const KAJvec<float>& x, const KAJvec<float>& y, const ivec& knees)
{
    ExtractionErrors errors;
    float sum = 0;
    for (int knee = 1; knee < knees.n; ++knee) {
        const Chord chord(x, y, knees[knee - 1], knees[knee]);
        // Starting after the previous knee counts a knee shared by two segments once.
        for (int sample = knees[knee - 1] + 1; sample <= knees[knee]; ++sample) {
            errors.Largest = std::max(errors.Largest, chord.Deviation(sample));
            sum += chord.Deviation(sample);
        }
    }
    errors.Mean = sum / static_cast<float>(x.n);
    return errors;
}

} // namespace

void extractFunctions(const KAJvec<float>& x, const KAJvec<float>& y, float& tolerance, int step,
                      int maxPoints, ivec& knees, ExtractionErrors* errors)
{
    // The negated test also catches NaN. The caller's variable receives the replacement.
    if (!(tolerance > 0))
        tolerance = autoTolerance(y);

    // Past this test there are at least three samples, so the clamp below has ordered bounds.
    const bool keepsAll = x.size() <= std::max(maxPoints, 2) || !(tolerance > 0);
    if (keepsAll) {
        knees.resize(x.size());
        std::iota(knees.begin(), knees.end(), 0);
    } else {
        knees = ivec(findKnees(x, y, tolerance, std::clamp(step, 1, x.n)));
    }
    if (errors)
        *errors = keepsAll ? ExtractionErrors{} : errorsOf(x, y, knees);
}

float autoTolerance(const KAJvec<float>& y)
{
    float change = 0;
    for (int sample = 1; sample < y.n; ++sample)
        change += std::abs(y[sample] - y[sample - 1]);
    // The factor 2 / 1.4 / 1.4 is about 1.02: samples 0, 1, 0, 1 change by 3 in all and give 0.77.
    return 2 * change / static_cast<float>(std::max(y.n, 1)) / ToleranceDivisor / ToleranceDivisor;
}

float trapezoidArea(const KAJvec<float>& x, const KAJvec<float>& y, const ivec& chosen)
{
    if (!chosen.empty())
        return trapezoidArea(x(chosen), y(chosen));

    float area = 0;
    for (int sample = 1; sample < x.n; ++sample)
        area += (x[sample] - x[sample - 1]) * ((y[sample] + y[sample - 1]) * 0.5F);
    return area;
}

} // namespace kaj
