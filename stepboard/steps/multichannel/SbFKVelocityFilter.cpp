#include "steps/multichannel/SbFKVelocityFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/PanelExtension.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int MostZeroTraces = 4096;

} // namespace

namespace {

const std::string FkVelocityFilterDetails =
    std::string(
        "<p>At each wavenumber the fan holds the frequencies from the wavenumber times MinimumVelocity "
        "to the wavenumber times MaximumVelocity, with raised-cosine ramps of TaperLength frequency "
        "samples where it ends inside the spectrum; a fan that reaches 0 Hz or the last frequency has "
        "no ramp there. Events flatter than the transform's first wavenumber lie at wavenumber 0, "
        "which the fan reaches up to MaximumVelocity times half the wavenumber step. A fan from 0 to "
        "a very large velocity thus passes, or rejects, the whole record.</p>\n"
        "<p>Wavenumber 0 lies between the two sides, and a single-sided fan takes half of it. An event "
        "flat across the record, outside the fan, thus keeps about half its amplitude in the middle of the "
        "record with the pass filter, and the whole of it with the reject filter, whatever the number of "
        "traces. Towards the record's sides the pass filter turns the event's phase: on the outermost "
        "traces of 12.5 m the sample at the event's time is 0.63 of its peak on 17, 48 and 96 traces, while "
        "the largest magnitude, 4 ms off the event's time, is 0.83 of it on 17 traces, 0.93 on 48 and all "
        "of it on 96, and the envelope's peak 0.85, 0.96 and 1.05; the reject filter keeps 0.87 of it there, "
        "at its time (a flat 25 Hz Ricker event on traces of 1 s at 2 ms, the default fan on one side, "
        "VelocityType 1; the same within 0.03 at 1 ms, for wavelets of 20 and 30 Hz and for the event at 440 "
        "ms, but for the times off the event, which follow the wavelet's period).</p>\n"
        "<p>Before the transform the record is extended with zero samples by a quarter of its length, and "
        "with zero traces as far as MaximumVelocity reaches in the traces' time, at least half as many "
        "traces as it holds (five at least) and with a single-sided fan four times as many, 4096 at most, "
        "so that the record is filtered as if padded with zeros: what the filter spreads beyond its sides "
        "dies away there rather than coming round at the other side. The ramps count the frequency samples "
        "of the traces' own length, and so keep their width in Hz.</p>\n"
        "<p>The fan's edges lie on the transform's frequency samples, whose spacing follows the traces' "
        "length, and its ramps span TaperLength of the traces' own frequency samples, so a longer trace "
        "gives a fan of other edges: a pass fan, whose output is the little that lies inside the fan, on a "
        "record differs from its output on the same record with zeros before and after it, where the "
        "reject fan's differs little. Either fan spreads a trace far stronger than its neighbours into them "
        "by a part of it that its edges and ramps set, so that beside a trace a hundred times as strong as "
        "the others, where a hundredth of it is as large as their events, a record and the same record "
        "with zeros about it differ by as much as those events, most with a TaperLength of tens.</p>\n") +
    FkShortAgcParagraph;

} // namespace

const StepInfo SbFKVelocityFilter::Info{
    .Code = 604,
    .Title = "Apply F-K Velocity Filter",
    .Help = "FilteringSteps.html#ApplyFKVelocityFilter",
    .Summary = "Rejects or passes the events whose apparent velocity lies between two velocities.",
    .MultiThread = true,
    .Details = FkVelocityFilterDetails.c_str(),
    .SpansPanel = true,
};

void SbFKVelocityFilter::Describe(ParameterTable& table)
{
    table.Add("UserTraceSpacing", UserTraceSpacing, "trace spacing, m or ft; 0 or below is taken as 1");
    // The fan lies between the two velocities; reversed, or equal, it holds no velocity.
    table
        .Add("MinimumVelocity", MinimumVelocity,
             "velocity of the first edge of the fan, m/s or ft/s, as the spacing")
        .AtLeast(0)
        .Below("MaximumVelocity");
    table.Add("MaximumVelocity", MaximumVelocity,
              "velocity of the second edge of the fan, m/s or ft/s, as the spacing");
    table.Add("TaperLength", TaperLength, "length of each ramp of the mask, frequency samples")
        .AtLeast(0)
        .Count();
    table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing,
              "non-zero: UserTraceSpacing; 0: the group interval");
    table
        .Add("VelocityType", VelocityType,
             "0 double sided, 1 single sided (positive offsets), 2 single sided (negative offsets)")
        .OneOf({Sides::Double, Sides::Positive, Sides::Negative});
    table.Add("FilterType", FilterType, "0 reject the fan, 1 pass it").OneOf({Zone::Reject, Zone::Pass});
    DescribeTaperAndAgc(table, TaperType, DoAGC, AgcLength);
}

