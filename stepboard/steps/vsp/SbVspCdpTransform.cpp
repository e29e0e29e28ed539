/*
 * Spreads the samples of each VSP trace over CMP bins between the well and half the largest
 * offset. InitializeJob lays out the bins from the dataset's offsets and describes the output. For
 * each record, ProcessRecord builds one velocity per output sample, lets MapTrace add every picked
 * trace to the Bins arrays, then scales each bin and writes it as a trace. The bin edges, the bin
 * count and the output length set by InitializeJob are what the later methods rely on.
 */
#include "steps/vsp/SbVspCdpTransform.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <cmath>
#include <limits>

const StepInfo SbVspCdpTransform::Info{
    .Code = 2209,
    .Title = "VSP CMP Transform",
    .Help = "VSPSteps.html#VSPCMPTransform",
    .Summary = "Maps each VSP record to CMP bins along a line away from the well.",
    .Details =
        "<p>Each trace finds its first arrival in the linked VSP First Arrival Times card, as in Calculate "
        "VSP Traveltimes; a trace without a pick adds nothing. It reads <i>VSP true depth</i> and "
        "<i>Offset</i>, and builds the velocity of each record from the <i>VSP average velocity</i> of "
        "its traces, each at twice its <i>VSP one-way time - Seismic Reference Datum</i>, as the output's "
        "times are two-way. A sample's reflector lies at the depth that its time gives at that velocity, "
        "and its point of reflection where the straight ray from the source to the receiver's mirror "
        "image in the reflector crosses it. Each output trace is a "
        "bin, with the headers of the last trace that reached it, the distance of its edge nearest the well "
        "in <i>Offset</i>, <code>LineNumber</code> in <i>CMP line</i>, its number in <i>CMP</i> and <i>CMP "
        "location</i>, and the output sample interval.</p>"
        "<p>A bin's <i>Offset</i> is not its centre: a point of reflection in the bin lies from its "
        "<i>Offset</i> to its <i>Offset</i> plus <code>BinSize</code> from the well, up to a whole bin "
        "beyond the <i>Offset</i> and half a bin on average, and the bin's centre lies half a "
        "<code>BinSize</code> beyond it. A point's bin is the one whose <i>Offset</i> is the largest at or "
        "below the point's distance from the well: at 500 m of offset, a receiver 400 m down and a "
        "reflector 1400 m down, the point 208.3 m from the well lies in the bin of <i>Offset</i> 200, with a "
        "<code>BinSize</code> of 10. Where a later step or a plot needs the place of the bin's points, add "
        "half a <code>BinSize</code> to its <i>Offset</i>.</p>"
        "<p>The points of reflection of a level lie between the well, for a reflector just below the "
        "receiver, and half its offset, for a deep one. The bins run, <code>BinSize</code> apart, from "
        "the well to the bin that holds half the dataset's largest offset, on a grid that passes through "
        "half its smallest one; the nearest bin also takes the points between the well and its edge. A "
        "VSP of one offset so gives a trace a bin from the well out: at 500 m of offset and a "
        "<code>BinSize</code> of 10, 26 bins whose <i>Offset</i> runs from 0 to 250 m. A walkaway VSP "
        "keeps the bins of its offsets, with those nearer the well.</p>"
        "<p>The straight ray at one average velocity is exact at zero offset and where the velocity is the "
        "same at every depth. Where it grows with depth the true rays bend at each layer, and the step puts "
        "an offset reflection nearer the well and earlier than it lies. In four layers of 1800, 2400, 3000 "
        "and 3600 m/s, with boundaries at 400, 800 and 1200 m, a 25 Hz Ricker reflection on 2 ms samples, "
        "zero-offset receivers every 100 m from 100 to 1500 m giving each level's average velocity exact, "
        "and a <code>BinSize</code> of 1: at 300 m of offset, a receiver 1100 m down and a reflector 1600 m "
        "down, the image lies 18 m nearer the well and 2 ms early; at 1200 m of offset, 79 m nearer and 28 "
        "ms early for a receiver 700 m down over a reflector 1200 m down, and 98 m and 56 ms for one 500 m "
        "down over one 800 m down. Where the place of an image matters, keep to "
        "offsets that are small against the depth of the receivers.</p>",
};

