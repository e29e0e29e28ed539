// What the QC statistics map and the two QC plots share: three signal-to-noise headers placed by field
// file and channel over a horizontal range, typed in or taken from SPS files.
#pragma once

class SbDisplayStep;

namespace QcMaps {

/// Headers 43 to 45 by field file and channel; the horizontal range typed in, and not yet given.
void SetDefaults(SbDisplayStep& step);

} // namespace QcMaps
