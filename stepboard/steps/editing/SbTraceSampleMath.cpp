/*
 * Computes new sample values in place, one trace at a time, from the formula chosen in
 * OperationType. InitializeJob tries out the constants and starts the count of values that a
 * sample cannot hold. For each record, ProcessRecord first takes the average if the formula needs
 * it, then runs Apply on every trace that MapTraces hands over and lets m_unheld treat the
 * results. Apply reads m_average but never fills it, so that order matters.
 */
#include "steps/editing/SbTraceSampleMath.h"

#include "engine/ParameterTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ranges>

const StepInfo SbTraceSampleMath::Info{
    .Code = 519,
    .Title = "Trace Sample Math",
    .Help = "EditingSteps.html#TraceSampleMath",
    .Summary = "Replaces every sample by a formula of the sample and two constants.",
    .MultiThread = true,
    .Details =
        "<p>The running sum (8) starts at 0 and adds the samples from the second on: Y[0] = 0 and Y[t] = "
        "Y[t-1] + X[t], so that the first sample does not enter the sum. The samples 1, 2, 3, 4 give 0, 2, "
        "5, 9.</p>\n"
        "<p>The difference (6) and the sum of neighbours (7) take each sample with the next one, Y[t] = "
        "X[t+1] - X[t] and X[t+1] + X[t]; the last sample repeats the one before it.</p>",
};

void SbTraceSampleMath::Describe(ParameterTable& table)
{
    // The codes in this text are the numbers of the enum Formula; change both together.
    table.Add(
        "OperationType", OperationType,
        "0 signed power, 1 power, 2 a x + b, 3 a (x + b), 4 signed logarithm, 5 exponential, "
        "6 difference, 7 sum of neighbours, 8 running sum, 9 magnitude, 10 less the average trace; any other "
        "code leaves the samples as they are");
    table.Add("OperatorA", OperatorA, "constant a");
    table.Add("OperatorB", OperatorB, "constant b");
}

// With a = 0 the logarithm and the exponential give every sample the same value, which must be one.
bool SbTraceSampleMath::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Only a warning, because the switch in Apply has no case for such a code and so changes
    // nothing.
    if (const int code = static_cast<int>(OperationType); !IsCopy() && (code < 0 || code > 10))
        Console()->Warning(
            QString("OperationType %1 is no operation's code: the samples are left as they are").arg(code));
    // For a = 0 the term a x + b is b for every finite sample, so one trial through Apply decides
    // for all. With b = 0 the logarithm is that of 0, minus infinity; with b = 1 it is 0.
    if (OperatorA == 0 && (OperationType == Formula::Logarithm || OperationType == Formula::Exponential)) {
        std::array<double, 1> sample{0};
        Apply(sample);
        if (!UnheldSamples::Holds(sample[0]))
            return Refuse(QString("OperatorA = 0 and OperatorB = %1 leave no sample %2")
                              .arg(OperatorB)
                              .arg(OperationType == Formula::Logarithm
                                       ? "a logarithm"
                                       : "an exponential that a sample can hold"));
    }
    // Both places are filled in one pass, and "%1" is put back as itself, which keeps it free for
    // the count. A plain arg(WhyUnheld()) would fill %1 instead of %2.
    m_unheld.Start(*this, QString("%1 samples %2, and were written as 0.").arg("%1", WhyUnheld()));
    return true;
}

QString SbTraceSampleMath::WhyUnheld() const
{
    // Each phrase continues the sentence "%1 samples ..." begun in InitializeJob. A power fails,
    // for example, for x = 0 with a = -1, which is infinite.
    switch (OperationType) {
    case Formula::Logarithm: return "had no logarithm, a x + b being 0";
    case Formula::SignedPower:
    case Formula::UnsignedPower: return "had no power that a sample can hold";
    case Formula::Exponential: return "had an exponential beyond what a sample can hold";
    default: return "had a value beyond what a sample can hold";
    }
}

bool SbTraceSampleMath::ProcessRecord()
{
    // Must come before MapTraces, which overwrites the samples that the average is made of.
    if (OperationType == Formula::RemoveAverage)
        AverageLiveTraces();
    return MapTraces<double>(DeadTraces::Process, [this](std::span<double> samples) {
        Apply(samples);
        m_unheld.Replace(samples);
    });
}

// Dead traces are left out of the average; without live traces it is zero.
void SbTraceSampleMath::AverageLiveTraces()
{
    // Resets length and values, so nothing of the previous record's average remains.
    m_average.assign(SamplesPerTrace(), 0);
    int summed = 0;
    for (const SeismicTrace& trace : Output()) {
        if (trace.IsDead())
            continue;
        // Stops at the shorter of the two ranges.
        std::ranges::transform(m_average, trace.Samples(), m_average.begin(), std::plus());
        ++summed;
    }
    // Skips 0 / 0, which would turn the average into NaN.
    if (summed > 0) {
        for (double& sample : m_average)
            sample /= summed;
    }
}

// The powers are taken in single precision. A trace of one sample has no neighbour: the difference and the
// sum of neighbours leave it as it is.
void SbTraceSampleMath::Apply(std::span<double> samples) const
{
    const double a = OperatorA, b = OperatorB;
    const auto sign = [](double value) { return value < 0 ? -1.0 : 1.0; };
    // The absolute value keeps a negative sample with a fractional exponent from giving NaN. For x
    // = -3, a = 2, b = 1 the signed power is -9 + 1 = -8 and the unsigned one 10.
    const auto power = [this](double value) {
        return double(std::pow(static_cast<float>(std::abs(value)), OperatorA));
    };
    const auto each = [&](auto formula) { std::ranges::transform(samples, samples.begin(), formula); };
    const auto neighbours = [&](auto combine) {
        const std::size_t count = samples.size();
        // Also protects count - 2 below, which would wrap around for an unsigned count of 1.
        if (count < 2)
            return;
        // Going forward, samples[index + 1] still holds its input value when it is read. The
        // samples 1, 4, 9 give the differences 3, 5 and then, repeated, 5.
        for (std::size_t index = 0; index + 1 < count; ++index)
            samples[index] = combine(samples[index + 1], samples[index]);
        samples[count - 1] = samples[count - 2];
    };

    switch (OperationType) {
    case Formula::SignedPower: return each([&](double x) { return sign(x) * power(x) + b; });
    case Formula::UnsignedPower: return each([&](double x) { return power(x) + b; });
    case Formula::LinearGain: return each([&](double x) { return a * x + b; });
    case Formula::ShiftedGain: return each([&](double x) { return a * (x + b); });
    // The sign is that of x, not of a x + b: x = -3, a = 2, b = 1 gives -ln 5, about -1.61.
    case Formula::Logarithm: return each([&](double x) { return sign(x) * std::log(std::abs(a * x + b)); });
    case Formula::Exponential: return each([&](double x) { return std::exp(a * x + b); });
    case Formula::Difference: return neighbours(std::minus());
    case Formula::NeighbourSum: return neighbours(std::plus());
    case Formula::RunningSum: {
        // The first sample does not enter the sum.
        double sum = 0;
        // The sum takes in the sample first, then the sample receives the sum. Dropping one from
        // an empty span is allowed; front() below is not, hence its check.
        for (double& sample : samples | std::views::drop(1))
            sample = sum += sample;
        if (!samples.empty())
            samples.front() = 0;
        return;
    }
    case Formula::Magnitude: return each([](double x) { return std::abs(x); });
    case Formula::RemoveAverage:
        std::ranges::transform(samples, m_average, samples.begin(), std::minus());
        return;
    }
}
