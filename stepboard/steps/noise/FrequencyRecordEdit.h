// What the record edits by frequency share, that of the dominant frequency and that of the frequency
// range: the windows and the traces that they measure, the edit criteria, and a report that holds one
// line for each record and is written whole at the end of the job.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/noise/RecordEdit.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class FrequencyRecordEdit : public SbProcessingStep
{
public:
    enum class WindowSource { Table = 0, Card = 1, WholeTrace = 3 };
    enum class EditCriteria { AllWindows = 0, AnyWindow = 1, AnalysisOnly = 2 };
    /// Each step names the calculation over the record its own way.
    enum class Calculation { RecordBased = 0, RecordAverage = RecordBased, TraceByTrace = 1 };

    int NumberOfWindows = 1;
    Calculation CalculationMethod = Calculation::RecordBased;
    WindowSource SignalWindowType = WindowSource::Table;
    EditCriteria ItsEditCriteria = EditCriteria::AllWindows;
    AuxiliaryPort ExclusionPort = AuxiliaryPort::Card("Exclusion Zones", 216);
    AuxiliaryPort SignalPort = AuxiliaryPort::Card("Signal Window", 322);
    bool IsInclusive = false;
    bool IsExclusive = true;
    bool AppendToReport = false;
    bool SendReportViaFtp = false;
    bool DisplayReportWindow = false;
    int MinLiveTraceForAnalysis = 5;
    // The window table, a row for each window; the steps add their limits and headers.
    std::vector<float> SignalWindowStart, SignalWindowEnd, SignalOffsetStart, SignalOffsetEnd;

    QString GetFileName() const override;
    QString UploadFile() const override { return SendReportViaFtp ? GetFileName() : QString(); }
    void FinalizeJob() override;
    bool HasModelessDialog() const override { return true; }
    void PostModelessDialog() override;

protected:
    using Window = RecordEdit::TimeWindow;

    explicit FrequencyRecordEdit(const StepInfo& info) : SbProcessingStep(info) {}

    /// The report, the number of windows, the calculation method, and the rest that both share but the
    /// window table.
    void DescribeShared(ParameterTable& table, const char* calculationMeaning);
    /// The window table's times and offsets, a row for each window.
    void DescribeWindowRows(ParameterTable& table);
    /// The linked files, for the flow editor; they come last.
    void DescribeLinkedFiles(ParameterTable& table);

    /// The checks and the state of a job; `rowsAreThere` tells whether the flow gives every row.
    bool StartJob(const std::function<bool()>& rowsAreThere);
    /// Whether the exclusion zones leave the trace to be measured.
    bool Measures(const SeismicTrace& trace) const;
    /// The samples of the trace that a window measures, or nothing; the whole trace is `wholeTrace`.
    std::optional<RecordEdit::SampleRange> SamplesOf(const SeismicTrace& trace, const Window& window,
                                                     std::optional<RecordEdit::SampleRange> wholeTrace) const;
    bool Fails(int failingWindows) const;
    /// What a window of one record gave, for the status that its report line shows.
    struct WindowOutcome
    {
        int Traces = 0;
        bool Estimated = false;
        bool Fails = false;
    };
    /// The record's line: its start, then for each window what `window` writes and the status.
    QString
    RecordLine(const std::function<WindowOutcome(RecordEdit::ReportStream& out, int window)>& window) const;

    /// A killed record on the console, and in the report window where that is shown.
    struct KillReport
    {
        QColor Color;
        const char* Headline;
        QColor WindowColor;
        QStringList Windows; ///< On the console, one message each.
        QString Shown;       ///< The windows in the report window.
        bool LineAfterWindows = false;
    };
    void ReportKill(const KillReport& kill);

    /// The time stamp and blank lines that the report begins with.
    void WriteReportStart(RecordEdit::ReportStream& out) const;
    /// The lines that say where the windows come from, under `introduction` when from the table.
    void WriteWindowDefinitions(RecordEdit::ReportStream& out, const char* cardLine, const char* introduction,
                                std::initializer_list<const char*> titles) const;
    void AddRecordLine(const QString& line) { m_journal->Add(CurrentRecordNumber(), line); }
    /// The start of the report, written at the end of the job.
    virtual QString ReportHeader() const = 0;

    const std::vector<Window>& Windows() const { return m_windows; }
    bool HasWindowCard() const { return static_cast<bool>(m_card); }
    const QString& StartTime() const { return m_startTime; }

private:
    std::vector<Window> m_windows;
    LinkedCard<ExclusionZone> m_zones;
    LinkedCard<WindowDefinition> m_card;
    RecordEdit::Journal* m_journal = nullptr;
    QString m_startTime;
};
