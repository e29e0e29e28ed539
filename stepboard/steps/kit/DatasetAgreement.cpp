/*
 * Compares a dataset linked to a port with the step's input, and words the first disagreement.
 * LinkedDatasetObjection works on the descriptions, before any trace is needed: sampling first,
 * then sort order, sort intervals and ranges. PairedRecordMismatch works on the records
 * themselves, with the keys that PairingKeys::Of splits into those of a record and those of its
 * traces. Refusals from both paths are put into words by PortMismatch::Told, and an empty string
 * means agreement.
 */
#include "steps/kit/DatasetAgreement.h"

#include "base/VokConsole.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Indexed by sort level, in step with the keys and range limits. A level without a name here would
// hold a null pointer.
constexpr std::array<const char*, SortLevelCount> LevelNames{"Primary", "Secondary", "Tertiary",
                                                             "Quaternary"};

// The items of one group that differ, in the words the refusal opens with, and their values.
struct Group
{
    // Each item is followed by a comma, the last one too; Told knows this ending and adds no colon
    // after it.
    QString Items;
    std::vector<PortMismatch::Difference> Differences;

    // Notes the item only when `agree` is false. `held` is the linked dataset's value and `wanted`
    // the input's; both must have the same type for the template to be deduced.
    template <typename Value>
    void Unless(bool agree, const QString& item, const QString& what, Value held, Value wanted)
    {
        if (agree)
            return;
        Items += item + ',';
        Differences.push_back({what, QString("%1").arg(held), QString("%1").arg(wanted)});
    }
};

QString Ms(double value) { return QString("%1 ms").arg(value); }

// A level without a key is told as "none" rather than looked up by name.
QString KeyName(TraceHeaderKey key) { return key == TraceHeaderKey::None ? "none" : TraceHeaderKeyName(key); }

// Where a range falls short of or reaches past the data's, with its record: the first where it starts
// later or earlier than the data's, else the last.
QString RangeObjection(HeaderRange offered, HeaderRange needed, const QString& key, const QString& keyName,
                       const QString& named, int records)
{
    // Falling short at either end is reported before reaching too far. Against a needed 1 to 100,
    // 10 to 200 is insufficient although it also goes past the end, and 1 to 200 is asked to be
    // set to the input's range.
    QString words;
    if (offered.Minimum > needed.Minimum || offered.Maximum < needed.Maximum)
        words = "Auxiliary Seismic data has insufficient data range " + key;
    else if (offered.Minimum != needed.Minimum || offered.Maximum != needed.Maximum)
        words = "Please set range of Auxiliary Seismic data to that of the i/p data " + key;
    else
        return {};
    // If both ends differ, the start is named. An offer of 1 to 80 in 40 records against 1 to 100
    // names record 40; with a count of 0, record 1 is named.
    const bool atStart = offered.Minimum != needed.Minimum;
    const auto range = [](HeaderRange range) {
        return QString("%1 to %2").arg(range.Minimum).arg(range.Maximum);
    };
    return PortMismatch{.Words = words,
                        .Named = named,
                        .Record = atStart ? 1 : std::max(records, 1),
                        .Differences = {{keyName, range(offered), range(needed), "the input's"}}}
        .Told();
}

// The rule excuses a linked dataset whose dimension is neither 2 nor 3. A known dimension must
// equal the input's in any case.
bool DimensionsAgree(const DatasetDescription& linked, const DatasetDescription& input, AgreementRules rules)
{
    const bool known = linked.Dimension == 2 || linked.Dimension == 3;
    return (rules.DimensionWhenKnown && !known) || linked.Dimension == input.Dimension;
}

