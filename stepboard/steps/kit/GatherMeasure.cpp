#include "steps/kit/GatherMeasure.h"

#include "numerics/Convolution.h"

#include <algorithm>
#include <numeric>

GatherMeasure GatherMeasure::Stack(int sampleCount, double gain)
{
    GatherMeasure measure;
    measure.m_gain = gain;
    measure.m_sums.resize(sampleCount);
    return measure;
}

GatherMeasure GatherMeasure::Semblance(int sampleCount, int windowLength)
{
    GatherMeasure measure = Stack(sampleCount, 1);
    measure.m_energies.resize(sampleCount);
    measure.m_smoothedEnergies.resize(sampleCount);
    measure.m_muteEnds.resize(sampleCount);

    const int reach = windowLength / 2;
    for (int lag = -reach; lag <= reach; ++lag) {
        const double distance = lag / (reach + 1.0);
        measure.m_window.push_back(1 - distance * distance);
    }
    const double total = std::accumulate(measure.m_window.begin(), measure.m_window.end(), 0.0);
    for (double& weight : measure.m_window)
        weight /= total;
    return measure;
}

void GatherMeasure::Add(std::span<const float> trace, int muteSample, int zeroTimeSample)
{
    if (!IsSemblance()) {
        std::ranges::transform(m_sums, trace, m_sums.begin(), std::plus());
        return;
    }
    for (std::size_t sample = 0; sample < m_sums.size(); ++sample) {
        const double value = trace[sample];
        m_sums[sample] += value;
        m_energies[sample] += value * value;
    }
    // The mute's ramp lies before the sample where it ends: the trace is live from its first sample that
    // holds a value.
    const auto first = std::ranges::find_if(trace, [](float value) { return value != 0; });
    const int live = std::max(std::min(muteSample, static_cast<int>(first - trace.begin())), zeroTimeSample);
    if (live < static_cast<int>(m_muteEnds.size()))
        ++m_muteEnds[static_cast<std::size_t>(std::max(live, 0))];
}

void GatherMeasure::Take(std::span<double> result)
{
    if (IsSemblance())
        TakeSemblance(result);
    else
        std::ranges::transform(m_sums, result.begin(), [gain = m_gain](double sum) { return sum * gain; });
    std::ranges::fill(m_sums, 0.0);
    std::ranges::fill(m_energies, 0.0);
    std::ranges::fill(m_muteEnds, 0);
}

// Each sample's energy is counted over the traces live there, which a window's samples need not share where
// a mute opens: sample by sample, the square of a sum of M values is at most M times their sum of squares,
// and so every semblance lies from 0 to 1.
void GatherMeasure::TakeSemblance(std::span<double> result)
{
    // It keeps silence from counting as coherent, and so lowers the semblance of amplitudes below 1.
    constexpr double energyFloor = 1;
    int liveTraces = 0;
    for (std::size_t sample = 0; sample < m_sums.size(); ++sample) {
        liveTraces += m_muteEnds[sample];
        m_sums[sample] *= m_sums[sample];
        m_energies[sample] = liveTraces * (m_energies[sample] + energyFloor);
    }
    Smooth(m_sums, result);
    Smooth(m_energies, m_smoothedEnergies);
    for (std::size_t sample = 0; sample < m_sums.size(); ++sample) {
        const double denominator = m_smoothedEnergies[sample];
        result[sample] = denominator > 0 ? result[sample] / denominator : 0;
    }
}

void GatherMeasure::Smooth(std::span<const double> values, std::span<double> smoothed) const
{
    numerics::convolve_d(m_window, -static_cast<int>(m_window.size() / 2), values, 0, smoothed, 0);
}
