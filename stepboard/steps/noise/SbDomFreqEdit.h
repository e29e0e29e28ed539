// Edits records, or single traces, by their dominant frequency: the frequency of the largest bin of a
// trace's amplitude spectrum in a window. The frequencies go into a header of every trace, averaged over
// the record or trace by trace; what lies outside a window's limits is killed. A report holds one line
// for each record.
#pragma once

#include "steps/noise/FrequencyRecordEdit.h"

#include <vector>

class SbDomFreqEdit : public FrequencyRecordEdit
{
public:
    static const StepInfo Info;
    static constexpr int KillTraceType = 4130;
    static constexpr const char* DefaultReport = "DominantFrequencyReport.txt";

    // The window table's limits and headers, a row for each window.
    std::vector<float> MinDomFrequency, MaxDomFrequency;
    std::vector<int> OutputHeader;

    SbDomFreqEdit() : FrequencyRecordEdit(Info) { SignalWindowType = WindowSource::WholeTrace; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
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
    bool RecordFails(const std::vector<Measured>& windows) const;
    bool TraceFails(const std::vector<Measured>& windows, int trace) const;
    QString ReportHeader() const override;
    QString RecordLine(const std::vector<Measured>& windows) const;
    void ReportKill(const std::vector<Measured>& windows);
};
