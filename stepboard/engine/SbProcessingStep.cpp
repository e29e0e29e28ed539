#include "engine/SbProcessingStep.h"

#include "engine/OrderedGate.h"
#include "engine/SbAuxiliary.h"
#include "engine/SegmentRun.h"
#include "engine/WorkTeam.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <utility>

// What a step and its copies have in common during one job.
struct SbProcessingStep::JobState
{
    OrderedGate Gate;
    std::mutex Mutex;
    std::map<std::type_index, std::shared_ptr<void>> Objects;
    std::set<QString> WarnedTopics;
    int TracesTakenDead = 0; ///< For a segment's first step: traces that held samples that are no numbers.
};

namespace {

/// The traces of a record whose samples that are no numbers are named, the first of a job.
constexpr int NamedDeadTraces = 20;

/// No sample is a NaN or infinite: its exponent bits are not all set. Without a branch, so that it
/// vectorises: the check is made on every sample that enters a segment.
bool HoldsOnlyNumbers(std::span<const double> samples)
{
    constexpr std::uint64_t exponent = 0x7ff0'0000'0000'0000U;
    std::uint64_t found = 0;
    for (const double sample : samples)
        found |= static_cast<std::uint64_t>((std::bit_cast<std::uint64_t>(sample) & exponent) == exponent);
    return found == 0;
}

KajStep* FirstWithCode(const KajStep::StepList& steps, int code)
{
    const auto found = std::ranges::find(steps, code, &KajStep::GetTypeCode);
    return found == steps.end() ? nullptr : *found;
}

// Ports of one kind and code share the steps linked with that code: each port in use takes one, the one
// named as the port first. The step linked with the code of `port` that is left over, if any.
const KajStep* LeftOver(const ParameterTable& table, const AuxiliaryPort& port,
                        const KajStep::StepList& linked)
{
    std::vector<const KajStep*> withCode;
    std::ranges::copy_if(linked, std::back_inserter(withCode),
                         [&port](const KajStep* step) { return step->GetTypeCode() == port.Code; });
    const auto takesOne = [&](const AuxiliaryPort* other) {
        return other->Accepts == port.Accepts && other->Code == port.Code &&
               table.WhyUnused(*other).isEmpty();
    };
    if (std::ssize(withCode) <= std::ranges::count_if(table.Ports(), takesOne))
        return nullptr;
    const auto named = std::ranges::find(withCode, port.Label, &KajStep::GivenName);
    return named != withCode.end() ? *named : withCode.back();
}

} // namespace

SbProcessingStep::SbProcessingStep(const StepInfo& info)
    : KajStep(StepKind::Processing, info), m_jobState(std::make_shared<JobState>())
{}

bool SbProcessingStep::CopyFrom(VokConsole* console, const KajStep& other, int threadIndex)
{
    const auto& original = static_cast<const SbProcessingStep&>(other);
    m_jobState = original.m_jobState;
    // A host listens to the flow's own step only.
    connect(this, &SbProcessingStep::UpdateDisplayReport,
            [listenedTo = const_cast<SbProcessingStep*>(&original)](SbProcessingStep*, const QString& text,
                                                                    const QColor& color) {
                listenedTo->EmitUpdateDisplayReport(text, color);
            });
    return KajStep::CopyFrom(console, other, threadIndex);
}

bool SbProcessingStep::CheckOutputsAhead(SegmentRun& segment)
{
    // As the step will run in it; the step joins the segment only as it is initialised.
    SegmentRun* const before = std::exchange(m_segment, &segment);
    const bool sound = CheckOutputAhead(segment.Steps);
    m_segment = before;
    return sound;
}

bool SbProcessingStep::StartJob(SegmentRun& segment, SeismicRecord* input)
{
    if (!IsCopy())
        m_jobState = std::make_shared<JobState>();
    m_segment = &segment;
    m_currentRecord = 0;
    m_input = input;
    m_output.Clear();
    m_output.Dataset = input ? input->Dataset : nullptr;
    m_inputEnded = false;
    m_inputIsOwn = false;

    if (input && !(SampleInterval() > 0 && SamplesPerTrace() > 0))
        return Refuse("the input has no samples or no sample interval");
    if (const QString objection = input ? ObjectionTo(InputData()) : ParameterObjection(nullptr);
        !objection.isEmpty())
        return Refuse(objection);
    if (!InitializeJob(input, &m_output) || HasJobFailed())
        return false;
    RegisterOutputHeaders();
    return true;
}

