// The constant level of a trace, by one of three estimators, and its average over the same channel of the
// records before, for steps that remove or compare such levels.
#pragma once

#include "steps/kit/TraceAxis.h"

#include <QString>

#include <deque>
#include <mutex>
#include <span>
#include <vector>

class SeismicTrace;

enum class LevelEstimator { Median = 0, Mean = 1, MidRange = 2 };

/// The window that a level is estimated over, as the traces of a dataset hold it: the time of its first
/// sample, that sample and the count of samples.
struct LevelWindow
{
    float StartTime = 0;
    int Start = 0;
    int Length = 0;

    /// From `minTime` to `maxTime` on traces of `axis`, cut to them: a start before their first sample is
    /// that sample, and an end beyond their length, in whole milliseconds, is that length.
    static LevelWindow Of(const TraceAxis& axis, float minTime, float maxTime);
    /// Its samples on a trace of the axis `trace`, at the same times, as far as the trace holds them: a
    /// trace that starts inside the window holds its end alone, and one that lies before or after it none.
    TimeWindow On(const TraceAxis& trace) const { return trace.From(StartTime, Length); }
    /// The trace's samples of the window: at its times on the trace's own axis where the window is `timed`,
    /// else its count of samples from the trace's first.
    std::span<const double> SamplesOf(const SeismicTrace& trace, bool timed) const;
};

/// The warning of a trace of record `record` that holds no sample of the DC window from the row `minRow`,
/// `minTime` ms, to the row `maxRow`, `maxTime` ms, whose level is taken as 0.
QString TraceOutsideTheLevelWindow(const SeismicTrace& trace, int record, const QString& minRow,
                                   float minTime, const QString& maxRow, float maxTime);

/// Of a window of at least one sample. MidRange is (minimum + maximum) / 2.
double EstimateLevel(LevelEstimator estimator, std::span<const double> window);

/// The latest levels of each channel, by its place in the record, shared by a step and its copies. Records
/// must come in their order, after WaitForTurn.
class ChannelLevelHistory
{
public:
    /// Adds each channel's level to its history, which keeps the latest `depth`, and replaces the level by
    /// their mean.
    void Average(std::vector<double>& levels, int depth);
    /// As Average, but a channel that is not `live` in this record adds nothing to its history, and keeps
    /// its level.
    void Average(std::vector<double>& levels, int depth, const std::vector<bool>& live);

private:
    std::mutex m_lock;
    std::vector<std::deque<double>> m_channels;
};
