/*
 * Turns the bytes of a binary header into a SegyBinaryHeader and back, with the word places, byte
 * order and overrides taken from a SegyFormat. Decoding needs the byte order settled first, which
 * FindByteOrder does from the sample format code. Encode writes fewer words than Decode reads, so
 * a revision or a count of additional headers does not survive a round trip.
 */
#include "voklib/segy/SegyBinaryHeader.h"

#include "voklib/segy/SegySamples.h"

#include <cmath>

namespace {

constexpr float MicrosecondsPerMillisecond = 1000;

// Places count from 1 within the binary header: 13 is byte 3213 of a file whose text header takes
// 3200 bytes.
constexpr SegyWordLocation DataTracesWord{13, SegyDataType::Int16};
// The major and the minor revision are single bytes, the same in either byte order.
constexpr SegyWordLocation MajorRevisionByte{301, SegyDataType::Int8};
constexpr SegyWordLocation MinorRevisionByte{302, SegyDataType::Int8};
constexpr SegyWordLocation ExtendedHeaderCountWord{305, SegyDataType::Int16};
constexpr SegyWordLocation AdditionalTraceHeadersWord{307, SegyDataType::Int32};
constexpr SegyWordLocation TwoByteAdditionalTraceHeadersWord{307, SegyDataType::Int16};
/// The first major revision that has additional trace headers.
constexpr int AdditionalHeadersRevision = 2;
/// The last major revision that the standard has published.
constexpr int LatestRevision = 2;

// The sort key block is the marker, the four keys, the record flag and the survey dimension.
constexpr int SortBlockMarker = 7855;
// Two-byte words in a row: place 0 is at byte 310, place 6 at byte 322.
constexpr SegyWordLocation SortBlockWord(int place) { return {310 + 2 * place, SegyDataType::Int16}; }

/// A count or an interval: two bytes hold up to 65,535.
int UnsignedWord(const QByteArray& bytes, SegyWordLocation word, std::endian order)
{
    const int value = HeaderWordInt(bytes, word, order);
    // A two-byte word that reads as -1 becomes 65,535; words of other types keep their sign.
    return word.DataType == SegyDataType::Int16 ? static_cast<quint16>(value) : value;
}

template <typename Value>
Value Overridden(const SegyBinaryWord<Value>& word, Value inFile)
{
    return word.Override ? word.OverrideValue : inFile;
}

} // namespace

double WholeMicroseconds(float milliseconds)
{
    // Rounded, not cut: 0.7 ms as a float is slightly below 0.7 and would otherwise give 699
    // microseconds instead of 700.
    return std::round(double{milliseconds} * MicrosecondsPerMillisecond);
}

SegyByteOrder SegyBinaryHeader::FindByteOrder(const QByteArray& bytes, const SegyFormat& format,
                                              VokConsole* console)
{
    const auto code = [&](std::endian order) {
        return SampleFormat{HeaderWordInt(bytes, format.SampleFormatWord.Location, order)};
    };
    // Codes that a later revision defines tell the order as well, so that the file can be refused for them.
    const SampleFormat little = code(std::endian::little);
    // Little-endian is tried first. A big-endian code 1 in two bytes, 00 01, reads as 256 in this
    // order, which is outside the range tested.
    if ((little >= SampleFormat::IbmFloat && little <= SampleFormat::Int8) || IsUnreadSampleFormat(little))
        return SegyByteOrder::LittleEndian;
    if (SampleSize(code(std::endian::big)) == 0 && !IsUnreadSampleFormat(code(std::endian::big)))
        console->Warning(
            "invalid sample format code in binary header. \nEndian order will be set to Big endian.", true);
    return SegyByteOrder::BigEndian;
}

