// Edits records by their signal-to-noise ratio. In each of several windows, given by times and offsets
// or by window definition cards, the signal and the noise amplitude of the record's live traces are
// measured; their ratio goes into a header of every trace, and a record whose windows fail their minimum
// ratios has its live traces killed. A report holds one line for each record.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/noise/RecordEdit.h"

#include <atomic>
#include <vector>

class SbSignal2NoiseRecord : public SbProcessingStep
{
public:
    enum class Amplitude { AveragePower = 1, AverageRms = 2, AverageAbsolute = 3 };
    enum class Calculation { RecordBased = 0, TraceByTrace = 1 };
    enum class WindowSource { Table = 0, Card = 1 };
    enum class EditCriteria { AllWindows = 0, AnyWindow = 1, AnalysisOnly = 2 };

    static const StepInfo Info;
    static constexpr int KillTraceType = 98;
    static constexpr const char* DefaultReport = "SignalToNoiseReport.txt";

    int NumberOfWindows = 1;
    Amplitude AmplitudeType = Amplitude::AveragePower;
    Calculation CalculationMethod = Calculation::RecordBased;
    WindowSource SignalWindowType = WindowSource::Table;
    WindowSource NoiseWindowType = WindowSource::Table;
    EditCriteria ItsEditCriteria = EditCriteria::AllWindows;
    AuxiliaryPort ExclusionPort = AuxiliaryPort::Card("Exclusion Zones", 216);
    AuxiliaryPort SignalPort = AuxiliaryPort::Card("Signal Window", 322);
    AuxiliaryPort NoisePort = AuxiliaryPort::Card("Noise Window", 322);
    bool IsInclusive = false;
    bool IsExclusive = true;
    bool AppendToReport = true;
    bool SendReportViaFtp = true;
    bool DisplayReportWindow = false;
    int MinLiveTraceForAnalysis = 5;
    // The window table, a row for each window.
    std::vector<float> SignalWindowStart, SignalWindowEnd, SignalOffsetStart, SignalOffsetEnd;
    std::vector<float> NoiseWindowStart, NoiseWindowEnd, NoiseOffsetStart, NoiseOffsetEnd;
    std::vector<float> SNRatioMinimum;
    std::vector<int> OutputHeader;

    SbSignal2NoiseRecord() : SbProcessingStep(Info) {}

    QString GetFileName() const override;
    QString UploadFile() const override { return SendReportViaFtp ? GetFileName() : QString(); }
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    bool HasModelessDialog() const override;
    void PostModelessDialog() override;
    void EditParameters() override;

    /// The window table's lists, in the order of the dialog's columns.
    std::vector<std::vector<float>*> WindowColumns();

private:
    /// What one window gathers from the traces of a record.
    struct Gathered
    {
        std::vector<float> Values; ///< samples, or one measure for each trace
        int Traces = 0;
    };
    struct Estimate
    {
        Gathered Signal, Noise;
        float SignalEstimate = 0, NoiseEstimate = 0, Ratio = 0;
        bool Fails = false;
    };
    using Window = RecordEdit::TimeWindow;
    /// The report's record lines and the counts, shared by the step and its copies.
    struct Journal
    {
        RecordEdit::Journal Lines;
        std::atomic<int> Processed = 0;
        std::atomic<int> Killed = 0;
    };

    void Describe(ParameterTable& table) override;
    bool CheckWindowTable();
    void ClampWindows();
    void Collect(WindowSource source, const LinkedCard<WindowDefinition>& card, const Window& window,
                 const SeismicTrace& trace, Gathered& gathered) const;
    float Measure(std::span<const float> values) const;
    float EstimateOf(const Gathered& gathered) const;
    bool Decide(std::vector<Estimate>& estimates) const;
    QString ReportHeader() const;
    QString RecordLine(const std::vector<Estimate>& estimates) const;
    void ReportKill(const std::vector<Estimate>& estimates);

    std::vector<Window> m_signalWindows, m_noiseWindows;
    LinkedCard<ExclusionZone> m_zones;
    LinkedCard<WindowDefinition> m_signalCard, m_noiseCard;
    Journal* m_journal = nullptr;
    QString m_startTime;
    std::vector<float> m_samples;
};
