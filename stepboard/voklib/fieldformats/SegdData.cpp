/*
 * Decodes SEG-D field files of revisions 0 to 2 into traces of floating-point samples with filled
 * headers. DescribeFile starts the header work: the header blocks are read in steps, the channel
 * sets decoded, the sample counts settled, and the sum of it checked against the size of the file.
 * ReadRecord then walks the channel sets in file order and has ReadTrace read, decode and scale
 * each trace. The stages share the channel sets, the header size and the index of the current
 * channel set, so the headers must have been accepted before traces are read.
 */
#include "voklib/fieldformats/SegdData.h"

#include "base/VokConsole.h"
#include "numerics/ByteOrder.h"
#include "numerics/CheckedConversion.h"
#include "voklib/devices/DiskDevice.h"
#include "voklib/fieldformats/SegdFormats.h"
#include "voklib/seismic/SampleConversions.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr int BlockSize = 32;
constexpr float Scale20Bit = 1.0F / 32'768'000.0F;

// Base scan intervals in sixteenths of a millisecond, which read as two BCD digits give the same codes.
float IntervalOfScanCode(int code)
{
    // A byte 0x10 is 16 sixteenths, so 1 ms, and its two digits read as 10. Code 0 and codes not
    // listed give 0, on which ReadStandardHeaders refuses the file.
    switch (code) {
    case 2: return 0.125F;
    case 4: return 0.25F;
    case 8: return 0.5F;
    case 10: return 1;
    case 20: return 2;
    case 40: return 4;
    default: return 0;
    }
}

// Days count from 1, so day 32 of 2001 is 02/01/2001. A day past the end of the year runs on into
// the next one.
QString DateText(int year, int day) { return QDate(year, 1, 1).addDays(day - 1).toString("MM/dd/yyyy"); }

// The tolerance is relative, one part in ten thousand of `previous`: against 2 ms, a difference up
// to 0.0002 ms passes. When `previous` is 0, every other value differs.
bool Differs(float value, float previous) { return std::abs(value - previous) > std::abs(previous) * 1e-4F; }

/// The BCD fields of a general header block and of a channel set descriptor, by their first byte.
struct BcdField
{
    int Offset;
    const char* Name;
};

// Entries must stay in rising order of offset, here and in the channel set table, because
// BcdFieldAt keeps the last one that begins at or before the byte.
constexpr std::array GeneralBcdFields{
    BcdField{0, "file number"},
    BcdField{2, "format code"},
    BcdField{10, "year"},
    BcdField{11, "day"},
    BcdField{13, "hour"},
    BcdField{14, "minute"},
    BcdField{15, "second"},
    BcdField{22, "base scan interval"},
    BcdField{25, "record length"},
    BcdField{27, "scan types"},
    BcdField{28, "channel sets"},
    BcdField{29, "skew blocks"},
    BcdField{30, "extended header blocks"},
    BcdField{31, "external header blocks"},
};

constexpr std::array ChannelSetBcdFields{
    BcdField{0, "scan type"},          BcdField{1, "channel set number"}, BcdField{2, "start time"},
    BcdField{4, "end time"},           BcdField{8, "channels"},           BcdField{12, "alias frequency"},
    BcdField{14, "alias slope"},       BcdField{16, "low cut frequency"}, BcdField{18, "low cut slope"},
    BcdField{20, "notch frequencies"},
};

// A field has no stored length; it reaches to the next entry. Byte 26 of a general header is thus
// named "record length", which begins at 25.
template <std::size_t N>
const char* BcdFieldAt(const std::array<BcdField, N>& fields, qint64 offset)
{
    const char* name = "header";
    for (const BcdField& field : fields)
        if (field.Offset <= offset)
            name = field.Name;
    return name;
}

} // namespace

// `bytes` may span many blocks, so the bad byte's position is reduced to its place within one
// block before the name is looked up: byte 43 would be looked up as 11. `blockStart` is where
// `bytes` begins, counted from the start of the record headers.
bool SegdData::RefuseDigits(const QString& block, const FieldBytes& bytes, qint64 blockStart, bool channelSet)
{
    const qint64 within = bytes.BadDigitByte() % BlockSize;
    const char* field =
        channelSet ? BcdFieldAt(ChannelSetBcdFields, within) : BcdFieldAt(GeneralBcdFields, within);
    return Refuse(QString("%1 holds digits that are not decimal: its %2 at byte %3 of the file holds 0x%4")
                      .arg(block, field)
                      .arg(ByteInFile(blockStart + bytes.BadDigitByte()))
                      .arg(bytes.U8(bytes.BadDigitByte()), 2, 16, QChar('0')));
}

// Only the last two digits choose the sample layout, so 8058 and 58 both give Ieee32. Int16 is not
// chosen here by any code, and None marks a code that SelectFormat refuses.
SegdSamples SegdSamplesOf(int formatCode)
{
    switch (formatCode % 100) {
    case 15: return SegdSamples::Bits20;
    case 22: return SegdSamples::Quaternary8;
    case 24: return SegdSamples::Quaternary16;
    case 36: return SegdSamples::Int24;
    case 38: return SegdSamples::Int32;
    case 42: return SegdSamples::Hex8;
    case 44: return SegdSamples::Hex16;
    case 48: return SegdSamples::Ibm32;
    case 58: return SegdSamples::Ieee32;
    default: return SegdSamples::None;
    }
}

