/*
 * Builds SEG-D and SEG-2 field files in memory and returns them as byte arrays. The two Bytes()
 * methods fill zeroed header buffers at fixed offsets through the small Put functions, then append
 * each trace's header and its encoded samples. Sizes are therefore settled before a field is
 * written, and fields left out read as zero. SEG-D numbers are big-endian or BCD, while SEG-2
 * takes its byte order from the file's own flag. Several fields can override a derived count or
 * size, so that a header may state something other than what the data holds.
 */
#include "support/fieldfiles/FieldFileWriters.h"

#include <QStringList>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Bytes in one SEG-D header block; the header's parts are counted in these.
constexpr int Block = 32;

// Writes the low `size` bytes of `value`; higher bits are dropped. The buffer must already reach
// offset + size. 0x3A55 in two bytes becomes 3A 55, or 55 3A with `big` false.
void Put(QByteArray& bytes, int offset, std::uint64_t value, int size, bool big = true)
{
    for (int index = 0; index < size; ++index) {
        const int shift = 8 * (big ? size - 1 - index : index);
        bytes[offset + index] = static_cast<char>(value >> shift & 0xFF);
    }
}

// The bit pattern goes through an integer, so the byte order in the file doesn't depend on the
// host's.
void PutFloat(QByteArray& bytes, int offset, float value)
{
    Put(bytes, offset, std::bit_cast<std::uint32_t>(value), 4);
}
void PutDouble(QByteArray& bytes, int offset, double value)
{
    Put(bytes, offset, std::bit_cast<std::uint64_t>(value), 8);
}

// `digits` decimal digits from the high nibble of `offset` on, or from its low nibble.
void PutBcd(QByteArray& bytes, int offset, int value, int digits, bool lowNibbleFirst = false)
{
    // Counts half bytes from `offset`: even ones are high nibbles, odd ones low. Three digits of
    // 123 from the low nibble put 1 in the first byte and 23 in the next.
    int nibble = lowNibbleFirst ? 1 : 0;
    for (int index = digits - 1; index >= 0; --index) {
        int divisor = 1;
        for (int power = 0; power < index; ++power)
            divisor *= 10;
        // Digits beyond the field are lost from the top: 12345 in four digits is written as 2345.
        const int digit = value / divisor % 10;
        const int at = offset + nibble / 2;
        const char byte = bytes.at(at);
        // Replaces one nibble and keeps the other, so a byte can be shared by two fields.
        bytes[at] = static_cast<char>(nibble % 2 == 0 ? (byte & 0x0F) | digit << 4 : (byte & 0xF0) | digit);
        ++nibble;
    }
}

// Returns exactly `count` samples, cut or filled with zeros. The last two digits of the code
// choose the encoding, so 8058 and 58 are alike; a code not listed gives no bytes at all.
QByteArray Encoded(int formatCode, const std::vector<float>& samples, int count)
{
    QByteArray bytes;
    std::vector<float> values(samples);
    values.resize(count, 0.0F);
    switch (formatCode % 100) {
    case 58:
        bytes.resize(4 * count);
        for (int index = 0; index < count; ++index)
            PutFloat(bytes, 4 * index, values[index]);
        break;
    case 48:
        bytes.resize(4 * count);
        for (int index = 0; index < count; ++index)
            Put(bytes, 4 * index, IbmWord(values[index]), 4);
        break;
    case 38:
        bytes.resize(4 * count);
        // The fraction is cut off, -2.7 giving -2. The step through a signed integer matters, as
        // converting a negative float straight to an unsigned type is undefined.
        for (int index = 0; index < count; ++index)
            Put(bytes, 4 * index, static_cast<std::uint32_t>(static_cast<std::int32_t>(values[index])), 4);
        break;
    case 36:
        bytes.resize(3 * count);
        // Three-byte two's complement: the mask drops the top byte, so -1 becomes FF FF FF.
        for (int index = 0; index < count; ++index)
            Put(bytes, 3 * index,
                static_cast<std::uint32_t>(static_cast<std::int32_t>(values[index])) & 0xFFFFFF, 3);
        break;
    default: break;
    }
    return bytes;
}

} // namespace

