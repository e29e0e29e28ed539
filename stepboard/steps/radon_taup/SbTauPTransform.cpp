/*
 * Stacks the live traces of each gather along lines or parabolas by turning them into band-limited
 * spectra, summing these with a phase shift per trace and ray parameter, and transforming the sums
 * back. InitializeJob settles the ray parameters, the longer time axis, the transform length and
 * the band, and ProcessRecord and SlantStack then only read them, which lets the work on a record
 * be shared out. The range of ray parameters and the extension in time are computed from a dataset
 * description alone, so DescribeGiven announces the same axis that the job produces.
 */
#include "steps/radon_taup/SbTauPTransform.h"

#include "base/RecordBudget.h"
#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <cmath>
#include <numbers>
#include <tuple>

using numerics::complex;
using numerics::dcomplex;

// The details describe what ExtensionFor adds to the traces and which headers ProcessRecord fills,
// so a change to either has to be carried into this text.
const StepInfo SbTauPTransform::Info{
    .Code = 644,
    .Title = "Tau-P Transform",
    .Help = "FilteringSteps.html#TauPTransform",
    .Summary = "Slant-stacks each offset gather into linear or parabolic tau-p traces over a frequency band.",
    .MultiThread = true,
    .Details =
        "<p>Each tau-p trace is the plain sum of the live input traces along its line or parabola, band-passed "
        "by the window of the four filter frequencies: an event that lies on the trace's ray parameter stacks "
        "to the number of live traces times its amplitude. The sum is not weighted; Tau-P Inverse Transform "
        "undoes its blurring by least squares and gives the gather back at its own amplitude.</p>"
        "<p>A tau-p trace begins before the input traces and ends after them, by the most that a ray "
        "parameter of the range moves an event at the input's smallest or largest offset, and by as long again "
        "as the band's flanks ring (the inverse of the narrower one's width), each at most the input's own "
        "length: the "
        "output dataset's traces are that much longer and start that much earlier. So the whole stack of an "
        "event in the input's first or last samples is held, and Tau-P Inverse Transform gives it back as it "
        "gives back one in the middle. Where the range reaches farther than the input's length, the stack "
        "beyond is lost, and such an event does not come back as it went in: on a gather of 17 traces 25 m "
        "apart, of 2 s at 4 ms, with 20 Hz Ricker events of 200 ms of parabolic moveout at 400 m from 40 and "
        "1760 ms, what the pair gives lies within 0.002 of the peak of what it gives the gather padded by 500 "
        "ms before and after, at the defaults and with SplitSpread off, and up to 0.24 of it with "
        "ParabolicTransform off in both steps, whose linear range reaches farther; each holds within 0.001 of "
        "itself, and the last within 0.02, at 2 ms, for wavelets of 16 and 24 Hz and with the events 10 % "
        "later. With UseVelocityRange on, a MinVelocity "
        "of 40 moves an event at the gather's largest offset of 400 m by 10 s, five times the gather's "
        "length, and the pair lies up to 0.27 of the peak from what it gives the padded gather, within 0.002 "
        "at 2 ms, for wavelets of 16 and 24 Hz and with the events 10 % later. Events whose "
        "moveout lies outside the range, or in the gap that <code>SplitSpread</code> "
        "leaves around 0, are not held by the transform and do not come back.</p>"
        "<p>Each tau-p trace keeps the gather's own time axis in <i>User defined 3</i>, the time of its "
        "first sample in ms, and <i>User defined 4</i>, its count of samples, beside the offset range in "
        "<i>User defined 2</i> and the offset interval in <i>User defined 1</i>. Tau-P Inverse Transform, "
        "with no gather linked, cuts its traces back to the gather's times, in this job or after a file; "
        "at a regular offset axis it takes the offsets from the ranges of User defined 1 and 2 that a file "
        "of the tau-p traces records, so that it runs after a file of them, and in the job that makes them, "
        "with no file between, the job is refused at its start (\"The dataset does not contain the offset "
        "range (in userDefined2).\"). Link the gather (OriginalOffsets) to invert in the same job.</p>",
    .SpansPanel = true,
};

