#include "steps/migration/SbKirchhoffPreStack.h"

#include "steps/migration/MigrationChecks.h"
#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbKirchhoffPreStack::Info{
    .Code = 907,
    .Title = "Kirchhoff Pre-Stack Time Migration",
    .Help = "MigrationSteps.html#PreStackKirchhoffTimeMigration",
    .Summary = "Migrates each shot or receiver gather in time by summation along double-square-root "
               "traveltimes, with velocities from a velocity field, a card or a constant.",
    .MultiThread = true,
};

/// What an output trace's image point has in common with all its samples.
struct SbKirchhoffPreStack::Geometry
{
    float SourceDistance2 = 0; ///< Squared, from the image point to the record's source.
    std::vector<float> ReceiverDistance2;
    std::vector<float> ReceiverDistance;
    float ImageElevation = 0; ///< Rugged topography only: magnitudes of the elevations.
    float SourceElevation = 0;
};

namespace {

/// Within this of a trace's line or location a field's line or location counts as the same.
constexpr float SameKey = 1e-6F;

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
    table.Add("InputDataType", InputDataType, "0 streamer or land data, 1 ocean-bottom data; stored only");
    table.Add("ConstantStartTime", ConstantStartTime, "migrate from ConstantStartTimeValue down");
    table.Add("ConstantEndTime", ConstantEndTime, "migrate down to ConstantEndTimeValue");
    table.Add("ConstantStartTimeValue", ConstantStartTimeValue, "seconds");
    table.Add("ConstantEndTimeValue", ConstantEndTimeValue, "seconds");
    table.Add("MigrateZeros", MigrateZeros, "off: an output sample whose input sample is exactly 0 stays 0");
    table.Add("LimitDip", LimitDip, "skip contributions steeper than LimitDipValue");
    table.Add("LimitDipValue", LimitDipValue, "degrees, 0 to 90");
    table.Add("MinOffset", MinOffset, "skip receivers nearer the image point than MinOffsetValue");
    table.Add("MinOffsetValue", MinOffsetValue, "horizontal distance");
    table.Add("MaxOffset", MaxOffset, "skip receivers farther from the image point than MaxOffsetValue");
    table.Add("MaxOffsetValue", MaxOffsetValue, "horizontal distance");
    table.Add("ApplyAntiAlias", ApplyAntiAlias,
              "band-limit each contribution to what the group interval carries");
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
    table.Add("ConstantVelocity", ConstantVelocity, "without a field or a card");
    table.Add("VelocityScalar", VelocityScalar, "factor on every velocity");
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
    if (!CheckTimeWindow(*this, ConstantStartTime, ConstantStartTimeValue, ConstantEndTime,
                         ConstantEndTimeValue, m_recordLength))
        return false;
    if (LimitDip && (LimitDipValue < 0 || LimitDipValue > 90))
        return Fail("\n ERROR: The dip limit value sould be between 0 and 90 degrees\n");
    if (UseConstantVelocity && !(ConstantVelocity > 0))
        return Fail("\n ERROR: Constant velocity value should be greater then zero \n");
    if (!(VelocityScalar > 0))
        return Fail("\n ERROR: Velocity Scalar value should be greater then zero \n");
    return true;
}

bool SbKirchhoffPreStack::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_interval = SampleInterval() / 1000.0;
    m_recordLength = static_cast<float>(SamplesPerTrace()) * static_cast<float>(m_interval);
    m_threeD = InputData().Dimension == 3;
    m_dipTangent = std::tan(LimitDipValue * std::numbers::pi / 180);
    if (!CheckParameters())
        return false;
    // The window is a run value; the parameters keep what the user gave.
    m_start = ConstantStartTime ? ConstantStartTimeValue : 0;
    m_end = ConstantEndTime ? ConstantEndTimeValue : m_recordLength;
    m_traceSpacing = InputData().GroupInterval;
    m_nyquist = 1 / (2 * m_interval);
    if (!IsCopy())
        Console()->Message(m_threeD ? "\n 3D Kirchhoff pre-stack time migration \n"
                                    : "\n 2D Kirchhoff pre-stack time migration \n");

    // Whatever is linked is used, whichever source the dialog chose.
    if (!LoadField())
        return false;
    const AuxiliaryPort card = LinkedCardStep(CardPort) ? SwitchedOn(CardPort) : CardPort;
    if (!m_card.Initialize(*this, card, ConstantVelocity, m_threeD ? 3 : 2,
                           "%1 file name is unassigned or invalid.\nCorrect and resubmit."))
        return false;
    if (!m_field && m_card.IsConstant() && !(ConstantVelocity > 0))
        return Refuse("ConstantVelocity must be above 0 when no velocity field or card is linked");
    return true;
}

