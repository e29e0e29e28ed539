// A crooked line cut into evenly spaced, numbered locations, and the searches that bin a position on it.
#pragma once

#include "voklib/cards/NearestFunctions.h"

#include <QPointF>

#include <optional>
#include <vector>

/// One location on the line.
struct LinePoint
{
    double Easting = 0;
    double Northing = 0;
    /// Distances are measured against the straight line from this defined point to the next.
    int Segment = 0;
    int Location = 0;
};

/// A location, and how far a position lies from it.
struct LineBin
{
    LinePoint Sample;
    int SampleIndex = 0;
    double Along = 0;
    double Across = 0;
};

struct LineStart
{
    double Easting = 0;
    double Northing = 0;
    /// The unit vector from the first to the last location; 0 and 0 unless the line is `Straight`.
    float DirectionNorth = 0;
    float DirectionEast = 0;
};

class SampledLine
{
public:
    const std::vector<LinePoint>& Samples() const { return m_samples; }
    double Spacing() const { return m_spacing; }
    /// Whether the line has more than 500 locations and its directions span less than half a turn.
    bool Straight() const { return m_straight; }

    /// The nearest location, unless it is farther than `maximumDistance`. Of two that are equally near, a
    /// `Straight` line gives the later and any other the earlier.
    std::optional<LinePoint> LocatePoint(double easting, double northing, float maximumDistance) const;

    /// The nearest location, if the position lies in its bin: within half the width across the line and
    /// half the spacing along it.
    std::optional<LineBin> NearestSegment(double easting, double northing, float lineWidth) const;

    /// That bin, if any; then the following and then the preceding bins that hold the position once they
    /// are lengthened by `flexPercent`.
    std::vector<LineBin> BinTrace(double easting, double northing, float lineWidth, float flexPercent) const;

    /// From the first to the last location.
    double LineLength() const;
    std::optional<LineStart> LineStartAndDirection() const;

protected:
    /// Replaces the locations. False, and none, for a spacing that is not above 0 or gives too many.
    bool Resample(std::vector<QPointF> definedPoints, int startLocation, double spacing);

private:
    bool PlaceSamples(int startLocation);
    void IndexSamples();
    std::optional<int> NearestSample(QPointF position) const;
    LineBin SegmentDistances(QPointF position, int sampleIndex) const;

    std::vector<QPointF> m_definedPoints;
    std::vector<LinePoint> m_samples;
    NearestFunctions m_search;
    double m_spacing = 0;
    bool m_straight = false;
};
