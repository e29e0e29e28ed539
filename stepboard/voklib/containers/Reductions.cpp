/*
 * Reduces float containers to sums of squares, variances, maxima along a dimension and running
 * sums. The vector statistics share one loop over squared deviations, and the matrix sums use the
 * header's template.
 */
#include "voklib/containers/Reductions.h"

#include "voklib/containers/Checks.h"

#include <cmath>

namespace kaj {
namespace {

float squaredDeviations(const KAJvec<float>& values, float centre)
{
    float total = 0;
    for (const float value : values)
        total += (value - centre) * (value - centre);
    return total;
}

} // namespace

// About a centre of 0 the squared deviations are the plain squares.
float sumsq(const KAJvec<float>& values) { return squaredDeviations(values, 0); }

float var(const KAJvec<float>& values)
{
    // The early 0 avoids a zero divisor for one element. For 1, 2, 3 the mean is 2, the deviations
    // total 2 and the variance is 2 / 2 = 1.
    return values.n < 2 ? 0 : squaredDeviations(values, mean(values)) / static_cast<float>(values.n - 1);
}

float stddev(const KAJvec<float>& values) { return std::sqrt(var(values)); }

KAJvec<float> sumsq(const KAJmat<float>& matrix, int dimension)
{
    return detail::sumAlong(matrix, dimension, [](float value) { return value * value; });
}

void max(const KAJmat3<float>& volume, int dimension, KAJmat<float>& maxima, KAJmat<int>& positions)
{
    // The shapes are n2 by n3, n1 by n3 and n1 by n2 for dimensions 1, 2 and 3. They are set
    // before the early return, so an empty volume still sizes the results.
    maxima.resize(dimension == 1 ? volume.n2 : volume.n1,
                  dimension == 1 || dimension == 2 ? volume.n3 : volume.n2);
    resizeLike(positions, maxima);
    if (volume.empty() || !verify(dimension >= 1 && dimension <= 3, checks::MaximumDimension))
        return;

    // In storage order the volume is a series of groups; each is `length` layers of `width` elements.
    const int length = dimension == 1 ? volume.n1 : dimension == 2 ? volume.n2 : volume.n3;
    // For a 2 by 3 by 4 volume and dimension 2, length is 3 and width 4: two groups of 12
    // elements, each giving one row of the 2 by 4 result.
    const int width = dimension == 1 ? volume.n2 * volume.n3 : dimension == 2 ? volume.n3 : 1;
    const float* layer = volume.data();
    for (int group = 0; group < maxima.size(); group += width) {
        float* largest = maxima.data() + group;
        int* largestAt = positions.data() + group;
        for (int along = 0; along < length; ++along, layer += width) {
            for (int i = 0; i < width; ++i) {
                // The first layer seeds the results, so old contents do not matter. The strict
                // comparison keeps the earliest of equal values, and a NaN wins only from the
                // first layer.
                if (along == 0 || layer[i] > largest[i]) {
                    largest[i] = layer[i];
                    largestAt[i] = along;
                }
            }
        }
    }
}

void cumsum(const KAJvec<float>& values, KAJvec<float>& out)
{
    resizeLike(out, values);
    // Each input is read before its own slot is written, which lets the sums replace their input.
    std::partial_sum(values.begin(), values.end(), out.begin());
}

} // namespace kaj