namespace {

constexpr double MillisecondsPerSecond = 1000;

/// Of a receiver at the surface, where the depth would divide by zero.
constexpr float LeastDepth = 0.0001F;

} // namespace

SbVspCdpTransform::SbVspCdpTransform() : SbProcessingStep(Info) { FirstArrivalPort.InUse = true; }

void SbVspCdpTransform::Describe(ParameterTable& table)
{
    table.Add("LineOrientation", LineOrientation, "0: the first CMP lies at the well, 1: the last")
        .OneOf({Orientation::FirstAtWell, Orientation::LastAtWell});
    table.Add("LineNumber", LineNumber, "CMP line of the output");
    table.Add("FirstCMP", FirstCMP, "first CMP location number");
    table.Add("CMPIncrement", CMPIncrement, "CMP location increment").Between(-1e6, 1e6);
    // BinSize and the output interval are both divisors when bins and samples are laid out, so
    // neither may be zero.
    table.Add("BinSize", BinSize, "width of a CMP bin, in the unit of the offsets").Above(0);
    table.Add("OutputSampleInterval", OutputSampleInterval, "sample interval of the output, ms")
        .Above(0)
        .AtMost(ParameterTable::MostSampleInterval);
    table.AddPort(FirstArrivalPort);
}

void SbVspCdpTransform::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* cardStep : GetAuxiliarySteps()) {
        if (cardStep->GetTypeCode() == FirstArrivalPort.Code)
            parameters.push_back({"FirstArrivals", cardStep->GetFileName(), ParameterType::String});
    }
}

// The interpolation reads a sample before and two after, and the times are kept two samples off the ends.
QString SbVspCdpTransform::InputObjection(const DatasetDescription& input) const
{
    // Four input samples are the fewest for which the clamp in InterpolatedSample has its lower
    // limit of 1 no higher than its upper one, the size less 3. Five output samples do the same
    // for MapTrace, whose input times run from sample 2 to sample count - 3.
    return input.SamplesPerTrace < 4 || OutputSamples(input) < 5
               ? "the traces are too short for the output sample interval"
               : QString();
}

bool SbVspCdpTransform::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_outputSamples = OutputSamples(InputData());
    const float offsetA = InputData().MinHeaderValue(TraceHeaderKey::Offset);
    const float offsetB = InputData().MaxHeaderValue(TraceHeaderKey::Offset);
    // From the well to the farthest points, on the grid that starts at half the least offset.
    const float nearestOffset = 0.5F * std::min(offsetA, offsetB);
    // The remainder moves the first bin edge to within one BinSize of the well while the grid
    // still passes through half the least offset. Offsets from 505 to 1005 with bins of 10 give a
    // nearest edge of 2.5, a farthest point of 502.5 and 51 bins. A half offset of zero or less is
    // used as it is.
    m_nearest = nearestOffset > 0 ? std::fmod(nearestOffset, BinSize) : nearestOffset;
    m_farthest = std::max(0.5F * std::max(offsetA, offsetB), 0.0F);
    const double bins = std::trunc((m_farthest - m_nearest) / BinSize + 1.0);
    // Tested while still a double, since converting a value too large for an int is undefined. The
    // negated comparison also refuses NaN.
    if (!(bins <= 100000))
        return Refuse(QString("the offsets would give %1 bins of %2").arg(bins).arg(BinSize));
    m_bins = static_cast<int>(bins);

    if (!m_picks.Load(*this, FirstArrivalPort))
        return false;
    if (!m_picks)
        return Refuse("the step needs the VSP first arrival picks of a linked card");

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    output.TracesPerRecord = m_bins;
    output.SampleInterval = OutputSampleInterval;
    output.SamplesPerTrace = m_outputSamples;
    output.StartValue = 0; // The image's times count from 0.
    // Scratch space for one input trace, filled anew by each call of MapTrace.
    m_samples.resize(static_cast<std::size_t>(SamplesPerTrace()));
    return true;
}

