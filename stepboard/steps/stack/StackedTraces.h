// The traces of a gather that enter its stack, and the means of their headers. It refers to the traces, and
// so is good for one record. The means need a fold above 0.
#pragma once

#include "steps/stack/TraceSums.h"

#include <vector>

class StackedTraces
{
public:
    void ClearHeaders() { m_traces.clear(); }
    void CollectHeaders(const SeismicTrace& trace) { m_traces.push_back(&trace); }

    TraceGroup Traces() const { return m_traces; }
    int Fold() const { return static_cast<int>(m_traces.size()); }

    float MeanOffset() const;
    /// The mean azimuth, static time and user-defined words.
    void SetMeanAttributes(TraceHeaderValues& header) const;
    /// Those, the CMP's mean coordinates and elevation, and the fold.
    void SetCmpHeaders(TraceHeaderValues& header) const;

private:
    template <class Sum, class Field>
    Field Mean(Field TraceHeaderValues::*field) const;

    std::vector<const SeismicTrace*> m_traces;
};