SbTauPTransform::SbTauPTransform() : SbProcessingStep(Info) {}

void SbTauPTransform::Describe(ParameterTable& table)
{
    table.Add("ParabolicTransform", ParabolicTransform, "parabolic transform; false: linear");
    table.Add("SplitSpread", SplitSpread,
              "a ray-parameter axis symmetric about 0, without the values below the minimum magnitude");
    // RaysFor divides by both velocities, hence the ban on 0; with the velocity range off they are
    // not used there and go unchecked.
    table.Add("MinVelocity", MinVelocity, "lowest velocity of the range, offset units per second")
        .NotZero()
        .CheckedIf(UseVelocityRange, "with UseVelocityRange on");
    table.Add("MaxVelocity", MaxVelocity, "highest velocity of the range, offset units per second")
        .NotZero()
        .AtLeast("MinVelocity")
        .CheckedIf(UseVelocityRange, "with UseVelocityRange on");
    table.Add("ReferenceTime", ReferenceTime, "zero-offset time at which velocities become moveouts, s")
        .Above(0)
        .CheckedIf(ParabolicTransform && UseVelocityRange, "with ParabolicTransform and UseVelocityRange on");
    // No lower bound is set here, so a range may start below 0. Without SplitSpread that gives
    // negative ray parameters; with it, a minimum of 0 or less removes nothing from the axis.
    table.Add("MinTime", MinTime,
              "lower end of the slope range (linear, ms per 100 offset units) or of the moveout range "
              "(parabolic, ms at the reference offset)");
    table
        .Add("MaxTime", MaxTime,
             "upper end of that range, in MinTime's unit: ms per 100 offset units (linear) or ms at the "
             "reference offset (parabolic)")
        .AtLeast("MinTime");
    table
        .Add("MaxRefOffset", MaxRefOffset,
             "offset at which parabolic moveouts are measured; 0: the input's largest absolute offset")
        .AtLeast(0)
        .CheckedIf(ParabolicTransform, "with ParabolicTransform on");
    table.Add("MinLiveTraces", MinLiveTraces, "records with fewer live traces are passed over")
        .AtLeast(0)
        .Count();
    table.Add("FilterLowCut", FilterLowCut, "band-pass corner, Hz: the weight starts to rise").AtLeast(0);
    table.Add("FilterLowPass", FilterLowPass, "band-pass corner, Hz: the weight reaches 1");
    table.Add("FilterHighPass", FilterHighPass, "band-pass corner, Hz: the weight starts to fall");
    table.Add("FilterHighCut", FilterHighCut, "band-pass corner, Hz: the weight reaches 0")
        .Needs("at most the input's Nyquist frequency");
    table.Rising({"FilterLowCut", "FilterLowPass", "FilterHighPass", "FilterHighCut"});
    // The axis steps are the range divided by the count less 1, so a count of 1 would divide by 0.
    table
        .Add("NumberOfRayParameters", NumberOfRayParameters,
             "ray-parameter values before the split-spread selection")
        .Count()
        .AtLeast(2);
    table.Add("UseVelocityRange", UseVelocityRange,
              "the ray parameters come from the velocity range; false: from MinTime and MaxTime");
    table.Copy(LinearMinTime);
    table.Copy(LinearMaxTime);
    table.Copy(ParabolicMinTime);
    table.Copy(ParabolicMaxTime);
    // A range that was just read belongs to the transform type read with it. Storing it as that
    // type's remembered range keeps a later RecallRange from bringing back an older one.
    table.AfterReading([this] { RememberRange(); });
}

void SbTauPTransform::RememberRange()
{
    (ParabolicTransform ? ParabolicMinTime : LinearMinTime) = MinTime;
    (ParabolicTransform ? ParabolicMaxTime : LinearMaxTime) = MaxTime;
}

// This and RememberRange go by ParabolicTransform as it stands at the call. On a switch of type,
// the old range has to be remembered before the flag changes and the new one recalled after it.
void SbTauPTransform::RecallRange()
{
    MinTime = ParabolicTransform ? ParabolicMinTime : LinearMinTime;
    MaxTime = ParabolicTransform ? ParabolicMaxTime : LinearMaxTime;
}

