#include "voklib/segy/SegyFileStart.h"

#include "voklib/segy/SegySamples.h"
#include "voklib/seismic/Ebcdic.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <cctype>

namespace {

constexpr int TraceHeaderSize = 240;
/// A file without file headers keeps its samples as 4-byte floats.
constexpr int UnheadedSampleSize = 4;
constexpr SegyWordLocation TraceSamplesWord{115, SegyDataType::Int16};
constexpr SegyWordLocation TraceIntervalWord{117, SegyDataType::Int16};

constexpr qint64 LargestTextHeaders = 1 << 28;
/// An extended header count that stands for stanzas up to one that ends the text.
constexpr int UnknownHeaderCount = -1;
/// Additional trace headers have this size whatever the format's trace header size.
constexpr int AdditionalHeaderSize = 240;
constexpr int LargestAdditionalHeaders = 1 << 12;

// Tabs and line ends in each code; EBCDIC has a new-line character of its own.
constexpr char AsciiSpacing[] = {'\t', '\n', '\r'};
constexpr char EbcdicSpacing[] = {0x05, 0x0D, 0x15, 0x25};
constexpr char AsciiBlank = ' ';
constexpr char EbcdicFullStop = 0x4B;

bool IsPrintableAscii(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return (code >= 0x20 && code < 0x7F) || code >= 0x80 || std::ranges::count(AsciiSpacing, byte) > 0;
}

bool IsPrintableEbcdic(char byte, char translated)
{
    return translated != '.' || byte == EbcdicFullStop || std::ranges::count(EbcdicSpacing, byte) > 0;
}

/// The bytes before the zeros that pad them.
std::span<const char> Unpadded(std::span<const char> bytes)
{
    std::size_t length = bytes.size();
    while (length > 0 && bytes[length - 1] == '\0')
        --length;
    return bytes.first(length);
}

/// A character or a blank: tabs and line ends alone are not text.
bool ReadsAsAscii(std::span<const char> text)
{
    const auto isCharacter = [](char byte) { return static_cast<unsigned char>(byte) >= AsciiBlank; };
    return std::ranges::all_of(text, IsPrintableAscii) && std::ranges::any_of(text, isCharacter);
}

bool ReadsAsEbcdic(std::span<const char> text)
{
    QByteArray translated(text.data(), static_cast<int>(text.size()));
    EbcdicToAscii(translated);
    bool hasCharacter = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        const char character = translated.at(static_cast<int>(i));
        if (!IsPrintableEbcdic(byte, character))
            return false;
        hasCharacter = hasCharacter || character != '.' || byte == EbcdicFullStop;
    }
    return hasCharacter;
}

bool HoldsCode(std::span<const char> binaryHeader, SegyWordLocation word, std::endian order)
{
    const SampleFormat code{HeaderWordInt(binaryHeader, word, order)};
    return SampleSize(code) > 0 || IsUnreadSampleFormat(code);
}

} // namespace

bool ReadsAsText(std::span<const char> bytes)
{
    const std::span<const char> text = Unpadded(bytes);
    return ReadsAsAscii(text) || ReadsAsEbcdic(text);
}

namespace {

/// What a byte is in one character code: a control (NUL and line ends among them), which says nothing of
/// the code; a letter or digit, which speaks for it; another printable character; or no character.
enum class CharacterKind { Control, Alphanumeric, Printable, Foreign };

/// Binary words are full of small numbers: only NUL, tabs and line ends are ASCII controls of a text.
/// Bytes from 0x80 on, which EBCDIC letters take, are none of its characters.
CharacterKind AsciiKind(unsigned char code)
{
    if (code == 0 || std::ranges::count(AsciiSpacing, static_cast<char>(code)) > 0 || code == '\v' ||
        code == '\f')
        return CharacterKind::Control;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        return CharacterKind::Alphanumeric;
    return code >= 0x20 && code < 0x7F ? CharacterKind::Printable : CharacterKind::Foreign;
}

CharacterKind EbcdicKind(unsigned char code)
{
    if (code < 0x40 || code == 0xFF)
        return CharacterKind::Control;
    char translated = static_cast<char>(code);
    EbcdicToAscii(std::span(&translated, 1));
    if (std::isalnum(static_cast<unsigned char>(translated)))
        return CharacterKind::Alphanumeric;
    return translated != '.' || code == static_cast<unsigned char>(EbcdicFullStop) ? CharacterKind::Printable
                                                                                   : CharacterKind::Foreign;
}

/// The letters and digits of the text in one code; none where a byte is no character of it.
int AlphanumericsIn(std::span<const char> bytes, CharacterKind (*kind)(unsigned char))
{
    int count = 0;
    for (const char byte : bytes) {
        const CharacterKind found = kind(static_cast<unsigned char>(byte));
        if (found == CharacterKind::Foreign)
            return 0;
        count += found == CharacterKind::Alphanumeric;
    }
    return count;
}

} // namespace

