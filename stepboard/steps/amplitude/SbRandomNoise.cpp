/*
 * Scales pseudo-random noise to the level of the signal and adds it to the traces in place.
 * ProcessRecord takes the signal level from each trace or once from the whole record, then redraws
 * the shared buffer m_noise for each trace and adds it times the factor from NoiseScale. LevelOf
 * measures signal and noise alike, so that Ratio compares like with like. InitializeJob has to
 * size m_noise before the first record.
 */
#include "steps/amplitude/SbRandomNoise.h"

#include "numerics/Reductions.h"
#include "numerics/VecArithmetic.h"
#include "steps/kit/Amplitudes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

const StepInfo SbRandomNoise::Info{
    .Code = 108,
    .Title = "Random Noise",
    .Help = "AmplitudeAdjustmentSteps.html#RandomNoise",
    .Summary = "Adds uniform random noise at a given signal-to-noise ratio.",
    .MultiThread = true,
};

void SbRandomNoise::Describe(ParameterTable& table)
{
    table.Add("Ratio", Ratio, "signal over noise, in the measure of Type").NotZero();
    table.Add("Mode", Mode, "0 the signal level of each trace, 1 one level for the record")
        .OneOf({Scope::SingleChannel, Scope::MultiChannel});
    table
        .Add(
            "Type", Type,
            "0 RMS, 1 average magnitude, 3 largest magnitude, 4 power, 5 average amplitude, 6 largest amplitude")
        .OneOf({Measure::Rms, Measure::MeanMagnitude, Measure::MaxMagnitude, Measure::Power,
                Measure::MeanAmplitude, Measure::MaxAmplitude});
}

bool SbRandomNoise::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_noise = numerics::WorkArray<float>(SamplesPerTrace());
    return true;
}

bool SbRandomNoise::ProcessRecord()
{
    const bool byTrace = Mode == Scope::SingleChannel;
    // Measured in a pass of its own before any noise is added, so that the level is that of the
    // signal alone.
    const float recordLevel = byTrace ? 0 : RecordLevel();
    int position = 0;
    return MapTraces<float>(DeadTraces::Process, [&](std::span<float> samples) {
        DrawNoise(position++);
        numerics::vec_axpyz(m_noise, NoiseScale(byTrace ? LevelOf(samples) : recordLevel), samples, samples);
    });
}

float SbRandomNoise::LevelOf(std::span<const float> samples) const
{
    const auto count = static_cast<float>(samples.size());
    switch (Type) {
    case Measure::MeanMagnitude: return numerics::vec_sum_abs(samples) / count;
    case Measure::MaxMagnitude: return numerics::vec_max_abs(samples);
    // The sum is not divided by the count: signal and noise have the same number of samples, which
    // cancels in NoiseScale.
    case Measure::Power: return numerics::vec_sum_squares(samples);
    case Measure::MeanAmplitude: return numerics::vec_sum(samples) / count;
    case Measure::MaxAmplitude: return numerics::vec_max(samples);
    case Measure::Rms: break;
    }
    return RmsAmplitude(samples);
}

// The largest of the traces' maxima; for the other measures, the mean of their levels.
float SbRandomNoise::RecordLevel()
{
    std::vector<float> levels;
    MapTraces<float>(DeadTraces::Process,
                     [&](std::span<float> samples) { levels.push_back(LevelOf(samples)); });
    if (Type == Measure::MaxMagnitude || Type == Measure::MaxAmplitude)
        return numerics::vec_max(levels);
    return numerics::vec_sum(levels) / static_cast<float>(levels.size());
}

// Whole numbers from -16383 to 16384. The generator's sequence is the same on every platform.
void SbRandomNoise::DrawNoise(int tracePosition)
{
    constexpr int bits = 15;
    constexpr float middle = 16383;
    // The record number fills the upper 32 bits of the seed and the trace's place the lower, so
    // that neighbouring records do not share seeds: record 3, place 2 gives 3 * 2^32 + 2.
    std::mt19937_64 generator((static_cast<std::uint64_t>(Input().RecordNumber) << 32) + tracePosition);
    for (float& sample : m_noise)
        sample =
            static_cast<float>(static_cast<int>(generator() >> (std::mt19937_64::word_size - bits))) - middle;
}

float SbRandomNoise::NoiseScale(float signalLevel) const
{
    // With a signal level of 800, a noise level of 2 and a Ratio of 4 this is 100. Power grows
    // with the square of the amplitude, so there the factor is the root, 10: the noise power
    // becomes 2 * 100 = 200, a quarter of 800.
    const float scale = FiniteOrZero(signalLevel / LevelOf(m_noise) / Ratio);
    return Type == Measure::Power ? std::sqrt(std::abs(scale)) : scale;
}
