/*
 * Samples a gather's live traces along radial traces, changes those in place, and outputs either
 * them or a gather rebuilt with what was taken away. InitializeJob places the fan's origin and
 * shapes the output; ProcessRecord then checks the traces' axis, copies the live traces into rows,
 * builds the fan from their offsets, samples the panel, filters and mutes it, and writes the
 * result. The steps share m_firstSample, m_times and m_fan: PlaceOrigin has to fill the first two
 * before SetFan uses the window's length, and the fan has to exist before anything is sampled
 * along it.
 */
#include "steps/radon_taup/SbRadialTransformFilter.h"

#include "engine/ParameterTable.h"
#include "numerics/Butterworth.h"
#include "numerics/CheckedConversion.h"
#include "voklib/kernels/MedianFilters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

const StepInfo SbRadialTransformFilter::Info{
    .Code = 645,
    .Title = "Radial Transform Filtering",
    .Help = "FilteringSteps.html#RadialTransformFilter",
    .Summary =
        "Removes coherent noise of an apparent-velocity range by filtering the gather's radial traces.",
    .MultiThread = true,
    .Details =
        "<p>A radial trace that reaches the end of the traces is filtered with zero samples after it, up "
        "to where it would leave the gather's offsets: as many as the low cut's pass forward takes to die "
        "away to a thousandth, or half the median's length. An event near the record's end is so filtered "
        "as in the gather with zeros appended.</p>\n"
        "<p>The radial traces are spaced in velocity so that at the traces' end two neighbours lie three "
        "eighths of the trace spacing apart, so a longer record has more of them and samples and filters "
        "its events otherwise: the filtered gather differs from that of the same gather with zeros "
        "appended, most at its farthest traces: 24 traces 50 m apart of 2 s at 4 ms, with a flat 25 Hz Ricker "
        "event at 500 ms and one at 100 ms on the first trace and 20 ms later on each next, filtered with "
        "MinimumVelocity 1000 and MaximumVelocity 5000, differ on the last trace from the gather with 1 s of "
        "zeros appended by less than 0.00001 of the padded gather's output peak (0.026 at 2 ms), and 48 such "
        "traces by 0.005 (0.067 at 2 ms), while the first trace is the same: figures that follow the sample "
        "interval, the wavelet and the events' times, where the radial traces fall on the events. "
        "FilterRegion outputs the offsets of "
        "the region that the filter replaces, which follow the radial traces as closely: its edge, where an "
        "offset turns to its negative, may lie a sample otherwise, and there the two differ by up to twice the "
        "offset.</p>\n"
        "<p>A trace much stronger than its neighbours reaches them through the interpolation onto the radial "
        "traces and back, which their spacing sets: beside a trace a hundred times as strong as its "
        "neighbours, on 24 to 257 traces of 2 and 8 ms, the filtered gather and that of the same gather with "
        "250 ms of zeros appended differ by up to 1.4 times the neighbours' own peak.</p>",
    .SpansPanel = true,
};

SbRadialTransformFilter::SbRadialTransformFilter() : SbProcessingStep(Info) {}

