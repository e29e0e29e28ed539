/*
 * Smooths a panel by repeated small exchanges between neighbouring samples, while large steps
 * between them stay sharp. TukeyDiffuse scales the panel, and in each iteration has TukeyFlux
 * weigh the differences to the four neighbours before adding their sum.
 */
#include "steps/multichannel/TukeyDiffusion.h"

#include <algorithm>
#include <cmath>

kaj::KAJmat<float> TukeyFlux(const kaj::KAJmat<float>& differences, float threshold)
{
    // Starts at zero, which is what differences at or beyond the threshold keep.
    kaj::KAJmat<float> flux(differences.rows, differences.cols, 0.0F);
    for (int row = 0; row < differences.rows; ++row) {
        for (int column = 0; column < differences.cols; ++column) {
            const float d = differences.m[row][column];
            // The strict test also rejects NaN, and lets nothing through to the division when the
            // threshold is 0. For d = 0.1 and a threshold of 0.2 the weight is 0.75 and the flux
            // 0.05625.
            if (-threshold < d && d < threshold) {
                const float ratio = d / threshold;
                const float weight = 1 - ratio * ratio;
                flux.m[row][column] = d * weight * weight;
            }
        }
    }
    return flux;
}

bool TukeyDiffuse(kaj::KAJmat<float>& panel, float threshold, float step, int iterations,
                  const std::function<bool()>& givesUp)
{
    float largest = 0;
    for (const float value : panel)
        largest = std::max(largest, std::abs(value));
    // An all-zero panel has nothing to diffuse and cannot be scaled.
    if (!(largest > 0))
        return true;
    for (float& value : panel)
        value /= largest;

    const int rows = panel.rows - 2;
    const int columns = panel.cols - 2;
    if (rows > 0 && columns > 0) {
        kaj::KAJmat<float> differences(rows, columns);
        for (int iteration = 0; iteration < iterations; ++iteration) {
            // Returning here leaves the panel still divided by its largest magnitude.
            if (givesUp && givesUp())
                return false;
            // All fluxes come from this copy, so the result does not depend on the order in which
            // samples are updated.
            const kaj::KAJmat<float> start = panel;
            const auto fluxTo = [&](int rowOffset, int columnOffset) {
                for (int row = 0; row < rows; ++row)
                    for (int column = 0; column < columns; ++column)
                        differences.m[row][column] = start.m[row + 1 + rowOffset][column + 1 + columnOffset] -
                                                     start.m[row + 1][column + 1];
                return TukeyFlux(differences, threshold);
            };
            const kaj::KAJmat<float> previousSample = fluxTo(0, -1);
            const kaj::KAJmat<float> nextSample = fluxTo(0, 1);
            const kaj::KAJmat<float> previousTrace = fluxTo(-1, 0);
            const kaj::KAJmat<float> nextTrace = fluxTo(1, 0);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    const float sum = ((previousSample.m[row][column] + nextSample.m[row][column]) +
                                       previousTrace.m[row][column]) +
                                      nextTrace.m[row][column];
                    // With a step between 0 and 1, the new value stays within the range of the
                    // sample and its four neighbours.
                    panel.m[row + 1][column + 1] = start.m[row + 1][column + 1] + sum * (step * 0.25F);
                }
            }
        }
    }
    for (float& value : panel)
        value *= largest;
    return true;
}
