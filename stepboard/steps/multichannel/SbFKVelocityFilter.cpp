#include "steps/multichannel/SbFKVelocityFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/PanelExtension.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

const StepInfo SbFKVelocityFilter::Info{
    .Code = 604,
    .Title = "Apply F-K Velocity Filter",
    .Help = "FilteringSteps.html#ApplyFKVelocityFilter",
    .Summary = "Rejects or passes the events whose apparent velocity lies between two velocities.",
    .MultiThread = true,
    .Details =
        "<p>At each wavenumber the fan holds the frequencies from the wavenumber times MinimumVelocity "
        "to the wavenumber times MaximumVelocity, with raised-cosine ramps of TaperLength frequency "
        "samples where it ends inside the spectrum; a fan that reaches 0 Hz or the last frequency has "
        "no ramp there. Events flatter than the transform's first wavenumber lie at wavenumber 0, "
        "which the fan reaches up to MaximumVelocity times half the wavenumber step. A fan from 0 to "
        "a very large velocity thus passes, or rejects, the whole record.</p>\n"
        "<p>Wavenumber 0 lies between the two sides, and a single-sided fan takes half of it. An event "
        "flat across the record, outside the fan, thus keeps about half its amplitude in the middle of the "
        "record with the pass filter, and the whole of it with the reject filter, whatever the number of "
        "traces.</p>\n"
        "<p>Before the transform the record is extended with zeros by half its traces (at least five) "
        "and a quarter of its samples, so that what the filter spreads beyond the record's sides dies "
        "away there rather than coming round at the other side. The ramps count the frequency samples of the "
        "traces' own length, and so keep their width in Hz.</p>",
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
    // Half as many columns of zeros as traces, five at least: the fan spreads an event that ends inside the
    // record far across the traces, and a quarter of them still brought back half of what reached the
    // other side.
    const int traces = std::max(Input().TraceCount(), TracesPerRecord());
    const int wavenumbers = ExtendedLength(traces, std::max(5, (traces + 1) / 2), TransformParity::Even);
    if (wavenumbers == 0)
        return Refuse("a record has too many traces for the transform");

    FkPanel panel(Input(), m_axis.Length, wavenumbers, m_axis.AgcSamples);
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
