/*
 * Fits a line through positions from running sums alone, so no position is stored. Each worker
 * fills its own sums, and Gather adds them under a lock to a total shared through the step.
 */
#include "steps/geometry/CmpLineFit.h"

#include "engine/SbProcessingStep.h"
#include "steps/kit/SurveyBinGrid.h"

#include <cmath>

void PositionSums::Add(double easting, double northing)
{
    // Measuring from the first position keeps the squares small: a northing of 6000000 squared is
    // 3.6e13, where a double moves in steps of about 0.008.
    if (!m_hasReference) {
        m_hasReference = true;
        m_referenceEasting = easting;
        m_referenceNorthing = northing;
    }
    const double east = easting - m_referenceEasting;
    const double north = northing - m_referenceNorthing;
    ++m_count;
    m_east += east;
    m_north += north;
    m_eastEast += east * east;
    m_northNorth += north * north;
    m_eastNorth += east * north;
}

void PositionSums::Add(const PositionSums& other)
{
    // Empty sums have no reference to shift from.
    if (other.m_count == 0)
        return;
    if (!m_hasReference) {
        *this = other;
        return;
    }
    // The other's sums, moved to this reference.
    const double shiftEast = other.m_referenceEasting - m_referenceEasting;
    const double shiftNorth = other.m_referenceNorthing - m_referenceNorthing;
    const auto count = static_cast<double>(other.m_count);
    // Expands the square of (x + shift): offsets 0 and 2 moved by 6 give 4 + 24 + 72 = 100, which
    // is 36 + 64.
    m_eastEast += other.m_eastEast + 2 * shiftEast * other.m_east + count * shiftEast * shiftEast;
    m_northNorth += other.m_northNorth + 2 * shiftNorth * other.m_north + count * shiftNorth * shiftNorth;
    m_eastNorth += other.m_eastNorth + shiftEast * other.m_north + shiftNorth * other.m_east +
                   count * shiftEast * shiftNorth;
    m_east += other.m_east + count * shiftEast;
    m_north += other.m_north + count * shiftNorth;
    m_count += other.m_count;
}

std::optional<std::pair<double, double>> PositionSums::GridRotation() const
{
    if (m_count == 0)
        return std::nullopt;
    const auto count = static_cast<double>(m_count);
    const double meanEast = m_east / count;
    const double meanNorth = m_north / count;
    const double eastEast = m_eastEast / count - meanEast * meanEast;
    const double northNorth = m_northNorth / count - meanNorth * meanNorth;
    const double eastNorth = m_eastNorth / count - meanEast * meanNorth;
    // A single position has no spread, hence no direction.
    if (!(eastEast + northNorth > 0))
        return std::nullopt;

    // The axis of the largest spread, from the angle of the covariance's eigenvector.
    const double angle = 0.5 * std::atan2(2 * eastNorth, eastEast - northNorth);
    // Unit spacings do, as only the sine and cosine are used.
    const QPointF origin(0, 0);
    const QPointF along(std::cos(angle), std::sin(angle));
    const BinGrid grid = OrientBinGrid({.LineSpacing = 1, .LocationSpacing = 1}, {origin, along, origin});
    return std::pair(grid.Sine, grid.Cosine);
}

void CmpLineFit::Join(SbProcessingStep& step)
{
    m_own = {};
    m_total = &step.Shared<Total>();
}

void CmpLineFit::Gather()
{
    if (!m_total)
        return;
    const std::scoped_lock lock(m_total->Lock);
    m_total->Sums.Add(m_own);
    // Emptied so that a second Gather adds nothing twice.
    m_own = {};
}

std::optional<std::pair<double, double>> CmpLineFit::GridRotation() const
{
    if (!m_total)
        return std::nullopt;
    const std::scoped_lock lock(m_total->Lock);
    return m_total->Sums.GridRotation();
}
