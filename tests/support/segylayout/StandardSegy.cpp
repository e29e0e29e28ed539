/*
 * Takes the bytes of a SEG-Y file apart into its text, its binary header fields and its traces,
 * and throws std::runtime_error where they do not fit together. The byte order is settled first,
 * because the multi-byte words after it are fetched through a Words reader bound to that order.
 * Format, sample count and extended header count then give the length of a trace and the place of
 * the first one, and the traces are walked in steps of that length. The result keeps the raw
 * bytes, so that BinaryWord can fetch further words later.
 */
#include "support/segylayout/StandardSegy.h"

#include "support/core/Files.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr int TextSize = 3200;
constexpr int BinaryEnd = 3600;
constexpr int TraceHeaderSize = 240;
constexpr std::uint32_t ByteOrderConstant = 0x01020304;
constexpr std::uint32_t ReversedByteOrderConstant = 0x04030201;

/// The characters of the standard's EBCDIC table that texts use; any other is read as a blank.
char FromEbcdic(unsigned char code)
{
    // Runs of letters and digits: the first code of a run, its last, and the character of the first.
    struct Run
    {
        unsigned char First, Last;
        char Character;
    };
    // Letters are not contiguous in EBCDIC, so each run maps by its distance from the run's first
    // code: 0xD3 lies two past 0xD1, which gives 'J' + 2 = 'L'.
    constexpr Run runs[] = {{0xC1, 0xC9, 'A'}, {0xD1, 0xD9, 'J'}, {0xE2, 0xE9, 'S'}, {0x81, 0x89, 'a'},
                            {0x91, 0x99, 'j'}, {0xA2, 0xA9, 's'}, {0xF0, 0xF9, '0'}};
    for (const Run& run : runs)
        if (code >= run.First && code <= run.Last)
            return static_cast<char>(run.Character + (code - run.First));
    constexpr std::pair<unsigned char, char> punctuation[] = {
        {0x4B, '.'}, {0x4C, '<'}, {0x4D, '('},  {0x4E, '+'}, {0x50, '&'}, {0x5A, '!'},
        {0x5B, '$'}, {0x5C, '*'}, {0x5D, ')'},  {0x5E, ';'}, {0x60, '-'}, {0x61, '/'},
        {0x6B, ','}, {0x6C, '%'}, {0x6D, '_'},  {0x6E, '>'}, {0x6F, '?'}, {0x7A, ':'},
        {0x7B, '#'}, {0x7C, '@'}, {0x7D, '\''}, {0x7E, '='}, {0x7F, '"'}};
    for (const auto& [ebcdic, ascii] : punctuation)
        if (code == ebcdic)
            return ascii;
    return ' ';
}

class Words
{
public:
    Words(const QByteArray& bytes, bool littleEndian) : m_bytes(bytes), m_little(littleEndian) {}

    /// Unsigned; `offset` counts from 0.
    std::uint64_t At(qint64 offset, int width) const
    {
        // Stops a header that promises more than the file holds before any byte is touched.
        if (offset < 0 || offset + width > m_bytes.size())
            throw std::runtime_error("a word lies beyond the file's end");
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            // The most significant byte is taken first in either order: the bytes 05 00 give 5
            // when little-endian and 0x0500 = 1280 when big-endian.
            const auto at = static_cast<int>(offset + (m_little ? width - 1 - i : i));
            const auto byte = static_cast<unsigned char>(m_bytes[at]);
            value = value << 8 | byte;
        }
        return value;
    }

    std::int64_t Signed(qint64 offset, int width) const
    {
        const std::uint64_t value = At(offset, width);
        // Flipping the sign bit and then subtracting its weight extends the sign from any narrower
        // width: for two bytes, 0xFFFE becomes 0x7FFE = 32766, and 32766 - 32768 = -2.
        const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
        return static_cast<std::int64_t>(value ^ sign) - static_cast<std::int64_t>(sign);
    }

private:
    // A reference, not a copy: the array must outlive the reader.
    const QByteArray& m_bytes;
    bool m_little;
};

/// Bytes a sample of each format code that the standard's binary header table names; 0 for any other.
int SampleSize(int format)
{
    // A size of 0 also serves as the test for an undefined code, both in guessing the byte order
    // and in rejecting a file, so a code added here needs its case in Sample as well.
    constexpr std::pair<int, int> sizes[] = {{1, 4}, {2, 4}, {3, 2}, {5, 4}, {8, 1}};
    for (const auto& [code, bytes] : sizes)
        if (code == format)
            return bytes;
    return 0;
}

/// IBM hexadecimal floating point: a sign bit, a base-16 exponent biased by 64 and a 24-bit fraction.
double FromIbm(std::uint32_t word)
{
    // Dividing by 2^24 puts the fraction below 1. For 0x42640000 it is 0x640000 / 2^24 = 0.390625
    // and the exponent is 0x42 - 64 = 2, so the value is 0.390625 x 256 = 100.
    const double fraction = static_cast<double>(word & 0x00FFFFFF) / 16777216.0;
    const int exponent = static_cast<int>((word >> 24) & 0x7F) - 64;
    const double magnitude = fraction * std::pow(16.0, exponent);
    return (word & 0x80000000U) != 0 ? -magnitude : magnitude;
}

