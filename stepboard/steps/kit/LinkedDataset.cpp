/*
 * Opens the dataset linked to a step's port, judges its time axis against that of the data, and
 * serves its records one at a time. Open looks in a store that the step's copies share: an empty
 * slot is filled and checked, a filled one is taken as it stands. Each object keeps for itself the
 * label, the dead-trace rule, the place keys and the one record in hand. Read needs an Open that
 * found a link; it marks traces with unusable samples dead before it judges the record, and
 * reports failures through the step.
 */
#include "steps/kit/LinkedDataset.h"

#include "steps/kit/DatasetAgreement.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Owns the datasets. A LinkedDataset holds only a bare pointer to one of them, so this store must
// outlive the objects that read from it.
struct OpenDatasets
{
    // Two ports that lead to the same linked step meet in one slot and so read one dataset.
    std::map<const SbProcessingStep*, std::unique_ptr<SeismicData>> ByLinkedStep;
};

// `place` counts only the branches of the port's type code, since the decrement stands behind the
// code test. With codes 1317, 40, 1317 and place 1, the first step lowers place to 0, the second
// leaves it alone, and the third is returned.
SbProcessingStep* LinkedStepAt(const SbProcessingStep& step, const AuxiliaryPort& port, int place)
{
    for (KajStep* linked : step.GetAuxiliaryBranchSteps())
        if (linked->GetTypeCode() == port.Code && place-- == 0)
            return static_cast<SbProcessingStep*>(linked);
    // Too few branches of that code count as no link, which Open does not treat as a failure.
    return nullptr;
}

double LastTime(const DatasetDescription& traces)
{
    // The samples span one interval fewer than their count: 501 samples every 2 ms from 100 ms end
    // at 1100 ms. The floats are widened first, so the product is not rounded to float.
    return double{traces.StartValue} + double{traces.SampleInterval} * (traces.SamplesPerTrace - 1);
}

// As the step's mode reads the port, which may be given as a copy of the step's own, switched on.
AuxiliaryPort::Matching MatchingAt(const SbProcessingStep& step, const AuxiliaryPort& port)
{
    const ParameterTable table = step.Parameters();
    // Compared by label, code and accepted kinds, not by address or InUse, because a copy made by
    // SwitchedOn differs in both when the step's own port is off.
    for (const AuxiliaryPort* own : table.Ports())
        if (own->Label == port.Label && own->Code == port.Code && own->Accepts == port.Accepts)
            return table.MatchingOf(*own);
    // A port that the step's table does not hold is taken at its own word.
    return port.Matches;
}

// The ports whose traces each stand for a place of their own, which a second trace at it would give twice;
// the others pair theirs by their place in the record, or sum them, or know them by words of their own (a
// spectrum by its term), where traces may share their keys.
bool OneTraceAPlace(AuxiliaryPort::Matching matching)
{
    using enum AuxiliaryPort::Matching;
    // False makes Open leave the place keys empty, and RecordObjection then does not look for two
    // traces at one place.
    return matching != RecordsByNumber && matching != TracesOfFirstRecord && matching != PositionsToTrace &&
           matching != TermSpectra && matching != NotRead && matching != Undeclared;
}

// The ports that take the places of the traces, which a dead trace gives as well as a live one.
bool ReadsSamples(AuxiliaryPort::Matching matching)
{
    using enum AuxiliaryPort::Matching;
    // False makes Open accept dead traces even where the options do not ask for it.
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
    // No matching gives SameStart or ReachingZero; a step asks for those through Options::Times.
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
    // A start of -50 passes, and so does one within the tolerance above 0; a start of 10 is
    // refused.
    if (times == LinkedTimes::ReachingZero)
        return linked.StartValue <= microsecond
                   ? QString()
                   : PortMismatch{.Named = named,
                                  .Differences = {{"start", QString::number(ms(linked.StartValue)),
                                                   "0 or before", "the step takes their values from"}}}
                         .Told();
    // Compared exactly, without the tolerance that the other rules allow.
    if (times == LinkedTimes::FromZero)
        return linked.StartValue == 0
                   ? QString()
                   : PortMismatch{.Named = named,
                                  .Differences = {{"start", QString::number(ms(linked.StartValue)), "0",
                                                   "the step takes their first sample at"}}}
                         .Told();
    if (times == LinkedTimes::Covering) {
        // No step takes a value before 0 ms, where nothing has happened yet.
        const double first = std::max(double{data.StartValue}, 0.0);
        // Data from -100 to 1000 ms need linked traces from 0 to 1000 ms. A linked start of 4 ms
        // is refused, while linked traces that run on to 1200 ms pass.
        if (linked.StartValue <= first + microsecond && LastTime(linked) >= LastTime(data) - microsecond)
            return {};
        const auto reach = [](const DatasetDescription& traces) {
            return QString("%1 samples every %2 ms from %3 ms to %4 ms")
                .arg(traces.SamplesPerTrace)
                .arg(double{traces.SampleInterval})
                .arg(double{traces.StartValue})
                .arg(LastTime(traces));
        };
        return PortMismatch{.Named = named,
                            .Differences = {{"times", reach(linked), reach(data)}},
                            .Why = "each of the data's times takes the value of its own"}
            .Told();
    }
    const auto mismatch = [&](const QString& words, const QString& what, const QString& held,
                              const QString& wanted) {
        return PortMismatch{.Words = words, .Named = named, .Differences = {{what, held, wanted}}}.Told();
    };
    // Only Same and SameStart get this far, and both need equal starts.
    if (std::abs(double{linked.StartValue} - double{data.StartValue}) > microsecond)
        return mismatch("Auxiliary Seismic data mismatch of: Trace Start Time", "start time",
                        QString("%1 ms").arg(ms(linked.StartValue)),
                        QString("%1 ms").arg(ms(data.StartValue)));
    const bool sameInterval =
        std::abs(double{linked.SampleInterval} - double{data.SampleInterval}) < microsecond;
    // Counts are compared only at equal intervals. Against data of 1001 samples every 2 ms, 501
    // linked samples every 4 ms raise no objection here, but 501 every 2 ms do under Same.
    if (times == LinkedTimes::Same && sameInterval && linked.SamplesPerTrace != data.SamplesPerTrace)
        return mismatch("Auxiliary Seismic data mismatch of: Record Length", "samples",
                        QString::number(linked.SamplesPerTrace), QString::number(data.SamplesPerTrace));
    return {};
}