bool SbProcessingStep::ProcessRecordChecked(int number)
{
    m_currentRecord = number;
    m_recordGivenUp = false;
    if (!m_input) {
        m_output.Clear();
        m_output.RecordNumber = number;
        m_output.Status = RecordStatus::Live;
        const bool processed = ProcessRecord() && !m_recordGivenUp;
        if (processed)
            TakeNotNumbersAsDead(number);
        NoteInputSignal();
        return processed;
    }

    for (const SeismicTrace& trace : *m_input) {
        if (trace.SampleCount() != SamplesPerTrace())
            return Fail(QString("%1: a trace of record %2 has %3 samples, but its dataset has %4.")
                            .arg(GetName())
                            .arg(number)
                            .arg(trace.SampleCount())
                            .arg(SamplesPerTrace()));
    }

    if (!CheckSection(number))
        return false;

    const bool isEmpty = m_input->IsEmpty();
    if (m_outputRule == OutputRule::TakeInput && m_inputIsOwn) {
        m_output.TakeTraces(*m_input);
    } else if (m_outputRule == OutputRule::CopyOfInput || m_outputRule == OutputRule::TakeInput) {
        m_output.CopyFrom(*m_input);
    } else {
        m_output.Clear();
        m_output.RecordNumber = m_input->RecordNumber;
        m_output.Status = m_input->Status;
        m_output.Source = m_input->Source;
    }
    return (isEmpty && !m_processesEmptyRecords) || (ProcessRecord() && !m_recordGivenUp);
}

// A step that takes 2-D sections, given a record of a 3-D survey that spans CMP lines, would treat traces
// of several lines as one line.
bool SbProcessingStep::CheckSection(int number)
{
    if (!GetInfo().TakesSection || m_input->IsEmpty())
        return true;
    const bool threeD = InputData().Dimension == 3 || (InputData().Dimension == 0 && Project() &&
                                                       Project()->SurveyDimension == SurveyType::ThreeD);
    if (!threeD)
        return true;
    const int first = (*m_input)[0].Header.CmpLine;
    for (const SeismicTrace& trace : *m_input)
        if (trace.Header.CmpLine != first)
            return Fail(
                QString("%1 takes each record as one 2-D section, and record %2 of this 3-D data holds "
                        "traces of CMP lines %3 and %4. Read the data a record to a CMP line: sort by "
                        "CMP line and CMP location, with a new record at each change of CMP line.")
                    .arg(GetInfo().Title)
                    .arg(number)
                    .arg(first)
                    .arg(trace.Header.CmpLine));
    return true;
}

// Records enter the job here, whichever reader decoded them, so that no later step meets a sample that is
// no number. One spiky trace of a field record is taken as dead, and the other traces as they are: the
// trace's samples are zeroed and its identification code is that of a dead trace. The traces are counted,
// and the first of the job named, in the order of the records.
void SbProcessingStep::TakeNotNumbersAsDead(int number)
{
    SeismicRecord* const record = GetOutputRecord();
    if (!record)
        return;
    for (int index = 0; index < record->TraceCount(); ++index) {
        SeismicTrace& trace = (*record)[index];
        if (HoldsOnlyNumbers(trace.Samples()))
            continue;
        trace.ZeroSamples();
        trace.Header.TraceType = DeadTraceType;
        QString warning =
            QString("%1: trace %2 of record %3 (field file %4, channel %5) holds samples that are "
                    "not numbers, and is taken as a dead trace of zeros")
                .arg(GetName())
                .arg(index + 1)
                .arg(number)
                .arg(trace.Header.FieldFile)
                .arg(trace.Header.Channel);
        RecordLines::InOrder([state = m_jobState, console = Console(), warning]() mutable {
            int taken = NamedDeadTraces;
            if (state) {
                const std::scoped_lock lock(state->Mutex);
                taken = ++state->TracesTakenDead;
            }
            if (taken > NamedDeadTraces)
                return;
            if (taken == NamedDeadTraces)
                warning += "; so are any further such traces, which are not named";
            console->Warning(warning);
        });
    }
}