// Gives back one group only, the first that has a difference, so a refusal never mixes sampling
// with sort order. Values are compared exactly, without a tolerance.
Group Mismatches(const DatasetDescription& linked, const DatasetDescription& input, AgreementRules rules)
{
    Group sampling;
    if (rules.RecordLength)
        sampling.Unless(linked.RecordLength() == input.RecordLength(), "Record Length", "record length",
                        Ms(linked.RecordLength()), Ms(input.RecordLength()));
    sampling.Unless(linked.SampleInterval == input.SampleInterval, "Sample Interval", "sample interval",
                    Ms(linked.SampleInterval), Ms(input.SampleInterval));
    sampling.Unless(linked.StartValue == input.StartValue, "Trace Start Time", "start time",
                    Ms(linked.StartValue), Ms(input.StartValue));
    sampling.Unless(DimensionsAgree(linked, input, rules), "Data Dimensions", "dimensions",
                    QString("%1-D").arg(linked.Dimension), QString("%1-D").arg(input.Dimension));
    if (!sampling.Items.isEmpty())
        return sampling;
    Group order, intervals;
    // `SortLevels` must not exceed the number of levels, or the names and keys are read past their
    // end; LinkedDatasetObjection clamps it beforehand.
    for (int level = 0; level < rules.SortLevels; ++level) {
        const QString name = LevelNames[level];
        const TraceHeaderKey held = linked.SortKeys.Keys()[level], read = input.SortKeys.Keys()[level];
        order.Unless(held == read, name + " Sort Key", name.toLower() + " sort key", KeyName(held),
                     KeyName(read));
        const double heldStep = linked.RangeLimits[level].Increment,
                     readStep = input.RangeLimits[level].Increment;
        intervals.Unless(heldStep == readStep, name + " Sort Interval", name.toLower() + " sort interval",
                         heldStep, readStep);
    }
    // Compared whatever the number of levels, since a different flag divides the same traces into
    // other records.
    order.Unless(linked.SortKeys.Flag == input.SortKeys.Flag, "Sort Record Key", "record made at level",
                 RecordLevelCount(linked.SortKeys.Flag), RecordLevelCount(input.SortKeys.Flag));
    // Different keys make a comparison of their intervals pointless, so the order goes first. When
    // nothing differs, this returns the empty `intervals`, which the caller reads as agreement.
    return !order.Items.isEmpty() ? order : intervals;
}

} // namespace

// Counts the sort levels whose keys make the records; the levels after them order the traces
// within one. Flags outside this span count every level, leaving none to the traces. The
// comparison relies on the order of the enumerators.
int LevelsAboveTraces(RecordFlag flag)
{
    const bool leavesAKey = flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnTertiary;
    return leavesAKey ? RecordLevelCount(flag) : SortLevelCount;
}

// Puts the parts together in a fixed order. Without words, with trace 3, record 12 and one
// difference, it reads "trace 3 of record 12 of NAME: offset 100, the input's 200", and then the
// reason, if there is one, after a semicolon.
QString PortMismatch::Told() const
{
    // The step's own words may close with their own stop or comma.
    const bool closed = Words.endsWith('.') || Words.endsWith(',');
    QString told = Words.isEmpty() ? QString() : Words + (closed ? " " : ": ");
    // Traces count from 1, so 0 means that the mismatch concerns the record as a whole.
    if (Trace > 0)
        told += QString("trace %1 of ").arg(Trace);
    told += QString("record %1 of %2:").arg(Record).arg(Named);
    QStringList differences;
    // The four values are filled in by one call, so a percent sign within a value is not taken for
    // a placeholder.
    for (const Difference& difference : Differences)
        differences << QString(" %1 %2, %3 %4")
                           .arg(difference.What, difference.Held, difference.Against, difference.Wanted);
    told += differences.join(';');
    return Why.isEmpty() ? told : told + "; " + Why;
}

// An interval belongs to the whole dataset, so no trace is named.
QString SampleIntervalMismatch(const QString& words, const QString& named, double held, double wanted,
                               const QString& against)
{
    return PortMismatch{.Words = words,
                        .Named = named,
                        .Trace = 0,
                        .Differences = {{"sample interval", Ms(held), Ms(wanted), against}}}
        .Told();
}

QString NamedOnPort(const QString& fileName, const QString& label)
{
    return QString("%1, linked to its \"%2\" port").arg(Printable(fileName), label);
}

QString LinkedDatasetObjection(const DatasetDescription& linked, const DatasetDescription& input,
                               const QString& named, AgreementRules rules)
{
    // `rules` is a copy, so the clamping does not reach the caller. At least the primary level is
    // always compared.
    rules.SortLevels = std::clamp(rules.SortLevels, 1, SortLevelCount);
    if (const Group group = Mismatches(linked, input, rules); !group.Items.isEmpty())
        return PortMismatch{.Words = "Auxiliary Seismic data mismatch of: " + group.Items,
                            .Named = named,
                            .Differences = group.Differences}
            .Told();

    // Ranges matter only at the levels that make records. Those that merely order traces within a
    // record are left out, even when their keys were compared above.
    const int rangeLevels = std::min(rules.SortLevels, LevelsAboveTraces(input.SortKeys.Flag));
    for (int level = 0; level < rangeLevels; ++level) {
        const RangeLimit& offered = linked.RangeLimits[level];
        const RangeLimit& needed = input.RangeLimits[level];
        const QString key = QString("(%1 key)").arg(LevelNames[level]);
        const QString levelKey = KeyName(input.SortKeys.Keys()[level]);
        // The limits set for reading come first; where they are equal on both sides, the ranges
        // found in the headers may still be compared below.
        if (const QString objection =
                RangeObjection({offered.Minimum, offered.Maximum}, {needed.Minimum, needed.Maximum}, key,
                               levelKey, named, linked.Records);
            !objection.isEmpty())
            return objection;
        // A level that neither limits is read whole, so that the records pair only where its key runs
        // over the same values in both.
        const TraceHeaderKey sortKey = input.SortKeys.Keys()[level];
        // The header ranges are compared only if the rules ask for it and neither side is limited
        // at this level.
        if (!rules.KeyRanges || offered.Limited || needed.Limited || sortKey == TraceHeaderKey::None)
            continue;
        const HeaderRange held = linked.Ranges[sortKey].OrZero(), read = input.Ranges[sortKey].OrZero();
        if (const QString objection =
                RangeObjection(held, read, key, TraceHeaderKeyName(sortKey), named, linked.Records);
            !objection.isEmpty())
            return objection;
    }
    return {};
}