void LiveAtItsPlace(SeismicTrace& trace)
{
    // Only the type in the header changes; the samples stay as they are, so filling them is left
    // to the caller.
    if (trace.IsDead())
        trace.Header.TraceType = LiveTraceType;
}

bool LinkedDataset::Open(SbProcessingStep& step, const AuxiliaryPort& port, const Options& options)
{
    // Cleared before any return, so that an object opened again without a link does not keep its
    // former dataset, and one with a link does not serve its former record.
    m_dataset = nullptr;
    m_numberInHand = 0;
    SbProcessingStep* const linked = port.InUse ? LinkedStepAt(step, port, options.Place) : nullptr;
    if (!linked)
        return true;

    const AuxiliaryPort::Matching matching = MatchingAt(step, port);
    // A reference to the slot itself, so that the assignment below leaves the dataset where the
    // next Open for the same linked step finds it.
    std::unique_ptr<SeismicData>& dataset = step.Shared<OpenDatasets>().ByLinkedStep[linked];
    if (!dataset) {
        if (!QFileInfo::exists(linked->GetFileName()))
            return step.Fail(CardLink::Missing(options.NoFile, *linked));
        dataset = linked->OpenAsLinked(options.Records);
        if (!dataset || (options.Check && !options.Check(dynamic_cast<SegyData&>(*dataset))))
            return step.FailJob();
        const QString named = NamedOnPort(dataset->DataFileName(), port.Label);
        // A step that makes its own data has no time axis to judge them against.
        LinkedTimes times = options.Times.value_or(TimesOf(matching));
        const bool ownAxis = times == LinkedTimes::FromZero || times == LinkedTimes::ReachingZero;
        // Here the step's input data are not asked for at all; only the rules that look at the
        // linked axis alone still apply.
        if (!step.NeedsInputRecord() && !ownAxis)
            times = LinkedTimes::Own;
        // Of an axis of their own that starts at 0, the data's axis says nothing.
        const bool againstData = times != LinkedTimes::Own && !ownAxis;
        // The rules for an axis of its own never read the second description, so the linked
        // dataset can fill that argument.
        if (const QString objection =
                times == LinkedTimes::Own
                    ? QString()
                    : LinkedTimesObjection(*dataset, againstData ? step.InputData() : *dataset, times, named);
            !objection.isEmpty()) {
            // Emptied before refusing, since Open takes a filled slot as a dataset that has
            // already been checked.
            dataset.reset();
            return step.Refuse(objection);
        }
        if (options.KeepsSourceHeaders)
            dynamic_cast<SegyData&>(*dataset).KeepSourceHeaders();
    }
    // The dataset is shared, but the record belongs to this object, so each copy can have a
    // different one in hand.
    m_record.Dataset = m_dataset = &dynamic_cast<SegyData&>(*dataset);
    m_label = port.Label;
    m_leavesOutDeadTraces = options.LeavesOutDeadTraces || !ReadsSamples(matching);
    m_withinRecord = OneTraceAPlace(matching) ? PairingKeys::WithinRecord(m_dataset->SortKeys)
                                              : std::vector<TraceHeaderKey>();
    return true;
}

QString LinkedDataset::Named() const { return NamedOnPort(m_dataset->DataFileName(), m_label); }

bool LinkedDataset::IsLinked(SbProcessingStep& step, const AuxiliaryPort& port, const QString& what) const
{
    if (m_dataset)
        return true;
    return step.Refuse(QString("%1 comes from a dataset linked to its \"%2\" port, but %3")
                           .arg(what, port.Label, port.InUse ? "none is linked" : "the port is off"));
}

