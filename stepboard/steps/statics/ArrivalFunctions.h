// The characteristic functions of first-arrival picking: each turns a trace into a function whose first
// strong rise marks the arrival. Window energies come from running sums, so each costs O(samples).
#pragma once

#include <span>
#include <vector>

enum class ArrivalMethod {
    EnergyRatio = 0,
    ModifiedEnergyRatio = 1,
    StaLta = 2,
    PeakTracking = 3,
    ArrayEnergyRatio = 4,
    GradientNormal = 5,
};

/// The samples that the functions look at and around.
struct ArrivalWindows
{
    int Energy = 0;   ///< Samples of the energy window, or of the short-term window.
    int LongTerm = 0; ///< Samples of the long-term window.
};

/// The traces of a record, for the methods that compare neighbours.
struct ArrivalArray
{
    std::span<const std::vector<float>> Rows;
    double SecondsPerSample = 0;
    double TraceSpacing = 0;
};

class ArrivalFunctions
{
public:
    /// `function` is as long as `samples`. For the array methods, `row` is the trace's place in `array`; a
    /// record of one trace, or traces of one sample, give 0.
    void Compute(ArrivalMethod method, std::span<const float> samples, const ArrivalWindows& windows,
                 const ArrivalArray& array, int row, std::span<float> function);

private:
    /// Of the squares of samples [first, end).
    double Energy(int first, int end) const { return m_squares[end] - m_squares[first]; }

    void EnergyRatio(std::span<const float> samples, int window, std::span<float> function) const;
    void ModifiedEnergyRatio(std::span<const float> samples, int window, std::span<float> function) const;
    void StaLta(int shortWindow, int longWindow, std::span<float> function);
    static void ArrayDifferences(const ArrivalArray& array, int row, bool scaled, std::span<float> function);

    std::vector<double> m_squares; ///< Running sums of the squares, from 0.
    std::vector<double> m_ratios;
};
