// In 3-D data a bin is a CMP line and a CMP location; CMP alone holds the location, which every line
// repeats. A record sorted by CMP alone therefore gathers the bins of one location on every line.
#pragma once

#include "engine/SbProcessingStep.h"

/// Warns, once a job, where the step's input record holds traces of more than one CMP line in 3-D data,
/// naming the lines and the bin.
void WarnOfBinAcrossLines(SbProcessingStep& step);
