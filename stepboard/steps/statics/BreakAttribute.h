// The attribute of the first-break autopicker: an energy ratio of each trace, smoothed by an
// edge-preserving filter and differenced, so that its largest value marks the first break. Each routine
// costs O(samples), from running sums in double.
#pragma once

#include <span>
#include <vector>

class BreakAttribute
{
public:
    /// In units of the trace's squared peak amplitude times samples.
    static constexpr double Stabilisation = 0.2;

    /// E[i]: the energy of the `window` samples up to i, against all the energy up to i.
    void EnergyRatio(std::span<const float> samples, int window, std::span<float> ratio);
    /// Each value becomes the mean of the window of `length` values, among those that hold it, whose
    /// spread is least. In place. The values must number at least length + (length + 1) / 2.
    void Smooth(std::span<float> values, int length);

private:
    std::vector<double> m_sums, m_squares;
    std::vector<double> m_means, m_variances;
    std::vector<int> m_queue;
};
