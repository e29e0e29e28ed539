// Turns the bytes of one SEG-Y trace into a header and samples. A decoder is a view of a format and a
// dataset: it costs nothing to make, follows their changes, and serves any number of threads.
#pragma once

#include "voklib/segy/SegyFormat.h"
#include "voklib/seismic/SeismicData.h"

#include <QVarLengthArray>

#include <span>

/// The fixed place of the trace identification code.
inline constexpr SegyWordLocation TraceTypeWord{29, SegyDataType::Int16};
/// The standard's place of the coordinates' unit, which the key words of some layouts share.
inline constexpr SegyWordLocation CoordinateUnitsWord{89, SegyDataType::Int16};

/// Where a trace stands, and what an index knows of it.
struct TraceContext
{
    qint64 BytePosition = 0;
    int TraceNumber = 0;
    const TraceHeaderKeyMap* RowKeys = nullptr; ///< Null without an index.
    std::span<const double> Row;
    /// The trace keeps its header bytes, for an output that exports the full input header.
    bool KeepsSourceHeader = false;
};

class SegyTraceDecoder
{
public:
    /// `skippedBytes` lie between the trace header and the samples.
    SegyTraceDecoder(const SegyFormat& format, const SeismicData& dataset, int skippedBytes = 0)
        : m_format(format), m_dataset(dataset), m_skippedBytes(skippedBytes)
    {}

    /// Sets the whole header and all samples; the trace keeps its sample count.
    void Decode(std::span<const char> bytes, const TraceContext& context, SeismicTrace& trace) const;

    /// Sets the samples, their largest magnitude and the header fields that the analyser shows, taking
    /// every word as an integer.
    void DecodeForAnalysis(std::span<const char> bytes, SeismicTrace& trace) const;

private:
    /// Room for a header whose words are to be read in big-endian order.
    using TwinHeader = QVarLengthArray<char, StandardTraceHeaderSize>;

    /// The trace header, with the standard's words in big-endian order; `twin` may hold it.
    std::span<const char> HeaderPart(std::span<const char> bytes, TwinHeader& twin) const;
    double Value(std::span<const char> header, SegyWordLocation word) const;
    int Int(std::span<const char> header, SegyWordLocation word) const;
    void ReadScalars(std::span<const char> bytes, TraceHeaderValues& header) const;
    void ReadWords(std::span<const char> bytes, WordAuthority authority, TraceHeaderValues& header) const;
    void ReadSamples(std::span<const char> bytes, SeismicTrace& trace) const;

    const SegyFormat& m_format;
    const SeismicData& m_dataset;
    int m_skippedBytes = 0;
};