QString SbTauPTransform::InputObjection(const DatasetDescription& input) const
{
    // The limit depends on the sample interval and so on the input: the Nyquist frequency is 125
    // Hz at 4 ms, above the default high cut of 85 Hz, but 62.5 Hz at 8 ms, below it.
    return HighCutObjection(FilterHighCut, input.SampleInterval);
}

bool SbTauPTransform::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval();

    // Coordinate times ray parameter times this scale is a shift in samples. Linear example: an
    // offset of 400 at 10 ms per 100 units and 4 ms sampling gives 400 * 10 * 0.01 / 4 = 10
    // samples, or 40 ms. RaysFor and ExtensionFor derive the same scale from a description, so all
    // three have to change together.
    m_scale = ParabolicTransform ? 0.001F : 0.01F / interval;
    // These are the extremes over the whole input, not over one record; ProcessRecord writes them
    // into the headers of each output record.
    m_minimumOffset = InputData().MinHeaderValue(TraceHeaderKey::Offset);
    m_maximumOffset = InputData().MaxHeaderValue(TraceHeaderKey::Offset);
    if (!SetRayParameterAxis())
        return false;
    // Everything below is sized by the extended trace. The ray parameters have to be laid out by
    // now, since the budget check counts them.
    std::tie(m_lead, m_trail) = ExtensionFor(InputData());
    const int extended = m_lead + SamplesPerTrace() + m_trail;
    // A record of the output holds a tau-p trace for each ray parameter.
    if (const QString beyond = RecordBeyondBudget(
            std::ssize(m_rays), extended,
            QString("NumberOfRayParameters %1, of which %2 are kept, and the input's traces extended to %3 "
                    "samples")
                .arg(NumberOfRayParameters)
                .arg(m_rays.size())
                .arg(extended));
        !beyond.isEmpty())
        return Refuse(beyond);

    m_fftLength = TaupFftLength(extended);
    // In Hz, with the interval in ms: 1000 points at 4 ms would give 0.25 Hz per bin.
    const float binSpacing = 1000 / (static_cast<float>(m_fftLength) * interval);
    m_band = MakeTaupBand(FilterLowCut, FilterLowPass, FilterHighPass, FilterHighCut, binSpacing);
    // The phase, in radians, that a shift of one sample gains from one bin to the next.
    m_radiansPerBin = static_cast<float>(2 * std::numbers::pi / m_fftLength);

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    output.TracesPerRecord = static_cast<int>(m_rays.size());
    // The ray parameter takes the sort key just below the one that delimits records, so the traces
    // of an output record are ordered by it. With other flags the keys stay as they are.
    switch (output.SortKeys.Flag) {
    case RecordFlag::OnPrimary: output.SortKeys.Secondary = TraceHeaderKey::RayParameter; break;
    case RecordFlag::OnSecondary: output.SortKeys.Tertiary = TraceHeaderKey::RayParameter; break;
    case RecordFlag::OnTertiary: output.SortKeys.Quaternary = TraceHeaderKey::RayParameter; break;
    default: break;
    }
    return true;
}

