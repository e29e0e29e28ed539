#include "steps/migration/SbKirchhoffPreStack.h"

#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/FieldLocations.h"
#include "steps/migration/MigrationChecks.h"
#include "steps/migration/PreStackSummation.h"
#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

const StepInfo SbKirchhoffPreStack::Info{
    .Code = 907,
    .Title = "Kirchhoff Pre-Stack Time Migration",
    .Help = "MigrationSteps.html#PreStackKirchhoffTimeMigration",
    .Summary = "Migrates each shot or receiver gather in time by summation along double-square-root "
               "traveltimes, with velocities from a velocity field, a card or a constant.",
    .MultiThread = true,
    .Details =
        "<p>Each record is migrated by itself: output trace i is the image at the CMP of input trace i, "
        "summed over the live traces of its own record. Stack the images of the records afterwards (CMP "
        "Stack on the output sorted by CMP).</p>\n"
        "<p>Which records image dips. Each image trace takes its source leg from its own source and its "
        "receiver legs from the receivers of the record's traces, so the traces of a record must share "
        "their source, as a shot's do (a receiver gather serves with its source and receiver coordinates "
        "exchanged): a record of many sources, such as a common-offset record, is not migrated right. And a "
        "record images only on its own traces, so a reflector comes out only where the points of its "
        "reflections lie under the record's CMPs. A level reflector's lie at the CMPs; a "
        "dipping one's lie updip of them, by about z sin&theta; cos&theta; at depth z and dip &theta; and by "
        "more at longer offsets, and for a shot of a split spread most of them lie beyond its own CMPs: the "
        "shot images the dip on few of its traces, and the stack of the images holds it weaker than the "
        "level reflectors. A shot images its dips when its traces span the image points that it lights: "
        "add to it dead traces of the same source at the CMPs beyond its spread. A dead trace is summed "
        "into no image but receives one at its CMP, and stays dead in the output, to be made live again "
        "(Revive dead traces) before the stack.</p>\n"
        "<p>A sum along a traveltime curve turns a wavelet and takes its high frequencies: along a line of "
        "receivers by (-i&omega;)<sup>-1/2</sup>, 45 degrees; over "
        "an area by (-i&omega;)<sup>-1</sup>. Each input trace is therefore filtered first by "
        "(-i&omega;)<sup>1/2</sup> (&omega; in radians per second), or in 3-D data by -i&omega; where the "
        "record's receivers cover an area (they spread across their line by more than a tenth of their "
        "spread along it), so that a zero-phase reflector comes out zero-phase at its time; within an "
        "aperture of a few Fresnel zones over an area some of the turn remains.</p>\n"
        "<p>The output is the weighted sum of the filtered contributions, not their mean, and is not scaled "
        "back. With <code>TrueAmplitude</code> each contribution is weighted so that a reflection comes out "
        "at its strength, at every offset and dip, in traces whose spreading has been corrected (so that "
        "each arrival stands at the strength of its reflection): a flat reflector of height 1 comes out "
        "about 1 high in the image of every offset, and a dipping one at its own height against it, where "
        "the record's receivers hold the stationary point of its reflection and a Fresnel zone around it. "
        "Without it the image is the plain sum, which grows with the root of the time along a line and "
        "with the inverse of the receiver spacing; scale it with a gain step where its level must compare "
        "with a stack's.</p>\n"
        "<p>A contribution is judged by the reflector that it would image: the plane through the image "
        "point whose normal halves the angle between the rays to the source and to the receiver. "
        "<code>LimitDipValue</code> limits that plane's dip, so that a level reflector keeps its "
        "contributions at every offset. The anti-alias filter follows the operator's slope across the "
        "receivers less the slope that a level reflector through the image point has there: where the "
        "operator follows a level reflector's reflection nothing is cut, and elsewhere each contribution is "
        "band-limited to the highest frequency that the receiver spacing carries at the difference. That "
        "costs a steep dip some of its level: with shots every 50 m into split spreads of receivers every "
        "25 m out to 750 m, where the velocity rises from 1800 m/s at the surface by 0.5 m/s for every "
        "metre down, with <code>MigrateZeros</code> and the shots' images stacked by CMP, a 25 Hz plane of 30 degrees through a level reflector's depth of "
        "500 m comes out within 0.04 of the level reflector's height at the CMPs 8 and 16 before and 8 "
        "after that of their crossing, and one of 45 degrees at 0.70 to 0.81 of it (within 0.08 with "
        "<code>ApplyAntiAlias</code> off).</p>\n"
        "<p>Times are times on the traces' own axis: sample i of a trace images the time of its delay plus "
        "i intervals, <code>ConstantStartTimeValue</code> and <code>ConstantEndTimeValue</code> are such "
        "times, and each input trace is read at its own delay, so that traces of different delays in one "
        "record are aligned. Nothing is imaged at or before time 0: those samples are 0. A trace that starts "
        "later is imaged from its first sample on, with what the wavelet filter gives before that sample, as "
        "on the trace with zeros in front. A diffraction of the "
        "traces' last samples reaches past their end, into what the wavelet filter makes of the traces there, "
        "for half the traces' length: the image is that of the traces with zeros appended.</p>\n"
        "<p>The anti-alias filter needs the spacing of the receivers: the dataset's group interval, or, "
        "where the dataset gives none, the median distance from each receiver of a record to its nearest "
        "neighbour.</p>\n"
        "<p>Headers read: the source and receiver easting and northing and the CMP easting and northing "
        "(distances are taken from these coordinates, not from station numbers), the trace type (dead "
        "traces are left out), the CMP line and location (to find a trace's velocities in a velocity "
        "field, and the keys of a velocity card), and with <code>RuggedTopography</code> the CMP, source "
        "and receiver elevations.</p>"
        "<p>Each record is the whole aperture, every output trace a sum over every live trace of the "
        "record, so the time grows with the square of the record's traces (docs/performance.md gives the "
        "times of a shot of 1,000 and of 4,000 traces): a record of ten times the traces takes a hundred "
        "times as long. A record whose live traces have their sources and receivers all at one point and "
        "offset 0, as traces that no geometry step has placed (or a step's output that is no field record) "
        "have, holds no prestack geometry and is refused.</p>",
};