// The result is fractional because a 20-bit sample takes two and a half bytes. Callers multiply by
// the sample count first and cut to whole bytes afterwards; rounding the size itself would
// misplace each following trace.
float SegdBytesPerSample(SegdSamples samples)
{
    switch (samples) {
    case SegdSamples::Bits20: return 2.5F;
    case SegdSamples::Quaternary8:
    case SegdSamples::Hex8: return 1;
    case SegdSamples::Quaternary16:
    case SegdSamples::Hex16:
    case SegdSamples::Int16: return 2;
    case SegdSamples::Int24: return 3;
    case SegdSamples::Int32:
    case SegdSamples::Ibm32:
    case SegdSamples::Ieee32: return 4;
    case SegdSamples::None: break;
    }
    return 0;
}

// Needs the source and receiver positions in the header beforehand. The source line comes as an
// argument, and the header's own SourceLine is not consulted.
void SetMidpointGeometry(TraceHeaderValues& header, double sourceLine)
{
    constexpr double Pi = 3.14159;
    const double east = header.ReceiverEasting - header.SourceEasting;
    const double north = header.ReceiverNorthing - header.SourceNorthing;
    header.CmpLine = (header.ReceiverLine + sourceLine) / 2;
    header.CmpLocation = (header.SourceLocation + header.ReceiverLocation) / 2;
    header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
    header.CmpNorthing = (header.SourceNorthing + header.ReceiverNorthing) / 2;
    header.CmpElevation = (header.SourceElevation + header.ReceiverElevation) / 2;
    // The angle of atan2 runs anticlockwise from east; the factor -100 turns it clockwise and lets
    // trunc cut it to hundredths. A receiver due north of its source gives 90, then -90, and after
    // the correction below 270.
    double azimuth = std::trunc(std::atan2(north, east) * 180 / Pi * -100) / 100;
    if (azimuth < 0)
        azimuth += 360;
    header.Azimuth = azimuth;
    header.Offset = std::sqrt(east * east + north * north);
}

// The description tells of the samples as they are handed on, 4-byte floats, whatever code the
// file uses. The file's own layout is kept apart in m_samples and m_bytesPerSample.
SegdData::SegdData(std::unique_ptr<VokDevice> device, bool seismicChannelsOnly)
    : FieldData(std::move(device)), m_seismicOnly(seismicChannelsOnly)
{
    FormatKind = DataFormatKind::Segd;
    SwapBytes = true;
    SampleFormatCode = SampleFormat::IeeeFloat;
    BytesPerSample = 4;
}

SegdData::~SegdData() = default;

bool SegdData::SeekTo(qint64 position)
{
    // A position equal to the size is allowed: SkipTraces arrives there when the skipped channel
    // set is the last thing in the file.
    if (position > m_device->Size())
        return Refuse(QString("the headers begin at byte %1, beyond the end,").arg(position));
    return m_device->Seek(position) || TakeDeviceFailure();
}

// The layout and its sample size change together, and only for a known code, so a refused code
// leaves the previous pair in place.
bool SegdData::SelectFormat(int formatCode)
{
    const SegdSamples samples = SegdSamplesOf(formatCode);
    if (samples == SegdSamples::None)
        return Refuse(QString("unknown SEGD format code %1").arg(formatCode));
    m_samples = samples;
    m_bytesPerSample = SegdBytesPerSample(samples);
    return true;
}

// Sets the output format anew for each file and drops the trace headers of the file before, then
// lets the header reading decide whether the file is accepted.
bool SegdData::DescribeFile()
{
    SampleFormatCode = SampleFormat::IeeeFloat;
    BytesPerSample = 4;
    m_traceHeaders.clear();
    return ReadRecordHeaders();
}

bool SegdData::ReadRecordHeaders() { return ReadStandardHeaders(0, false); }

