/*
 * Rates each trace by how well a window of it correlates with the same window of the next trace.
 * InitializeJob sizes two sample buffers, and ProcessRecord fills them for each pair, places the
 * window on both traces and hands equal lengths to Ratio. The result goes into the chosen header
 * key, with fixed values for dead traces and for the last one.
 */
#include "steps/quality/SbSignalNoise.h"

#include "engine/ParameterTable.h"
#include "numerics/Reductions.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbSignalNoise::Info{
    .Code = 1212,
    .Title = "Signal to Noise",
    .Help = "QualityAnalysisSteps.html#SignaltoNoise",
    .Summary =
        "Writes into a header of every trace a signal-to-noise ratio from its correlation with the next.",
    .MultiThread = true,
};

void SbSignalNoise::Describe(ParameterTable& table)
{
    table.Add("HeaderSpace", HeaderSpace, "header key that receives the ratio").Key();
    table
        .Add("StartTime", StartTime,
             "start of the window, ms on the trace's axis; before the trace it starts at the first "
             "sample")
        .InTrace();
    table.Add("LengthInSamples", LengthInSamples, "length of the window, samples").AtLeast(1).Count();
}

bool SbSignalNoise::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_first.resize(SamplesPerTrace());
    m_second.resize(SamplesPerTrace());
    return true;
}

void SbSignalNoise::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>(HeaderSpace));
}

float SbSignalNoise::Ratio(std::span<const float> first, std::span<const float> second,
                           numerics::CorrelationBuffers& buffers, std::vector<float>& lags)
{
    // A window of 200 samples gives half = 100 and 201 lags, of which the last, +100, is left out
    // of the search.
    const int half = static_cast<int>(first.size()) / 2;
    lags.assign(2 * half + 1, 0.0F);
    numerics::normalized_crosscorrelation(first, second, lags, half + 1, numerics::CorrelationInput::Samples,
                                          buffers);
    // Lags from -half to half - 1; lag 0 alone for a window of one sample.
    const float largest = half > 0 ? numerics::vec_max(std::span(lags).first(2 * half)) : lags[0];
    // Written as a negation so that NaN is turned away too, before the square root.
    if (!(largest > 0))
        return 0;
    // A correlation of 0.64 gives 0.8 / 0.2 = 4. At exactly 1 the division yields infinity, which
    // is returned as 0; the absolute value keeps the ratio positive if rounding lifts the
    // correlation above 1.
    const float signal = std::sqrt(largest);
    const float ratio = std::abs(signal / (1 - signal));
    return std::isfinite(ratio) ? ratio : 0;
}

// A start before the trace starts at its first sample; a window past its end is shortened.
int SbSignalNoise::WindowStartIn(const SeismicTrace& trace) const
{
    const TraceAxis axis = TraceAxis::Of(trace);
    // The lower bound is applied last, so a trace without samples gives 0 and not -1. A start
    // beyond 1000 samples becomes 999, which leaves a window of one sample.
    return std::max(std::min(axis.SampleAtOrBefore(StartTime), axis.Samples - 1), 0);
}

bool SbSignalNoise::ProcessRecord()
{
    const int traces = Output().TraceCount();
    const auto key = static_cast<TraceHeaderKey>(HeaderSpace);
    for (int index = 0; index < traces; ++index) {
        SeismicTrace& trace = Output()[index];
        // This test must come first: it keeps index + 1 inside the record. A dead last trace
        // therefore gets LastTraceRatio, not DeadTraceRatio.
        if (index == traces - 1) {
            trace.SetHeaderValueFloat(key, LastTraceRatio);
        } else if (trace.IsDead()) {
            trace.SetHeaderValueFloat(key, DeadTraceRatio);
        } else {
            // The same times on both traces, whatever their delays.
            const SeismicTrace& next = Output()[index + 1];
            const int first = WindowStartIn(trace);
            const int second = WindowStartIn(next);
            // The trace with less room after its start limits both windows, since the correlation
            // takes spans of equal length here.
            const int length =
                std::min({LengthInSamples, trace.SampleCount() - first, next.SampleCount() - second});
            trace.GetSamples(m_first);
            next.GetSamples(m_second);
            trace.SetHeaderValueFloat(key,
                                      Ratio(std::span(m_first).subspan(first, length),
                                            std::span(m_second).subspan(second, length), m_buffers, m_lags));
        }
    }
    return true;
}
