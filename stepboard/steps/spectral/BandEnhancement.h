// Steps that widen the band of every trace in the wavelet domain: the processing window is decomposed on a
// ladder of scales, coefficients made from the trace's harmonics are added, and the inverse transform
// gives the window back, one output trace for each input trace.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TimeWindow.h"
#include "steps/kit/UnheldSamples.h"
#include "voklib/kernels/Wavelets.h"

#include <optional>

/// What the wavelet's width factor needs of the input in the steps that enhance a window: the lowest scale's
/// wavelet, wider in time as the factor grows, must die away within a transform beyond the window.
inline constexpr const char* ReachWithinTransformNeeds =
    "one whose lowest wavelet, there and back, spreads the window over no more samples than a transform "
    "holds";

class WaveletEnhancementStep : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    float ProcessingStartTime = 0;
    float ProcessingEndTime = 2000;
    float MotherWaveletFrequency = 128;
    int NumberOfOctaves = 6;
    int NumberOfTones = 12;
    float GaussianFactor = 1;
    int NumberOfHarmonics = 1; ///< Orders 2 to NumberOfHarmonics + 1.
    int HarmonicGenerationType = 0;

    void EndOfData() override { m_unheld.Report(*this); }

protected:
    using Coefficients = numerics::WorkArray<numerics::complex, 2>;

    using SbProcessingStep::SbProcessingStep;

    /// The processing window's two rows, which open the parameters of both steps.
    void DescribeWindow(ParameterTable& table);
    /// The window, the scales below Nyquist, the transform length, and the output's shape.
    bool InitializeEnhancement();

    struct Ladder
    {
        float MotherFrequency = 0; ///< Hz
        int Octaves = 0;
    };
    /// The mother wavelet and the octaves below it that lie below the Nyquist frequency of the interval.
    Ladder BelowNyquist(float sampleInterval) const;
    /// The transform that holds `samples` and a period of the lowest scale; none where none is long enough.
    static std::optional<int> TransformHolding(double samples, float sampleInterval, Ladder ladder);
    /// The zeros after the window over which the lowest scale's wavelet, there and back, dies away, however
    /// short the window: samples.
    double Extension(float sampleInterval, Ladder ladder) const;

    int ScaleCount() const { return NumberOfOctaves * NumberOfTones + 1; }
    float ScaleFrequency(int scale) const { return m_frequencies[scale]; }
    const std::vector<float>& ScaleFrequencies() const { return m_frequencies; }
    const TimeWindow& Window() const { return m_window; }
    /// The window and the zeros after it, over which a trace is enhanced: what a scale's wavelet spreads
    /// beyond the window's end, or before its start, stays there, and comes back as it would from the same
    /// trace recorded with zeros beyond it.
    int ExtendedLength() const { return m_extendedLength; }
    /// Where the window starts on each trace's own axis.
    float WindowStartTime() const { return m_startTime; }
    int TransformLength() const { return m_transformLength; }
    /// The gain of a decomposition and its inverse over the band of the scales.
    float ScaleFactor() const { return m_scaleFactor; }

    /// The coefficients of a window's samples, one row a scale.
    void Decompose(std::span<const float> window, Coefficients& coefficients) const;
    void Recompose(const Coefficients& coefficients, std::span<float> window) const;
    /// The window's harmonic of `order`: its envelope times the cosine of the order times its phase.
    static void Harmonic(std::span<const float> window, int order, std::span<float> harmonic);
    /// The index of the scale at `frequencyRatio` times the frequency of `scale`; a frequency between two
    /// scales belongs to the higher one.
    int ScaleBelow(int scale, double frequencyRatio) const;
    /// The gains of the scales under a taper that falls from 1 at 0.9 times `highEnd` to 0 at 1.1 times it.
    std::vector<float> HighEndTaper(float highEnd) const;
    /// Adds to each coefficient `gain` times the magnitude of the other, in the coefficient's own phase.
    static void AddInPhase(numerics::complex& coefficient, float gain, numerics::complex other);
    /// Gains of many decibels can leave a sample beyond what a dataset holds; it is written as 0, and
    /// counted.
    void ReplaceUnheld(std::span<float> window) { m_unheld.Replace(window); }

private:
    kaj::WaveletScales Scales() const;
    float RoundTripGain() const;

    TimeWindow m_window; ///< On the input dataset's axis.
    float m_startTime = 0;
    int m_extendedLength = 0;
    int m_transformLength = 0;
    float m_scaleFactor = 1;
    std::vector<float> m_frequencies;
    UnheldSamples m_unheld;
};

/// Adds each harmonic's coefficients, tapered around the harmonic's own dominant scale.
class SbBandAid : public WaveletEnhancementStep
{
public:
    static const StepInfo Info;

    float HarmonicGainFactor = 0; ///< dB
    float SubHarmonicGainFactor = 0;
    bool ApplyLoCutTaper = true;
    float LoCutRolloff = 36; ///< dB an octave below the dominant scale
    bool ApplyHiCutTaper = true;
    float HiCutRolloff = 18; ///< dB an octave above the dominant scale
    bool LimitHiEndFrequency = false;
    float HiEndFrequency = 128; ///< Hz
    int NumberOfSubHarmonics = 0;
    int NumberOfIterations = 1;
    bool OutputTrace = true;
    bool OutputHarmonic = false;

    SbBandAid() : WaveletEnhancementStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void EnhanceOnce(std::span<float> window);
    /// The taper gains of `scale` at each dominant scale.
    void TaperGains(int scale);

    std::vector<float> m_highEndTaper;
    std::vector<int> m_dominantScales; ///< Of the harmonic, a column each.
    std::vector<float> m_loCutGains, m_hiCutGains;
    std::vector<bool> m_dominates; ///< Whether a scale is the dominant scale of a column.
    Coefficients m_trace, m_harmonic;
};

/// Adds the harmonics and sub-harmonics of each time's RMS frequency, one octave below each.
class SbBandwidthEnhancement : public WaveletEnhancementStep
{
public:
    static const StepInfo Info;

    float HarmonicDecayFactor = 0;    ///< dB an order
    float SubHarmonicDecayFactor = 0; ///< dB an order
    int NumberOfSubHarmonics = 0;     ///< Orders 2 to NumberOfSubHarmonics + 1.

    SbBandwidthEnhancement() : WaveletEnhancementStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Enhance(std::span<float> window);
    /// Adds `source` over the octave below `frequencyRatio` times each time's dominant frequency.
    void AddOctaveBelow(const Coefficients& source, double frequencyRatio, float gain);

    std::vector<int> m_dominantScales;
    Coefficients m_trace, m_source;
};
