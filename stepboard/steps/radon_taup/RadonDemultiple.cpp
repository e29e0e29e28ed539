/*
 * Checks a Radon job's parameters against the data, loads a record into the transform's rows and
 * models one side of the moveout range back. RadonRows::Job gathers the parameters and
 * PrepareRadonJob turns them into a design that still lacks its moveouts. RadonForCount::For keeps
 * a transform for a complete design. Load lays the record out by that transform's lead and row
 * length, so ModelBack must be given one with the same layout. ModelBack puts its result into the
 * loaded rows, and WithoutGain takes the gain that Load applied off a sample.
 */
#include "steps/radon_taup/RadonDemultiple.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Smoothing.h"
#include "steps/kit/PanelExtension.h"

#include <algorithm>
#include <cmath>

void AppendHorizonFiles(const KajStep& step, StepParameterList& parameters)
{
    // Each linked step of that type adds an entry of the same name, in the order of the links.
    for (const KajStep* linked : step.GetAuxiliarySteps())
        if (linked->GetTypeCode() == HorizonPicksCode)
            parameters.push_back(
                {.Name = "HorizonFile", .Value = linked->GetFileName(), .Type = ParameterType::String});
}

RadonBand RadonBand::Clamped(float nyquist) const
{
    RadonBand band = *this;
    // The corners are settled from the top down, because each is compared with a neighbour that
    // may just have moved. With a Nyquist frequency of 125 Hz, the corners 5, 10, 80, 150 become
    // 5, 10, 46.875, 62.5. A high cut of 0 brings corners that are not negative all to 0, which
    // PrepareRadonJob refuses.
    if (band.HighCut > nyquist)
        band.HighCut = 0.5F * nyquist;
    if (band.HighPass >= band.HighCut)
        band.HighPass = 0.75F * band.HighCut;
    if (band.LowPass >= band.HighPass)
        band.LowPass = 0.75F * band.HighPass;
    if (band.LowCut >= band.LowPass)
        band.LowCut = 0.75F * band.LowPass;
    return band;
}

int AutomaticMoveoutCount(float minMoveout, float maxMoveout, float highCut, int traces)
{
    // In double, whose whole numbers are exact this far, so that moveouts and cuts of any size give a count.
    const double range = std::trunc(maxMoveout - minMoveout), cut = std::trunc(highCut);
    // Two moveouts per period of the high cut over the range at the reference offset, plus one for
    // the end: -200 to 800 ms at 62.5 Hz give 1000 * 62 * 2 / 1000 + 1 = 125. The model gets no
    // fewer moveouts than there are traces, within the limits of the clamp.
    const double count = std::trunc(range * cut * 2 / 1000) + 1;
    return std::clamp(numerics::truncate_to(std::max(count, static_cast<double>(traces))), 2, MostMoveouts);
}

QString MoveoutRangeObjection(float minMoveout, float maxMoveout, float highCut, const QString& rows)
{
    const double range = std::trunc(maxMoveout - minMoveout), cut = std::trunc(highCut);
    const double count = std::trunc(range * cut * 2 / 1000) + 1;
    // The same count as in AutomaticMoveoutCount, but before its clamp, so that a range too wide
    // is reported rather than sampled too coarsely. The two formulas must change together.
    if (count <= MostMoveouts)
        return {};
    return QString("%1 give %2 moveouts at the high cut of %3 Hz, more than the %4 that the model takes; "
                   "narrow the range, or set NumberOfRayParameters")
        .arg(rows)
        .arg(count, 0, 'g', 6)
        .arg(double{highCut})
        .arg(MostMoveouts);
}

const ParabolicRadon& RadonForCount::For(RadonDesign design, int moveouts)
{
    design.Moveouts = moveouts;
    // A new transform is built only where some field of the design differs, so records with equal
    // designs share one. Building it destroys the previous one, and a reference returned earlier
    // is then no longer valid.
    if (!m_radon || !(m_radon->Design() == design))
        m_radon.emplace(design);
    return *m_radon;
}

