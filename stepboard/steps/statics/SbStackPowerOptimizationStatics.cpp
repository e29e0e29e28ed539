/*
 * Collects what a stack-power solution needs: the windowed samples of the traces, their
 * surface-consistent terms and the stations they belong to. InitializeJob checks the window, the
 * files and the survey and empties the stores; ProcessRecord then appends to them record by record
 * and computes no static itself. m_windows and the model are filled in step, one block of m_length
 * samples for each trace added, so the n-th trace added owns the n-th block. That holds only while
 * the window's length stays the same for the whole job.
 */
#include "steps/statics/SbStackPowerOptimizationStatics.h"

#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "project/SurveyRecord.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/kit/TraceAxis.h"
#include "steps/statics/CardFileNames.h"
#include "steps/statics/StaticsCommon.h"
#include "steps/statics/StationPlaces.h"
#include "voklib/geometry/LineDefinition.h"

#include <algorithm>
#include <cmath>

using numerics::truncate_to;

const StepInfo SbStackPowerOptimizationStatics::Info{
    .Code = 1814,
    .Title = "Stack-Power Optimization Statics",
    .Help = "StaticsSteps.html#StackPowerOptimizationStatics",
    .Summary = "Estimates source and receiver statics that maximise the power of the CMP stacks, and writes "
               "them to the linked cards.",
    .WritesFiles = true,
    .SurveyReads = STEPBOARD_SURVEY_LINE_READS " " STEPBOARD_SURVEY_GRID_READS
                                               " " STEPBOARD_SURVEY_CROOKED_LINE_READS " LineNumber",
};

void SbStackPowerOptimizationStatics::Describe(ParameterTable& table)
{
    table.AddPort(SourcePort);
    table.AddPort(ReceiverPort);
    table.Add("UseSeismicPilot", PilotPort,
              "a seismic file is linked for the pilots; they are built all the same");
    table.Add("UseWindowDefinition", UseWindowDefinition, "for the dialog");
    table.Add("UseFixedWindow", UseFixedWindow, "for the dialog");
    DescribeCorrelationWindow(table, WindowStart, WindowStop);
    table
        .Add("PilotStackType", PilotStackType,
             "stacks written to the following file: 0 none, 1 midpoint, 2 source, 3 receiver, 4 source and "
             "receiver, 5 midpoint and source, 6 midpoint and receiver, 7 all three")
        .OneOf({Stacks::None, Stacks::Midpoint, Stacks::Source, Stacks::Receiver, Stacks::SourceAndReceiver,
                Stacks::MidpointAndSource, Stacks::MidpointAndReceiver, Stacks::All});
    // At 0 or below no lag but 0 would be searched, and no static would change.
    table
        .Add("MaximumStatic", MaximumStatic,
             "largest update of a static, and the reach of the correlation, ms")
        .Above(0)
        .Samples()
        .Needs("at least half a sample interval");
    table.Add("TerminationPercentage", TerminationPercentage,
              "the iterations end when the stack power grows less, %");
    table.Add("MaximumIterations", MaximumIterations, "most iterations").Count().AtLeast(1);
    table.Add("MinimumFold", MinimumFold, "records with fewer traces are not used");
    table.Add("ComputeSource", ComputeSource, "kept for the dialog, without effect");
    table.Add("ComputeReceiver", ComputeReceiver, "kept for the dialog, without effect");
    table.Add("SmoothSourceTerm", SmoothSourceTerm, "kept for the dialog");
    table.Add("SmoothReceiverTerm", SmoothReceiverTerm, "kept for the dialog");
    table.Add("Source_RadiusOfSmoothing", Source_RadiusOfSmoothing, "kept for the dialog, without effect");
    table.Add("Receiver_RadiusOfSmoothing", Receiver_RadiusOfSmoothing,
              "kept for the dialog, without effect");
}

void SbStackPowerOptimizationStatics::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AppendCardFileNames(*this, parameters, {{1317, "SeismicPilot"}});
}

