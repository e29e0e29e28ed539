/*
 * Estimates multiples by subtraction: a record is transformed to parabolas, the part before the
 * multiple threshold is modelled back as primaries, and a share of the data less that model is the
 * estimate. InitializeJob checks the parameters and keeps the design, the AGC length and the time
 * weights in members. ProcessRecord puts the record's own moveouts into a copy of that design and
 * rewrites the output record's traces, so it needs an InitializeJob that returned true. The time
 * weights belong to one trace axis and are laid out again when a record brings another.
 */
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Tapers.h"
#include "steps/kit/TraceAxis.h"

#include <cmath>

// The amplitudes quoted in Details were taken at the member defaults for the moveouts and their
// count, so a change to those defaults or to the transform calls for new figures.
const StepInfo SbAdaptiveRadonDemultiple::Info{
    .Code = 602,
    .Title = "Adaptive Radon Demultiple",
    .Help = "FilteringSteps.html#AdaptiveRadonDemultiple",
    .Summary = "Removes a chosen share of the multiples of each gather, found by a least-squares parabolic "
               "Radon transform, below a start time.",
    .MultiThread = true,
    .Details =
        "<p>The transform works on each record extended with zeros before and after it by what its "
        "moveouts reach, up to twice the record's length, so that an event is treated alike wherever it "
        "lies in the record, also in a record shorter than the moveouts.</p>\n<p>The "
        "model has more moveouts than a gather has traces, and the least-squares model of a flat primary "
        "spreads over all of them, the more the lower the frequency. The model traces from "
        "MinMultipleMoveout on are taken as multiples, and what they hold of the primary goes with them: "
        "at the defaults (moveouts from -200 to 1800 ms, 200 of them, multiples from 200 ms), a flat 25 "
        "Hz Ricker primary alone at 1000 ms on 24 traces 100 m apart from 0 to 2300 m, of 2 s at 4 ms, comes "
        "out at 0.75 of its amplitude at zero offset, 0.41 at 1200 m and 0.21 at 2300 m (the sample at its "
        "time), and leaves up to 0.05 of its peak beyond its wavelet (from 50 to 200 ms of itself) at "
        "offsets from 1200 m and 0.007 further off, within 0.005 at any sampling, record length and time "
        "of the event, figures that follow the wavelet's frequency. A moveout range that fits the data "
        "keeps more: from -50 to 450 ms, the same primary comes out at 0.96 at zero offset and 0.65 at "
        "2300 m, within 0.005 at 2 ms and with the event 10 % later, figures that follow the wavelet's "
        "frequency. Check what a primary keeps with OutputType 101 on a gather of a flat event "
        "before choosing the range.</p>\n<p>With DoAGC, the first and last half-window of a trace take the "
        "gain of its first and last whole window, and the model is made of the gained traces, so what the "
        "record's ends keep depends on where the record ends: the output in the record's last samples "
        "differs from that of the same record with zeros before and after it.</p>\n<p>With LimitTimes and a constant start, nothing is "
        "subtracted above StartTime, a time on the trace's axis: a StartTime at or past the traces' end "
        "subtracts nothing, and is taken.</p>",
    .SpansPanel = true,
};

SbAdaptiveRadonDemultiple::SbAdaptiveRadonDemultiple() : SbProcessingStep(Info) {}

