// Edits records, or single traces, by their dominant frequency: the frequency of the largest bin of a
// trace's amplitude spectrum in a window. The frequencies go into a header of every trace, averaged over
// the record or trace by trace; what lies outside a window's limits is killed. A report holds one line
// for each record.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/noise/RecordEdit.h"

#include <vector>

class SbDomFreqEdit : public SbProcessingStep
{
public:
    enum class Calculation { RecordBased = 0, TraceByTrace = 1 };
    enum class WindowSource { Table = 0, Card = 1, WholeTrace = 3 };
    enum class EditCriteria { AllWindows = 0, AnyWindow = 1, AnalysisOnly = 2 };

    static const StepInfo Info;
    static constexpr int KillTraceType = 4130;
    static constexpr const char* DefaultReport = "DominantFrequencyReport.txt";

    int NumberOfWindows = 1;
    Calculation CalculationMethod = Calculation::RecordBased;
    WindowSource SignalWindowType = WindowSource::WholeTrace;
    EditCriteria ItsEditCriteria = EditCriteria::AllWindows;
    AuxiliaryPort ExclusionPort = AuxiliaryPort::Card("Exclusion Zones", 216);
    AuxiliaryPort SignalPort = AuxiliaryPort::Card("Signal Window", 322);
    bool IsInclusive = false;
    bool IsExclusive = true;
    bool AppendToReport = false;
    bool SendReportViaFtp = false;
    bool DisplayReportWindow = false;
    int MinLiveTraceForAnalysis = 5;
    // The window table, a row for each window.
    std::vector<float> SignalWindowStart, SignalWindowEnd, SignalOffsetStart, SignalOffsetEnd;
    std::vector<float> MinDomFrequency, MaxDomFrequency;
    std::vector<int> OutputHeader;

    SbDomFreqEdit() : SbProcessingStep(Info) {}

    QString GetFileName() const override;
    QString UploadFile() const override { return SendReportViaFtp ? GetFileName() : QString(); }
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    bool HasModelessDialog() const override { return true; }
    void PostModelessDialog() override;
    void EditParameters() override;

private:
    using Window = RecordEdit::TimeWindow;
    /// A window's frequencies in one record, one for each trace; -1 where a live trace was not measured.
    struct Measured
    {
        std::vector<float> Frequencies;
        int Count = 0;
        float Average = 0;
    };

    void Describe(ParameterTable& table) override;
    /// Hz; nothing when the trace is not measured in the window.
    std::optional<float> DominantFrequency(const SeismicTrace& trace, const Window& window) const;
    bool WindowFails(int window, float frequency) const;
    bool Fails(int failingWindows) const;
    bool RecordFails(const std::vector<Measured>& windows) const;
    bool TraceFails(const std::vector<Measured>& windows, int trace) const;
    QString ReportHeader() const;
    QString RecordLine(const std::vector<Measured>& windows) const;
    void ReportKill(const std::vector<Measured>& windows);

    std::vector<Window> m_windows;
    LinkedCard<ExclusionZone> m_zones;
    LinkedCard<WindowDefinition> m_card;
    RecordEdit::Journal* m_journal = nullptr;
    QString m_startTime;
};
