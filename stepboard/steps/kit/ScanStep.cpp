/*
 * Turns each gather into a panel with one trace for each trial value: the gather's live traces are
 * moved out with that trial, then stacked or measured for semblance. Whether the design has a
 * SemblanceLength decides between the two throughout. InitializeScan must succeed first, as it
 * sets the kernel, the measure and the shape of the output. ScanGather then loads the live traces,
 * writes the panel's headers, and shares the trials among threads, which read the loaded traces in
 * common and each write their own panel traces.
 */
#include "steps/kit/ScanStep.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Reductions.h"
#include "steps/kit/CmpGatherOrder.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

namespace {

using enum TraceHeaderKey;

constexpr DataSortKeys SemblanceKeys{CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary};
constexpr DataSortKeys StackKeys{GatherIndex, Attribute, CmpLine, CmpLocation, RecordFlag::OnPrimary};

void ScaleToCommonPeak(std::span<float> samples)
{
    constexpr double commonPeak = 32768;
    // A peak of 0.5 gives a gain of 65536. A trace of zeros keeps a gain of 1, which avoids a
    // division by zero.
    const float peak = numerics::vec_absmax(samples);
    // In double precision, because the gain of a faint trace does not fit a float.
    const double gain = peak > 0 ? commonPeak / peak : 1;
    for (float& sample : samples)
        sample = static_cast<float>(sample * gain);
}

} // namespace

void WarnOfFractionalAttribute(SbProcessingStep& step, TraceHeaderKey fullValueWord)
{
    QString text =
        QString("%1: the Attribute header holds fractions, but a file stores it as a whole number.")
            .arg(step.GetName());
    if (fullValueWord != TraceHeaderKey::None)
        text += QString(" \"%1\" holds each panel's value in full.").arg(TraceHeaderKeyName(fullValueWord));
    step.WarnOnce(text);
}

bool ScanStep::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    return CheckCmpGatherOrder(keys, m_name, {}, message);
}

void ScanStep::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    // Only a stack fills in GatherIndex and Fold as its own, and its sort keys begin with
    // GatherIndex.
    if (!m_design.SemblanceLength) {
        keys.DeclareAddedKey(GatherIndex);
        keys.DeclareAddedKey(Fold);
    }
    keys.DeclareAddedKey(Attribute);
    if (m_design.FullValueWord != None)
        keys.DeclareAddedKey(m_design.FullValueWord);
}

bool ScanStep::InitializeScan(const Design& design, const AuxiliaryPort& mutePort)
{
    using PreferredMute = MoveoutKernel::PreferredMute;
    m_design = design;
    m_kernel = MoveoutKernel(design.Moveout, design.UnusedSamples);
    // The order counts: the trials are checked before ChooseMeasure divides by their number, and
    // the first test to fail ends the rest.
    if (!design.Trials.Check(*this, design.TrialName) || !ChooseMeasure() ||
        !m_kernel.LinkMuteCard(*this, mutePort, InputData().Dimension,
                               design.SemblanceLength ? PreferredMute::Card : PreferredMute::Stretch))
        return false;

    // A single trial with a fraction, such as 1.5, is enough for the warning; WarnOnce deals with
    // the repeats.
    for (int trial = 0; trial < design.Trials.Count(); ++trial) {
        if (design.Trials[trial] != std::trunc(design.Trials[trial]))
            WarnOfFractionalAttribute(*this, design.FullValueWord);
    }
    DescribePanels();
    m_panelsMade = 0;
    return true;
}

