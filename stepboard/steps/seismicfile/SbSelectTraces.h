// Keeps the traces whose header values lie in chosen ranges and marks all others as killed. A row has up to
// three keys, which must all be in range; a trace is kept when any row holds for it.
#pragma once

#include "engine/SbProcessingStep.h"

#include <array>

class SbSelectTraces : public SbProcessingStep
{
public:
    /// One of a row's three keys with its range, both ends included; an entry for each row.
    struct KeyRanges
    {
        std::vector<TraceHeaderKey> Keys;
        std::vector<float> Starts;
        std::vector<float> Stops;
    };

    static const StepInfo Info;

    int NumberOfRows = 0;
    std::array<KeyRanges, 3> Levels;

    SbSelectTraces() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;
    void GetParameters(StepParameterList& parameters) const override;

private:
    void Describe(ParameterTable& table) override;
    bool RowHolds(int row, const SeismicTrace& trace) const;
};