/// What a piece of the work needs for one output trace: its velocities, what its samples have in common
/// with every input trace, and what one input trace gives each sample.
struct SbKirchhoffPreStack::Scratch
{
    explicit Scratch(int samples)
    {
        const auto count = static_cast<std::size_t>(samples);
        for (std::vector<double>* values :
             {&Slowness2, &Vertical2, &Depths, &SourceTimes, &SourceRises, &ImageRises, &Totals,
              &ReceiverTimes, &Positions, &Weights, &Sums})
            values->resize(count);
        Velocities.resize(count);
        Times.resize(count);
        Migrated.resize(count);
    }

    std::vector<float> Velocities;
    std::vector<float> Times; ///< Seconds, on the trace's axis.
    std::vector<char> Migrated;
    std::vector<double> Slowness2;
    std::vector<double> Vertical2;   ///< The squared one-way vertical time.
    std::vector<double> Depths;      ///< Rugged topography only.
    std::vector<double> SourceTimes; ///< The source leg's.
    std::vector<double> SourceRises; ///< From the source's level down to the image point.
    std::vector<double> ImageRises;  ///< From the datum, or the CMP's level, down to the image point.
    std::vector<double> Totals;      ///< Two-way times, from one input trace.
    std::vector<double> ReceiverTimes;
    std::vector<double> Positions; ///< The two-way times in samples of the trace.
    std::vector<double> Weights;
    std::vector<double> Sums;
};

namespace {

using field_locations::SameKey;

float SquaredDistance(double eastingA, double northingA, double eastingB, double northingB)
{
    const double north = northingA - northingB, east = eastingA - eastingB;
    return static_cast<float>(north * north + east * east);
}

} // namespace

