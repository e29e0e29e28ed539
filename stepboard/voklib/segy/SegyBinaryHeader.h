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
    /// Bytes 3213-3214: the data traces of each record, as a recorder's shot file declares its own.
    int DataTracesPerEnsemble = 0;
    /// 1 metres, 2 feet; a file that is written has the override value of its format's word.
    int MeasurementSystem = 0;
    /// The major revision in the high byte, the minor in the low one: bytes 301 and 302 as they stand.
    int Revision = 0;
    /// As announced, whatever the revision: -1 stands for stanzas up to an end-of-text stanza. The dataset
    /// decides whether they are there; see SegyData::RawTextHeaders.
    int ExtendedHeaderCount = 0;
    /// From revision 2 on: 240-byte headers that follow the trace header, at most this many. Revision 2.0
    /// counts them in four bytes, 3507-3510; from 2.1 on two bytes count them and the next two hold the
    /// survey type.
    int AdditionalTraceHeaders = 0;
    /// In revision 2.0, the count as two bytes would give it, where that differs: some writers put the
    /// later revision's two-byte count and a survey type into 2.0 files too.
    std::optional<int> TwoByteAdditionalTraceHeaders;

    int MajorRevision() const { return static_cast<quint16>(Revision) >> 8; }
    int MinorRevision() const { return Revision & 0xFF; }
    /// A revision that the standard has published. Before the first one, and in files that name none, the
    /// bytes of the later words were free for any use.
    bool IsRevisedStandard() const;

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
