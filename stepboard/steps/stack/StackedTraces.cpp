/*
 * Averages header words over the collected traces and writes the results into a header that the
 * caller owns. The setters build on one template, Mean, which reads the traces anew for each word.
 */
#include "steps/stack/StackedTraces.h"

#include <variant>

// Sum is the type that accumulates and Field the type of the word, so a float word can be summed
// in double and rounded once at the end.
template <class Sum, class Field>
Field StackedTraces::Mean(Field TraceHeaderValues::*field) const
{
    Sum sum = 0;
    for (const SeismicTrace* trace : m_traces)
        sum += trace->Header.*field;
    return static_cast<Field>(sum / static_cast<Sum>(Fold()));
}

float StackedTraces::MeanOffset() const { return Mean<float>(&TraceHeaderValues::Offset); }

void StackedTraces::SetMeanAttributes(TraceHeaderValues& header) const
{
    header.Azimuth = Mean<float>(&TraceHeaderValues::Azimuth);
    header.StaticTime = Mean<float>(&TraceHeaderValues::StaticTime);
    for (int word = 1; word <= UserDefinedKeyCount; ++word) {
        // std::get throws if the key's field is not a float member.
        const auto field = std::get<float TraceHeaderValues::*>(KeyInfo(UserDefinedKey(word)).Field);
        header.*field = Mean<double>(field);
    }
}

void StackedTraces::SetCmpHeaders(TraceHeaderValues& header) const
{
    SetMeanAttributes(header);
    header.CmpEasting = Mean<double>(&TraceHeaderValues::CmpEasting);
    header.CmpNorthing = Mean<double>(&TraceHeaderValues::CmpNorthing);
    header.CmpElevation = Mean<float>(&TraceHeaderValues::CmpElevation);
    header.Fold = Fold();
}
