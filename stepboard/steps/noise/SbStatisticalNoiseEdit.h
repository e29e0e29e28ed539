// Reports the traces whose amplitude is out of line with the others of about the same offset in their
// record. A trace's amplitude, the sum of its absolute samples in an analysis window, is compared with the
// median of its offset bin in units of the bin's mean absolute deviation. Every measurement goes to the
// report "Amplitude.txt" in the project's Report folder; the traces pass unchanged.
#pragma once

#include "engine/SbProcessingStep.h"

#include <vector>

class SbStatisticalNoiseEdit : public SbProcessingStep
{
public:
    static const StepInfo Info;
    static constexpr const char* ReportName = "Amplitude.txt";

    float BinDimension = 400;
    float StandardDeviationCutoff = 3;
    float StartTime = 0;
    float WindowLength = 2000;
    AuxiliaryPort WindowPort = AuxiliaryPort::Card("Window Definition", 322);
    bool ApplyLMO = false;
    float Velocity = 7000;

    SbStatisticalNoiseEdit() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;

private:
    struct TraceAmplitudeEntry
    {
        int Trace = 0;
        int FieldFile = 0;
        int Channel = 0;
        float Offset = 0; ///< its magnitude
        float Amplitude = 0;
        float Ratio = 0; ///< of the departure from the bin's median to the bin's mean absolute deviation
        float Median = 0;
        float MeanDeviation = 0;
    };

    void Describe(ParameterTable& table) override;
    float WindowAmplitude(const SeismicTrace& trace);
    void CompareWithBins();
    void ReportRecord();

    QString m_reportPath;
    QString m_report;
    std::vector<TraceAmplitudeEntry> m_traces;
    std::vector<float> m_window; ///< The samples of one trace's analysis window.
};
