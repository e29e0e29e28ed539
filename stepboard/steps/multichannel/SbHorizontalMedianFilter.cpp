/*
 * Replaces samples by medians taken across neighbouring traces, one sample index at a time.
 * InitializeJob turns the window length into a half width, which both median methods rely on.
 * ProcessRecord drops unwanted traces, copies the rest into an array turned so that each row runs
 * across the traces, filters row by row into a second array and writes that back. The quantile
 * method builds on the plain median: it runs it first and then revisits the traces whose window is
 * whole.
 */
#include "steps/multichannel/SbHorizontalMedianFilter.h"

#include "numerics/CheckedConversion.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <vector>

// MultiThread goes with a ProcessRecord that keeps its work arrays local and only reads
// m_halfWindow; a scratch buffer made a member would break that.
const StepInfo SbHorizontalMedianFilter::Info{
    .Code = 617,
    .Title = "Horizontal Median Filter",
    .Help = "FilteringSteps.html#HorizontalMedianFilter",
    .Summary = "Gives each sample the median of the same sample on a window of neighbouring traces.",
    .MultiThread = true,
    .Details = "<p>Near the ends of the record the window holds only the traces that there are, not zero "
               "traces beyond them, so that the first and last traces of an event that dips through them "
               "keep what zero traces would take (with the default window of 5 traces, the first two at "
               "each end); from the third trace in, a window of zero traces beyond the record "
               "would give the same.</p>"
               "<p>That holds from half a window in: a trace within half of WindowSamples of the record's "
               "ends has a window cut by them, so that a window of more traces than the record holds cuts "
               "every trace's. With WindowSamples 256 on a record of 17 traces, every trace takes the median "
               "of the record's 17 traces at its sample, not the median that zero traces beyond the record "
               "would give.</p>",
    .SpansPanel = true,
};

void SbHorizontalMedianFilter::Describe(ParameterTable& table)
{
    // Zero is allowed and gives a window of one trace, which leaves the values as they are.
    table.Add("WindowSamples", WindowSamples, "window length in traces; an even length is one more")
        .Count()
        .AtLeast(0);
    // No range is declared here: InitializeJob warns of a value beyond 0 to 100, and the clamp in
    // QuantileMedianAcrossTraces gives it the effect of the nearer end.
    table.Add("QuantileValue", QuantileValue,
              "quantile method: percent of the window that sets the band; beyond 0 to 100, the nearer end");
    table.Add("UseQuantileMethod", UseQuantileMethod, "replace only the values outside the quantile band");
    table.Add("UseVSPUpgoingOnly", UseVSPUpgoingOnly, "use and output only the traces of VSP component 1");
}

bool SbHorizontalMedianFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // An even length is raised to the next odd one so that the window has a middle trace: 4
    // becomes 5 and gives 2 traces on either side, as 5 does; 0 becomes 1 and gives none.
    m_halfWindow = (WindowSamples % 2 == 0 ? WindowSamples + 1 : WindowSamples) / 2;
    if (UseQuantileMethod && (QuantileValue < 0 || QuantileValue > 100))
        WarnOnce(QString("%1: QuantileValue %2 is taken as %3.")
                     .arg(GetName())
                     .arg(QuantileValue)
                     .arg(QuantileValue < 0 ? 0 : 100));
    return true;
}

bool SbHorizontalMedianFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // Done before the traces are counted, so that the windows reach across neighbouring upgoing
    // traces and no other component enters a median.
    if (UseVSPUpgoingOnly) {
        Output().RemoveTracesIf(
            [](const SeismicTrace& trace) { return trace.Header.Value(TraceHeaderKey::VspComponent) != 1; });
    }
    // A record may be left with no traces by the selection above; that is not an error.
    const int traces = Output().TraceCount();
    if (traces == 0)
        return true;

    const int samples = SamplesPerTrace();
    // Indexed by sample first, so that input[sample] is one contiguous row over the traces, as the
    // median methods take it.
    numerics::WorkArray<float, 2> input(traces, samples);
    numerics::WorkArray<float, 2> output(traces, samples);
    std::vector<float> row(samples);
    // Output() is both source and destination, so every trace is copied out before any is
    // overwritten; otherwise later medians would mix in filtered values.
    for (int trace = 0; trace < traces; ++trace) {
        Output()[trace].GetSamples(row);
        for (int sample = 0; sample < samples; ++sample)
            input[sample][trace] = row[sample];
    }
    for (int sample = 0; sample < samples; ++sample) {
        if (UseQuantileMethod)
            QuantileMedianAcrossTraces(input[sample], output[sample]);
        else
            MedianAcrossTraces(input[sample], output[sample]);
    }
    for (int trace = 0; trace < traces; ++trace) {
        for (int sample = 0; sample < samples; ++sample)
            row[sample] = output[sample][trace];
        Output()[trace].SetSamples(row);
    }
    return true;
}

// Over the traces of the window that exist: the middle value, or the mean of the two middle values.
void SbHorizontalMedianFilter::MedianAcrossTraces(std::span<const float> values,
                                                  std::span<float> output) const
{
    const int count = static_cast<int>(values.size());
    std::vector<float> window;
    for (int trace = 0; trace < count; ++trace) {
        // The window is cut at the record's ends but always holds the trace itself, so it is never
        // empty. With a half width of 2, trace 0 has three values and takes the middle one; trace
        // 1 has four and takes the mean of the middle two.
        const int first = std::max(0, trace - m_halfWindow);
        const int last = std::min(count - 1, trace + m_halfWindow);
        window.assign(values.begin() + first, values.begin() + last + 1);
        std::ranges::sort(window);
        const std::size_t middle = window.size() / 2;
        output[trace] =
            window.size() % 2 == 1 ? window[middle] : (window[middle - 1] + window[middle]) * 0.5F;
    }
}

// A value between the q-th smallest and the q-th largest of its window stays; another takes the median.
// Near the ends, where the window is not whole, every trace takes the median of what there is.
void SbHorizontalMedianFilter::QuantileMedianAcrossTraces(std::span<const float> values,
                                                          std::span<float> output) const
{
    // Fills every trace first, because the loop below skips m_halfWindow traces at each end. When
    // the record has fewer traces than the window, the loop does not run and all keep this median.
    MedianAcrossTraces(values, output);
    const int count = static_cast<int>(values.size());
    const int width = 2 * m_halfWindow + 1;
    // Index of the band's lower edge in the sorted window, with the upper edge as far from the
    // other end. For 5 traces, 40 percent gives 2 - 1 = 1, so the second smallest and second
    // largest are the limits. 25 percent gives 0, limits that are the window's own extremes, so
    // the value stays; from 60 percent on the index is 2, the median itself, and the result equals
    // the plain median.
    const int band = std::clamp(
        numerics::truncate_to(static_cast<float>(width) * static_cast<float>(QuantileValue) / 100.0F) - 1, 0,
        m_halfWindow);
    std::vector<float> window;
    for (int trace = m_halfWindow; trace < count - m_halfWindow; ++trace) {
        window.assign(values.begin() + trace - m_halfWindow, values.begin() + trace + m_halfWindow + 1);
        std::ranges::sort(window);
        const float value = values[trace];
        output[trace] =
            value < window[band] || value > window[width - 1 - band] ? window[m_halfWindow] : value;
    }
}
