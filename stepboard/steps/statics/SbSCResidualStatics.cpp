/*
 * Measures how far each trace of a CMP gather lies from the gather's pilot and files the lags for
 * a surface-consistent solution. InitializeJob places the window, sets up the survey grid and
 * opens the cards before it describes the output and sizes the buffers, because both of these need
 * the window's length. For each gather, ProcessRecord checks that the window still fits, has
 * BuildPilot sum the traces, and adds every accepted lag to the terms of its trace. The model,
 * m_traceX and the station maps grow from record to record and are emptied when a job is
 * initialized.
 */
#include "steps/statics/SbSCResidualStatics.h"

#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "project/SurveyRecord.h"
#include "steps/kit/CmpGatherOrder.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/kit/TraceAxis.h"
#include "steps/statics/CardFileNames.h"
#include "steps/statics/StaticsCommon.h"
#include "steps/statics/StationPlaces.h"
#include "voklib/geometry/LineDefinition.h"

#include <algorithm>
#include <cmath>

using numerics::truncate_to;

const StepInfo SbSCResidualStatics::Info{
    .Code = 1811,
    .Title = "Surface Consistent Residual Statics",
    .Help = "StaticsSteps.html#SurfaceConsistentResidualStatics",
    .Summary =
        "Solves the lags of CMP gathers against their pilots for surface-consistent source and receiver "
        "statics, and writes them to the linked cards.",
    .WritesFiles = true,
    .SurveyReads = STEPBOARD_SURVEY_LINE_READS " " STEPBOARD_SURVEY_GRID_READS
                                               " " STEPBOARD_SURVEY_CROOKED_LINE_READS " LineNumber",
};

void SbSCResidualStatics::Describe(ParameterTable& table)
{
    table.AddPort(SourcePort);
    table.AddPort(ReceiverPort);
    table.Add("UseSeismicPilot", PilotPort,
              "a seismic file is linked for the pilots; the pilots are built all the same");
    table.Add("UseWindowDefinition", UseWindowDefinition, "for the dialog");
    table.Add("UseFixedWindow", UseFixedWindow, "for the dialog");
    DescribeCorrelationWindow(table, WindowStart, WindowStop);
    table.Add("RefinePilot", RefinePilot, "1: the pilot sums the traces aligned with the first pilot");
    table.Add("OutputPilot", OutputPilot,
              "1: each gather leaves as its pilot; 0: the gathers pass unchanged");
    // At 0 or below no lag but 0 would be searched, and every static would be 0.
    table.Add("MaximumStatic", MaximumStatic, "largest lag searched and filed, ms")
        .Above(0)
        .Samples()
        .Needs("at least half a sample interval");
    table.Add("RmsDifference", RmsDifference, "the solution ends when the RMS change falls by less, ms");
    table.Add("MinimumFold", MinimumFold, "fewest traces of a gather that is used, and of a structure term");
    table.Add("ComputeSource", ComputeSource, "1: solve the source terms");
    table.Add("ComputeReceiver", ComputeReceiver, "1: solve the receiver terms");
    table.Add("ComputeStructure", ComputeStructure, "1: solve the structure terms");
    table.Add("ComputeResidualMoveout", ComputeResidualMoveout, "1: solve the residual moveout terms");
    table.Add("SmoothSourceTerm", SmoothSourceTerm, "smooth the source terms after each sweep");
    table.Add("SmoothReceiverTerm", SmoothReceiverTerm, "smooth the receiver terms after each sweep");
    table.Add("SmoothStructureTerm", SmoothStructureTerm, "smooth the structure terms after each sweep");
    table.Add("SmoothRNMOTerm", SmoothRNMOTerm, "smooth the residual moveout terms after each sweep");
    table
        .Add("Source_RadiusOfSmoothing", Source_RadiusOfSmoothing,
             "of the source terms, in the survey's unit")
        .AtLeast(0)
        .CheckedIf(SmoothSourceTerm, "with SmoothSourceTerm on");
    table.Add("Receiver_RadiusOfSmoothing", Receiver_RadiusOfSmoothing, "of the receiver terms")
        .AtLeast(0)
        .CheckedIf(SmoothReceiverTerm, "with SmoothReceiverTerm on");
    table.Add("Structure_RadiusOfSmoothing", Structure_RadiusOfSmoothing, "of the structure terms")
        .AtLeast(0)
        .CheckedIf(SmoothStructureTerm, "with SmoothStructureTerm on");
    table.Add("RNMO_RadiusOfSmoothing", RNMO_RadiusOfSmoothing, "of the residual moveout terms, in offset")
        .AtLeast(0)
        .CheckedIf(SmoothRNMOTerm, "with SmoothRNMOTerm on");
    table.Copy(UsesSeismicPilot);
}