// Works from the description and the parameters alone, without the members that InitializeJob
// sets, so it can serve DescribeGiven as well. The result is in the unit that the scale turns into
// samples, not in seconds.
std::optional<SbTauPTransform::RayRange> SbTauPTransform::RaysFor(const DatasetDescription& data) const
{
    const float interval = data.SampleInterval;
    const float scale = ParabolicTransform ? 0.001F : 0.01F / interval;
    const auto minimumOffset = static_cast<float>(data.MinHeaderValue(TraceHeaderKey::Offset));
    const auto maximumOffset = static_cast<float>(data.MaxHeaderValue(TraceHeaderKey::Offset));
    const double intervalSeconds = interval / 1000.0;
    if (ParabolicTransform) {
        const float reference =
            MaxRefOffset != 0 ? MaxRefOffset : std::max(std::abs(minimumOffset), std::abs(maximumOffset));
        // A reference of 0 would make the unit below 0 and the divisions by it meaningless, so no
        // range is returned.
        if (reference == 0)
            return std::nullopt;
        const double squared = double(reference) * reference;
        const double time = ReferenceTime;
        // Hyperbolic moveout at the reference offset, in seconds: an offset of 400, a velocity of
        // 400 and a time of 1 s give sqrt(1 + 1) - 1 = 0.414 s.
        const auto moveout = [&](float velocity) {
            return std::sqrt(squared / (double(velocity) * velocity) + time * time) - time;
        };
        // The higher the velocity, the smaller the moveout, so MaxVelocity gives the lower end of
        // the range and MinVelocity the upper.
        const double first = UseVelocityRange ? moveout(MaxVelocity) : MinTime / 1000.0;
        const double last = UseVelocityRange ? moveout(MinVelocity) : MaxTime / 1000.0;
        // Seconds of moveout at the reference offset per unit of ray parameter. At 4 ms and a
        // reference of 400 it is 0.001 * 0.004 * 160000 = 0.64, so 100 ms becomes 0.15625; back at
        // offset 400 that is 160000 * 0.15625 * 0.001 = 25 samples, the 100 ms again.
        const double unit = scale * intervalSeconds * squared;
        return RayRange{static_cast<float>(first / unit), static_cast<float>(last / unit)};
    }
    // The interval cancels against the one in the scale, which leaves 100000 / velocity in ms per
    // 100 offset units: 10 for a velocity of 10000, 2500 for 40.
    if (UseVelocityRange)
        return RayRange{static_cast<float>(1000.0 / (interval * double(MaxVelocity) * scale)),
                        static_cast<float>(1000.0 / (interval * double(MinVelocity) * scale))};
    // Linear times are already in the ray parameter's own unit.
    return RayRange{MinTime, MaxTime};
}

bool SbTauPTransform::SetRayParameterAxis()
{
    const std::optional<RayRange> range = RaysFor(InputData());
    if (!range)
        return Refuse("the reference offset is 0: the input has no offsets, and MaxRefOffset is 0");
    m_rayMinimum = range->Minimum;
    m_rayMaximum = range->Maximum;

    // With the split spread the range's upper end is the largest magnitude; without it a range of one
    // value gives every trace the same ray parameter.
    const QString upper = UseVelocityRange ? "MinVelocity" : "MaxTime";
    // The refusal names the parameter that sets the upper end: the lowest velocity, since it gives
    // the largest ray parameter, or MaxTime.
    const float upperValue = UseVelocityRange ? MinVelocity : MaxTime;
    // Written as a negated comparison so that a NaN is refused too; the check below does the same.
    if (SplitSpread && !(m_rayMaximum > 0))
        return Refuse(QString("with SplitSpread, %1 must give a ray parameter above 0, not %2")
                          .arg(upper)
                          .arg(upperValue));
    if (!SplitSpread && !(m_rayMaximum > m_rayMinimum))
        return Refuse(
            UseVelocityRange
                ? QString("without SplitSpread, MaxVelocity must be above MinVelocity, at %1, not %2")
                      .arg(MinVelocity)
                      .arg(MaxVelocity)
                : QString("without SplitSpread, MaxTime must be above MinTime, at %1, not %2")
                      .arg(MinTime)
                      .arg(MaxTime));

    const int count = NumberOfRayParameters;
    m_rays.clear();
    if (SplitSpread) {
        // The full count is spread from minus to plus the maximum, and the values nearer 0 than
        // the minimum are then left out, so fewer than NumberOfRayParameters may remain. At the
        // defaults, 400 values lie about 10 ms apart up to 2000 ms on either side; the 20 below
        // 100 ms go and 380 stay.
        const float step = (m_rayMaximum - (-m_rayMaximum)) / static_cast<float>(count - 1);
        for (int i = 0; i < count; ++i) {
            // Each value comes from its index rather than from adding up steps, so rounding does
            // not build up along the axis.
            const float ray = static_cast<float>(i) * step - m_rayMaximum;
            if (std::abs(ray) >= m_rayMinimum)
                m_rays.push_back(ray);
        }
    } else {
        const float step = (m_rayMaximum - m_rayMinimum) / static_cast<float>(count - 1);
        for (int i = 0; i < count; ++i)
            m_rays.push_back(static_cast<float>(i) * step + m_rayMinimum);
    }
    // ProcessRecord needs two traces to hold the two ends of the offset range, one in the first
    // and one in the others.
    if (m_rays.size() < 2)
        return Refuse("fewer than 2 ray parameters are left by the split-spread selection");
    return true;
}

