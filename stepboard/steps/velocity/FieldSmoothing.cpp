/*
 * Smooths velocities along either direction of a line and resamples a function of time at even
 * depths. Both smoothing passes overwrite their input with the solution of a tridiagonal system,
 * where a larger weight draws neighbours closer. The conversion keeps no state and writes to a
 * separate span.
 */
#include "steps/velocity/FieldSmoothing.h"

#include "numerics/LinearSolvers.h"

#include <vector>

void SmoothAcross(numerics::WorkArray<float, 2>& line, int traces, float weight)
{
    // A single trace would be divided by 1 + weight, having no neighbour to balance it.
    if (traces < 2)
        return;
    const auto samples = static_cast<int>(line[0].size());
    std::vector<float> diagonal(traces), offDiagonal(traces), values(traces);
    for (int sample = 0; sample < samples; ++sample) {
        std::ranges::fill(diagonal, 1 + 2 * weight);
        // End rows have one neighbour, so every row sums to 1 and constants survive.
        diagonal.front() = diagonal.back() = 1 + weight;
        std::ranges::fill(offDiagonal, -weight);
        for (int trace = 0; trace < traces; ++trace)
            values[trace] = line[trace][sample];
        numerics::tridiagonal_solve(diagonal, offDiagonal, values);
        for (int trace = 0; trace < traces; ++trace)
            line[trace][sample] = values[trace];
    }
}

void SmoothDown(std::span<float> trace, float weight)
{
    if (trace.size() < 2)
        return;
    const std::span<float> below = trace.subspan(1);
    std::vector<float> diagonal(below.size(), 1 + 2 * weight);
    diagonal.back() = 1 + weight;
    std::vector<float> offDiagonal(below.size(), -weight);
    // The fixed first sample moves to the right-hand side: with weight 1, {10, 0} becomes {10, 5}.
    below.front() += weight * trace.front();
    numerics::tridiagonal_solve(diagonal, offDiagonal, below);
}

void TimeToDepth(std::span<const float> velocities, float timeInterval, VelocityKind kind,
                 float depthInterval, std::span<float> depthValues)
{
    const int times = static_cast<int>(velocities.size());
    if (times == 0 || depthValues.empty())
        return;

    // One-way depth of each time sample; times are in milliseconds.
    std::vector<float> depths(times);
    for (int sample = 1; sample < times; ++sample) {
        const float halfSeconds = timeInterval * 0.0005F;
        depths[sample] = kind == VelocityKind::Interval
                             ? depths[sample - 1] + halfSeconds * velocities[sample]
                             : static_cast<float>(sample) * halfSeconds * velocities[sample];
    }

    depthValues[0] = velocities[0];
    int below = 1;
    // Depths grow with level, so the search resumes where it stopped. Interval velocities 2000,
    // 2000, 3000 at 4 ms lie at 0, 4, 10 m; depth 7 gives share 0.5, hence 2500.
    for (size_t level = 1; level < depthValues.size(); ++level) {
        const float depth = static_cast<float>(level) * depthInterval;
        while (below < times && depths[below] <= depth)
            ++below;
        if (below >= times) {
            depthValues[level] = velocities[times - 1];
            continue;
        }
        const float span = depths[below] - depths[below - 1];
        const float share = span > 0 ? (depth - depths[below - 1]) / span : 0;
        depthValues[level] = velocities[below - 1] + (velocities[below] - velocities[below - 1]) * share;
    }
}