// Reads the headers in growing steps, since each part tells how long the next one is: the first
// block counts the general blocks, and these count everything else. `start` is where the record
// begins in the file, and `extraSample` adds one sample to each computed trace length. Returns
// false as soon as one step fails or refuses.
bool SegdData::ReadStandardHeaders(qint64 start, bool extraSample)
{
    m_navigationText = QString(1024, ' ');
    m_headerStart = start;
    QByteArray general;
    if (!SeekTo(start) || !ReadExactly(BlockSize, general, "the general header"))
        return false;
    const FieldBytes first(general);
    // The nibble counts the blocks after the first: 0x21 in byte 11 means two more, three in all.
    // The other nibble of that byte belongs to the day.
    m_generalBlocks = 1 + first.Nibble(11, 0);
    QByteArray more;
    if (m_generalBlocks >= 2) {
        // Revision 3 lays out its general headers and channel sets otherwise, so its number is read before
        // anything that depends on the layout.
        if (!ReadExactly(BlockSize, more, "the general header blocks"))
            return false;
        general += more;
        if (!RefuseRevision3(FieldBytes(general)))
            return false;
    }
    // Only what is still missing is asked for: with three general blocks 96 - 64 = 32 bytes, with
    // one or two blocks 0.
    if (!ReadExactly(qint64(m_generalBlocks) * BlockSize - general.size(), more, "the general header blocks"))
        return false;
    general += more;
    const FieldBytes gh(general);
    const bool block2 = m_generalBlocks >= 2;

    // The counts of channel sets, extended and external blocks are two BCD digits unless the byte
    // is 0xFF, which points to a 16-bit binary count in the second general block. That escape is
    // honoured only when the second block exists.
    m_scanTypes = gh.Bcd(27, 2);
    m_channelSetsPerScanType = gh.U8(28) == 0xFF && block2 ? gh.U16(35) : gh.Bcd(28, 2);
    m_skewBlocks = gh.Bcd(29, 2);
    m_extendedBlocks = gh.U8(30) == 0xFF && block2 ? gh.U16(37) : gh.Bcd(30, 2);
    m_externalBlocks = gh.U8(31) == 0xFF && block2 ? gh.U16(39) : gh.Bcd(31, 2);
    const qint64 channelSetCount = qint64(m_scanTypes) * m_channelSetsPerScanType;
    // Skew blocks follow each scan type, so their count is multiplied by the scan types. One scan
    // type with two channel sets, no skew, two general and one external block makes 5 blocks, or
    // 160 bytes. ReadChannelSets must step by the same layout.
    m_recordHeaderSize = (qint64(m_skewBlocks) * m_scanTypes + channelSetCount + m_generalBlocks +
                          m_extendedBlocks + m_externalBlocks) *
                         BlockSize;
    QByteArray rest;
    if (!ReadExactly(m_recordHeaderSize - general.size(), rest, "the record headers"))
        return false;
    m_recordHeaders = general + rest;
    const FieldBytes header(m_recordHeaders);

    // Four BCD digits end at 9999; a larger number is marked by 0xFFFF and stands as 24-bit binary
    // in the second block.
    m_fileNumber = header.U16(0) == 0xFFFF && block2 ? header.U24(32) : header.Bcd(0, 4);
    m_formatCode = header.Bcd(2, 4);
    const int year = header.Bcd(10, 2);
    const int day = header.Bcd(11, 1, 3);
    // Two-digit years below 50 belong to this century: 49 gives 2049 and 50 gives 1950.
    m_recordDate = DateText(year < 50 ? 2000 + year : 1900 + year, day);
    m_recordTime = QString("%1:%2:%3").arg(header.Bcd(13, 2)).arg(header.Bcd(14, 2)).arg(header.Bcd(15, 2));
    const int scanCode = header.Bcd(22, 2);
    // Three F digits mark a length held elsewhere. They are not asked for as BCD, or the mark
    // itself would be taken for bad digits.
    const bool extendedLength = header.Nibble(25, 1) == 0xF && header.U8(26) == 0xFF;
    const int lengthDigits = extendedLength ? 0 : header.Bcd(25, 1, 3);
    // Taken before the manufacturer's fields below are read, so that what stands in those cannot
    // cause a refusal.
    const bool badDigits = header.HasBadDigits();
    m_manufacturerCode = header.BcdAsStored(16, 0, 2);
    m_manufacturerSerial = header.BcdAsStored(17, 0, 4);
    m_bytesPerScan = header.BcdAsStored(19, 0, 6);
    m_recordType = header.Nibble(25, 0);
    if (badDigits)
        return RefuseDigits(QString("the general header of field file %1").arg(m_fileNumber), header, 0,
                            false);
    if (!SelectFormat(m_formatCode))
        return false;
    SampleInterval = IntervalOfScanCode(scanCode);
    if (SampleInterval <= 0)
        return Refuse(QString("unknown base scan interval %1 at byte %2").arg(scanCode).arg(ByteInFile(22)));
    // The three digits count tenths of 1.024 seconds: 060 gives 60 * 102.4 = 6144 ms. A fraction
    // is cut, so 001 gives 102. The extended length is used as it stands.
    m_recordLength = extendedLength ? static_cast<float>(header.U24(46))
                                    : std::trunc(static_cast<float>(lengthDigits) * 102.4F);
    // The field's name and byte are remembered for ReadRecord, whose message about a changed
    // length has to point at the field that was really used.
    m_recordLengthField = extendedLength ? "extended record length" : "record length";
    m_recordLengthAt = extendedLength ? 46 : 25;
    m_channelSetsAt = 28;

    // Major and minor number have a byte each, the minor as hundredths: 2 and 1 give 2.01. It must
    // be known before the channel sets are decoded, as the descale field depends on it. A file
    // with a single general block counts as revision 0.
    m_revision = block2 ? static_cast<float>(header.I8(42)) + static_cast<float>(header.I8(43)) / 100 : 0;
    m_trailerBlocks = block2 ? header.U16(44) : 0;
    // These fields lie in the third general block, bytes 64 to 95. The source point has a fraction
    // in ten-thousandths: 1200 and 5000 give 1200.5.
    if (m_generalBlocks > 2) {
        m_sourceLine = static_cast<float>(header.I24(67));
        m_sourcePoint = static_cast<float>(header.I24(72) + header.U16(75) / 10'000.0);
        m_sourcePointIndex = header.U8(77);
        m_sourceSet = header.U8(83);
    }
    if (m_externalBlocks > 1) {
        // External blocks are the last of the headers, so the second one is found by counting back
        // from their end: with 320 bytes of headers and three external blocks it begins at 320 -
        // 64 = 256.
        const qint64 second = m_recordHeaderSize - qint64(m_externalBlocks - 1) * BlockSize;
        m_sourceEasting = header.I24(second + 17) / 10.0;
        m_sourceNorthing = header.I24(second + 21) / 10.0;
        m_sourceElevation = header.I24(second + 25) / 10.0;
    }

    // The channel sets come first because the sample counts are worked out set by set from their
    // descriptors.
    return ReadChannelSets(header, channelSetCount) && TakeSampleCounts(extraSample);
}

// Returns true when reading may go on and false after refusing. `general` must hold the first two
// blocks, as the revision stands in bytes 42 and 43.
bool SegdData::RefuseRevision3(const FieldBytes& general)
{
    const int major = general.I8(42);
    if (major < 3)
        return true;
    const int fileNumber = general.U16(0) == 0xFFFF ? general.U24(32) : general.Bcd(0, 4);
    return Refuse(QString("field file %1 is SEG-D revision %2.%3, which this reader does not read (it reads "
                          "revisions 0 to 2): the \"%4\" format reads revision 3")
                      .arg(fileNumber)
                      .arg(major)
                      .arg(general.I8(43))
                      .arg(Revision3FormatName()));
}

// The channel set descriptors, in scan type order, each scan type's followed by its skew blocks.
bool SegdData::ReadChannelSets(const FieldBytes& header, qint64 channelSetCount)
{
    m_channelSets.clear();
    m_channelSets.reserve(channelSetCount);
    qint64 offset = qint64(m_generalBlocks) * BlockSize;
    for (int scan = 0; scan < m_scanTypes; ++scan) {
        for (int set = 0; set < m_channelSetsPerScanType; ++set, offset += BlockSize) {
            const FieldBytes descriptor = header.From(offset, BlockSize);
            // The set is added before its digits are checked, so the size of the list is already
            // its number, counted from 1, in the message.
            m_channelSets.push_back(DecodeChannelSet(descriptor));
            if (descriptor.HasBadDigits())
                return RefuseDigits(
                    QString("channel set %1 of field file %2").arg(m_channelSets.size()).arg(m_fileNumber),
                    descriptor, offset, true);
        }
        // The skew blocks are stepped over, not decoded; without this step the next scan type's
        // descriptors would be read from them.
        offset += qint64(m_skewBlocks) * BlockSize;
    }
    return true;
}

// The samples a trace of each channel set: from the record length and each set's interval, unless the
// traces state their count, which then wins and is said once a file.
bool SegdData::TakeSampleCounts(bool extraSample)
{
    std::vector<int> counts;
    if (!TakeSubscans(extraSample, counts))
        return false;
    // A copy of the computed counts, needed to see which ones the traces have replaced.
    const std::vector<int> given = counts;
    TakeStatedSampleCounts(counts);
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (counts[index] != given[index]) {
            WarnOnce(
                QString("Field file %1 (%2) states %3 samples a trace in channel set %4, where its record "
                        "length and sample interval give %5; the stated count is read.")
                    .arg(QString::number(m_fileNumber), Printable(m_device->FileName()),
                         QString::number(counts[index]), QString::number(index + 1),
                         QString::number(given[index])));
            // The first set that differs is enough for the warning; the counts of the others are
            // replaced without being named.
            break;
        }
    }
    return PlaceSampleCounts(counts);
}