bool SbKirchhoffPreStack::LoadField()
{
    m_field.reset();
    if (!LinkedDatasetStep(FieldPort))
        return true;
    const LinkedDataset::Options options{.Check = [this](const SegyData& data) {
        using enum TraceHeaderKey;
        if (data.SortKeys.Primary != CmpLine || data.SortKeys.Secondary != CmpLocation ||
            data.SortKeys.Flag != RecordFlag::OnPrimary) {
            Console()->Error(
                QString("The auxiliary velocity field file \"%1\" has to be CmpLine;CmpLoc sorted. The "
                        "record flag has to be se on primary.\nCorrect and resubmit.")
                    .arg(LinkedDatasetStep(FieldPort)->GetName()),
                true);
            return false;
        }
        if (data.SamplesPerTrace < SamplesPerTrace() || data.SampleInterval != SampleInterval())
            return Refuse(QString("the velocity field %1 has %2 samples every %3 ms, the data %4 every %5 ms")
                              .arg(data.DataFileName())
                              .arg(data.SamplesPerTrace)
                              .arg(data.SampleInterval)
                              .arg(SamplesPerTrace())
                              .arg(SampleInterval()));
        return true;
    }};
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
        for (const SeismicTrace& trace : *record) {
            line.Locations.push_back(static_cast<float>(trace.Header.CmpLocation));
            std::vector<float>& velocities = line.Velocities.emplace_back(static_cast<std::size_t>(count));
            trace.GetSampleRange(velocities, 0);
        }
    }
    // Sorted, so that a lookup bisects; among equal keys the later one still wins.
    std::ranges::stable_sort(field.Lines, {}, &Field::Line::Number);
    for (Field::Line& line : field.Lines) {
        std::vector<std::size_t> order(line.Locations.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::ranges::stable_sort(order, {}, [&](std::size_t i) { return line.Locations[i]; });
        Field::Line sorted{.Number = line.Number};
        for (const std::size_t i : order) {
            sorted.Locations.push_back(line.Locations[i]);
            sorted.Velocities.push_back(std::move(line.Velocities[i]));
        }
        line = std::move(sorted);
    }
    return true;
}

// The last line and location not above the trace's own.
bool SbKirchhoffPreStack::FieldVelocities(const SeismicTrace& trace, std::span<float> velocities)
{
    const auto lineNumber = static_cast<float>(trace.Header.CmpLine);
    const auto location = static_cast<float>(trace.Header.CmpLocation);
    const auto line = std::ranges::partition_point(m_field->Lines, [&](const Field::Line& candidate) {
        return candidate.Number - lineNumber < SameKey;
    });
    if (line != m_field->Lines.begin()) {
        const Field::Line& found = *std::prev(line);
        const auto place = std::ranges::partition_point(
            found.Locations, [&](float candidate) { return candidate - location < SameKey; });
        if (place != found.Locations.begin()) {
            const auto index = static_cast<std::size_t>(place - found.Locations.begin()) - 1;
            std::ranges::copy(found.Velocities[index], velocities.begin());
            return true;
        }
    }
    return Fail(QString("The specified velocity file does not contain velocity information at CmpLine = %1 / "
                        "CmpLoc = %2\nCorrect and resubmit.")
                    .arg(lineNumber)
                    .arg(location));
}