// Splits the keys at the level where records end and skips empty levels. CMP is added to the trace
// keys if no level holds it, so that paired traces are always checked for the same CMP.
PairingKeys PairingKeys::Of(const DataSortKeys& keys)
{
    PairingKeys pairing;
    const int recordLevels = LevelsAboveTraces(keys.Flag);
    for (int level = 0; level < SortLevelCount; ++level) {
        const TraceHeaderKey key = keys.Keys()[level];
        if (key != TraceHeaderKey::None)
            (level < recordLevels ? pairing.Records : pairing.Traces).push_back(key);
    }
    const auto holds = [](const std::vector<TraceHeaderKey>& keys) {
        return std::ranges::find(keys, TraceHeaderKey::Cmp) != keys.end();
    };
    if (!holds(pairing.Records) && !holds(pairing.Traces))
        pairing.Traces.push_back(TraceHeaderKey::Cmp);
    return pairing;
}

// The trace half of that split without the added CMP: only keys by which the data are really
// sorted.
std::vector<TraceHeaderKey> PairingKeys::WithinRecord(const DataSortKeys& keys)
{
    std::vector<TraceHeaderKey> within;
    for (int level = LevelsAboveTraces(keys.Flag); level < SortLevelCount; ++level)
        if (keys.Keys()[level] != TraceHeaderKey::None)
            within.push_back(keys.Keys()[level]);
    return within;
}

// Stops at the first key that differs, so the order of `keys` decides which one is told. The
// values must be exactly equal.
std::optional<PortMismatch::Difference> KeyDifference(const SeismicTrace& linked, const SeismicTrace& input,
                                                      std::span<const TraceHeaderKey> keys)
{
    for (const TraceHeaderKey key : keys) {
        const double held = linked.HeaderValueDouble(key), read = input.HeaderValueDouble(key);
        if (held != read)
            return PortMismatch::Difference{TraceHeaderKeyName(key), QString::number(held),
                                            QString::number(read), "the input's"};
    }
    return std::nullopt;
}

// The same comparison as a bare phrase, for a caller with its own sentence around it; empty when
// all keys agree.
QString KeyMismatch(const SeismicTrace& linked, const SeismicTrace& input,
                    std::span<const TraceHeaderKey> keys)
{
    const std::optional<PortMismatch::Difference> difference = KeyDifference(linked, input, keys);
    return difference ? QString("%1 %2 against the input's %3")
                            .arg(difference->What, difference->Held, difference->Wanted)
                      : QString();
}

// Checks the record keys on the first trace of each record, and only then, if `traces` is set, the
// traces one by one. An empty record on either side has nothing to compare and counts as
// agreement; this test also protects the access to the first traces.
QString PairedRecordMismatch(const SeismicRecord& linked, const SeismicRecord& input, const PairingKeys& keys,
                             const QString& named, bool traces)
{
    if (linked.IsEmpty() || input.IsEmpty())
        return {};
    if (const auto difference = KeyDifference(*linked.FirstTrace(), *input.FirstTrace(), keys.Records))
        return PortMismatch{.Named = named,
                            .Record = input.RecordNumber,
                            .Differences = {*difference},
                            .Why = "the records are paired by their number"}
            .Told();
    // Stops at the shorter record: with 48 linked traces and 60 in the input, 48 pairs are
    // compared, and the difference in count is not reported here.
    const int paired = traces ? std::min(linked.TraceCount(), input.TraceCount()) : 0;
    for (int index = 0; index < paired; ++index)
        if (const auto difference = KeyDifference(linked[index], input[index], keys.Traces))
            return PortMismatch{.Named = named,
                                .Record = input.RecordNumber,
                                .Trace = index + 1,
                                .Differences = {*difference},
                                .Why = "the traces are paired by their place in the record"}
                .Told();
    return {};
}