std::uint32_t IbmWord(float value)
{
    // Zero can't be normalised: the second loop below would multiply it for ever.
    if (value == 0)
        return 0;
    const std::uint32_t sign = value < 0 ? 0x80000000U : 0;
    double magnitude = std::abs(double(value));
    int exponent = 64;
    // The two loops bring the magnitude into the range from 1/16 up to, but not including, 1. For
    // finite floats the exponent stays between 27 and 96, within its seven bits.
    while (magnitude >= 1) {
        magnitude /= 16;
        ++exponent;
    }
    while (magnitude < 1.0 / 16) {
        magnitude *= 16;
        --exponent;
    }
    // A float has 24 significant bits, so the largest magnitude below 1 gives 0xFFFFFF and
    // rounding can't carry into the exponent.
    const auto fraction = static_cast<std::uint32_t>(std::llround(magnitude * 16777216.0));
    return sign | static_cast<std::uint32_t>(exponent) << 24 | (fraction & 0xFFFFFF);
}

// A positive SamplesPerTrace holds for every set. Otherwise the record length is divided by the
// set's interval: scan code 32 is 2 ms, so 1000 ms gives 500 samples, or 1000 with a subscan
// exponent of 1. The 0.05 keeps a quotient just under a whole number from losing a sample. A set
// past the end of the list counts as exponent 0.
int SegdFile::SampleCount(int set) const
{
    const int exponent = set < std::ssize(ChannelSets) ? ChannelSets[set].SubscanExponent : 0;
    return SamplesPerTrace > 0
               ? SamplesPerTrace
               : static_cast<int>(RecordLengthMs / (ScanCode / 16.0 / (1 << exponent)) + 0.05);
}