double Sample(const Words& words, qint64 offset, int format)
{
    switch (format) {
    case 1: return FromIbm(static_cast<std::uint32_t>(words.At(offset, 4)));
    case 2: return static_cast<double>(words.Signed(offset, 4));
    case 3: return static_cast<double>(words.Signed(offset, 2));
    case 5: return double{std::bit_cast<float>(static_cast<std::uint32_t>(words.At(offset, 4)))};
    // Only code 8 arrives here, since ReadByTheStandard throws on codes without a size before it
    // reads samples.
    default: return static_cast<double>(words.Signed(offset, 1));
    }
}

} // namespace

int StandardSegy::BinaryWord(int firstByte, int width) const
{
    // Both the argument and the standard count from 1 at the start of the file, so byte 3217 is
    // offset 3216.
    return static_cast<int>(Words(Bytes, LittleEndian).Signed(firstByte - 1, width));
}

StandardSegy ReadByTheStandard(const QByteArray& bytes)
{
    // From here on the words at fixed places in the file headers need no further check of length.
    if (bytes.size() < BinaryEnd)
        throw std::runtime_error("the file is shorter than its file headers");
    StandardSegy file;
    file.Bytes = bytes;
    // An EBCDIC "C" is 0xC3 and an ASCII one 0x43, so the first byte tells the two apart.
    file.AsciiText = bytes[0] == 'C';
    for (int i = 0; i < TextSize; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        file.Text +=
            file.AsciiText ? QChar(byte == 0 ? ' ' : static_cast<char>(byte)) : QChar(FromEbcdic(byte));
    }

    // Revision 2 says the byte order in a word of its own; before it, the file is big-endian, or, as many
    // writers make it, in the order in which the sample format code is one that the standard defines.
    const std::uint64_t order = Words(bytes, false).At(3296, 4);
    // Read as big-endian, the constant appears as it is in a big-endian file and reversed in a
    // little-endian one. Any other value, such as 0, leaves the choice to the format code. A
    // defined code in one order is a multiple of 256 in the other, so both readings cannot be
    // valid; if neither is, the file counts as big-endian.
    if (order == ByteOrderConstant || order == ReversedByteOrderConstant)
        file.LittleEndian = order != ByteOrderConstant;
    else
        file.LittleEndian = SampleSize(static_cast<int>(Words(bytes, false).At(3224, 2))) == 0 &&
                            SampleSize(static_cast<int>(Words(bytes, true).At(3224, 2))) != 0;
    const Words words(bytes, file.LittleEndian);
    // Major and minor revision are single bytes, so they are read in the same order whatever the
    // file's own: 02 01 gives 0x0201, and shifting by 8 leaves the major 2.
    file.Revision = static_cast<int>(Words(bytes, false).At(3500, 2));
    file.IntervalMicroseconds = static_cast<int>(words.Signed(3216, 2));
    file.Samples = static_cast<int>(words.At(3220, 2));
    file.Format = static_cast<int>(words.Signed(3224, 2));
    if (file.Revision >> 8 >= 2 && words.At(3268, 4) != 0)
        file.Samples = static_cast<int>(words.At(3268, 4));
    const int size = SampleSize(file.Format);
    if (size == 0)
        throw std::runtime_error("sample format code " + std::to_string(file.Format) +
                                 " is none of the standard's");
    // Before revision 1 the word is ignored and the traces start right after byte 3600. A negative
    // count is refused, because it does not tell where the first trace starts.
    const qint64 extended = file.Revision >> 8 >= 1 ? words.Signed(3504, 2) : 0;
    if (extended < 0)
        throw std::runtime_error("the extended textual headers' count is variable");

    const qint64 traceLength = TraceHeaderSize + qint64{file.Samples} * size;
    const qint64 start = BinaryEnd + extended * TextSize;
    // With 20 samples of 4 bytes a trace takes 240 + 80 = 320 bytes, and the rest of the file must
    // be a multiple of that. A file that ends with its headers passes and has no traces.
    if ((bytes.size() - start) % traceLength != 0)
        throw std::runtime_error("the traces after the file headers are not whole");
    for (qint64 at = start; at < bytes.size(); at += traceLength) {
        StandardTrace trace;
        trace.Header = bytes.mid(at, TraceHeaderSize);
        // Kept for the caller to compare; the walk and the number of values follow the binary
        // header's count.
        trace.Samples = static_cast<int>(words.At(at + 114, 2));
        trace.IntervalMicroseconds = static_cast<int>(words.Signed(at + 116, 2));
        for (int i = 0; i < file.Samples; ++i)
            trace.Values.push_back(Sample(words, at + TraceHeaderSize + qint64{i} * size, file.Format));
        file.Traces.push_back(std::move(trace));
    }
    return file;
}

StandardSegy ReadByTheStandard(const QString& path) { return ReadByTheStandard(ReadFileBytes(path)); }
