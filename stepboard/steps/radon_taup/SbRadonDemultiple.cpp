/*
 * Models the multiples of each gather with a parabolic Radon transform and outputs the gather less
 * them, or the multiples themselves. InitializeJob turns the parameters into m_design,
 * m_multipleOffset and m_agcSamples, which ProcessRecord then reads for each record. There the
 * traces are loaded into rows, with gain if asked for, ModelBack puts the modelled multiples in
 * their place, and the last loop combines them with the samples still held in the output record
 * and takes the gain out again.
 */
#include "steps/radon_taup/SbRadonDemultiple.h"

#include "engine/ParameterTable.h"
#include "steps/kit/TraceAxis.h"

#include <cmath>

const StepInfo SbRadonDemultiple::Info{
    .Code = 623,
    .Title = "Radon Demultiple",
    .Help = "FilteringSteps.html#RadonDemultiple",
    .Summary = "Removes multiples from each gather by a least-squares parabolic Radon transform.",
    .MultiThread = true,
    .Details =
        "<p>The model is the least-squares parabolic Radon transform of the gather over the moveouts from "
        "<code>MinMoveout</code> to <code>MaxMoveout</code>, frequency by frequency in the band, damped by "
        "the pre-whitening. The multiples are the model's moveouts beyond <code>MinMultipleMoveout</code>, "
        "brought back to the offsets at their own amplitude; the primaries are the input less them.</p>"
        "<p>A least-squares model of a gather of a few dozen traces is not sparse: a flat primary spreads "
        "over moveouts on both sides of <code>MinMultipleMoveout</code>, and what lies beyond is taken away "
        "with the multiples, most at the nearest and the farthest traces. At the defaults a flat 25 Hz "
        "Ricker primary alone on 24 traces 100 m apart from 0 to 2300 m keeps 0.83 of its peak at the "
        "nearest trace, 0.995 in the middle of the gather and 0.575 at the farthest, within 0.001 at any "
        "sampling, record length and time of the event, figures that follow the wavelet's frequency. What a "
        "primary keeps depends on the events beside it: a flat "
        "20 Hz Ricker primary at 600 ms on the same traces, of 500 samples of 4 ms, with a multiple of 0.8 "
        "its amplitude at 1000 ms and 200 ms of parabolic moveout at 2300 m, keeps 0.83 and 0.64 at the "
        "nearest and the farthest trace. Less pre-whitening does not take this away.</p>"
        "<p>The transform works on the record extended with zeros before and after it by the moveout range, "
        "up to twice the record's length, so an event in the record's first or last samples is treated as "
        "it would be in a longer record.</p>"
        "<p>With DoAGC, the first and last half-window of a trace take the gain of its first and last whole "
        "window, and the model is made of the gained traces, so what the record's ends keep depends on "
        "where the record ends; the model's fit at each frequency carries a little of that a few samples past "
        "the half-window, and the longer the AGC window, the farther into the trace it reaches.</p>"
        "<p>Unless <code>SetNumberOfRayParameters</code> gives their number, the model has at least as "
        "many moveouts as the gather has traces, up to 2,000, so that up to that size the work at each "
        "frequency grows with the square of the traces (docs/performance.md gives the times of a shot of "
        "1,000 and of 4,000 traces).</p>",
    .SpansPanel = true,
};

SbRadonDemultiple::SbRadonDemultiple() : SbProcessingStep(Info) {}

void SbRadonDemultiple::Describe(ParameterTable& table)
{
    table.Add("LimitTimes", LimitTimes, "limit the application time; kept, but not applied");
    table
        .Add("StartTimeType", StartTimeType,
             "201 a constant start time, 202 a horizon; kept, but not applied")
        .OneOf({StartTimes::Constant, StartTimes::Horizon});
    table.Add("StartTime", StartTime, "start time, ms; kept, but not applied");
    table.Add("UseFileHorizons", HorizonPort, "a linked horizon card; kept, but not applied");
    table.Add("HorizonTimeMultiplier", HorizonTimeMultiplier, "multiplier of the horizon times; not applied");
    table.Add("HorizonTaperLength", HorizonTaperLength, "length of the taper zone, ms; not applied");
    // These rows come from helpers that reach the step's fields through RadonRowsOf, the same
    // route by which InitializeJob gets its job settings. The helper calls stand between the
    // step's own rows, so moving one changes the order of the table.
    DescribeReferenceAndBand(table, RadonRowsOf(*this));
    table.Add("MinMoveout", MinMoveout, "smallest moveout of the model, ms at the dataset's largest offset")
        .Needs(MoveoutRangeNeeds);
    table.Add("MaxMoveout", MaxMoveout, "largest moveout of the model, ms at the dataset's largest offset")
        .Above("MinMoveout")
        .Needs(MoveoutRangeNeeds);
    table.Add("MinMultipleMoveout", MinMultipleMoveout,
              "model traces of this moveout or less, ms at MaxOffset, are no multiples");
    DescribeMoveoutCount(table, RadonRowsOf(*this));
    table.Add("OutputType", OutputType, "101 the estimated primaries, 102 the multiple model")
        .OneOf({Result::Primaries, Result::Multiples});
    DescribePreWhiteningAndFold(table, RadonRowsOf(*this));
}

