// Edits records by the frequency range of their live traces: in each window the samples of the record's
// traces, one after the other, give an amplitude spectrum whose mean frequency less and plus half its
// spread are the window's lower and upper frequencies. Both go into headers of every trace; a record whose
// range lies outside a window's limits is killed. A report holds one line for each record.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/noise/RecordEdit.h"

#include <vector>

class SbFrequencyEdit : public SbProcessingStep
{
public:
    enum class Calculation { RecordAverage = 0, TraceByTrace = 1 };
    enum class WindowSource { Table = 0, Card = 1, WholeTrace = 3 };
    enum class EditCriteria { AllWindows = 0, AnyWindow = 1, AnalysisOnly = 2 };

    static const StepInfo Info;
    static constexpr int KillTraceType = 8226;
    static constexpr const char* DefaultReport = "FrequencyEdits.txt";

    int NumberOfWindows = 1;
    Calculation CalculationMethod = Calculation::RecordAverage;
    WindowSource SignalWindowType = WindowSource::Table;
    EditCriteria ItsEditCriteria = EditCriteria::AllWindows;
    AuxiliaryPort ExclusionPort = AuxiliaryPort::Card("Exclusion Zones", 216);
    AuxiliaryPort SignalPort = AuxiliaryPort::Card("Signal Window", 322);
    bool IsInclusive = false;
    bool IsExclusive = true;
    bool AppendToReport = true;
    bool SendReportViaFtp = true;
    bool DisplayReportWindow = false;
    int MinLiveTraceForAnalysis = 5;
    // The window table, a row for each window.
    std::vector<float> SignalWindowStart, SignalWindowEnd, SignalOffsetStart, SignalOffsetEnd;
    std::vector<float> MinFrequency, MaxFrequency;
    std::vector<int> MinOutputHeader, MaxOutputHeader;

    SbFrequencyEdit() : SbProcessingStep(Info) {}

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
    struct Range
    {
        std::vector<float> Samples; ///< of all the traces, one after the other
        int Traces = 0;
        float Lower = 0, Upper = 0; ///< Hz
    };

    void Describe(ParameterTable& table) override;
    void Collect(const SeismicTrace& trace, const Window& window, Range& range) const;
    void Estimate(Range& range) const;
    bool Fails(const std::vector<Range>& ranges) const;
    bool WindowFails(int window, const Range& range) const;
    QString ReportHeader() const;
    QString RecordLine(const std::vector<Range>& ranges) const;
    void ReportKill(const std::vector<Range>& ranges);

    std::vector<Window> m_windows;
    LinkedCard<ExclusionZone> m_zones;
    LinkedCard<WindowDefinition> m_card;
    RecordEdit::Journal* m_journal = nullptr;
    QString m_startTime;
};
