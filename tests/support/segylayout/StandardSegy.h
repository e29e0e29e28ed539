// A SEG-Y file read as the standard lays it out, for what a writer has written: the textual header in
// EBCDIC or ASCII, the binary header's words, the byte order from the revision 2 byte-order word or else
// from the sample format code, and each trace's header words and samples. The interval words are signed
// 16-bit numbers and the sample counts unsigned ones, as the standard reads them. It shares no code with
// the datasets under test.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct StandardTrace
{
    QByteArray Header;            ///< The 240 bytes.
    int Samples = 0;              ///< Bytes 115-116.
    int IntervalMicroseconds = 0; ///< Bytes 117-118.
    std::vector<double> Values;
};

struct StandardSegy
{
    QString Text;           ///< The textual header's 3200 characters, from EBCDIC where it is in EBCDIC.
    bool AsciiText = false; ///< Its first byte is an ASCII "C".
    bool LittleEndian = false;
    int Revision = 0;             ///< Bytes 3501-3502, the major revision in the high byte.
    int IntervalMicroseconds = 0; ///< Bytes 3217-3218.
    int Samples = 0; ///< Bytes 3221-3222, or the extended count of bytes 3269-3272 in revision 2.
    int Format = 0;  ///< Bytes 3225-3226.
    std::vector<StandardTrace> Traces;

    /// The word of the binary header that starts at `firstByte` (3201 to 3600), signed.
    int BinaryWord(int firstByte, int width) const;

    QByteArray Bytes;
};

/// Throws where the bytes are no SEG-Y file of whole traces of a sample format that the standard defines.
StandardSegy ReadByTheStandard(const QByteArray& bytes);
StandardSegy ReadByTheStandard(const QString& path);
