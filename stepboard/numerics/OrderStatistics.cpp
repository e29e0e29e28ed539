/*
 * Sorts arrays, takes medians and filters traces by rank, with one ordering throughout so that NaN
 * cannot upset the algorithms. The whole-array functions work on gathered copies unless a sort can
 * run in place. Both running filters share filter_by_rank, which keeps one sorted window up to
 * date as it slides and leaves the choice of output to a callable.
 */
#include "numerics/OrderStatistics.h"

#include "numerics/Elementwise.h"
#include "numerics/Require.h"

#include <algorithm>
#include <vector>

namespace numerics {
namespace {

// A plain less-than is no valid ordering once a NaN is present, and sorting with it would be
// undefined. Searches in a sorted window must use this same order.
constexpr LessWithNanLast Ascending;

template <class Real>
void sort_any(Strided<Real> values)
{
    if (values.is_contiguous()) {
        std::sort(values.data(), values.data() + values.size(), Ascending);
        return;
    }
    auto copy = gathered(values);
    std::ranges::sort(copy, Ascending);
    copy_each(Strided<Real>(copy), values);
}

// Avoids a full sort: nth_element leaves nothing larger before `upper`, so the other middle value
// is the largest of that part. For 4, 1, 3, 2, `upper` is 3, the largest before it is 2, and the
// median is 2.5.
template <class Real>
Real median_of(Strided<const Real> values)
{
    if (values.empty())
        return 0;
    auto copy = gathered(values);
    Real* const upper = copy.begin() + copy.size() / 2;
    std::ranges::nth_element(copy, upper, Ascending);
    return copy.size() % 2 != 0 ? *upper : (*std::max_element(copy.begin(), upper, Ascending) + *upper) / 2;
}

// A NaN fails both comparisons and so is replaced.
float kept_or_median(float value, std::span<const float> sorted, std::size_t lowRank, std::size_t highRank)
{
    return sorted[lowRank] <= value && value <= sorted[highRank] ? value : sorted[sorted.size() / 2];
}

// Shifts only the values between the two places. In 1, 3, 5, 7, replacing 3 by 6 moves 5 down and
// gives 1, 5, 6, 7. The leaving value must be in the window, or another would be dropped.
void replace_in_sorted(std::span<float> sorted, float leaving, float entering)
{
    const auto gap = std::ranges::lower_bound(sorted, leaving, Ascending);
    const auto place = std::ranges::lower_bound(sorted, entering, Ascending);
    if (place > gap) {
        *std::copy(gap + 1, place, gap) = entering;
    } else {
        std::copy_backward(place, gap, gap + 1);
        *place = entering;
    }
}

/// y[i] = choose(x[i], the sorted window about i). The window is kept sorted as it slides.
template <class Choose>
void filter_by_rank(FloatsIn x, FloatsOut y, std::ptrdiff_t half, Choose choose)
{
    // The filter reads from this copy, so writing y cannot change samples that later windows still
    // need.
    const auto samples = gathered(x);
    copy_each(FloatsIn(samples), y);
    const std::ptrdiff_t end = std::min(x.size(), y.size()) - half;
    if (half >= end)
        return;
    auto sorted = zero_padded(samples.span(), 2 * half + 1);
    std::ranges::sort(sorted, Ascending);
    for (std::ptrdiff_t centre = half; centre < end; ++centre) {
        if (centre > half)
            replace_in_sorted(sorted, samples[centre - half - 1], samples[centre + half]);
        y[centre] = choose(samples[centre], sorted.span());
    }
}

} // namespace

void vec_sort(FloatsOut values) { sort_any(values); }
void vec_sort_d(DoublesOut values) { sort_any(values); }

void vec_sort_paired(FloatsOut values, Strided<int> companions)
{
    std::vector<std::pair<float, int>> pairs(std::min(values.size(), companions.size()));
    for (std::ptrdiff_t position = 0; position < std::ssize(pairs); ++position)
        pairs[position] = {values[position], companions[position]};
    // Stable, so companions of equal values keep their order.
    std::ranges::stable_sort(pairs, Ascending, &std::pair<float, int>::first);
    for (std::ptrdiff_t position = 0; position < std::ssize(pairs); ++position)
        std::tie(values[position], companions[position]) = pairs[position];
}

float vec_median(FloatsIn values) { return median_of(values); }
double vec_median_d(DoublesIn values) { return median_of(values); }

Bracket vec_bisect(double value, FloatsIn ascending)
{
    int low = 0;
    int high = static_cast<int>(ascending.size()) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (value == ascending[middle])
            return {middle - 1, middle + 1, true};
        if (value > ascending[middle])
            low = middle + 1;
        else
            high = middle - 1;
    }
    // The bounds have crossed, leaving `high` just below `low`: 4 in 1, 3, 5 returns 1 and 2.
    return {high, low, false};
}

float window_median(FloatsIn window, int lowRank, int highRank)
{
    const std::ptrdiff_t count = window.size();
    require(std::min(lowRank, highRank) >= 0 && std::max(lowRank, highRank) < count,
            "a rank lies outside its window");
    auto sorted = gathered(window);
    std::ranges::sort(sorted, Ascending);
    const float value = count % 2 != 0 ? window[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
    return kept_or_median(value, sorted, lowRank, highRank);
}

void running_median(FloatsIn x, FloatsOut y, int length)
{
    const int half = std::max(length / 2, 0);
    filter_by_rank(x, y, half, [half](float, std::span<const float> sorted) { return sorted[half]; });
}

void median_despike(FloatsIn x, FloatsOut y, int length, int percent)
{
    const std::ptrdiff_t half = std::max(length / 2, 0);
    // A length of 5 at 40 percent gives 5 * 40 / 100 - 1 = 1, so values outside ranks 1 to 3 are
    // replaced. At 100 percent the clamp gives 2, both ranks meet at the median, and the filter
    // becomes a running median.
    const auto trimmed = std::clamp<std::ptrdiff_t>((2 * half + 1) * percent / 100 - 1, 0, half);
    filter_by_rank(x, y, half, [=](float centre, std::span<const float> sorted) {
        return kept_or_median(centre, sorted, trimmed, 2 * half - trimmed);
    });
}

} // namespace numerics