// Gives one average velocity per output sample: the first trace's above its knot, a straight line
// between the knots of neighbouring traces, and the last trace's from its knot to the end. All
// traces of the record take part, with a pick or without. The record must hold at least one trace,
// as its first and last are read directly.
std::vector<float> SbVspCdpTransform::VelocityFunction() const
{
    std::vector<float> velocities(static_cast<std::size_t>(m_outputSamples));
    const std::span<const SeismicTrace> traces = Input().Traces();
    // The output's times are two-way: a trace's velocity holds at twice its one-way time.
    const auto knot = [this](const SeismicTrace& trace) {
        // A datum time of 400 ms on a 2 ms output interval puts the knot at sample 2 * 400 / 2 =
        // 400.
        return numerics::truncate_to<int>(2 * trace.Header.VspOneWayTimeDatum / OutputSampleInterval);
    };
    // Cuts the range to the output's samples, so knots may lie before the start or past the end.
    const auto fill = [&](int from, int to, const auto& value) {
        for (int j = std::max(from, 0); j < std::min(to, m_outputSamples); ++j)
            velocities[j] = value(j);
    };

    fill(0, knot(traces.front()), [&](int) { return traces.front().Header.VspAverageVelocity; });
    for (std::size_t i = 0; i + 1 < traces.size(); ++i) {
        const int from = knot(traces[i]);
        const int to = knot(traces[i + 1]);
        // Traces at the same or an earlier time than the one before give no segment; without this
        // the share below could divide by zero.
        if (to <= from)
            continue;
        const float upper = traces[i].Header.VspAverageVelocity;
        const float lower = traces[i + 1].Header.VspAverageVelocity;
        fill(from, to, [&](int j) {
            // Measured from the uncut knot, so a segment that is cut at sample 0 keeps its slope.
            // Between 2000 at knot 400 and 2100 at knot 440, sample 410 has a share of 0.25 and a
            // velocity of 2025.
            const float share = static_cast<float>(j - from) / static_cast<float>(to - from);
            return (1 - share) * upper + share * lower;
        });
    }
    fill(knot(traces.back()), m_outputSamples, [&](int) { return traces.back().Header.VspAverageVelocity; });
    return velocities;
}

int SbVspCdpTransform::BinOf(double distance) const
{
    // The distance is not finite where twice the reflector's depth equals the receiver's depth, as
    // MapTrace then divides by zero; such a sample goes to the nearest bin.
    if (!std::isfinite(distance))
        return 0;
    const double within =
        std::clamp(distance, static_cast<double>(m_nearest), static_cast<double>(m_farthest));
    // Truncation picks the bin whose near edge is at or below the distance: with edges from 0 in
    // steps of 10, 208.3 falls in bin 20. Distances outside the line were clamped above and land
    // in the first or last bin.
    return std::clamp(numerics::truncate_to<int>((within - m_nearest) / BinSize), 0, m_bins - 1);
}

// A four-point cubic through the samples around the time on the trace's own axis, which is kept where all
// four exist.
float SbVspCdpTransform::InterpolatedSample(std::span<const float> samples, const TraceAxis& axis,
                                            double seconds)
{
    // Needs at least four samples. The limits keep before - 1 and before + 2 inside the trace, so
    // a time near either end is read at the nearest allowed position instead.
    const double position = std::clamp(axis.Position(seconds * MillisecondsPerSecond), 1.0,
                                       static_cast<double>(samples.size()) - 3);
    const int before = numerics::truncate_to<int>(position);
    const auto share = static_cast<float>(position - before);
    const float p0 = samples[before - 1], p1 = samples[before], p2 = samples[before + 1],
                p3 = samples[before + 2];
    const float cubic = p3 - p2 - p0 + p1;
    // A share of 0 returns p1 and a share of 1 would return p2, so the curve passes through the
    // samples. Between them it can overshoot: 0, 1, 1, 0 gives 1.25 at the middle.
    return ((cubic * share + (p0 - p1 - cubic)) * share + (p2 - p0)) * share + p1;
}

