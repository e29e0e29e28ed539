// Measures how strong each record's source is against its noise: the mean RMS amplitude of a data window
// below every usable trace's early mute over that of the samples above it, into a header of every trace
// and a line of a report. The early mute comes from a card. Samples pass unchanged.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "steps/kit/MoveoutKernel.h"
#include "steps/kit/Reports.h"
#include "steps/kit/TraceAxis.h"

class SbSourceEnergyEstimation : public SbProcessingStep
{
public:
    static const StepInfo Info;
    static constexpr const char* DefaultReport = "SourceEnergyEstimationReport.txt";

    int HeaderSpace = 0;
    double NoiseStartTime = 100;
    int NoiseLengthInSamples = 32;
    double SignalStartTime = 100;
    int SignalLengthInSamples = 32;
    float StartOffset = 0;
    int EndOffset = 1000;
    bool DisplayReportWindow = false;
    AuxiliaryPort MutePort = SwitchedOn(MoveoutKernel::MutePort());

    SbSourceEnergyEstimation() : SbProcessingStep(Info) {}

    QString GetFileName() const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    bool HasModelessDialog() const override { return DisplayReportWindow; }
    void PostModelessDialog() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct Measured
    {
        double Ratio = 0, Energy = 0, Noise = 0;
    };

    void Describe(ParameterTable& table) override;
    /// The noise and the data RMS of a trace; none for a trace that does not count.
    int NoiseStartIn(const TraceAxis& axis) const;
    std::optional<std::pair<double, double>> Levels(const SeismicTrace& trace, int muteSample) const;
    QString ReportLine(const TraceHeaderValues& source, const Measured& measured) const;

    LinkedCard<EarlyMuteCard> m_mutes;
    Reports::Journal* m_journal = nullptr;
    int m_dataStart = 0, m_dataLength = 0;
    std::vector<int> m_muteSamples;
};
