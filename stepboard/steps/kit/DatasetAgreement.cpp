#include "steps/kit/DatasetAgreement.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, SortLevelCount> LevelNames{"Primary", "Secondary", "Tertiary",
                                                             "Quaternary"};

QString Unless(bool agree, const QString& item) { return agree ? QString() : item + ','; }

QString RangeObjection(HeaderRange offered, HeaderRange needed, const QString& key)
{
    if (offered.Minimum > needed.Minimum || offered.Maximum < needed.Maximum)
        return "Auxiliary Seismic data has insufficient data range " + key;
    if (offered.Minimum != needed.Minimum || offered.Maximum != needed.Maximum)
        return "Please set range of Auxiliary Seismic data to that of the i/p data " + key;
    return {};
}

bool DimensionsAgree(const DatasetDescription& linked, const DatasetDescription& input, AgreementRules rules)
{
    const bool known = linked.Dimension == 2 || linked.Dimension == 3;
    return (rules.DimensionWhenKnown && !known) || linked.Dimension == input.Dimension;
}

QString Mismatches(const DatasetDescription& linked, const DatasetDescription& input, AgreementRules rules)
{
    const bool lengthsAgree = !rules.RecordLength || linked.RecordLength() == input.RecordLength();
    const QString sampling = Unless(lengthsAgree, "Record Length") +
                             Unless(linked.SampleInterval == input.SampleInterval, "Sample Interval") +
                             Unless(linked.StartValue == input.StartValue, "Trace Start Time") +
                             Unless(DimensionsAgree(linked, input, rules), "Data Dimensions");
    QString order, intervals;
    for (int level = 0; level < rules.SortLevels; ++level) {
        const QString name = LevelNames[level];
        order += Unless(linked.SortKeys.Keys()[level] == input.SortKeys.Keys()[level], name + " Sort Key");
        intervals += Unless(linked.RangeLimits[level].Increment == input.RangeLimits[level].Increment,
                            name + " Sort Interval");
    }
    order += Unless(linked.SortKeys.Flag == input.SortKeys.Flag, "Sort Record Key");
    return !sampling.isEmpty() ? sampling : !order.isEmpty() ? order : intervals;
}

} // namespace

int LevelsAboveTraces(RecordFlag flag)
{
    const bool leavesAKey = flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnTertiary;
    return leavesAKey ? RecordLevelCount(flag) : SortLevelCount;
}

QString LinkedDatasetObjection(const DatasetDescription& linked, const DatasetDescription& input,
                               AgreementRules rules)
{
    rules.SortLevels = std::clamp(rules.SortLevels, 1, SortLevelCount);
    if (const QString items = Mismatches(linked, input, rules); !items.isEmpty())
        return "Auxiliary Seismic data mismatch of: " + items;

    const int rangeLevels = std::min(rules.SortLevels, LevelsAboveTraces(input.SortKeys.Flag));
    for (int level = 0; level < rangeLevels; ++level) {
        const RangeLimit& offered = linked.RangeLimits[level];
        const RangeLimit& needed = input.RangeLimits[level];
        const QString key = QString("(%1 key)").arg(LevelNames[level]);
        if (const QString objection =
                RangeObjection({offered.Minimum, offered.Maximum}, {needed.Minimum, needed.Maximum}, key);
            !objection.isEmpty())
            return objection;
        // A level that neither limits is read whole, so that the records pair only where its key runs
        // over the same values in both.
        const TraceHeaderKey sortKey = input.SortKeys.Keys()[level];
        if (!rules.KeyRanges || offered.Limited || needed.Limited || sortKey == TraceHeaderKey::None)
            continue;
        const HeaderRange held = linked.Ranges[sortKey].OrZero(), read = input.Ranges[sortKey].OrZero();
        if (const QString objection = RangeObjection(held, read, key); !objection.isEmpty())
            return objection + QString(": %1 %2 to %3 against the input's %4 to %5")
                                   .arg(TraceHeaderKeyName(sortKey))
                                   .arg(held.Minimum)
                                   .arg(held.Maximum)
                                   .arg(read.Minimum)
                                   .arg(read.Maximum);
    }
    return {};
}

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

std::vector<TraceHeaderKey> PairingKeys::WithinRecord(const DataSortKeys& keys)
{
    std::vector<TraceHeaderKey> within;
    for (int level = LevelsAboveTraces(keys.Flag); level < SortLevelCount; ++level)
        if (keys.Keys()[level] != TraceHeaderKey::None)
            within.push_back(keys.Keys()[level]);
    return within;
}

QString KeyMismatch(const SeismicTrace& linked, const SeismicTrace& input,
                    std::span<const TraceHeaderKey> keys)
{
    for (const TraceHeaderKey key : keys) {
        const double held = linked.HeaderValueDouble(key), read = input.HeaderValueDouble(key);
        if (held != read)
            return QString("%1 %2 against the input's %3").arg(TraceHeaderKeyName(key)).arg(held).arg(read);
    }
    return {};
}

QString PairedRecordMismatch(const SeismicRecord& linked, const SeismicRecord& input, const PairingKeys& keys,
                             const QString& label, bool traces)
{
    if (linked.IsEmpty() || input.IsEmpty())
        return {};
    if (const QString mismatch = KeyMismatch(*linked.FirstTrace(), *input.FirstTrace(), keys.Records);
        !mismatch.isEmpty())
        return QString(
                   "record %1 of the dataset linked to its \"%2\" port lies at %3; the records are paired "
                   "by their number")
            .arg(input.RecordNumber)
            .arg(label, mismatch);
    const int paired = traces ? std::min(linked.TraceCount(), input.TraceCount()) : 0;
    for (int index = 0; index < paired; ++index)
        if (const QString mismatch = KeyMismatch(linked[index], input[index], keys.Traces);
            !mismatch.isEmpty())
            return QString("trace %1 of record %2 of the dataset linked to its \"%3\" port lies at %4; the "
                           "traces are paired by their place in the record")
                .arg(index + 1)
                .arg(input.RecordNumber)
                .arg(label, mismatch);
    return {};
}
