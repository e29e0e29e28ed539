/*
 * Spreads the samples of each trace over the locations of a crooked line and keeps a running mean
 * for every location, offset bin and time. Within a record, BinTrace finds the conversion point of
 * each sample and adds the sample to m_bins. UpdateGathers then merges these sums into the
 * gathers, which live in a store that can be read back and rewritten, while m_gathers remembers
 * their record numbers and folds for the whole job. Output() is the one working buffer for
 * gathers, so each must be written before the next is opened.
 */
#include "steps/multicomponent/SbMcDynCrookedLineCcpBinning.h"

#include "engine/ParameterTable.h"
#include "steps/kit/SelfWrittenStore.h"
#include "steps/kit/TraceAxis.h"
#include "steps/multicomponent/CcpGrid.h"
#include "steps/multicomponent/ConvertedWaveTimes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Far more than any spread has; a bin size that gives more is a mistake.
constexpr double MostOffsetBins = 100'000;

} // namespace

const StepInfo SbMcDynCrookedLineCcpBinning::Info{
    .Code = 1012,
    .Title = "Crooked Line Dynamic CCP Binning",
    .Help = "MulticomponentSteps.html#CrookedLineDynamicCCPBinning",
    .Summary = "Bins converted-wave traces of a crooked line sample by sample at their conversion points, "
               "into gathers of offset bins that the file step that follows holds.",
    .Details =
        "<p>Every sample from the direct arrival to the trace's last one is binned, zeros too, at the "
        "conversion point of its own time on the trace's axis, and each gather trace holds the mean of the "
        "samples that fell into it at each time. The record passed on after each input record is the gather "
        "of the last location, in order of line and location number, that the record's samples reach, so "
        "that the same shots recorded from 500 ms later, whose samples reach other locations, may pass on "
        "another gather. A trace with its source at 400 m and its receiver at 600 m along a straight line "
        "from 0 to 3000 m, at the defaults (a constant velocity of 2000 and a gamma of 2, locations 25 m "
        "apart from 1000 at the line's start) with a <code>LineWidth</code> of 12.5, passes on the gather of "
        "location 1024, near the receiver, which its samples reach from the direct arrival on, and the same "
        "trace recorded from 500 ms that of location 1021, near the asymptotic conversion point two thirds "
        "of the way to the receiver.</p>",
};

void SbMcDynCrookedLineCcpBinning::Describe(ParameterTable& table)
{
    Line.DescribeSpacing(table);
    Line.DescribeFirstMidpoint(table);
    table.Add("OffsetBinSize", OffsetBinSize, "width of an offset bin")
        .Above(0)
        .Needs("wide enough that the largest offset lies within 100000 bins");
    table.Add("UseVelocityFile", VelocityPort, "P velocities from the linked velocity function");
    table.Add("UseConstantVelocity", UseConstantVelocity,
              "kept for the dialog; the constant serves without a card");
    // The first sample binned is that of the direct arrival, which a velocity of 0 would put at infinity; a
    // gamma of -1 would divide by zero.
    table.Add("ConstantVelocity", ConstantVelocity, "P velocity without a card, m/s")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card");
    table.Add("UseGammaFile", GammaPort, "gammas from the linked gamma function");
    table.Add("UseConstantGamma", UseConstantGamma,
              "kept for the dialog; the constant serves without a card");
    table.Add("ConstantGamma", ConstantGamma, "Vp/Vs without a card")
        .AtLeast(0)
        .CheckedIf(!HasCard(GammaPort), "without a linked gamma card");
    Line.DescribeChoices(table);
}

bool SbMcDynCrookedLineCcpBinning::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The offset bins have to be known before DescribeGathers, which makes one trace for each of
    // them.
    if (!m_line.Load(*this, Line) ||
        !m_velocity.Initialize(*this, VelocityPort, ConstantVelocity, InputData().Dimension) ||
        !m_gamma.Initialize(*this, GammaPort, ConstantGamma, InputData().Dimension) || !DescribeOffsets())
        return false;
    DescribeGathers();
    // A new job starts with an empty store, so that the gathers of an earlier run are forgotten
    // and records count from 1 again.
    m_bins.clear();
    m_gathers.clear();
    m_nextRecord = 1;
    return true;
}