bool SbFKVelocityFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_traceSpacing = SpecifyTraceSpacing != 0 ? UserTraceSpacing : InputData().GroupInterval;
    if (!(m_traceSpacing > 0)) {
        WarnOnce(QString("%1: the trace spacing, %2 of %3, is taken as 1.")
                     .arg(GetName())
                     .arg(m_traceSpacing)
                     .arg(SpecifyTraceSpacing != 0 ? "UserTraceSpacing" : "the input's group interval"));
        m_traceSpacing = 1;
    }
    const QString problem = FkTimeAxis::Shape(SamplesPerTrace(), SampleInterval(), DoAGC, AgcLength, m_axis);
    return problem.isEmpty() || Refuse(problem);
}

bool SbFKVelocityFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // The fan spreads an event that ends inside the record along its velocities, as far across the traces
    // as its highest velocity reaches in the record's time: so many columns of zeros, and half as many as
    // the traces, five at least, where that is more. A fan of one side divides the wavenumbers at 0, which
    // spreads the ends of a flat event across the whole transform, falling off only as the distance: there
    // four times as many as the traces. At most MostZeroTraces.
    const int traces = std::max(Input().TraceCount(), TracesPerRecord());
    const double recordTime = static_cast<double>(SamplesPerTrace()) * SampleInterval() / 1000;
    const int reach = MigrationReach(2 * MaximumVelocity, recordTime, m_traceSpacing);
    const int sides = VelocityType == Sides::Double ? (traces + 1) / 2 : 4 * traces;
    const int zeroTraces = std::min(std::max({5, sides, reach}), MostZeroTraces);
    const int wavenumbers = ExtendedLength(traces, zeroTraces, TransformParity::Even);
    if (wavenumbers == 0)
        return Refuse("a record has too many traces for the transform");

    FkPanel& panel = m_panel;
    panel.Load(Input(), m_axis.Length, wavenumbers, m_axis.AgcSamples);
    switch (VelocityType) {
    case Sides::Double:
        ApplyPositiveFan(panel);
        ApplyNegativeFan(panel);
        break;
    case Sides::Positive: ApplyPositiveFan(panel); break;
    case Sides::Negative: ApplyNegativeFan(panel); break;
    }
    panel.Store(Output());
    return true;
}

void SbFKVelocityFilter::ApplyPositiveFan(FkPanel& panel) const
{
    for (int column = 0; column <= panel.Wavenumbers() / 2; ++column)
        ApplyFan(panel, column, column);
}

void SbFKVelocityFilter::ApplyNegativeFan(FkPanel& panel) const
{
    // Wavenumber 0 is the positive fan's where both run; alone, this fan takes its half of it.
    if (VelocityType == Sides::Negative)
        ApplyFan(panel, 0, 0);
    for (int column = panel.Wavenumbers() / 2; column < panel.Wavenumbers(); ++column)
        ApplyFan(panel, column, column - panel.Wavenumbers());
}

// At wavenumber k the fan lies between the frequencies |k| x MinimumVelocity and |k| x MaximumVelocity.
// Wavenumber 0 stands for the half step about it, the events flatter than any other wavenumber holds: the
// fan reaches them up to the frequency of MaximumVelocity at the half step.
//
// That half step lies on both sides. A fan of one side takes half of wavenumber 0 and leaves the other
// half: were the column the positive side's alone, a flat event would keep, from the fan of either side,
// what the number of traces in the transform makes of that column's share of it.
void SbFKVelocityFilter::ApplyFan(FkPanel& panel, int column, int wavenumberIndex) const
{
    const float step = 1 / (static_cast<float>(panel.Wavenumbers()) * m_traceSpacing);
    const float wavenumber = std::abs(static_cast<float>(wavenumberIndex)) * step;
    const float highest = wavenumberIndex == 0 ? step / 2 : wavenumber;
    const int last = std::min(panel.MaskLength() - 1,
                              numerics::truncate_to(highest * MaximumVelocity / m_axis.FrequencyStep));
    const int first =
        std::min(last, numerics::truncate_to(wavenumber * MinimumVelocity / m_axis.FrequencyStep));
    std::vector<float> mask(panel.MaskLength());
    BuildFrequencyMask(first, last, m_axis.Ramp(TaperLength), FilterType == Zone::Pass, mask);
    if (wavenumberIndex == 0 && VelocityType != Sides::Double)
        std::ranges::transform(mask, mask.begin(), [](float value) { return (1 + value) / 2; });
    panel.ApplyMask(column, mask);
}
