// A whole SEG-Y file as segyio reads and writes it: an independent peer for what our datasets do.
#pragma once

#include <QByteArray>
#include <QString>

#include <segyio/segy.h>

#include <map>
#include <vector>

/// Header words by their first byte, which segyio's SEGY_TR_ and SEGY_BIN_ constants give.
using SegyioWords = std::map<int, int>;

struct SegyioTrace
{
    SegyioWords Words; ///< After a read, every word that segyio knows.
    std::vector<double> Samples;

    int Word(int firstByte) const { return Words.contains(firstByte) ? Words.at(firstByte) : 0; }
};

/// How segyio reads a file as a cube, by the inline and crossline words of the standard's trace header.
struct SegyioCube
{
    int Sorting = SEGY_UNKNOWN_SORTING; ///< SEGY_INLINE_SORTING or SEGY_CROSSLINE_SORTING.
    int Offsets = 0;
    int Inlines = 0;
    int Crosslines = 0;

    /// Throws where segyio finds no sorting, as its readers then refuse the file as a cube.
    static SegyioCube Read(const QString& path);
};

struct SegyioFile
{
    int Format = SEGY_IEEE_FLOAT_4_BYTE;
    bool LittleEndian = false;
    int SampleCount = 0; ///< On writing, 0 means that of the first trace.
    int IntervalMicroseconds = 4000;
    QByteArray Text; ///< ASCII here, EBCDIC in the file.
    std::vector<QByteArray> ExtendedTexts;
    std::vector<SegyioTrace> Traces;

    // Both throw when segyio fails.
    static SegyioFile Read(const QString& path, bool littleEndian = false);
    void Write(const QString& path) const;
};
