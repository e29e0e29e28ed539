/*
 * Adds the geometry step types to the registry that the caller passes in. Each type is named as a
 * template argument, so its header has to be included here, and a new step needs both an include
 * and an Add line.
 */
#include "steps/geometry/GeometrySteps.h"

#include "engine/StepRegistry.h"
#include "steps/geometry/SbCmpBin.h"
#include "steps/geometry/SbCmpBinLimit.h"
#include "steps/geometry/SbCmpFold3DData.h"
#include "steps/geometry/SbCoordinateConversion.h"
#include "steps/geometry/SbCrookedLineBinning.h"
#include "steps/geometry/SbExtractGeomtry.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/geometry/SbNodeGeometry.h"
#include "steps/geometry/SbObsPositioning.h"
#include "steps/geometry/SbOffsetBinning.h"
#include "steps/geometry/SbSimpleMarineGeom.h"
#include "steps/geometry/SbSimpleMarineStreamer.h"
#include "steps/geometry/SbUkooaGeometry.h"
#include "steps/geometry/SbUpdateGeometry.h"
#include "steps/geometry/SbUpdatePositions.h"

void RegisterGeometrySteps(StepRegistry& registry)
{
    registry.Add<SbCmpBin>();
    registry.Add<SbCmpBinLimit>();
    registry.Add<SbCmpFold3DData>();
    registry.Add<SbCoordinateConversion>();
    registry.Add<SbGeometry>();
    registry.Add<SbUpdateGeometry>();
    // These two have no include of their own name; SbUpdatePositions.h stands for both.
    registry.Add<SbUpdateRcvPositions>();
    registry.Add<SbUpdateSrcPositions>();
    registry.Add<SbCrookedLineBinning>();
    registry.Add<SbOffsetBinning>();
    registry.Add<SbExtractGeomtry>();
    registry.Add<SbSimpleMarineGeom>();
    registry.Add<SbSimpleMarineStreamer>();
    registry.Add<SbUkooaGeometry>();
    registry.Add<SbNodeGeometry>();
    registry.Add<SbObsPositioning>();
}
