#include "DeconTestData.h"
#include "steps/decon/SbQFilter.h"

using std::numbers::pi;

namespace {

// Of 1040 samples, which need no padding, so that a whole number of cycles falls into one bin.
TestData Cosine(
    double frequency, const std::function<double(double seconds)>& envelope = [](double) { return 1; })
{
    return MakeGathers({.Samples = 1040}, [&](auto&, double time) {
        return envelope(time / 1000) * std::cos(2 * pi * frequency * time / 1000);
    });
}

} // namespace

TEST(QFilter, ForwardQAttenuatesTheReferenceFrequencyWithoutMovingIt)
{
    const JobOutput output = RunStep<SbQFilter>(
        Cosine(25),
        {{"OperatorType", 0}, {"CompensationType", 1}, {"ReferenceFrequency", 25}, {"ConstantQ", 80}});
    const TestData expected = Cosine(25, [](double time) { return std::exp(-pi * 25 * time / 80); });
    EXPECT_LT(LargestDifference(output.Samples(), expected.Samples()), 1e-3);
}

TEST(QFilter, InverseQAmplifiesUpToTheLimitAndHoldsItToTheEnd)
{
    const JobOutput output = RunStep<SbQFilter>(
        Cosine(25),
        {{"CompensationType", 1}, {"ReferenceFrequency", 25}, {"ConstantQ", 50}, {"GainLimit", 20}});
    const TestData expected =
        Cosine(25, [](double time) { return std::min(std::exp(pi * 25 * time / 50), 10.0); });
    EXPECT_LT(LargestDifference(output.Samples(), expected.Samples()), 0.2);
}

// With a gain limit of 0 dB the sample-by-sample recursion changes the phase alone, by another method.
TEST(QFilter, PhaseOnlyDispersesEarlyAndLateArrivalsAlike)
{
    const TestData input = MakeGathers(
        {.Samples = 1040}, [](auto&, double time) { return Ricker(time - 300) + Ricker(time - 1800); });
    const Samples recursive =
        RunStep<SbQFilter>(input, {{"CompensationType", 1}, {"GainLimit", 0}}).Samples();
    EXPECT_GT(LargestDifference(recursive, input.Samples()), 0.5);
    EXPECT_LT(LargestDifference(RunStep<SbQFilter>(input).Samples(), recursive), 0.1);
}

TEST(QFilter, RefusesValuesForWhichTheModelIsUndefined)
{
    ExpectRefusal(TryStep<SbQFilter>(Cosine(25), {{"ConstantQ", -50}}), "ConstantQ must be above 0");
    ExpectRefusal(TryStep<SbQFilter>(Cosine(25), {{"ConstantQ", 0.3}}), "ConstantQ must be above 1/pi");
    ExpectRefusal(TryStep<SbQFilter>(Cosine(25), {{"ReferenceFrequency", 0}}), "ReferenceFrequency must be");
}