bool ScanStep::ChooseMeasure()
{
    // Zero stands for a stack, and ScanGather goes by it when it picks the measure.
    m_windowLength = 0;
    if (!m_design.SemblanceLength) {
        m_measure = GatherMeasure::Stack(SamplesPerTrace(), 1.0 / m_design.Trials.Count());
        return true;
    }

    constexpr int longestWindow = 1'000'000;
    const int windowLength = numerics::truncate_to(*m_design.SemblanceLength / SampleInterval() + 1);
    if (!IsPositive("SemblanceLength", *m_design.SemblanceLength))
        return false;
    if (windowLength > longestWindow)
        return Refuse(QString("SemblanceLength is more than %1 samples").arg(longestWindow));
    // Makes the count odd, so that the window has a middle sample: at 4 ms, a length of 36 ms
    // gives 10 samples and so 11, while 40 ms gives 11 and stays.
    m_windowLength = windowLength | 1;
    m_measure = GatherMeasure::Semblance(SamplesPerTrace(), m_windowLength);
    return true;
}

void ScanStep::DescribePanels()
{
    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    output.Kind = m_design.Kind;
    output.SortKeys = m_design.SemblanceLength ? SemblanceKeys : StackKeys;
    // One panel trace for each trial, as AddPanelTraces lays them out.
    output.TracesPerRecord = output.AxisCount = m_design.Trials.Count();
    output.PanelAxisFirst = m_design.Trials.First;
    output.PanelAxisLast = m_design.Trials.Last;
    output.SetSamplesPerTrace(SamplesPerTrace());
    output.CopyHeaderKeys(InputData().HeaderKeys);
}

const SeismicTrace& ScanStep::LeadTrace() const
{
    // The first live trace speaks for the gather; when all are dead the first trace does, so the
    // record must hold at least one.
    const auto live = std::ranges::find(Input(), false, &SeismicTrace::IsDead);
    return live == Input().end() ? Input()[0] : *live;
}

float ScanStep::LeadLocation() const
{
    return InputData().Is3D() ? LeadTrace().Header.CmpLocation : LeadTrace().Header.Cmp;
}

// Widens the trace's axis by the measure's reach, so that a window at either edge finds moved
// samples there, but never to before 0 ms. With a reach of 5 at 4 ms, a start of 100 ms moves to
// 80 ms and adds 10 samples; a start of 8 ms has room for 2 before it, so it moves to 0 and adds
// 7.
TraceAxis ScanStep::MeasuredAxis() const
{
    TraceAxis axis = TraceAxis::Of(LeadTrace().Header, SamplesPerTrace());
    const int reach = m_measure.Reach();
    // The samples of the axis from 0 ms that lie before the first, a thousandth of a sample spared.
    const int fromZero = axis.Start > 0 ? numerics::truncate_to(axis.Start / axis.Interval + 1e-3F) : 0;
    const int before = std::min(reach, fromZero);
    axis.Start -= static_cast<float>(before) * axis.Interval;
    axis.Samples += before + reach;
    return axis;
}

// The offset becomes the distance along the line from the lowest CMP: CMP 105 with a minimum of
// 100 and a group interval of 25 gives 125. AddPanelTraces copies whole headers from the lead
// trace, so this has to run after ScanGather or its values are lost.
void ScanStep::PlacePanel(int number, const TraceHeaderValues& lead)
{
    const float distance =
        (lead.Cmp - InputData().MinHeaderValue(TraceHeaderKey::Cmp)) * InputData().GroupInterval;
    for (SeismicTrace& trace : Output()) {
        trace.Header.GatherIndex = number;
        trace.Header.Offset = distance;
    }
}