float LargestLiveOffset(const SeismicRecord& record)
{
    float largest = 0;
    for (const SeismicTrace& trace : record)
        if (!trace.IsDead())
            largest =
                std::max(largest, std::abs(static_cast<float>(trace.HeaderValue(TraceHeaderKey::Offset))));
    return largest;
}

void RadonRecordRows::Load(const SeismicRecord& record, const ParabolicRadon& radon, int agcSamples)
{
    const int traces = record.TraceCount();
    const int samples = radon.Design().Samples;
    Lead = radon.Lead();
    Rows = numerics::WorkArray<float, 2>(radon.RowLength(), traces);
    // Without AGC the array has no rows, and WithoutGain takes its size of 0 as the sign that
    // there is nothing to undo.
    Gains = numerics::WorkArray<float, 2>(samples, agcSamples > 0 ? traces : 0);
    Offsets.assign(traces, 0.0F);
    Live.assign(traces, 0);
    LiveCount = 0;
    LargestOffset = 0;
    for (int i = 0; i < traces; ++i) {
        const SeismicTrace& trace = record[i];
        if (trace.IsDead())
            continue;
        const std::span<float> row = Rows[i].subspan(Lead, samples);
        trace.GetSamples(row);
        if (agcSamples > 0) {
            // The gains are kept as multipliers for the record's samples only, without the lead
            // that the rows have.
            numerics::running_abs_mean(row, agcSamples, agcSamples, Gains[i]);
            for (int t = 0; t < samples; ++t) {
                row[t] *= Gains[i][t];
                // One infinite or NaN sample would spread over the whole trace in the Fourier
                // transform, so it becomes 0.
                if (!std::isfinite(row[t]))
                    row[t] = 0;
            }
        }
        Offsets[i] = trace.HeaderValue(TraceHeaderKey::Offset);
        LargestOffset = std::max(LargestOffset, std::abs(Offsets[i]));
        Live[i] = 1;
        ++LiveCount;
    }
}

float RadonRecordRows::WithoutGain(int trace, int sample, float value) const
{
    if (Gains.size() == 0)
        return value;
    // The sample index counts from the record's first sample, not from the start of the row: a
    // value read at row position Lead + t goes with sample t. Where the gain is 0 the original
    // cannot be recovered, and the result is 0.
    const float gain = Gains[trace][sample];
    const float result = gain != 0 ? value / gain : 0.0F;
    return std::isfinite(result) ? result : 0.0F;
}

void MarkDead(SeismicTrace& trace)
{
    trace.Header.TraceType = DeadTraceType;
    trace.Header.UserDefined6 = DeadTraceType;
    trace.ZeroSamples();
}

