// What the frequency-wavenumber migrations move beyond a section, across its ends or before its first
// time, leaves it: nothing comes back at the section's other end, or late.
#include "StackedDiffraction.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "support/cards/CardFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Velocity = 2000, Spacing = 12.5;
constexpr int Traces = 160, Samples = 376; // 1.5 s at 4 ms

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

/// The zero-offset time, ms, at `x` m of a plane reflector that dips `degrees` down towards higher
/// traces and lies `depth` m below the first trace.
double ReflectorTime(double x, double degrees, double depth)
{
    return 2000 * (depth + x * std::tan(Radians(degrees))) * std::cos(Radians(degrees)) / Velocity;
}

/// A flat reflector at 1000 ms across the line, and a 30-degree one recorded on the first 500 m whose
/// image lies up to 130 m before the first trace.
TestData OffTheStart()
{
    return StackedLine(Traces, Spacing, Samples, 4, [](int trace, double time) {
        const double x = Spacing * trace;
        return Ricker(time - 1000) + (x <= 500 ? Ricker(time - ReflectorTime(x, 30, 300)) : 0.0);
    });
}

/// A 45-degree reflector recorded from 50 to 450 ms in the middle of the line.
TestData SteepShallowDip()
{
    return StackedLine(Traces, Spacing, Samples, 4, [](int trace, double time) {
        const double x = Spacing * trace - 600;
        const double t = 50 + x * 2 * std::sin(Radians(45)) / Velocity * 1000;
        return x >= 0 && t <= 450 ? Ricker(time - t) : 0.0;
    });
}

/// The largest envelope sample of traces [firstTrace, endTrace) and samples [firstSample, endSample).
double Largest(const TestData& image, int firstTrace, int endTrace, int firstSample, int endSample)
{
    double largest = 0;
    for (int trace = firstTrace; trace < endTrace; ++trace) {
        const std::vector<double> envelope = Envelope(image.Samples(0, trace));
        for (int j = firstSample; j < endSample; ++j)
            largest = std::max(largest, envelope[static_cast<std::size_t>(j)]);
    }
    return largest;
}

struct Migration
{
    const char* Name;
    std::function<JobOutput(const TestData& line)> Run;
};

template <class Step>
Migration Alone(const char* name, const Settings& settings)
{
    return {name, [=](const TestData& line) { return RequireCompleted(MigrateLine<Step>(line, settings)); }};
}

/// Phase shift with RMS velocities that rise from 2000 m/s at 0 s to 3000 m/s at 1.5 s.
JobOutput PhaseShiftRising(const TestData& line)
{
    TestJob job(SurveyType::TwoD);
    job.Input(line).Then<SbPhaseShftMig>({{"UseFileVelocity", true}, {"TraceTaperLength", 0}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 2000}, {1500, 3000}}))}});
    return RequireCompleted(job.Run());
}

const Migration PhaseShift =
    Alone<SbPhaseShftMig>("phase shift", {{"ConstantVelocity", Velocity}, {"TraceTaperLength", 0}});
const Migration Stolt =
    Alone<SbStoltMigration>("Stolt", {{"BackgroundVelocity", Velocity}, {"StretchFactor", 1}});

} // namespace

// Before the sections were extended, the phase-shift migration put 0.71 of the flat reflector's peak in
// the last 40 traces, where the dip's image had come round from before the first trace, and 1.16 with the
// rising velocities.
TEST(BeyondTheLine, WhatMigratesOffTheStartOfALineLeavesIt)
{
    const TestData line = OffTheStart();
    for (const Migration& migration :
         {PhaseShift, Migration{"phase shift, rising velocities", PhaseShiftRising}, Stolt}) {
        SCOPED_TRACE(migration.Name);
        const JobOutput image = migration.Run(line);
        ASSERT_EQ(image.Records.at(0).TraceCount(), Traces);
        EXPECT_EQ(image.Samples(0, Traces - 1).size(), static_cast<std::size_t>(Samples));
        EXPECT_EQ(image.Trace(0, Traces - 1).Header.CmpLocation, Traces);
        const double flat = Largest(image, 60, 100, 240, 260);
        EXPECT_GT(flat, 0.8);
        // The dip's times on the last 40 traces, which hold nothing but the flat reflector below.
        EXPECT_LT(Largest(image, Traces - 40, Traces, 25, 200), 0.01 * flat);
    }
}

// A migration moves energy only earlier; before the sections were extended in time, the phase-shift
// migration put 0.046 of this dip's image after 1200 ms.
TEST(BeyondTheLine, NothingOfASteepShallowDipComesBackLate)
{
    const TestData line = SteepShallowDip();
    for (const Migration& migration : {PhaseShift, Stolt}) {
        SCOPED_TRACE(migration.Name);
        const JobOutput image = migration.Run(line);
        const double dip = Largest(image, 0, Traces, 0, 150);
        EXPECT_GT(dip, 0.5);
        EXPECT_LT(Largest(image, 0, Traces, 300, Samples), 0.015 * dip);
    }
}