void SbRadialTransformFilter::Describe(ParameterTable& table)
{
    table.Add("FilteredData", FilteredData, "output the filtered gather; shown only, as that is the default");
    table.Add("RadialTraces", RadialTraces, "output the radial traces instead of the filtered gather");
    table.Add("FilterRegion", FilterRegion,
              "output a model of the region that the filter replaces: offsets, negated inside the fan");
    // The table can only describe this rule in words, as the limits depend on the traces' axis;
    // PlaceOrigin is where it is tested.
    table.Add("StartTime", StartTime, "time of origin of the radial fan, ms on the trace's axis")
        .Samples()
        .Needs("a time from the traces' first sample to two samples before their end");
    table
        .Add("MinimumVelocity", MinimumVelocity,
             "lower end of the apparent-velocity range, offset units per s")
        .AtLeast(0);
    table
        .Add("MaximumVelocity", MaximumVelocity,
             "upper end of the apparent-velocity range, offset units per s")
        .Above("MinimumVelocity");
    table.Add("Nearest", Nearest, "sample the radial traces from the trace at or below them");
    table.Add("Linear", Linear, "linear interpolation; shown only, as that is the default");
    table.Add("Quadratic", Quadratic, "three-point quadratic interpolation");
    table.Add("ApplyFilter", ApplyFilter, "filter the radial traces");
    table.Add("LowCutFiltered", LowCutFiltered, "the filter is a zero-phase Butterworth low cut");
    table.Add("LowCutFrequency", LowCutFrequency, "half-power frequency of the low cut, Hz").Above(0);
    table.Add("DBperOctave", DBperOctave, "fall-off of the low cut, dB per octave; 6 for each pole").Above(0);
    table.Add("MedianFiltered", MedianFiltered, "the filter subtracts a running median");
    table.Add("MedianLowHz", MedianLowHz, "lowest frequency that the median filter keeps, Hz").Above(0);
    table.Add("ApplyMute", ApplyMute, "mute the middle of the radial traces");
    table.Add("DBmute", DBmute, "mute strength, dB").Above(0);
    // At 50 percent the two tapers together take the full width, so a larger value would make them
    // overlap.
    table.Add("MuteTaperPcent", MuteTaperPcent, "width of each mute taper, percent of the radial traces")
        .Between(0, 50);
}

// Flow files carry the fall-off under the Integer tag, and its fraction with it.
void SbRadialTransformFilter::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // The base call has to fill the list first. The match is by name, so this string must stay
    // equal to the one in Describe.
    for (StepParameter& parameter : parameters)
        if (parameter.Name == "DBperOctave")
            parameter.Type = ParameterType::Integer;
}

bool SbRadialTransformFilter::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    if (IsCopy())
        return true;
    const auto levels = keys.Keys();
    // The sort flag serves as the index of the record key, and the key after it orders the traces
    // within the record. The limit of 2 leaves room for the read at level + 1 below.
    const int level = static_cast<int>(keys.Flag);
    using enum TraceHeaderKey;
    const bool fits = level >= 0 && level <= 2 &&
                      (levels[level] == FieldFile || levels[level] == Cmp || levels[level] == CmpLocation ||
                       levels[level] == SourceLocation || levels[level] == ReceiverLocation);
    if (!fits) {
        message = "Radial Transform Filter process requires the record key to be Field File ID, Source or "
                  "Receiver Location, CMP or CMP Location";
        return false;
    }
    if (levels[level + 1] == None) {
        message = "Radial Transform Filter process requires each record to have multiple offsets";
        return false;
    }
    return true;
}

bool SbRadialTransformFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!PlaceOrigin(TraceAxis::Of(InputData())))
        return false;
    m_fan = {};
    // Mute rebuilds its weights when the number of radial traces or the split form changes, and
    // does not look at DBmute or MuteTaperPcent. Without this clearing, a job with other mute
    // settings could go on with the weights of the last one.
    m_muteWeights.clear();

    if (RadialTraces) {
        SetOutputRule(OutputRule::Shaped);
        SeismicData& output = DescribeOutput();
        // Indexed by the record key's level, this gives the key just beneath it: level 0 picks
        // Secondary. Radial traces are ordered by velocity and have no offset of their own, so
        // that key becomes the channel, which OutputRadialTraces numbers from 1.
        TraceHeaderKey* const below[] = {&output.SortKeys.Secondary, &output.SortKeys.Tertiary,
                                         &output.SortKeys.Quaternary};
        const int level = static_cast<int>(output.SortKeys.Flag);
        if (level >= 0 && level <= 2)
            *below[level] = TraceHeaderKey::Channel;
        // The factor 20 is that of the cap in SetFan, so 24 traces per record declare 480. The two
        // must change together, or a fan could outgrow the declared record.
        output.TracesPerRecord = 20 * std::max(TracesPerRecord(), 1);
    }
    return true;
}

