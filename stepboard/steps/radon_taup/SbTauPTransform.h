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
