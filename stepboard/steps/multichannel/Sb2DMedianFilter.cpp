/*
 * Runs a two-dimensional median over a whole record. ProcessRecord first refuses records whose
 * traces do not share a sample axis, then copies the traces into a panel with one row each,
 * filters it, and writes the rows back to the output. Nothing is carried from one record to the
 * next.
 */
#include "steps/multichannel/Sb2DMedianFilter.h"

#include "steps/kit/TraceAxis.h"
#include "voklib/kernels/MedianFilters.h"

#include <cstdlib>

const StepInfo Sb2DMedianFilter::Info{
    .Code = 635,
    .Title = "2D Median Filter",
    .Help = "FilteringSteps.html#TwoDimensionalMedianFilter",
    .Summary = "Gives every sample the median of a square window of samples and traces round it.",
    .MultiThread = true,
    .Details =
        "<p>A window lies wholly inside the record, and the samples nearer its edges than half a window "
        "repeat the nearest median, not the median of zero traces and samples beyond it: an event in "
        "the first or last samples, or one that crosses the first or last trace, keeps what zeros "
        "would take; from half a window in, the two agree.</p>",
    .SpansPanel = true,
};

void Sb2DMedianFilter::Describe(ParameterTable& table)
{
    table.Add("WindowSamples", WindowSamples, "window length in samples and in traces; the sign is ignored")
        .Count()
        .NotZero();
}

bool Sb2DMedianFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A negative length is still usable, so the job goes on after the warning.
    if (WindowSamples < 0)
        WarnOnce(QString("%1: WindowSamples %2 is taken as %3.")
                     .arg(GetName())
                     .arg(WindowSamples)
                     .arg(-WindowSamples));
    return true;
}

bool Sb2DMedianFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const int traces = Input().TraceCount();
    const int samples = SamplesPerTrace();
    // The member keeps its sign, so it is dropped again here: -5 gives 5, and the window spans 5
    // traces by 5 samples.
    const int window = std::abs(WindowSamples);
    kaj::KAJmat<float> panel(traces, samples);
    for (int trace = 0; trace < traces; ++trace)
        Input()[trace].GetSamples(std::span(panel.m[trace], samples));
    kaj::KAJmat<float> medians;
    kaj::medfilt2(panel, medians, window, window);
    // Row t came from input trace t and goes to output trace t, so the trace order is kept.
    for (int trace = 0; trace < traces; ++trace)
        Output()[trace].SetSamples(std::span(medians.m[trace], samples));
    return true;
}
