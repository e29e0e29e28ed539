#include "steps/amplitude/GainTraces.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char*, SortLevelCount> LevelNames{"Primary", "Secondary", "Tertiary",
                                                             "Quaternary"};

QString Unless(bool agree, const QString& item) { return agree ? QString() : item + ','; }

// Those of the first group that has any: the sampling, the sort order, the intervals of the ranges.
QString Mismatches(const DatasetDescription& gains, const DatasetDescription& input)
{
    const QString sampling = Unless(gains.RecordLength() == input.RecordLength(), "Record Length") +
                             Unless(gains.SampleInterval == input.SampleInterval, "Sample Interval") +
                             Unless(gains.StartValue == input.StartValue, "Trace Start Time") +
                             Unless(gains.Dimension == input.Dimension, "Data Dimensions");
    QString order, intervals;
    for (int level = 0; level < SortLevelCount; ++level) {
        const QString name = LevelNames[level];
        order += Unless(gains.SortKeys.Keys()[level] == input.SortKeys.Keys()[level], name + " Sort Key");
        intervals += Unless(gains.RangeLimits[level].Increment == input.RangeLimits[level].Increment,
                            name + " Sort Interval");
    }
    order += Unless(gains.SortKeys.Flag == input.SortKeys.Flag, "Sort Record Key");
    return !sampling.isEmpty() ? sampling : !order.isEmpty() ? order : intervals;
}

// The sort levels that tell one record from the next; all four where no key is left to run across a record.
int LevelsAboveTraces(RecordFlag flag)
{
    const bool leavesAKey = flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnTertiary;
    return leavesAKey ? RecordLevelCount(flag) : SortLevelCount;
}

// Empty when the datasets go together.
QString Objection(const DatasetDescription& gains, const DatasetDescription& input)
{
    if (const QString items = Mismatches(gains, input); !items.isEmpty())
        return "Auxiliary Seismic data mismatch of: " + items;

    for (int level = 0; level < LevelsAboveTraces(input.SortKeys.Flag); ++level) {
        const RangeLimit& offered = gains.RangeLimits[level];
        const RangeLimit& needed = input.RangeLimits[level];
        const QString key = QString("(%1 key)").arg(LevelNames[level]);
        if (offered.Minimum > needed.Minimum || offered.Maximum < needed.Maximum)
            return "Auxiliary Seismic data has insufficient data range " + key;
        if (offered.Minimum != needed.Minimum || offered.Maximum != needed.Maximum)
            return "Please set range of Auxiliary Seismic data to that of the i/p data " + key;
    }
    return {};
}

bool FailRecord(SbProcessingStep& step, const QString& problem)
{
    return step.Fail(problem.arg(step.Input().RecordNumber) +
                     " Please check input parameters and files and resubmit.");
}

} // namespace

bool GainTraces::Open(SbProcessingStep& step, const AuxiliaryPort& port)
{
    const DataSortKeys& order = step.InputData().SortKeys;
    const int traceLevel = LevelsAboveTraces(order.Flag);
    m_matchingKey = traceLevel < SortLevelCount ? order.Keys()[traceLevel] : TraceHeaderKey::None;

    const auto fitsInput = [&step](const SegyData& gains) {
        const QString objection = Objection(gains, step.InputData());
        return objection.isEmpty() || step.Fail(objection);
    };
    return m_dataset.Open(step, port, {.Records = LinkedRecords::AsSelected, .Check = fitsInput});
}

bool GainTraces::ReadRecord(SbProcessingStep& step)
{
    const int number = step.Input().RecordNumber;
    const bool isPastTheEnd = number > m_dataset->NumberOfRecords();
    m_nextCandidate = 0;
    m_record = isPastTheEnd ? nullptr : m_dataset.Read(step, number);
    if (isPastTheEnd || (m_record && m_record->IsEmpty()))
        return FailRecord(step, "Seismic gain function file record %1 does not contain any traces.");
    if (m_record && m_record->TraceCount() < step.Input().TraceCount())
        return FailRecord(step, "Seismic gain function file record %1 does not contain sufficient traces.");
    return m_record != nullptr;
}

const SeismicTrace* GainTraces::PartnerOf(SbProcessingStep& step, int index)
{
    if (m_record->TraceCount() == step.Input().TraceCount() || m_matchingKey == TraceHeaderKey::None)
        return &(*m_record)[index];

    const double wanted = std::round(step.Input()[index].Header.Value(m_matchingKey));
    while (m_nextCandidate < m_record->TraceCount()) {
        const SeismicTrace& candidate = (*m_record)[m_nextCandidate++];
        const double value = candidate.Header.Value(m_matchingKey);
        if (value == wanted)
            return &candidate;
        if (value > wanted)
            break;
    }
    FailRecord(step,
               "Auxiliary seismic gain function file record %1 does not contain all the required traces.");
    return nullptr;
}
