// What the corridor stack and the corridor extraction share: the corridor of each trace of a VSP record, a
// window that starts at the trace's two-way time from the datum and lasts the corridor length, or, for the
// last traces of the record, reaches to the end of the trace.
#pragma once

#include "engine/SbProcessingStep.h"

class CorridorStep : public SbProcessingStep
{
public:
    float CorridorLength = 100; ///< ms
    /// Those traces whose index from 0 exceeds the record's trace count less this reach to the end.
    int NumberOfFullLengthTraces = 10;
    int LineNumber = 1;
    int LocationNumber = 1000;

    struct Window
    {
        int Start = 0;
        int Length = 0; ///< No samples when 0 or less.
    };

    /// Of trace `index` of a record of `traces`.
    Window CorridorOf(const SeismicTrace& trace, int index, int traces) const;

protected:
    using SbProcessingStep::SbProcessingStep;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    /// Gives the trace the CMP line and location of the corridor.
    void SetCmp(TraceHeaderValues& header) const;

private:
    int m_corridorSamples = 0;
};