bool PrepareRadonJob(SbProcessingStep& step, const RadonJobParameters& parameters, RadonJob& job)
{
    const float interval = step.SampleInterval();
    // Truncated to whole samples: 100 ms at 4 ms give 25, while 7 ms give 1, which is refused if
    // AGC is on. The count is set with AGC off too.
    job.AgcSamples = numerics::truncate_to(parameters.AgcLength / interval);
    if (parameters.DoAGC && job.AgcSamples < 2)
        return step.Refuse(QString("AgcLength must be at least two sample intervals, %1 ms, not %2")
                               .arg(2 * interval)
                               .arg(parameters.AgcLength));

    const auto largest =
        static_cast<float>(step.InputData().Ranges[TraceHeaderKey::Offset].OrZero().Magnitudes().Maximum);
    // Two offsets are kept apart: the one at which the multiples' moveout is given, and the
    // reference at which the design measures its range. The reference is the dataset's largest
    // offset even where MaxOffset is defined; MaxOffset stands in only for data whose offsets are
    // all 0.
    job.MultipleOffset = parameters.DefineReference ? parameters.MaxOffset : largest;
    const float reference = largest > 0                  ? largest
                            : parameters.DefineReference ? std::abs(parameters.MaxOffset)
                                                         : 0;
    // Written as a negation so that NaN is refused as well.
    if (!(reference > 0))
        return step.Refuse(
            "the reference offset is 0: the input has no offsets, and no MaxOffset is defined");
    // The transform works on the record extended by at most MostReach times its length before and after it.
    const int samples = step.SamplesPerTrace();
    // The moveouts are not known yet, so the length is tried with the widest reach both ways. A
    // record length that passes here is thus tested before any record is worked on.
    if (ParabolicRadon::TransformLength({.SampleInterval = interval,
                                         .Samples = samples,
                                         .MinMoveout = -ParabolicRadon::MostReach * samples * interval,
                                         .MaxMoveout = ParabolicRadon::MostReach * samples * interval}) == 0)
        return step.Refuse(
            QString("records of %1 samples are too long for the Radon transform").arg(samples));
    const RadonBand given = parameters.Band, band = given.Clamped(500 / interval);
    // Clamping orders the corners only for a high cut above 0, so the band is tested once more
    // here; the negated form also catches NaN.
    if (!(band.LowCut >= 0 && band.LowCut < band.HighCut))
        return step.Refuse(
            QString("the band-pass corners leave no band: FilterLowCut %1 Hz and FilterHighCut "
                    "%2 Hz are read as %3 and %4 Hz")
                .arg(given.LowCut)
                .arg(given.HighCut)
                .arg(band.LowCut)
                .arg(band.HighCut));
    // What the transform holds of the band: the bins from the low cut's to the high cut's, at the
    // coarsest spacing, that of the record without its extension.
    const float binSpacing =
        1000 / (static_cast<float>(ExtendedLength(samples, samples / 5, TransformParity::Even)) * interval);
    // Bin 0, the zero frequency, takes no part, so a low cut of 0 starts at bin 1. If the length
    // were 1200 samples of 4 ms, the bins would lie about 0.21 Hz apart, and a high cut of 0.1 Hz
    // would fall in bin 0 and be refused.
    const int firstBin = std::max(numerics::truncate_to(band.LowCut / binSpacing), 1);
    if (firstBin > numerics::truncate_to(band.HighCut / binSpacing))
        return step.Refuse(QString("FilterHighCut must be at least %1 Hz, the transform's first frequency "
                                   "from the low cut on, not %2")
                               .arg(static_cast<float>(firstBin) * binSpacing)
                               .arg(given.HighCut));
    const auto corners = [](const RadonBand& b) {
        return QString("%1, %2, %3 and %4 Hz").arg(b.LowCut).arg(b.LowPass).arg(b.HighPass).arg(b.HighCut);
    };
    if (!(band.LowCut == given.LowCut && band.LowPass == given.LowPass && band.HighPass == given.HighPass &&
          band.HighCut == given.HighCut))
        step.WarnOnce(QString("%1: the band's corners %2 are read as %3: a high cut above the Nyquist "
                              "frequency, %4 Hz, becomes half of it, and then each corner that does not lie "
                              "below the next becomes three quarters of it.")
                          .arg(step.GetInfo().Title, corners(given), corners(band))
                          .arg(500 / interval));
    // The moveout range and count keep their defaults here. The count is filled in by
    // RadonForCount::For; the range has to be set in the design passed to it.
    job.Design = {.SampleInterval = interval,
                  .Samples = step.SamplesPerTrace(),
                  .ReferenceOffset = reference,
                  .LowCut = band.LowCut,
                  .LowPass = band.LowPass,
                  .HighPass = band.HighPass,
                  .HighCut = band.HighCut,
                  .PreWhitening = parameters.PercentPreWhiten / 100};
    return true;
}

RadonJobParameters RadonRows::Job() const
{
    // The four corners go in by position, so their order must follow the declaration of RadonBand.
    return {.DefineReference = DefineReference,
            .MaxOffset = MaxOffset,
            .DoAGC = DoAGC,
            .AgcLength = AgcLength,
            .Band = {FilterLowCut, FilterLowPass, FilterHighPass, FilterHighCut},
            .PercentPreWhiten = PercentPreWhiten,
            .SetNumberOfRayParameters = SetNumberOfRayParameters,
            .NumberOfRayParameters = NumberOfRayParameters};
}