// The fan's origin is read on the traces' own axis, which starts where their first sample lies.
bool SbRadialTransformFilter::PlaceOrigin(const TraceAxis& axis)
{
    m_originAxis = axis;
    const int samples = axis.Samples;
    const float interval = axis.Interval;
    const float firstTime = axis.Start;
    m_firstSample = axis.NearestSample(StartTime);
    // The window runs from the origin to the last sample. With 500 samples of 4 ms and an origin
    // at sample 25 it has 475 samples, and m_times goes from 0 to 1.896 s. At least two samples
    // are required, because the last time is the span that SetFan gives to MakeFan and would
    // otherwise be zero.
    const int window = samples - m_firstSample;
    if (m_firstSample < 0 || window < 2)
        return Refuse(
            QString("StartTime must be a time from the traces' first sample, at %1 ms, to two samples "
                    "before their end, at %2 ms, not %3")
                .arg(firstTime)
                .arg(firstTime + static_cast<float>(samples - 2) * interval)
                .arg(StartTime));
    m_times.resize(window);
    for (int k = 0; k < window; ++k)
        m_times[k] = static_cast<float>(k) * interval * 0.001F;
    return true;
}

void SbRadialTransformFilter::RegisterOutputHeaders()
{
    // The filtered gather and the region model keep the input's headers; RayParameter and Channel
    // are written by OutputRadialTraces alone.
    if (!RadialTraces)
        return;
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(TraceHeaderKey::RayParameter);
    keys.DeclareAddedKey(TraceHeaderKey::Channel);
}

// Each record has the fan of its own offsets, whichever records the worker took before it.
bool SbRadialTransformFilter::SetFan(const RadialOffsets& offsets, int liveTraces)
{
    const float span = m_times.back();
    // The larger count is taken because a record can hold more live traces than the nominal
    // number: 30 live traces where 24 are nominal give a cap of 600.
    const int cap = 20 * std::max(TracesPerRecord(), liveTraces);
    // The fan is built in a local and moved into the member on success, so a failure leaves m_fan
    // as it was.
    RadialFan fan;
    if (const QString problem =
            MakeFan(MinimumVelocity, MaximumVelocity, offsets.Spacing, span, offsets.Split, cap, fan);
        !problem.isEmpty())
        return Fail(problem);
    m_fan = std::move(fan);
    return true;
}