// The header runs in this order: general blocks, channel set descriptors, skew, extended and
// external blocks. `offset` walks through it, so each part must advance by the same size that
// headerSize counted for it.
QByteArray SegdFile::Bytes() const
{
    const bool rev3 = Kind == Layout::SercelRev3;
    const int channelSets = static_cast<int>(ChannelSets.size());
    const int generalBlocks = Kind == Layout::Standard ? GeneralBlocks : 3;
    // The Sercel layout needs its 32 blocks, 1024 bytes, since fields are written there up to byte
    // 591.
    const int extendedBlocks = Kind == Layout::Sercel ? 32 : ExtendedBlocks;
    QByteArray external = External;
    // Filled up to whole blocks: 33 bytes become 64, and an empty header stays empty.
    external = external.leftJustified((external.size() + Block - 1) / Block * Block, '\0');
    const int externalBlocks = static_cast<int>(external.size() / Block);
    const int descriptorSize = rev3 ? 96 : Block;
    const int headerSize = Block * generalBlocks + descriptorSize * channelSets + Block * SkewBlocks +
                           Block * extendedBlocks + static_cast<int>(external.size());
    QByteArray header(headerSize, '\0');

    // General header block 1.
    if (FileNumber > 9999) {
        // Four BCD digits can't hold the number, so FFFF marks it as standing in block 2, in
        // binary.
        Put(header, 0, 0xFFFF, 2);
    } else {
        PutBcd(header, 0, FileNumber, 4);
    }
    PutBcd(header, 2, FormatCode, 4);
    PutBcd(header, 10, Year, 2);
    // The number of blocks after the first, at most 15 in a nibble. This sets the whole byte, so
    // it must come before the day, whose first digit goes into the low nibble.
    header[11] = static_cast<char>((generalBlocks - 1 > 15 ? 15 : generalBlocks - 1) << 4);
    PutBcd(header, 11, Day, 3, true);
    PutBcd(header, 13, Hour, 2);
    PutBcd(header, 14, Minute, 2);
    PutBcd(header, 15, Second, 2);
    PutBcd(header, 16, Kind == Layout::Standard ? 20 : 13, 2);
    PutBcd(header, 17, 1234, 4);
    header[22] = static_cast<char>(rev3 ? 0xFF : ScanCode);
    header[25] = 0x80; // record type: normal
    // Three F nibbles instead of a length refer to block 2. Otherwise the length is in whole units
    // of 102.4 ms, 2000 ms giving 19. Both branches keep the record type in the high nibble of
    // byte 25, set just before.
    if (ExtendedRecordLength || rev3) {
        header[25] = static_cast<char>(header[25] | 0x0F);
        header[26] = static_cast<char>(0xFF);
    } else {
        PutBcd(header, 25, static_cast<int>(RecordLengthMs / 102.4), 3, true);
    }
    PutBcd(header, 27, 1, 2); // one scan type
    // Two BCD digits end at 99; FF refers to the binary count in block 2.
    if (rev3 || channelSets > 99) {
        header[28] = static_cast<char>(0xFF);
    } else {
        PutBcd(header, 28, channelSets, 2);
    }
    PutBcd(header, 29, SkewBlocks, 2);
    PutBcd(header, 30, rev3 ? 0 : extendedBlocks, 2);
    if (rev3)
        header[30] = static_cast<char>(0xFF);
    PutBcd(header, 31, externalBlocks, 2);
    if (rev3 || externalBlocks > 99)
        header[31] = static_cast<char>(0xFF);

    // Block 2.
    if (generalBlocks >= 2) {
        // With a single general block, byte 32 already belongs to what follows it, hence the
        // condition.
        Put(header, 32, FileNumber, 3);
        Put(header, 35, channelSets, 2);
        if (rev3) {
            Put(header, 37, extendedBlocks, 3);
            Put(header, 59, externalBlocks, 3);
            // Revision 3 has the record length and the scan interval in microseconds: scan code 32
            // gives 2000.
            Put(header, 48, static_cast<std::uint32_t>(RecordLengthMs) * 1000, 4);
            Put(header, 54, generalBlocks - 1, 2);
            Put(header, 56, static_cast<std::uint32_t>(ScanCode * 1000 / 16), 3);
        } else {
            Put(header, 37, extendedBlocks, 2);
            Put(header, 39, externalBlocks, 2);
            Put(header, 46, RecordLengthMs, 3);
        }
        header[42] = static_cast<char>(RevisionMajor);
        header[43] = static_cast<char>(RevisionMinor);
    }
    // Block 3: source line 12.5 and source point 101.25.
    if (generalBlocks >= 3) {
        Put(header, 67, 12, 3);
        // Fractions are in ten-thousandths: 5000 is the .5 of the line, and 2500 the .25 of the
        // point.
        Put(header, 70, 5000, 2);
        Put(header, 72, 101, 3);
        Put(header, 75, 2500, 2);
        header[77] = 1;
        header[83] = 2;
    }
    if (rev3)
        Put(header, 88, static_cast<std::uint32_t>(headerSize), 4);

    // Channel set descriptors.
    int offset = Block * generalBlocks;
    // The offset advances in the loop's head, so the `continue` of the revision 3 branch moves on
    // by a descriptor too.
    for (int index = 0; index < channelSets; ++index, offset += descriptorSize) {
        const SegdChannelSetSpec& set = ChannelSets[index];
        const int samples = SampleCount(index);
        if (rev3) {
            header[offset] = 0x01;
            Put(header, offset + 1, index + 1, 2);
            // Type 1, the seismic channels, is coded 16 here; the older descriptor gets the same
            // value by shifting the type into the high nibble.
            header[offset + 3] = static_cast<char>(set.Type == 1 ? 16 : set.Type);
            Put(header, offset + 12, static_cast<std::uint32_t>(samples), 4);
            PutFloat(header, offset + 16, set.Descale3);
            Put(header, offset + 20, set.Channels, 3);
            // The shift applies to the finished interval: 2000 microseconds with a subscan
            // exponent of 1 becomes 1000.
            Put(header, offset + 23, static_cast<std::uint32_t>(ScanCode * 1000 / 16 >> set.SubscanExponent),
                3);
            header[offset + 27] = static_cast<char>(set.Extensions);
            continue;
        }
        PutBcd(header, offset, 1, 2);
        PutBcd(header, offset + 1, index + 1, 2);
        // The set's end time, in steps of 2 ms: 3000 ms is written as 1500.
        Put(header, offset + 4, RecordLengthMs / 2, 2);
        header[offset + 6] = static_cast<char>(set.Descale7);
        header[offset + 7] = static_cast<char>(set.Descale8);
        PutBcd(header, offset + 8, set.Channels, 4);
        header[offset + 10] = static_cast<char>(set.Type << 4);
        header[offset + 11] = static_cast<char>(set.SubscanExponent << 4);
        PutBcd(header, offset + 12, 200, 4);
        PutBcd(header, offset + 16, 3, 4);
        header[offset + 28] = static_cast<char>(set.Extensions & 0x0F);
        header[offset + 29] = 1;
    }
    // The skew blocks are skipped and stay zero.
    offset += Block * SkewBlocks;

    // Every type other than 1 counts as auxiliary.
    int auxiliary = 0, seismic = 0;
    for (const SegdChannelSetSpec& set : ChannelSets)
        (set.Type == 1 ? seismic : auxiliary) += set.Channels;
    if (Kind == Layout::Sercel) {
        const int at = offset;
        Put(header, at + 0, RecordLengthMs, 4);
        Put(header, at + 4, ScanCode * 1000 / 16, 4);
        Put(header, at + 8, auxiliary + seismic, 4);
        // A value of zero or more replaces the counted channels here and in the next field; the
        // total before them keeps the real count.
        Put(header, at + 12, ExtendedAuxiliary >= 0 ? ExtendedAuxiliary : auxiliary, 4);
        Put(header, at + 16, ExtendedSeismic >= 0 ? ExtendedSeismic : seismic, 4);
        Put(header, at + 32, SampleCount(), 4);
        Put(header, at + 36, FileNumber, 4);
        PutDouble(header, at + 572, SourceEasting);
        PutDouble(header, at + 580, SourceNorthing);
        PutFloat(header, at + 588, SourceElevation);
    }
    offset += Block * extendedBlocks;
    // The padded external header replaces as many bytes as it has, so the header's length doesn't
    // change.
    header.replace(offset, external.size(), external);

    QByteArray file = Prefix + header;
    // Runs on through all channel sets without restarting; Receiver and Samples are asked by this
    // index, not by the channel number in the set.
    int traceIndex = 0;
    for (int setIndex = 0; setIndex < channelSets; ++setIndex) {
        const SegdChannelSetSpec& set = ChannelSets[setIndex];
        const int samples = SampleCount(setIndex);
        for (int channel = 0; channel < set.Channels; ++channel, ++traceIndex) {
            // Twenty bytes, then 32 for each extension. Extension 1 starts at byte 20, extension 2
            // at 52 and extension 7 at 212, which is why the fields below depend on the number of
            // extensions.
            QByteArray trace(20 + 32 * set.Extensions, '\0');
            PutBcd(trace, 0, FileNumber > 9999 ? 9999 : FileNumber, 4);
            if (FileNumber > 9999)
                Put(trace, 0, 0xFFFF, 2);
            PutBcd(trace, 2, 1, 2);
            PutBcd(trace, 3, setIndex + 1, 2);
            PutBcd(trace, 4, channel + 1, 4);
            trace[9] = static_cast<char>(set.Extensions);
            // The set number again, in binary, because the two BCD digits at byte 3 keep only its
            // last two digits from 100 on.
            Put(trace, 15, setIndex + 1, 2);
            Put(trace, 17, FileNumber, 3);
            if (set.Extensions >= 1) {
                Put(trace, 20, 7, 3);                                            // receiver line
                Put(trace, 23, static_cast<std::uint32_t>(100 + traceIndex), 3); // receiver point
                trace[26] = 1;
                Put(trace, 27, samples, 3);
                trace[40] = static_cast<char>(SensorType);
            }
            if (Kind != Layout::Standard) {
                // Without a Receiver function the coordinates are zero.
                const auto [easting, northing] = Receiver ? Receiver(traceIndex) : std::pair(0.0, 0.0);
                if (set.Extensions >= 2) {
                    PutDouble(trace, 52, easting);
                    PutDouble(trace, 60, northing);
                    PutFloat(trace, 68, 3.5F);
                }
                if (set.Extensions >= 7)
                    PutFloat(trace, 220, ConversionFactor);
            } else if (set.Extensions >= 2) {
                Put(trace, 69, 12345, 3); // receiver easting 1234.5
                Put(trace, 73, 67890, 3);
                Put(trace, 77, 105, 3);
            }
            file += trace;
            // Without a Samples function the trace is all zeros, at its full length.
            file += Encoded(FormatCode, Samples ? Samples(traceIndex) : std::vector<float>(), samples);
        }
    }
    return file;
}

