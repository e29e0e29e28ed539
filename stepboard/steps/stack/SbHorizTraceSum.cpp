/*
 * Sorts a record's traces into groups by a key and writes one trace for each group. ProcessRecord
 * first gathers all groups, then checks the axis of each, and only then adds output traces, so a
 * refused record yields none. SumType decides the key and which trace lends its header, and
 * SumMethod decides how the samples are combined. m_groups is emptied at the start of each record,
 * so no group spans two records.
 */
#include "steps/stack/SbHorizTraceSum.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Reductions.h"
#include "numerics/VecArithmetic.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>

using numerics::truncate_to;

const StepInfo SbHorizTraceSum::Info{
    .Code = 1703,
    .Title = "Horizontal Trace Sum",
    .Help = "FilteringSteps.html#HorizontalTraceSum",
    .Summary = "Combines groups of a record's traces into one trace each, whose fold is the number of "
               "traces combined.",
    .MultiThread = true,
};

void SbHorizTraceSum::Describe(ParameterTable& table)
{
    table
        .Add("SumType", SumType,
             "a group is: 101 sequential traces, 102 an offset bin, 103 a receiver, 104 a value of "
             "HeaderWord, 105 a source")
        .OneOf({Grouping::Sequential, Grouping::OffsetBin, Grouping::Receiver, Grouping::HeaderValue,
                Grouping::Source});
    table
        .Add("NumberOfTraces", NumberOfTraces,
             "traces in a sequential group; those left over at a record's end are dropped")
        .Count()
        .AtLeast(1)
        .CheckedIf(SumType == Grouping::Sequential, "with SumType 101");
    table.Add("OffsetSize", OffsetSize, "width of an offset bin; bin 0 reaches that far to either side of 0")
        .Above(0)
        .CheckedIf(SumType == Grouping::OffsetBin, "with SumType 102");
    table.Add("HeaderWord", HeaderWord, "header key whose value, without its fraction, makes a group");
    table
        .Add("SumMethod", SumMethod,
             "0 mean, 1 mean weighted by inverse energy, 2 mean of the values around the median")
        .OneOf({Method::Average, Method::DiversityWeighted, Method::DiversityEdit});
    table.Add(
        "DiversityPercentage", DiversityPercentage,
        "share of the values that method 2 keeps; up to 100, a group of three or more loses its two extremes");
}

bool SbHorizTraceSum::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::Shaped);
    return true;
}

bool SbHorizTraceSum::ProcessRecord()
{
    m_groups.clear();
    for (int index = 0, count = TracesToGroup(); index < count; ++index)
        AddTraceToGroups(index);

    for (const auto& [key, group] : m_groups) {
        if (const QString objection = GroupAxisObjection(Input().RecordNumber, group); !objection.isEmpty())
            return Refuse(objection);
    }
    for (const auto& [key, group] : m_groups) {
        SeismicTrace& sum = Output().AddTrace();
        // A sequential group takes the header of its last trace, the other kinds that of their
        // first.
        sum.CopyHeader(SumType == Grouping::Sequential ? *group.back() : *group.front());
        sum.Header.Fold = static_cast<int>(group.size());
        // The copied header may come from a dead trace, so one live member is enough to make the
        // sum live.
        if (!std::ranges::all_of(group, &SeismicTrace::IsDead))
            Revive(sum.Header);
        Combine(group, sum.Samples());
    }
    return true;
}

void SbHorizTraceSum::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::Fold);
}

int SbHorizTraceSum::TracesToGroup()
{
    // 10 traces in groups of 4 leave 2 over, so indices 0 to 7 are grouped.
    const int leftOver = SumType == Grouping::Sequential ? Input().TraceCount() % NumberOfTraces : 0;
    if (leftOver > 0) {
        WarnOnce(QString("%1: traces that do not fill a group of %2 at the end of a record are dropped.")
                     .arg(GetName(), QString::number(NumberOfTraces)));
    }
    return Input().TraceCount() - leftOver;
}

SbHorizTraceSum::GroupKey SbHorizTraceSum::KeyOf(int index) const
{
    const TraceHeaderValues& header = Input()[index].Header;
    switch (SumType) {
    // Truncation goes toward zero, which makes bin 0 twice as wide: with OffsetSize 100, offsets
    // of -99 and 99 share bin 0, 100 opens bin 1 and -100 bin -1.
    case Grouping::OffsetBin: return {truncate_to(header.Offset / OffsetSize), 0};
    case Grouping::Receiver: return {header.ReceiverLine, truncate_to(header.ReceiverLocation)};
    case Grouping::HeaderValue: return {truncate_to(header.Value(HeaderWord)), 0};
    case Grouping::Source: return {header.SourceLine, truncate_to(header.SourceLocation)};
    case Grouping::Sequential: break;
    }
    return {index / NumberOfTraces, 0};
}

// A lone trace is copied as it is, whichever the method, so the methods below get at least two.
void SbHorizTraceSum::Combine(TraceGroup group, std::span<double> sum) const
{
    if (group.size() == 1)
        group.front()->GetSamplesDouble(sum);
    else if (SumMethod == Method::Average)
        CombineAverage(group, sum);
    else if (SumMethod == Method::DiversityWeighted)
        CombineDiversityWeighted(group, sum);
    else
        CombineDiversityEdit(group, sum);
}

void SbHorizTraceSum::CombineAverage(TraceGroup group, std::span<double> sum)
{
    // Adds onto what sum holds, so it has to come in as zeros.
    for (const SeismicTrace* trace : group)
        AddTrace(sum, *trace);
    numerics::vec_scale_df(sum, 1 / static_cast<float>(group.size()), sum);
}

// The weights are doubles: the inverse energy of a very weak or very strong trace does not fit a float.
void SbHorizTraceSum::CombineDiversityWeighted(TraceGroup group, std::span<double> sum)
{
    double totalWeight = 0;
    for (const SeismicTrace* trace : group) {
        // A trace of zero energy has no inverse and is left out; if all are, sum stays as it came.
        // Energies 1 and 4 give weights 1 and 0.25, or 0.8 and 0.2 after division by their total.
        if (const double energy = numerics::vec_sum_squares_d(trace->Samples()); energy > 0) {
            AddTrace(sum, *trace, 1 / energy);
            totalWeight += 1 / energy;
        }
    }
    if (totalWeight > 0)
        numerics::vec_scale_d(sum, 1 / totalWeight, sum);
}

// As many values are dropped from the top as from the bottom, so an even group keeps at least two.
void SbHorizTraceSum::CombineDiversityEdit(TraceGroup group, std::span<double> sum) const
{
    const int count = static_cast<int>(group.size());
    const int half = count / 2;
    // With 10 values and 50 percent, half is 5 and the formula gives 3.5, cut to 3: three go from
    // each end and four are kept. At 0 percent it gives 6, held to 4, which keeps two. Above 100
    // percent it can fall below zero, which is raised to 0. The upper limit leaves at least one
    // value, so kept is not 0 in the division below.
    const int dropped =
        std::clamp(truncate_to((100.0 - DiversityPercentage) * half / 100 + 1), 0, (count - 1) / 2);
    const int kept = count - 2 * dropped;
    SumRanks(group, dropped, kept, sum);
    for (double& sample : sum)
        sample /= kept;
}
