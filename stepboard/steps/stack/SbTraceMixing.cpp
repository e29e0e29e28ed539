/*
 * Declares the mixing parameters, checks them once for a job and then mixes record by record.
 * InitializeJob leaves the divided weights in m_weights and a buffer of one trace's length in
 * m_sum. ProcessRecord reads both, so it depends on an InitializeJob that has run through to its
 * end. Either method can refuse with a message that says why.
 */
#include "steps/stack/SbTraceMixing.h"

#include "steps/kit/TraceAxis.h"
#include "steps/stack/TraceSums.h"

#include <algorithm>
#include <numeric>

const StepInfo SbTraceMixing::Info{
    .Code = 1710,
    .Title = "Trace Mixing",
    .Help = "StackingSummingSteps.html#TraceMixing",
    .Summary = "Replaces every trace by a weighted sum of itself and its neighbours.",
    .MultiThread = true,
};

void SbTraceMixing::Describe(ParameterTable& table)
{
    table
        .Add("NumberOfTraces", NumberOfTraces,
             "traces in each sum; half of them, rounded down, lie before the trace itself")
        .Count()
        .AtLeast(1);
    table.Add("NormalizeWeights", NormalizeWeights, "divide the weights by their sum");
    // Only names of the row's own form, "Weight" and a number, are weights, in their order in the flow: a
    // name that merely holds the word, as "Weight1, Weight2 and so on", is no row, and the job warns of it.
    table.AddRows("Weight%1", Weights, "weight of each trace in the sum, from the first on")
        .LeftOut("NumberOfTraces", 1.0F);
}

bool SbTraceMixing::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!HasRows("NumberOfTraces", NumberOfTraces, Weights))
        return false;
    if (std::ssize(Weights) > NumberOfTraces)
        WarnOnce(
            QString("the flow gives %1 weights for NumberOfTraces %2: those after Weight%2 weigh no trace")
                .arg(Weights.size())
                .arg(NumberOfTraces));
    const float divisor = NormalizeWeights ? std::accumulate(Weights.begin(), Weights.end(), 0.0F) : 1;
    // Only a normalized job can be refused here, as the divisor is 1 otherwise. Weights such as 1,
    // -2, 1 would be divided by 0.
    if (divisor == 0)
        return Refuse(
            QString("weights whose sum is 0 cannot be normalized: with NormalizeWeights on, Weight1 to "
                    "Weight%1 must have a sum other than 0")
                .arg(Weights.size()));

    // The division works on a copy, so that the parameter keeps the values of the flow: 1, 1, 2
    // become 0.25, 0.25, 0.5 here.
    m_weights = Weights;
    for (float& weight : m_weights)
        weight /= divisor;
    m_sum = numerics::WorkArray<float>(SamplesPerTrace());
    return true;
}

bool SbTraceMixing::ProcessRecord()
{
    std::vector<const SeismicTrace*> traces;
    for (const SeismicTrace& trace : Input())
        traces.push_back(&trace);
    if (const QString objection = GroupAxisObjection(Input().RecordNumber, traces); !objection.isEmpty())
        return Refuse(objection);

    const int traceCount = Input().TraceCount();
    for (int index = 0; index < traceCount; ++index) {
        // May be negative. With 3 traces, index 0 gives -1: the loop then takes traces 0 and 1,
        // with m_weights[1] and m_weights[2], as a weight's place counts from the unclipped start.
        const int first = index - NumberOfTraces / 2;
        // One buffer serves the whole record, so the sum of the trace before must go first.
        m_sum.fill(0);
        for (int other = std::max(first, 0); other < std::min(first + NumberOfTraces, traceCount); ++other)
            AddTrace(m_sum.span(), Input()[other], m_weights[other - first]);
        Output()[index].SetSamples(m_sum);
    }
    return true;
}
