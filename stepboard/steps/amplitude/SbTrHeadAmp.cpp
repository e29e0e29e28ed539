#include "steps/amplitude/SbTrHeadAmp.h"

#include "numerics/VecArithmetic.h"
#include "numerics/VecMath.h"
#include "steps/kit/Amplitudes.h"

#include <algorithm>

const StepInfo SbTrHeadAmp::Info{
    .Code = 114,
    .Title = "Trace Header Amplitude Math",
    .Help = "AmplitudeAdjustmentSteps.html#TraceHeaderAmplitudeMath",
    .Summary =
        "Adds, subtracts, multiplies, divides or raises the samples by a value of their trace's header.",
    .MultiThread = true,
};

void SbTrHeadAmp::Describe(ParameterTable& table)
{
    table.Add("Method", Method, "0 add, 1 subtract, 2 multiply, 3 divide, 4 power; an undefined result is 0");
    table.Add("TraceHeader", TraceHeader, "code of the header key");
}

bool SbTrHeadAmp::InitializeJob(SeismicRecord*, SeismicRecord*) { return true; }

bool SbTrHeadAmp::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        Combine(samples, trace.HeaderValue(TraceHeader));
    });
}

void SbTrHeadAmp::Combine(std::span<float> samples, float value) const
{
    switch (Method) {
    case Operation::Add: numerics::vec_add_scalar(samples, value, samples); break;
    case Operation::Subtract: numerics::vec_add_scalar(samples, -value, samples); break;
    case Operation::Multiply: numerics::vec_scale(samples, value, samples); break;
    case Operation::Divide: numerics::vec_divide_scalar(samples, value, samples); break;
    case Operation::Power: numerics::vec_pow(samples, value, samples); break;
    }
    if (Method == Operation::Divide || Method == Operation::Power)
        std::ranges::transform(samples, samples.begin(), FiniteOrZero);
}