void SbKirchhoffPreStack::Describe(ParameterTable& table)
{
    table.AddPort(FieldPort);
    table.AddPort(CardPort);
    table.Add("InputDataType", InputDataType,
              "0 streamer or land data, 1 ocean-bottom data; stored only, it has no effect on the migration");
    DescribeTimeWindow(table,
                       {ConstantStartTime, ConstantEndTime, ConstantStartTimeValue, ConstantEndTimeValue},
                       "seconds on the trace's axis");
    table.Add("MigrateZeros", MigrateZeros, "off: an output sample whose input sample is exactly 0 stays 0");
    table.Add("LimitDip", LimitDip, "skip contributions steeper than LimitDipValue");
    DescribeDipLimit(table, LimitDip, LimitDipValue);
    table.Add("MinOffset", MinOffset, "skip receivers nearer the image point than MinOffsetValue");
    table.Add("MinOffsetValue", MinOffsetValue, "horizontal distance")
        .Below("MaxOffsetValue")
        .CheckedIf(MinOffset && MaxOffset, "with MinOffset and MaxOffset on");
    table.Add("MaxOffset", MaxOffset, "skip receivers farther from the image point than MaxOffsetValue");
    table.Add("MaxOffsetValue", MaxOffsetValue, "horizontal distance")
        .Above(0)
        .CheckedIf(MaxOffset, "with MaxOffset on");
    table.Add("ApplyAntiAlias", ApplyAntiAlias,
              "band-limit each contribution to what the receiver spacing carries at the operator's slope");
    table.Add("TrueAmplitude", TrueAmplitude, "weight each contribution by the true-amplitude factor");
    table.Add("FlatTopography", FlatTopography, "the dialog's choice; stored only");
    table.Add("RuggedTopography", RuggedTopography,
              "traveltimes from the source, receiver and CMP elevations");
    table.Add("HighOrderTime", HighOrderTime, "stored only");
    table.AddComputed<bool>(
        "UseAuxiliaryVelocityField", [this] { return FieldPort.InUse; },
        [this](bool on) { FieldPort.InUse = on; }, "the dialog's choice of the linked velocity field");
    table.AddComputed<bool>(
        "UseAuxiliaryVelocityCard", [this] { return CardPort.InUse; },
        [this](bool on) { CardPort.InUse = on; }, "the dialog's choice of the linked velocity card");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice of the constant");
    // Whatever is linked is used, whichever source the dialog chose.
    table
        .Add("ConstantVelocity", ConstantVelocity,
             "without a field or a card, offset units per second; must be above 0 where it is chosen or "
             "nothing is linked")
        .Above(0)
        .CheckedIf(UseConstantVelocity || (!LinkedDatasetStep(FieldPort) && !LinkedCardStep(CardPort)))
        .Otherwise(StepWords("Constant velocity value should be greater then zero", "ConstantVelocity",
                             ConstantVelocity,
                             "above 0 where it is chosen or no velocity field or card is linked"));
    table.Add("VelocityScalar", VelocityScalar, "factor on every velocity")
        .Above(0)
        .Otherwise(StepWords("Velocity Scalar value should be greater then zero", "VelocityScalar",
                             VelocityScalar, "above 0"));
}

bool SbKirchhoffPreStack::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == FieldPort.Code || other.GetTypeCode() == CardPort.Code;
}

bool SbKirchhoffPreStack::CheckParameters()
{
    if (!CheckTimeWindow(*this,
                         {ConstantStartTime, ConstantEndTime, ConstantStartTimeValue, ConstantEndTimeValue},
                         static_cast<float>(InputData().StartValue / 1000.0) + m_recordLength))
        return false;
    return true;
}

bool SbKirchhoffPreStack::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_interval = SampleInterval() / 1000.0;
    m_recordLength = static_cast<float>(SamplesPerTrace()) * static_cast<float>(m_interval);
    // The diffractions of the last samples reach past the trace's end, into what the wavelet filter gives
    // there, as on the trace with zeros appended.
    m_tail = SamplesPerTrace() / 2;
    // And those of its first samples reach before it, into what the filter gives there, as on the trace
    // with zeros in front.
    m_lead = std::min(SamplesPerTrace() / 2, 64);
    m_reach = static_cast<float>(SamplesPerTrace() + m_tail) * static_cast<float>(m_interval);
    m_threeD = InputData().Dimension == 3;
    m_dipTangent = std::tan(LimitDipValue * std::numbers::pi / 180);
    if (!CheckParameters())
        return false;
    // The window is a run value; the parameters keep what the user gave.
    m_start = ConstantStartTime ? ConstantStartTimeValue : 0;
    // Without an end, every trace is migrated down to its own last sample.
    m_end = ConstantEndTime ? ConstantEndTimeValue : std::numeric_limits<float>::infinity();
    m_groupInterval = InputData().GroupInterval;
    m_nyquist = 1 / (2 * m_interval);
    m_filter = KirchhoffWaveletFilter(KirchhoffWaveletFilter::Shape::Full, SamplesPerTrace(), m_interval);
    if (!m_filter.Fits())
        return Refuse("the traces are too long for the wavelet filter");
    if (!IsCopy()) {
        Console()->Message(m_threeD ? "\n 3D Kirchhoff pre-stack time migration \n"
                                    : "\n 2D Kirchhoff pre-stack time migration \n");
        if (ApplyAntiAlias && !(m_groupInterval > 0))
            Console()->Message(kirchhoff::SpacingFromReceivers);
    }

    // Whatever is linked is used, whichever source the dialog chose.
    if (!LoadField())
        return false;
    const AuxiliaryPort card = LinkedCardStep(CardPort) ? SwitchedOn(CardPort) : CardPort;
    if (!m_card.Initialize(*this, card, ConstantVelocity, m_threeD ? 3 : 2,
                           "%1 file name is unassigned or invalid.\nCorrect and resubmit."))
        return false;
    return true;
}