// A channel set sampled 2^n times in each base scan interval has that much shorter an interval and as
// many times the samples. The traces of one record share one interval.
bool SegdData::TakeSubscans(bool extraSample, std::vector<int>& counts)
{
    // Kept aside because SampleInterval is overwritten below, while each set's interval is derived
    // from the base. With a base of 2 ms, exponent 1 gives 1 ms and exponent 2 gives 0.5 ms.
    const float baseInterval = SampleInterval;
    std::optional<float> recordInterval;
    counts.clear();
    for (SegdChannelSet& set : m_channelSets) {
        const int exponent = set.Descriptor.isEmpty() ? 0 : FieldBytes(set.Descriptor).Nibble(11, 0);
        const float interval = std::ldexp(baseInterval, -exponent);
        if (exponent > 0)
            set.SampleInterval = interval;
        // A count beyond the integers is clipped, and then refused as more than the file holds.
        const int samples = numerics::truncate_to(double((m_recordLength + 0.05F) / interval));
        counts.push_back(samples < INT_MAX && extraSample ? samples + 1 : samples);
        // Skipped auxiliary sets still need a count, as their bytes must be stepped over, but
        // their interval does not bind the record.
        if (m_seismicOnly && !set.IsSeismic())
            continue;
        if (recordInterval && Differs(interval, *recordInterval))
            return Refuse(QString("field file %1 samples its channel sets at %2 and at %3 ms, but its traces "
                                  "must share one interval")
                              .arg(m_fileNumber)
                              .arg(*recordInterval)
                              .arg(interval));
        recordInterval = interval;
    }
    // When no set took part in the comparison, the base interval stays.
    if (recordInterval)
        SampleInterval = *recordInterval;
    return true;
}

// Reads one 32-byte descriptor. Bad BCD digits are not handled here; the caller asks the same
// `descriptor` for them afterwards. The raw bytes are copied into the set, where TakeSubscans
// reads them again.
SegdChannelSet SegdData::DecodeChannelSet(const FieldBytes& descriptor)
{
    SegdChannelSet set;
    set.Descriptor = QByteArray(descriptor.Span().data(), static_cast<qsizetype>(descriptor.Size()));
    set.ScanType = descriptor.Bcd(0, 2);
    set.Number = descriptor.U8(1) == 0xFF ? descriptor.U16(26) : descriptor.Bcd(1, 2);
    set.StartTime = descriptor.U16(2);
    set.EndTime = descriptor.U16(4);
    // Both forms hold a sign bit and a magnitude as the exponent of 2. From revision 1 on it is a
    // word with byte 7 as its high half, in steps of 1/1024: 0x0800 is 2048 / 1024 = 2, a factor
    // of 4. Earlier files have byte 7 alone, in quarters: 0x08 is also 2, and 0x88 is -2, a factor
    // of 0.25.
    if (m_revision > 0) {
        const int word = descriptor.U8(7) << 8 | descriptor.U8(6);
        const double exponent = (word & 0x7FFF) / 1024.0;
        set.Descale = static_cast<float>(std::pow(2.0, word & 0x8000 ? -exponent : exponent));
    } else {
        const int byte = descriptor.U8(7);
        const double exponent = (byte & 0x7F) * 0.25;
        set.Descale = static_cast<float>(std::pow(2.0, byte & 0x80 ? -exponent : exponent));
    }
    set.Channels = descriptor.Bcd(8, 4);
    set.Type = descriptor.Nibble(10, 0);
    set.Subscans = 1 << descriptor.Nibble(11, 0);
    set.GainControl = descriptor.Nibble(11, 1);
    set.AliasFrequency = descriptor.Bcd(12, 4);
    set.AliasSlope = descriptor.Bcd(14, 4);
    set.LowCutFrequency = descriptor.Bcd(16, 4);
    set.LowCutSlope = descriptor.Bcd(18, 4);
    for (int notch = 0; notch < 3; ++notch)
        set.Notches[notch] = descriptor.Bcd(20 + 2 * notch, 4);
    // This count, at most 15, sets the length of each trace header in the set, and ReadTraceBytes
    // compares it with the trace's own.
    set.Extensions = descriptor.Nibble(28, 1);
    set.ExtendedHeaderFlag = descriptor.Nibble(28, 0) != 0;
    set.VerticalStack = descriptor.U8(29);
    set.StreamerCable = descriptor.U8(30);
    set.ArrayForming = descriptor.U8(31);
    return set;
}

