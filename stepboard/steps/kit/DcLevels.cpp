/*
 * Cuts a time range to a trace axis, picks a trace's samples in that window, reduces them to one
 * level and smooths the levels channel by channel over successive records. SamplesOf can return an
 * empty span, which callers must catch before EstimateLevel; the warning text here is for that
 * case. Only the channel histories persist between calls, under a lock.
 */
#include "steps/kit/DcLevels.h"

#include "numerics/OrderStatistics.h"
#include "numerics/Reductions.h"
#include "steps/kit/Units.h"
#include "voklib/seismic/SeismicTrace.h"

#include <algorithm>
#include <cmath>

LevelWindow LevelWindow::Of(const TraceAxis& axis, float minTime, float maxTime)
{
    // Whole milliseconds only: 1001 samples at 0.5 ms give 500, not 500.5.
    const float length = std::trunc(static_cast<float>(axis.Samples) * axis.Interval);
    const float start = std::max(minTime, axis.Start);
    const float end = std::min(maxTime, axis.Start + length);
    // May equal the sample count, which leaves a length of at most 0 below.
    const int first = std::clamp(axis.SampleAtOrBefore(start), 0, axis.Samples);
    return {start, first, std::min(SamplesIn(end - start, axis.Interval), axis.Samples - first)};
}

std::span<const double> LevelWindow::SamplesOf(const SeismicTrace& trace, bool timed) const
{
    const TimeWindow held =
        timed ? On(TraceAxis::Of(trace)) : TimeWindow::CutToTrace(0, Length, trace.SampleCount());
    return trace.Samples().subspan(held.Start, held.Length);
}

QString TraceOutsideTheLevelWindow(const SeismicTrace& trace, int record, const QString& minRow,
                                   float minTime, const QString& maxRow, float maxTime)
{
    const TraceAxis axis = TraceAxis::Of(trace);
    return QString("the trace of channel %1 in record %2, from %3 to %4 ms, holds no sample of the DC window "
                   "from %5 %6 ms to %7 %8 ms: its level is taken as 0")
        .arg(trace.Header.Channel)
        .arg(record)
        .arg(axis.Start)
        .arg(axis.LastTime())
        .arg(minRow)
        .arg(minTime)
        .arg(maxRow)
        .arg(maxTime);
}

double EstimateLevel(LevelEstimator estimator, std::span<const double> window)
{
    switch (estimator) {
    case LevelEstimator::Median: return numerics::vec_median_d(window);
    case LevelEstimator::Mean: return numerics::vec_sum_d(window) / static_cast<double>(window.size());
    // MidRange: extremes of 2 and 10 give 6.
    default: return (numerics::vec_min_d(window) + numerics::vec_max_d(window)) * 0.5;
    }
}

void ChannelLevelHistory::Average(std::vector<double>& levels, int depth)
{
    Average(levels, depth, std::vector<bool>(levels.size(), true));
}

void ChannelLevelHistory::Average(std::vector<double>& levels, int depth, const std::vector<bool>& live)
{
    const std::scoped_lock lock(m_lock);
    // Never shrinks, so a record with fewer channels leaves the other histories intact.
    if (m_channels.size() < levels.size())
        m_channels.resize(levels.size());
    for (std::size_t channel = 0; channel < levels.size(); ++channel) {
        // Channels past the end of `live` count as live.
        if (channel < live.size() && !live[channel])
            continue;
        std::deque<double>& history = m_channels[channel];
        history.push_back(levels[channel]);
        // One removal is enough while `depth` stays the same between calls; it must be at least 1,
        // or the mean has nothing to divide by. At depth 3, levels 1, 2, 3, 7 leave 2, 3, 7, mean
        // 4.
        if (std::ssize(history) > depth)
            history.pop_front();
        double sum = 0;
        for (const double level : history)
            sum += level;
        // The history keeps the raw level, so means are not averaged again.
        levels[channel] = sum / static_cast<double>(history.size());
    }
}
