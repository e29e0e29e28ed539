// Whether a linked dataset has a record for each record of a step's input, in the same order: the same
// sampling, sort order and range limits.
#pragma once

#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/SeismicRecord.h"
#include "voklib/seismic/SeismicTrace.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

/// One way in which the dataset on a port differs from the data that it serves, as every refusal of such a
/// dataset tells it: the step's own words, the dataset with its port, the record and the trace, and what
/// differs with both values.
struct PortMismatch
{
    struct Difference
    {
        QString What;   ///< "start time", "CMP line"
        QString Held;   ///< The dataset's value, with its unit.
        QString Wanted; ///< The value that the step takes there, with its unit.
        QString Against = "the data's";
    };

    /// The step's own words, which open the refusal; may be empty.
    QString Words;
    /// The dataset and its port: "gains.sgy, linked to its "Gain Dataset" port".
    QString Named;
    /// Of the dataset, from 1.
    int Record = 1;
    /// Of the record, from 1; 0 where the record itself is missing.
    int Trace = 1;
    std::vector<Difference> Differences;
    /// What follows from it, closing the refusal; may be empty.
    QString Why;

    /// "Words: trace 2 of record 3 of gains.sgy, linked to its "Gain Dataset" port: start time 4 ms, the
    /// data's 0 ms; why".
    QString Told() const;
};

/// A port's dataset sampled otherwise than the data that it serves, as its refusal tells it: "Words: record 1
/// of <named>: sample interval 4 ms, the data's 2 ms".
QString SampleIntervalMismatch(const QString& words, const QString& named, double held, double wanted,
                               const QString& against = "the data's");

/// A port's dataset as a refusal names it, from its file's name and the port's label.
QString NamedOnPort(const QString& fileName, const QString& label);

struct AgreementRules
{
    /// The levels, from the primary on, whose keys and range intervals must agree.
    int SortLevels = SortLevelCount;
    /// The dimensions are compared only when the linked dataset says that it is 2-D or 3-D.
    bool DimensionWhenKnown = false;
    /// Whether the traces must be as long; where they need not, the sampling is their interval and start.
    bool RecordLength = true;
    /// Whether a record level that neither dataset limits, and that is so read whole, must have its key run
    /// over the same values in both, as the records pair by their number.
    bool KeyRanges = false;
};

/// Empty when the datasets agree; otherwise why not, as the user is told: the mismatches of the first group
/// that has any (sampling, sort order, intervals), or the first range that differs, each with both values.
/// `named` names the linked dataset and its port (NamedOnPort).
QString LinkedDatasetObjection(const DatasetDescription& linked, const DatasetDescription& input,
                               const QString& named, AgreementRules rules = {});

/// The sort levels that tell one record from the next; all four where no key is left to run across a record.
int LevelsAboveTraces(RecordFlag flag);

/// The header words by which a linked dataset's records and traces, paired with the input's by their order,
/// must be seen to lie at the same places: the sort keys of the levels that make a record pair the records,
/// and those below with the CMP pair the traces of two records.
struct PairingKeys
{
    std::vector<TraceHeaderKey> Records;
    std::vector<TraceHeaderKey> Traces;

    static PairingKeys Of(const DataSortKeys& keys);
    /// The sort keys of the levels below those that make a record, alone: those by which the traces of a
    /// record that serves records at other places pair with theirs.
    static std::vector<TraceHeaderKey> WithinRecord(const DataSortKeys& keys);
};

/// Empty when the two traces hold the same values of `keys`; otherwise the first that differs, as
/// "Field file 2 against the input's 1".
QString KeyMismatch(const SeismicTrace& linked, const SeismicTrace& input,
                    std::span<const TraceHeaderKey> keys);

/// The first of `keys` at which the two traces differ, with both values; none where they agree.
std::optional<PortMismatch::Difference> KeyDifference(const SeismicTrace& linked, const SeismicTrace& input,
                                                      std::span<const TraceHeaderKey> keys);

/// Empty when record `linked` of the dataset `named` (NamedOnPort), paired by its number with the input
/// record `input`, lies at that one's record keys and, with `traces`, each of its traces that has a partner
/// at the same place at that one's trace keys; otherwise the problem, as a refusal tells it.
QString PairedRecordMismatch(const SeismicRecord& linked, const SeismicRecord& input, const PairingKeys& keys,
                             const QString& named, bool traces);
