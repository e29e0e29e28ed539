#include "steps/kit/SurfaceConsistentModel.h"

#include "numerics/CheckedConversion.h"

const TermHeaders& HeadersOf(TermKind kind)
{
    using enum TraceHeaderKey;
    static constexpr ByTermKind<TermHeaders> headers{{{
        {SourceLine, SourceLocation, SourceEasting, SourceNorthing},
        {ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing},
        {CmpLine, CmpLocation, CmpEasting, CmpNorthing},
        {CmpLine, CmpLocation, CmpEasting, CmpNorthing},
    }}};
    return headers[kind];
}

SurfaceConsistentModel::TraceTerms SurfaceConsistentModel::AddTrace(const TraceHeaderValues& header,
                                                                    const ByTermKind<TermKey>& keys)
{
    TraceTerms terms;
    for (const TermKind kind : TermKinds) {
        const auto [entry, isNew] = m_terms[kind].try_emplace(keys[kind]);
        SurfaceConsistentTerm& term = entry->second;
        if (isNew) {
            const TermHeaders& place = HeadersOf(kind);
            term = {.Key = keys[kind],
                    .Line = header.Value(place.Line),
                    .Location = header.Value(place.Location),
                    .Easting = header.Value(place.Easting),
                    .Northing = header.Value(place.Northing)};
        }
        term.TraceRefs.push_back(TraceCount());
        terms[kind] = &term;
    }
    m_traces.push_back(terms);
    return terms;
}

const SurfaceConsistentTerm* SurfaceConsistentModel::Find(TermKind kind, TermKey key) const
{
    const auto found = m_terms[kind].find(key);
    return found == m_terms[kind].end() ? nullptr : &found->second;
}

void NoteStation(StationMap& stations, TermKind kind, const TraceHeaderValues& header, TermKey term,
                 bool isMeasured)
{
    const TermHeaders& place = HeadersOf(kind);
    const auto [entry, isNew] = stations.try_emplace({numerics::truncate_to(header.Value(place.Line)),
                                                      numerics::truncate_to(header.Value(place.Location))});
    if (TermStation& station = entry->second; isNew || (isMeasured && !station.IsMeasured))
        station = {term, header.Value(place.Easting), header.Value(place.Northing), isMeasured};
}