void DescribeReferenceAndBand(ParameterTable& table, const RadonRows& rows)
{
    table.Add("DefineReference", rows.DefineReference,
              "MaxOffset is given; false: it is the dataset's largest absolute offset");
    table.Add("MaxOffset", rows.MaxOffset,
              "offset at which MinMultipleMoveout is measured; its sign is left out");
    table.Add("DoAGC", rows.DoAGC, "apply an AGC before the transform and remove it from the output");
    // The least length depends on the sample interval, so this entry only words the condition;
    // PrepareRadonJob tests it.
    table.Add("AgcLength", rows.AgcLength, "AGC window, ms")
        .Needs("with DoAGC, at least two sample intervals");
    table.Add("FilterLowCut", rows.FilterLowCut, "band edge, Hz: the weight starts to rise from 0")
        .AtLeast(0);
    // Corners out of order are moved below the next one up, but none can make a band below 0 Hz.
    table.Add("FilterLowPass", rows.FilterLowPass, "band edge, Hz: the weight reaches 1").AtLeast(0);
    table.Add("FilterHighPass", rows.FilterHighPass, "band edge, Hz: the weight starts to fall").AtLeast(0);
    // The first frequency depends on the record's length and sample interval, and PrepareRadonJob
    // tests the high cut against it.
    table.Add("FilterHighCut", rows.FilterHighCut, "band edge, Hz: the weight reaches 0")
        .Above(0)
        .Needs("at least the transform's first frequency from the low cut on");
}

void DescribeMoveoutCount(ParameterTable& table, const RadonRows& rows)
{
    table.Add("SetNumberOfRayParameters", rows.SetNumberOfRayParameters,
              "NumberOfRayParameters is given; false: it follows the moveout range and the high cut");
    // The bounds are the same as those to which AutomaticMoveoutCount holds its own count.
    table.Add("NumberOfRayParameters", rows.NumberOfRayParameters, "number of moveouts of the model")
        .Count()
        .As(ParameterType::Float)
        .Between(2, MostMoveouts)
        .CheckedIf(rows.SetNumberOfRayParameters, "with SetNumberOfRayParameters on");
}

void DescribePreWhiteningAndFold(ParameterTable& table, const RadonRows& rows)
{
    // Without pre-whitening the normal equations are unstable; beyond 100 % the model is damped away.
    table.Add("PercentPreWhiten", rows.PercentPreWhiten, "pre-whitening, percent of the zero lag")
        .Above(0)
        .AtMost(100);
    table.Add("MinLiveTraces", rows.MinLiveTraces, "fewest live traces for which a record is processed")
        .Count();
}

bool ModelBack(const ParabolicRadon& radon, RadonRecordRows& rows, const RadonSharing& share,
               const std::function<bool()>& givesUp, float multipleMoveout, float multipleOffset,
               RadonModelSide side)
{
    const auto moveouts = static_cast<int>(radon.Moveouts().size());
    numerics::WorkArray<float, 2> model(radon.RowLength(), moveouts);
    if (!radon.Forward(rows.Gather(), model, share, givesUp))
        return false;
    // Turns milliseconds at the given offset into samples per squared offset unit, the measure of
    // the transform's moveouts: 100 ms at 3000 with 4 ms samples give 100 / (9000000 * 4), about
    // 2.8e-6. Squaring drops the offset's sign, and the result does not depend on the design's
    // reference offset. An offset of 0 gives a threshold of 0 instead of a division by zero.
    const float unit = multipleOffset * multipleOffset * radon.Design().SampleInterval;
    const float threshold = unit > 0 ? multipleMoveout / unit : 0;
    for (int p = 0; p < moveouts; ++p) {
        const float moveout = radon.Moveouts()[p];
        // A moveout exactly at the threshold is cleared on both sides, so it belongs to neither
        // the multiples nor the rest.
        if (side == RadonModelSide::Multiples ? moveout <= threshold : moveout >= threshold)
            std::ranges::fill(model[p], 0.0F);
    }
    // The modelled traces replace the loaded data in the rows, so a caller that still needs the
    // input must take it from the record.
    return radon.Inverse(model, rows.Gather(), share);
}
