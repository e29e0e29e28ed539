// Migrates stacked data in time by summing along diffraction hyperbolas. Each record is the whole
// aperture: every output trace gathers from all live traces of its own record, at the velocity of a card
// or a constant. A residual mode first migrates the record at one constant velocity by Stolt's method and
// then sums the result along the hyperbolas of the velocity that remains.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/SampledFunction.h"
#include "steps/kit/SurveyGridAgreement.h"
#include "steps/kit/TraceAxis.h"
#include "steps/migration/KirchhoffWaveletFilter.h"
#include "voklib/kernels/KirchhoffSummation.h"

#include <optional>

class SbKirchhoffPostStack : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool LimitDip = true;
    float DipLimitValue = 60; ///< Degrees, 0 to 90.
    bool ApplyDirectivity = true;
    bool ApplySpreading = true;
    bool ApplyAntiAlias = true;
    AuxiliaryPort VelocityPort = SampledFunction::VelocityPort();
    AuxiliaryPort PolygonPort = AuxiliaryPort::Card("Polygon Definition", 322);
    bool UseConstantVelocity = true; ///< The dialog's choice; a linked card wins.
    float ConstantVelocityValue = 2000;
    float VelocityScalar = 1;
    bool LimitInputTime = false;
    bool UseConstantStartTime = true;
    float ConstantStartTime = 0; ///< ms
    AuxiliaryPort HorizonPort = AuxiliaryPort::Card("Horizon Function", 207);
    float HorizonTimeMultiplier = 1;
    bool LimitLines = false;
    bool LimitLocations = false;
    bool PolygonChoice = false; ///< Stored only.
    int MinimumLine = 1;
    int MaximumLine = 1;
    int MinimumLocation = 1;
    int MaximumLocation = 1;
    bool MigrateZeros = true;
    bool SpecifyTraceGeometry = false;
    float TraceSpacingValue = 6.25F;
    bool ApplyResidualMigration = false;
    float InitialMigrationVelocityValue = 1500;
    // Dialog choices without a flow parameter.
    bool ApplyFrequencyBoost = false;
    bool HorizonStartChoice = false;

    SbKirchhoffPostStack() : SbProcessingStep(Info) {}

    bool CanConnect(const KajStep& other) const override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The record Stolt-migrated at `velocity`, one row of samples for each trace and then the padding.
    /// The traces beyond a record that the F-K stage can reach at InitialMigrationVelocityValue, at most the
    /// longest transform.
    int ResidualReach() const;
    /// The record F-K migrated at `velocity` over `width` traces, the record's and their extension: a row
    /// for each of them on the image's axis, the samples before the traces' first included; the record's
    /// traces first, then those after its last trace, then those before its first.
    numerics::WorkArray<float, 2> StoltMigrateRecord(const SeismicRecord& record, float velocity,
                                                     int width) const;

private:
    void WarnOfLines(const SeismicRecord& record);
    /// Of sample `sample` of the traces, which lies before the first where below 0.
    float ImageTime(int sample) const;
    /// The axis of the image that is formed: the traces' and the samples before them.
    TraceAxis ImageAxis() const;

    struct Contributor;
    struct TraceWork;

    void Describe(ParameterTable& table) override;
    bool SetTraceSpacing();
    bool WithinLimits(const SeismicTrace& trace) const;
    /// The live traces of the record within the limits, with their rows of `inputs`, and in the residual
    /// mode the traces of the F-K stage's extension whose rows, after the record's, hold something.
    std::vector<Contributor> Contributors(const numerics::WorkArray<float, 2>& inputs,
                                          std::span<const SeismicTrace> extension) const;
    /// The headers of the `count` traces by which the F-K stage extends `record`, in the order of its rows.
    std::vector<SeismicTrace> ExtensionTraces(const SeismicRecord& record, int count) const;
    void MigrateTrace(int index, const std::vector<Contributor>& inputs,
                      const numerics::WorkArray<float, 2>& sources, TraceWork& work);
    void Velocities(const SeismicTrace& trace, std::span<float> velocities) const;
    float Distance(const SeismicTrace& output, const SeismicTrace& input) const;

    SampledFunction m_velocity;
    LinkedCard<KajCardData> m_polygon;
    bool m_threeD = false;
    SurveyGridAgreement m_gridAgreement;
    double m_interval = 0; ///< Seconds.
    double m_recordLength = 0;
    TraceAxis m_axis; ///< The input dataset's.
    /// Samples imaged before the traces' first, into which the wavelet filter reaches from it; the sums,
    /// the F-K rows and the filtered trace begin with them.
    int m_lead = 0;
    float m_traceSpacing = 0;
    /// In 3-D with SpecifyTraceGeometry: the distance that one step of the CMP line and of the CMP location
    /// numbers spans.
    double m_lineStep = 0;
    double m_locationStep = 0;
    KirchhoffWaveletFilter::Aperture m_aperture = KirchhoffWaveletFilter::Aperture::Line;
    KirchhoffWaveletFilter m_filter;
    float m_nyquist = 0;
    float m_dipCosine = 0;
    float m_startTime = -1; ///< Seconds; samples at or above pass unmigrated.
    int m_fftLength = 0;
    std::optional<kaj::KirchhoffSummation> m_summation;
};
