// Decompositions on a ladder of wavelet scales: NumberOfOctaves octaves below the mother wavelet's
// frequency, NumberOfTones scales to an octave. The coefficients are interpolated linearly in frequency onto
// the output frequencies, which lie between the lowest scale and the mother wavelet.
#pragma once

#include "steps/spectral/DecompositionStep.h"

class WaveletDecompositionStep : public DecompositionStep
{
public:
    float MotherWaveletFrequency = 128;
    int NumberOfOctaves = 6;
    int NumberOfTones = 12;
    float GaussianFactor = 1; ///< A larger one narrows the wavelet's band.
    int WaveletType = 0;      ///< There is one: the complex Morlet wavelet.

protected:
    using DecompositionStep::DecompositionStep;

    void DescribeWavelets(ParameterTable& table);
    /// The window, the scales and the output frequencies, each held to what the data and scales allow.
    bool ChooseWaveletScales();

    int ScaleCount() const { return NumberOfOctaves * NumberOfTones + 1; }
    /// The transform length: at least the trace's and one period of the lowest scale.
    int TransformLength() const { return m_transformLength; }

private:
    bool HoldMotherBelowNyquist();
    bool HoldOutputFrequenciesToScales();

    int m_transformLength = 0;
};

/// The continuous wavelet transform of each post-stack trace, with a complex Morlet wavelet.
class SbWaveletTransform : public WaveletDecompositionStep
{
public:
    /// Besides magnitude and phase: the real part, and the daughter wavelets themselves.
    static constexpr Quantity RealPart = Quantity::PhaseAndMagnitude;
    static constexpr auto Wavelets = static_cast<Quantity>(3);

    static const StepInfo Info;

    SbWaveletTransform() : WaveletDecompositionStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;
    void RegisterOutputHeaders() override;

private:
    void Describe(ParameterTable& table) override;
    /// Row j gets scale j at the window's samples.
    void FillScaleRows(numerics::MatrixView<float> rows);
    void FillWaveletRows(numerics::MatrixView<float> rows) const;

    /// The transform of the trace: its window and the zeros that the lowest scale reaches beyond it.
    int m_extendedLength = 0;
};

/// Holds the parameters of a matching pursuit decomposition, which this system does not compute.
class SbMatchingPursuit : public WaveletDecompositionStep
{
public:
    static const StepInfo Info;

    SbMatchingPursuit() : WaveletDecompositionStep(Info) { WaveletType = 1; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override { return true; }
    void EditParameters() override;
    void RegisterOutputHeaders() override {}

private:
    void Describe(ParameterTable& table) override;
};
