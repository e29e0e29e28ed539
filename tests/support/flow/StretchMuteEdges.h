// The stretch mute is a rule on the trace's times: a gather of ones that starts at another time, or the
// same gather padded before by hand, has its mute's edge at the same time on every trace where both hold
// it, and within a sample of where the moveout's own stretch crosses the limit.
#pragma once

#include "support/flow/TestData.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

/// ms, of each trace's edge in a gather run from `delay`: its first sample that is not muted; none where
/// its first sample is kept or every sample is muted.
inline std::vector<std::optional<double>> StretchMuteEdges(const JobOutput& output, float delay,
                                                           double interval)
{
    std::vector<std::optional<double>> found;
    for (const SeismicTrace& trace : output.Records.at(0)) {
        const auto kept = std::ranges::find_if(trace.Samples(), [](double sample) { return sample != 0; });
        const auto index = kept - trace.Samples().begin();
        found.push_back(index > 0 && kept != trace.Samples().end()
                            ? std::optional<double>(delay + interval * static_cast<double>(index))
                            : std::nullopt);
    }
    return found;
}

/// Of each of `traces` traces, where its stretch mute ends at a limit of `stretch` (a share such as 0.7 for
/// 30 percent): the time after the last step between samples `interval` apart, from 2500 ms back, over
/// which `moved(time, trace)` advances by less than that share of a step.
inline std::vector<double> AnalyticStretchEdges(int traces, double interval, double stretch,
                                                const std::function<double(double time, int trace)>& moved)
{
    std::vector<double> edges(traces, 0);
    for (int trace = 0; trace < traces; ++trace)
        for (double time = 2500; time > 0; time -= interval)
            if (moved(time, trace) - moved(time - interval, trace) < interval * stretch) {
                edges[trace] = time;
                break;
            }
    return edges;
}

/// Runs a gather of ones of `shape` through `run` (a step at a stretch limit of `stretch`, a share such as
/// 0.7 for 30 percent) from 0, 500, 1500 and -100 ms, each also padded 250 ms before, and holds every
/// trace's edge to the padded gather's and, within a sample, to the analytic edge.
inline void
ExpectStretchEdgesWhereverTheGatherStarts(const GatherShape& shape, double stretch,
                                          const std::function<JobOutput(TestData gather)>& run,
                                          const std::function<double(double time, int trace)>& moved)
{
    const double interval = shape.SampleInterval;
    const auto edges = [&](float delay, int samples) {
        GatherShape longer = shape;
        longer.Samples = samples;
        return StretchMuteEdges(RequireCompleted(run(MakeDelayedGathers(
                                    longer, delay, [](const TraceHeaderValues&, double) { return 1.0; }))),
                                delay, interval);
    };
    const std::vector<double> analytic = AnalyticStretchEdges(shape.Traces, interval, stretch, moved);
    int compared = 0;
    for (const float delay : {0.0F, 500.0F, 1500.0F, -100.0F}) {
        const std::vector<std::optional<double>> own = edges(delay, shape.Samples);
        const std::vector<std::optional<double>> padded =
            edges(delay - 250, shape.Samples + static_cast<int>(250 / interval));
        for (int trace = 0; trace < shape.Traces; ++trace) {
            if (!own[trace] || !padded[trace] || *own[trace] <= delay)
                continue;
            ++compared;
            const double offset = shape.OffsetInterval * trace;
            EXPECT_EQ(*own[trace], *padded[trace]) << "from " << delay << " ms, offset " << offset << " m";
            EXPECT_NEAR(*own[trace], analytic[trace], interval)
                << "from " << delay << " ms, offset " << offset << " m";
        }
    }
    EXPECT_GT(compared, 100);
}

/// How a stack of a gather of ones is compared with the padded gather's: from its sample `First` (the
/// first reads the padded gather's zeros before it where a step interpolates beyond a pair of samples), up
/// to where the far trace's samples come from within `EndSamples` of the traces' end, each time's stack
/// within `Slack` samples of the count of the traces whose analytic mute has ended.
struct StackedStretchMute
{
    int First = 0;
    int EndSamples = 1;
    int Slack = 1;
};

/// Stacks a gather of ones of `shape` through `run` (its output's first trace is the stack) from 0, 500,
/// 1500 and -100 ms, each also padded 250 ms before, and holds the stack to the padded gather's and, at
/// each time, to the count of traces whose analytic mute (AnalyticStretchEdges) has ended by then. Gives
/// how many samples it compared.
inline int ExpectStackedStretchMuteWhereverTheGatherStarts(
    const GatherShape& shape, double stretch, const std::function<JobOutput(TestData gather)>& run,
    const std::function<double(double time, int trace)>& moved, StackedStretchMute how = {})
{
    const double interval = shape.SampleInterval;
    const int padding = static_cast<int>(250 / interval);
    const auto stack = [&](float delay, int samples) {
        GatherShape longer = shape;
        longer.Samples = samples;
        const JobOutput output = RequireCompleted(
            run(MakeDelayedGathers(longer, delay, [](const TraceHeaderValues&, double) { return 1.0; })));
        const SeismicTrace& panel = output.Records.at(0)[0];
        return std::vector<double>(panel.Samples().begin(), panel.Samples().end());
    };
    const std::vector<double> edges = AnalyticStretchEdges(shape.Traces, interval, stretch, moved);
    const auto endedBy = [&](double time) {
        return static_cast<double>(std::ranges::count_if(edges, [&](double edge) { return edge <= time; }));
    };
    int compared = 0;
    for (const float delay : {0.0F, 500.0F, 1500.0F, -100.0F}) {
        const std::vector<double> own = stack(delay, shape.Samples);
        const std::vector<double> padded = stack(delay - 250, shape.Samples + padding);
        const double end = delay + interval * (shape.Samples - how.EndSamples);
        for (int sample = how.First; sample < shape.Samples; ++sample) {
            // Where the far trace's samples come from past the traces' end, the stack counts them in part.
            const double time = delay + interval * sample;
            if (time <= 0 || moved(time + interval, shape.Traces - 1) >= end)
                continue;
            ++compared;
            EXPECT_NEAR(own[sample], padded[sample + padding], 1e-3)
                << "from " << delay << " ms, at " << time << " ms";
            EXPECT_GE(own[sample], endedBy(time - how.Slack * interval) - 1e-3)
                << "from " << delay << " ms, at " << time << " ms";
            EXPECT_LE(own[sample], endedBy(time + how.Slack * interval) + 1e-3)
                << "from " << delay << " ms, at " << time << " ms";
        }
    }
    return compared;
}