// Returns true for records that pass through, and false when the record is refused or the job has
// failed. The output's samples are written at the very end, after the checks that can stop the
// record.
bool SbRadialTransformFilter::ProcessRecord()
{
    const SeismicRecord& input = Input();
    // The fan gathers the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(input); !objection.isEmpty())
        return Refuse(objection);
    // The first live trace speaks for the record, as the axes have just been compared. The origin
    // is placed again when its axis differs from the one in use, so that StartTime is read on this
    // record's own times.
    for (const SeismicTrace& trace : input) {
        if (trace.IsDead())
            continue;
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_originAxis && !PlaceOrigin(axis))
            return false;
        break;
    }
    const int samples = SamplesPerTrace();
    RadialOffsets offsets;
    for (const SeismicTrace& trace : input)
        if (!trace.IsDead())
            offsets.Offsets.push_back(trace.HeaderValue(TraceHeaderKey::Offset));
    const int live = static_cast<int>(offsets.Offsets.size());
    if (live == 0)
        return true;
    // This case has to leave before AnalyseOffsets, whose objections end the job.
    if (live == 1) {
        // A gather of one trace, as at the end of a CMP line, has no offsets to spread a fan over.
        WarnOnce("one trace",
                 QString("Radial Transform Filter: record %1 has only one live trace, which cannot be "
                         "transformed; it and any later such record pass through unfiltered.")
                     .arg(CurrentRecordNumber()));
        // In the other modes the output already carries its traces, and the code below would just
        // replace their samples. The radial-trace output has to be filled here.
        if (RadialTraces)
            Output().CopyFrom(input);
        return true;
    }

    // Live traces take rows 1 to live, with a spare row at either end to go with PaddedPositions:
    // 24 live traces make 26 rows. The offset of a row is therefore at index row - 1.
    numerics::WorkArray<float, 2> rows(samples, live + 2);
    int row = 1;
    for (const SeismicTrace& trace : input) {
        if (trace.IsDead())
            continue;
        const std::span<float> values = rows[row];
        // For the region model each row holds its own offset in place of samples, and from here on
        // takes the same path through the fan as data would.
        if (FilterRegion)
            std::ranges::fill(values, offsets.Offsets[row - 1]);
        else
            trace.GetSamples(values);
        ++row;
    }
    // SetFan reads Spacing and Split, which nothing sets here before this call, so the analysis
    // has to come first. Its objection fails the job and does not just skip the record.
    if (const QString problem = AnalyseOffsets(offsets); !problem.isEmpty()) {
        Console()->Error(
            problem +
                QString("%1: record %2 cannot be transformed.").arg(GetName()).arg(CurrentRecordNumber()),
            true);
        return FailJob();
    }
    if (!SetFan(offsets, live))
        return false;

    // The gather refers to rows and does not own a copy: what is later written through it is what
    // the output loop reads from rows.
    const RadialGather gather{
        .Rows = rows, .Positions = PaddedPositions(offsets), .FirstSample = m_firstSample};
    const std::vector<int> liveEnds = LiveEnds(m_fan, offsets, m_times);
    const int window = static_cast<int>(m_times.size());
    numerics::WorkArray<float, 2> panel(window, m_fan.Count());
    // Nearest is tested first, so it wins if Quadratic is set too; with neither set the method is
    // linear, whatever the Linear flag says.
    const RadialInterpolation method = Nearest     ? RadialInterpolation::Nearest
                                       : Quadratic ? RadialInterpolation::Quadratic
                                                   : RadialInterpolation::Linear;
    ForwardRadial(gather, m_fan, m_times, method, panel);
    // Filter and mute work in the panel itself, so the copy has to be taken before them.
    // SubtractRemoved needs both states to find what was taken away.
    const std::vector<float> unprocessed(panel.begin(), panel.end());
    // The negated offsets overwrite the rows where the fan covers them: inside it a trace at
    // offset 600 shows -600, and outside it keeps 600.
    if (FilterRegion)
        std::ranges::for_each(panel, [](float& value) { value = -value; });
    else if (ApplyFilter)
        FilterRadialTraces(panel, liveEnds, ReachEnds(offsets));
    // A split gather whose range starts above zero has a band of velocities on either side, and
    // each is muted about its own middle. With MinimumVelocity at 0 the fan is muted as one band.
    if (ApplyMute)
        Mute(panel, offsets.Split && MinimumVelocity > 0);

    if (RadialTraces) {
        OutputRadialTraces(panel, liveEnds);
        return true;
    }
    if (FilterRegion)
        InverseRadial(panel, m_fan, m_times, gather);
    else
        SubtractRemoved(unprocessed, panel, gather);
    // Rows were loaded in the order of the input's live traces and are handed back in the order of
    // the output's, so both records must have the same traces live in the same order.
    row = 1;
    for (SeismicTrace& trace : Output())
        if (!trace.IsDead())
            trace.SetSamples(rows[row++]);
    return true;
}

// Only what the filter and the mute took from the radial traces goes back to the offsets, and is taken from
// the gather: the mapping there and back is an interpolation, and would blur the data that they kept. What
// they leave alone comes out as it went in.
void SbRadialTransformFilter::SubtractRemoved(std::span<const float> unprocessed,
                                              numerics::MatrixView<float> panel,
                                              const RadialGather& gather) const
{
    // The panel now turns from the processed values into the removed part: a sample of 10 that the
    // filter brought down to 3 becomes 7. The panel cannot serve as radial-trace output after
    // this.
    std::transform(unprocessed.begin(), unprocessed.end(), panel.flat().begin(), panel.flat().begin(),
                   std::minus<>());
    numerics::WorkArray<float, 2> removed(gather.Rows.columns(), gather.Rows.rows());
    // Samples that the fan does not reach must hold zero, so that the subtraction below leaves
    // them exactly as they were.
    removed.fill(0);
    InterpolateRadial(panel, m_fan, m_times,
                      {.Rows = removed, .Positions = gather.Positions, .FirstSample = gather.FirstSample});
    std::transform(gather.Rows.flat().begin(), gather.Rows.flat().end(), removed.begin(),
                   gather.Rows.flat().begin(), std::minus<>());
}

