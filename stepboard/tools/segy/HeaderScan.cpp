/*
 * Reads the headers of a run of traces in one pass, keeping their bytes and widening a range for
 * each word that the analyser gives one. The ranges are indexed by SegyKeyWord and later turned
 * into text in the style of the word's row.
 */
#include "tools/segy/HeaderScan.h"

#include "numerics/CheckedConversion.h"

namespace {

// The minimum lies above the maximum, so neither constant can be mistaken for the range of real
// values.
constexpr HeaderRange NoWholeRange{999'999'999, -999'999'999};
constexpr HeaderRange NoRealRange{1e9, -1e9};

double ValueOf(SegyKeyWord word, const TraceHeaderValues& header)
{
    // The scalars are members of their own in the header; the other words are looked up by key.
    switch (word) {
    case SegyKeyWord::CoordinateScalar: return header.CoordinateScalar;
    case SegyKeyWord::ElevationScalar: return header.ElevationScalar;
    case SegyKeyWord::TimeScalar: return header.TimeScalar;
    default: return header.Field(KeyWordInfo(word).Key);
    }
}

QString RangeText(double value, RangeStyle style)
{
    switch (style) {
    case RangeStyle::Tenths: return QString::number(static_cast<float>(value), 'f', 1);
    case RangeStyle::General: return QString::number(static_cast<float>(value));
    default: return QString::number(numerics::truncate_to<qint64>(value));
    }
}

} // namespace

HeaderScan::HeaderScan(SegyData& data, int firstTrace, int lastTrace)
{
    m_ranges.fill(HeaderRange::Empty());
    if (firstTrace > data.TotalTraces || !data.SeekTrace(firstTrace))
        return;

    QByteArray bytes;
    SeismicTrace withoutSamples;
    // Traces 5 to 7 differ by 2, so the loop runs at sizes 0, 1 and 2 and takes three headers. It
    // ends early at the first header that does not decode.
    while (m_headers.size() <= lastTrace - firstTrace && data.DecodeTraceHeader(bytes, withoutSamples)) {
        m_headers << bytes.left(data.Format().TraceHeaderSize);
        for (const HeaderWordRow& row : HeaderWordRows()) {
            // A row with a range style must have a Word, since it is dereferenced here and in
            // RangeOf().
            if (row.Analyzer.Range != RangeStyle::None)
                m_ranges[static_cast<int>(*row.Word)].Include(ValueOf(*row.Word, withoutSamples.Header));
        }
    }
}

HeaderRange HeaderScan::RangeOf(const HeaderWordRow& row) const
{
    if (m_headers.isEmpty())
        return row.Analyzer.Range == RangeStyle::Whole ? NoWholeRange : NoRealRange;
    return m_ranges[static_cast<int>(*row.Word)];
}

std::array<QString, 2> HeaderScan::RangeTexts(const HeaderWordRow& row) const
{
    const auto [minimum, maximum] = RangeOf(row);
    return {RangeText(minimum, row.Analyzer.Range), RangeText(maximum, row.Analyzer.Range)};
}

std::array<QString, 2> HeaderScan::WholeRangeTexts(const HeaderWordRow& row) const
{
    const HeaderRange range = RangeOf(row);
    if (range == NoWholeRange)
        return {};
    return {RangeText(range.Minimum, RangeStyle::Whole), RangeText(range.Maximum, RangeStyle::Whole)};
}