// Until one is found: a sample that is not 0 ends the search, mostly in the first trace of the first record.
void SbProcessingStep::NoteInputSignal()
{
    if (!m_segment || m_segment->InputHeldSignal.load(std::memory_order_relaxed))
        return;
    const SeismicRecord* const record = GetOutputRecord();
    if (!record)
        return;
    // The samples of a dead trace are no part of the data.
    const auto holdsSignal = [](const SeismicTrace& trace) {
        return !trace.IsDead() &&
               std::ranges::any_of(trace.Samples(), [](double sample) { return sample != 0; });
    };
    if (std::ranges::any_of(*record, holdsSignal))
        m_segment->InputHeldSignal.store(true, std::memory_order_relaxed);
}

bool SbProcessingStep::InputHeldSignal() const
{
    return m_segment && m_segment->InputHeldSignal.load(std::memory_order_relaxed);
}

QString SbProcessingStep::ObjectionTo(const DatasetDescription& input) const
{
    const ParameterTable::Trace trace{input.SampleInterval, input.SamplesPerTrace, input.StartValue};
    if (QString objection = ParameterObjection(&trace); !objection.isEmpty())
        return objection;
    return InputObjection(input);
}

bool SbProcessingStep::DescribeGiven(DatasetDescription&) const { return true; }

QString SbProcessingStep::InputObjection(const DatasetDescription&) const { return {}; }

QString SbProcessingStep::JobStartObjection(const std::vector<SbProcessingStep*>&) const
{
    return ParameterObjection(nullptr);
}

SeismicRecord* SbProcessingStep::GetOutputRecord()
{
    return m_input && m_outputRule == OutputRule::PassInput ? m_input : &m_output;
}

QStringList SbProcessingStep::DatasetFiles() const
{
    const QString path = GetFileName();
    return GetStateFlag() && !path.isEmpty() ? QStringList(path) : QStringList();
}

SeismicData& SbProcessingStep::DescribeOutput()
{
    // A second call in the same job keeps what the first one began.
    if (m_data && m_output.Dataset == m_data.get())
        return *m_data;
    SetOutputDataset(m_input ? std::make_shared<SeismicData>(InputData())
                             : std::make_shared<SeismicData>(DatasetDescription(), Console()));
    if (m_input)
        DescribeGiven(*m_data);
    return *m_data;
}

void SbProcessingStep::SetOutputDataset(std::shared_ptr<SeismicData> dataset)
{
    m_data = std::move(dataset);
    m_output.Dataset = m_data.get();
}

bool SbProcessingStep::WaitForTurn()
{
    m_jobState->Gate.WaitForEarlier(m_currentRecord);
    return !m_segment || !m_segment->AbandonsRecordInHand();
}

// The work belongs to the record, whichever thread runs it.
void SbProcessingStep::RunInTurn(std::function<void()> work)
{
    RecordLines* const lines = RecordLines::LinesInHand();
    const int number = m_currentRecord;
    m_jobState->Gate.RunInTurn(number, [lines, number, work = std::move(work)] {
        const RecordLines::InRecord inRecord(lines, number);
        work();
    });
}

void SbProcessingStep::WaitForEarlier(int number) { m_jobState->Gate.WaitForEarlier(number); }

void SbProcessingStep::PassGate(int number) { m_jobState->Gate.Pass(number); }

void SbProcessingStep::EndInput()
{
    m_inputEnded = true;
    m_segment->Records.EndInput();
}

void SbProcessingStep::RequestStop() { m_segment->Job.RequestStop(); }

bool SbProcessingStep::Fail(const QString& text)
{
    // A message framed in line breaks would leave the console's "Error:" line empty.
    Console()->Error(text.trimmed(), true);
    return FailJob();
}

bool SbProcessingStep::FailJob()
{
    if (m_segment)
        m_segment->Fail();
    return false;
}

bool SbProcessingStep::Refuse(const QString& problem) { return Fail(RefusalText(GetName(), problem)); }

QString SbProcessingStep::RefusalText(const QString& step, const QString& problem)
{
    // A problem told in sentences brings its own full stop.
    return QString("%1: %2.  Correct and resubmit.")
        .arg(step, problem.endsWith('.') ? problem.chopped(1) : problem);
}

bool SbProcessingStep::IsPositive(const QString& name, double value)
{
    return value > 0 || Refuse(QString("%1 must be above 0, not %2").arg(name).arg(value));
}

bool SbProcessingStep::IsAtLeast(const QString& name, double value, double least)
{
    return value >= least ||
           Refuse(QString("%1 must be at least %2, not %3").arg(name).arg(least).arg(value));
}

