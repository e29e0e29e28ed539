/*
 * Combines the samples of a trace with one value from its header, by the operation in Method.
 * ProcessRecord reads the value and hands it to Combine, which works in place. Results that a
 * sample cannot hold become 0 and are counted in m_unheld, which InitializeJob starts with the
 * wording of its message.
 */
#include "steps/amplitude/SbTrHeadAmp.h"

#include "numerics/VecArithmetic.h"
#include "numerics/VecMath.h"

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
    table.Add(
        "Method", Method,
        "0 add, 1 subtract, 2 multiply, 3 divide, 4 power, any other code leaves the samples as they are; an "
        "undefined result is 0, and counted");
    table.Add("TraceHeader", TraceHeader, "code of the header key");
}

bool SbTrHeadAmp::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // An unknown code draws a warning but does not stop the job.
    if (const int code = static_cast<int>(Method); !IsCopy() && (code < 0 || code > 4))
        Console()->Warning(
            QString("Method %1 is no operation's code: the samples are left as they are").arg(code));
    const QString why = Method == Operation::Divide  ? "had no quotient that a sample can hold"
                        : Method == Operation::Power ? "had no power that a sample can hold"
                                                     : "had a value beyond what a sample can hold";
    // Passing "%1" as the first argument puts the placeholder back, so that the count can be
    // filled in later. Both arguments have to go in one call: a second arg() would put the reason
    // where the count belongs.
    m_unheld.Start(*this, QString("%1 samples %2, and were written as 0.").arg("%1", why));
    return true;
}

bool SbTrHeadAmp::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        Combine(samples, trace.HeaderValue(TraceHeader));
    });
}

// Division by 0 keeps a sample of 0 at 0; any other sample has no quotient.
void SbTrHeadAmp::Combine(std::span<float> samples, float value)
{
    if (Method == Operation::Divide && value == 0) {
        // Counted before the fill wipes the samples: 0, 3 and -2 add 2 to the count, and all three
        // become 0.
        m_unheld.Add(std::ranges::count_if(samples, [](float sample) { return sample != 0; }));
        std::ranges::fill(samples, 0.0F);
        return;
    }
    // There is no default, so a code outside the five leaves the samples alone.
    switch (Method) {
    case Operation::Add: numerics::vec_add_scalar(samples, value, samples); break;
    case Operation::Subtract: numerics::vec_add_scalar(samples, -value, samples); break;
    case Operation::Multiply: numerics::vec_scale(samples, value, samples); break;
    case Operation::Divide: numerics::vec_divide_scalar(samples, value, samples); break;
    case Operation::Power: numerics::vec_pow(samples, value, samples); break;
    }
    // Runs after the arithmetic, because it looks at the results.
    m_unheld.Replace(samples);
}
