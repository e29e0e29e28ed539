// The constant level of a trace, by one of three estimators, and its average over the same channel of the
// records before, for steps that remove or compare such levels.
#pragma once

#include <deque>
#include <mutex>
#include <span>
#include <vector>

enum class LevelEstimator { Median = 0, Mean = 1, MidRange = 2 };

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

private:
    std::mutex m_lock;
    std::vector<std::deque<double>> m_channels;
};