// Input traces outer and samples inner; each sample still sums the traces in record order.
void SbKirchhoffPreStack::MigrateTrace(const SeismicTrace& output, const Geometry& geometry,
                                       std::span<const float> velocities, std::span<double> sums) const
{
    const int count = SamplesPerTrace();
    std::ranges::fill(sums, 0.0);
    // The source leg of each sample, and what its receiver legs share.
    std::vector<double> sourceTimes(static_cast<std::size_t>(count)), slowness2(sourceTimes.size());
    std::vector<double> vertical2(sourceTimes.size()), depths(sourceTimes.size());
    std::vector<char> migrated(sourceTimes.size());
    for (int k = 1; k < count; ++k) {
        const auto t = static_cast<float>(k * m_interval);
        const float v = velocities[k];
        migrated[k] = m_start <= t && t <= m_end && v > 0 &&
                      (MigrateZeros || output.Samples()[static_cast<std::size_t>(k)] != 0);
        if (!migrated[k])
            continue;
        slowness2[k] = 1 / static_cast<double>(v * v);
        vertical2[k] = static_cast<double>(t * t) * 0.25;
        if (RuggedTopography) {
            depths[k] = geometry.ImageElevation + t * v * 0.5F;
            const double rise = depths[k] - geometry.SourceElevation;
            sourceTimes[k] = std::sqrt((rise * rise + geometry.SourceDistance2) * slowness2[k]);
        } else {
            sourceTimes[k] = std::sqrt(geometry.SourceDistance2 * slowness2[k] + vertical2[k]);
        }
    }

    const SeismicRecord& input = Input();
    for (int j = 0; j < input.TraceCount(); ++j) {
        const SeismicTrace& trace = input[j];
        if (trace.IsDead())
            continue;
        const float distance2 = geometry.ReceiverDistance2[static_cast<std::size_t>(j)];
        const float distance = geometry.ReceiverDistance[static_cast<std::size_t>(j)];
        if ((MinOffset && MinOffsetValue > distance) || (MaxOffset && distance > MaxOffsetValue))
            continue;
        const double receiverElevation = std::abs(static_cast<double>(trace.Header.ReceiverElevation));
        for (int k = 1; k < count; ++k) {
            if (!migrated[k])
                continue;
            const auto t = static_cast<float>(k * m_interval);
            const float v = velocities[k];
            double receiverTime2 = distance2 * slowness2[k] + vertical2[k];
            if (RuggedTopography) {
                const double rise = depths[k] - static_cast<float>(receiverElevation);
                receiverTime2 = (rise * rise + distance2) * slowness2[k];
            }
            const double receiverTime = std::sqrt(receiverTime2);
            const double sourceTime = sourceTimes[k];
            const double time = sourceTime + receiverTime;
            if (time > m_recordLength)
                continue;
            if (LimitDip && (time - t) * v / distance > m_dipTangent)
                continue;
            const auto nyquist = static_cast<float>(m_nyquist);
            const float cutoff = ApplyAntiAlias ? kaj::antiAliasFrequency(static_cast<float>(time), distance,
                                                                          v, nyquist, m_traceSpacing)
                                                : nyquist;
            const double sample = kaj::sincTraceValue(trace.Samples(), m_interval, static_cast<float>(time),
                                                      cutoff, static_cast<float>(m_nyquist));
            double weight = 1;
            if (TrueAmplitude) {
                const double g = t / (2 * sourceTime);
                weight = std::sqrt(t / (2 * receiverTime) * g) * std::sqrt(receiverTime * sourceTime) / v +
                         (sourceTime / receiverTime + receiverTime / sourceTime) *
                             (1 / receiverTime + 1 / sourceTime);
            }
            sums[k] += weight * sample;
        }
    }
}

bool SbKirchhoffPreStack::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const int traces = input.TraceCount();
    const int count = SamplesPerTrace();
    std::vector<float> velocities(static_cast<std::size_t>(count), ConstantVelocity * VelocityScalar);
    std::vector<double> sums(static_cast<std::size_t>(count));
    Geometry geometry;
    geometry.ReceiverDistance2.resize(static_cast<std::size_t>(traces));
    geometry.ReceiverDistance.resize(static_cast<std::size_t>(traces));

    for (int i = 0; i < traces; ++i) {
        const SeismicTrace& trace = input[i];
        const TraceHeaderValues& image = trace.Header;
        geometry.SourceDistance2 =
            SquaredDistance(image.CmpEasting, image.CmpNorthing, image.SourceEasting, image.SourceNorthing);
        for (int j = 0; j < traces; ++j) {
            const TraceHeaderValues& receiver = input[j].Header;
            const float distance2 = SquaredDistance(image.CmpEasting, image.CmpNorthing,
                                                    receiver.ReceiverEasting, receiver.ReceiverNorthing);
            geometry.ReceiverDistance2[static_cast<std::size_t>(j)] = distance2;
            geometry.ReceiverDistance[static_cast<std::size_t>(j)] = std::sqrt(distance2);
        }
        geometry.ImageElevation = static_cast<float>(std::abs(static_cast<double>(image.CmpElevation)));
        geometry.SourceElevation = static_cast<float>(std::abs(static_cast<double>(image.SourceElevation)));

        if (m_field) {
            if (!FieldVelocities(trace, velocities))
                return false;
            for (float& v : velocities)
                v *= VelocityScalar;
        } else if (m_card.MoveTo(trace)) {
            std::ranges::transform(m_card.Values(), velocities.begin(),
                                   [this](float v) { return v * VelocityScalar; });
        }
        MigrateTrace(trace, geometry, velocities, sums);

        const std::span<const double> own = trace.Samples();
        sums[0] = 0;
        for (int k = 1; k < count; ++k) {
            const auto t = static_cast<float>(k * m_interval);
            if (!(m_start <= t && t <= m_end))
                sums[static_cast<std::size_t>(k)] = own[static_cast<std::size_t>(k)];
        }
        SeismicTrace& out = Output()[i];
        out.CopyHeader(trace, true);
        out.SetSamplesDouble(sums);
    }
    return true;
}
