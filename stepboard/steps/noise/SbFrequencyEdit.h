// Edits records by the frequency range of their live traces: in each window the samples of the record's
// traces, one after the other, give an amplitude spectrum whose mean frequency less and plus half its
// spread are the window's lower and upper frequencies. Both go into headers of every trace; a record whose
// range lies outside a window's limits is killed. A report holds one line for each record.
#pragma once

#include "steps/noise/FrequencyRecordEdit.h"

#include <vector>

class SbFrequencyEdit : public FrequencyRecordEdit
{
public:
    static const StepInfo Info;
    static constexpr int KillTraceType = 8226;
    static constexpr const char* DefaultReport = "FrequencyEdits.txt";

    // The window table's limits and headers, a row for each window.
    std::vector<float> MinFrequency, MaxFrequency;
    std::vector<int> MinOutputHeader, MaxOutputHeader;

    SbFrequencyEdit() : FrequencyRecordEdit(Info)
    {
        AppendToReport = true;
        SendReportViaFtp = true;
    }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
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
    QString ReportHeader() const override;
    QString RecordLine(const std::vector<Range>& ranges) const;
    void ReportKill(const std::vector<Range>& ranges);
};
