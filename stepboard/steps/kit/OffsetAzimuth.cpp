/*
 * Turns the vector from source to receiver into a distance and a clockwise azimuth, then signs the
 * distance by the survey direction.
 */
#include "steps/kit/OffsetAzimuth.h"

#include <cmath>
#include <numbers>

namespace {

/// The smaller of the two angles between two directions, in degrees.
float AngleBetween(float first, float second)
{
    // Right for angles from 0 to 360: 350 and 10 differ by 340, which gives 20.
    const float difference = std::abs(first - second);
    return difference > 180 ? 360 - difference : difference;
}

} // namespace

std::pair<float, float> OffsetAndAzimuth(const OffsetSigning& signing, double sourceEasting,
                                         double sourceNorthing, double receiverEasting,
                                         double receiverNorthing)
{
    // Subtracted in double first, so large coordinates keep their small differences.
    const auto dx = static_cast<float>(receiverEasting - sourceEasting);
    const auto dy = static_cast<float>(receiverNorthing - sourceNorthing);
    float offset = std::sqrt(dx * dx + dy * dy);

    // Negated because atan2 counts counterclockwise from east. Due north gives -90, which ends as
    // 0 from north or 270 from east.
    float azimuth = -static_cast<float>(std::atan2(dy, dx) * 180.0F / std::numbers::pi);
    if (signing.AzimuthDefinition == AzimuthOrigin::ZeroNorth)
        azimuth += 90;
    if (azimuth < 0)
        azimuth += 360;

    if (signing.DefineSurveyOrienation) {
        // Any number of turns either way: 370 is 10 and -440 is 280.
        float orientation = std::fmod(signing.SurveyOrientation, 360.0F);
        if (orientation < 0)
            orientation += 360;
        float opposite = orientation + 180;
        if (opposite >= 360)
            opposite -= 360;
        // With orientation 90, azimuth 200 is 70 from the opposite and 110 from the orientation:
        // negative.
        if (AngleBetween(azimuth, opposite) < AngleBetween(azimuth, orientation))
            offset = -offset;
    }
    if (signing.UseUnsignedOffsets)
        offset = std::abs(offset);
    return {offset, azimuth};
}
