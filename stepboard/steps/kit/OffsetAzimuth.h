// The offset and azimuth that the geometry steps write from a source to a receiver, and the parameters
// that sign the offset.
#pragma once

#include <utility>

/// Where azimuth 0 points; both count clockwise.
enum class AzimuthOrigin { ZeroEast = 0, ZeroNorth = 1 };

struct OffsetSigning
{
    bool UseUnsignedOffsets = false;
    /// A receiver nearer the opposite of SurveyOrientation than SurveyOrientation itself has a negative
    /// offset. A tie is positive.
    bool DefineSurveyOrienation = false;
    float SurveyOrientation = 0; ///< Degrees, as AzimuthDefinition says.
    AzimuthOrigin AzimuthDefinition = AzimuthOrigin::ZeroNorth;
};

/// Offset and azimuth in degrees, from 0 up to 360, in single precision.
std::pair<float, float> OffsetAndAzimuth(const OffsetSigning& signing, double sourceEasting,
                                         double sourceNorthing, double receiverEasting,
                                         double receiverNorthing);