// Works from the output back to the input: for each output time it finds the input time of the
// reflection, reads the trace there, and adds the value to the bin of the reflection point. Times
// inside are in seconds, whereas the pick and the sample intervals are in milliseconds.
void SbVspCdpTransform::MapTrace(int index, float pickTime, std::span<const float> velocities, Bins& bins)
{
    const SeismicTrace& trace = Input()[index];
    trace.GetSamples(m_samples);
    const float offset = trace.Header.Offset;
    const float depth = trace.Header.VspTrueDepth != 0 ? trace.Header.VspTrueDepth : LeastDepth;

    // The straight ray from the source down to the receiver, and half its vertical two-way time.
    const float slant = std::sqrt(depth * depth + offset * offset);
    // With a depth of 400, an offset of 300 and a pick of 250 ms, the slant is 500 and the
    // vertical two-way time 0.4 s, so halfTime is 0.2 s.
    const auto vertical = static_cast<float>(2.0 * depth * pickTime / MillisecondsPerSecond / slant);
    const float halfTime = vertical / 2;
    const auto rayDepth = static_cast<float>(2.0 * depth / vertical * halfTime);
    const double earliest = 2 * OutputSampleInterval / MillisecondsPerSecond;
    const double latest = (m_outputSamples - 3) * OutputSampleInterval / MillisecondsPerSecond;

    // Starts at the first output sample later than the pick: a pick of 401 ms at 2 ms gives sample
    // 201, at 402 ms.
    const int first = numerics::truncate_to<int>(pickTime / OutputSampleInterval) + 1;
    for (int j = std::max(first, 0); j < m_outputSamples; ++j) {
        const auto time = static_cast<float>(j * OutputSampleInterval / MillisecondsPerSecond);
        const float velocity = velocities[std::clamp(
            numerics::truncate_to<int>(time * MillisecondsPerSecond / OutputSampleInterval), 0,
            m_outputSamples - 1)];
        // The tangent of the reflected ray's angle, with the path unfolded to the receiver's
        // mirror image. For an offset of 1500, a depth of 400, a velocity of 2000 and an output
        // time of 1.2 s it is 1500 / (2400 - 400) = 0.75; with a halfTime of 0.2 s the input time
        // is 1.0 * 1.25 = 1.25 s.
        const float across = offset == 0 ? 0.0F : std::abs(offset) / (velocity * time - rayDepth);
        double inputTime = (time - halfTime) * std::sqrt(1.0 + double{across} * across);
        // A pick at time 0 on a trace with an offset makes rayDepth NaN, and that carries through
        // to here; such samples add nothing.
        if (std::isnan(inputTime))
            continue;
        inputTime = std::min(std::max(inputTime, earliest), latest);

        const float value = InterpolatedSample(m_samples, TraceAxis::Of(trace), inputTime);
        // A zero sample, as in a muted zone, must not raise the hit count, which would weaken what
        // other traces bring to the bin.
        if (value == 0)
            continue;
        // The reflector lies at half the vertical distance that the output time gives at the average
        // velocity; the ray's point of reflection is where the straight line from the source to the
        // receiver's mirror image in it crosses it.
        const float twiceReflectorDepth = velocity * time;
        // With the numbers used for the tangent this is 750 * (2400 - 800) / (2400 - 400) = 600
        // from the well. A reflector at the receiver's depth gives 0.
        const double distance =
            offset / 2.0 * (twiceReflectorDepth - 2 * depth) / (twiceReflectorDepth - depth);
        const int bin = BinOf(distance);
        bins.Stack[0][bin][j] += value;
        bins.Hits[0][bin][j] += 1;
        // The last contributing trace wins, and its header becomes the base of the bin's output
        // trace.
        bins.Source[0][bin] = index;
    }
}

