#include "numerics/CheckedConversion.h"

// The conversions rely on these properties of double.
static_assert(std::numeric_limits<double>::is_iec559);