// Looks at the first trace of each channel set for a stated count and puts it over the computed
// one. It refuses nothing: where the file ends early or a read fails, it stops and leaves the
// remaining counts as computed, and the size checks in FinishRecordHeaders decide.
void SegdData::TakeStatedSampleCounts(std::vector<int>& counts)
{
    if (m_revision < 2 || m_revision >= 3 || counts.size() != m_channelSets.size())
        return;
    // Extension 1 of a trace header holds the count at its bytes 8-10.
    constexpr qint64 statedEnd = 20 + 10;
    qint64 position = m_headerStart + m_recordHeaderSize;
    for (std::size_t index = 0; index < m_channelSets.size(); ++index) {
        const SegdChannelSet& set = m_channelSets[index];
        // A set without channels takes no room in the file, so the position stays as it is.
        if (set.Channels < 1)
            continue;
        if (set.Extensions >= 1) {
            QByteArray header;
            if (position + statedEnd > m_device->Size() || !m_device->Seek(position))
                return;
            header.resize(statedEnd);
            if (!m_device->Read(std::span(header.data(), header.size())) ||
                m_device->BytesRead() != statedEnd)
                return;
            // Byte 27 is byte 8 of the extension counted from 1, behind the 20 bytes of the basic
            // header. A stated 0 means no count is given.
            if (const int stated = FieldBytes(header).U24(27); stated > 0)
                counts[index] = stated;
        }
        // Uses the count just taken, for a wrong one would put the next set's first trace at the
        // wrong byte. Two channels with one extension and 1000 four-byte samples take 2 * (20 + 32
        // + 4000) = 8104 bytes. TraceBytes must keep the same formula.
        position += qint64(set.Channels) * (20 + 32 * qint64(set.Extensions) +
                                            static_cast<qint64>(counts[index] * double(m_bytesPerSample)));
    }
}

bool SegdData::PlaceSampleCounts(const std::vector<int>& counts)
{
    // The record's count is that of its first seismic channel set, or of its first set of any kind.
    int recordCount = 0;
    // The first pass takes seismic sets only, the second any set that is read at all. Both stop at
    // the first count that is not 0.
    for (const bool seismic : {true, false}) {
        for (std::size_t index = 0; index < m_channelSets.size() && recordCount == 0; ++index) {
            const SegdChannelSet& set = m_channelSets[index];
            if (set.Channels > 0 && (set.IsSeismic() || !seismic) && (set.IsSeismic() || !m_seismicOnly))
                recordCount = counts[index];
        }
    }
    if (recordCount == 0 && !counts.empty())
        recordCount = counts.front();
    // Only a set that departs from the record's count gets its own: with 3001 for the seismic and
    // 1501 for an auxiliary set, 1501 is stored in the latter, and SamplesOf gives the others the
    // common count.
    for (std::size_t index = 0; index < m_channelSets.size(); ++index) {
        if (counts[index] != recordCount)
            m_channelSets[index].SampleCount = counts[index];
    }
    return FinishRecordHeaders(recordCount);
}

// The last gate of the header reading: traces, samples and bytes must agree with the file before
// its trace total is set. A refusal here keeps ReadRecord from working with sizes that the file
// does not bear out.
bool SegdData::FinishRecordHeaders(int samplesPerTrace)
{
    m_seismicTraces = m_auxiliaryTraces = 0;
    for (const SegdChannelSet& set : m_channelSets)
        (set.IsSeismic() ? m_seismicTraces : m_auxiliaryTraces) += set.Channels;
    // Auxiliary traces that are left out do not count for the record, though they still lie in the
    // file and are part of the byte sum below.
    TracesPerRecord = m_seismicTraces + (m_seismicOnly ? 0 : m_auxiliaryTraces);
    if (TracesPerRecord < 1) {
        Refuse(QString(m_noTracesText).arg(m_fileNumber) +
               QString(" Its %1 channel sets hold %2 seismic and %3 auxiliary traces (the channel sets "
                       "counted at byte %4),")
                   .arg(m_channelSets.size())
                   .arg(m_seismicTraces)
                   .arg(m_auxiliaryTraces)
                   .arg(ByteInFile(m_channelSetsAt)));
        // Explains the case where the file does hold traces, but all of them are auxiliary and
        // only seismic ones are wanted.
        if (m_explainsStrippedTraces && m_seismicOnly && m_auxiliaryTraces > 0) {
            Console()->Error(QString("Aux traces are not being output - number of aux traces is %1.")
                                 .arg(m_auxiliaryTraces),
                             true);
            Console()->Error(QString("            - number of seismic traces is %1.").arg(m_seismicTraces),
                             true);
        }
        return false;
    }
    // A record without a common count can still be read if every channel set has a count of its
    // own.
    if (samplesPerTrace < 1 &&
        std::ranges::any_of(m_channelSets, [](const SegdChannelSet& set) { return set.SampleCount < 1; }))
        return Refuse(QString("field file %1 gives no samples per trace").arg(m_fileNumber));
    // Comes before the count is used further, so that a clipped or absurd count is turned away
    // first.
    if (samplesPerTrace > 0 && !SamplesFitFile(samplesPerTrace))
        return RefuseSamples(samplesPerTrace);
    if (samplesPerTrace > 0)
        CheckFileSamples(samplesPerTrace, m_device->FileName());

    // Sums all channel sets, skipped ones too. With 160 bytes of headers and two traces of 4052
    // bytes it reaches 8264.
    qint64 bytes = m_headerStart + m_recordHeaderSize;
    for (const SegdChannelSet& set : m_channelSets)
        bytes += qint64(set.Channels) * TraceBytes(set);
    const qint64 size = m_device->Size();
    if (bytes > size)
        return Refuse(QString("field file %1 announces %2 bytes of headers and traces, but holds %3")
                          .arg(m_fileNumber)
                          .arg(bytes)
                          .arg(size));
    // Bytes beyond the traces and the general trailer would be traces that the headers do not describe.
    const qint64 announced = bytes + qint64(BlockSize) * m_trailerBlocks;
    // The trailer is allowed, not demanded: with a sum of 8264 and one trailer block, sizes from
    // 8264 to 8296 pass.
    if (size > announced)
        return Refuse(QString("field file %1 announces %2 bytes of headers, traces and trailer, but holds %3")
                          .arg(m_fileNumber)
                          .arg(announced)
                          .arg(size));
    m_traceHeaders.clear();
    TotalTraces = TracesPerRecord;
    return true;
}