// The window from the samples nearest WindowStart and WindowStop on the traces' own axis: its first
// sample, and the count of sample intervals that it spans.
std::pair<int, int> SbStackPowerOptimizationStatics::WindowOn(const TraceAxis& axis) const
{
    // The sample at last is not part of the count: 1000 to 2000 ms at 4 ms on traces from 0 ms
    // gives first 250, last 500 and a length of 250, samples 250 to 499. On traces of 400 samples
    // last is cut to 399 and the length is 149. A window off the traces gives 0 or less, which
    // SetUpWindow, InputObjection and DescribeGiven each have to catch.
    const int first = std::max(axis.NearestSample(WindowStart), 0);
    const int last = std::min(axis.NearestSample(WindowStop), axis.Samples - 1);
    return {first, last - first};
}

QString SbStackPowerOptimizationStatics::InputObjection(const DatasetDescription& input) const
{
    const TraceAxis axis = TraceAxis::Of(input);
    return CorrelationWindowObjection(WindowStart, WindowStop, WindowOn(axis).second, axis.ReachText(), 0,
                                      axis.Start, 0);
}

bool SbStackPowerOptimizationStatics::SetUpWindow(const TraceAxis& axis)
{
    const float interval = SampleInterval();
    const auto [first, length] = WindowOn(axis);
    const int last = first + length;
    // Once a window stands, its length is passed along, because m_shifted, the shifter and the
    // blocks already in m_windows are laid out for that length. A first window passes 0.
    const QString objection =
        CorrelationWindowObjection(WindowStart, WindowStop, last - first, axis.ReachText(),
                                   Input().RecordNumber, axis.Start, m_windowAxis ? m_length : 0);
    if (!objection.isEmpty())
        return Refuse(objection);
    m_first = first;
    m_length = last - first;
    // 24 ms at 4 ms is a reach of 6 samples. It is counted with the step's sample interval,
    // whereas the window stands on the axis handed in.
    m_reach = std::max(RoundedSamples(MaximumStatic, interval), 0);
    if (!HoldsSamples("MaximumStatic", MaximumStatic, m_reach))
        return false;
    // Set last, so a refused window does not count as placed.
    m_windowAxis = axis;
    return true;
}

// Prepares m_places, which turns trace headers into term keys. A 2D or 3D survey needs a bin grid
// without fault; a crooked line needs its line geometry, and there only the first line and
// location numbers of the grid are set, 0 where the survey leaves them unassigned.
bool SbStackPowerOptimizationStatics::SetUpGrid()
{
    m_places.Dimension = Project()->SurveyDimension;
    const SurveyRecord survey = Survey();
    if (m_places.Dimension != SurveyType::TwoD && m_places.Dimension != SurveyType::ThreeD &&
        m_places.Dimension != SurveyType::CrookedLine)
        return Refuse("the survey must be 2D, 3D or 2.5D");
    if (!survey.SurveyIsDefined)
        return Fail(QString("Survey bins have not been defined.  %1 requires that survey bins be defined.  "
                            "Correct and resubmit.")
                        .arg(GetName()));
    if (m_places.Dimension != SurveyType::CrookedLine) {
        if (const QString fault = SurveyBinGridFault(survey, m_places.Dimension); !fault.isEmpty())
            return Refuse(fault);
        m_places.Grid = SurveyBinGrid(survey, m_places.Dimension).value();
        return true;
    }
    m_places.Line = SurveyCrookedLine(*this);
    m_places.Grid.FirstLine = IsDefinedInt(survey.FirstInline) ? survey.FirstInline : 0;
    m_places.Grid.FirstLocation = IsDefinedInt(survey.FirstCrossline) ? survey.FirstCrossline : 0;
    return m_places.Line != nullptr;
}

