// The direction of a 2-D line, fitted through the CMPs of all the traces that a job gave geometry. Each
// worker sums its own CMPs; the flow's own step gathers the sums at the end and writes the direction
// into the survey.
//
//     m_fit.Join(*this);                       // InitializeJob, on every copy
//     m_fit.Add(easting, northing);            // ProcessRecord
//     m_fit.Gather();                          // FinalizeJob, on every copy
//     if (!IsCopy()) rotation = m_fit.GridRotation();
#pragma once

#include <mutex>
#include <optional>
#include <utility>

class SbProcessingStep;

/// Running sums of positions about the first, in double.
class PositionSums
{
public:
    void Add(double easting, double northing);
    void Add(const PositionSums& other);
    long long Count() const { return m_count; }

    /// The principal axis of the positions, as the sine and cosine of a bin grid along it (see
    /// OrientBinGrid). Nothing when there are no positions or they all coincide.
    std::optional<std::pair<double, double>> GridRotation() const;

private:
    bool m_hasReference = false;
    double m_referenceEasting = 0;
    double m_referenceNorthing = 0;
    long long m_count = 0;
    double m_east = 0, m_north = 0, m_eastEast = 0, m_northNorth = 0, m_eastNorth = 0;
};

class CmpLineFit
{
public:
    /// In InitializeJob.
    void Join(SbProcessingStep& step);
    void Add(double easting, double northing) { m_own.Add(easting, northing); }
    /// In FinalizeJob. The copies gather before the flow's own step.
    void Gather();
    /// On the flow's own step, after Gather: the job's direction.
    std::optional<std::pair<double, double>> GridRotation() const;

private:
    struct Total
    {
        std::mutex Lock;
        PositionSums Sums;
    };

    PositionSums m_own;
    Total* m_total = nullptr;
};