// Sample t of an input trace stacks at tau = t - x p s: the shifts at the corners of the offset and ray
// ranges are the farthest that an event moves, each held to the input's own length.
std::pair<int, int> SbTauPTransform::ExtensionFor(const DatasetDescription& data) const
{
    const std::optional<RayRange> range = RaysFor(data);
    // SetRayParameterAxis refuses this case before the job asks for an extension.
    if (!range)
        return {0, 0};
    const float scale = ParabolicTransform ? 0.001F : 0.01F / data.SampleInterval;
    // Keeps the sign of the offset while squaring it: -400 becomes -160000. As this rises steadily
    // with offset, the extreme shifts do lie at the ends of the offset range. ProcessRecord has to
    // form its coordinates in the same way.
    const auto coordinate = [this](double offset) {
        return ParabolicTransform ? offset * std::abs(offset) : offset;
    };
    const float lowest = SplitSpread ? -range->Maximum : range->Minimum;
    // Starting from 0 keeps both sides from turning negative when all shifts have the same sign.
    double earliest = 0, latest = 0;
    for (const double offset :
         {data.MinHeaderValue(TraceHeaderKey::Offset), data.MaxHeaderValue(TraceHeaderKey::Offset)})
        for (const float ray : {lowest, range->Maximum}) {
            // A positive shift moves an event to an earlier tau and so asks for lead, a negative
            // one for trail.
            const double shift = coordinate(offset) * ray * scale;
            earliest = std::max(earliest, shift);
            latest = std::max(latest, -shift);
        }
    // Each flank of the band rings for about the inverse of its width, a sharp one for ever: so much more on
    // each side keeps the band-passed stack's tails. A band from 0 Hz has no low flank.
    const auto rings = [&data](double low, double high) {
        return high > low ? 1000 / ((high - low) * data.SampleInterval) : HUGE_VAL;
    };
    // The narrower flank rings longer and decides. At 4 ms the default flanks of 3 and 20 Hz ring
    // for 1000 / (3 * 4) = 83.3 and 12.5 samples, so 83.3 is taken.
    const double ringing = std::max(FilterLowPass > 0 ? rings(FilterLowCut, FilterLowPass) : 0.0,
                                    rings(FilterHighPass, FilterHighCut));
    const auto samples = static_cast<double>(data.SamplesPerTrace);
    // An infinite shift gets the full cap on both sides, before anything is converted to int.
    if (!std::isfinite(earliest + latest))
        return {data.SamplesPerTrace, data.SamplesPerTrace};
    // The cap is applied before the conversion, so an infinite ringing time also ends at the
    // input's length. A shift of 500 samples with 83.3 of ringing gives 584 for an input of 1001
    // samples, but 501 for one of 501.
    return {static_cast<int>(std::ceil(std::min(earliest + ringing, samples))),
            static_cast<int>(std::ceil(std::min(latest + ringing, samples)))};
}

bool SbTauPTransform::DescribeGiven(DatasetDescription& data) const
{
    const auto [lead, trail] = ExtensionFor(data);
    // The gather's axis has to be recorded, and the extension computed, before the two lines below
    // overwrite the start and the count. With a start of 0, 501 samples at 4 ms and 501 added on
    // each side, the output starts at -2004 ms and has 1503 samples, while the recorded axis stays
    // 0 and 501.
    RecordGatherAxis(data);
    data.StartValue = static_cast<float>(data.StartValue - double{data.SampleInterval} * lead);
    data.SamplesPerTrace += lead + trail;
    return true;
}

