// Turns each offset gather into a gather of ray-parameter traces: every output trace is the slant stack of
// the live input traces along a line (linear) or a parabola (parabolic) in offset and time, formed in the
// frequency domain over a band. The ray parameter, the record's offset interval and the input's offset
// range go into the headers that the inverse transform reads back.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/radon_taup/TaupTransform.h"

#include <optional>
#include <utility>

class SbTauPTransform : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool ParabolicTransform = true;
    bool SplitSpread = true;
    float MinVelocity = 40;
    float MaxVelocity = 10000;
    float ReferenceTime = 1.0;
    float MinTime = 100;
    float MaxTime = 2000;
    float MaxRefOffset = 0;
    int MinLiveTraces = 5;
    float FilterLowCut = 2;
    float FilterLowPass = 5;
    float FilterHighPass = 65;
    float FilterHighCut = 85;
    int NumberOfRayParameters = 400;
    bool UseVelocityRange = false;

    // The ranges that each transform type remembers, so that a switch of type shows its own.
    float LinearMinTime = 10;
    float LinearMaxTime = 3000;
    float ParabolicMinTime = 100;
    float ParabolicMaxTime = 2000;

    SbTauPTransform();

    /// Makes (MinTime, MaxTime) the remembered range of the current type.
    void RememberRange();
    /// Puts the remembered range of the current type into (MinTime, MaxTime).
    void RecallRange();

    bool DescribeGiven(DatasetDescription& data) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool SetRayParameterAxis();
    struct RayRange
    {
        float Minimum, Maximum;
    };
    /// The range of the ray-parameter axis for an input of this description; none without a reference offset.
    std::optional<RayRange> RaysFor(const DatasetDescription& data) const;
    /// The samples before and after the input's that the ray parameters reach at its extreme offsets, and
    /// that the band's flanks ring beyond.
    std::pair<int, int> ExtensionFor(const DatasetDescription& data) const;
    /// The gather's first time and sample count, which the traces' User defined 3 and 4 keep.
    static void RecordGatherAxis(DatasetDescription& data);
    /// How many traces the slant stack takes along the band at once.
    static constexpr int TracesTogether = 4;
    /// The phases of a few traces along the band, each by its own recurrence in double, and the sum of
    /// their spectra under them into a stack, bin by bin, the traces in their order: each product and sum
    /// is that of the complex arithmetic of single precision.
    struct PhaseWalk
    {
        double Real[TracesTogether] = {};
        double Imaginary[TracesTogether] = {};
        double StepReal[TracesTogether] = {};
        double StepImaginary[TracesTogether] = {};
        const numerics::complex* Spectrum[TracesTogether] = {};

        void Start(int trace, numerics::dcomplex phase, numerics::dcomplex step,
                   const numerics::complex* spectrum)
        {
            Real[trace] = phase.real();
            Imaginary[trace] = phase.imag();
            StepReal[trace] = step.real();
            StepImaginary[trace] = step.imag();
            Spectrum[trace] = spectrum;
        }
        void Add(numerics::complex* stack, int bin, int traces)
        {
            float sumReal = stack[bin].real(), sumImaginary = stack[bin].imag();
            for (int t = 0; t < traces; ++t) {
                const auto phaseReal = static_cast<float>(Real[t]);
                const auto phaseImaginary = static_cast<float>(Imaginary[t]);
                const numerics::complex value = Spectrum[t][bin];
                sumReal += phaseReal * value.real() - phaseImaginary * value.imag();
                sumImaginary += phaseReal * value.imag() + phaseImaginary * value.real();
                const double real = Real[t] * StepReal[t] - Imaginary[t] * StepImaginary[t];
                Imaginary[t] = Real[t] * StepImaginary[t] + Imaginary[t] * StepReal[t];
                Real[t] = real;
            }
            stack[bin] = {sumReal, sumImaginary};
        }
        template <int Traces>
        void Stack(numerics::complex* stack, int bins)
        {
            for (int bin = 0; bin < bins; ++bin)
                Add(stack, bin, Traces);
        }
        void Stack(numerics::complex* stack, int bins, int traces)
        {
            for (int bin = 0; bin < bins; ++bin)
                Add(stack, bin, traces);
        }
    };
    void SlantStack(const std::vector<float>& coordinates,
                    numerics::MatrixView<const numerics::complex> spectra,
                    numerics::MatrixView<numerics::complex> stacks, int firstRay, int endRay) const;

    float m_scale = 1;
    float m_rayMinimum = 0;
    float m_rayMaximum = 0;
    float m_minimumOffset = 0;
    float m_maximumOffset = 0;
    int m_lead = 0;  ///< Samples of the tau-p traces before the input's first.
    int m_trail = 0; ///< And after its last.
    int m_fftLength = 0;
    float m_radiansPerBin = 0;
    TaupBand m_band;
    std::vector<float> m_rays;
};