// A rough bound: one trace alone must not exceed the whole file. The product is formed in floating
// point, so a large count cannot overflow, and at least one byte a sample is assumed, so the bound
// holds even where the sample size is 0.
bool SegdData::SamplesFitFile(qint64 samples) const
{
    return double(samples) * std::max(m_bytesPerSample, 1.0F) <= double(m_device->Size());
}

bool SegdData::RefuseSamples(qint64 samples)
{
    return Refuse(QString("field file %1 announces %2 samples a trace, more than the file holds")
                      .arg(m_fileNumber)
                      .arg(samples));
}

// A set whose count is not positive shares the count of the record.
int SegdData::SamplesOf(const SegdChannelSet& set) const
{
    return set.SampleCount > 0 ? set.SampleCount : SamplesInFile();
}

// The full length of one trace in the file: 20 bytes of header, 32 for each extension, then the
// samples. With one extension and 1000 samples of 20 bits that is 20 + 32 + 2500 = 2552. Skipping,
// reading and the size check all rely on it.
qint64 SegdData::TraceBytes(const SegdChannelSet& set) const
{
    return 20 + 32 * qint64(set.Extensions) + static_cast<qint64>(SamplesOf(set) * double(m_bytesPerSample));
}

// Fills `record` with the traces of one file. The first record sets the interval and length that
// later files must match, within the tolerance of Differs. On failure `record` may be partly
// filled and must not be used.
bool SegdData::ReadRecord(SeismicRecord& record)
{
    if (!TakeFile())
        return false;
    if (RecordsRead() == 0) {
        m_firstInterval = SampleInterval;
        m_firstLength = m_recordLength;
        m_firstFile = Printable(FilePath());
    } else {
        if (Differs(SampleInterval, m_firstInterval))
            return Refuse(
                QString("Sample interval changed - all files must use the same sample interval. "
                        "Field file %1 is sampled at %2 ms, the first file at %3 ms (by the base scan "
                        "interval at byte %4 of each), in file: %5 and")
                    .arg(m_fileNumber)
                    .arg(SampleInterval)
                    .arg(m_firstInterval)
                    .arg(ByteInFile(22))
                    .arg(m_firstFile));
        if (Differs(m_recordLength, m_firstLength))
            return Refuse(
                QString("Record length of traces changed - all files must use the same trace length. "
                        "Field file %1 records %2 ms, the first file %3 ms (by the %4 at byte %5 of "
                        "each), in file: %6 and")
                    .arg(m_fileNumber)
                    .arg(m_recordLength)
                    .arg(m_firstLength)
                    .arg(m_recordLengthField)
                    .arg(ByteInFile(m_recordLengthAt))
                    .arg(m_firstFile));
    }

    // The traces are sized without being cleared, so ReadTrace has to set every sample and reset
    // every header.
    record.ResizeForOverwrite(TracesPerRecord);
    m_traceCounter = m_seismicCounter = 0;
    m_traceHeaders.clear();
    m_traceHeaders.reserve(TracesPerRecord);
    // Needed even right after the headers, because TakeStatedSampleCounts may have left the device
    // somewhere among the traces.
    if (!SeekTo(m_headerStart + m_recordHeaderSize))
        return false;
    // The loop runs on a member because ReadTrace and DecodeTraceHeader find the current channel
    // set through it.
    for (m_channelSetIndex = 0; m_channelSetIndex < std::ssize(m_channelSets); ++m_channelSetIndex) {
        const SegdChannelSet& set = m_channelSets[m_channelSetIndex];
        // The unwanted traces still have to be passed, or the next set would be read from the
        // wrong place.
        if (m_seismicOnly && !set.IsSeismic()) {
            if (!SkipTraces(set))
                return false;
            continue;
        }
        for (int channel = 0; channel < set.Channels; ++channel) {
            if (m_traceCounter >= record.TraceCount())
                return Refuse(QString("field file %1 has more traces than its record").arg(m_fileNumber));
            if (!ReadTrace(record[m_traceCounter]))
                return false;
        }
    }
    // Reached only when every wanted trace has been read; each failure above returns before it.
    RecordTaken();
    return true;
}

