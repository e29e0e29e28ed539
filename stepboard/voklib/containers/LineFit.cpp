/*
 * Takes the means first, then sums squared and mixed deviations from them to get the slope. The
 * float overload runs the double one and narrows its results.
 */
#include "voklib/containers/LineFit.h"

#include "voklib/containers/Checks.h"

#include <algorithm>
#include <numeric>

namespace kaj {

bool linfit(const KAJvec<float>& x, const KAJvec<float>& y, double& slope, double& intercept)
{
    verify(x.n == y.n, checks::LineFitLengths);
    const int count = std::min(x.n, y.n);
    if (count < 2)
        return false;

    const double meanX = std::accumulate(x.p, x.p + count, 0.0) / count;
    const double meanY = std::accumulate(y.p, y.p + count, 0.0) / count;
    double spread = 0;
    double covariation = 0;
    for (int i = 0; i < count; ++i) {
        const double deviation = x.p[i] - meanX;
        spread += deviation * deviation;
        covariation += deviation * (y.p[i] - meanY);
    }
    // The negated test also catches a NaN spread, which an infinite or NaN x produces.
    if (!(spread > 0))
        return false;

    // For x 0, 1, 2 and y 1, 3, 5 the spread is 2 and the covariation 4: slope 2, intercept 3 - 2
    // * 1 = 1.
    slope = covariation / spread;
    intercept = meanY - slope * meanX;
    return true;
}

bool linfit(const KAJvec<float>& x, const KAJvec<float>& y, float& slope, float& intercept)
{
    double exactSlope = 0;
    double exactIntercept = 0;
    if (!linfit(x, y, exactSlope, exactIntercept))
        return false;
    slope = static_cast<float>(exactSlope);
    intercept = static_cast<float>(exactIntercept);
    return true;
}

} // namespace kaj
