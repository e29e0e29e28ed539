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
        "with the multiples, most at the nearest and the farthest traces. At the defaults a flat primary "
        "on 24 traces out to 2300 m keeps 0.83 of its amplitude at the nearest trace, about 1 in the middle "
        "of the gather and 0.64 at the farthest. Less pre-whitening does not take this away.</p>"
        "<p>The transform works on the record extended with zeros before and after it by the moveout range, "
        "up to twice the record's length, so an event in the record's first or last samples is treated as "
        "it would be in a longer record.</p>"
        "<p>With DoAGC, the first and last half-window of a trace take the gain of its first and last whole "
        "window, and the model is made of the gained traces, so what the record's ends keep depends on "
        "where the record ends: on 257 traces of 1 s at 8 ms, the output in the record's last samples "
        "differs from that of the same record with 250 ms of zeros before and after it by up to 0.20 of "
        "the peak.</p>"
        "<p>Unless <code>SetNumberOfRayParameters</code> gives their number, the model has at least as "
        "many moveouts as the gather has traces, up to 2,000, so that up to that size the work at each "
        "frequency grows with the square of the traces: at the defaults a shot of 250 samples of 4 ms "
        "took 1.9 s at 1,000 traces and 11 s at 4,000, on one thread.</p>",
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
    table.Add("DefineReference", DefineReference,
              "MaxOffset is given; false: it is the dataset's largest absolute offset");
    table.Add("MaxOffset", MaxOffset, "offset at which MinMultipleMoveout is measured; its sign is left out");
    table.Add("DoAGC", DoAGC, "apply an AGC before the transform and remove it from the output");
    table.Add("AgcLength", AgcLength, "AGC window, ms").Needs("with DoAGC, at least two sample intervals");
    table.Add("FilterLowCut", FilterLowCut, "band edge, Hz: the weight starts to rise from 0").AtLeast(0);
    // Corners out of order are moved below the next one up, but none can make a band below 0 Hz.
    table.Add("FilterLowPass", FilterLowPass, "band edge, Hz: the weight reaches 1").AtLeast(0);
    table.Add("FilterHighPass", FilterHighPass, "band edge, Hz: the weight starts to fall").AtLeast(0);
    table.Add("FilterHighCut", FilterHighCut, "band edge, Hz: the weight reaches 0")
        .Above(0)
        .Needs("at least the transform's first frequency from the low cut on");
    table.Add("MinMoveout", MinMoveout, "smallest moveout of the model, ms at the dataset's largest offset")
        .Needs(MoveoutRangeNeeds);
    table.Add("MaxMoveout", MaxMoveout, "largest moveout of the model, ms at the dataset's largest offset")
        .Above("MinMoveout")
        .Needs(MoveoutRangeNeeds);
    table.Add("MinMultipleMoveout", MinMultipleMoveout,
              "model traces of this moveout or less, ms at MaxOffset, are no multiples");
    table.Add("SetNumberOfRayParameters", SetNumberOfRayParameters,
              "NumberOfRayParameters is given; false: it follows the moveout range and the high cut");
    table.Add("NumberOfRayParameters", NumberOfRayParameters, "number of moveouts of the model")
        .Count()
        .As(ParameterType::Float)
        .Between(2, MostMoveouts)
        .CheckedIf(SetNumberOfRayParameters, "with SetNumberOfRayParameters on");
    table.Add("OutputType", OutputType, "101 the estimated primaries, 102 the multiple model")
        .OneOf({Result::Primaries, Result::Multiples});
    // Without pre-whitening the normal equations are unstable; beyond 100 % the model is damped away.
    table.Add("PercentPreWhiten", PercentPreWhiten, "pre-whitening, percent of the zero lag")
        .Above(0)
        .AtMost(100);
    table.Add("MinLiveTraces", MinLiveTraces, "fewest live traces for which a record is processed").Count();
}

void SbRadonDemultiple::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AppendHorizonFiles(*this, parameters);
}

bool SbRadonDemultiple::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    RadonJob job;
    if (!PrepareRadonJob(*this,
                         {.DefineReference = DefineReference,
                          .MaxOffset = MaxOffset,
                          .DoAGC = DoAGC,
                          .AgcLength = AgcLength,
                          .Band = {FilterLowCut, FilterLowPass, FilterHighPass, FilterHighCut},
                          .PercentPreWhiten = PercentPreWhiten,
                          .SetNumberOfRayParameters = SetNumberOfRayParameters,
                          .NumberOfRayParameters = NumberOfRayParameters},
                         job))
        return false;
    m_design = job.Design;
    if (const QString objection = MoveoutRangeObjection(
            MinMoveout, MaxMoveout, m_design.HighCut,
            QString("MinMoveout %1 and MaxMoveout %2 ms").arg(double{MinMoveout}).arg(double{MaxMoveout}));
        !SetNumberOfRayParameters && !objection.isEmpty())
        return Refuse(objection);
    m_design.MinMoveout = MinMoveout;
    m_design.MaxMoveout = MaxMoveout;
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
    const int moveouts = SetNumberOfRayParameters
                             ? NumberOfRayParameters
                             : AutomaticMoveoutCount(MinMoveout, MaxMoveout, m_design.HighCut, traces);
    const ParabolicRadon& radon = m_radon.For(m_design, moveouts);
    RadonRecordRows& rows = m_rows;
    rows.Load(output, radon, DoAGC ? m_agcSamples : 0);

    const bool transform = rows.LiveCount > 0 && rows.LiveCount >= MinLiveTraces;
    if (transform) {
        numerics::WorkArray<float, 2> model(radon.RowLength(), moveouts);
        const RadonSharing share = [this](int count, const std::function<void(int, int)>& work) {
            return ShareWork(count, work);
        };
        if (!radon.Forward(rows.Gather(), model, share, [this] { return GivesUpRecord(); }))
            return false;
        const float unit = m_multipleOffset * m_multipleOffset * SampleInterval();
        const float threshold = unit > 0 ? MinMultipleMoveout / unit : 0;
        for (int p = 0; p < moveouts; ++p)
            if (radon.Moveouts()[p] <= threshold)
                std::ranges::fill(model[p], 0.0F);
        if (!radon.Inverse(model, rows.Gather(), share))
            return false;
    }

    std::vector<float> values(samples);
    for (int i = 0; i < traces; ++i) {
        SeismicTrace& trace = output[i];
        if (!rows.Live[i]) {
            MarkDead(trace);
            continue;
        }
        if (!transform)
            continue;
        trace.GetSamples(values);
        for (int t = 0; t < samples; ++t) {
            const float gain = DoAGC ? rows.Gains[i][t] : 1.0F;
            const float multiple = ModelledScale * rows.Sample(i, t);
            const float result = OutputType == Result::Primaries ? values[t] * gain - multiple : multiple;
            values[t] = rows.WithoutGain(i, t, result);
        }
        trace.SetSamples(values);
    }
    return true;
}