std::optional<int> SbProcessingStep::CountOf(const QString& name, double value)
{
    return FittingCount(
        value, QString("%1 must be a count from -%2 to %2").arg(name).arg(ParameterTable::MostCount), value);
}

std::optional<int> SbProcessingStep::SamplesOf(const QString& name, double milliseconds)
{
    return FittingCount(milliseconds / SampleInterval(),
                        QString("%1 must be a time within the trace's reach, %2 ms either way")
                            .arg(name)
                            .arg(ParameterTable::MostCount * SampleInterval(), 0, 'g', 10),
                        milliseconds);
}

std::optional<int> SbProcessingStep::FittingCount(double count, const QString& refusal, double given)
{
    if (std::abs(count) <= ParameterTable::MostCount)
        return numerics::truncate_to(count);
    Refuse(QString("%1, not %2").arg(refusal).arg(given, 0, 'g', 10));
    return std::nullopt;
}

bool SbProcessingStep::HoldsSamples(const QString& name, double milliseconds, int samples)
{
    return HoldsSamples(QString("%1 of %2 ms").arg(name).arg(milliseconds), samples);
}

bool SbProcessingStep::HoldsSamples(const QString& window, int samples)
{
    return samples >= 1 || Refuse(QString("%1 holds no samples").arg(window));
}

// In a record, the first record to warn in the order of the records is the one whose words are given.
void SbProcessingStep::WarnOnce(const QString& topic, const QString& text)
{
    RecordLines::InOrder([state = m_jobState, console = Console(), topic, text] {
        std::unique_lock lock(state->Mutex);
        const bool isFirst = state->WarnedTopics.insert(topic).second;
        lock.unlock();
        if (isFirst)
            console->Warning(text);
    });
}

void* SbProcessingStep::SharedObject(std::type_index type, std::shared_ptr<void> (*make)())
{
    const std::scoped_lock lock(m_jobState->Mutex);
    std::shared_ptr<void>& object = m_jobState->Objects[type];
    if (!object)
        object = make();
    return object.get();
}

// Of several linked steps with the port's code, one named as the port belongs to it: two ports may take
// cards of one kind.
SbAuxiliary* SbProcessingStep::LinkedCardStep(const AuxiliaryPort& port) const
{
    const StepList& steps = GetAuxiliarySteps();
    const auto named = std::ranges::find_if(steps, [&port](const KajStep* step) {
        return step->GetTypeCode() == port.Code && step->GivenName() == port.Label;
    });
    return static_cast<SbAuxiliary*>(named != steps.end() ? *named : FirstWithCode(steps, port.Code));
}

SbProcessingStep* SbProcessingStep::LinkedDatasetStep(const AuxiliaryPort& port) const
{
    return static_cast<SbProcessingStep*>(FirstWithCode(GetAuxiliaryBranchSteps(), port.Code));
}

QStringList SbProcessingStep::UnusedLinks() const
{
    const ParameterTable table = Parameters();
    QStringList warnings;
    std::set<const KajStep*> warnedOf;
    for (const AuxiliaryPort* port : table.Ports()) {
        // Every display that is linked is shown, whatever the flag of its port.
        if (port->Accepts == AuxiliaryPort::Kind::Display)
            continue;
        const QString whyUnused = table.WhyUnused(*port);
        const bool isCard = port->Accepts == AuxiliaryPort::Kind::Card;
        const KajStep* const unused =
            whyUnused.isEmpty()
                ? nullptr
                : LeftOver(table, *port, isCard ? GetAuxiliarySteps() : GetAuxiliaryBranchSteps());
        if (!unused || !warnedOf.insert(unused).second)
            continue;
        const QString called = unused->FileName.isEmpty()
                                   ? QString("'%1'").arg(unused->GetName())
                                   : QString("'%1' (%2)").arg(unused->GetName(), Printable(unused->FileName));
        const QString kind = isCard ? "card" : "dataset";
        warnings << QString("%1: the %2 %3 is linked to the %4 input, but %5.  The %2 is not used.")
                        .arg(GetName(), kind, called, port->Label.isEmpty() ? kind : port->Label, whyUnused);
    }
    return warnings;
}

