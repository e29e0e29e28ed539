#include "steps/kit/LinkedDataset.h"

#include "steps/kit/DatasetAgreement.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct OpenDatasets
{
    std::map<const SbProcessingStep*, std::unique_ptr<SeismicData>> ByLinkedStep;
};

SbProcessingStep* LinkedStepAt(const SbProcessingStep& step, const AuxiliaryPort& port, int place)
{
    for (KajStep* linked : step.GetAuxiliaryBranchSteps())
        if (linked->GetTypeCode() == port.Code && place-- == 0)
            return static_cast<SbProcessingStep*>(linked);
    return nullptr;
}

double LastTime(const DatasetDescription& traces)
{
    return double{traces.StartValue} + double{traces.SampleInterval} * (traces.SamplesPerTrace - 1);
}

// As the step's mode reads the port, which may be given as a copy of the step's own, switched on.
AuxiliaryPort::Matching MatchingAt(const SbProcessingStep& step, const AuxiliaryPort& port)
{
    const ParameterTable table = step.Parameters();
    for (const AuxiliaryPort* own : table.Ports())
        if (own->Label == port.Label && own->Code == port.Code && own->Accepts == port.Accepts)
            return table.MatchingOf(*own);
    return port.Matches;
}

// The ports whose traces each stand for a place of their own, which a second trace at it would give twice;
// the others pair theirs by their place in the record, or sum them, or know them by words of their own (a
// spectrum by its term), where traces may share their keys.
bool OneTraceAPlace(AuxiliaryPort::Matching matching)
{
    using enum AuxiliaryPort::Matching;
    return matching != RecordsByNumber && matching != TracesOfFirstRecord && matching != PositionsToTrace &&
           matching != TermSpectra && matching != NotRead && matching != Undeclared;
}

// The ports that take the places of the traces, which a dead trace gives as well as a live one.
bool ReadsSamples(AuxiliaryPort::Matching matching)
{
    using enum AuxiliaryPort::Matching;
    return matching != GeometryOfOutput && matching != LocationsOfLine && matching != PositionsToTrace &&
           matching != NotRead;
}

} // namespace

LinkedTimes TimesOf(AuxiliaryPort::Matching matching)
{
    using enum AuxiliaryPort::Matching;
    switch (matching) {
    case RecordsByNumber:
    case FirstRecord:
    case TracesOfFirstRecord:
    case FirstTraceOfRecord: return LinkedTimes::Same;
    case CmpOfTrace: return LinkedTimes::Covering;
    case TermSpectra: return LinkedTimes::FromZero;
    default: return LinkedTimes::Own;
    }
}

QString LinkedTimesObjection(const DatasetDescription& linked, const DatasetDescription& data,
                             LinkedTimes times, const QString& named)
{
    constexpr double microsecond = 0.001; // The resolution of a file's sample interval and delay.
    const auto ms = [](float value) { return static_cast<double>(value); };
    if (times == LinkedTimes::Own)
        return {};
    if (times == LinkedTimes::ReachingZero)
        return linked.StartValue <= microsecond
                   ? QString()
                   : QString("the traces of %1, start at %2, and the step takes their values from 0 on")
                         .arg(named)
                         .arg(ms(linked.StartValue));
    if (times == LinkedTimes::FromZero)
        return linked.StartValue == 0
                   ? QString()
                   : QString("the traces of %1, start at %2, and the step takes their first "
                             "sample at 0")
                         .arg(named)
                         .arg(ms(linked.StartValue));
    if (times == LinkedTimes::Covering) {
        // No step takes a value before 0 ms, where nothing has happened yet.
        const double first = std::max(double{data.StartValue}, 0.0);
        if (linked.StartValue <= first + microsecond && LastTime(linked) >= LastTime(data) - microsecond)
            return {};
        return QString(
                   "the dataset %1, has %2 samples every %3 ms from %4 ms, which end at %5 ms, but the data "
                   "have %6 samples every %7 ms from %8 ms, to %9 ms; each of the data's times takes the "
                   "value of its own")
            .arg(named)
            .arg(linked.SamplesPerTrace)
            .arg(ms(linked.SampleInterval))
            .arg(ms(linked.StartValue))
            .arg(LastTime(linked))
            .arg(data.SamplesPerTrace)
            .arg(ms(data.SampleInterval))
            .arg(ms(data.StartValue))
            .arg(LastTime(data));
    }
    if (std::abs(double{linked.StartValue} - double{data.StartValue}) > microsecond)
        return QString(
                   "Auxiliary Seismic data mismatch of: Trace Start Time: the traces of %1, start at %2 ms, "
                   "the input's at %3 ms")
            .arg(named)
            .arg(ms(linked.StartValue))
            .arg(ms(data.StartValue));
    const bool sameInterval =
        std::abs(double{linked.SampleInterval} - double{data.SampleInterval}) < microsecond;
    if (times == LinkedTimes::Same && sameInterval && linked.SamplesPerTrace != data.SamplesPerTrace)
        return QString(
                   "Auxiliary Seismic data mismatch of: Record Length: the traces of %1, hold %2 samples, the "
                   "input's %3")
            .arg(named)
            .arg(linked.SamplesPerTrace)
            .arg(data.SamplesPerTrace);
    return {};
}

