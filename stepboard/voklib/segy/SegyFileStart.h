// What the first bytes of a file say before it is read as SEG-Y: whether a block of them is text, and
// whether the file begins with a trace header in place of the text and binary headers. Every reader of
// SEG-Y file headers asks here, so that they all take a file for the same thing.
#pragma once

#include "voklib/segy/SegyBinaryHeader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <span>

/// Printable text in one character code, EBCDIC or ASCII (where letters of Latin-1 and UTF-8 count as
/// printable), with tabs and line ends, and nothing but zeros after it. Blanks alone are text, as in the
/// blank stanzas that files carry between their text stanzas; zeros alone are not.
bool ReadsAsText(std::span<const char> bytes);

/// The code in which a text header plainly stands, or none where its bytes do not say: its first card
/// begins with a "C" (0x43 in ASCII, 0xC3 in EBCDIC), or else the bytes hold letters and digits of one code
/// more than of the other, and no byte that is no character of it. Control bytes of a code, NUL padding and
/// line ends among them, say nothing.
std::optional<SegyTextCode> TextCodeOf(std::span<const char> bytes);

/// Whether the reader of a file can be told its sample format where the binary header does not give it.
enum class SampleFormatStatement {
    Impossible, ///< The reader takes the code from the file alone.
    Possible,   ///< Through the SEG-Y format, which does not state it.
    Made,       ///< The SEG-Y format states it.
};

/// Why a file cannot be SEG-Y, or empty when it may be. `start` holds the file's first bytes, at least
/// `textHeaderSize` + the binary header; `sampleFormatWord` lies in the binary header. A file that begins
/// with a 240-byte trace header whose samples fill the file with whole traces, as a Seismic Unix file
/// does, is refused as one where its text header reads as no text, or where its binary header has no
/// sample format code in either byte order; in that second case also where the trace header gives no sample
/// interval, as some writers leave it. A file without such a code is also refused, unless the sample
/// format is stated, when its text header holds bytes that read as no text either.
QString NotSegyReason(std::span<const char> start, int textHeaderSize, SegyWordLocation sampleFormatWord,
                      qint64 fileSize, SampleFormatStatement statement);

/// Why the file headers cannot be there, or empty when they can: `size` bytes of a file, or a folder.
QString MissingHeadersReason(qint64 size, bool isFolder, int headersSize);

/// Fills the bytes from a position of the file; false on a failure, which it has reported.
using SegyBytesReader = std::function<bool(qint64 position, QByteArray& bytes)>;

/// What comes between a file's binary header and its first trace, as the binary header announces it.
struct SegyHeaderExtent
{
    int TextHeaderSize = 0;
    int BinaryHeaderSize = 0;
    qint64 FileSize = 0;
    /// With its additional headers. A file before the first revision may announce extended text headers
    /// that it does not have; where they are not text, they count only if whole traces follow them alone.
    qint64 TraceLength = 0;

    qint64 HeadersEnd() const { return qint64{TextHeaderSize} + BinaryHeaderSize; }
};

/// Where a read of the file headers stands.
struct SegyHeaderResult
{
    /// Why the file cannot be read, without its name; empty when it can, or when `read` has failed.
    QString Refusal;
    bool Succeeded = true;

    static SegyHeaderResult Refused(const QString& why) { return {why, false}; }
};

/// The traces of a file as its file headers describe them.
struct SegyTraceExtent
{
    qint64 DataSize = 0; ///< From the end of the file headers to the end of the file.
    /// The trace header and the samples, without additional trace headers.
    qint64 LengthWithoutAdditionalHeaders = 0;
};

/// The bytes of each additional trace header, from revision 2 on, or a refusal. Where the four-byte count
/// of a revision 2.0 file leaves no whole traces and its first two bytes, read as revision 2.1 counts,
/// do, the two-byte count holds and `warning` says so.
SegyHeaderResult AdditionalTraceHeaderBytes(const SegyBinaryHeader& header, const SegyTraceExtent& traces,
                                            int& bytes, QString& warning);

/// The samples per trace by which a file is read, where its binary header and its first trace header may
/// disagree.
struct SegySampleCount
{
    int Samples = 0;
    QString Warning; ///< Names both counts where they differ and one is read.
    QString Refusal; ///< Where neither gives whole traces.
};

/// The binary header's count where both agree or where it gives whole traces (warned of where they differ);
/// the trace header's (bytes
/// 115-116) where only that one does, and a refusal where neither does. A trace header without a count
/// leaves the binary header's. `traces` is without samples, `sampleSize` in bytes.
SegySampleCount TraceSampleCount(int binaryCount, int traceHeaderCount, const SegyTraceExtent& traces,
                                 int sampleSize);

/// The sample interval by which a file is read, where its binary header and its first trace header may
/// disagree.
struct SegySampleInterval
{
    int Microseconds = 0; ///< 0 where neither header gives one.
    QString Warning;      ///< Names both where they disagree, and the one that holds.
};

/// The binary header's where the first trace header's word is 0 or the same; the trace header's (bytes
/// 117-118) where the binary header's word is 0. Where both give one and they differ, a word with its top
/// bit set is none, and the binary header's holds where neither or both are. `binaryBytes` says where the
/// binary header's word lies, as "3217-3218".
SegySampleInterval TraceSampleInterval(int binaryMicroseconds, int traceMicroseconds,
                                       const QString& binaryBytes);

/// The extended text headers, as in the file: those counted from revision 1 on, those up to a stanza that
/// ends the text in any revision, and before the first revision (or in a file of none) those that read as
/// text, or that alone leave whole traces after them. The traces begin after them.
SegyHeaderResult ReadExtendedTextHeaders(const SegyBinaryHeader& header, const SegyHeaderExtent& extent,
                                         const SegyBytesReader& read, QByteArray& headers);
