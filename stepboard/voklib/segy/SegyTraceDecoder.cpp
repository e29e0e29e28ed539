/*
 * Decodes the bytes of a trace in steps that depend on each other. The header is first brought
 * into a form with the standard's words in big-endian order, then the scalars are read, then the
 * words they apply to, and last the samples. Key words fall into two groups, between which the row
 * of an index is applied: it replaces what the first group read, while the second group is read
 * after it and has the last word. Where each word lies is worked out once per format and kept in a
 * small cache for each thread.
 */
#include "voklib/segy/SegyTraceDecoder.h"

#include "voklib/segy/SegySamples.h"
#include "voklib/seismic/SampleConversions.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using enum SegyKeyWord;

// clang-format off
constexpr SegyKeyWord AnalysedWords[] = {
    FieldFile, Channel, Offset, Cmp, CmpLine, CmpLocation, SourceLine, SourceLocation, ReceiverLine,
    ReceiverLocation, ReceiverDatum, ReceiverComponent, ReceiverOrientation, CmpEasting, CmpNorthing,
    SourceEasting, SourceNorthing, ReceiverEasting, ReceiverNorthing, SourceElevation, CmpElevation,
    ReceiverElevation, ReceiverDepth, Attribute, SliceNumber, GatherIndex, SourceStatic, ReceiverStatic,
    StaticTime,
};
// clang-format on

/// The key words that a format's traces give their headers, found once for the traces of that format: with
/// their places and byte orders, in the order of the key words, for each authority.
struct DecoderPlan
{
    struct Word
    {
        const SegyKeyWordInfo* Info = nullptr;
        SegyWordLocation Location;
        std::endian Order = std::endian::big;
    };

    // Words without a key are left out, as they have no header field to fill. The key words and
    // the byte order are copied so that IsFor can compare them later.
    DecoderPlan(const SegyFormat& format) : KeyWords(format.KeyWords), Endian(format.Endian())
    {
        for (const SegyKeyWordInfo& info : SegyKeyWords()) {
            if (info.Key == TraceHeaderKey::None)
                continue;
            const SegyWordLocation word = format.Word(info.Word);
            (info.Authority == WordAuthority::Row ? RowWords : FileWords)
                .push_back({&info, word, TraceWordOrder(word, Endian)});
        }
    }

    // Compares contents, not addresses: a format that was changed gets a new plan, and equal
    // formats share one.
    bool IsFor(const SegyFormat& format) const
    {
        return KeyWords == format.KeyWords && Endian == format.Endian();
    }

    std::array<SegyWordLocation, SegyKeyWordCount> KeyWords;
    std::endian Endian;
    std::vector<Word> RowWords;
    std::vector<Word> FileWords;
};

/// The plans that this thread made last.
const DecoderPlan& PlanFor(const SegyFormat& format)
{
    // One set for each thread, so no lock is needed. The slots are filled in turn, and a plan is
    // destroyed when its thread makes the fourth one after it; a reference to it must not be kept
    // beyond that.
    thread_local std::array<std::unique_ptr<const DecoderPlan>, 4> plans;
    thread_local std::size_t next = 0;
    for (const std::unique_ptr<const DecoderPlan>& plan : plans) {
        if (plan && plan->IsFor(format))
            return *plan;
    }
    std::unique_ptr<const DecoderPlan>& made = plans[next];
    made = std::make_unique<const DecoderPlan>(format);
    next = (next + 1) % plans.size();
    return *made;
}

// Reads the scalar from the header itself, so ReadScalars has to come before any word with such a
// coding.
int ScalarOf(WordCoding coding, const TraceHeaderValues& header)
{
    switch (coding) {
    case WordCoding::Coordinate: return header.CoordinateScalar;
    case WordCoding::Elevation: return header.ElevationScalar;
    case WordCoding::Time: return header.TimeScalar;
    default: return 0;
    }
}

} // namespace

void SegyTraceDecoder::Decode(std::span<const char> bytes, const TraceContext& context,
                              SeismicTrace& trace) const
{
    // Has to live as long as `words`, which refers to it when the file is little-endian.
    TwinHeader twin;
    const std::span<const char> words = HeaderPart(bytes, twin);

    // The trace's buffer is used again, unless another trace shares it.
    QByteArray sourceBytes = std::move(trace.Header.SourceBytes);
    trace.ResetHeader();
    if (context.KeepsSourceHeader) {
        sourceBytes.resize(static_cast<int>(words.size()));
        // The bytes are kept as HeaderPart returned them, not as they stand in the file; the
        // encoder starts its header from this same form.
        std::ranges::copy(words, sourceBytes.data());
        trace.Header.SourceBytes = std::move(sourceBytes);
    }
    TraceHeaderValues& header = trace.Header;
    header.BytePosition = context.BytePosition;
    header.TraceNumber = context.TraceNumber;
    header.SampleInterval = m_dataset.SampleInterval;
    header.TraceType = Int(words, TraceTypeWord);
    header.StartTime = static_cast<float>(Value(words, m_format.Word(RecordingDelay)));

    ReadScalars(words, header);
    // The order decides who wins: the index row overwrites the words read here, and the words of
    // the file's authority overwrite the index row.
    ReadWords(words, WordAuthority::Row, header);
    if (context.RowKeys)
        context.RowKeys->SetTraceFromRow(header, context.Row);
    ReadWords(words, WordAuthority::File, header);
    ReadSamples(bytes, trace);
}