std::optional<SegyTextCode> TextCodeOf(std::span<const char> bytes)
{
    constexpr unsigned char AsciiCardStart = 0x43, EbcdicCardStart = 0xC3; // "C" in each code
    const std::span<const char> text = Unpadded(bytes);
    if (text.empty())
        return std::nullopt;
    const auto first = static_cast<unsigned char>(text.front());
    if (first == AsciiCardStart)
        return SegyTextCode::Ascii;
    if (first == EbcdicCardStart)
        return SegyTextCode::Ebcdic;
    // The letters and digits of the two codes have no byte in common, and most ASCII letters are no EBCDIC
    // characters at all; the code whose letters and digits are the more holds the text.
    const int ascii = AlphanumericsIn(text, AsciiKind);
    const int ebcdic = AlphanumericsIn(text, EbcdicKind);
    if (ascii == ebcdic)
        return std::nullopt;
    return ascii > ebcdic ? SegyTextCode::Ascii : SegyTextCode::Ebcdic;
}

namespace {

QString NeitherTextNorCode(SampleFormatStatement statement)
{
    QString reason =
        "not a SEG-Y file: its text header reads as neither EBCDIC nor ASCII text, and its binary "
        "header holds no sample format code in either byte order";
    if (statement == SampleFormatStatement::Possible)
        reason += ". To read it all the same, state its sample format in the flow's SEG-Y format: set "
                  "Override on the binary header's \"Sample format\" word and give the code as its "
                  "OverrideValue";
    return reason;
}

} // namespace

namespace {

/// Why a file that begins with a 240-byte trace header whose samples fill it with whole traces is a
/// Seismic Unix file, or empty where it does not. Some writers leave the sample interval 0; such a header
/// counts only with `evenWithoutInterval`.
QString SeismicUnixReason(std::span<const char> start, qint64 fileSize, bool evenWithoutInterval)
{
    const std::span<const char> traceHeader = start.first(TraceHeaderSize);
    if (ReadsAsText(traceHeader))
        return {};
    for (const std::endian order : {std::endian::big, std::endian::little}) {
        const int samples = static_cast<quint16>(HeaderWordInt(traceHeader, TraceSamplesWord, order));
        const int interval = static_cast<quint16>(HeaderWordInt(traceHeader, TraceIntervalWord, order));
        const qint64 traceLength = TraceHeaderSize + qint64{samples} * UnheadedSampleSize;
        if (samples == 0 || (interval == 0 && !evenWithoutInterval) || fileSize < traceLength ||
            fileSize % traceLength != 0)
            continue;
        const QString sampling = interval == 0
                                     ? QString("%1 samples and no sample interval").arg(samples)
                                     : QString("%1 samples every %2 microseconds").arg(samples).arg(interval);
        return QString(
                   "not a SEG-Y file: it begins with a trace header of %1, and %2 whole traces of them "
                   "fill it, as in a Seismic Unix file, where a SEG-Y file has its text and binary headers")
            .arg(sampling)
            .arg(fileSize / traceLength);
    }
    return {};
}

} // namespace

QString NotSegyReason(std::span<const char> start, int textHeaderSize, SegyWordLocation sampleFormatWord,
                      qint64 fileSize, SampleFormatStatement statement)
{
    if (textHeaderSize < TraceHeaderSize || std::ssize(start) < textHeaderSize)
        return {};
    // A Seismic Unix file's samples may hold a sample format code where a binary header would have it.
    const std::span<const char> textHeader = start.first(static_cast<std::size_t>(textHeaderSize));
    const bool textIsText = ReadsAsText(textHeader);
    const QString seismicUnix = SeismicUnixReason(start, fileSize, false);
    if (!seismicUnix.isEmpty() && !textIsText && statement != SampleFormatStatement::Made)
        return seismicUnix;

    const std::span<const char> binaryHeader = start.subspan(static_cast<std::size_t>(textHeaderSize));
    if (HoldsCode(binaryHeader, sampleFormatWord, std::endian::big) ||
        HoldsCode(binaryHeader, sampleFormatWord, std::endian::little))
        return {};
    // Where the binary header holds no code, a trace header that gives no sample interval is one too.
    if (const QString unheaded = SeismicUnixReason(start, fileSize, true); !unheaded.isEmpty())
        return unheaded;
    if (ReadsAsText(start.first(TraceHeaderSize)))
        return {};
    // A text header of zeros is one left empty, as a writer without a text leaves it.
    if (statement != SampleFormatStatement::Made && !Unpadded(textHeader).empty() && !textIsText)
        return NeitherTextNorCode(statement);
    return {};
}

