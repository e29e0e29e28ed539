/*
 * Combines each trace in place with its partner from a second dataset. ProcessRecord works in two
 * passes: the first checks every trace pair and notes where the partner's samples begin, the
 * second fetches those samples and hands them to Combine. A mismatch therefore refuses the record
 * before any sample has changed. InitializeJob has to size the sample buffer before the first
 * record.
 */
#include "steps/editing/SbDatasetMath.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

const StepInfo SbDatasetMath::Info{
    .Code = 504,
    .Title = "Dataset Math",
    .Help = "EditingSteps.html#DatasetMath",
    .Summary = "Adds, subtracts, multiplies or divides the traces of a second dataset, sample by sample.",
    .MultiThread = true,
};

void SbDatasetMath::Describe(ParameterTable& table)
{
    AuxiliaryDatasetStep::Describe(table);
    table
        .Add("OperatorType", OperatorType,
             "1 addition, 2 subtraction, 3 multiplication, 4 division, 5 adaptive subtraction")
        .OneOf({Operation::Addition, Operation::Subtraction, Operation::Multiplication, Operation::Division,
                Operation::AdaptiveSubtraction});
}

bool SbDatasetMath::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_auxiliarySamples.resize(SamplesPerTrace());
    return OpenAuxiliary();
}

bool SbDatasetMath::ProcessRecord()
{
    const SeismicRecord* const auxiliary = ReadAuxiliary();
    if (!auxiliary)
        return false;
    // Each trace meets its partner's samples at the same times, where the partner has them.
    m_partnerFirst.clear();
    for (int index = 0; index < Output().TraceCount(); ++index) {
        if (const QString mismatch = TraceMismatch(index, *auxiliary); !mismatch.isEmpty())
            return Refuse(mismatch);
        const TraceAxis own = TraceAxis::Of(Output()[index]), other = TraceAxis::Of((*auxiliary)[index]);
        // The partner's sample index at this trace's first time. At 4 ms a sample, a trace from
        // 100 ms and a partner from 0 ms give 25; a trace from 102 ms gives 25.5, which falls
        // between samples and is refused. A partner that starts later gives a negative index.
        const double first = other.Position(own.Start);
        if (own.Interval != other.Interval || first != std::round(first))
            return Refuse(
                QString("trace %1 of record %2 stands from %3 ms at %4 ms a sample, its partner in "
                        "the linked dataset from %5 ms at %6 ms a sample, whose samples lie at other "
                        "times")
                    .arg(index + 1)
                    .arg(Input().RecordNumber)
                    .arg(static_cast<double>(own.Start))
                    .arg(static_cast<double>(own.Interval))
                    .arg(static_cast<double>(other.Start))
                    .arg(static_cast<double>(other.Interval)));
        m_partnerFirst.push_back(numerics::truncate_to(first));
    }
    return MapTraces<float>(DeadTraces::Process, [&](std::span<float> samples, SeismicTrace& trace) {
        // The index is recovered from the trace's address, so the callback has to receive the
        // output's own trace, not a copy. The single buffer is refilled on each call, which
        // requires the calls to run one after another.
        const auto index = static_cast<int>(&trace - Output().begin());
        GetWindowSamples((*auxiliary)[index], m_partnerFirst[index], std::span(m_auxiliarySamples));
        Combine(samples, m_auxiliarySamples);
    });
}

namespace {

double Rms(std::span<const float> samples)
{
    const double energy = std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
    return samples.empty() ? 0 : std::sqrt(energy / double(samples.size()));
}

} // namespace

// A quotient by 0 keeps the sample. The adaptive scale is one for the whole trace.
void SbDatasetMath::Combine(std::span<float> samples, std::span<const float> auxiliary) const
{
    // Writes the result over the input samples and stops at the shorter of the two spans.
    const auto with = [&](auto combine) {
        std::ranges::transform(samples, auxiliary, samples.begin(), combine);
    };
    switch (OperatorType) {
    case Operation::Addition: return with(std::plus());
    case Operation::Subtraction: return with(std::minus());
    case Operation::Multiplication: return with(std::multiplies());
    case Operation::Division:
        return with([](float sample, float divisor) { return divisor == 0 ? sample : sample / divisor; });
    case Operation::AdaptiveSubtraction: {
        const double auxiliaryRms = Rms(auxiliary);
        // Computed before the samples are overwritten. RMS values of 6 and 2 give a scale of 3, so
        // a sample of 5 against 1 becomes 2. A zero partner has no usable ratio; with scale 1 it
        // leaves the trace unchanged.
        const auto scale = static_cast<float>(auxiliaryRms == 0 ? 1.0 : Rms(samples) / auxiliaryRms);
        return with([scale](float sample, float other) { return sample - scale * other; });
    }
    }
}