void SbRadonDemultiple::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // The horizon files are added to the list that the base call has filled, so that call has to
    // come first.
    AppendHorizonFiles(*this, parameters);
}

bool SbRadonDemultiple::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    RadonJob job;
    if (!PrepareRadonJob(*this, RadonRowsOf(*this).Job(), job))
        return false;
    m_design = job.Design;
    // The range is objected to only when the number of moveouts is to be worked out from it and
    // the high cut; a number given by the user makes that limit irrelevant.
    if (const QString objection = MoveoutRangeObjection(
            MinMoveout, MaxMoveout, m_design.HighCut,
            QString("MinMoveout %1 and MaxMoveout %2 ms").arg(double{MinMoveout}).arg(double{MaxMoveout}));
        !SetNumberOfRayParameters && !objection.isEmpty())
        return Refuse(objection);
    // Set after the design has been copied from the job, as that copy would overwrite them.
    m_design.MinMoveout = MinMoveout;
    m_design.MaxMoveout = MaxMoveout;
    // Goes to ModelBack together with MinMultipleMoveout, whose milliseconds hold at one offset.
    // Parabolic moveout grows with the square of the offset, so 100 ms at 2000 m is the same curve
    // as 400 ms at 4000 m, and a limit without its offset would mean nothing.
    m_multipleOffset = job.MultipleOffset;
    m_agcSamples = job.AgcSamples;
    return true;
}

bool SbRadonDemultiple::ProcessRecord()
{
    // The transform combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    SeismicRecord& output = Output();
    const int traces = output.TraceCount();
    const int samples = SamplesPerTrace();
    // The automatic number depends on this record's trace count, so it can change from one record
    // to the next; the transform is therefore asked for by design and number each time.
    const int moveouts = SetNumberOfRayParameters
                             ? NumberOfRayParameters
                             : AutomaticMoveoutCount(MinMoveout, MaxMoveout, m_design.HighCut, traces);
    const ParabolicRadon& radon = m_radon.For(m_design, moveouts);
    RadonRecordRows& rows = m_rows;
    // Without AGC the window is passed as 0 samples, which goes with the gain of 1 used in the
    // output loop.
    rows.Load(output, radon, DoAGC ? m_agcSamples : 0);

    // The test for zero is needed apart from MinLiveTraces, which may itself be 0. A record with
    // too few live traces skips the model, and its live traces keep their samples.
    const bool transform = rows.LiveCount > 0 && rows.LiveCount >= MinLiveTraces;
    if (transform) {
        const RadonSharing share = [this](int count, const std::function<void(int, int)>& work) {
            return ShareWork(count, work);
        };
        // The callback lets the work stop partway. Nothing has been written to the output's
        // samples by then, as that happens in the loop below.
        if (!ModelBack(
                radon, rows, share, [this] { return GivesUpRecord(); }, MinMultipleMoveout, m_multipleOffset,
                RadonModelSide::Multiples))
            return false;
    }

    std::vector<float> values(samples);
    for (int i = 0; i < traces; ++i) {
        SeismicTrace& trace = output[i];
        // Rows.Live comes from loading the record; a trace that did not count as live there has no
        // modelled row to use and is marked dead, even when the transform was skipped.
        if (!rows.Live[i]) {
            MarkDead(trace);
            continue;
        }
        if (!transform)
            continue;
        trace.GetSamples(values);
        for (int t = 0; t < samples; ++t) {
            // The model was made from gained traces, so the input sample must be gained before the
            // multiple is subtracted. A sample of 2 with a gain of 3 and a scaled multiple of 1.5
            // gives 4.5, and WithoutGain then takes the gain back out. The multiple model goes
            // through the same last step, so both outputs are at the input's level.
            const float gain = DoAGC ? rows.Gains[i][t] : 1.0F;
            const float multiple = ModelledScale * rows.Sample(i, t);
            const float result = OutputType == Result::Primaries ? values[t] * gain - multiple : multiple;
            values[t] = rows.WithoutGain(i, t, result);
        }
        trace.SetSamples(values);
    }
    return true;
}