void SbAdaptiveRadonDemultiple::Describe(ParameterTable& table)
{
    table.Add("LimitTimes", LimitTimes, "subtract only below StartTime, after a taper");
    table
        .Add("StartTimeType", StartTimeType, "201 a constant start time; 202 a horizon, which limits nothing")
        .OneOf({StartTimes::Constant, StartTimes::Horizon})
        .CheckedIf(LimitTimes, "with LimitTimes on");
    table.Add("StartTime", StartTime, "start time, ms on the trace's axis");
    table.Add("UseFileHorizons", HorizonPort, "a linked horizon card; kept, but not read");
    table.Add("HorizonTimeMultiplier", HorizonTimeMultiplier, "multiplier of the horizon times; not applied");
    // The lower bound of 0 keeps m_taperSamples at 1 or more, and so the window that
    // PlaceTimeWeights allocates is never of zero or negative size.
    table.Add("TaperLength", TaperLength, "length of the Hann taper below StartTime, ms")
        .AtLeast(0)
        .Samples();
    DescribeReferenceAndBand(table, RadonRowsOf(*this));
    table.Add("UseDifferentialMoveout", UseDifferentialMoveout,
              "the moveouts are given in ms; the opposite of UseVelocity, which decides");
    table.Add("MinMoveout", MinMoveout, "smallest moveout of the model, ms at the dataset's largest offset")
        .Needs(MoveoutRangeNeeds);
    // The order is checked here for moveouts in ms; for velocities InitializeJob makes the same
    // check on the converted moveouts.
    table.Add("MaxMoveout", MaxMoveout, "largest moveout of the model, ms at the dataset's largest offset")
        .Above("MinMoveout")
        .CheckedIf(!UseVelocity, "with UseVelocity off")
        .Needs(MoveoutRangeNeeds);
    table.Add("MinMultipleMoveout", MinMultipleMoveout,
              "model traces of this moveout or more, ms at MaxOffset, are multiples");
    table.Add("ReferenceTime", ReferenceTime, "zero-offset time at which velocities become moveouts, s")
        .Above(0)
        .CheckedIf(UseVelocity, "with UseVelocity on");
    table.Add("UseVelocity", UseVelocity,
              "the three moveouts come from the velocities, at each record's largest offset");
    // RecordMoveouts divides by the square of each of the three velocities, hence NotZero on them;
    // the sign of this one is meaningful and may be negative.
    table
        .Add("MinMoveoutVelocity", MinMoveoutVelocity,
             "velocity of MinMoveout, offset units per second; a negative one gives a negative moveout")
        .NotZero()
        .CheckedIf(UseVelocity, "with UseVelocity on");
    table.Add("MaxMoveoutVelocity", MaxMoveoutVelocity, "velocity of MaxMoveout, offset units per second")
        .NotZero()
        .CheckedIf(UseVelocity, "with UseVelocity on");
    table
        .Add("MinMultipleMoveoutVelocity", MinMultipleMoveoutVelocity,
             "velocity of MinMultipleMoveout, offset units per second")
        .NotZero()
        .CheckedIf(UseVelocity, "with UseVelocity on");
    DescribeMoveoutCount(table, RadonRowsOf(*this));
    table.Add("OutputType", OutputType, "101 the estimated primaries, 102 the multiple model")
        .OneOf({Result::Primaries, Result::Multiples});
    table.Add("PercentAddBack", PercentAddBack, "percent of the input less the primaries that is subtracted")
        .Between(0, 100);
    DescribePreWhiteningAndFold(table, RadonRowsOf(*this));
}

void SbAdaptiveRadonDemultiple::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AppendHorizonFiles(*this, parameters);
}

bool SbAdaptiveRadonDemultiple::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval();
    RadonJob job;
    if (!PrepareRadonJob(*this, RadonRowsOf(*this).Job(), job))
        return false;
    // The table does not compare the velocities, so their moveouts are compared here. At offset
    // 3000 and ReferenceTime 1 s, -8000 and 8000 give -68 and 68 ms and pass, while 8000 for both
    // gives 68 ms twice and is refused.
    if (UseVelocity) {
        // The velocities' moveouts keep their order at every offset: that at the dataset's largest tells.
        const auto largest =
            static_cast<float>(InputData().Ranges[TraceHeaderKey::Offset].OrZero().Magnitudes().Maximum);
        // An input without offsets has a largest offset of 0, at which every velocity gives a
        // moveout of 0; the design's reference offset stands in for it.
        const Moveouts moveouts = RecordMoveouts(largest > 0 ? largest : job.Design.ReferenceOffset);
        // The moveouts are measured from ReferenceTime: a late one flattens every hyperbola to nothing.
        if (!(moveouts.Greatest > moveouts.Least))
            return Refuse(
                QString("MaxMoveoutVelocity must give a moveout above MinMoveoutVelocity's, %1 ms at "
                        "offset %2 and ReferenceTime %3 s, not %4 ms")
                    .arg(moveouts.Least)
                    .arg(largest > 0 ? largest : job.Design.ReferenceOffset)
                    .arg(ReferenceTime)
                    .arg(moveouts.Greatest));
    }
    m_design = job.Design;
    m_multipleOffset = job.MultipleOffset;
    m_agcSamples = job.AgcSamples;

    // The added 1 makes a taper of length 0 one sample long. 200 ms at 4 ms gives 51 samples.
    // PlaceTimeWeights reads this member, so it is set before the call.
    m_taperSamples = numerics::truncate_to(TaperLength / interval) + 1;
    PlaceTimeWeights(TraceAxis::Of(InputData()));
    return true;
}