// Without negative offsets the bins start at 0; with them they lie evenly about 0, beyond the largest
// offset of either sign.
bool SbMcDynCrookedLineCcpBinning::DescribeOffsets()
{
    const double smallest = InputData().MinHeaderValue(TraceHeaderKey::Offset);
    const double largest =
        std::max(std::abs(smallest), std::abs(InputData().MaxHeaderValue(TraceHeaderKey::Offset)));
    const double binsToLargest = std::trunc(largest / OffsetBinSize);
    // Written as a negation so that a quotient that is no number is refused too; it also keeps the
    // cast to int below in range.
    if (!(binsToLargest < MostOffsetBins))
        return Refuse(QString("an OffsetBinSize of %1 gives too many offset bins").arg(OffsetBinSize));
    // The extra bin holds the largest offset itself, as a bin does not include its upper edge.
    // With a width of 50, offsets from 0 to 1000 give 21 bins up to 1050; offsets from -1020 to
    // 980 give 42 bins from -1050 to 1050, and 980 falls into bin 40.
    const int beyond = static_cast<int>(binsToLargest) + 1;
    m_offsets.Width = OffsetBinSize;
    m_offsets.First = smallest < 0 ? -static_cast<float>(beyond) * OffsetBinSize : 0;
    m_offsets.Count = smallest < 0 ? 2 * beyond : beyond;
    return true;
}

std::optional<int> SbMcDynCrookedLineCcpBinning::OffsetAxis::BinOf(float offset) const
{
    // The range is tested before the cast, so that an offset far outside, or one that is no
    // number, gives no bin. Flooring keeps an offset just below First out of bin 0.
    const double bin = std::floor((double{offset} - First) / Width);
    if (bin >= 0 && bin < Count)
        return static_cast<int>(bin);
    return std::nullopt;
}

void SbMcDynCrookedLineCcpBinning::DescribeGathers()
{
    using enum TraceHeaderKey;
    SetOutputRule(OutputRule::Shaped);
    // The store must be in place before its description is fetched and changed below.
    SetOutputDataset(std::make_shared<SelfWrittenStore>(InputData()));
    DatasetDescription& output = Output().Dataset->Description();
    m_gatherAxis = TraceAxis::Of(output);
    output.Kind = DatasetKind::Seismic;
    output.Dimension = 2;
    // Each gather has a trace for every offset bin, filled or not, so that a bin's number is also
    // its trace's index.
    output.TracesPerRecord = m_offsets.Count;
    output.SortKeys = {CmpLine, Cmp, Offset, None, RecordFlag::OnSecondary};
}

void SbMcDynCrookedLineCcpBinning::RegisterOutputHeaders() { DeclareCcpKeys(*Output().Dataset); }

bool SbMcDynCrookedLineCcpBinning::ProcessRecord()
{
    // The bins hold one input record only; what earlier records gave is already in the stored
    // gathers.
    m_bins.clear();
    std::vector<double> samples(SamplesPerTrace());
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        trace.GetSamplesDouble(samples);
        BinTrace(trace, samples);
    }
    // Leaves the last gather in Output(), which is the record passed on, under the input's record
    // number.
    const bool updated = UpdateGathers();
    Output().RecordNumber = Input().RecordNumber;
    return updated;
}

