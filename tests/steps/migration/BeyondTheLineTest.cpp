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

namespace {

constexpr int CutTraces = 200;

/// A reflector dipping `degrees` recorded on the first 100 traces only, from 200 ms at the first trace,
/// on 2 s traces of `interval` ms: its zero-offset times from the plane's geometry.
TestData DipEndingMidLine(double degrees, float interval)
{
    const double depth = 0.1 * Velocity / (2 * std::cos(Radians(degrees)));
    return StackedLine(
        CutTraces, Spacing, static_cast<int>(2000 / interval) + 1, interval, [=](int trace, double time) {
            return trace < 100 ? Ricker(time - ReflectorTime(Spacing * trace, degrees, depth)) : 0.0;
        });
}

} // namespace

// The phase-shift migration drops a dip's energy once its time passes the record's time by the cosine of
// the dip; when it was dropped in one step, that wrote a flat event there across the whole line, 0.024
// of the image's peak at 20 degrees and 0.013 at 30.
TEST(BeyondTheLine, NoFlatEventWhereADipIsCut)
{
    for (const float interval : {4.0F, 2.0F}) {
        for (const double degrees : {20.0, 30.0}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees at " << interval << " ms");
            const JobOutput image = PhaseShift.Run(DipEndingMidLine(degrees, interval));
            const int samples = static_cast<int>(image.Samples(0, 0).size());
            const double peak = Largest(image, 0, CutTraces, 0, samples);
            EXPECT_GT(peak, 0.9);
            const auto cut = static_cast<int>(std::lround(2000 * std::cos(Radians(degrees)) / interval));
            const int around = static_cast<int>(60 / interval);
            // The traces beyond the dip's image, around the time where it is cut.
            const double flat = Largest(image, 140, CutTraces, cut - around, cut + around);
            EXPECT_LT(flat, 0.01 * peak);
        }
    }
}

namespace {

/// A diffractor at 50 ms under the middle trace, and a reflector dipping 20 degrees from 30 ms at the
/// first trace: both migrate tails above the section's start.
TestData ShallowEvents()
{
    const double depth = 0.03 * Velocity / (2 * std::cos(Radians(20)));
    return StackedLine(Traces, Spacing, Samples, 4, [=](int trace, double time) {
        const double x = Spacing * (trace - Traces / 2);
        const double apex = 1000 * std::sqrt(0.05 * 0.05 + 4 * x * x / (Velocity * Velocity));
        return Ricker(time - apex) + Ricker(time - ReflectorTime(Spacing * trace, 20, depth));
    });
}

/// Stolt with RMS velocities that rise from 1800 m/s at 0 s to 3000 m/s at 1.5 s.
JobOutput StoltRising(const TestData& line)
{
    TestJob job(SurveyType::TwoD);
    job.Input(line).Then<SbStoltMigration>({{"UseAuxiliaryVelocity", true}, {"StretchFactor", 1}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 1800}, {1500, 3000}}))}});
    return RequireCompleted(job.Run());
}

} // namespace

/// The largest magnitude of a sample of `image` in samples [firstSample, endSample), of any trace: the
/// envelope's own transform would bring a strong shallow event's tail to a trace's end.
double LargestSample(const TestData& image, int firstSample, int endSample)
{
    double largest = 0;
    for (int trace = 0; trace < image.Records.at(0).TraceCount(); ++trace) {
        const std::vector<double> samples = image.Samples(0, trace);
        for (int j = firstSample; j < endSample; ++j)
            largest = std::max(largest, std::abs(samples[static_cast<std::size_t>(j)]));
    }
    return largest;
}

// What Stolt moves before 0 ms leaves the section: before its time axis was extended, the tails of these
// shallow events came back in the last 60 ms, 0.011 of the peak, and 0.0017 with rising velocities.
TEST(BeyondTheLine, NothingMovedBeforeTheStartComesBackAtTheEnd)
{
    const TestData line = ShallowEvents();
    for (const Migration& migration :
         {Stolt, PhaseShift, Migration{"Stolt, rising velocities", StoltRising}}) {
        SCOPED_TRACE(migration.Name);
        const JobOutput image = migration.Run(line);
        ASSERT_EQ(image.Samples(0, 0).size(), static_cast<std::size_t>(Samples));
        const double peak = LargestSample(image, 0, Samples);
        EXPECT_GT(peak, 0.8);
        const double late = LargestSample(image, Samples - 15, Samples);
        EXPECT_LT(late, 0.001 * peak);
    }
}