// No subtraction above the start time on the traces' axis; a Hann rise over the taper; all of it below.
void SbAdaptiveRadonDemultiple::PlaceTimeWeights(const TraceAxis& axis)
{
    // The axis is noted before the early return, so that ProcessRecord finds it equal and does not
    // come back here for each record when no weights are wanted.
    m_weightAxis = axis;
    m_timeWeights.clear();
    if (!LimitTimes || StartTimeType != StartTimes::Constant)
        return;
    const int taper = m_taperSamples;
    // For a start at sample 100 and a taper of 51, sample 99 has k = -1 and weight 0, and sample
    // 151 has k = 51 and weight 1. A start past the last sample leaves all weights at 0.
    const double start = axis.SampleAtOrBefore(StartTime);
    std::vector<float> window(2 * static_cast<std::size_t>(taper));
    numerics::window_function(window, numerics::WindowShape::Hanning);
    m_timeWeights.assign(axis.Samples, 0.0F);
    for (int t = 0; t < axis.Samples; ++t) {
        const double k = t - start;
        m_timeWeights[t] = k < 0 ? 0.0F : k < taper ? window[taper + static_cast<int>(k)] : 1.0F;
    }
}

// Gives ms: the hyperbola's time at the offset less ReferenceTime, times 1000. At offset 3000 and
// 1 s, a velocity of 1000 gives sqrt(9 + 1) - 1 = 2.162 s, or 2162 ms.
SbAdaptiveRadonDemultiple::Moveouts SbAdaptiveRadonDemultiple::RecordMoveouts(float largestOffset) const
{
    if (!UseVelocity)
        return {MinMoveout, MaxMoveout, MinMultipleMoveout};
    const double squared = double(largestOffset) * largestOffset;
    const double time = ReferenceTime;
    const auto moveout = [&](float velocity) {
        return static_cast<float>(1000 *
                                  (std::sqrt(squared / (double(velocity) * velocity) + time * time) - time));
    };
    // Squaring loses the velocity's sign, so the least moveout gets it back here: -8000 means a
    // parabola that curves upwards by as much as 8000 curves down.
    const float least = moveout(MinMoveoutVelocity);
    return {MinMoveoutVelocity < 0 ? -least : least, moveout(MaxMoveoutVelocity),
            moveout(MinMultipleMoveoutVelocity)};
}

