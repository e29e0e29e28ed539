// Deconvolves one trace after another in the Gabor domain. The smoothed amplitude of a trace's own
// time-frequency spectrum stands for the propagating wavelet, which is taken to be of minimum phase and is
// divided out. In every matrix the rows are time slices and the columns frequencies.
#pragma once

#include "numerics/Complex.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <optional>
#include <span>

class GaborDeconvolver
{
public:
    enum class Smoothing { HyperbolicMean, HyperbolicMedian, BoxMean, BoxMedian };

    struct Design
    {
        int SamplesPerTrace = 0;
        float SampleInterval = 0; ///< Milliseconds.
        int WindowSamples = 0;    ///< At least 2.
        int SliceSamples = 0;     ///< At least 1.
        int FftLength = 0;        ///< A valid even length that holds the window.
        float BinSpacing = 0;     ///< Hertz.
        /// The columns that are kept: a valid even length within the spectrum.
        int Frequencies = 0;

        Smoothing Method = Smoothing::HyperbolicMean;
        int PathLength = 0; ///< Cells along a hyperbola of constant time times frequency.
        int BoxRows = 0;
        int BoxColumns = 0;
        /// The smoothing of the trace's average wavelet, if that is divided out as well.
        std::optional<int> WaveletColumns;
    };

    GaborDeconvolver() = default;
    explicit GaborDeconvolver(const Design& design);

    /// For a trace whose first sample stands at `startTime` ms, where the smoothing follows curves of
    /// constant time times frequency.
    void PlaceOn(float startTime);
    void Apply(std::span<float> samples);

private:
    bool IsHyperbolic() const;
    void FindHyperbolicPath();
    bool EstimateWavelet();
    void SmoothAmplitudes();
    void MultiplyByAverageWavelet();
    void DivideByMinimumPhase();

    Design m_design;
    float m_startTime = 0;
    KAJvec<float> m_window;
    ivec m_path; ///< The cells in ascending order of time times frequency.

    KAJvec<float> m_trace, m_alongPath, m_smoothedAlongPath, m_averageWavelet;
    KAJmat<float> m_slices, m_amplitudes, m_estimate;
    KAJmat<numerics::complex> m_spectra, m_block, m_logSpectra;
};
