// The continuous wavelet transform: a trace as a set of band-limited analytic traces, one for each scale.
// The wavelet is a Gaussian in frequency whose width grows with its centre frequency. Frequencies are in
// Hz; a larger `bandwidthFactor` gives a narrower band.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/Complex.h"

#include <span>

namespace kaj {

/// Scale i is centred on TopFrequency * 2^(-i / VoicesPerOctave).
struct WaveletScales
{
    int VoicesPerOctave = 1;
    float TopFrequency = 0;
    float BandwidthFactor = 1;
    float IntervalMs = 0;
};

/// Each row of `rows` gets one scale and is as long as `trace`, a valid length of the complex FFT. The
/// rows run backwards in time: time t is in column (length - t) mod length. `trace` is left transformed.
void waveletTransform(std::span<numerics::complex> trace, numerics::MatrixView<numerics::complex> rows,
                      const WaveletScales& scales);

/// Rebuilds a trace, at most as long as the rows, up to a gain that the caller removes.
void waveletInverse(numerics::MatrixView<const numerics::complex> rows, std::span<float> trace,
                    const WaveletScales& scales);

/// The weights that turn a two-sided spectrum into that of the analytic signal.
void analyticWeights(std::span<float> weights);
/// The Gaussian alone, over all bins.
void plainMotherWavelet(float centreFrequency, float bandwidthFactor, float intervalMs,
                        std::span<numerics::complex> spectrum);
/// The Gaussian with the analytic weights, scaled to a sum of squares of 1.
void motherWavelet(float centreFrequency, float bandwidthFactor, float intervalMs,
                   std::span<numerics::complex> spectrum);
/// e times the sum of that spectrum.
float waveletScaleFactor(float centreFrequency, float bandwidthFactor, int length, float intervalMs);

// How many steps of 1 / stepsPerOctave octaves a statistic of `rowValues`, weighted by the amplitudes in
// one column, lies below `reference`; truncated. With the scales' frequencies, the top frequency and the
// voices per octave, that is the scale of the dominant frequency. A column without amplitude gives 0.

int meanScaleIndex(numerics::MatrixView<const numerics::complex> rows, std::span<const float> rowValues,
                   float reference, int stepsPerOctave, int column);
int peakScaleIndex(numerics::MatrixView<const numerics::complex> rows, std::span<const float> rowValues,
                   float reference, int stepsPerOctave, int column);
int rmsScaleIndex(numerics::MatrixView<const numerics::complex> rows, std::span<const float> rowValues,
                  float reference, int stepsPerOctave, int column);

/// The scale index of every column from the first, one to each of `indices`, as the calls above for one
/// column give them, from the amplitudes of a few columns at a time.
void peakScaleIndices(numerics::MatrixView<const numerics::complex> rows, std::span<const float> rowValues,
                      float reference, int stepsPerOctave, std::span<int> indices);
void rmsScaleIndices(numerics::MatrixView<const numerics::complex> rows, std::span<const float> rowValues,
                     float reference, int stepsPerOctave, std::span<int> indices);

} // namespace kaj
