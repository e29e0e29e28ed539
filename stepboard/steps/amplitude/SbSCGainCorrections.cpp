#include "steps/amplitude/SbSCGainCorrections.h"

#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/kit/Amplitudes.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/kit/TimeWindow.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <utility>

using numerics::truncate_to;

const StepInfo SbSCGainCorrections::Info{
    .Code = 112,
    .Title = "Surface Consistent Gain Corrections",
    .Help = "AmplitudeAdjustmentSteps.html#SurfaceConsistentGainCorrections",
    .Summary =
        "Splits the traces' amplitudes into source, receiver, structure and offset terms, and writes gain cards.",
    .WritesFiles = true,
    .SurveyReads = STEPBOARD_SURVEY_LINE_READS " " STEPBOARD_SURVEY_GRID_READS,
};

void SbSCGainCorrections::Describe(ParameterTable& table)
{
    DescribeWindow(table, true);
    table.Add("ComputeLogAmplitude", ComputeLogAmplitude,
              "1 split the logarithm of the RMS and write factors, 0 split the RMS and write differences; "
              "any other value counts as 1");
    table
        .Add("RmsToleranceLevel", RmsToleranceLevel,
             "the iterations end when the terms change by less; 0 runs every iteration")
        .AtLeast(0);
    table.Add("ComputeSource", Compute[TermKind::Source], "solve for the source terms");
    table.Add("ComputeReceiver", Compute[TermKind::Receiver], "solve for the receiver terms");
    table.Add("ComputeStructure", Compute[TermKind::Midpoint],
              "solve for the CMP terms, which are not written");
    table.Add("ComputeOffset", Compute[TermKind::Offset], "solve for the offset terms");
    table.Add("OutputSource", SourcePort, "write the linked source gain card");
    table.Add("OutputReceiver", ReceiverPort, "write the linked receiver gain card");
    table.Add("OutputOffset", OffsetPort, "write the linked offset gain card");
    table.Add("RemoveLinearTrend", RemoveLinearTrend, "has no effect").As(ParameterType::Integer);
}

bool SbSCGainCorrections::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!OpenCard(m_sourceCard, SourcePort) || !OpenCard(m_receiverCard, ReceiverPort) ||
        !OpenCard(m_offsetCard, OffsetPort) || !SetUpBinGrid())
        return false;

    m_samples = numerics::WorkArray<float>(SamplesPerTrace());
    SetOutputRule(OutputRule::PassInput);
    return true;
}

// An offset bin is two midpoint bins wide on a line, and four in an area.
bool SbSCGainCorrections::SetUpBinGrid()
{
    const SurveyRecord survey = Survey();
    if (!survey.SurveyIsDefined)
        return Fail(
            QString(
                "Survey bins have not been defined.  %1 requires that survey bins be defined.  Correct and resubmit.")
                .arg(GetName()));
    if (const QString fault = SurveyBinGridFault(survey, Project()->SurveyDimension); !fault.isEmpty())
        return Refuse(fault);
    m_grid = SurveyBinGrid(survey, Project()->SurveyDimension).value();
    const double along = std::abs(m_grid.LocationSpacing), across = std::abs(m_grid.LineSpacing);
    m_offsetBinWidth = static_cast<float>(
        Project()->SurveyDimension == SurveyType::TwoD ? 2 * along : 4 * std::max(along, across));
    return true;
}

bool SbSCGainCorrections::ProcessRecord()
{
    for (const SeismicTrace& trace : Input()) {
        const ByTermKind<TermKey> keys = TermKeys(trace.Header);
        const std::optional<float> amplitude = MeasureAmplitude(trace);
        if (amplitude)
            m_decomposition.AddTrace(trace.Header, keys, *amplitude);
        for (const TermKind kind : {TermKind::Source, TermKind::Receiver})
            NoteStation(m_stations[kind], kind, trace.Header, keys[kind], amplitude.has_value());
    }
    return true;
}

// Without moveout every trace is measured in the same window, which must hold some of it: otherwise the job
// would pass every record and fail only at its end.
QString SbSCGainCorrections::InputObjection(const DatasetDescription& input) const
{
    const TraceAxis axis = TraceAxis::Of(input);
    if (ApplyLMO || axis.Samples < 1 || !axis.Between(WindowStart, WindowStop).IsEmpty())
        return {};
    return QString(
               "the design window from WindowStart %1 ms to WindowStop %2 ms holds no sample of the traces, %3")
        .arg(static_cast<double>(WindowStart))
        .arg(static_cast<double>(WindowStop))
        .arg(axis.ReachText());
}

