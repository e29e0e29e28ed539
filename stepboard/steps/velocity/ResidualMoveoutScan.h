// The measuring core of the residual moveout analysis. For one gather it tries a fan of coefficients,
// measures the semblance of the shifted gather along time for each, smooths that panel, picks its peaks,
// and keeps the heaviest chain of picks in which the moveout at the largest offset changes no faster than
// the allowed stretch. The work arrays are sized once and serve every gather.
#pragma once

#include "numerics/ArrayView.h"
#include "steps/velocity/ResidualMoveoutLaw.h"

#include <span>
#include <vector>

struct ResidualScanSettings
{
    int Samples = 0;
    float SampleInterval = 0; ///< ms
    int Scans = 31;
    float MaxOffset = 0; ///< In the offset header's unit, metres.
    float MaxShift = 0;  ///< ms at MaxOffset.
    int SemblanceWidth = 11;
    int SmoothingWidth = 3;   ///< Across scans.
    int SmoothingLength = 11; ///< Along time, samples.
    int MaxPeaks = 50;
    float MaxStretchPc = 5;
};

/// Picks of one gather, one entry in each list.
struct ResidualPicks
{
    std::vector<float> Times;        ///< ms
    std::vector<float> Coefficients; ///< ms/km²
    std::vector<float> Weights;

    int Count() const { return static_cast<int>(Times.size()); }
    void Clear();
    void Add(float time, float coefficient, float weight);
    /// The root mean square of the weights; 0 without picks.
    float Score() const;
};

class ResidualMoveoutScan
{
public:
    ResidualMoveoutScan() = default;
    explicit ResidualMoveoutScan(const ResidualScanSettings& settings);

    /// Whether the law gives a bounded range of coefficients: not at a reference offset of MaxOffset.
    bool CanScan(const ResidualMoveoutLaw& law) const;
    /// The trial coefficients, evenly from -amax to amax: the outermost shift by MaxShift at MaxOffset.
    void ScanCoefficients(const ResidualMoveoutLaw& law, std::span<float> coefficients) const;

    /// The picks of the gather (one row of samples for each live trace), in the order in which they were
    /// kept; false when no usable peak is left.
    bool ScanGather(numerics::MatrixView<const float> gather, std::span<const float> offsets,
                    const ResidualMoveoutLaw& law, ResidualPicks& picks);

    /// Of picks in ascending time, the heaviest chain that the stretch allows, in ascending time.
    std::span<const int> SelectPickChain(const ResidualPicks& picks, const ResidualMoveoutLaw& law);

    /// The function through the chosen picks, zero just before the first sample and one past the last.
    void BuildFunction(const ResidualPicks& picks, std::span<const int> chain,
                       std::span<float> function) const;

private:
    struct Peak
    {
        int Scan;
        int Sample;
        float Weight;
    };

    float SquaredMaxOffset() const;
    void ShiftAndSum(std::span<const float> trace, float shift);
    void GatherSemblance(std::span<float> semblance);
    void Smooth();
    std::pair<int, int> UsableScans() const;
    void RaiseToMedian();
    void PickPeaks(int firstScan, int lastScan);
    void KeepHeaviest();

    ResidualScanSettings m_settings;
    std::vector<float> m_coefficients;
    std::vector<float> m_shiftPerCoefficient; ///< Samples per unit coefficient, for each trace.
    std::vector<float> m_stack, m_energy, m_squares, m_numerator, m_denominator;
    std::vector<float> m_panel, m_smoothed, m_rowSums, m_sorted;
    std::vector<Peak> m_peaks, m_keptPeaks;
    std::vector<float> m_negatedWeights;
    std::vector<int> m_order;
    // The chain.
    std::vector<float> m_moveouts, m_scores;
    std::vector<int> m_predecessors, m_chain;
    std::vector<char> m_compatible;
};