// What a file that the recorder did not finish holds, against what its headers declare.
QString SegdData::CutTrace() const
{
    return QString(
               "trace %1 of field file %2 is cut short: the file holds %3 whole traces of the %4 that its "
               "headers declare, and the record is refused")
        .arg(m_traceCounter + 1)
        .arg(m_fileNumber)
        .arg(m_traceCounter)
        .arg(TracesPerRecord);
}

// Counts from the present position, so the device must stand at the first trace of `set`.
bool SegdData::SkipTraces(const SegdChannelSet& set)
{
    const qint64 position = m_device->Position() + qint64(set.Channels) * TraceBytes(set);
    return SeekTo(position);
}

bool SegdData::ReadTraceBytes(const SegdChannelSet& set, qint64 headerSize)
{
    const qint64 count = TraceBytes(set);
    // Compared before the buffer grows, so a length that the file cannot supply costs no memory.
    if (count > m_device->Size() - m_device->Position())
        return Refuse(CutTrace());
    // The buffer only grows and may be longer than the present trace; its tail then holds old
    // bytes. Users must go by TraceBytes, not by its size.
    if (m_traceBytes.size() < count)
        m_traceBytes.resize(count);
    // A read that fails while the device reports no error is not a device failure; it falls
    // through to the byte count below and is refused as a cut trace.
    if (!m_device->Read(std::span(m_traceBytes.data(), count)) && m_device->Status() != DeviceStatus::Success)
        return TakeDeviceFailure();
    if (m_device->BytesRead() != count)
        return Refuse(CutTrace());
    m_traceHeader = FieldBytes(std::span<const char>(m_traceBytes.constData(), headerSize));
    // The trace length was worked out with the set's extension count. If the trace has another
    // one, its samples begin elsewhere and header bytes would be decoded as samples.
    if (const int own = m_traceHeader.U8(9); own != set.Extensions)
        return Refuse(
            QString(
                "trace %1 of field file %2 counts %3 trace header extensions where its channel set counts %4")
                .arg(m_traceCounter + 1)
                .arg(m_fileNumber)
                .arg(own)
                .arg(set.Extensions));
    return true;
}

// Reads the trace at the device's position, which must belong to the set at m_channelSetIndex. It
// decodes the header, fills `trace.Header`, then decodes and scales the samples.
bool SegdData::ReadTrace(SeismicTrace& trace)
{
    const SegdChannelSet& set = m_channelSets[m_channelSetIndex];
    const qint64 headerSize = 20 + 32 * qint64(set.Extensions);
    if (!ReadTraceBytes(set, headerSize))
        return false;
    DecodeTraceHeader(m_traceHeader);
    // Refers to the entry that DecodeTraceHeader has just added; it must not be used after another
    // one is added.
    const SegdTraceHeader& decoded = m_traceHeaders.back();

    ++m_traceCounter;
    trace.ResetHeader();
    TraceHeaderValues& header = trace.Header;
    header.SampleInterval = SampleInterval;
    header.TraceNumber = m_traceCounter;
    // Seismic traces are numbered 1, 2, 3 among themselves. Others get the negative of their place
    // in the record, so an auxiliary trace read third is channel -3 and cannot clash with a
    // seismic one.
    header.Channel = set.IsSeismic() ? ++m_seismicCounter : -m_traceCounter;
    header.FieldFile = m_fileNumber;
    header.TraceType = set.IsSeismic() ? 1 : 4;
    header.ReceiverLine = decoded.ReceiverLine;
    header.ReceiverLocation = decoded.ReceiverPoint;
    header.ReceiverEasting = decoded.ReceiverEasting;
    header.ReceiverNorthing = decoded.ReceiverNorthing;
    header.ReceiverElevation = decoded.ReceiverElevation;
    header.SourceEasting = m_sourceEasting;
    header.SourceNorthing = m_sourceNorthing;
    header.SourceElevation = m_sourceElevation;
    header.SourceLine = static_cast<int>(m_sourceLine);
    header.SourceLocation = m_sourcePoint;
    // Navigation values, when there are any, must come after the header's own source position,
    // since they replace it.
    if (m_navigation) {
        header.SourceEasting = NavigationEasting();
        header.SourceNorthing = NavigationNorthing();
        header.Azimuth = NavigationAzimuth();
        header.SourceLocation = NavigationShotPoint();
        header.SourceLine = 1;
        header.SourceElevation = NavigationValue();
    }

    const int count = SamplesOf(set);
    const auto samples = std::span<const char>(m_traceBytes.constData() + headerSize,
                                               static_cast<std::size_t>(TraceBytes(set) - headerSize));
    DecodeSamples(set, samples, count);
    trace.SetSampleCount(SamplesPerTrace);
    // Every trace has the record's length. In a record of 3001 samples a set with 1501 keeps them
    // all and gets 1500 zeros; a longer set is cut.
    const int kept = std::min(count, SamplesPerTrace);
    std::span<double> target = trace.Samples();
    // A factor of 0 counts as no scaling, as multiplying by it would wipe out the trace.
    const double descale = set.Descale;
    for (int index = 0; index < kept; ++index)
        target[index] = descale != 0 ? m_floats[index] * descale : m_floats[index];
    std::fill(target.begin() + kept, target.end(), 0.0);
    // Taken last, so that it covers the scaled samples and the zeros behind them.
    trace.MaximumAbsoluteSample = trace.LargestMagnitude();
    ++m_currentTrace;
    return true;
}

