#include "support/segylayout/LaidOutSegy.h"

#include "support/core/Files.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int TextSize = 3200;
constexpr int BinarySize = 400;
constexpr int TraceHeaderSize = 240;

/// The EBCDIC codes of the characters that the tests' texts use; any other becomes a blank.
char ToEbcdic(char c)
{
    if (c >= 'A' && c <= 'I')
        return static_cast<char>(0xC1 + (c - 'A'));
    if (c >= 'J' && c <= 'R')
        return static_cast<char>(0xD1 + (c - 'J'));
    if (c >= 'S' && c <= 'Z')
        return static_cast<char>(0xE2 + (c - 'S'));
    if (c >= 'a' && c <= 'i')
        return static_cast<char>(0x81 + (c - 'a'));
    if (c >= 'j' && c <= 'r')
        return static_cast<char>(0x91 + (c - 'j'));
    if (c >= 's' && c <= 'z')
        return static_cast<char>(0xA2 + (c - 's'));
    if (c >= '0' && c <= '9')
        return static_cast<char>(0xF0 + (c - '0'));
    switch (c) {
    case '(': return static_cast<char>(0x4D);
    case ')': return static_cast<char>(0x5D);
    case ':': return static_cast<char>(0x7A);
    case '.': return static_cast<char>(0x4B);
    case '<': return static_cast<char>(0x4C);
    case '>': return static_cast<char>(0x6E);
    case '/': return static_cast<char>(0x61);
    case '=': return static_cast<char>(0x7E);
    case '"': return static_cast<char>(0x7F);
    case '-': return static_cast<char>(0x60);
    case '_': return static_cast<char>(0x6D);
    case '\n': return static_cast<char>(0x25); // line feed
    default: return static_cast<char>(0x40);
    }
}

class Writer
{
public:
    explicit Writer(bool littleEndian) : m_little(littleEndian) {}

    void Put(QByteArray& bytes, int offset, std::uint64_t value, int width) const
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_little ? i : width - 1 - i);
            bytes[offset + i] = static_cast<char>((value >> shift) & 0xFF);
        }
    }

    /// `firstByte` counts from 1 within `bytes`, as the standard counts.
    void Word(QByteArray& bytes, int firstByte, std::int64_t value, int width) const
    {
        Put(bytes, firstByte - 1, static_cast<std::uint64_t>(value), width);
    }

    void Sample(QByteArray& bytes, int offset, int format, double sample) const
    {
        const int size = LaidOutSegy::SampleSize(format);
        switch (format) {
        case 5: {
            const float value = static_cast<float>(sample);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            return Put(bytes, offset, bits, size);
        }
        case 6: {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &sample, sizeof bits);
            return Put(bytes, offset, bits, size);
        }
        case 1:
        case 4: throw std::invalid_argument("the layout writes no samples of this format");
        default: return Put(bytes, offset, static_cast<std::uint64_t>(std::llround(sample)), size);
        }
    }

private:
    bool m_little;
};

} // namespace

int LaidOutSegy::SampleSize(int format)
{
    switch (format) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 10: return 4;
    case 3:
    case 11: return 2;
    case 6:
    case 9:
    case 12: return 8;
    case 7:
    case 15: return 3;
    case 8:
    case 16: return 1;
    default: return 0;
    }
}

QByteArray LaidOutSegy::Stanza(const QByteArray& text, bool ebcdic)
{
    QByteArray stanza = text.leftJustified(TextSize, ' ', true);
    if (ebcdic) {
        for (char& c : stanza)
            c = ToEbcdic(c);
    }
    return stanza;
}

QByteArray LaidOutSegy::Bytes() const
{
    const Writer writer(LittleEndian);
    const int samples = Traces.empty() ? 0 : static_cast<int>(Traces.front().Samples.size());

    QByteArray bytes = TextBytes ? TextBytes->leftJustified(TextSize, '\0', true) : Stanza(Text, !AsciiText);
    QByteArray binary(BinarySize, '\0');
    writer.Word(binary, 17, BinaryIntervalMicroseconds.value_or(IntervalMicroseconds), 2);
    writer.Word(binary, 21, BinarySampleCount.value_or(samples), 2);
    writer.Word(binary, 25, BinaryFormat.value_or(Format), 2);
    // The revision is two single bytes, whatever the byte order of the words.
    binary[300] = static_cast<char>(Revision >> 8 & 0xFF);
    binary[301] = static_cast<char>(Revision & 0xFF);
    writer.Word(binary, 303, FixedLengthFlag, 2);
    writer.Word(binary, 305, ExtendedHeaderCount, 2);
    if (TwoByteAdditionalCount || (Revision >> 8 == 2 && (Revision & 0xFF) >= 1)) {
        writer.Word(binary, 307, AdditionalTraceHeaders, 2);
        writer.Word(binary, 309, SurveyType, 2);
    } else {
        writer.Word(binary, 307, AdditionalTraceHeaders, 4);
    }
    for (const LaidOutWord& word : BinaryWords)
        writer.Word(binary, word.FirstByte - TextSize, word.Value, word.Width);
    bytes += binary;
    for (const QByteArray& text : ExtendedTexts)
        bytes += Stanza(text, EbcdicExtendedTexts);

    int sequence = 0;
    for (const LaidOutTrace& trace : Traces) {
        const int count = VariableLengths ? static_cast<int>(trace.Samples.size()) : samples;
        QByteArray header(TraceHeaderSize, '\0');
        writer.Word(header, 1, ++sequence, 4);
        writer.Word(header, 5, sequence, 4);
        writer.Word(header, 9, trace.FieldFile, 4);
        writer.Word(header, 13, trace.Channel, 4);
        writer.Word(header, 29, 1, 2);
        if (TraceHeaderCounts) {
            writer.Word(header, 115, count, 2);
            writer.Word(header, 117, IntervalMicroseconds, 2);
        }
        writer.Word(header, 189, trace.CmpLine, 4);
        writer.Word(header, 193, trace.CmpLocation, 4);
        for (const LaidOutWord& word : trace.Words)
            writer.Word(header, word.FirstByte, word.Value, word.Width);
        bytes += header;
        // What a misreading would take for samples or for the next trace's header.
        for (int extra = 0; extra < AdditionalTraceHeaders; ++extra)
            bytes += QByteArray(TraceHeaderSize, '\x7f');

        QByteArray data(count * SampleSize(Format), '\0');
        for (int i = 0; i < count && i < static_cast<int>(trace.Samples.size()); ++i)
            writer.Sample(data, i * SampleSize(Format), Format, trace.Samples[i]);
        bytes += data;
    }
    return bytes;
}