void SbSCResidualStatics::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AppendCardFileNames(*this, parameters, {{1317, "SeismicPilot"}});
}

// The window from the samples nearest WindowStart and WindowStop on the traces' own axis, cut to the
// traces: its first sample and the one after its last.
std::pair<int, int> SbSCResidualStatics::WindowOn(const TraceAxis& axis) const
{
    // A window reaching past the traces is cut here, not refused. Traces from 1200 ms at 4 ms with
    // a window of 1000 to 2000 ms give -50, raised to 0, and 200, so 200 samples remain. A window
    // wholly off the traces gives an end at or before the first sample, which SetUpWindow and
    // DescribeGiven have to catch.
    return {std::max(axis.NearestSample(WindowStart), 0),
            std::min(axis.NearestSample(WindowStop), axis.Samples)};
}

bool SbSCResidualStatics::SetUpWindow(const TraceAxis& axis)
{
    const float interval = SampleInterval();
    // 24 ms at an interval of 4 ms is a reach of 6 samples; a negative count is raised to 0 before
    // HoldsSamples judges it.
    m_reach = std::max(RoundedSamples(MaximumStatic, interval), 0);
    if (!HoldsSamples("MaximumStatic", MaximumStatic, m_reach))
        return false;
    const auto [first, end] = WindowOn(axis);
    // The last argument is the length in use, or 0 while no window stands. The pilot buffers and
    // the shifter are sized once in InitializeJob, so a window placed for a later record has to
    // keep that length.
    const QString objection =
        CorrelationWindowObjection(WindowStart, WindowStop, end - first, axis.ReachText(),
                                   Input().RecordNumber, axis.Start, m_windowAxis ? m_length : 0);
    if (!objection.isEmpty())
        return Refuse(objection);
    m_first = first;
    m_length = end - first;
    m_windowAxis = axis;
    return true;
}

// The record's traces are summed into its pilot, so they share one axis, on which the window stands.
bool SbSCResidualStatics::PlaceWindowOnRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // The first live trace speaks for the record, since RecordAxisObjection has passed. A record
    // of dead traces only keeps the window where it was. m_windowAxis is read without a test,
    // which relies on InitializeJob having placed a window first.
    const auto live = std::ranges::find(Input(), false, &SeismicTrace::IsDead);
    if (live == Input().end() || TraceAxis::Of(*live) == *m_windowAxis)
        return true;
    return SetUpWindow(TraceAxis::Of(*live));
}