bool SbAdaptiveRadonDemultiple::ProcessRecord()
{
    // The transform sums the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // The first live trace gives the axis for the whole record; a record of dead traces keeps the
    // weights as they are, since no sample of it will use them.
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_weightAxis)
            PlaceTimeWeights(axis);
        break;
    }
    SeismicRecord& output = Output();
    const int traces = output.TraceCount();
    const int samples = SamplesPerTrace();
    // The moveouts of this record, converted before its grid is laid out.
    const Moveouts moveouts = RecordMoveouts(LargestLiveOffset(output));
    // A copy, so that the job's design keeps no moveouts of an earlier record.
    RadonDesign design = m_design;
    design.MinMoveout = moveouts.Least;
    design.MaxMoveout = moveouts.Greatest;
    // The objection stops the record only where the count is automatic, because the range then
    // sets how many moveouts the model gets; a given count does not grow with the range.
    if (const QString objection = MoveoutRangeObjection(
            moveouts.Least, moveouts.Greatest, design.HighCut,
            UseVelocity
                ? QString("MinMoveoutVelocity %1 and MaxMoveoutVelocity %2, moveouts of %3 and %4 ms at the "
                          "record's largest offset,")
                      .arg(double{MinMoveoutVelocity})
                      .arg(double{MaxMoveoutVelocity})
                      .arg(double{moveouts.Least})
                      .arg(double{moveouts.Greatest})
                : QString("MinMoveout %1 and MaxMoveout %2 ms")
                      .arg(double{MinMoveout})
                      .arg(double{MaxMoveout}));
        !SetNumberOfRayParameters && !objection.isEmpty())
        return Refuse(objection);
    // By the rule of twice the high cut, the default range of 2000 ms at 65 Hz asks for about 2000
    // x 0.13 = 260 moveouts.
    const int count = SetNumberOfRayParameters
                          ? NumberOfRayParameters
                          : AutomaticMoveoutCount(moveouts.Least, moveouts.Greatest, design.HighCut, traces);
    // The transform is kept from record to record while design and count stay the same. With
    // UseVelocity, a record with another largest offset has other moveouts and so makes it again.
    const ParabolicRadon& radon = m_radon.For(design, count);
    RadonRecordRows& rows = m_rows;
    // Must come before the reads of LiveCount, Live and Gains below, which it fills for this
    // record.
    rows.Load(output, radon, DoAGC ? m_agcSamples : 0);
    // The test against 0 keeps a record without live traces out of the transform even where
    // MinLiveTraces would let it in.
    const bool transform = rows.LiveCount > 0 && rows.LiveCount >= MinLiveTraces;
    if (transform) {
        const RadonSharing share = [this](int count, const std::function<void(int, int)>& work) {
            return ShareWork(count, work);
        };
        // From here on the rows hold the modelled primaries instead of the data, which is why the
        // loop below reads the data again from the trace. A record that is given up returns false
        // without a refusal.
        if (!ModelBack(
                radon, rows, share, [this] { return GivesUpRecord(); }, moveouts.LeastMultiple,
                m_multipleOffset, RadonModelSide::Primaries))
            return false;
    }

    // With 75 percent, a sample of 10 and modelled primaries of 6, the estimate is 0.75 x (10 - 6)
    // = 3: the primaries output is 7 and the multiples output 3. With 0 percent the estimate is 0
    // and the primaries output is the input.
    const float share = PercentAddBack / 100;
    std::vector<float> values(samples);
    for (int i = 0; i < traces; ++i) {
        SeismicTrace& trace = output[i];
        // Comes before the test of transform, so dead traces are marked also in a record with too
        // few live ones, whose live traces pass unchanged.
        if (!rows.Live[i]) {
            MarkDead(trace);
            continue;
        }
        if (!transform)
            continue;
        trace.GetSamples(values);
        for (int t = 0; t < samples; ++t) {
            float data = values[t];
            // The model was made from gained samples, so the data must be gained likewise before
            // the two are subtracted; a product that is no finite number becomes 0, as in Load.
            // Gains is empty without an AGC and may not be indexed then.
            if (DoAGC) {
                data *= rows.Gains[i][t];
                if (!std::isfinite(data))
                    data = 0;
            }
            // The row's sample is a quarter of the true amplitude: a stored 1.5 stands for
            // primaries of 6.
            float estimate = share * (data - ModelledScale * rows.Sample(i, t));
            // Empty weights mean no time limit, not a weight of 0. Where the weight is 0, the
            // primaries output keeps the data and the multiples output is 0.
            if (!m_timeWeights.empty())
                estimate *= m_timeWeights[t];
            const float result = OutputType == Result::Primaries   ? data - estimate
                                 : OutputType == Result::Multiples ? estimate
                                                                   : 0.0F;
            // The gain is taken out last, after the subtraction, and for both kinds of output.
            values[t] = rows.WithoutGain(i, t, result);
        }
        trace.SetSamples(values);
    }
    return true;
}
