// The terms of a surface-consistent model, found by key, and the four terms that each trace belongs to.
//
//     for (SurfaceConsistentTerm* term : model.AddTrace(trace.Header, keys))
//         term->ValueSum += amplitude;
//
//     for (auto& [key, term] : model.Terms(TermKind::Source))
//         model.ForEachLinkedTerm(term, [&](const SurfaceConsistentTerm& other) { sum += other.TermValue; });
//
// There is no lock. Copies of a step that add their traces after WaitForTurn need none, and get the same
// model at any thread count.
#pragma once

#include "steps/kit/SurfaceConsistentTerm.h"
#include "voklib/seismic/TraceHeaderValues.h"

#include <map>

class SurfaceConsistentModel
{
public:
    /// In ascending order of line, then location. A term stays where it is in memory.
    using TermMap = std::map<TermKey, SurfaceConsistentTerm>;
    using TraceTerms = ByTermKind<SurfaceConsistentTerm*>;

    SurfaceConsistentModel() = default;
    Q_DISABLE_COPY_MOVE(SurfaceConsistentModel)

    /// Files a trace under one term of each kind, making those that are new, and gives the four.
    TraceTerms AddTrace(const TraceHeaderValues& header, const ByTermKind<TermKey>& keys);
    int TraceCount() const { return static_cast<int>(m_traces.size()); }

    TermMap& Terms(TermKind kind) { return m_terms[kind]; }
    const TermMap& Terms(TermKind kind) const { return m_terms[kind]; }
    /// Null when no trace has that key.
    const SurfaceConsistentTerm* Find(TermKind kind, TermKey key) const;
    /// The four terms of a trace, numbered from 0 in the order of AddTrace.
    const TraceTerms& TermsOfTrace(int trace) const { return m_traces[trace]; }

    /// Visits, for each trace of `term` in turn, the trace's terms of the other three kinds.
    template <class Visit>
    void ForEachLinkedTerm(const SurfaceConsistentTerm& term, Visit visit) const
    {
        for (const int trace : term.TraceRefs) {
            for (const SurfaceConsistentTerm* other : m_traces[trace]) {
                if (other != &term)
                    visit(*other);
            }
        }
    }

private:
    ByTermKind<TermMap> m_terms;
    std::vector<TraceTerms> m_traces;
};

/// The headers that say where a term lies. For an offset term they are the midpoint's.
struct TermHeaders
{
    TraceHeaderKey Line, Location, Easting, Northing;
};

const TermHeaders& HeadersOf(TermKind kind);

/// A source or receiver as the headers number it, with the term that holds it. Stations in one bin share a
/// term, and each still gets a row of its own on a card.
struct TermStation
{
    TermKey Term;
    double Easting = 0;
    double Northing = 0;
    bool IsMeasured = false; ///< Its term and position are those of a trace that was.
};
/// By the line and location of the header, truncated.
using StationMap = std::map<std::pair<int, int>, TermStation>;

/// The first trace of a station places it, unless only a later one is measured.
void NoteStation(StationMap& stations, TermKind kind, const TraceHeaderValues& header, TermKey term,
                 bool isMeasured = true);
