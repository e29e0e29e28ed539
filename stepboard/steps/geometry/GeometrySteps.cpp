#include "steps/geometry/GeometrySteps.h"

#include "engine/StepRegistry.h"
#include "steps/geometry/SbCmpBin.h"
#include "steps/geometry/SbCmpBinLimit.h"
#include "steps/geometry/SbCmpFold3DData.h"
#include "steps/geometry/SbCoordinateConversion.h"

void RegisterGeometrySteps(StepRegistry& registry)
{
    registry.Add<SbCmpBin>();
    registry.Add<SbCmpBinLimit>();
    registry.Add<SbCmpFold3DData>();
    registry.Add<SbCoordinateConversion>();
}