// Fills m_places for the survey's dimension, and with it the bin spacings and the width of the
// offset classes, twice the larger spacing. Each kind of survey takes its bin size from another
// source: the dataset's CMP interval in 2D, the bin grid in 3D, the inline dimension on a crooked
// line.
bool SbSCResidualStatics::SetUpGrid()
{
    m_places.Dimension = Project()->SurveyDimension;
    const SurveyRecord survey = Survey();
    const bool isLine = m_places.Dimension == SurveyType::TwoD;
    if (!isLine && m_places.Dimension != SurveyType::ThreeD && m_places.Dimension != SurveyType::CrookedLine)
        return Refuse("the survey must be 2D, 3D or 2.5D");
    if (!survey.SurveyIsDefined)
        return Fail(QString("Survey bins have not been defined.  %1 requires that survey bins be defined.  "
                            "Correct and resubmit.")
                        .arg(GetName()));
    switch (m_places.Dimension) {
    case SurveyType::TwoD: {
        const double spacing = InputData().CmpInterval;
        // Written as a negated comparison so that NaN is refused as well as 0.
        if (!(std::abs(spacing) > 0))
            return Refuse("a 2D dataset needs its CMP interval");
        // The direction is the one that the geometry of the line fitted; without it, none is guessed.
        if (!IsDefinedDouble(survey.InlineSine) || !IsDefinedDouble(survey.InlineCosine))
            return Refuse(
                "the 2D survey gives its line no direction: InlineSine and InlineCosine are unassigned");
        // The grid keeps the sign of the CMP interval, while the spacings below take its size. One
        // spacing serves both directions, and first numbers that the survey leaves unassigned
        // count from 0.
        m_places.Grid = {.Sine = survey.InlineSine,
                         .Cosine = survey.InlineCosine,
                         .LineSpacing = spacing,
                         .LocationSpacing = spacing,
                         .FirstLine = IsDefinedInt(survey.FirstInline) ? survey.FirstInline : 0,
                         .FirstLocation = IsDefinedInt(survey.FirstCrossline) ? survey.FirstCrossline : 0,
                         .LineIncrement = 1,
                         .LocationIncrement = 1};
        m_lineSpacing = m_locationSpacing = std::abs(spacing);
        m_classWidth = static_cast<float>(2 * std::abs(spacing));
        return true;
    }
    case SurveyType::ThreeD: {
        // The fault check has to come before value(), which throws when there is no grid.
        if (const QString fault = SurveyBinGridFault(survey, SurveyType::ThreeD); !fault.isEmpty())
            return Refuse(fault);
        m_places.Grid = SurveyBinGrid(survey, SurveyType::ThreeD).value();
        m_lineSpacing = std::abs(m_places.Grid.LineSpacing);
        m_locationSpacing = std::abs(m_places.Grid.LocationSpacing);
        // Bins of 25 by 12.5 give classes 50 wide: the larger side counts.
        m_classWidth = static_cast<float>(2 * std::max(m_lineSpacing, m_locationSpacing));
        return true;
    }
    default:
        if (!IsDefinedDouble(survey.InlineDimension) || !(std::abs(survey.InlineDimension) > 0))
            return Refuse("a 2.5D survey needs its inline dimension. " +
                          SurveyParameterFault({"InlineDimension"}).chopped(1));
        // On a crooked line the geometry comes from the line itself; of the grid, only the first
        // line and location numbers are set here.
        m_places.Line = SurveyCrookedLine(*this);
        if (!m_places.Line)
            return false;
        m_places.Grid.FirstLine = IsDefinedInt(survey.FirstInline) ? survey.FirstInline : 0;
        m_places.Grid.FirstLocation = IsDefinedInt(survey.FirstCrossline) ? survey.FirstCrossline : 0;
        m_locationSpacing = std::abs(survey.InlineDimension);
        m_lineSpacing = 0; // no neighbouring lines
        m_classWidth = static_cast<float>(2 * m_locationSpacing);
        return true;
    }
}

bool SbSCResidualStatics::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    QString message;
    if (!CheckCmpGatherOrder(InputData().SortKeys, GetName(), {}, message))
        return Fail(message);
    // Forgets the axis of an earlier run of the job, so that the first window is not held to its
    // length.
    m_windowAxis.reset();
    if (!SetUpWindow(TraceAxis::Of(InputData())) || !SetUpGrid())
        return false;
    if (!m_sourceCard.Open(*this, SourcePort, NoDirectory) ||
        !m_receiverCard.Open(*this, ReceiverPort, NoDirectory))
        return false;

    if (OutputPilot != 0) {
        SetOutputRule(OutputRule::Shaped);
        SeismicData& output = DescribeOutput();
        // One trace per gather, as long as the window and starting at its first sample: 1000 to
        // 2000 ms at 4 ms gives 250 samples from 1000 ms.
        output.SamplesPerTrace = m_length;
        output.StartValue = m_windowAxis->TimeOfSample(m_first);
        output.TracesPerRecord = 1;
        output.SortKeys = DataSortKeys{};
        output.SortKeys.Primary = TraceHeaderKey::CmpLine;
        output.SortKeys.Secondary = InputData().Is3D() ? TraceHeaderKey::CmpLocation : TraceHeaderKey::Cmp;
    } else {
        SetOutputRule(OutputRule::PassInput);
    }

    m_samples.resize(SamplesPerTrace());
    m_pilot.resize(m_length);
    m_refined.resize(m_length);
    m_shifted.resize(m_length);
    m_shifter.Prepare(m_length, numerics::ShiftMode::Fractional, TraceShifter::Ends::AsTheyAre);
    m_model = std::make_unique<SurfaceConsistentModel>();
    m_traceX.clear();
    for (StationMap& stations : m_stations.Values)
        stations.clear();
    return true;
}

void SbSCResidualStatics::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::Fold);
}