bool LinkedDataset::Open(SbProcessingStep& step, const AuxiliaryPort& port, const Options& options)
{
    m_dataset = nullptr;
    m_numberInHand = 0;
    SbProcessingStep* const linked = port.InUse ? LinkedStepAt(step, port, options.Place) : nullptr;
    if (!linked)
        return true;

    const AuxiliaryPort::Matching matching = MatchingAt(step, port);
    std::unique_ptr<SeismicData>& dataset = step.Shared<OpenDatasets>().ByLinkedStep[linked];
    if (!dataset) {
        if (!QFileInfo::exists(linked->GetFileName()))
            return step.Fail(CardLink::Missing(options.NoFile, *linked));
        dataset = linked->OpenAsLinked(options.Records);
        if (!dataset || (options.Check && !options.Check(dynamic_cast<SegyData&>(*dataset))))
            return step.FailJob();
        const QString named =
            QString("%1, linked to its \"%2\" port").arg(Printable(dataset->DataFileName()), port.Label);
        // A step that makes its own data has no time axis to judge them against.
        LinkedTimes times = options.Times.value_or(TimesOf(matching));
        const bool ownAxis = times == LinkedTimes::FromZero || times == LinkedTimes::ReachingZero;
        if (!step.NeedsInputRecord() && !ownAxis)
            times = LinkedTimes::Own;
        // Of an axis of their own that starts at 0, the data's axis says nothing.
        const bool againstData = times != LinkedTimes::Own && !ownAxis;
        if (const QString objection =
                times == LinkedTimes::Own
                    ? QString()
                    : LinkedTimesObjection(*dataset, againstData ? step.InputData() : *dataset, times, named);
            !objection.isEmpty()) {
            dataset.reset();
            return step.Refuse(objection);
        }
        if (options.KeepsSourceHeaders)
            dynamic_cast<SegyData&>(*dataset).KeepSourceHeaders();
    }
    m_record.Dataset = m_dataset = &dynamic_cast<SegyData&>(*dataset);
    m_label = port.Label;
    m_leavesOutDeadTraces = options.LeavesOutDeadTraces || !ReadsSamples(matching);
    m_withinRecord = OneTraceAPlace(matching) ? PairingKeys::WithinRecord(m_dataset->SortKeys)
                                              : std::vector<TraceHeaderKey>();
    return true;
}

QString LinkedDataset::Named() const
{
    return QString("%1, linked to its \"%2\" port").arg(Printable(m_dataset->DataFileName()), m_label);
}

bool LinkedDataset::IsLinked(SbProcessingStep& step, const AuxiliaryPort& port, const QString& what) const
{
    if (m_dataset)
        return true;
    return step.Refuse(QString("%1 comes from a dataset linked to its \"%2\" port, but %3")
                           .arg(what, port.Label, port.InUse ? "none is linked" : "the port is off"));
}

const SeismicRecord* LinkedDataset::Read(SbProcessingStep& step, int number)
{
    if (number < 1 || number > m_dataset->NumberOfRecords()) {
        step.Refuse(QString("record %1 is needed from %2, linked to its \"%3\" port, which gives %4 records")
                        .arg(number)
                        .arg(Printable(m_dataset->DataFileName()), m_label,
                             QString::number(m_dataset->NumberOfRecords())));
        return nullptr;
    }
    if (number != m_numberInHand) {
        m_numberInHand = 0;
        if (!m_dataset->ReadRecordAt(m_record, number)) {
            step.FailJob();
            return nullptr;
        }
        if (const QString objection = RecordObjection(m_record, number); !objection.isEmpty()) {
            step.Refuse(objection);
            return nullptr;
        }
    }
    m_numberInHand = number;
    return &m_record;
}

QString LinkedDataset::TraceObjection(const SeismicTrace& trace, int number, int index) const
{
    if (m_leavesOutDeadTraces || !trace.IsDead())
        return {};
    return QString(
               "trace %1 of record %2 of %3, is dead, and holds no values for the place that it stands at")
        .arg(index + 1)
        .arg(number)
        .arg(Named());
}

// A dead trace holds no value of its place, and a second trace at one place would serve it twice.
QString LinkedDataset::RecordObjection(const SeismicRecord& record, int number) const
{
    for (int index = 0; index < record.TraceCount(); ++index)
        if (const QString objection = TraceObjection(record[index], number, index); !objection.isEmpty())
            return objection;
    if (m_withinRecord.empty())
        return {};
    std::vector<std::pair<std::vector<double>, int>> places;
    places.reserve(static_cast<std::size_t>(record.TraceCount()));
    for (int index = 0; index < record.TraceCount(); ++index) {
        std::vector<double> values;
        for (const TraceHeaderKey key : m_withinRecord)
            values.push_back(record[index].HeaderValueDouble(key));
        places.emplace_back(std::move(values), index);
    }
    std::ranges::sort(places);
    for (std::size_t place = 1; place < places.size(); ++place)
        if (places[place].first == places[place - 1].first) {
            QString at;
            for (std::size_t key = 0; key < m_withinRecord.size(); ++key)
                at += QString("%1%2 %3")
                          .arg(key == 0 ? "" : ", ", TraceHeaderKeyName(m_withinRecord[key]))
                          .arg(places[place].first[key]);
            return QString("traces %1 and %2 of record %3 of %4, both lie at %5; each place takes one trace")
                .arg(places[place - 1].second + 1)
                .arg(places[place].second + 1)
                .arg(number)
                .arg(Named(), at);
        }
    return {};
}