void SbMcDynCrookedLineCcpBinning::BinTrace(const SeismicTrace& trace, std::span<const double> samples)
{
    const TraceHeaderValues& header = trace.Header;
    const float line = TruncatedCmpLine(trace);
    const std::optional<int> offsetBin = m_offsets.BinOf(header.Offset);
    // The line becomes part of an ordered key, and a value that is no number would upset that
    // order.
    if (!offsetBin || !std::isfinite(line)) {
        WarnOnce(QString("%1: a trace whose offset lies outside the offset range of the dataset, or whose "
                         "CMP line is no number, is not binned.")
                     .arg(GetName()));
        return;
    }
    // PS times are those of the trace's own axis; the P velocities stand by P-P time from 0 ms, through
    // twice the trace's last time, which no P-P time of a gamma of 0 or more passes, so that none is left
    // out for a trace that ends earlier.
    const TraceAxis axis = TraceAxis::Of(trace);
    TraceAxis ppAxis{.Start = 0, .Interval = axis.Interval};
    // The 1 turns the last index into a count: a trace ending at 4000 ms with a 2 ms interval
    // needs P-P times to 8000 ms, or 4001 samples. There is at least one, so that velocities[0]
    // exists.
    ppAxis.Samples = std::max(ppAxis.SampleAtOrAfter(2 * axis.LastTime()), 0) + 1;
    if (m_velocity.MoveTo(trace) || std::ssize(m_ppVelocities) != ppAxis.Samples) {
        m_ppVelocities.resize(ppAxis.Samples);
        m_velocity.ValuesFrom(trace, 0, m_ppVelocities);
    }
    m_gamma.MoveTo(trace);
    // Taken only after the resize above, which may move the velocities in memory.
    const std::span<const float> velocities = m_ppVelocities, gammas = m_gamma.Values();

    // Nothing is binned before the direct arrival.
    const double directTime = std::abs(header.Offset) / velocities[0] * 1000; // ms
    if (!(directTime >= 0 && directTime <= axis.LastTime()))
        return;
    // A trace that starts after its direct arrival is binned from its first sample.
    const int firstSample = std::max(axis.SampleTowardFirst(static_cast<float>(directTime)), 0);

    const QPointF midpoint((header.ReceiverEasting + header.SourceEasting) * 0.5,
                           (header.ReceiverNorthing + header.SourceNorthing) * 0.5);
    const double azimuth = header.Azimuth * std::numbers::pi / 180; // clockwise from north
    // Easting takes the sine and northing the cosine, so that an azimuth of 90 degrees points due
    // east. Distances are measured from the midpoint along this direction.
    const QPointF towardsReceiver(std::sin(azimuth), std::cos(azimuth));
    const double halfOffset = std::abs(header.Offset) * 0.5;
    for (int sample = firstSample; sample < SamplesPerTrace(); ++sample) {
        const double psTime = axis.TimeOf(sample); // ms
        // The sample of the gathers at its time; the gathers stand on the dataset's axis.
        const int gatherSample = m_gatherAxis.NearestSample(static_cast<float>(psTime));
        if (psTime < 0 || gatherSample < 0 || gatherSample >= m_gatherAxis.Samples)
            continue;
        const double gamma = gammas[sample];
        // The P velocity at the P-P time of the conversion depth.
        const double ppPosition = ppAxis.Position(2.0 * psTime / (gamma + 1));
        // Also drops positions that are no number, before the position is cut to an index. The
        // velocity is that of the sample at or before it, without interpolation.
        if (!(ppPosition >= 0 && ppPosition < ppAxis.Samples))
            continue;
        const double distance =
            ConversionDistance(halfOffset, psTime / 1000, velocities[static_cast<int>(ppPosition)], gamma);
        if (!std::isfinite(distance))
            continue;
        // Each sample is placed by itself: one too far from the line is left out while others of
        // the same trace are binned, perhaps at several locations.
        if (const std::optional<LinePoint> location = m_line.Locate(midpoint + distance * towardsReceiver))
            AccumulateSample({line, location->Location, *offsetBin}, *location, samples[sample],
                             gatherSample);
    }
}

// Adds one sample to its bin, making the bin at the first sample that reaches it. The sums and
// counts start at 0 and are allocated only then. The caller must have checked that the sample
// number lies within the gathers' axis.
void SbMcDynCrookedLineCcpBinning::AccumulateSample(const BinKey& key, const LinePoint& location,
                                                    double value, int sample)
{
    const auto [found, isNew] = m_bins.try_emplace(key);
    CrookedLineBin& bin = found->second;
    if (isNew)
        bin = {.Location = {location.Easting, location.Northing},
               .Sums = std::vector<float>(SamplesPerTrace()),
               .Counts = std::vector<float>(SamplesPerTrace())};
    bin.Sums[sample] += static_cast<float>(value);
    ++bin.Counts[sample];
}