const SeismicRecord* LinkedDataset::Read(SbProcessingStep& step, int number)
{
    // Records count from 1, which leaves 0 free to mean that none is in hand.
    if (number < 1 || number > m_dataset->NumberOfRecords()) {
        step.Refuse(PortMismatch{.Words = QString("record %1 is needed").arg(number),
                                 .Named = Named(),
                                 .Record = number,
                                 .Trace = 0,
                                 .Differences = {{"records", QString::number(m_dataset->NumberOfRecords()),
                                                  QString("%1 or more").arg(number)}}}
                        .Told());
        return nullptr;
    }
    if (number != m_numberInHand) {
        // Cleared before the read overwrites the record, and set again only once the record has
        // passed. After a failure, asking for the same number reads it again instead of handing
        // out a refused record.
        m_numberInHand = 0;
        if (!m_dataset->ReadRecordAt(m_record, number)) {
            step.FailJob();
            return nullptr;
        }
        // Must come before RecordObjection, which looks at the dead mark and not at the samples.
        TakeNotNumbersAsDead(step, number);
        if (const QString objection = RecordObjection(m_record, number); !objection.isEmpty()) {
            step.Refuse(objection);
            return nullptr;
        }
    }
    m_numberInHand = number;
    return &m_record;
}

// As the data's own records are taken: a trace that holds a sample that is no number, or is infinite, is
// dead and of zeros, which the port's dead-trace rule then judges.
void LinkedDataset::TakeNotNumbersAsDead(SbProcessingStep& step, int number)
{
    for (int index = 0; index < m_record.TraceCount(); ++index) {
        SeismicTrace& trace = m_record[index];
        if (std::ranges::all_of(trace.Samples(), [](double sample) { return std::isfinite(sample); }))
            continue;
        // Zeroed as well as marked: a step that leaves dead traces out itself still gets this
        // record, and one NaN would spread through any sum it entered.
        trace.ZeroSamples();
        trace.Header.TraceType = DeadTraceType;
        step.WarnOnce(
            "not numbers on " + m_label,
            QString("trace %1 of record %2 of %3, holds samples that are not numbers or are infinite: "
                    "it is taken as a dead trace of zeros.")
                .arg(index + 1)
                .arg(number)
                .arg(Named()));
    }
}

// `index` counts from 0, while the refusal names traces from 1.
QString LinkedDataset::TraceObjection(const SeismicTrace& trace, int number, int index) const
{
    if (m_leavesOutDeadTraces || !trace.IsDead())
        return {};
    return PortMismatch{.Named = Named(),
                        .Record = number,
                        .Trace = index + 1,
                        .Differences = {{"trace", "dead", "live", "the step takes a trace"}},
                        .Why = "it is dead, and holds no values for the place that it stands at"}
        .Told();
}

// A dead trace holds no value of its place, and a second trace at one place would serve it twice.
QString LinkedDataset::RecordObjection(const SeismicRecord& record, int number) const
{
    for (int index = 0; index < record.TraceCount(); ++index)
        if (const QString objection = TraceObjection(record[index], number, index); !objection.isEmpty())
            return objection;
    if (m_withinRecord.empty())
        return {};
    // Sorting brings equal places side by side, so comparing neighbours is enough. Keys 10, 12 and
    // 10 sort to (10, 0), (10, 2), (12, 1); the first two agree, and trace 3 is refused against
    // trace 1.
    std::vector<std::pair<std::vector<double>, int>> places;
    places.reserve(static_cast<std::size_t>(record.TraceCount()));
    for (int index = 0; index < record.TraceCount(); ++index) {
        std::vector<double> values;
        for (const TraceHeaderKey key : m_withinRecord)
            values.push_back(record[index].HeaderValueDouble(key));
        places.emplace_back(std::move(values), index);
    }
    std::ranges::sort(places);
    // Starts at the second entry, so a record of one trace or none passes without a comparison.
    for (std::size_t place = 1; place < places.size(); ++place)
        if (places[place].first == places[place - 1].first) {
            QString at;
            for (std::size_t key = 0; key < m_withinRecord.size(); ++key)
                at += QString("%1%2 %3")
                          .arg(key == 0 ? "" : ", ", TraceHeaderKeyName(m_withinRecord[key]))
                          .arg(places[place].first[key]);
            const int first = std::min(places[place - 1].second, places[place].second);
            const int second = std::max(places[place - 1].second, places[place].second);
            return PortMismatch{.Named = Named(),
                                .Record = number,
                                .Trace = second + 1,
                                .Differences = {{"place", at, at, QString("trace %1's").arg(first + 1)}},
                                .Why = QString("traces %1 and %2 both lie at %3; each place takes one trace")
                                           .arg(first + 1)
                                           .arg(second + 1)
                                           .arg(at)}
                .Told();
        }
    return {};
}
