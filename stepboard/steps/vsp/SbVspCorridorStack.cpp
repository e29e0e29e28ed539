#include "steps/vsp/SbVspCorridorStack.h"

#include "base/RecordBudget.h"
#include "steps/kit/TraceAxis.h"

const StepInfo SbVspCorridorStack::Info{
    .Code = 2210,
    .Title = "VSP Corridor Stack",
    .Help = "VSPSteps.html#VSPCorridorStack",
    .Summary = "Stacks the corridor below the first arrivals of each VSP record into a trace.",
    .Details =
        "<p>The corridor of each trace starts at its <i>VSP two-way time - Seismic Reference Datum</i>, which "
        "Calculate VSP Traveltimes writes: the trace's upgoing wave must stand at two-way time, as "
        "Apply VSP Traveltimes with <code>CorrectionType</code> 5 leaves it. Each sample of the stack is "
        "the mean of the corridors that hold it. The output traces take the headers of the record's "
        "first traces, with <code>LineNumber</code> in <i>CMP line</i> and <code>LocationNumber</code> "
        "in <i>CMP</i> and <i>CMP location</i>.</p>"
        "<p>The reflectors stand at the two-way times that the first-arrival picks give: picks of the onset "
        "of a zero-phase wavelet, which the First Break Autopicker makes, put them early by the time from "
        "the wavelet's onset to its peak. Pick the peaks of a zero-phase wavelet, as Calculate VSP "
        "Traveltimes tells.</p>",
};

void SbVspCorridorStack::Describe(ParameterTable& table)
{
    table.Add("CorridorLength", CorridorLength, "corridor length, ms")
        .Above(0)
        .Samples()
        .Needs("at least one sample interval");
    table
        .Add("NumberOfDuplicateTraces", NumberOfDuplicateTraces,
             "copies of the stack written for each record")
        .Count()
        .AtLeast(0)
        .Needs("few enough that a record of as many traces of the input's length holds at most 268435456 "
               "samples");
    table.Add("NumberOfFullLengthTraces", NumberOfFullLengthTraces,
              "the last traces of a record, one fewer than this, contribute down to the end of the trace");
    table.Add("LineNumber", LineNumber, "CMP line of the output traces");
    table.Add("LocationNumber", LocationNumber, "CMP and CMP location of the output traces");
}

bool SbVspCorridorStack::InitializeJob(SeismicRecord* input, SeismicRecord* output)
{
    // Each record's copies are one output record.
    if (const QString beyond =
            RecordBeyondBudget(NumberOfDuplicateTraces, SamplesPerTrace(),
                               QString("NumberOfDuplicateTraces %1 of traces of the input's %2 samples")
                                   .arg(NumberOfDuplicateTraces)
                                   .arg(SamplesPerTrace()));
        !beyond.isEmpty())
        return Refuse(beyond);
    SetOutputRule(OutputRule::Shaped);
    SeismicData& description = DescribeOutput();
    description.TracesPerRecord = NumberOfDuplicateTraces;
    description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                            TraceHeaderKey::None, RecordFlag::OnPrimary};
    return CorridorStep::InitializeJob(input, output);
}

bool SbVspCorridorStack::ProcessRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const int samples = SamplesPerTrace();
    std::vector<double> sum(static_cast<std::size_t>(samples));
    std::vector<int> count(sum.size());
    const int traces = Input().TraceCount();
    for (int i = 0; i < traces; ++i) {
        const SeismicTrace& trace = Input()[i];
        const auto [start, length] = CorridorOf(trace, i, traces);
        for (int k = start; k < start + length; ++k) {
            sum[k] += trace.Samples()[k];
            ++count[k];
        }
    }
    for (std::size_t k = 0; k < sum.size(); ++k)
        sum[k] = count[k] > 0 ? sum[k] / count[k] : 0;

    // A record of fewer traces than copies lends the last of its headers to the rest.
    for (int copy = 0; copy < NumberOfDuplicateTraces; ++copy) {
        SeismicTrace& stacked = Output().AddTrace(Input()[std::min(copy, traces - 1)]);
        SetCmp(stacked.Header);
        stacked.SetSamplesDouble(sum);
    }
    return true;
}
