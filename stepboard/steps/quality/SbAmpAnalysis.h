// Measures an amplitude attribute in up to three time windows, of each trace or of the whole record, into
// trace headers, and may report the values of every trace or record. The samples pass unchanged.
#pragma once

#include "steps/kit/Reports.h"
#include "steps/quality/WindowAnalysis.h"

class SbAmpAnalysis : public SbWindowAnalysis
{
public:
    enum class Measure {
        RmsAmplitude = 0,
        Energy = 1,
        MedianMagnitude = 2,
        AverageMagnitude = 3,
        MaximumAmplitude = 4,
        MaximumMagnitude = 5
    };

    static const StepInfo Info;
    static constexpr const char* DefaultReport = "AmplitudeAnalysisReport.txt";

    bool OutputReport = false;

    SbAmpAnalysis() : SbWindowAnalysis(Info) {}

    QString GetFileName() const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;

    /// Of the samples; 0 for none.
    static double Measured(Measure measure, std::span<const double> samples);

private:
    void Describe(ParameterTable& table) override;
    QString ReportHead() const;
    void SingleChannel(std::vector<std::vector<double>>& values);
    void MultiChannel(std::vector<double>& values);
    /// Whether the key's word can hold the measure; else a warning names the word.
    bool Holds(TraceHeaderKey key, double value, const QString& of);
    QString TraceLines(const std::vector<std::vector<double>>& values) const;
    QString RecordLine(const std::vector<double>& values) const;

    Reports::Journal* m_journal = nullptr;
    QString m_head;
    std::vector<double> m_joined;
};