QString MissingHeadersReason(qint64 size, bool isFolder, int headersSize)
{
    if (isFolder)
        return "it is a folder";
    if (size == 0)
        return "it is empty";
    if (size < headersSize)
        return QString("it holds %1 bytes, fewer than the %2 of the SEG-Y file headers")
            .arg(size)
            .arg(QLocale(QLocale::English).toString(headersSize));
    return {};
}

namespace {

/// Whether traces of this length fill the data whole, one at least.
bool FillWhole(qint64 dataSize, qint64 traceLength)
{
    return traceLength > 0 && dataSize >= traceLength && dataSize % traceLength == 0;
}

} // namespace

SegyHeaderResult AdditionalTraceHeaderBytes(const SegyBinaryHeader& header, const SegyTraceExtent& traces,
                                            int& bytes, QString& warning)
{
    const auto fits = [&](int count) {
        return count >= 0 && count <= LargestAdditionalHeaders &&
               FillWhole(traces.DataSize,
                         traces.LengthWithoutAdditionalHeaders + qint64{count} * AdditionalHeaderSize);
    };
    int count = header.AdditionalTraceHeaders;
    if (const std::optional<int> twoBytes = header.TwoByteAdditionalTraceHeaders;
        twoBytes && !fits(count) && fits(*twoBytes)) {
        warning = QString("the binary header of revision 2.0 counts %1 additional trace headers in bytes "
                          "3507-3510, which leave no whole traces; bytes 3507-3508 alone count %2, as from "
                          "revision 2.1 on, and the traces are read with %2")
                      .arg(count)
                      .arg(*twoBytes);
        count = *twoBytes;
    }
    if (count < 0 || count > LargestAdditionalHeaders)
        return SegyHeaderResult::Refused(
            QString("the binary header announces %1 additional trace headers").arg(count));
    bytes = count * AdditionalHeaderSize;
    return {};
}

SegySampleCount TraceSampleCount(int binaryCount, int traceHeaderCount, const SegyTraceExtent& traces,
                                 int sampleSize)
{
    const auto fillWhole = [&](int samples) {
        return FillWhole(traces.DataSize,
                         traces.LengthWithoutAdditionalHeaders + qint64{samples} * sampleSize);
    };
    if (traceHeaderCount == binaryCount || traceHeaderCount == 0)
        return {binaryCount};
    if (fillWhole(binaryCount))
        return {
            binaryCount,
            QString("the binary header gives %1 samples per trace and the first trace header %2; traces of "
                    "%1 samples fill the file whole and are read")
                .arg(binaryCount)
                .arg(traceHeaderCount)};
    if (fillWhole(traceHeaderCount))
        return {traceHeaderCount,
                QString("the binary header gives %1 samples per trace and the trace headers %2; traces of %2 "
                        "samples fill the file whole and are read")
                    .arg(binaryCount)
                    .arg(traceHeaderCount)};
    return {binaryCount,
            {},
            QString("the binary header gives %1 samples per trace and the first trace header %2, and traces "
                    "of neither count fill the file whole")
                .arg(binaryCount)
                .arg(traceHeaderCount)};
}

SegySampleInterval TraceSampleInterval(int binaryMicroseconds, int traceMicroseconds,
                                       const QString& binaryBytes)
{
    if (traceMicroseconds == 0 || traceMicroseconds == binaryMicroseconds)
        return {std::max(binaryMicroseconds, 0)};
    const QString binaryWord = QString("bytes %1: %2 microseconds").arg(binaryBytes).arg(binaryMicroseconds);
    const QString traceWord = QString("bytes 117-118: %1 microseconds").arg(traceMicroseconds);
    if (binaryMicroseconds == 0)
        return {traceMicroseconds,
                QString("the binary header gives no sample interval (%1), and the traces "
                        "are read at the first trace header's %2 microseconds (bytes 117-118)")
                    .arg(binaryWord)
                    .arg(traceMicroseconds)};
    // A 16-bit word with its top bit set is a negative number to most writers.
    constexpr int LargestInterval = 0x7FFF;
    if (binaryMicroseconds > LargestInterval && traceMicroseconds <= LargestInterval)
        return {traceMicroseconds, QString("the binary header's sample interval (%1) has its top bit set and "
                                           "is none, and the traces are read at the first trace header's %2 "
                                           "microseconds (bytes 117-118)")
                                       .arg(binaryWord)
                                       .arg(traceMicroseconds)};
    if (traceMicroseconds > LargestInterval && binaryMicroseconds <= LargestInterval)
        return {binaryMicroseconds,
                QString("the first trace header's sample interval (%1) has its top bit set "
                        "and is none, and the traces are read at the binary header's %2 "
                        "microseconds (bytes %3)")
                    .arg(traceWord)
                    .arg(binaryMicroseconds)
                    .arg(binaryBytes)};
    return {binaryMicroseconds, QString("the binary header gives a sample interval of %1 microseconds (bytes "
                                        "%3) and the first trace header %2 microseconds (bytes 117-118); the "
                                        "traces are read at the binary header's %1 microseconds")
                                    .arg(binaryMicroseconds)
                                    .arg(traceMicroseconds)
                                    .arg(binaryBytes)};
}