void LaidOutSegy::Write(const QString& path) const { WriteFileBytes(path, Bytes()); }

std::vector<LaidOutWord> StandardTraceWords()
{
    // The widths of the standard's table, word after word. Bytes 219-224 are a 4-byte mantissa and a 2-byte
    // exponent, as those of bytes 205-210 and 225-230 are; 233-240 are unassigned, two 4-byte words here.
    // clang-format off
    constexpr int widths[] = {
        4, 4, 4, 4, 4, 4, 4,  // 1 sequence in line, 5 in file, 9 field record, 13 its trace, 17 source point,
                              // 21 ensemble, 25 trace in ensemble
        2, 2, 2, 2,           // 29 trace id, 31 vertically summed, 33 horizontally stacked, 35 data use
        4, 4, 4, 4, 4, 4, 4, 4, // 37 offset, 41 group elevation, 45 source elevation, 49 source depth,
                                // 53 and 57 datums, 61 and 65 water depths
        2, 2,                 // 69 elevation scalar, 71 coordinate scalar
        4, 4, 4, 4,           // 73 and 77 source, 81 and 85 group coordinates
        2, 2, 2, 2, 2, 2,     // 89 coordinate units, 91 weathering and 93 subweathering velocity,
                              // 95 and 97 uphole times, 99 source static
        2, 2, 2, 2, 2, 2,     // 101 group static, 103 total static, 105 lag A, 107 lag B,
                              // 109 delay, 111 mute start
        2, 2, 2, 2, 2, 2,     // 113 mute end, 115 samples, 117 interval, 119 gain type,
                              // 121 instrument gain, 123 early gain
        2, 2, 2, 2, 2, 2, 2,  // 125 correlated, 127 and 129 sweep frequencies, 131 sweep length,
                              // 133 sweep type, 135 and 137 taper lengths
        2, 2, 2, 2, 2, 2, 2, 2, 2, // 139 taper type, 141 and 143 alias filter, 145 and 147 notch filter,
                                   // 149 and 151 low and high cut, 153 and 155 their slopes
        2, 2, 2, 2, 2, 2,     // 157 year, 159 day, 161 hour, 163 minute, 165 second, 167 time basis
        2, 2, 2, 2, 2, 2,     // 169 weighting factor, 171 roll switch, 173 first trace, 175 last trace,
                              // 177 gap size, 179 overtravel
        4, 4, 4, 4, 4,        // 181 and 185 CMP coordinates, 189 inline, 193 crossline, 197 shotpoint
        2, 2,                 // 201 shotpoint scalar, 203 trace value unit
        4, 2, 2, 2, 2, 2,     // 205 transduction constant and 209 its exponent, 211 transduction units,
                              // 213 device id, 215 time scalar, 217 source type
        4, 2,                 // 219 source energy direction and 223 its exponent
        4, 2, 2,              // 225 source measurement and 229 its exponent, 231 its unit
        4, 4,                 // 233, 237 unassigned
    };
    // clang-format on
    std::vector<LaidOutWord> words;
    int firstByte = 1;
    for (const int width : widths) {
        words.push_back({firstByte, width, 0});
        firstByte += width;
    }
    if (firstByte != TraceHeaderSize + 1)
        throw std::logic_error("the standard's trace header words do not fill 240 bytes");
    return words;
}

QByteArray SeismicUnixFile(int traceCount, int samples, bool littleEndian, int intervalMicroseconds)
{
    const Writer writer(littleEndian);
    QByteArray bytes;
    for (int trace = 1; trace <= traceCount; ++trace) {
        QByteArray header(TraceHeaderSize, '\0');
        writer.Word(header, 1, trace, 4);  // tracl
        writer.Word(header, 9, 12, 4);     // fldr
        writer.Word(header, 13, trace, 4); // tracf
        writer.Word(header, 29, 1, 2);     // trid
        writer.Word(header, 115, samples, 2);
        writer.Word(header, 117, intervalMicroseconds, 2);
        bytes += header;
        QByteArray data(samples * 4, '\0');
        for (int i = 0; i < samples; ++i)
            writer.Sample(data, i * 4, 5, std::sin(0.1 * i + trace) * 1000);
        bytes += data;
    }
    return bytes;
}

std::vector<LaidOutTrace> RisingTraces(int count, int samples, int fieldFile, double channelStep,
                                       double offset)
{
    std::vector<LaidOutTrace> traces;
    for (int channel = 1; channel <= count; ++channel) {
        std::vector<double> values(samples);
        for (int i = 0; i < samples; ++i)
            values[i] = channel * channelStep + i + offset;
        traces.push_back({.FieldFile = fieldFile, .Channel = channel, .Samples = values});
    }
    return traces;
}