// Each trial is measured on its own, so the trials are shared among the job's threads in pieces of a
// thousand moved traces or so, each with its own tables and scratch; the panel is the same at any count. A
// gather of a few dozen traces goes in one piece or a few.
bool ScanStep::ScanGather(const TimeTables& timeTables)
{
    constexpr int MovedTracesAPiece = 1024;
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const TraceAxis axis = MeasuredAxis();
    const int samples = SamplesPerTrace();
    // Recovers how many samples MeasuredAxis put in front; rounding absorbs the float error, so
    // (100 - 80) / 4 gives 5.
    const int before =
        numerics::truncate_to(std::lround((LeadTrace().Header.StartTime - axis.Start) / axis.Interval));
    const int after = axis.Samples - before - samples;
    const std::span<const MoveoutTrace> traces = LoadLiveTraces(before, after);
    // Must come before the work is shared, because the threads read each trial's value back from
    // the Attribute header that is set here.
    AddPanelTraces(static_cast<int>(traces.size()));
    // Held to at least 1 for the division that sizes the pieces, so a gather of dead traces still
    // gets its panel. With 60 live traces a piece holds 1024 / 60 = 17 trials.
    const int liveTraces = std::max(static_cast<int>(traces.size()), 1);
    // The semblance measure is made anew for the widened axis, which can differ in length from
    // record to record.
    const GatherMeasure gatherMeasure =
        m_windowLength > 0 ? GatherMeasure::Semblance(axis.Samples, m_windowLength) : m_measure;
    SeismicRecord& panel = Output();
    return ShareWork(
        panel.TraceCount(),
        [&](int first, int end) {
            const TimeTable timeTable = timeTables();
            GatherMeasure measure = gatherMeasure;
            std::vector<float> moved(static_cast<std::size_t>(axis.Samples));
            std::vector<double> measured(moved.size());
            // The kernel moves and mutes the trace's own span; past its end the moved trace holds zeros.
            const std::span<float> movedSpan =
                std::span(moved).first(static_cast<std::size_t>(before + samples));
            for (int trial = first; trial < end; ++trial) {
                SeismicTrace& panelTrace = panel[trial];
                for (const MoveoutTrace& trace : traces) {
                    const TrialTimes times = timeTable(trace.Offset, panelTrace.Header.Attribute);
                    const int muteSample =
                        m_kernel.Apply(trace, times.Times.first(movedSpan.size()),
                                       times.StretchTimes.first(movedSpan.size()), movedSpan);
                    // Scaled after the move and the mute, so the peak is that of the samples that
                    // are measured.
                    if (m_design.Amplitudes == ScanAmplitudes::Relative)
                        ScaleToCommonPeak(moved);
                    measure.Add(moved, muteSample, trace.ZeroTimeSample);
                }
                measure.Take(measured);
                // Leaves out the samples added at both ends, so the panel trace has the input's
                // own start and length.
                std::ranges::copy(std::span(measured).subspan(static_cast<std::size_t>(before),
                                                              static_cast<std::size_t>(samples)),
                                  panelTrace.Samples().begin());
            }
        },
        std::max(1, MovedTracesAPiece / liveTraces));
}

std::span<const MoveoutTrace> ScanStep::LoadLiveTraces(int before, int after)
{
    // The store grows but does not shrink, so that later records can reuse its entries. The
    // returned span covers just this record's live traces and holds until the next call.
    m_traces.resize(std::max(m_traces.size(), Input().Traces().size()));
    std::size_t count = 0;
    for (const SeismicTrace& trace : Input()) {
        if (!trace.IsDead())
            m_kernel.Load(trace, m_traces[count++], before, after);
    }
    return std::span(m_traces).first(count);
}

// Where workers share the records, no copy can count the panels; trace numbers then follow the record's.
// A stack's fold is the number of live traces that it sums.
void ScanStep::AddPanelTraces(int stackedTraces)
{
    const int count = m_design.Trials.Count();
    // The record number counts from 1: with 50 trials, record 3 has 2 panels before it, and its
    // traces are numbered from 101 to 150.
    const qint64 panelsBefore = IsMultiThread() ? CurrentRecordNumber() - 1 : m_panelsMade++;
    const SeismicTrace& lead = LeadTrace();

    Output().Reset(count);
    for (int trial = 0; trial < count; ++trial) {
        SeismicTrace& trace = Output()[trial];
        trace.CopyHeader(lead);
        trace.Header.SetValue(TraceNumber, static_cast<double>(panelsBefore * count + trial + 1));
        trace.Header.Attribute = m_design.Trials[trial];
        if (m_design.FullValueWord != None)
            trace.Header.SetValue(m_design.FullValueWord, m_design.Trials[trial]);
        if (!m_design.SemblanceLength)
            trace.Header.Fold = stackedTraces;
    }
}
