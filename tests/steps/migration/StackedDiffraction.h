// A point diffractor in a stacked 2-D line, the job that migrates it with one step, and the check that
// the image focuses it.
#pragma once

#include "MigrationModels.h"

#include <gtest/gtest.h>

#include <cmath>

/// Ricker wavelets of 25 Hz along the diffraction from (apex trace, apex time) at `velocity`.
inline TestData Diffraction(int traces, int apex, double apexTime, int samples = 400, double velocity = 2000)
{
    return StackedLine(traces, 10, samples, 4, [=](int trace, double time) {
        const double x = 10.0 * (trace - apex);
        const double t = std::sqrt(apexTime * apexTime + 4 * x * x / (velocity * velocity));
        return Ricker(time - 1000 * t);
    });
}

/// Runs the line through `Step` alone.
template <class Step>
JobOutput MigrateLine(TestData line, const Settings& settings)
{
    TestJob job(SurveyType::TwoD);
    job.Input(std::move(line)).Then<Step>(settings);
    return job.Run();
}

inline void ExpectFocus(const JobOutput& image, int trace, int sample, int width)
{
    const ImagePeak peak = EnvelopePeak(image);
    EXPECT_EQ(peak.Trace, trace);
    EXPECT_NEAR(peak.Sample, sample, 1);
    EXPECT_LE(HalfMaximumWidth(image, peak), width);
}
