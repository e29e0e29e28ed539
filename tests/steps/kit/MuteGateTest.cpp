#include "steps/kit/MuteGate.h"

#include <gmock/gmock.h>

#include <climits>

using numerics::WindowShape;

TEST(MuteGate, TheRampsLieInsideTheZone)
{
    const MuteGate hann(WindowShape::Hanning, 3);
    const MuteGate moveout(WindowShape::Hanning, 3, MuteGate::RampEnd::AtBottom);
    const struct
    {
        const char* Name;
        MuteGate Gate;
        int Top, Bottom;
        std::vector<double> Weights;
    } cases[] = {
        {"both edges", hann, 4, 10, {1, 1, 1, 1, 1, 0.75, 0.25, 0, 0, 0.25, 0.75, 1, 1, 1}},
        {"overlapping ramps", hann, 4, 8, {1, 1, 1, 1, 1, 0.75, 0, 0.25, 0.75, 1, 1, 1}},
        {"early", hann, 0, 5, {0, 0, 0, 0, 0.25, 0.75, 1, 1, 1}},
        {"early, shorter than the ramp", hann, 0, 2, {0, 0, 0.5, 1, 1, 1}},
        {"moveout", moveout, 0, 5, {0, 0, 0, 0.25, 0.75, 1, 1, 1, 1}},
        {"moveout, shorter than the ramp", moveout, 0, 2, {0, 0.5, 1, 1, 1, 1}},
        {"bottom near the end", hann, 0, 5, {0, 0, 0, 0, 0, 1, 1, 1}},
        {"tail", hann, 4, INT_MAX, {1, 1, 1, 1, 1, 0.75, 0.25, 0, 0}},
        {"tail from near the top", hann, 3, 7, {1, 1, 1, 0, 0, 0, 0}},
        {"everything", hann, INT_MIN, INT_MAX, {0, 0, 0, 0}},
        {"empty", hann, 2, 2, {1, 1, 1, 1}},
        {"upside down", hann, 3, 1, {1, 1, 1, 1}},
        {"hard edges", MuteGate(), 1, 3, {1, 0, 0, 1, 1}},
        {"no taper", MuteGate(WindowShape::Zero, 1), 2, 4, {1, 1, 0, 0, 0, 1, 1}},
        {"Hamming", MuteGate(WindowShape::Hamming, 2), 0, 3, {0, 0, 0.08, 0.54, 1, 1}},
        {"an endless ramp", MuteGate(WindowShape::Hanning, INT_MAX), 0, 2, {0, 0, 0.5, 1, 1}},
    };
    for (const auto& [name, gate, top, bottom, weights] : cases) {
        std::vector<double> doubles(weights.size(), 1);
        std::vector<float> floats(weights.size(), 1);
        gate.Apply(doubles, top, bottom);
        gate.Apply(floats, top, bottom);
        EXPECT_THAT(doubles, testing::Pointwise(testing::DoubleNear(1e-12), weights)) << name;
        EXPECT_THAT(floats, testing::Pointwise(testing::FloatNear(1e-6), weights)) << name;
    }
}

// A mute from 0 ms on a trace that starts later, or earlier, has its ramp at the same times as on a trace
// from 0 ms: the later trace holds the ramp's lower part only.
TEST(MuteGate, FitsTheRampToTheRoomFromWhereTheZoneBegins)
{
    const MuteGate moveout(WindowShape::Hanning, 4, MuteGate::RampEnd::AtBottom);
    std::vector<float> fromZero(12, 1);
    moveout.Apply(fromZero, 0, 6);
    for (const int firstSample : {-3, 0, 2, 5}) {
        // `firstSample` from 0 ms, so that the sample nearest 0 ms is -firstSample; the trace ends where
        // the one from 0 ms does.
        const int length = 12 - firstSample;
        std::vector<float> delayed(length, 1);
        moveout.Apply(delayed, 0, 6 - firstSample, -firstSample);
        for (int sample = std::max(-firstSample, 0); sample < length; ++sample)
            EXPECT_FLOAT_EQ(delayed[sample], fromZero[sample + firstSample]) << firstSample << ", " << sample;
    }
}

// A mute from 0 ms rises as it does on a longer trace wherever its zone ends inside the trace: how much of
// the trace follows the zone does not change the ramp.
TEST(MuteGate, AMuteFrom0MsRisesAsOnALongerTraceWhereItsZoneEndsNearTheTracesEnd)
{
    const MuteGate moveout(WindowShape::Hanning, 4, MuteGate::RampEnd::AtBottom);
    std::vector<float> longer(40, 1);
    moveout.Apply(longer, 0, 10, 0);
    for (const int length : {11, 12, 14, 20}) {
        std::vector<float> trace(length, 1);
        moveout.Apply(trace, 0, 10, 0);
        EXPECT_THAT(trace, testing::Pointwise(testing::FloatEq(), std::span(longer).first(length)))
            << length << " samples";
    }
}

// A window lies on the trace's own axis: the trace holds what of it and of its ramps falls inside, and its
// top ramps only more than a ramp's length after the sample of 0 ms, wherever the trace and the window lie.
TEST(MuteGate, AWindowKeepsWhatOfItsRampsFallsInTheTrace)
{
    const MuteGate hann(WindowShape::Hanning, 3);
    const struct
    {
        const char* Name;
        int Top, Bottom, ZeroSample;
        std::vector<double> Weights;
    } cases[] = {
        {"inside", 1, 7, -10, {1, 1, 0.75, 0.25, 0, 0, 0.25, 0.75, 1, 1, 1}},
        {"a tail from before the trace", -1, 4, -10, {0.75, 0.25, 0, 0}},
        {"a tail from near 0 ms", 2, 6, 0, {1, 1, 0, 0, 0, 0}},
        {"a tail from near 0 ms, before a trace that starts late", -2, 4, -5, {0, 0, 0, 0}},
        {"everything, on a trace far from 0 ms", INT_MIN, INT_MAX, INT_MAX, {0, 0, 0, 0}},
        {"everything, 0 ms far before", INT_MIN + 10, INT_MAX, INT_MIN, {0, 0, 0, 0}},
        {"a tail from before a trace far from 0 ms", -1, INT_MAX, INT_MIN, {0.75, 0.25, 0, 0}},
    };
    for (const auto& [name, top, bottom, zeroSample, weights] : cases) {
        std::vector<double> doubles(weights.size(), 1);
        hann.ApplyWindow(doubles, top, bottom, zeroSample);
        EXPECT_THAT(doubles, testing::Pointwise(testing::DoubleNear(1e-12), weights)) << name;
    }
}
