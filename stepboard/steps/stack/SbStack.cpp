/*
 * Turns each input record into one output trace: the traces that pass the offset and selection
 * tests are summed, and the sum is scaled by a power of their number. InitializeJob readies the
 * range, the work array and the count of unheld samples, so it must run before ProcessRecord.
 * ProcessRecord then has SumGather fill m_stacked and m_sum together, checks the time axes and
 * writes the trace. Derived classes supply the output's description and the last header values
 * through virtual calls.
 */
#include "steps/stack/SbStack.h"

#include "numerics/VecArithmetic.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/kit/TraceAxis.h"
#include "steps/stack/BinAcrossLines.h"

void SbStack::Describe(ParameterTable& table)
{
    // The limits are symmetrical because a negative exponent is allowed: it raises the sum with
    // the fold, while 0 leaves the plain sum.
    table.Add("normalizationExponent", Options.NormalizationExponent, StackOptions::ExponentMeaning)
        .Between(-StackOptions::MostExponent, StackOptions::MostExponent);
    table.Add("stackRangeType", Offsets.Type, OffsetRange::TypeMeaning);
    table.Add("minimumOffset", Offsets.Minimum, "least offset, for range types 4 and 5");
    table.Add("maximumOffset", Offsets.Maximum, "greatest offset, for range types 4 and 5");
    table.Add("amplitudeType", Options.AmplitudeType, StackOptions::AmplitudesMeaning);
    table.Add("reapplyEarlyMute", Options.ReapplyEarlyMute, "no effect");
    table.Add("overrideFormat", Options.OverrideFormat, "no effect");
    table.Add("removeMeanAfterStack", Options.RemoveMeanAfterStack, "no effect");
    table.Add("Bypass", Bypass, "leave the step out of the job");
}

bool SbStack::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::Shaped);
    DescribeStack(DescribeOutput());
    // SumGather tests traces against this prepared range, not against Offsets, which holds the
    // parameters as entered.
    m_offsets = Offsets.PrepareOffsetRange(*this);
    m_threeD = HoldsThreeDData(*this);
    m_sum = numerics::WorkArray<float>(SamplesPerTrace());
    m_unheld.Start(
        *this,
        QString(
            "%1 stacked samples, scaled by a power of the fold, were beyond what a sample can hold and were "
            "written as 0."));
    return true;
}

bool SbStack::ProcessRecord()
{
    if (GathersByBin())
        WarnOfBinAcrossLines(*this);
    SumGather();
    // Only the traces that went into the sum are compared, so one outside the offset range cannot
    // cause a refusal. The check comes before any output trace is added.
    if (const QString objection = GroupAxisObjection(Input().RecordNumber, m_stacked.Traces());
        !objection.isEmpty())
        return Refuse(objection);

    SeismicTrace& stack = Output().AddTrace();
    stack.CopyHeader(Input()[0]);
    // The copied header belongs to the gather's first trace, which may itself be dead or left out
    // of the sum, so its type is set from the fold. A gather with nothing stacked still gives one
    // trace, marked dead.
    stack.Header.TraceType = m_stacked.Fold() > 0 ? LiveTraceType : DeadTraceType;
    if (stack.IsDead())
        return true;

    stack.Header.StartTime = m_stacked.Traces().front()->Header.StartTime;
    // With an exponent of 0.5, a fold of 25 divides the sum by 5.
    const float scale = FoldScale(m_stacked.Fold(), Options.NormalizationExponent);
    if (scale == 0)
        WarnOnce(QString("normalizationExponent of %1 scales a stack of %2 traces by less than a sample can "
                         "hold: it is written as 0, and so is every stack of its fold or more")
                     .arg(Options.NormalizationExponent)
                     .arg(m_stacked.Fold()));
    numerics::vec_scale(m_sum, scale, m_sum);
    // Must follow the scaling and precede SetSamples, so that values too large for a sample are
    // counted and written as 0.
    m_unheld.Replace(m_sum.span());
    stack.SetSamples(m_sum);
    // Along a line, the distance from its start, which this package's steps may read; a cube's bins have no
    // such place, and other programs take a 3-D stack for one of a single offset.
    stack.Header.Offset = m_threeD ? 0 : stack.Header.CmpLocation * InputData().CmpInterval;
    stack.Header.Fold = m_stacked.Fold();
    // Comes last so that a derived class can replace values set above, such as the offset.
    SetOrderHeaders(stack.Header, m_stacked);
    return true;
}

void SbStack::RegisterOutputHeaders() { Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::Fold); }

// A trace of zeros counts as dead.
void SbStack::SumGather()
{
    m_stacked.ClearHeaders();
    m_sum.fill(0);
    for (int index = 0; index < Input().TraceCount(); ++index) {
        const SeismicTrace& trace = Input()[index];
        if (m_offsets.Contains(trace.Header.Offset) && IsTraceSelected(index, 0, SamplesPerTrace())) {
            m_stacked.CollectHeaders(trace);
            AddTrace(m_sum.span(), trace);
        }
    }
}

bool SbStack::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::Stack;
    return true;
}
