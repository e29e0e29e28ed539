// Converted-wave gathers over a homogeneous medium, with traveltimes found by Fermat's principle.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "support/cards/CardFiles.h"
#include "support/cards/FunctionCards.h"
#include "support/flow/TestJob.h"

#include <cmath>

/// The PS time in milliseconds of a conversion at the depth that has PS time `zeroOffsetTime` at zero
/// offset: the least time over all conversion points between source and receiver.
inline double ConvertedTime(double zeroOffsetTime, double offset, double pVelocity, double gamma)
{
    const double depth = pVelocity * zeroOffsetTime / 1000 / (1 + gamma);
    const auto time = [&](double conversion) {
        return 1000 * (std::hypot(conversion, depth) + gamma * std::hypot(offset - conversion, depth)) /
               pVelocity;
    };
    double low = 0, high = std::abs(offset);
    for (int round = 0; round < 200; ++round) {
        const double third = (high - low) / 3;
        if (time(low + third) < time(high - third))
            high -= third;
        else
            low += third;
    }
    return time((low + high) / 2);
}

/// Offsets from 0 to 1100 m, two seconds at 2 ms.
constexpr GatherShape Spread{.Traces = 12, .Samples = 1000};

/// Events at PS times 800 and 1400 ms.
inline TestData ConvertedGathers(const GatherShape& shape, double pVelocity, double gamma)
{
    return MakeGathers(shape, [=](const TraceHeaderValues& header, double time) {
        return Ricker(time - ConvertedTime(800, header.Offset, pVelocity, gamma)) +
               Ricker(time - ConvertedTime(1400, header.Offset, pVelocity, gamma));
    });
}

/// A line definition of these points, easting and northing.
inline void LinkLine(TestJob& job, std::initializer_list<std::initializer_list<double>> points)
{
    QByteArray lines =
        "22 KAJ 3.0 Line Definition File\n" + NumberLines({{static_cast<double>(points.size())}});
    int number = 1;
    for (const auto& point : points) {
        const std::vector<double> xy(point);
        lines += NumberLines({{xy[0], xy[1], static_cast<double>(number), static_cast<double>(number - 1)}});
        ++number;
    }
    job.Flow.Link<SbLineDefinition>({{"FileName", job.Project.Write("Auxiliary/208.txt", lines)}});
}