// The plain sum of the windows; refined, of the windows aligned with that sum.
void SbSCResidualStatics::BuildPilot()
{
    std::ranges::fill(m_pilot, 0.0F);
    for (const SeismicTrace& trace : Input()) {
        trace.GetSamples(m_samples);
        for (int k = 0; k < m_length; ++k)
            m_pilot[k] += m_samples[m_first + k];
    }
    if (RefinePilot == 0)
        return;
    // m_pilot stays unchanged during this pass: every trace is aligned with the same first pilot,
    // so no lag depends on the order of the traces. Only afterwards does the refined sum replace
    // it.
    std::ranges::fill(m_refined, 0.0F);
    for (const SeismicTrace& trace : Input()) {
        trace.GetSamples(m_samples);
        std::copy_n(m_samples.begin() + m_first, m_length, m_shifted.begin());
        const numerics::CorrelationPeak peak = numerics::xcor_peak_lag(
            m_pilot, m_shifted, m_reach, m_reach, true, numerics::CorrelationInput::Samples, m_buffers);
        m_shifter.Shift(std::span(m_shifted), peak.Lag);
        for (int k = 0; k < m_length; ++k)
            m_refined[k] += m_shifted[k];
    }
    m_pilot = m_refined;
}

bool SbSCResidualStatics::ProcessRecord()
{
    // A gather below the fold is skipped without an error: 2 traces against a MinimumFold of 3
    // file no lag and note no station. When pilots are put out the output record is emptied, else
    // the gather passes unchanged.
    if (Input().TraceCount() < MinimumFold) {
        if (OutputPilot != 0)
            Output().Resize(0);
        return true;
    }
    if (!PlaceWindowOnRecord())
        return false;
    BuildPilot();
    const float interval = SampleInterval();
    for (const SeismicTrace& trace : Input()) {
        const std::optional<ByTermKind<TermKey>> keys = m_places.KeysOf(trace.Header, m_classWidth);
        // A trace without keys has still been summed into the pilot; it only files no lag.
        if (!keys)
            continue;
        trace.GetSamples(m_samples);
        const std::span<const float> window = std::span(m_samples).subspan(m_first, m_length);
        // The pilot first: a positive lag delays the trace onto it.
        const numerics::CorrelationPeak peak = numerics::xcor_peak_lag(
            m_pilot, window, m_reach, m_reach, true, numerics::CorrelationInput::Samples, m_buffers);
        const float lag = peak.Lag * interval;
        // The comparison is strict, so a lag at the very limit is left out: at 4 ms, a peak at 6
        // samples is 24 ms and fails a MaximumStatic of 24, while 5 samples, 20 ms, is filed.
        const bool isFiled = MaximumStatic > std::abs(lag);
        // Every station seen gets a row, whether its trace is filed or not.
        for (const TermKind kind : {TermKind::Source, TermKind::Receiver})
            NoteStation(m_stations[kind], kind, trace.Header, (*keys)[kind], isFiled);
        if (!isFiled)
            continue;
        // The same lag goes whole into the sum of each term of the trace; splitting it between the
        // terms is left to the solution.
        for (SurfaceConsistentTerm* term : m_model->AddTrace(trace.Header, *keys))
            term->ValueSum += lag;
        // In 3D, x is the offset class times its width, so class 4 of width 50 gives 200;
        // otherwise it is the trace's own offset. One entry is added per filed trace, which keeps
        // m_traceX in step with the model's traces.
        const float edge = static_cast<float>((*keys)[TermKind::Offset].Location) * m_classWidth;
        m_traceX.push_back(m_places.Dimension == SurveyType::ThreeD ? edge : trace.Header.Offset);
    }
    if (OutputPilot != 0) {
        Output().Resize(1);
        SeismicTrace& pilot = Output()[0];
        pilot.Header = Input()[0].Header;
        // The pilot holds the window, and starts where it does on the record's axis.
        pilot.Header.StartTime = m_windowAxis->TimeOfSample(m_first);
        pilot.SetSamples(m_pilot);
    }
    return true;
}

// Without the pilots it hands on nothing that a later step could take.
bool SbSCResidualStatics::DescribeGiven(DatasetDescription& data) const
{
    if (OutputPilot == 0)
        return false;
    const TraceAxis axis = TraceAxis::Of(data);
    const auto [first, end] = WindowOn(axis);
    // The description is written only once the window is known to hold samples; a window off these
    // traces leaves it untouched.
    if (end <= first)
        return false;
    data.SamplesPerTrace = end - first;
    data.StartValue = axis.TimeOfSample(first);
    data.TracesPerRecord = 1;
    return true;
}
