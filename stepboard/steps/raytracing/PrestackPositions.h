// The positions of a prestack dataset that the ray tracing steps take from its index, without reading a
// trace: the index must hold them.
#pragma once

#include "engine/SbProcessingStep.h"
#include "voklib/segy/SegyData.h"

#include <vector>

/// The header keys that give the source positions, or the receiver positions: line, location, easting and
/// northing.
std::vector<TraceHeaderKey> PositionKeys(bool sources);

/// True when the index of `prestack` holds every one of `keys`. Otherwise the job is refused, naming the
/// keys that it lacks and the Index flags of Segy Import that add them; `positions` says whose positions
/// they give.
bool IndexHoldsPositions(SbProcessingStep& step, const SegyData& prestack,
                         const std::vector<TraceHeaderKey>& keys, const QString& positions);
