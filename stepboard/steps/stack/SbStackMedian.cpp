/*
 * Stacks a gather by ranking the live values at each sample and summing those around the middle.
 * ProcessRecord collects the live traces, checks that their time axes agree, and then lets
 * SumMiddleValues fill m_sum and SetStackHeaders finish the header. Both of these rely on
 * m_stacked holding at least one trace. A gather without live traces still gives a trace with the
 * first trace's header.
 */
#include "steps/stack/SbStackMedian.h"

#include "numerics/CheckedConversion.h"
#include "numerics/VecArithmetic.h"
#include "steps/kit/StackedOutput.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>

const StepInfo SbStackMedian::Info{
    .Code = 1704,
    .Title = "Median Stack",
    .Help = "StackingSummingSteps.html#MedianStack",
    .Summary = "Stacks each gather into one trace by summing the values around the median at every sample.",
    .MultiThread = true,
};

void SbStackMedian::Describe(ParameterTable& table)
{
    table.Add("NormalizationExponent", Options.NormalizationExponent, "no effect");
    table
        .Add("TracePercent", TracePercent,
             "share of the live traces' values that is summed, up to 100; the median alone where it is less "
             "than one trace")
        .Between(0, 100);
    table.Add("StackRangeType", Offsets.Type, "no effect: traces of all offsets are stacked");
    table.Add("MinimumOffset", Offsets.Minimum, "no effect");
    table.Add("MaximumOffset", Offsets.Maximum, "no effect");
    table.Add("AmplitudeType", Options.AmplitudeType, StackOptions::AmplitudesMeaning);
    table.Add("ReapplyEarlyMute", Options.ReapplyEarlyMute, "no effect");
    table.Copy(Options.RemoveMeanAfterStack);
}

bool SbStackMedian::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::Shaped);
    DescribeAsStack(DescribeOutput(), OutputSortKeys()).Stacked = true;
    Offsets.PrepareOffsetRange(*this); // For its warning: the range selects nothing.
    m_sum = numerics::WorkArray<float>(SamplesPerTrace());
    return true;
}

DataSortKeys SbStackMedian::OutputSortKeys() const
{
    // 2-D data is keyed by Cmp instead of the default location key. Data of any other dimension
    // than 2 or 3 keeps the input's keys.
    switch (InputData().Dimension) {
    case 2: return SectionKeys(TraceHeaderKey::CmpLine, TraceHeaderKey::Cmp);
    case 3: return SectionKeys();
    default: return InputData().SortKeys;
    }
}

void SbStackMedian::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::Fold);
}

bool SbStackMedian::ProcessRecord()
{
    // The list is kept between records, so it must be emptied before the next gather is collected.
    m_stacked.ClearHeaders();
    for (const SeismicTrace& trace : Input()) {
        if (!trace.IsDead())
            m_stacked.CollectHeaders(trace);
    }

    if (const QString objection = GroupAxisObjection(Input().RecordNumber, m_stacked.Traces());
        !objection.isEmpty())
        return Refuse(objection);

    SeismicTrace& stack = Output().AddTrace();
    stack.CopyHeader(Input()[0]);
    if (m_stacked.Fold() > 0) {
        stack.Header.StartTime = m_stacked.Traces().front()->Header.StartTime;
        SumMiddleValues();
        stack.SetSamples(m_sum);
        SetStackHeaders(stack.Header);
    }
    return true;
}

void SbStackMedian::SumMiddleValues()
{
    const int fold = m_stacked.Fold();
    const auto liveTraces = static_cast<float>(fold);
    // The count is cut to a whole number and held between 1 and the fold, so a small percentage
    // still leaves one value. The clamp needs a fold of at least 1, which ProcessRecord ensures.
    const int count = std::clamp(numerics::truncate_to(TracePercent / 100 * liveTraces), 1, fold);
    // The second argument is the first rank, counted from 0. With 8 live traces at 50 percent, 4
    // values are summed from rank 4 - 2 = 2, that is ranks 2 to 5, leaving out two at each end.
    // The ranks stay within the fold for every count the clamp allows.
    SumRanks(m_stacked.Traces(), fold / 2 - count / 2, count, m_sum.span());
    // Dead traces are made up for by the ratio of all traces to live ones: 10 traces with 8 live
    // give a factor of 1.25.
    numerics::vec_scale(m_sum, static_cast<float>(Input().TraceCount()) / liveTraces, m_sum);
}

void SbStackMedian::SetStackHeaders(TraceHeaderValues& header) const
{
    m_stacked.SetCmpHeaders(header);
    header.Offset = m_stacked.MeanOffset();
    // The header was copied from the gather's first trace, which may be dead although others are
    // live.
    Revive(header);
}

bool SbStackMedian::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::Stack;
    return true;
}
