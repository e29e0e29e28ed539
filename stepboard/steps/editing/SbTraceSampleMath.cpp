#include "steps/editing/SbTraceSampleMath.h"

#include "engine/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <ranges>

const StepInfo SbTraceSampleMath::Info{
    .Code = 519,
    .Title = "Trace Sample Math",
    .Help = "EditingSteps.html#TraceSampleMath",
    .Summary = "Replaces every sample by a formula of the sample and two constants.",
    .MultiThread = true,
};

void SbTraceSampleMath::Describe(ParameterTable& table)
{
    table.Add("OperationType", OperationType,
              "0 signed power, 1 power, 2 a x + b, 3 a (x + b), 4 signed logarithm, 5 exponential, "
              "6 difference, 7 sum of neighbours, 8 running sum, 9 magnitude, 10 less the average trace");
    table.Add("OperatorA", OperatorA, "constant a");
    table.Add("OperatorB", OperatorB, "constant b");
}

bool SbTraceSampleMath::ProcessRecord()
{
    if (OperationType == Formula::RemoveAverage)
        AverageLiveTraces();
    return MapTraces<double>(DeadTraces::Process, [this](std::span<double> samples) { Apply(samples); });
}

// Dead traces are left out of the average; without live traces it is zero.
void SbTraceSampleMath::AverageLiveTraces()
{
    m_average.assign(SamplesPerTrace(), 0);
    int summed = 0;
    for (const SeismicTrace& trace : Output()) {
        if (trace.IsDead())
            continue;
        std::ranges::transform(m_average, trace.Samples(), m_average.begin(), std::plus());
        ++summed;
    }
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
    const auto power = [this](double value) {
        return double(std::pow(static_cast<float>(std::abs(value)), OperatorA));
    };
    const auto each = [&](auto formula) { std::ranges::transform(samples, samples.begin(), formula); };
    const auto neighbours = [&](auto combine) {
        const std::size_t count = samples.size();
        if (count < 2)
            return;
        for (std::size_t index = 0; index + 1 < count; ++index)
            samples[index] = combine(samples[index + 1], samples[index]);
        samples[count - 1] = samples[count - 2];
    };

    switch (OperationType) {
    case Formula::SignedPower: return each([&](double x) { return sign(x) * power(x) + b; });
    case Formula::UnsignedPower: return each([&](double x) { return power(x) + b; });
    case Formula::LinearGain: return each([&](double x) { return a * x + b; });
    case Formula::ShiftedGain: return each([&](double x) { return a * (x + b); });
    case Formula::Logarithm: return each([&](double x) { return sign(x) * std::log(std::abs(a * x + b)); });
    case Formula::Exponential: return each([&](double x) { return std::exp(a * x + b); });
    case Formula::Difference: return neighbours(std::minus());
    case Formula::NeighbourSum: return neighbours(std::plus());
    case Formula::RunningSum: {
        // The first sample does not enter the sum.
        double sum = 0;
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