// Nothing for a dead trace, and for a window that is empty, silent or not finite.
std::optional<float> SbSCGainCorrections::MeasureAmplitude(const SeismicTrace& trace)
{
    const float delay = ApplyLMO ? LinearMoveoutTime(trace.Header.Offset, MoveoutVelocity) : 0;
    const TimeWindow window = TraceAxis::Of(trace).Between(WindowStart + delay, WindowStop + delay);
    if (trace.IsDead() || window.IsEmpty())
        return std::nullopt;

    const std::span<float> samples = m_samples.span().first(window.Length);
    trace.GetSampleRange(samples, window.Start);
    const float rms = FiniteOrZero(RmsAmplitude(samples));
    if (rms == 0)
        return std::nullopt;
    return ComputeLogAmplitude != 0 ? std::log(rms) : rms;
}

// A location always comes from the coordinates; a line only in 3-D data, and otherwise from the header.
ByTermKind<TermKey> SbSCGainCorrections::TermKeys(const TraceHeaderValues& header) const
{
    using enum TermKind;
    ByTermKind<TermKey> keys;
    for (const TermKind kind : {Source, Receiver, Midpoint}) {
        const TermHeaders& place = HeadersOf(kind);
        const BinPosition bin =
            ConvertToBinGrid(header.Value(place.Easting), header.Value(place.Northing), m_grid);
        const double line = InputData().Is3D() ? bin.Line : header.Value(place.Line);
        // Rounded down: a station before the first bin has a term of its own, not the first bin's.
        keys[kind] = {numerics::floor_to(line - m_grid.FirstLine),
                      numerics::floor_to(bin.Location - m_grid.FirstLocation)};
    }
    keys[Offset].Location = truncate_to(std::abs(header.Offset) / m_offsetBinWidth);
    return keys;
}

// A station is placed by its first measured trace or, while it has none, by its first trace. The gains are
// solved once the records are through, and a card that cannot be written fails the job here, before any
// output is put in place.
void SbSCGainCorrections::EndOfData()
{
    if (!WritesProducts())
        return;
    if (m_decomposition.Model().TraceCount() == 0) {
        Refuse(QString(
                   "no live trace has data in the design window from WindowStart %1 ms to WindowStop %2 ms%3")
                   .arg(static_cast<double>(WindowStart))
                   .arg(static_cast<double>(WindowStop))
                   .arg(ApplyLMO ? QString(", delayed by the offset over MoveoutVelocity %1")
                                       .arg(static_cast<double>(MoveoutVelocity))
                                 : QString()));
        return;
    }

    m_decomposition.SolveTerms(Compute, RmsToleranceLevel, *Console());
    Console()->Message("Writing gain corrections.");
    m_cardsReady = PrepareCard(m_sourceCard, StationGains(TermKind::Source)) &&
                   PrepareCard(m_receiverCard, StationGains(TermKind::Receiver)) && PrepareOffsetGains();
}

void SbSCGainCorrections::FinalizeJob()
{
    if (!std::exchange(m_cardsReady, false) || !WritesProducts())
        return;
    if (WriteCard(m_sourceCard) && WriteCard(m_receiverCard))
        WriteCard(m_offsetCard);
}

double SbSCGainCorrections::GainOf(const SurfaceConsistentTerm& term) const
{
    return ComputeLogAmplitude != 0 ? std::exp(term.TermValue) : term.TermValue;
}

// Every station gets a row, because SbApplyGain zeroes the traces of one that has none.
std::vector<CorrectionRecord> SbSCGainCorrections::StationGains(TermKind kind) const
{
    std::vector<CorrectionRecord> corrections;
    for (const auto& [number, station] : m_stations[kind]) {
        const SurfaceConsistentTerm* const term = m_decomposition.Model().Find(kind, station.Term);
        corrections.push_back({.Line = number.first,
                               .Location = number.second,
                               .Easting = station.Easting,
                               .Northing = station.Northing,
                               .Factor = term ? GainOf(*term) : 1});
    }
    return corrections;
}

bool SbSCGainCorrections::PrepareOffsetGains()
{
    std::vector<CorrectionRecord> corrections;
    for (const auto& [key, term] : m_decomposition.Model().Terms(TermKind::Offset))
        corrections.push_back(
            {.Offset = static_cast<float>(key.Location) * m_offsetBinWidth, .Factor = GainOf(term)});
    return PrepareCard(m_offsetCard, corrections);
}