// Does not reset the header: fields that are not read here keep what the trace held before.
void SegyTraceDecoder::DecodeForAnalysis(std::span<const char> bytes, SeismicTrace& trace) const
{
    TwinHeader twin;
    const std::span<const char> words = HeaderPart(bytes, twin);
    ReadScalars(words, trace.Header);
    for (const SegyKeyWord word : AnalysedWords) {
        const SegyKeyWordInfo& info = KeyWordInfo(word);
        // The receiver datum is taken without a scalar here, whatever coding its key word has.
        const int scalar = word == ReceiverDatum ? 0 : ScalarOf(info.Coding, trace.Header);
        const int value = Int(words, m_format.Word(word));
        trace.Header.SetField(info.Key, ApplySegyScalar(value, scalar));
    }
    ReadSamples(bytes, trace);
    trace.MaximumAbsoluteSample = trace.LargestMagnitude();
}

// A big-endian header is returned in place. A little-endian one is copied into `twin` and reversed
// there, so the input bytes stay as they are. A trace shorter than the header size gives a shorter
// header.
std::span<const char> SegyTraceDecoder::HeaderPart(std::span<const char> bytes, TwinHeader& twin) const
{
    const std::span<const char> header =
        bytes.first(std::clamp<qint64>(m_format.TraceHeaderSize, 0, std::ssize(bytes)));
    if (m_format.Endian() == std::endian::big)
        return header;
    twin.resize(static_cast<int>(header.size()));
    std::ranges::copy(header, twin.begin());
    ReverseStandardTraceWords(twin);
    return twin;
}

// `header` has to come from HeaderPart, since the order asked for here is that of its form and not
// of the raw bytes.
double SegyTraceDecoder::Value(std::span<const char> header, SegyWordLocation word) const
{
    return HeaderWordValue(header, word, TraceWordOrder(word, m_format.Endian()));
}

int SegyTraceDecoder::Int(std::span<const char> header, SegyWordLocation word) const
{
    return HeaderWordInt(header, word, TraceWordOrder(word, m_format.Endian()));
}

void SegyTraceDecoder::ReadScalars(std::span<const char> bytes, TraceHeaderValues& header) const
{
    const auto read = [&](SegyKeyWord word) { return Int(bytes, m_format.Word(word)); };
    header.CoordinateScalar = read(CoordinateScalar);
    header.ElevationScalar = read(ElevationScalar);
    header.TimeScalar = read(TimeScalar);
    // Only a code of the standard: another word may hold those bytes.
    const int units = Int(bytes, CoordinateUnitsWord);
    header.CoordinateUnits = units >= static_cast<int>(CoordinateUnit::Length) &&
                                     units <= static_cast<int>(CoordinateUnit::DegreesMinutesSeconds)
                                 ? units
                                 : 0;
}

void SegyTraceDecoder::ReadWords(std::span<const char> bytes, WordAuthority authority,
                                 TraceHeaderValues& header) const
{
    const DecoderPlan& plan = PlanFor(m_format);
    for (const DecoderPlan::Word& word : authority == WordAuthority::Row ? plan.RowWords : plan.FileWords) {
        const SegyKeyWordInfo& info = *word.Info;
        // Such a word goes into its float field bit by bit, without a scalar or a detour through
        // double.
        if (info.Coding == WordCoding::FloatBits)
            header.*KeyInfo(info.Key).FieldAs<float>() = HeaderWordBits(bytes, word.Location, word.Order);
        else
            header.SetField(info.Key, ApplySegyScalar(HeaderWordValue(bytes, word.Location, word.Order),
                                                      ScalarOf(info.Coding, header)));
    }
}

void SegyTraceDecoder::ReadSamples(std::span<const char> bytes, SeismicTrace& trace) const
{
    const SampleFormat code = m_dataset.SampleFormatCode;
    // With a header of 240 bytes and 100 skipped ones, the samples of a 4240-byte trace start at
    // offset 340. The result is held to the end of the bytes, so that the subspan below stays
    // valid for a short trace.
    const qint64 samplesStart = std::min<qint64>(
        std::clamp<qint64>(m_format.TraceHeaderSize, 0, std::ssize(bytes)) + std::max(m_skippedBytes, 0),
        std::ssize(bytes));
    const std::span<const char> room = bytes.subspan(static_cast<std::size_t>(samplesStart));
    // In the same example 1000 samples of 4 bytes want 4000 bytes but find 3900, so 975 are
    // decoded and the last 25 become zeros. An unknown format has size 0 and gives zeros
    // throughout. The product is taken in 64 bits, since it can exceed an int.
    const qint64 used =
        std::clamp<qint64>(qint64{m_dataset.SamplesInFile()} * SampleSize(code), 0, std::ssize(room));
    DecodeSamples(room.first(used), code, m_format.Endian(), trace.Samples());
}