int SbRadialTransformFilter::LowCutPoles() const
{
    // Adding 3 before dividing by 6 rounds to the nearest whole pole: 12 dB gives 15 / 6, cut to 2
    // poles, and 8 dB gives 11 / 6, cut to 1. The clamp keeps one pole for very gentle slopes and
    // stops at 30.
    return std::clamp(numerics::truncate_to((DBperOctave + 3) / 6), 1, 30);
}

double SbRadialTransformFilter::LowCutRadians() const
{
    // The frequency as an angle per sample, with the interval turned from ms to s: 9 Hz at 4 ms is
    // about 0.226, and the Nyquist frequency of 125 Hz would be pi.
    return 2 * std::numbers::pi * LowCutFrequency * SampleInterval() * 0.001F;
}

int SbRadialTransformFilter::MedianLength() const
{
    const double interval = SampleInterval() * 0.001F;
    // One period of MedianLowHz in samples, rounded up: 30 Hz at 4 ms gives 1 / 0.12 = 8.33, so 9
    // samples. A period shorter than the interval still gives a length of 1.
    return std::max(static_cast<int>(std::ceil(1 / double(MedianLowHz * static_cast<float>(interval)))), 1);
}

// The zero samples after the window over which what the filter moves beyond its end dies away: the low
// cut's pass forward to a thousandth, or half the median's length; at most four windows.
int SbRadialTransformFilter::FilterTail() const
{
    const int longest = 4 * static_cast<int>(m_times.size());
    // The low cut is tested before the median, in the same order as in FilterRadialTraces; if the
    // two differed, the tail would belong to the other filter. With neither chosen the tail is 0
    // and no zeros are added.
    if (LowCutFiltered)
        return std::min(
            numerics::ButterworthDesign(numerics::FilterPass::High, LowCutRadians(), LowCutPoles())
                .decay_samples(1e-3),
            longest);
    return MedianFiltered ? std::min(MedianLength() / 2 + 1, longest) : 0;
}

// Where each radial trace would leave the gather's offsets if the window ran on over the filter's tail.
std::vector<int> SbRadialTransformFilter::ReachEnds(const RadialOffsets& offsets) const
{
    // The times are copied because m_times must keep the window's length, which the panel and the
    // interpolation rely on. The added times go on at the sample interval, so an end found here
    // may lie beyond the window.
    std::vector<float> times = m_times;
    const float interval = SampleInterval() * 0.001F;
    for (int k = 0, tail = FilterTail(); k < tail; ++k)
        times.push_back(times.back() + interval);
    return LiveEnds(m_fan, offsets, times);
}

// A radial trace that reaches the window's end is filtered with zeros after it, up to where it would leave
// the offsets, as on the gather with zero samples appended: an event near the end keeps what the filter
// moves beyond it, and a zero-phase pass back starts where the pass forward has died away.
void SbRadialTransformFilter::FilterRadialTraces(numerics::MatrixView<float> panel,
                                                 const std::vector<int>& liveEnds,
                                                 const std::vector<int>& reachEnds) const
{
    const int window = panel.columns();
    std::vector<float> extended;
    for (int j = 0; j < panel.rows(); ++j) {
        // A trace with fewer than two samples inside the offsets has nothing to filter and stays
        // as it was sampled.
        if (liveEnds[j] <= 1)
            continue;
        // A later end on the longer time axis means that the trace was still inside the offsets
        // when the window stopped. With a window of 475, a live end of 475 and a reach of 520, the
        // trace is filtered with 45 zeros after it; one that leaves at 300 is filtered over its
        // 300 samples alone.
        const bool runsOn = reachEnds[j] > liveEnds[j];
        const std::span<float> part = panel[j].first(runsOn ? window : std::min(liveEnds[j], window));
        extended.assign(part.begin(), part.end());
        extended.resize(std::max(part.size(), static_cast<std::size_t>(reachEnds[j])), 0.0F);
        if (LowCutFiltered) {
            numerics::butterworth_highpass(extended, LowCutRadians(), LowCutPoles(), true);
        } else if (MedianFiltered) {
            const KAJvec<float> values{std::span<const float>(extended)};
            KAJvec<float> medians;
            kaj::medfilt1(values, medians, MedianLength());
            // The running median follows the slow part of the trace and hardly notices a pulse
            // much shorter than its length, so the subtraction takes out the slow noise and keeps
            // the pulse.
            for (std::size_t t = 0; t < extended.size(); ++t)
                extended[t] -= medians[static_cast<int>(t)];
        }
        // The filtered tail is dropped: the panel has no room for it, and it served just to let
        // the filter run out.
        std::copy_n(extended.begin(), part.size(), part.begin());
    }
}