// The bins are in order of line and location, so each gather is read and written once.
bool SbMcDynCrookedLineCcpBinning::UpdateGathers()
{
    Gather* gather = nullptr;
    std::optional<GatherKey> open;
    for (const auto& [key, bin] : m_bins) {
        const GatherKey own{std::get<0>(key), std::get<1>(key)};
        // An empty optional differs from every key, so the first bin opens a gather too, with none
        // to write before it.
        if (open != own) {
            // The finished gather must be written first, because OpenGather overwrites Output().
            if (open && !Output().Dataset->WriteRecordAt(Output(), gather->Record))
                return FailJob();
            if (!OpenGather(key, bin, gather))
                return FailJob();
            open = own;
        }
        AddToGatherTrace(*gather, std::get<2>(key), bin);
    }
    // No later bin triggers the write of the last gather, so it is done here. With no bins at all
    // nothing is written and the update succeeds.
    return !open || Output().Dataset->WriteRecordAt(Output(), gather->Record) || FailJob();
}

// Brings the gather of a bin into Output(): a known one is read back from its record; a new one
// gets the next record number, fresh headers and a first write.
bool SbMcDynCrookedLineCcpBinning::OpenGather(const BinKey& key, const CrookedLineBin& bin, Gather*& gather)
{
    const auto [found, isNew] = m_gathers.try_emplace({std::get<0>(key), std::get<1>(key)});
    gather = &found->second;
    if (!isNew)
        return Output().Dataset->ReadRecordAt(Output(), gather->Record);
    gather->Record = m_nextRecord++;
    // One empty list for each offset bin; AddToGatherTrace sizes a list when its bin first
    // receives data, so that unused bins cost little.
    gather->Folds.resize(m_offsets.Count);
    InitGather(key, bin);
    return Output().Dataset->WriteRecordAt(Output(), gather->Record);
}

// Every trace is marked live, even where no sample has fallen yet. All share the location's
// coordinates and differ in their offset, the centre of their bin.
void SbMcDynCrookedLineCcpBinning::InitGather(const BinKey& key, const CrookedLineBin& bin)
{
    Output().Reset(m_offsets.Count);
    for (int offsetBin = 0; SeismicTrace & trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        header.TraceType = LiveTraceType;
        header.StartTime = m_gatherAxis.Start;
        header.CmpLine = std::get<0>(key);
        header.Cmp = header.CmpLocation = std::get<1>(key);
        header.CmpEasting = bin.Location.x();
        header.CmpNorthing = bin.Location.y();
        header.Offset = m_offsets.Centre(offsetBin++);
    }
}

void SbMcDynCrookedLineCcpBinning::AddToGatherTrace(Gather& gather, int offsetBin, const CrookedLineBin& bin)
{
    if (offsetBin >= Output().TraceCount())
        return;
    std::vector<float>& folds = gather.Folds[offsetBin];
    folds.resize(SamplesPerTrace());
    SeismicTrace& trace = Output()[offsetBin];
    const std::span<double> samples = trace.Samples();
    for (int sample = 0; sample < std::min<int>(std::ssize(samples), SamplesPerTrace()); ++sample) {
        const float count = bin.Counts[sample];
        // Keeps the stored mean where the record adds nothing, and avoids dividing 0 by 0 where
        // nothing has fallen yet.
        if (count == 0)
            continue;
        const float fold = folds[sample];
        // Turns the mean back into a sum before adding. A mean of 2 from 3 samples, joined by 2
        // samples that sum to 10, becomes (6 + 10) / 5 = 3.2, with a fold of 5. The fold must be
        // updated after the mean, which uses the old one.
        samples[sample] = (samples[sample] * fold + bin.Sums[sample]) / (fold + count);
        folds[sample] = fold + count;
    }
    // The fold varies with time, and the header carries the highest of the trace.
    trace.Header.Fold = static_cast<int>(*std::ranges::max_element(folds));
}

// The bins' traces, sampled as the input's.
bool SbMcDynCrookedLineCcpBinning::DescribeGiven(DatasetDescription& data) const
{
    // Kind and dimension agree with those that DescribeGathers sets when the job starts.
    data.Kind = DatasetKind::Seismic;
    data.Dimension = 2;
    return true;
}
