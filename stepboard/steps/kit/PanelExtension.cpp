/*
 * Computes padded transform lengths and the reach of a migration in traces, both bounded by the
 * longest transform.
 */
#include "steps/kit/PanelExtension.h"

#include "numerics/PfaLengths.h"

#include <algorithm>
#include <cstdint>

int ExtendedLength(int count, int extension, TransformParity parity)
{
    // Summed in 64 bits so that two large counts cannot overflow before the limit is tested.
    const std::int64_t wanted = std::int64_t{std::max(count, 0)} + std::max(extension, 0);
    if (wanted > numerics::LongestPfaLength)
        return 0;
    const int request = static_cast<int>(wanted);
    return parity == TransformParity::Even ? numerics::pfa_valid_length_even(request)
                                           : numerics::pfa_valid_length(request);
}

int MigrationReach(double highestVelocity, double recordTime, double spacing)
{
    const double reach = highestVelocity * 0.5 * recordTime / spacing;
    // Written as a negation so that NaN also gives 0.
    if (!(reach > 0))
        return 0;
    // Compared before the cast, which is undefined for values beyond int.
    return reach < numerics::LongestPfaLength ? static_cast<int>(reach) : numerics::LongestPfaLength;
}