bool SbProcessingStep::IsTraceSelected(int index, int windowStart, int windowLength) const
{
    if (index < 0 || index >= Input().TraceCount() || Input()[index].IsDead())
        return false;
    const std::span<const double> samples = Input()[index].Samples();
    const qint64 first = std::clamp<qint64>(windowStart, 0, std::ssize(samples));
    const qint64 end = std::clamp<qint64>(qint64{windowStart} + windowLength, first, std::ssize(samples));
    return std::any_of(samples.begin() + first, samples.begin() + end,
                       [](double sample) { return std::abs(sample) > 0; });
}

int SbProcessingStep::ThreadCount() const { return m_segment ? m_segment->ThreadCount : 1; }

int SbProcessingStep::WorkThreads() const
{
    return m_segment && m_segment->Team ? m_segment->Team->Size() : 1;
}

bool SbProcessingStep::ShareWork(int count, const std::function<void(int first, int end)>& work,
                                 int grain) const
{
    if (!m_segment) {
        if (grain <= 0)
            grain = std::max(count, 1);
        for (int first = 0; first < count; first += grain)
            work(first, std::min(first + grain, count));
        return true;
    }
    std::atomic<bool> givenUp = false;
    RecordLines* const lines = RecordLines::LinesInHand();
    const int number = RecordLines::RecordInHand();
    const std::function<void(int, int)> piece = [&](int first, int end) {
        if (givenUp || GivesUpRecord()) {
            givenUp = true;
            return;
        }
        const RecordLines::InRecord inRecord(lines, number);
        work(first, end);
    };
    if (m_segment->Team) {
        m_segment->Team->Share(count, grain, piece);
    } else {
        WorkTeam alone(1);
        alone.Share(count, grain, piece);
    }
    if (givenUp)
        m_recordGivenUp = true;
    return !givenUp;
}

bool SbProcessingStep::IsRealTime() const { return m_segment && m_segment->RealTime; }

bool SbProcessingStep::IsJobEnding() const { return m_segment && m_segment->Job.Ending(); }

bool SbProcessingStep::GivesUpRecord() const
{
    return m_segment && (!m_segment->TakesRecords() || m_segment->Job.Abandons(m_currentRecord));
}

bool SbProcessingStep::HasJobFailed() const { return m_segment && m_segment->Job.HasFailed(); }

bool SbProcessingStep::JobEndsWell() const { return !m_segment || m_segment->EndsWell(); }

void SbProcessingStep::OutputPutInPlace(const QString& name) const
{
    if (m_segment)
        m_segment->Job.OutputPutInPlace(name);
}

bool SbProcessingStep::WritesProducts() const
{
    return m_segment && m_segment->Records.Processed() > 0 && JobEndsWell();
}

bool SbProcessingStep::UsesPort(AuxiliaryPort::Kind kind, int code) const
{
    return std::ranges::any_of(GetAuxiliaryPorts(), [=](const AuxiliaryPort& port) {
        return port.Accepts == kind && port.Code == code && port.InUse;
    });
}

bool SbProcessingStep::CanConnect(const KajStep& other) const
{
    if (std::ranges::count(GetInputSteps(), &other) > 0)
        return false;
    const QList<AuxiliaryPort> ports = GetAuxiliaryPorts();
    const bool fitsPort = std::ranges::count(ports, other.GetTypeCode(), &AuxiliaryPort::Code) > 0;
    return fitsPort || (!HasPrimaryInput() && (other.IsProcessingStep() || ports.isEmpty()));
}

bool SbProcessingStep::CheckConnections(QString& message) const
{
    switch (GetInfo().Links) {
    case RequiredLinks::Output: return RequireConnection(HasPrimaryOutput(), message);
    case RequiredLinks::Input: return RequireConnection(HasPrimaryInput(), message);
    case RequiredLinks::None: return true;
    case RequiredLinks::InputAndOutput: break;
    }
    if (HasPrimaryInput())
        return RequireOutputLink(message);
    message =
        QString("%1 does not contain an input link.\n Correct or remove %1 and re-submit.").arg(GetName());
    return false;
}

void SbProcessingStep::RemoveUnusedAuxiliaryLinks()
{
    for (const AuxiliaryPort& port : GetAuxiliaryPorts()) {
        if (!port.InUse && std::ranges::count(GetAuxiliarySteps(), port.Label, &KajStep::GivenName) > 0)
            EmitRemoveAuxiliaryFile(port.Label);
    }
}