// Turns the raw bytes into `count` values in m_floats. These are set to 0 first, so samples that
// `bytes` is too short to hold stay 0. The descale factor is not applied here; ReadTrace does
// that.
void SegdData::DecodeSamples(const SegdChannelSet&, std::span<const char> bytes, int count)
{
    m_floats.assign(count, 0.0F);
    const std::span<float> values(m_floats);
    // Copies whole words only, as many as both `count` and the bytes allow: 10 bytes hold two
    // 4-byte words. The copy also gives them the alignment that the raw buffer does not promise at
    // this place.
    const auto words = [&](int size) {
        m_words.resize(std::min<qint64>(count, std::ssize(bytes) / size));
        std::memcpy(m_words.data(), bytes.data(), m_words.size() * size);
        return m_words.size();
    };
    // The words are counted, and their buffer sized, before it is handed on.
    const auto swapWords = [&](std::size_t wordCount) {
        numerics::byteswap_array32(m_words.data(), static_cast<std::ptrdiff_t>(wordCount));
    };
    switch (m_samples) {
    case SegdSamples::Bits20:
        Segd20BitToFloat(bytes, values);
        // Only this layout needs the extra factor; the other converters' values are used as they
        // come.
        for (float& value : m_floats)
            value *= Scale20Bit;
        break;
    case SegdSamples::Quaternary8: SegdQuat8ToFloat(bytes, values); break;
    case SegdSamples::Quaternary16: SegdQuat16ToFloat(bytes, values); break;
    case SegdSamples::Hex8: SegdHex8ToFloat(bytes, values); break;
    // The converter takes the raw three-byte groups, so there is no word swap here; the widened
    // integers then go the same way as Int32.
    case SegdSamples::Int24:
        m_words.resize(count);
        Int24ArrayToInt32(bytes, m_words);
        Int32ToFloat(m_words, values);
        break;
    case SegdSamples::Int32:
        swapWords(words(4));
        Int32ToFloat(m_words, values);
        break;
    case SegdSamples::Ibm32: {
        swapWords(words(4));
        const auto ibm = std::span(reinterpret_cast<const std::uint32_t*>(m_words.data()), m_words.size());
        IbmToFloat(ibm, values);
        break;
    }
    // Already floats in the file: once the bytes are swapped, the bit patterns are copied as they
    // are, without a numeric conversion.
    case SegdSamples::Ieee32:
        swapWords(words(4));
        std::memcpy(m_floats.data(), m_words.data(), m_words.size() * 4);
        break;
    // Both layouts are two-byte words and share the copy and the swap; they part only in how the
    // bits become a number.
    case SegdSamples::Hex16:
    case SegdSamples::Int16: {
        m_halves.resize(std::min<qint64>(count, std::ssize(bytes) / 2));
        std::memcpy(m_halves.data(), bytes.data(), m_halves.size() * 2);
        numerics::byteswap_array16(m_halves.data(), std::ssize(m_halves));
        if (m_samples == SegdSamples::Hex16)
            SegdHex16ToFloat(m_halves, values);
        else
            Int16ToFloat(std::span(reinterpret_cast<const std::int16_t*>(m_halves.data()), m_halves.size()),
                         values);
        break;
    }
    case SegdSamples::None: break;
    }
}

// Appends one entry for each trace read, and ReadTrace relies on it being the last. All ones in
// the file number or scan type point to a wider binary field further on.
void SegdData::DecodeTraceHeader(const FieldBytes& header)
{
    SegdTraceHeader decoded;
    decoded.ChannelSetIndex = m_channelSetIndex;
    decoded.ExtendedFileNumber = header.U24(17);
    decoded.FileNumber = header.U16(0) == 0xFFFF ? decoded.ExtendedFileNumber : header.BcdAsStored(0, 0, 4);
    decoded.ExtendedChannelSet = header.U16(15);
    decoded.ScanType = header.U8(2) == 0xFF ? decoded.ExtendedChannelSet : header.Nibble(2, 0);
    decoded.ChannelSet = header.BcdAsStored(3, 0, 2);
    decoded.TraceNumber = header.BcdAsStored(4, 0, 4);
    decoded.FirstTimingWord = header.I24(6);
    decoded.Extensions = header.U8(9);
    decoded.SampleSkew = header.U8(10);
    decoded.TraceEdit = header.U8(11);
    decoded.TimeBreakWindow = header.I24(12);
    // From here the values lie in the extensions, the first at bytes 20 to 51 and the second at 52
    // to 83. Byte 69 is thus byte 17 of the second, where the receiver's coordinates begin, in
    // tenths.
    decoded.ReceiverLine = header.I24(20);
    decoded.ReceiverPoint = header.I24(23);
    decoded.ReceiverPointIndex = header.U8(26);
    decoded.SamplesPerTrace = header.U24(27);
    decoded.ReceiverEasting = header.I24(69) / 10.0;
    decoded.ReceiverNorthing = header.I24(73) / 10.0;
    decoded.ReceiverElevation = header.I24(77) / 10.0;
    m_traceHeaders.push_back(decoded);
}

// The stored maximum is found again after scaling, or it would still describe the old samples.
// This also holds for a negative factor, which changes signs but not magnitudes.
void SegdData::Scale(SeismicTrace& trace, double factor)
{
    for (double& sample : trace.Samples())
        sample *= factor;
    trace.MaximumAbsoluteSample = trace.LargestMagnitude();
}

// Moves the reader to another file. The new device takes over only once it is open, so on failure
// the old one stays in use and false is returned; on success the old one is destroyed.
bool SegdData::SetFieldFile(const QString& path, int recordNumber)
{
    auto device = std::make_unique<DiskDevice>(Console(), path, OpenMode::Read);
    if (!device->IsOpen())
        return false;
    m_device = std::move(device);
    // Cleared before Start(), so that the result returned does not rest on the validity of the
    // file before.
    m_valid = false;
    Start();
    m_currentRecord = recordNumber;
    return IsValid();
}
