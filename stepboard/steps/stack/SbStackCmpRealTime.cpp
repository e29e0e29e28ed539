/*
 * Updates one stored stack trace per CMP as each input trace arrives, instead of waiting for a
 * full gather. ProcessRecord passes every selected trace to Stack, which finds the CMP's entry,
 * reads its stack from the dataset, adds the trace and writes the stack back. The map holds only
 * record numbers and folds; the samples live in the dataset. The output record doubles as the
 * buffer for these reads and writes. The map and the dataset must therefore start together, which
 * InitializeJob sees to.
 */
#include "steps/stack/SbStackCmpRealTime.h"

#include "numerics/CheckedConversion.h"
#include "numerics/VecArithmetic.h"
#include "steps/kit/SelfWrittenStore.h"
#include "steps/kit/StackedOutput.h"
#include "steps/stack/TraceSums.h"

const StepInfo SbStackCmpRealTime::Info{
    .Code = 1707,
    .Title = "Real Time CMP Stack",
    .Help = "StackingSummingSteps.html#RealTimeCMPStack",
    .Summary = "Keeps a running stack of every CMP in the file that follows it directly, whatever the order "
               "of the traces.",
};

void SbStackCmpRealTime::Describe(ParameterTable& table)
{
    table.Add("NormalizationExponent", Options.NormalizationExponent, StackOptions::ExponentMeaning)
        .Between(-StackOptions::MostExponent, StackOptions::MostExponent);
    table.Add("AmplitudeType", Options.AmplitudeType, StackOptions::AmplitudesMeaning);
    table.Add("ReapplyEarlyMute", Options.ReapplyEarlyMute, "no effect");
    table.Add("HasRealTimeDisplay", DisplayPort, "offer the stack to a linked display");
    table.Add("OverrideFormat", Options.OverrideFormat, "no effect");
    table.Add("RemoveMeanAfterStack", Options.RemoveMeanAfterStack, "no effect");
}

bool SbStackCmpRealTime::InitializeJob(SeismicRecord*, SeismicRecord* output)
{
    SetOutputRule(OutputRule::Shaped);
    // The new store is set before the description is written, since the description is meant for
    // it and not for the dataset it replaces.
    SetOutputDataset(std::make_shared<SelfWrittenStore>(InputData()));
    DescribeAsStack(*output->Dataset, SectionKeys(), DatasetKind::RunningStack);
    m_record = output;
    // Numbering starts again at 1 with each job, in step with the new store.
    m_stackRecords.clear();
    m_sum = numerics::WorkArray<float>(SamplesPerTrace());
    m_unheld.Start(*this,
                   QString("%1 stacked samples, scaled by a power of the fold, were beyond what a sample "
                           "can hold and were written as 0."));
    return true;
}

// A trace of zeros counts as dead.
bool SbStackCmpRealTime::ProcessRecord()
{
    for (int index = 0; index < Input().TraceCount(); ++index) {
        if (IsTraceSelected(index, 0, SamplesPerTrace()) && !Stack(Input()[index]))
            return FailJob();
    }
    // The output was used to read and write stack records, so it is given the input's number again
    // at the end.
    Output().RecordNumber = Input().RecordNumber;
    return true;
}

SbStackCmpRealTime::StackRecord& SbStackCmpRealTime::FindStackRecord(const TraceHeaderValues& header)
{
    // Fractions are dropped, so locations 12.0 and 12.75 on one line would share a stack.
    const CmpStackKey key{numerics::truncate_to(header.CmpLine), numerics::truncate_to(header.CmpLocation)};
    const StackRecord next{.Number = static_cast<int>(m_stackRecords.size()) + 1};
    // An entry already present is returned unchanged and `next` is discarded. A new CMP gets the
    // next free number: with two CMPs known, the third is record 3. References into a std::map
    // stay valid as it grows, so Stack may hold on to the result.
    return m_stackRecords.try_emplace(key, next).first->second;
}

bool SbStackCmpRealTime::Stack(const SeismicTrace& trace)
{
    SeismicData& store = *Output().Dataset;
    StackRecord& stored = FindStackRecord(trace.Header);
    // The first trace becomes the stack as it is, because any power of a fold of 1 is 1. Its
    // header stays with the stack; later traces change only the samples and the fold.
    if (stored.Fold == 0) {
        Output().Clear();
        Output().AddTrace(trace);
    } else if (store.ReadRecordAt(Output(), stored.Number)) {
        const SeismicTrace& stack = Output()[0];
        if (stack.Header.StartTime != trace.Header.StartTime ||
            stack.Header.SampleInterval != trace.Header.SampleInterval)
            return Refuse(
                QString("a trace of record %1 starts at %2 ms at %3 ms a sample, but the stack of its "
                        "CMP at %4 ms at %5 ms a sample; a stack adds its traces sample by sample")
                    .arg(Input().RecordNumber)
                    .arg(static_cast<double>(trace.Header.StartTime))
                    .arg(static_cast<double>(trace.Header.SampleInterval))
                    .arg(static_cast<double>(stack.Header.StartTime))
                    .arg(static_cast<double>(stack.Header.SampleInterval)));
        AddToStack(Output()[0], stored.Fold, trace);
    } else {
        return false;
    }
    // The fold comes from the map, not from the header just read. It is raised only after
    // AddToStack has used the old value.
    Output()[0].Header.Fold = ++stored.Fold;
    return store.WriteRecordAt(Output(), stored.Number);
}

// The stored stack is already scaled, so the old scaling is undone before the trace is added and
// the new one applied. With an exponent of 1 and a fold of 3, the stack is multiplied by 3, the
// trace is added and the result is divided by 4. `fold` is the number of traces before this one.
void SbStackCmpRealTime::AddToStack(SeismicTrace& stack, int fold, const SeismicTrace& trace)
{
    trace.GetSamples(m_sum);
    AddTrace(m_sum.span(), stack, FoldScale(fold, -Options.NormalizationExponent));
    numerics::vec_scale(m_sum, FoldScale(fold + 1, Options.NormalizationExponent), m_sum);
    m_unheld.Replace(m_sum.span());
    stack.SetSamples(m_sum);
}

bool SbStackCmpRealTime::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::RunningStack;
    return true;
}