bool SbVspCdpTransform::ProcessRecord()
{
    const auto samples = static_cast<std::size_t>(m_outputSamples);
    using numerics::WorkArray;
    // The extents are given with the samples first, while the indexing runs the other way:
    // [0][bin][sample].
    Bins bins{.Stack = WorkArray<float, 3>(m_outputSamples, m_bins, 1),
              .Hits = WorkArray<float, 3>(m_outputSamples, m_bins, 1),
              .Source = WorkArray<int, 2>(m_bins, 1)};
    // Starting at 1 also keeps the division below defined for samples that nothing reached.
    bins.Hits.fill(1);
    const std::vector<float> velocities = VelocityFunction();
    for (int i = 0; i < Input().TraceCount(); ++i) {
        if (const std::optional<float> pickTime = m_picks->PickTimeAtTrace(Input()[i]))
            MapTrace(i, *pickTime, velocities, bins);
    }

    // Each contribution counts as if one more sample of zero had come, so that a single one is not too loud.
    std::vector<float> stacked(samples);
    // Every bin gives a trace, even an empty one, so the record has the trace count that
    // InitializeJob declared.
    for (int bin = 0; bin < m_bins; ++bin) {
        float largest = 0;
        for (std::size_t j = 0; j < samples; ++j) {
            // Dividing by the root and not by the count lets agreeing traces grow: one
            // contribution of 1 gives 0.71, four give 4 / sqrt(5) = 1.79.
            stacked[j] = bins.Stack[0][bin][j] / std::sqrt(bins.Hits[0][bin][j]);
            largest = std::max(largest, std::abs(stacked[j]));
        }
        // The new trace takes its header from an input trace, so the length, interval, start time,
        // offset and CMP values must all be set again below.
        SeismicTrace& trace = Output().AddTrace(Input()[bins.Source[0][bin]]);
        trace.SetSampleCount(m_outputSamples);
        trace.Header.SampleInterval = OutputSampleInterval;
        trace.Header.StartTime = 0;
        if (largest == 0)
            trace.Header.TraceType = DeadTraceType;
        trace.Header.Offset = static_cast<float>(bin) * BinSize + m_nearest;
        // Reverses the numbering only; the traces still go out from the well outwards. With 26
        // bins, FirstCMP 100 and an increment of 2, LastAtWell gives the bin at the well 100 + 25
        // * 2 = 150 and the farthest one 100.
        const int fromWell = LineOrientation == Orientation::LastAtWell ? m_bins - 1 - bin : bin;
        trace.Header.CmpLine = LineNumber;
        trace.Header.SetValue(TraceHeaderKey::CmpLocation,
                              FirstCMP + static_cast<double>(fromWell) * CMPIncrement);
        trace.SetSamples(stacked);
    }
    return true;
}

int SbVspCdpTransform::OutputSamples(const DatasetDescription& input) const
{
    // The record length is cut to whole milliseconds and the sample count then rounded: 1001
    // samples of 2 ms are 2002 ms, which at 4 ms gives 501 samples.
    const float recordLength = std::trunc(static_cast<float>(input.SamplesPerTrace) * input.SampleInterval);
    const double samples = std::trunc(recordLength / OutputSampleInterval + 0.5F);
    // A count that does not fit an int, or is NaN, becomes 0, which InputObjection then turns down
    // as too short.
    return samples >= 0 && samples <= std::numeric_limits<int>::max() ? static_cast<int>(samples) : 0;
}

// Its traces are bins, sampled from 0 at the output interval to the input's length.
bool SbVspCdpTransform::DescribeGiven(DatasetDescription& data) const
{
    if (!(OutputSampleInterval > 0))
        return false;
    // Must precede the next assignment, because OutputSamples reads the input's interval from the
    // same description.
    data.SamplesPerTrace = OutputSamples(data);
    data.SampleInterval = OutputSampleInterval;
    data.StartValue = 0;
    return true;
}
