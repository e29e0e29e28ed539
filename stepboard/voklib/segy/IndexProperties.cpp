/*
 * Moves the dataset's description between memory and a stream, in either direction, through one
 * sequence of calls. Transfer knows the direction and the version, and the functions below it name
 * the fields in the order in which the record holds them, so moving or inserting a call changes
 * the format. Fields that came with a later version are guarded by it, and older records get a
 * default or keep what was there. Writing takes the same path with the current version, on a copy,
 * because the conversions also change the fields that they write.
 */
#include "voklib/segy/IndexProperties.h"

#include "numerics/CheckedConversion.h"
#include "voklib/segy/SegySamples.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using enum TraceHeaderKey;

/// Moves the fields of the record from the stream or to it.
class Transfer
{
public:
    enum class Direction { Read, Write };

    Transfer(QDataStream& stream, Direction direction, int version, HeaderRanges& ranges)
        : m_stream(stream), m_direction(direction), m_version(version), m_ranges(ranges)
    {}

    bool Since(int version) const { return m_version >= version; }

    /// Each in its own type; the stream holds a float as a double.
    void operator()(auto&... fields) const
    {
        // Both folds run from left to right, so the order of the arguments is the order in the
        // stream.
        if (m_direction == Direction::Read)
            (m_stream >> ... >> fields);
        else
            (m_stream << ... << fields);
    }

    // Passes a field through the type that the record stores. Reading replaces the converted value
    // with the one from the stream; writing sends it out. Either way the field then takes the
    // stored value, so that a double written as float is left rounded to float precision.
    template <typename Stored, typename Field>
    void As(Field& field) const
    {
        Stored stored{};
        if constexpr (std::is_integral_v<Stored>)
            stored = numerics::truncate_to<Stored>(field);
        else
            stored = static_cast<Stored>(field);
        (*this)(stored);
        field = static_cast<Field>(stored);
    }

    template <typename Stored>
    void RangeAs(HeaderRange& range) const
    {
        As<Stored>(range.Minimum);
        As<Stored>(range.Maximum);
    }

    /// Each in its key's type.
    void Ranges(std::initializer_list<TraceHeaderKey> keys) const
    {
        // The type decides how many bytes are moved, so a key whose type changes would shift
        // everything after it in the record.
        for (const TraceHeaderKey key : keys) {
            if (KeyInfo(key).Holds<int>())
                RangeAs<int>(m_ranges[key]);
            else if (KeyInfo(key).Holds<float>())
                RangeAs<float>(m_ranges[key]);
            else
                RangeAs<double>(m_ranges[key]);
        }
    }

    /// An older file leaves the ranges as they are, unless `inOlderFiles` is given.
    void RangesSince(int version, std::initializer_list<TraceHeaderKey> keys,
                     std::optional<HeaderRange> inOlderFiles = {}) const
    {
        if (Since(version))
            return Ranges(keys);
        // Reached only when reading, since the current version is later than every version asked
        // for here. Without a default the range is assigned to itself.
        for (const TraceHeaderKey key : keys)
            m_ranges[key] = inOlderFiles.value_or(m_ranges[key]);
    }

    // In an older record nothing is read and the field is reset to its default value, so that no
    // earlier content remains.
    void FieldSince(int version, auto& field) const
    {
        if (Since(version))
            (*this)(field);
        else
            field = {};
    }

private:
    QDataStream& m_stream;
    Direction m_direction;
    int m_version;
    HeaderRanges& m_ranges;
};

void TransferShape(const Transfer& transfer, IndexProperties& properties)
{
    DatasetDescription& data = properties.Description;
    transfer(data.Kind, data.TotalTraces, data.Records, data.SamplesPerTrace, data.TracesPerRecord,
             properties.FewestTraces, properties.MostTraces);
    if (transfer.Since(4)) {
        transfer(data.BytesPerSample);
    } else {
        // Records before version 4 hold this as an int, which may be out of range: 0 or 9 becomes
        // 4, while 2 stays 2.
        transfer.As<int>(data.BytesPerSample);
        if (data.BytesPerSample < 1 || data.BytesPerSample > 8)
            data.BytesPerSample = 4;
    }
    transfer(data.SampleFormatCode, data.SampleInterval, data.TraceLength, properties.EndsInPartialTrace);
}

void TransferOrderAndGeometry(const Transfer& transfer, DatasetDescription& data)
{
    DataSortKeys& keys = data.SortKeys;
    BinGrid& grid = data.Grid;
    transfer(data.Order, keys.Primary, keys.Secondary, keys.Tertiary, keys.Quaternary, keys.Flag);
    transfer(data.GeometryAssigned, data.Stacked, data.Dimension);
    transfer.FieldSince(2, data.ZeroOffsetGeometry);
    transfer(data.GroupInterval, data.CmpInterval, grid.LineIncrement, grid.LocationIncrement,
             data.CmpNumberIncrement);
    transfer(grid.FirstLine, grid.FirstLocation, data.TraceKeyCount);
    transfer(grid.LocationSpacing, grid.LineSpacing, grid.Sine, grid.Cosine);
    // Version 1 stores the first trace key as an int and has no last one, which is then reset
    // below.
    if (transfer.Since(2))
        transfer(data.TraceKeyFirst);
    else
        transfer.As<int>(data.TraceKeyFirst);
    transfer.FieldSince(2, data.TraceKeyLast);
    transfer(data.PanelAxisFirst, data.PanelAxisLast, grid.OriginEasting, grid.OriginNorthing);
}