namespace {

// Each entry is a two-byte length that counts itself, the text and a closing zero: "AB" has length
// 5. A zero length ends the list, which is then filled to a multiple of four bytes; an empty list
// is four zero bytes.
QByteArray StringList(const QStringList& strings, bool big)
{
    QByteArray list;
    for (const QString& text : strings) {
        QByteArray entry(2, '\0');
        entry += text.toLatin1();
        entry += '\0';
        Put(entry, 0, static_cast<std::uint64_t>(entry.size()), 2, big);
        list += entry;
    }
    list += QByteArray(2, '\0');
    while (list.size() % 4 != 0)
        list += '\0';
    return list;
}

// Groups of four samples in 10 bytes: a 16-bit word of four exponents, the first sample's in bits 0-3,
// the second's in bits 4-7 and so on, then the four 16-bit mantissas, negative ones as the one's
// complement of their magnitude. The last group is filled with zeros.
QByteArray Seg2TwentyBit(const std::vector<double>& samples, bool big)
{
    QByteArray bytes;
    for (std::size_t first = 0; first < samples.size(); first += 4) {
        QByteArray group(10, '\0');
        std::uint64_t exponents = 0;
        for (std::size_t member = 0; member < 4; ++member) {
            const double value = first + member < samples.size() ? samples[first + member] : 0.0;
            auto magnitude = static_cast<std::int64_t>(std::llround(std::abs(value)));
            int exponent = 0;
            // Halves the magnitude until it fits 15 bits: 100000 becomes 25000 with exponent 2.
            // Bits shifted out are lost, so 40001 reads back as 40000. The limit of 15 keeps the
            // exponent within its four bits.
            while (magnitude > 32767 && exponent < 15) {
                magnitude /= 2;
                ++exponent;
            }
            // -5 becomes FFFA. A small negative value that rounds to zero becomes FFFF, the
            // negative zero of one's complement.
            const std::uint64_t word = value < 0 ? ~static_cast<std::uint64_t>(magnitude) & 0xFFFF
                                                 : static_cast<std::uint64_t>(magnitude);
            exponents |= static_cast<std::uint64_t>(exponent) << (4 * member);
            Put(group, 2 + 2 * static_cast<int>(member), word, 2, big);
        }
        // Written last, once all four exponents are gathered, into the two bytes left free ahead
        // of the mantissas.
        Put(group, 0, exponents, 2, big);
        bytes += group;
    }
    return bytes;
}

// Format 3 packs samples in groups, so it can't go through the loop, which encodes them one by
// one. The integer formats cut off fractions and need values within their range. A format not
// listed gives no bytes.
QByteArray Seg2Samples(const Seg2Trace& trace, bool big)
{
    if (trace.Format == 3)
        return Seg2TwentyBit(trace.Samples, big);
    QByteArray bytes;
    for (const double value : trace.Samples) {
        QByteArray one;
        switch (trace.Format) {
        case 1:
            one.resize(2);
            Put(one, 0, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2, big);
            break;
        case 2:
            one.resize(4);
            Put(one, 0, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), 4, big);
            break;
        case 4:
            one.resize(4);
            Put(one, 0, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4, big);
            break;
        case 5:
            one.resize(8);
            Put(one, 0, std::bit_cast<std::uint64_t>(value), 8, big);
            break;
        default: break;
        }
        bytes += one;
    }
    return bytes;
}

} // namespace

