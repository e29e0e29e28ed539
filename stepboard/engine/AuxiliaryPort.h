// One auxiliary input that a step offers: a card step, a dataset or a display may be linked to it.
#pragma once

#include <QString>

struct AuxiliaryPort
{
    enum class Kind { Card, Dataset, Display };

    /// How a dataset on the port is matched to the data, which its refusals and its help page say.
    enum class Matching {
        Undeclared,
        /// Record n with record n, trace k with trace k: the same sampling, record keys and places.
        RecordsByNumber,
        /// One trace of the first record serves every record, at the data's sample interval.
        FirstRecord,
        /// The first record serves every record, its trace k for trace k, at the data's sample interval and
        /// the data's trace keys.
        TracesOfFirstRecord,
        /// Record n with record n, at the data's record keys: its first trace serves every trace of the
        /// record, at the data's sample interval.
        FirstTraceOfRecord,
        /// A record a CMP line and a trace a CMP; each trace takes the one of its own CMP, and a CMP between
        /// two of its line takes the values that run linearly between theirs.
        CmpOfTrace,
        /// A record a CMP line, whose traces give the CMP locations that the step outputs.
        LocationsOfLine,
        /// The output's geometry: the output takes its records and traces, or its CMPs, with their keys and
        /// places, whatever their extent; one that lacks the keys by which it is read is refused.
        GeometryOfOutput,
        /// A decomposition's spectra of terms: each trace takes those of its own source, receiver, CMP and
        /// offset; a dataset that lacks a term of a trace, or holds the frequencies of other data, is
        /// refused.
        TermSpectra,
        /// Never read: the step gives what it gives without it, and a job that links one is told so.
        NotRead,
        /// A record a table position, a trace a node at its place: each source, receiver and image point
        /// takes the tables at its own coordinates, and one that lies where the tables have none is refused
        /// or said.
        TablesAtPlaces,
        /// A velocity model, a trace a CMP at its place: it must reach under every source and receiver of the
        /// data, and the tables traced in it hold its CMPs' numbers and places.
        ModelAtPlaces,
        /// The sources or receivers of its traces, which the step traces tables for: each distinct position
        /// gets the table of its own place, whatever the records, their keys and their order; one that the
        /// step cannot place is refused.
        PositionsToTrace,
    };

    Kind Accepts = Kind::Card;
    QString Label; ///< Also the name that the flow editor gives to the linked step.
    int Code = 0;  ///< Type code of the step that may be linked.
    bool InUse = false;
    Matching Matches = Matching::Undeclared;

    static AuxiliaryPort Card(const QString& label, int code) { return {Kind::Card, label, code}; }
    static AuxiliaryPort Dataset(const QString& label, int code, Matching matches = Matching::Undeclared)
    {
        return {Kind::Dataset, label, code, false, matches};
    }
    static AuxiliaryPort Display(const QString& label, int code) { return {Kind::Display, label, code}; }

    bool operator==(const AuxiliaryPort&) const = default;
};
