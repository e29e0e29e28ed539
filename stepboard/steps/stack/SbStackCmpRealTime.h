// Keeps a running stack trace for every CMP while the traces arrive in any order, as they do in the field.
// The stack lives in the dataset of the file step that follows, or without one in memory; a CMP's record
// number there is its place in the order of arrival. The output record holds the trace last brought up to
// date.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"
#include "steps/kit/UnheldSamples.h"
#include "steps/stack/StackOptions.h"

#include <compare>
#include <map>

class SbStackCmpRealTime : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    StackOptions Options;
    AuxiliaryPort DisplayPort = AuxiliaryPort::Display("Real Time Stack Display", 419);

    SbStackCmpRealTime() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override { m_unheld.Report(*this); }
    SeismicData* GetDisplaySource() const override { return m_record ? m_record->Dataset : nullptr; }
    void EditParameters() override;

private:
    struct CmpStackKey
    {
        int Line = 0;
        int Location = 0;

        auto operator<=>(const CmpStackKey&) const = default;
    };

    struct StackRecord
    {
        int Number = 0;
        int Fold = 0; ///< Kept here because a file's format need not hold it.
    };

    void Describe(ParameterTable& table) override;
    StackRecord& FindStackRecord(const TraceHeaderValues& header);
    bool Stack(const SeismicTrace& trace);
    void AddToStack(SeismicTrace& stack, int fold, const SeismicTrace& trace);

    const SeismicRecord* m_record = nullptr;
    std::map<CmpStackKey, StackRecord> m_stackRecords;
    numerics::WorkArray<float> m_sum;
    UnheldSamples m_unheld;
};
