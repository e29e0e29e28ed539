// The words of a SEG-Y binary header that datasets read and write.
#pragma once

#include "base/VokConsole.h"
#include "voklib/segy/SegyFormat.h"

#include <QByteArray>

#include <optional>

/// Kept in bytes that the standard leaves unassigned.
struct SortKeyBlock
{
    DataSortKeys Keys;
    int Dimension = 0;

    bool operator==(const SortKeyBlock&) const = default;
};

struct SegyBinaryHeader
{
    int SamplesPerTrace = 0;
    float SampleInterval = 0; ///< Milliseconds.
    SampleFormat SampleFormatCode = SampleFormat::Unknown;
    std::optional<SortKeyBlock> SortBlock;
    // Read, but never written.
    int Revision = 0;
    int ExtendedHeaderCount = 0;

    /// The byte order in which the sample format code makes sense; with a warning, big-endian if none.
    static SegyByteOrder FindByteOrder(const QByteArray& bytes, const SegyFormat& format,
                                       VokConsole* console);
    /// With the format's overrides in place of the words. Nothing is checked.
    static SegyBinaryHeader Decode(const QByteArray& bytes, const SegyFormat& format);

    /// Whether the samples per trace can be read back from their word.
    bool SampleCountFits(const SegyFormat& format) const;
    QByteArray Encode(const SegyFormat& format) const;
};

/// The sample interval as headers hold it.
double WholeMicroseconds(float milliseconds);