// What every trace's User defined 3 and 4 will hold, as a file of them records it.
void SbTauPTransform::RecordGatherAxis(DatasetDescription& data)
{
    // Lowest and highest value are the same, because all traces carry the same one.
    data.Ranges[TraceHeaderKey::UserDefined3] = {data.StartValue, data.StartValue};
    const auto samples = static_cast<double>(data.SamplesPerTrace);
    data.Ranges[TraceHeaderKey::UserDefined4] = {samples, samples};
}

void SbTauPTransform::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(TraceHeaderKey::RayParameter);
    keys.DeclareAddedKey(TraceHeaderKey::UserDefined1);
    keys.DeclareAddedKey(TraceHeaderKey::UserDefined2);
    keys.DeclareAddedKey(TraceHeaderKey::UserDefined3);
    keys.DeclareAddedKey(TraceHeaderKey::UserDefined4);
    // A stacked trace mixes all offsets of its gather and has none of its own.
    keys.DeclareRemovedKey(TraceHeaderKey::Offset);
}

bool SbTauPTransform::ProcessRecord()
{
    // The transform combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const SeismicRecord& input = Input();
    const int samples = SamplesPerTrace();
    std::vector<float> offsets, coordinates;
    // Offsets are gathered from live traces in record order, and the loop that fills the rows
    // skips the dead ones in the same way, so entry j of the coordinates belongs to row j of the
    // spectra.
    for (const SeismicTrace& trace : input) {
        if (trace.IsDead())
            continue;
        const float offset = trace.HeaderValue(TraceHeaderKey::Offset);
        offsets.push_back(offset);
        coordinates.push_back(ParabolicTransform ? offset * std::abs(offset) : offset);
    }
    const int live = static_cast<int>(offsets.size());
    // The test for 0 is separate because MinLiveTraces may be 0, and the code below needs a trace
    // to copy its headers from. A record passed over returns true, so the job goes on.
    if (live < MinLiveTraces || live == 0) {
        WarnOnce(QString("%1: records with fewer than %2 live traces are passed over without traces.")
                     .arg(Info.Title)
                     .arg(MinLiveTraces));
        return true;
    }

    const int extended = m_lead + samples + m_trail;
    numerics::WorkArray<float, 2> rows(extended, live);
    int row = 0;
    // The samples start at index m_lead, which matches the earlier StartTime written to the output
    // headers below.
    for (const SeismicTrace& trace : input)
        if (!trace.IsDead())
            trace.GetSamples(rows[row++].subspan(m_lead, samples));
    const int bins = m_band.Length();
    const int rayCount = static_cast<int>(m_rays.size());
    // The three stages run one after another, since each ray parameter's stack reads the spectra
    // of all live traces. Within a stage the shares write separate rows. If one stage returns
    // false, the record ends before the output is touched.
    numerics::WorkArray<complex, 2> spectra(bins, live);
    numerics::WorkArray<complex, 2> stacks(bins, rayCount);
    numerics::WorkArray<float, 2> taup(extended, rayCount);
    // Each trace's spectrum, each ray parameter's stack and each tau-p trace on its own.
    if (!ShareWork(
            live,
            [&](int first, int end) {
                const numerics::MatrixView<complex> some = RowsOf<complex>(spectra, first, end);
                BandSpectra(RowsOf<float>(rows, first, end), m_fftLength, m_band.FirstBin, some);
                // The stack is a plain sum, so weighting the input spectra acts like weighting
                // each stack, with less work where there are fewer live traces than ray
                // parameters.
                ApplyWindow(m_band, some);
            },
            TransformRowsAPiece) ||
        !ShareWork(rayCount,
                   [&](int first, int end) { SlantStack(coordinates, spectra, stacks, first, end); }) ||
        !ShareWork(
            rayCount,
            [&](int first, int end) {
                RowsFromBand(RowsOf<complex>(stacks, first, end), m_fftLength, m_band.FirstBin,
                             RowsOf<float>(taup, first, end));
            },
            TransformRowsAPiece))
        return false;

    const float offsetInterval = OffsetInterval(offsets);
    const SeismicTrace& lead = *input.FirstTrace();
    // Trace numbers follow from the record number, without a running count: with 380 ray
    // parameters, record 3 gets 761 to 1140. A record passed over leaves a gap. The product is
    // formed in 64 bits, as it can outgrow an int in a long job.
    const qint64 before = qint64(CurrentRecordNumber() - 1) * rayCount;
    Output().Reset(rayCount);
    for (int i = 0; i < rayCount; ++i) {
        SeismicTrace& trace = Output()[i];
        // The copy comes first because the lines below replace some of the copied values.
        trace.CopyHeader(lead);
        trace.SetSampleCount(extended);
        TraceHeaderValues& header = trace.Header;
        header.StartTime = static_cast<float>(lead.Header.StartTime - double{SampleInterval()} * m_lead);
        header.RayParameter = m_rays[i];
        // The first trace holds the smallest offset and the others the largest, so the range of
        // this header over the record is the offset range of the input.
        header.UserDefined2 = i == 0 ? m_minimumOffset : m_maximumOffset;
        header.UserDefined1 = offsetInterval;
        header.UserDefined3 = lead.Header.StartTime;
        header.UserDefined4 = static_cast<float>(samples);
        header.TraceType = std::abs(m_rays[i]) < m_rayMinimum ? DeadTraceType : LiveTraceType;
        header.SetValue(TraceHeaderKey::TraceNumber, static_cast<double>(before + i + 1));
        trace.SetSamples(taup[i]);
    }
    return true;
}