bool SbKirchhoffPreStack::LoadField()
{
    m_field.reset();
    if (!LinkedDatasetStep(FieldPort))
        return true;
    // A dead trace of the field holds no velocities: it is left out, and its CMP takes those that run
    // between the live ones beside it.
    const LinkedDataset::Options options{
        .Check =
            [this](const SegyData& data) {
                using enum TraceHeaderKey;
                if (data.SortKeys.Primary != CmpLine || data.SortKeys.Secondary != CmpLocation ||
                    data.SortKeys.Flag != RecordFlag::OnPrimary) {
                    Console()->Error(
                        QString(
                            "The auxiliary velocity field file \"%1\" has to be CmpLine;CmpLoc sorted. The "
                            "record flag has to be se on primary.\nCorrect and resubmit.")
                            .arg(LinkedDatasetStep(FieldPort)->GetName()),
                        true);
                    return false;
                }
                if (data.SamplesPerTrace < SamplesPerTrace() || data.SampleInterval != SampleInterval())
                    return Refuse(PortMismatch{
                        .Words = "the velocity field must hold a velocity at every sample of the data",
                        .Named = NamedOnPort(data.DataFileName(), FieldPort.Label),
                        .Trace = 0,
                        .Differences =
                            {{"samples",
                              QString("%1 every %2 ms").arg(data.SamplesPerTrace).arg(data.SampleInterval),
                              QString("%1 every %2 ms").arg(SamplesPerTrace()).arg(SampleInterval())}}}
                                      .Told());
                return true;
            },
        .LeavesOutDeadTraces = true};
    if (!m_fieldData.Open(*this, SwitchedOn(FieldPort), options))
        return false;
    if (!m_fieldData)
        return true;
    m_field = SharedBuilt<Field>([this](Field& field) { return ReadField(field); });
    return m_field != nullptr || FailJob();
}

