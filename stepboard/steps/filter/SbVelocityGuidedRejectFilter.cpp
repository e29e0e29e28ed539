#include "steps/filter/SbVelocityGuidedRejectFilter.h"

#include "base/RecordBudget.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/containers/Shifts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

const StepInfo SbVelocityGuidedRejectFilter::Info{
    .Code = 646,
    .Title = "Velocity-Guided Noise Rejection Filtering",
    .Help = "FilteringSteps.html#VelocityGuidedNoiseRejectionFilter",
    .Summary = "Removes linear events of one apparent velocity from each gather.",
    .MultiThread = true,
    .Details =
        "<p>Every live trace is delayed by the linear moveout of its offset to the time of the farthest "
        "before the filter runs across the traces, so the panel is as long as a trace and the moveout "
        "of the largest offset together. On a spread that grows with its traces the time grows with "
        "their square (docs/performance.md gives the times of a shot of 1,000 and of 4,000 traces). A velocity so "
        "low that the panel would take more memory than one record may is refused, naming the record.</p>",
    .SpansPanel = true,
};

void SbVelocityGuidedRejectFilter::Describe(ParameterTable& table)
{
    table.Add("ApparentVelocity", ApparentVelocity, "of the events to reject, offset units per second")
        .Above(0)
        .Needs("high enough that the moveout of the record's offsets can be held");
    table.Add("PcentNyq", PcentNyq, "corner of the spatial low cut, percent of the spatial Nyquist frequency")
        .Above(0)
        .Below(100);
    table.Add("DBperOctave", DBperOctave, "roll-off of the spatial low cut, dB per octave; 6 for each pole")
        .Above(0);
}

bool SbVelocityGuidedRejectFilter::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    if (IsCopy())
        return true;

    constexpr std::array gatherKeys{FieldFile, Cmp, CmpLocation, SourceLocation, ReceiverLocation};
    const int level = static_cast<int>(keys.Flag);
    const bool hasInnerLevel = level >= 0 && level + 1 < SortLevelCount;
    if (!hasInnerLevel || std::ranges::count(gatherKeys, keys.Keys()[level]) == 0) {
        message = "Velocity Guided Noise Reject Filter process requires the record key to be Field File ID, "
                  "Source or Receiver Location, CMP or CMP Location";
        return false;
    }
    if (keys.Keys()[level + 1] == None) {
        message = "Velocity Guided Noise Reject Filter process requires each record to have multiple offsets";
        return false;
    }
    return true;
}

bool SbVelocityGuidedRejectFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_lowCut = {numerics::FilterPass::High, static_cast<float>(std::numbers::pi * PcentNyq / 100),
                numerics::butterworth_pole_count(DBperOctave)};
    return true;
}

bool SbVelocityGuidedRejectFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    std::vector<SeismicTrace*> live;
    for (SeismicTrace& trace : Output()) {
        if (trace.IsDead())
            trace.ZeroSamples();
        else
            live.push_back(&trace);
    }
    if (live.size() < 2)
        return true;

    if (!Flatten(live))
        return false;
    FilterAcrossTraces();
    Unflatten(live);
    return true;
}

double SbVelocityGuidedRejectFilter::Moveout(const SeismicTrace& trace) const
{
    return std::abs(double{trace.Header.Offset}) / (SampleInterval() * 0.001 * ApparentVelocity);
}

// Every trace is delayed to the time of the farthest, so that no sample leaves the panel. Each stands
// after a zero column, so that the sample that a delay brings in before the trace's first lies between
// zero and that first, as on the trace padded with zeros. A trace is laid in at the whole samples of its
// delay and shifted by the fraction left: a delay of millions of samples, which single precision holds to
// a quarter of a sample or worse, keeps its fraction, and the record does not depend on how far its
// farthest trace lies.
bool SbVelocityGuidedRejectFilter::Flatten(std::span<SeismicTrace* const> traces)
{
    double longestDelay = 0;
    for (const SeismicTrace* trace : traces)
        longestDelay = std::max(longestDelay, std::ceil(Moveout(*trace)));

    const auto rows = static_cast<int>(traces.size());
    const double columns = longestDelay + SamplesPerTrace() + 1;
    // The panel is held to one record's memory, as any record is.
    const QString beyond =
        numerics::fits_integer(rows * columns)
            ? RecordBeyondBudget(rows, static_cast<qint64>(columns), "the traces delayed by it")
            : QString("the traces delayed by it make a panel beyond the integers");
    if (!beyond.isEmpty())
        return Refuse(QString("ApparentVelocity is too low for the offsets of record %1: %2")
                          .arg(CurrentRecordNumber())
                          .arg(beyond));

    m_panel.assign(rows, numerics::truncate_to(columns), 0);
    m_delays.resize(rows);
    m_firstColumns.resize(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const double delay = longestDelay - Moveout(*traces[row]);
        const double whole = std::floor(delay);
        m_firstColumns[row] = 1 + static_cast<int>(whole);
        m_delays[row] = static_cast<float>(delay - whole);
        traces[row]->GetSamples(m_panel.rowSpan(row).subspan(m_firstColumns[row], SamplesPerTrace()));
    }
    kaj::shiftByVector2(m_panel, m_delays, kaj::AlongRows, 0, m_panel);
    return true;
}

void SbVelocityGuidedRejectFilter::FilterAcrossTraces()
{
    const std::ptrdiff_t rowBytes = std::ssize(std::as_bytes(m_panel.rowSpan(0)));
    for (float& top : m_panel.rowSpan(0))
        m_lowCut.apply(numerics::FloatsOut(&top, rowBytes, m_panel.rows));
}

void SbVelocityGuidedRejectFilter::Unflatten(std::span<SeismicTrace* const> traces)
{
    for (float& delay : m_delays)
        delay = -delay;
    kaj::shiftByVector2(m_panel, m_delays, kaj::AlongRows, 0, m_panel);
    for (int row = 0; row < m_panel.rows; ++row)
        traces[row]->SetSamples(m_panel.rowSpan(row).subspan(m_firstColumns[row], SamplesPerTrace()));
}