// U(p, ω) = Σ_j e^(-iωτ_j) S_j(ω), τ_j = x_j p s samples: the data stacked along t = tau + τ_j. The
// phases go along the band by recurrence, in double. A few traces go along the band together, so that their
// recurrences, which do not wait for one another, overlap; each bin still sums the traces in their order.
void SbTauPTransform::SlantStack(const std::vector<float>& coordinates,
                                 numerics::MatrixView<const complex> spectra,
                                 numerics::MatrixView<complex> stacks, int firstRay, int endRay) const
{
    const int bins = m_band.Length();
    // The band need not start at bin 0, so each recurrence starts from the phase at the band's
    // first frequency.
    const double firstFrequency = m_band.Frequency(0, m_radiansPerBin);
    const int traces = static_cast<int>(coordinates.size());
    for (auto i = static_cast<std::size_t>(firstRay); i < static_cast<std::size_t>(endRay); ++i) {
        const std::span<complex> stack = stacks[static_cast<std::ptrdiff_t>(i)];
        // PhaseWalk adds to what the stack already holds, group after group, so it has to be
        // cleared once per ray parameter and not per group.
        std::fill(stack.begin(), stack.end(), complex());
        for (int first = 0; first < traces; first += TracesTogether) {
            // The last group takes what is left: 17 traces make four groups of 4 and one of 1.
            const int together = std::min(TracesTogether, traces - first);
            PhaseWalk walk;
            for (int t = 0; t < together; ++t) {
                const auto j = static_cast<std::size_t>(first + t);
                // The time shift of this trace in samples, the same product that ExtensionFor
                // bounds.
                const double shift = double(coordinates[j] * m_rays[i]) * m_scale;
                // The first factor is the phase at the band's start, the second the turn from one
                // bin to the next. Their minus sign has to agree with the sign convention of
                // BandSpectra and RowsFromBand; changed on one side alone, it would stack along
                // the mirrored curve.
                walk.Start(t, std::polar(1.0, -firstFrequency * shift),
                           std::polar(1.0, -double(m_radiansPerBin) * shift),
                           spectra[static_cast<std::ptrdiff_t>(j)].data());
            }
            // A full group passes its size as a compile-time constant, which allows the inner loop
            // to be unrolled. Both forms go through the same Add, so the arithmetic does not
            // depend on the group size.
            if (together == TracesTogether)
                walk.Stack<TracesTogether>(stack.data(), bins);
            else
                walk.Stack(stack.data(), bins, together);
        }
    }
}
