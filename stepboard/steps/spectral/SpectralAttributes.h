// Steps that reduce every record of frequency traces to one attribute trace: at each time of the window a
// statistic over the traces whose frequency lies in the analysis band, such as the spectrum's centre, peak
// or RMS frequency, its spread, or the largest, smallest or mean amplitude. One class serves them all;
// each is a row of the table in SpectralAttributes.cpp.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraceAxis.h"

#include <span>

struct SpectralAttributeKind
{
    StepInfo Info;
    const char* FormName; ///< Of the dialog's form.
    /// Of the amplitudes at one time, and of the frequencies of their traces in Hz.
    float (*Statistic)(std::span<const float> amplitudes, std::span<const float> frequencies);
    /// Whether the sort keys of data neither 2-D nor 3-D become CMP line and CMP location.
    bool SortsOtherSurveysByCmp = true;
    /// Whether the input must be spectrally decomposed into more than one frequency.
    bool NeedsFrequencyRange = false;
};

class SpectralAttributeStep : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    float ProcessingStartTime = 0; ///< ms from the first sample of the frequency traces
    float ProcessingEndTime = 2000;
    float StartFrequency = 5; ///< Hz
    float EndFrequency = 80;

    explicit SpectralAttributeStep(const SpectralAttributeKind& kind)
        : SbProcessingStep(kind.Info), m_kind(kind)
    {}

    const SpectralAttributeKind& AttributeKind() const { return m_kind; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;
    void RegisterOutputHeaders() override;

private:
    void Describe(ParameterTable& table) override;
    void HoldBandToData();

    const SpectralAttributeKind& m_kind;
    TimeWindow m_window;   ///< On the input dataset's axis.
    float m_startTime = 0; ///< Of the window, on the traces' axis.
};

template <const SpectralAttributeKind& Kind>
class SpectralAttributeOf : public SpectralAttributeStep
{
public:
    static constexpr const StepInfo& Info = Kind.Info;

    SpectralAttributeOf() : SpectralAttributeStep(Kind) {}
};

namespace SpectralAttributeKinds {
extern const SpectralAttributeKind Bandwidth, CenterFrequency, DominantFrequency, PeakPhase, Kurtosis,
    MeanValue, MinValue, MaxValue, PeakAboveMean, RmsFrequency, Skewness, SpectralVariance;
} // namespace SpectralAttributeKinds

class SbBandwidth : public SpectralAttributeOf<SpectralAttributeKinds::Bandwidth>
{};
class SbCenterFrequency : public SpectralAttributeOf<SpectralAttributeKinds::CenterFrequency>
{};
class SbDominantFrequency : public SpectralAttributeOf<SpectralAttributeKinds::DominantFrequency>
{};
class SbPeakPhase : public SpectralAttributeOf<SpectralAttributeKinds::PeakPhase>
{};
class SbKurtosis : public SpectralAttributeOf<SpectralAttributeKinds::Kurtosis>
{};
class SbMeanValue : public SpectralAttributeOf<SpectralAttributeKinds::MeanValue>
{};
class SbMinValue : public SpectralAttributeOf<SpectralAttributeKinds::MinValue>
{};
class SbMaxValue : public SpectralAttributeOf<SpectralAttributeKinds::MaxValue>
{};
class SbPeakAboveMean : public SpectralAttributeOf<SpectralAttributeKinds::PeakAboveMean>
{};
class SbRmsFrequency : public SpectralAttributeOf<SpectralAttributeKinds::RmsFrequency>
{};
class SbSkewness : public SpectralAttributeOf<SpectralAttributeKinds::Skewness>
{};
class SbSpectralVariance : public SpectralAttributeOf<SpectralAttributeKinds::SpectralVariance>
{};
