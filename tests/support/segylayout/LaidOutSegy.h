// A SEG-Y file laid out byte by byte from the standard, for the layouts that other writers do not make:
// extended text headers of every kind, additional trace headers and the sample formats of later revisions.
// It shares no code with the datasets under test.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

/// A header word: its first byte, counted from 1 as the standard counts, its width in bytes and its value.
struct LaidOutWord
{
    int FirstByte = 0;
    int Width = 0;
    std::int64_t Value = 0;
};

struct LaidOutTrace
{
    int FieldFile = 0;
    int Channel = 0;
    std::vector<double> Samples; ///< Written in the file's sample format.
    // The in-line and cross-line numbers of the CMP, bytes 189-192 and 193-196.
    int CmpLine = 0;
    int CmpLocation = 0;
    /// Written after the words that every trace has, and over them.
    std::vector<LaidOutWord> Words;
};

/// The words of the standard's trace header, bytes 1 to 240 in order, each with the value 0.
std::vector<LaidOutWord> StandardTraceWords();

struct LaidOutSegy
{
    QByteArray Text = "C 1 LAID OUT BY HAND"; ///< Padded with blanks to 3200 bytes.
    bool AsciiText = false;                   ///< The text header in ASCII, not EBCDIC.
    /// The text header's 3200 bytes as they stand, in place of Text.
    std::optional<QByteArray> TextBytes;
    /// Written after the words that every binary header has, and over them; bytes count from 3201.
    std::vector<LaidOutWord> BinaryWords;
    int Revision = 0x0100;       ///< Byte 3501 holds the major revision (the high byte), 3502 the minor one.
    int ExtendedHeaderCount = 0; ///< Bytes 3505-3506, as written, whatever ExtendedTexts holds.
    std::vector<QByteArray> ExtendedTexts; ///< Each padded with blanks to 3200 bytes.
    bool EbcdicExtendedTexts = false;
    /// Bytes 3507-3510 in revision 2.0, 3507-3508 from 2.1 on; that many 240-byte headers follow each
    /// trace header.
    int AdditionalTraceHeaders = 0;
    /// Bytes 3509-3510 from revision 2.1 on.
    int SurveyType = 0;
    /// The count in two bytes and the survey type after it, in a file of any revision, as some writers do.
    bool TwoByteAdditionalCount = false;
    /// Bytes 3221-3222 where they differ from the traces' count at bytes 115-116 of each trace header.
    std::optional<int> BinarySampleCount;
    /// Bytes 3217-3218 where they differ from the traces' interval at bytes 117-118.
    std::optional<int> BinaryIntervalMicroseconds;
    /// Bytes 3225-3226 where they differ from the format in which the samples are written.
    std::optional<int> BinaryFormat;
    /// Bytes 3503-3504 from revision 1 on: 1 promises traces of one length, 0 lets them differ.
    int FixedLengthFlag = 0;
    int Format = 5;
    bool LittleEndian = false;
    int IntervalMicroseconds = 4000;
    /// Whether bytes 115-118 of each trace header hold its sample count and interval; without, they are 0.
    bool TraceHeaderCounts = true;
    /// Each trace as long as its own samples, as bytes 115-116 of its header count them; without, all
    /// have as many samples as the first.
    bool VariableLengths = false;
    std::vector<LaidOutTrace> Traces;

    /// Bytes per sample for the codes of every revision; 0 for codes that none defines.
    static int SampleSize(int format);
    /// The 3200 bytes of a stanza, in EBCDIC when asked.
    static QByteArray Stanza(const QByteArray& text, bool ebcdic);

    QByteArray Bytes() const;
    void Write(const QString& path) const;
};

/// Traces of one field file, channels 1 to `count`, whose samples rise by one from channel x `channelStep`
/// + `offset`: each sample tells its channel and its place.
std::vector<LaidOutTrace> RisingTraces(int count, int samples, int fieldFile, double channelStep,
                                       double offset);

/// A Seismic Unix file: no file headers, only traces of a 240-byte header (the sample count at bytes
/// 115-116 and the interval at 117-118) and 4-byte floats, all in the byte order of the machine that wrote
/// it. Some writers leave the interval 0.
QByteArray SeismicUnixFile(int traceCount, int samples, bool littleEndian = true,
                           int intervalMicroseconds = 2000);