void SbRadialTransformFilter::Mute(numerics::MatrixView<float> panel, bool split)
{
    const int count = panel.rows();
    // Two equal halves can share one taper only if the count is even, so an odd fan is muted as a
    // single band even when the gather is split.
    const bool splitForm = split && count % 2 == 0;
    if (std::ssize(m_muteWeights) != count || m_muteSplit != splitForm) {
        const float level = std::pow(10.0F, -0.1F * DBmute);
        const auto fraction = static_cast<float>(MuteTaperPcent * 0.01);
        m_muteWeights = MuteTaper(splitForm ? count / 2 : count, fraction, level);
        if (splitForm)
            m_muteWeights.insert(m_muteWeights.end(), m_muteWeights.begin(), m_muteWeights.end());
        m_muteSplit = splitForm;
    }
    for (int j = 0; j < count; ++j)
        for (float& value : panel[j])
            value *= m_muteWeights[j];
}

void SbRadialTransformFilter::OutputRadialTraces(numerics::MatrixView<float> panel,
                                                 const std::vector<int>& liveEnds)
{
    const int count = m_fan.Count();
    const int samples = SamplesPerTrace();
    std::vector<float> values(samples);
    // The header is copied before Reset, so it does not depend on what the reset does to the
    // records. This first trace may be a dead one, which is why the type is set to live below.
    const SeismicTrace lead = *Input().FirstTrace();
    // Trace numbers run on from the declared size of the records before: with 480 per record,
    // record 3 starts at 961. A smaller fan leaves a gap in the numbers. The cast comes before the
    // product so that it is formed in 64 bits.
    const qint64 before = qint64(CurrentRecordNumber() - 1) * Output().Dataset->TracesPerRecord;
    Output().Reset(count);
    for (int j = 0; j < count; ++j) {
        const std::span<float> radial = panel[j];
        // Past its live end a radial trace has left the gather's offsets, so nothing there is
        // data. The test keeps the fill from starting ahead of the trace's first sample.
        if (liveEnds[j] >= 0)
            std::fill(radial.begin() + liveEnds[j], radial.end(), 0.0F);
        // Zeros up to the origin plus the window make up the full trace length, so the radial
        // traces keep the gather's own time axis.
        std::fill(values.begin(), values.begin() + m_firstSample, 0.0F);
        std::ranges::copy(radial, values.begin() + m_firstSample);
        SeismicTrace& trace = Output()[j];
        trace.CopyHeader(lead);
        trace.Header.Channel = j + 1;
        const float velocity = m_fan.Velocities[j];
        // The velocity's sign is kept, and 2000 gives 0.05. A velocity of zero is stored as 0 to
        // avoid the division.
        trace.Header.RayParameter = velocity != 0 ? 100 / velocity : 0.0F;
        trace.Header.TraceType = LiveTraceType;
        trace.Header.SetValue(TraceHeaderKey::TraceNumber, static_cast<double>(before + j + 1));
        trace.SetSamples(values);
    }
}