SegyBinaryHeader SegyBinaryHeader::Decode(const QByteArray& bytes, const SegyFormat& format)
{
    const std::endian order = format.Endian();
    const auto word = [&](SegyWordLocation location) { return HeaderWordInt(bytes, location, order); };
    const auto microseconds =
        static_cast<float>(UnsignedWord(bytes, format.SampleIntervalWord.Location, order));

    // An interval from an override is in milliseconds already, so only the file's word is divided
    // by 1000.
    SegyBinaryHeader header{
        .SamplesPerTrace = Overridden(format.SamplesPerTraceWord,
                                      UnsignedWord(bytes, format.SamplesPerTraceWord.Location, order)),
        .SampleInterval = Overridden(format.SampleIntervalWord, microseconds / MicrosecondsPerMillisecond),
        .SampleFormatCode =
            Overridden(format.SampleFormatWord, SampleFormat{word(format.SampleFormatWord.Location)}),
        .Revision =
            static_cast<quint8>(word(MajorRevisionByte)) << 8 | static_cast<quint8>(word(MinorRevisionByte)),
    };
    header.MeasurementSystem = word(format.MeasurementSystemWord.Location);
    header.DataTracesPerEnsemble = UnsignedWord(bytes, DataTracesWord, order);
    header.ExtendedHeaderCount = word(ExtendedHeaderCountWord);
    if (header.IsRevisedStandard() && header.MajorRevision() >= AdditionalHeadersRevision) {
        const int twoBytes = UnsignedWord(bytes, TwoByteAdditionalTraceHeadersWord, order);
        if (header.MinorRevision() >= 1) {
            header.AdditionalTraceHeaders = twoBytes;
        } else {
            // In big-endian order the bytes 00 02 00 00 give 131,072 as four bytes and 2 as two.
            // Both readings are kept, since the bytes alone do not tell which was meant.
            header.AdditionalTraceHeaders = word(AdditionalTraceHeadersWord);
            if (twoBytes != header.AdditionalTraceHeaders)
                header.TwoByteAdditionalTraceHeaders = twoBytes;
        }
    }
    // Without the marker SortBlock stays empty and the six words after it are not interpreted.
    if (word(SortBlockWord(0)) == SortBlockMarker) {
        const auto key = [&](int place) { return TraceHeaderKey{word(SortBlockWord(place))}; };
        header.SortBlock = {{key(1), key(2), key(3), key(4), RecordFlag{word(SortBlockWord(5))}},
                            word(SortBlockWord(6))};
    }
    return header;
}

bool SegyBinaryHeader::IsRevisedStandard() const
{
    return MajorRevision() >= 1 && MajorRevision() <= LatestRevision;
}

bool SegyBinaryHeader::SampleCountFits(const SegyFormat& format) const
{
    const SegyWordLocation word = format.SamplesPerTraceWord.Location;
    if (SamplesPerTrace < 0)
        return false;
    // The count is encoded and read back, so the word's own width decides: 70,000 cannot come back
    // from two bytes. A word outside the header has nothing to read back and passes.
    return !word.LiesWithin(format.BinaryHeaderSize) ||
           UnsignedWord(Encode(format), word, format.Endian()) == SamplesPerTrace;
}

QByteArray SegyBinaryHeader::Encode(const SegyFormat& format) const
{
    QByteArray bytes(format.BinaryHeaderSize, '\0');
    const auto put = [&](SegyWordLocation word, auto value) {
        SetHeaderWord(bytes, word, static_cast<double>(value), format.Endian());
    };

    put(format.SampleFormatWord.Location, SampleFormatCode);
    put(format.SamplesPerTraceWord.Location, SamplesPerTrace);
    put(format.SampleIntervalWord.Location, WholeMicroseconds(SampleInterval));
    // This word and the next are written from their override values whether or not Override is
    // set; the header's own MeasurementSystem is not used.
    put(format.MeasurementSystemWord.Location, format.MeasurementSystemWord.OverrideValue);
    put(format.SortingCodeWord.Location, format.SortingCodeWord.OverrideValue);
    if (SortBlock) {
        int place = 0;
        put(SortBlockWord(place++), SortBlockMarker);
        // The four keys must fill places 1 to 4, so that the flag and the dimension land in places
        // 5 and 6, where Decode looks for them.
        for (const TraceHeaderKey key : SortBlock->Keys.Keys())
            put(SortBlockWord(place++), key);
        put(SortBlockWord(place++), SortBlock->Keys.Flag);
        put(SortBlockWord(place), SortBlock->Dimension);
    }
    return bytes;
}