// The file is its 32-byte descriptor, the trace pointers, the file's strings, and then for each
// trace a descriptor, strings and samples.
QByteArray Seg2File::Bytes() const
{
    const int traceCount = static_cast<int>(Traces.size());
    // The extra pointers stay zero and count in the size of the pointer block, but not in the
    // number of traces: two traces and one extra make 12 bytes.
    const int pointerBytes = 4 * (traceCount + ExtraPointers);
    QByteArray file(32 + pointerBytes, '\0');
    // Also tells a reader the byte order: the file starts with 55 3A when little-endian, and with
    // 3A 55 when big-endian.
    Put(file, 0, 0x3A55, 2, BigEndian);
    Put(file, 2, 1, 2, BigEndian);
    Put(file, 4, static_cast<std::uint64_t>(pointerBytes), 2, BigEndian);
    Put(file, 6, static_cast<std::uint64_t>(traceCount), 2, BigEndian);
    // A string ends with one zero byte, as StringList writes it, and a line with one newline.
    file[8] = 1;
    file[9] = 0;
    file[11] = 1;
    file[12] = '\n';
    file += StringList(Strings, BigEndian);
    for (int index = 0; index < traceCount; ++index) {
        const Seg2Trace& trace = Traces[index];
        // The file's present size is where this trace's descriptor will start, so the pointer must
        // be set before the trace is appended.
        Put(file, 32 + 4 * index, static_cast<std::uint64_t>(file.size()), 4, BigEndian);
        const QByteArray strings = StringList(trace.Strings, BigEndian);
        const QByteArray samples = Seg2Samples(trace, BigEndian);
        QByteArray descriptor(32, '\0');
        Put(descriptor, 0, 0x4422, 2, BigEndian);
        Put(descriptor, 2, static_cast<std::uint64_t>(32 + strings.size()), 2, BigEndian);
        // DataBlockSize, when not negative, and SampleCount, when set, change only what the
        // descriptor states; the samples are appended in full either way.
        Put(descriptor, 4,
            static_cast<std::uint64_t>(trace.DataBlockSize >= 0 ? trace.DataBlockSize : samples.size()), 4,
            BigEndian);
        Put(descriptor, 8, static_cast<std::uint64_t>(trace.SampleCount.value_or(std::ssize(trace.Samples))),
            4, BigEndian);
        descriptor[12] = static_cast<char>(trace.Format);
        file += descriptor + strings + samples;
    }
    return file;
}
