// A SEG-Y file laid out byte by byte from the standard, for the layouts that other writers do not make:
// extended text headers of every kind, additional trace headers and the sample formats of later revisions.
// It shares no code with the datasets under test.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct LaidOutTrace
{
    int FieldFile = 0;
    int Channel = 0;
    std::vector<double> Samples; ///< Written in the file's sample format.
};

struct LaidOutSegy
{
    int Revision = 0x0100;                 ///< Bytes 3501-3502: the major revision, then the minor one.
    int ExtendedHeaderCount = 0;           ///< Bytes 3505-3506, as written, whatever ExtendedTexts holds.
    std::vector<QByteArray> ExtendedTexts; ///< Each padded with blanks to 3200 bytes.
    bool EbcdicExtendedTexts = false;
    int AdditionalTraceHeaders =
        0; ///< Bytes 3507-3508, and that many 240-byte headers after each trace header.
    int Format = 5;
    bool LittleEndian = false;
    int IntervalMicroseconds = 4000;
    std::vector<LaidOutTrace> Traces; ///< All with as many samples as the first.

    /// Bytes per sample for the codes of every revision; 0 for codes that none defines.
    static int SampleSize(int format);
    /// The 3200 bytes of a stanza, in EBCDIC when asked.
    static QByteArray Stanza(const QByteArray& text, bool ebcdic);

    QByteArray Bytes() const;
    void Write(const QString& path) const;
};