bool SbStackPowerOptimizationStatics::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // An axis left from an earlier job would hold the new window to the old length, and
    // m_cardsReady goes back to false because nothing has been solved yet.
    m_windowAxis.reset();
    m_cardsReady = false;
    if (!SetUpWindow(TraceAxis::Of(InputData())))
        return false;
    if (PilotStackType != Stacks::None && !m_stacks.Find(*this))
        return false;
    if (!m_sourceCard.Open(*this, SourcePort, NoDirectory) ||
        !m_receiverCard.Open(*this, ReceiverPort, NoDirectory) || !SetUpGrid())
        return false;

    if (ComputeSource == 0 || ComputeReceiver == 0 || SmoothSourceTerm || SmoothReceiverTerm)
        WarnOnce(QString("%1: source and receiver statics are both estimated, and neither is smoothed; the "
                         "term and smoothing choices of the dialog do not change that.")
                     .arg(GetName()));

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    // The stacks are written as records of field files 1, 2 and 3, a trace for each term.
    output.SortKeys = {.Primary = TraceHeaderKey::FieldFile,
                       .Secondary = TraceHeaderKey::Channel,
                       .Flag = RecordFlag::OnPrimary};

    m_samples.resize(SamplesPerTrace());
    m_shifted.resize(m_length);
    m_shifter.Prepare(m_length, numerics::ShiftMode::Fractional, TraceShifter::Ends::AsTheyAre);
    // The windows, model, pilots and stations are emptied together: a block left in m_windows
    // would put every later trace out of step with the model.
    m_windows.clear();
    m_model = std::make_unique<SurfaceConsistentModel>();
    m_pilots.clear();
    for (StationMap& stations : m_stations.Values)
        stations.clear();
    return true;
}

void SbStackPowerOptimizationStatics::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key : {Fold, FieldFile, Channel, CmpLine, CmpLocation, SourceLine,
                                     SourceLocation, ReceiverLine, ReceiverLocation})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

bool SbStackPowerOptimizationStatics::ProcessRecord()
{
    // A record below the fold is passed over without an error and leaves nothing in the model or
    // the windows.
    if (Input().TraceCount() < MinimumFold)
        return true;
    // The record's traces are stacked together, so they share one axis, on which the window stands.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // The first live trace stands for the record, and a record of dead traces leaves the window as
    // it is. On a new axis m_first moves while the length has to stay: for 4 ms traces starting at
    // 200 ms in place of 0, a window from 1000 ms begins at sample 200 instead of 250.
    const auto live = std::ranges::find(Input(), false, &SeismicTrace::IsDead);
    if (live != Input().end() && TraceAxis::Of(*live) != *m_windowAxis && !SetUpWindow(TraceAxis::Of(*live)))
        return false;
    for (const SeismicTrace& trace : Input()) {
        // A trace off the crooked line is left out.
        const std::optional<ByTermKind<TermKey>> keys = m_places.KeysOf(trace.Header);
        // Left out before anything is stored, so the trace takes neither a block nor a place in
        // the model.
        if (!keys)
            continue;
        trace.GetSamples(m_samples);
        // Appends exactly m_length samples: with 250 to a window, the third trace's block begins
        // at 500. AddTrace has to follow for the same trace, in the same order.
        m_windows.insert(m_windows.end(), m_samples.begin() + m_first,
                         m_samples.begin() + m_first + m_length);
        m_model->AddTrace(trace.Header, *keys);
        for (const TermKind kind : {TermKind::Source, TermKind::Receiver})
            NoteStation(m_stations[kind], kind, trace.Header, (*keys)[kind]);
    }
    return true;
}

// The stacks of the terms, as long as the correlation window.
bool SbStackPowerOptimizationStatics::DescribeGiven(DatasetDescription& data) const
{
    // Only the length is given here; a window that misses the traces returns false and leaves the
    // description unchanged.
    const int length = WindowOn(TraceAxis::Of(data)).second;
    if (length <= 0)
        return false;
    data.SamplesPerTrace = length;
    return true;
}