bool SbKirchhoffPreStack::ReadField(Field& field)
{
    const int count = SamplesPerTrace();
    for (int number = 1; number <= m_fieldData->NumberOfRecords(); ++number) {
        const SeismicRecord* record = m_fieldData.Read(*this, number);
        if (!record)
            return false;
        if (record->IsEmpty())
            continue;
        Field::Line& line = field.Lines.emplace_back();
        line.Number = static_cast<float>((*record)[0].Header.CmpLine);
        line.Record = number;
        for (int index = 0; index < record->TraceCount(); ++index) {
            const SeismicTrace& trace = (*record)[index];
            if (trace.IsDead())
                continue;
            line.Locations.push_back(static_cast<float>(trace.Header.CmpLocation));
            line.Traces.push_back(index + 1);
            std::vector<float>& velocities = line.Velocities.emplace_back(static_cast<std::size_t>(count));
            trace.GetSampleRange(velocities, 0);
        }
        if (line.Locations.empty())
            continue;
        // The dead traces beyond the live ones at each end, the farthest of each.
        const auto [least, most] = std::ranges::minmax_element(line.Locations);
        for (int index = 0; index < record->TraceCount(); ++index) {
            const SeismicTrace& trace = (*record)[index];
            const auto at = static_cast<float>(trace.Header.CmpLocation);
            if (!trace.IsDead())
                continue;
            if (at < *least && (line.First.Trace == 0 || at < line.First.Location))
                line.First = {index + 1, at,
                              line.Traces[static_cast<std::size_t>(least - line.Locations.begin())], *least};
            if (at > *most && (line.Last.Trace == 0 || at > line.Last.Location))
                line.Last = {index + 1, at,
                             line.Traces[static_cast<std::size_t>(most - line.Locations.begin())], *most};
        }
    }
    field.Named = m_fieldData.Named();
    // Sorted, so that a lookup bisects; among equal keys the later one still wins.
    std::ranges::stable_sort(field.Lines, {}, &Field::Line::Number);
    for (Field::Line& line : field.Lines) {
        std::vector<std::size_t> order(line.Locations.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::ranges::stable_sort(order, {}, [&](std::size_t i) { return line.Locations[i]; });
        Field::Line sorted{
            .Number = line.Number, .Record = line.Record, .First = line.First, .Last = line.Last};
        for (const std::size_t i : order) {
            sorted.Locations.push_back(line.Locations[i]);
            sorted.Traces.push_back(line.Traces[i]);
            sorted.Velocities.push_back(std::move(line.Velocities[i]));
        }
        line = std::move(sorted);
    }
    return true;
}

// The last line and location not above the trace's own; between two locations of the line, the velocities
// that run linearly between theirs.
bool SbKirchhoffPreStack::FieldVelocities(const SeismicTrace& trace, std::span<float> velocities,
                                          const Field::DeadEnd** neighboured) const
{
    const auto lineNumber = static_cast<float>(trace.Header.CmpLine);
    const auto location = static_cast<float>(trace.Header.CmpLocation);
    const auto line = std::ranges::partition_point(m_field->Lines, [&](const Field::Line& candidate) {
        return candidate.Number - lineNumber < SameKey;
    });
    if (line == m_field->Lines.begin())
        return false;
    const Field::Line& found = *std::prev(line);
    const auto place = std::ranges::partition_point(
        found.Locations, [&](float candidate) { return candidate - location < SameKey; });
    // A dead trace at an end of its line holds no velocities and has one live neighbour, whose velocities
    // its CMP and those beyond it take.
    if (place == found.Locations.begin()) {
        if (found.First.Trace == 0 || found.First.Location - location > SameKey)
            return false;
        *neighboured = &found.First;
        std::copy_n(found.Velocities.front().begin(), velocities.size(), velocities.begin());
        return true;
    }
    const auto before = static_cast<std::size_t>(place - found.Locations.begin()) - 1;
    std::copy_n(found.Velocities[before].begin(), velocities.size(), velocities.begin());
    if (const auto between = field_locations::NextAbove(found.Locations, before, location))
        field_locations::Interpolate(velocities, found.Velocities[between->After], between->Weight);
    else if (found.Last.Trace != 0 && location - found.Locations[before] > SameKey)
        *neighboured = &found.Last;
    return true;
}

QString SbKirchhoffPreStack::UncoveredObjection(const TraceHeaderValues& header) const
{
    const auto lineNumber = static_cast<float>(header.CmpLine);
    const auto location = static_cast<float>(header.CmpLocation);
    const auto line = std::ranges::partition_point(m_field->Lines, [&](const Field::Line& candidate) {
        return candidate.Number - lineNumber < SameKey;
    });
    if (line == m_field->Lines.begin())
        return field_locations::UncoveredCmp(m_field->Named, lineNumber, location, 0, 0,
                                             m_field->Lines.empty() ? 0.0F : m_field->Lines.front().Number);
    const Field::Line& found = *std::prev(line);
    return field_locations::UncoveredCmp(m_field->Named, lineNumber, location, found.Record,
                                         found.Traces.front(), found.Locations.front());
}

// Each trace's own: from the field, else from the card at its location, else the constant.
bool SbKirchhoffPreStack::VelocitiesAt(const SeismicTrace& trace, std::span<float> velocities,
                                       const Field::DeadEnd** neighboured) const
{
    if (m_field) {
        if (!FieldVelocities(trace, velocities, neighboured))
            return false;
    } else {
        m_card.ValuesAt(trace, velocities);
    }
    for (float& v : velocities)
        v *= VelocityScalar;
    return true;
}

// Input traces outer and samples inner; each sample sums the traces in record order. For each input trace
// the times and weights of all samples are found first, in loops without branches, and then the samples
// that pass the limits are read.
void SbKirchhoffPreStack::MigrateTrace(int image, Scratch& scratch) const
{
    const SeismicRecord& input = Input();
    const SeismicTrace& output = input[image];
    const TraceHeaderValues& point = output.Header;
    const int count = SamplesPerTrace();
    const TraceAxis axis = TraceAxis::Of(output);
    const float sourceDistance2 =
        SquaredDistance(point.CmpEasting, point.CmpNorthing, point.SourceEasting, point.SourceNorthing);
    const auto imageElevation = static_cast<float>(std::abs(static_cast<double>(point.CmpElevation)));
    const auto sourceElevation = static_cast<float>(std::abs(static_cast<double>(point.SourceElevation)));

    // The source leg of each sample, and what its receiver legs share. A sample that is not migrated gets
    // harmless values, which no reading uses.
    std::ranges::fill(scratch.Sums, 0.0);
    for (int k = 0; k < count; ++k) {
        const float t = ImageTime(axis, k);
        const float v = scratch.Velocities[static_cast<std::size_t>(k)];
        const bool migrated = t > 0 && m_start <= t && t <= m_end && v > 0 &&
                              (MigrateZeros || output.Samples()[static_cast<std::size_t>(k)] != 0);
        const auto at = static_cast<std::size_t>(k);
        scratch.Migrated[at] = migrated;
        scratch.Times[at] = t;
        const float velocity = migrated ? v : 1;
        scratch.Slowness2[at] = 1 / static_cast<double>(velocity * velocity);
        scratch.Vertical2[at] = migrated ? static_cast<double>(t * t) * 0.25 : 1;
        double sourceTime = 0;
        const double halfDepth = static_cast<double>(migrated ? t : 1) * static_cast<double>(velocity) * 0.5;
        if (RuggedTopography) {
            scratch.Depths[at] = imageElevation + t * velocity * 0.5F;
            const double rise = scratch.Depths[at] - sourceElevation;
            sourceTime = std::sqrt((rise * rise + sourceDistance2) * scratch.Slowness2[at]);
            scratch.SourceRises[at] = rise;
        } else {
            sourceTime = std::sqrt(sourceDistance2 * scratch.Slowness2[at] + scratch.Vertical2[at]);
            scratch.SourceRises[at] = halfDepth;
        }
        scratch.ImageRises[at] = halfDepth;
        scratch.SourceTimes[at] = migrated && sourceTime > 0 ? sourceTime : 1;
    }

    for (int j = 0; j < input.TraceCount(); ++j)
        if (!input[j].IsDead())
            AddInput(point, input[j], m_filtered[static_cast<std::size_t>(j)], scratch);
}

float SbKirchhoffPreStack::ImageTime(const TraceAxis& axis, int sample) const
{
    // In seconds as the migration has always taken them: k times the interval, from the trace's delay. The
    // sample at 0 ms is 0 exactly, which the sum of the delay and the intervals in seconds may miss.
    if (axis.TimeOf(sample) == 0)
        return 0;
    return static_cast<float>(axis.Start / 1000.0 + sample * m_interval);
}

// One live input trace's contributions to every sample of the image trace whose source legs `scratch` holds.
// A contribution is judged by the reflector that it would image, for the dip limit, and by its slope
// against a level reflector's, for the anti-alias filter.
void SbKirchhoffPreStack::AddInput(const TraceHeaderValues& point, const SeismicTrace& trace,
                                   std::span<const double> samples, Scratch& scratch) const
{
    const kaj::SincTable& sinc = kaj::SincTable::Shared();
    const auto count = static_cast<std::size_t>(SamplesPerTrace());
    const double* slowness2 = scratch.Slowness2.data();
    const double* vertical2 = scratch.Vertical2.data();
    const double* depths = scratch.Depths.data();
    const double* sourceTimes = scratch.SourceTimes.data();
    double* totals = scratch.Totals.data();
    double* receiverTimes = scratch.ReceiverTimes.data();
    double* positions = scratch.Positions.data();
    double* weights = scratch.Weights.data();
    const double interval = m_interval;
    const TraceHeaderValues& receiver = trace.Header;
    const float distance2 = SquaredDistance(point.CmpEasting, point.CmpNorthing, receiver.ReceiverEasting,
                                            receiver.ReceiverNorthing);
    const float distance = std::sqrt(distance2);
    if ((MinOffset && MinOffsetValue > distance) || (MaxOffset && distance > MaxOffsetValue))
        return;
    const auto receiverElevation =
        static_cast<float>(std::abs(static_cast<double>(receiver.ReceiverElevation)));
    // The receiver legs and the two-way times.
    if (RuggedTopography) {
        for (std::size_t k = 0; k < count; ++k) {
            const double rise = depths[k] - receiverElevation;
            receiverTimes[k] = (rise * rise + distance2) * slowness2[k];
        }
    } else {
        for (std::size_t k = 0; k < count; ++k)
            receiverTimes[k] = distance2 * slowness2[k] + vertical2[k];
    }
    for (std::size_t k = 0; k < count; ++k) {
        receiverTimes[k] = std::sqrt(receiverTimes[k]);
        totals[k] = sourceTimes[k] + receiverTimes[k];
    }
    if (TrueAmplitude)
        TrueAmplitudeWeights(receiverElevation, scratch);
    // The sinc reads a single-precision time, from the trace's own first sample.
    const auto first = static_cast<float>(receiver.StartTime / 1000.0);
    for (std::size_t k = 0; k < count; ++k)
        positions[k] = (static_cast<float>(totals[k]) - first) / interval + static_cast<float>(m_lead);
    const float latest = first + m_reach;

    const kirchhoff::Legs legs = kirchhoff::Legs::Of(point, receiver);
    const double dipTangent2 = m_dipTangent * m_dipTangent;
    for (std::size_t k = 0; k < count; ++k) {
        if (!scratch.Migrated[k])
            continue;
        const double time = totals[k];
        if (time > latest)
            continue;
        if (LimitDip && kirchhoff::DipsBeyond(legs, sourceTimes[k], receiverTimes[k], scratch.SourceRises[k],
                                              ReceiverRise(k, receiverElevation, scratch), dipTangent2))
            continue;
        const float ratio = ApplyAntiAlias ? kirchhoff::AliasShare(legs, scratch.Times[k], slowness2[k],
                                                                   receiverTimes[k], m_traceSpacing, interval)
                                           : 1.0F;
        const double sample = sinc.ReadAt(samples, positions[k], ratio);
        scratch.Sums[k] += (TrueAmplitude ? weights[k] : 1.0) * sample;
    }
}

double SbKirchhoffPreStack::ReceiverRise(std::size_t sample, float receiverElevation,
                                         const Scratch& scratch) const
{
    return RuggedTopography ? scratch.Depths[sample] - receiverElevation : scratch.ImageRises[sample];
}

// The weights that make a reflection's image its reflection coefficient, in traces whose spreading has
// been corrected, at every offset and dip: the summation over the receivers meets the reflection at its
// stationary point, where the operator's curvature against the reflection's is, in a constant velocity v,
// cos²(θr)·ts / (v²·tr·(ts + tr)) along a line, θr the receiver ray's angle from the vertical and ts and tr
// the source and receiver legs' times; over an area the curvatures along and across the plane of the rays,
// cos²(θr)·ts / (v²·tr·(ts + tr)) and ts / (v²·tr·(ts + tr)), multiply. The sum
// along a line, through the filter (-iω)^1/2, gives sqrt(2π / curvature) / spacing times the reflection, and
// over an area, through -iω, 2π / curvature / spacing².
void SbKirchhoffPreStack::TrueAmplitudeWeights(float receiverElevation, Scratch& scratch) const
{
    const auto count = static_cast<std::size_t>(SamplesPerTrace());
    const double spacing = m_traceSpacing;
    const bool line = m_aperture == KirchhoffWaveletFilter::Aperture::Line;
    const double scale =
        line ? spacing / std::sqrt(2 * std::numbers::pi) : spacing * spacing / (2 * std::numbers::pi);
    for (std::size_t k = 0; k < count; ++k) {
        const double sourceTime = scratch.SourceTimes[k], receiverTime = scratch.ReceiverTimes[k];
        const double velocity = scratch.Velocities[k] > 0 ? scratch.Velocities[k] : 1.0;
        const double cosine = ReceiverRise(k, receiverElevation, scratch) / (velocity * receiverTime);
        const double curvature =
            sourceTime / (receiverTime * (sourceTime + receiverTime)) / (velocity * velocity);
        scratch.Weights[k] = scale * cosine * (line ? std::sqrt(curvature) : curvature);
    }
}

// Each live trace is filtered once, before it is summed.
void SbKirchhoffPreStack::FilterInputs()
{
    const SeismicRecord& input = Input();
    const KirchhoffWaveletFilter::Aperture aperture = m_aperture = kirchhoff::SummedOver(input, m_threeD);
    kirchhoff::FilterRecord(
        input, m_filter, aperture, m_filtered,
        [this](int count, const auto& work) { ShareWork(count, work, 1); }, m_tail, m_lead);
}

// Of live traces whose sources and receivers all stand at one point there is nothing to migrate: each
// image trace would sum every trace at the same traveltimes, a record's traces squared in time.
bool SbKirchhoffPreStack::HoldsPrestackGeometry(const SeismicRecord& record)
{
    const SeismicTrace* first = nullptr;
    int live = 0;
    for (const SeismicTrace& trace : record) {
        if (trace.IsDead())
            continue;
        ++live;
        const TraceHeaderValues& header = trace.Header;
        if (!first)
            first = &trace;
        const TraceHeaderValues& one = first->Header;
        if (header.SourceEasting != one.SourceEasting || header.SourceNorthing != one.SourceNorthing ||
            header.ReceiverEasting != one.SourceEasting || header.ReceiverNorthing != one.SourceNorthing ||
            header.Offset != 0)
            return true;
    }
    return live < 2;
}

bool SbKirchhoffPreStack::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const int traces = input.TraceCount();
    const int count = SamplesPerTrace();
    if (!HoldsPrestackGeometry(input)) {
        const TraceHeaderValues& header = input[0].Header;
        return Refuse(QString("record %1 holds no prestack geometry: the sources and receivers of its live "
                              "traces all stand at %2, %3 at offset 0. The migration takes shots or receiver "
                              "gathers whose traces a geometry step has given their source and receiver "
                              "coordinates")
                          .arg(input.RecordNumber)
                          .arg(header.SourceEasting)
                          .arg(header.SourceNorthing));
    }
    m_traceSpacing = m_groupInterval > 0 ? m_groupInterval : kirchhoff::ReceiverSpacing(input);
    FilterInputs();
    // The output traces are shared among the job's threads; each is the same whichever takes it.
    std::vector<char> uncovered(static_cast<std::size_t>(traces));
    std::vector<const Field::DeadEnd*> neighboured(static_cast<std::size_t>(traces));
    ShareWork(
        traces,
        [&](int first, int end) {
            Scratch scratch(count);
            for (int i = first; i < end; ++i) {
                const SeismicTrace& trace = input[i];
                if (!VelocitiesAt(trace, scratch.Velocities, &neighboured[static_cast<std::size_t>(i)])) {
                    uncovered[static_cast<std::size_t>(i)] = 1;
                    continue;
                }
                MigrateTrace(i, scratch);
                std::vector<double>& sums = scratch.Sums;
                const std::span<const double> own = trace.Samples();
                const TraceAxis axis = TraceAxis::Of(trace);
                // Nothing is imaged at or before time 0; outside the window the input stands.
                for (int k = 0; k < count; ++k) {
                    const float t = ImageTime(axis, k);
                    if (t <= 0)
                        sums[static_cast<std::size_t>(k)] = 0;
                    else if (!(m_start <= t && t <= m_end))
                        sums[static_cast<std::size_t>(k)] = own[static_cast<std::size_t>(k)];
                }
                SeismicTrace& out = Output()[i];
                out.CopyHeader(trace, true);
                out.SetSamplesDouble(sums);
            }
        },
        1);
    // In the traces' order, so that the warnings are the same at every thread count.
    for (std::size_t i = 0; i < neighboured.size(); ++i)
        if (const Field::DeadEnd* dead = neighboured[i]; dead && !uncovered[i]) {
            const auto line = std::ranges::find_if(m_field->Lines, [&](const Field::Line& candidate) {
                return &candidate.First == dead || &candidate.Last == dead;
            });
            WarnOnce(field_locations::DeadLineEnd(m_field->Named, line->Record, dead->Trace, dead->Location,
                                                  dead->Live, dead->LiveLocation));
        }
    const auto missing = std::ranges::find(uncovered, 1);
    if (missing == uncovered.end())
        return true;
    return Fail(UncoveredObjection(input[static_cast<int>(missing - uncovered.begin())].Header));
}
#include "steps/kit/FieldLocations.h"