namespace {

class ExtendedHeaderReading
{
public:
    ExtendedHeaderReading(const SegyHeaderExtent& extent, const SegyBytesReader& read, QByteArray& headers)
        : m_extent(extent), m_read(read), m_headers(headers)
    {}

    SegyHeaderResult Counted(int count)
    {
        const qint64 size = qint64{count} * m_extent.TextHeaderSize;
        if (m_extent.HeadersEnd() + size > m_extent.FileSize || size > LargestTextHeaders)
            return SegyHeaderResult::Refused("the segy headers are longer than the file");
        m_headers.resize(static_cast<int>(size));
        return {{}, m_read(m_extent.HeadersEnd(), m_headers)};
    }

    /// A stanza in either character code whose text, without blanks, begins with the end-of-text mark.
    SegyHeaderResult UpToEndText()
    {
        const qint64 stanza = m_extent.TextHeaderSize;
        const auto endsText = [](QByteArray text) {
            text.replace(' ', QByteArray());
            return text.toUpper().startsWith("((SEG:ENDTEXT))");
        };
        for (qint64 position = m_extent.HeadersEnd(); stanza > 0; position += stanza) {
            if (position + stanza > m_extent.FileSize || m_headers.size() + stanza > LargestTextHeaders)
                return SegyHeaderResult::Refused(
                    QString("the extended text headers end in no ((SEG: EndText)) stanza, which the count of "
                            "-1 extended textual headers at bytes %1-%2 asks for")
                        .arg(stanza + 305)
                        .arg(stanza + 306));
            QByteArray text(static_cast<int>(stanza), '\0');
            if (!m_read(position, text))
                return {{}, false};
            m_headers += text;
            QByteArray translated = text;
            EbcdicToAscii(translated);
            if (endsText(text) || endsText(translated))
                break;
        }
        return {};
    }

    /// Text in every one of them makes them headers, even where whole traces would also fit without them.
    bool AreThere(int count)
    {
        const qint64 stanza = m_extent.TextHeaderSize;
        const qint64 size = qint64{count} * stanza;
        if (m_extent.HeadersEnd() + size > m_extent.FileSize || size > LargestTextHeaders)
            return false;
        QByteArray headers(static_cast<int>(size), '\0');
        if (!m_read(m_extent.HeadersEnd(), headers))
            return false;
        bool allText = true;
        for (qint64 place = 0; allText && place < size; place += stanza)
            allText = ReadsAsText(std::span(headers.constData() + place, static_cast<std::size_t>(stanza)));
        return allText || HoldsWholeTracesOnlyAfter(size);
    }

private:
    bool HoldsWholeTracesOnlyAfter(qint64 size) const
    {
        const qint64 traceLength = m_extent.TraceLength;
        const qint64 withoutThem = m_extent.FileSize - m_extent.HeadersEnd();
        const qint64 withThem = withoutThem - size;
        return traceLength > 0 && withThem >= 0 && withThem % traceLength == 0 &&
               withoutThem % traceLength != 0;
    }

    const SegyHeaderExtent& m_extent;
    const SegyBytesReader& m_read;
    QByteArray& m_headers;
};

} // namespace

SegyHeaderResult ReadExtendedTextHeaders(const SegyBinaryHeader& header, const SegyHeaderExtent& extent,
                                         const SegyBytesReader& read, QByteArray& headers)
{
    headers.clear();
    ExtendedHeaderReading reading(extent, read, headers);
    const int announced = header.ExtendedHeaderCount;
    if (announced == UnknownHeaderCount)
        return reading.UpToEndText();

    // Before the standard had extended headers, the bytes of the count were free for any use.
    const bool revisedStandard = header.IsRevisedStandard();
    if (announced < 0 && revisedStandard)
        return SegyHeaderResult::Refused("the number of extended text headers is negative");
    if (announced <= 0 || (!revisedStandard && !reading.AreThere(announced)))
        return {};
    return reading.Counted(announced);
}
