// The CMPs of a velocity field, taken from a dataset: its distinct CMPs in lines and locations, gaps in a
// 3-D line filled, and the field extended, if asked, beyond its CMPs to cover every source and receiver.
#pragma once

#include "steps/kit/LinkedDataset.h"

struct SurveyRecord;

struct FieldCmp
{
    float Line = 0;
    float Location = 0;
    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;
};

struct FieldStation
{
    float Line = 0;
    float Location = 0;
    double Easting = 0;
    double Northing = 0;
};

struct FieldExtension
{
    bool Extend = false;
    int ExtraLocations = 0; ///< Beyond the farthest station, at each end; also lines, in 3-D.
    /// The distance between neighbouring CMP numbers of a 2-D line, the geometry's CMP interval, which the
    /// field declares; 0 where it gives none, and the CMPs' coordinates give it.
    double CmpInterval = 0;
};

class FieldGeometry
{
public:
    /// Reads the headers of every trace once. False, with the job failed, when a record does not read.
    bool Scan(SbProcessingStep& step, LinkedDataset& dataset);

    /// A line of the CMPs of each CMP line, or, extended, one line of all the CMPs, which must then be of one
    /// CMP line.
    void BuildLine(const FieldExtension& extension);
    /// The least and the greatest CMP line of the scanned CMPs; 0 and 0 without any.
    std::pair<float, float> CmpLines() const;
    /// Lines of a 3-D grid, as the survey numbers them. False, with the message given, when the dataset
    /// does not fit the survey.
    bool BuildGrid(SbProcessingStep& step, const SurveyRecord& survey, const BinGrid& datasetGrid,
                   const FieldExtension& extension);

    /// In line order.
    const std::vector<std::vector<FieldCmp>>& Lines() const { return m_lines; }
    int LocationsPerLine() const { return m_locationsPerLine; }
    /// Of all sources and receivers. From the lowest to the highest, truncated, and as a magnitude.
    float HighestElevation() const { return m_highest; }
    float LowestElevation() const { return m_lowest; }
    int ElevationRange() const;

private:
    bool FillGaps(SbProcessingStep& step, const SurveyRecord& survey);
    bool ExtendGrid(SbProcessingStep& step, const SurveyRecord& survey, int extra);

    std::vector<FieldCmp> m_cmps;
    /// Of each CMP, the mean place of its traces' midpoints, and their count.
    std::vector<FieldCmp> m_meanPlaces;
    std::vector<int> m_midpoints;
    std::vector<FieldStation> m_stations;
    std::vector<std::vector<FieldCmp>> m_lines;
    int m_locationsPerLine = 0;
    int m_distinctLocations = 0;
    float m_leastLocation = 0;
    float m_highest = -999999.0F;
    float m_lowest = 9999999.0F;
};