void TransferRanges(const Transfer& transfer, IndexProperties& properties)
{
    // A record before version 9 has no trace number range and gets 1 to 1.
    transfer.RangesSince(9, {TraceNumber}, HeaderRange{1, 1});
    transfer.Ranges(
        {FieldFile, Channel, Cmp, CmpLine, CmpLocation, CmpEasting, CmpNorthing, CmpElevation, CmpDatum});
    transfer(properties.Unused);
    transfer.Ranges({SourceLine, SourceLocation, SourceEasting, SourceNorthing, SourceElevation, SourceDatum,
                     ShotDepth, UpholeTime});
    transfer.RangesSince(9, {StaticTime, SourceStatic, ReceiverStatic}, HeaderRange{});
    transfer.RangesSince(3, {SourceComponent});
    transfer.Ranges({ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation});
    transfer.RangesSince(7, {ReceiverDepth});
    transfer.Ranges({ReceiverDatum});
    transfer.RangesSince(3, {ReceiverOrientation, ReceiverComponent});
    // The attribute's range comes again here and once more further down. Both must be moved to
    // keep the place in the stream, though TransferRecord discards what they give.
    transfer.RangesSince(4, {Attribute, StackPanel});
    transfer.Ranges({Offset, Azimuth});
    transfer.RangesSince(6, {Fold});
    transfer.Ranges({Attribute, UserDefined1, UserDefined2, UserDefined3, UserDefined4, UserDefined5,
                     UserDefined6, UserDefined7});

    // The slice numbers stand, as floats, in the place of the eighth user-defined key.
    HeaderRange& slices = properties.Description.Ranges[SliceNumber];
    transfer.RangeAs<float>(slices);
    // Drops the fractions that a float may bring: 3.7 becomes 3.
    slices = {std::trunc(slices.Minimum), std::trunc(slices.Maximum)};

    transfer.Ranges({UserDefined9, UserDefined10, UserDefined11, UserDefined12});
    transfer(properties.Description.MaximumAbsoluteAmplitude);
    transfer.RangesSince(7, {VspMeasuredDepth, VspTrueDepth, VspOneWayTime, VspOneWayTimeGround,
                             VspOneWayTimeDatum, VspTwoWayTimeGround, VspTwoWayTimeDatum, VspAverageVelocity,
                             VspIntervalVelocity, VspRmsVelocity, VspComponent});
    transfer.RangesSince(8, {AvaComponent});
    transfer.RangesSince(11, {GatherIndex}, HeaderRange{});
}

void TransferRecord(QDataStream& stream, Transfer::Direction direction, int version,
                    IndexProperties& properties)
{
    DatasetDescription& data = properties.Description;
    const Transfer transfer(stream, direction, version, data.Ranges);

    // The range of the attribute is in the record three times. The first, as frequencies, counts.
    HeaderRange frequencies = data.Ranges[Attribute];

    TransferShape(transfer, properties);
    transfer(data.StartValue, data.SliceSpacing, data.FrequencyIncrement);
    transfer.RangeAs<float>(frequencies);
    transfer(data.AxisCount, data.TraceKey);
    TransferOrderAndGeometry(transfer, data);
    TransferRanges(transfer, properties);
    // Must come after TransferRanges, which has overwritten this range with the later ones in the
    // record.
    data.Ranges[Attribute] = frequencies;
}

} // namespace

// Gives no result of its own: a record that ends too early shows in the stream's status, and
// IsSound judges the values.
void IndexProperties::Read(QDataStream& stream, int version)
{
    TransferRecord(stream, Transfer::Direction::Read, version, *this);
}

void IndexProperties::Write(QDataStream& stream) const
{
    IndexProperties copy = *this;
    TransferRecord(stream, Transfer::Direction::Write, CurrentVersion, copy);
}

// Tests whether the values fit together, not whether they match a file. With a 240-byte trace
// header, 1000 samples of 4 bytes need a trace length of at least 4240; a longer one passes. The
// product is made in 64 bits so that a large sample count cannot overflow it.
bool IndexProperties::IsSound(int traceHeaderSize) const
{
    const DatasetDescription& data = Description;
    const int sampleSize = SampleSize(data.SampleFormatCode);
    return std::min({data.TotalTraces, data.Records, data.TracesPerRecord, FewestTraces, MostTraces}) >= 0 &&
           data.SamplesPerTrace > 0 && sampleSize > 0 && std::isfinite(data.SampleInterval) &&
           traceHeaderSize + qint64{data.SamplesPerTrace} * sampleSize <= data.TraceLength;
}
