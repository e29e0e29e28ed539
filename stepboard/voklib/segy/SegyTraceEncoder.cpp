/*
 * Writes a trace as SEG-Y bytes, the header first and then the samples. Header words may share
 * bytes, so the order of writing settles which one wins: idle yielding words, fixed words, firm
 * words, then yielding words in use. A writer remembers what it wrote and can tell at the end
 * whether a watched value was lost. The scalars are chosen for each trace so that the values under
 * them fit. The header is built with the standard's words in big-endian order and reversed at the
 * very end for a little-endian file. Places and keys come from a plan cached for each thread.
 */
#include "voklib/segy/SegyTraceEncoder.h"

#include "voklib/segy/SegyBinaryHeader.h"
#include "voklib/segy/SegySamples.h"
#include "voklib/segy/SegyTraceDecoder.h"
#include "voklib/seismic/SampleConversions.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using enum SegyKeyWord;

// Bytes are counted from 1, as in the standard.
constexpr SegyWordLocation TraceNumberWord{1, SegyDataType::Int32};
constexpr SegyWordLocation SampleCountWord{115, SegyDataType::Int16};
constexpr SegyWordLocation SampleIntervalWord{117, SegyDataType::Int16};

// The order of writing: where words share bytes, the later one wins.
// clang-format off
constexpr SegyKeyWord FirmWords[] = {
    ElevationScalar, TimeScalar, CoordinateScalar, FieldFile, Channel, Offset, Fold, Cmp, CmpLine,
    CmpLocation, CmpEasting, CmpNorthing, CmpDatum, SourceLine, SourceLocation, SourceEasting,
    SourceNorthing, SourceDatum, ShotDepth, UpholeTime, ReceiverLine, ReceiverLocation, ReceiverEasting,
    ReceiverNorthing, SourceElevation, ReceiverElevation, CmpElevation, SourceStatic, ReceiverStatic,
    StaticTime, ReceiverDepth, ReceiverDatum, ReceiverComponent,
};
// These are written in two rounds: words not in use before the fixed and firm words, which may
// overwrite them, and words in use after those.
constexpr SegyKeyWord YieldingWords[] = {
    ReceiverOrientation, Azimuth, SliceNumber, GatherIndex, Attribute, RecordingDelay, VspMeasuredDepth,
    VspTrueDepth, VspOneWayTime, VspOneWayTimeGround, VspTwoWayTimeGround, VspOneWayTimeDatum,
    VspTwoWayTimeDatum, VspAverageVelocity, VspIntervalVelocity, VspRmsVelocity, VspComponent,
    MonitorElevation, WeatheringDepth, AvaComponent, UserDefined1, UserDefined2, UserDefined3,
    UserDefined4, UserDefined5, UserDefined6, UserDefined7, UserDefined8, UserDefined9, UserDefined10,
    UserDefined11, UserDefined12, RayParameter,
};
// clang-format on
static_assert(std::size(FirmWords) + std::size(YieldingWords) == SegyKeyWordCount);

/// From the finest to the coarsest.
constexpr int PowerOfTenScalars[] = {-10000, -1000, -100, -10, 1, 10, 100, 1000, 10000};

// The value that the word itself holds: 1234.56 under a scalar of -100 becomes 123456. Rounding
// comes after the scaling, so that only what the scalar cannot express is lost.
double ScaledValue(double value, int scalar, SegyWordLocation word)
{
    const double scaled = RemoveSegyScalar(value, scalar);
    return word.IsInteger() ? std::round(scaled) : scaled;
}

/// The trace's own scalar if the words that it governs fit with it, else the first coarser power of ten.
int ChooseScalar(const TraceHeaderValues& header, int own, const EncoderPlan::Scalar& plan)
{
    // A reader that finds no scalar takes the words as they are.
    if (!plan.LiesWithin)
        return 1;

    // A scalar is of use only if its own word can hold it too. Values that are not finite are
    // passed over, since no scalar would make them fit.
    const auto fitsWith = [&](int scalar) {
        const auto fits = [&](const EncoderPlan::Word& word) {
            const double value = header.Field(word.Info->Key);
            return !std::isfinite(value) || word.Location.CanHold(ScaledValue(value, scalar, word.Location));
        };
        return plan.Location.CanHold(scalar) && std::ranges::all_of(plan.Governed, fits);
    };
    if (fitsWith(own))
        return own;
    // Compares what one unit of a word stands for, not the scalars as numbers. With -100, a
    // coordinate of 30000000.5 would need 3000000050, too much for a 4-byte integer; -10 is the
    // first coarser scalar and gives 300000005, which fits.
    for (const int scalar : PowerOfTenScalars) {
        if (ApplySegyScalar(1, scalar) > ApplySegyScalar(1, own) && fitsWith(scalar))
            return scalar;
    }
    // Nothing fits, so the trace's own scalar stays, and the writer reports the value that its
    // word cannot hold.
    return own;
}

/// What the key words of one trace header are to hold.
class WordValues
{
public:
    // The scalars are settled once, before a word is written, so that a scalar word agrees with
    // the words it governs.
    WordValues(const TraceHeaderValues& header, const EncoderPlan& plan)
        : m_header(header),
          m_coordinateScalar(ChooseScalar(header, header.CoordinateScalar, plan.CoordinateScalar)),
          m_elevationScalar(ChooseScalar(header, header.ElevationScalar, plan.ElevationScalar)),
          m_timeScalar(ChooseScalar(header, header.TimeScalar, plan.TimeScalar))
    {}

    double Of(const EncoderPlan::Word& word) const
    {
        const SegyKeyWordInfo& info = *word.Info;
        // The scalar words get the scalars chosen above, which may differ from those in the
        // header, and the recording delay comes from the start time. These must not fall through
        // to the lookup by key.
        switch (info.Word) {
        case CoordinateScalar: return m_coordinateScalar;
        case ElevationScalar: return m_elevationScalar;
        case TimeScalar: return m_timeScalar;
        case RecordingDelay: return std::round(double{m_header.StartTime});
        default: break;
        }

        const double value = m_header.Field(info.Key);
        switch (info.Coding) {
        case WordCoding::Coordinate: return ScaledValue(value, m_coordinateScalar, word.Location);
        case WordCoding::Elevation: return ScaledValue(value, m_elevationScalar, word.Location);
        case WordCoding::Time: return ScaledValue(value, m_timeScalar, word.Location);
        default: return ScaledValue(value, 1, word.Location);
        }
    }

private:
    const TraceHeaderValues& m_header;
    int m_coordinateScalar;
    int m_elevationScalar;
    int m_timeScalar;
};

/// The plans that this thread made last, for the formats and keys of the datasets that it writes.
class PlanCache
{
public:
    // Gives shared ownership: an encoder keeps its plan alive even after the slot has been taken
    // by a newer one.
    std::shared_ptr<const EncoderPlan> For(const SegyFormat& format, const TraceHeaderKeyMap& keys)
    {
        for (const std::shared_ptr<const EncoderPlan>& plan : m_plans) {
            if (plan && plan->IsFor(format, keys))
                return plan;
        }
        auto made = std::make_shared<const EncoderPlan>(format, keys);
        m_plans[m_next] = made;
        m_next = (m_next + 1) % m_plans.size();
        return made;
    }

private:
    std::array<std::shared_ptr<const EncoderPlan>, 4> m_plans;
    std::size_t m_next = 0;
};

// One cache for each thread, so that encoders in several threads need no lock.
PlanCache& thread_local_plans()
{
    thread_local PlanCache plans;
    return plans;
}

} // namespace

/// Writes words and remembers them, so that it can tell which one has overwritten another.
class SegyTraceEncoder::HeaderWriter
{
public:
    HeaderWriter(const SegyTraceEncoder& encoder, const TraceHeaderValues& header, std::span<char> bytes)
        : m_encoder(encoder), m_format(encoder.m_format), m_header(header), m_values(header, *encoder.m_plan),
          m_bytes(bytes)
    {}

    /// Whether the dataset carries the word's key, and the trace has a value for it.
    bool IsInUse(const EncoderPlan::Word& word) const
    {
        // A value of 0 counts as no value, so such a word gives way to others that share its
        // bytes.
        return word.IsCarried && m_header.Field(word.Info->Key) != 0;
    }

    // Only the pointer to `name` is kept, so the text has to outlive the writer, as a literal
    // does.
    void PutFixed(const char* name, SegyWordLocation word, double value, bool isWatched = false)
    {
        SetHeaderWord(m_bytes, word, value, Order(word));
        Remember(word, nullptr, name, isWatched);
    }

    void Put(const EncoderPlan::Word& planned)
    {
        const SegyKeyWordInfo& info = *planned.Info;
        SegyWordLocation word = planned.Location;
        const double value = m_values.Of(planned);
        // The bits of the float field are written unchanged. The type is set on the local copy of
        // the location, so that the check below and the record of the word treat it as a float
        // too.
        if (info.Coding == WordCoding::FloatBits) {
            word.DataType = SegyDataType::IeeeFloat;
            SetHeaderWordBits(m_bytes, word, m_header.*KeyInfo(info.Key).FieldAs<float>(), Order(word));
        } else {
            SetHeaderWord(m_bytes, word, value, Order(word));
        }
        // A word outside the header is not reported, as it has no place there that could fail to
        // hold the value.
        if (word.LiesWithin(m_bytes.size()) && !word.CanHold(value))
            TakeUnheld(info, word, value);
        // Watched only if the value as written is not 0: a field that rounds to 0 has nothing to
        // lose. The receiver orientation is watched even if the dataset does not carry its key.
        Remember(word, &info, nullptr, value != 0 && (info.Word == ReceiverOrientation || IsInUse(planned)));
    }

    // To be called after the last word is put and before the header is reversed, since it compares
    // the bytes as they are now with those remembered. Words that share bytes without changing
    // them are no loss.
    void WarnOfOverlap() const
    {
        for (const Written& word : m_written) {
            if (!word.WatchedBytes || *word.WatchedBytes == BytesOf(word.Location))
                continue;
            const auto overlaps = [&](const Written& other) { return other.Overlaps(word); };
            // The search runs from the last word written, whose bytes are the ones that remain. It
            // always finds one, because a word overlaps itself. Only the first loss is reported.
            const Written& winner = *std::find_if(m_written.rbegin(), m_written.rend(), overlaps);
            m_encoder.Warn(
                m_encoder.m_warnings.Overlap,
                QString(
                    "the trace header words \"%1\" and \"%2\" share bytes, and \"%2\" has overwritten a value of \"%1\"")
                    .arg(word.Name(), winner.Name()));
            return;
        }
    }

    /// The first value of the header that its word cannot hold.
    const QString& Unheld() const { return m_unheld; }

private:
    using WordBytes = std::array<char, 4>;

    /// A value that is not a number is written as 0; one beyond the word is not written at all, since its
    /// bytes would hold another number.
    void TakeUnheld(const SegyKeyWordInfo& info, SegyWordLocation word, double value)
    {
        if (std::isnan(value)) {
            m_encoder.Warn(m_encoder.m_warnings.NotANumberWord,
                           "a value of \"" + info.Name() + "\" is not a number and was written as 0");
            return;
        }
        // Only the first such value is kept for the message.
        if (!m_unheld.isEmpty())
            return;
        // The message shows the value of the header, not the scaled one that failed to fit.
        const double own = info.Key != TraceHeaderKey::None ? m_header.Field(info.Key) : value;
        m_unheld = QString("the trace of field file %1, channel %2 has a \"%3\" of %4, which its %5-byte "
                           "trace header word at byte %6 cannot hold")
                       .arg(m_header.FieldFile)
                       .arg(m_header.Channel)
                       .arg(info.Name())
                       .arg(own, 0, 'g', 12)
                       .arg(word.Width())
                       .arg(word.StartByte);
    }

    /// Until the header is whole, the standard's words are in big-endian order.
    std::endian Order(SegyWordLocation word) const { return TraceWordOrder(word, m_format.Endian()); }

    struct Written
    {
        SegyWordLocation Location;
        const SegyKeyWordInfo* Info = nullptr;
        const char* FixedName = nullptr;
        std::optional<WordBytes> WatchedBytes; ///< As written, for a value whose loss deserves a warning.

        QString Name() const { return Info ? Info->Name() : FixedName; }
        bool Overlaps(const Written& other) const
        {
            // A 4-byte word at 181 and a 2-byte word at 183 are 2 apart, less than 4, and overlap;
            // one at 185 is 4 apart and does not.
            const qint64 distance = qint64{other.Location.StartByte} - Location.StartByte;
            return distance < Location.Width() && -distance < other.Location.Width();
        }
    };

    void Remember(SegyWordLocation location, const SegyKeyWordInfo* info, const char* fixedName,
                  bool isWatched)
    {
        // A word outside the header cannot overlap anything, and BytesOf would read beyond the
        // span.
        if (!location.LiesWithin(m_bytes.size()))
            return;
        m_written.resize(m_written.size() + 1);
        Written& word = m_written.back();
        word.Location = location;
        word.Info = info;
        word.FixedName = fixedName;
        // Read back from the header, so the word has to be written before it is remembered.
        if (isWatched)
            word.WatchedBytes = BytesOf(location);
    }

    WordBytes BytesOf(SegyWordLocation word) const
    {
        // The rest stays zero, so that words narrower than 4 bytes compare equal when their own
        // bytes do. A wider word would not fit here.
        WordBytes bytes{};
        std::ranges::copy(m_bytes.subspan(word.StartByte - 1, word.Width()), bytes.begin());
        return bytes;
    }

    const SegyTraceEncoder& m_encoder;
    const SegyFormat& m_format;
    const TraceHeaderValues& m_header;
    WordValues m_values;
    std::span<char> m_bytes;
    // Each key word is put once and the fixed words are few, so the list stays within its inline
    // room and needs no allocation.
    QVarLengthArray<Written, 2 * SegyKeyWordCount> m_written;
    QString m_unheld;
};

namespace {

// A word counts as carried only if it has a key and the dataset has that key among its own.
EncoderPlan::Word PlanWord(SegyKeyWord keyWord, const SegyFormat& format, const TraceHeaderKeyMap& keys)
{
    const SegyKeyWordInfo& info = KeyWordInfo(keyWord);
    return {.Info = &info,
            .Location = format.Word(keyWord),
            .IsCarried = info.Key != TraceHeaderKey::None && keys.Contains(info.Key)};
}

EncoderPlan::Scalar PlanScalar(SegyKeyWord scalarWord, WordCoding coding, const SegyFormat& format,
                               const TraceHeaderKeyMap& keys)
{
    EncoderPlan::Scalar scalar{.Location = format.Word(scalarWord),
                               .LiesWithin = format.Word(scalarWord).LiesWithin(format.TraceHeaderSize)};
    for (const SegyKeyWordInfo& info : SegyKeyWords()) {
        // Words that lie outside the trace header are left out, so that a value which is not
        // written cannot force a coarser scalar on the others.
        if (info.Coding == coding && format.Word(info.Word).LiesWithin(format.TraceHeaderSize))
            scalar.Governed.push_back(PlanWord(info.Word, format, keys));
    }
    return scalar;
}

} // namespace

// The key words, header size and keys are copied for the comparison in IsFor, since the format and
// the key map may change after the plan is made.
EncoderPlan::EncoderPlan(const SegyFormat& format, const TraceHeaderKeyMap& keys)
    : KeyWords(format.KeyWords), TraceHeaderSize(format.TraceHeaderSize), Keys(keys.Keys()),
      CarriesTraceType(keys.Contains(TraceHeaderKey::TraceType)),
      CoordinateScalar(PlanScalar(SegyKeyWord::CoordinateScalar, WordCoding::Coordinate, format, keys)),
      ElevationScalar(PlanScalar(SegyKeyWord::ElevationScalar, WordCoding::Elevation, format, keys)),
      TimeScalar(PlanScalar(SegyKeyWord::TimeScalar, WordCoding::Time, format, keys))
{
    for (const SegyKeyWord word : YieldingWords)
        Yielding.push_back(PlanWord(word, format, keys));
    for (const SegyKeyWord word : FirmWords)
        Firm.push_back(PlanWord(word, format, keys));
}

// The byte order is not compared, because a plan does not hold it: the writer asks the format for
// it at each word.
bool EncoderPlan::IsFor(const SegyFormat& format, const TraceHeaderKeyMap& keys) const
{
    return KeyWords == format.KeyWords && TraceHeaderSize == format.TraceHeaderSize && Keys == keys.Keys();
}

// The plan is settled here, so an encoder does not follow later changes to the key words or the
// dataset's keys. The two named fields may be missing from the format, and PutFixedWords tests for
// that.
SegyTraceEncoder::SegyTraceEncoder(const SegyFormat& format, const SeismicData& dataset,
                                   const EncodingWarnings& warnings)
    : m_format(format), m_dataset(dataset), m_warnings(warnings),
      m_sequenceField(format.FindField(QLatin1String("Sequential trace"))),
      m_fieldFileField(format.FindField(QLatin1String("Field File Number"))),
      m_plan(thread_local_plans().For(format, dataset.HeaderKeys))
{}

float SegyTraceEncoder::Encode(SeismicTrace& trace, int traceNumber, std::span<char> bytes,
                               QString& unheld) const
{
    // A trace is dead only if the dead bit is set and the live bit is not; both or neither make it
    // live. The type and number are stored in the caller's trace before the header is written from
    // it.
    const bool isDead = (trace.Header.TraceType & (LiveTraceType | DeadTraceType)) == DeadTraceType;
    trace.Header.TraceType = isDead ? DeadTraceType : LiveTraceType;
    trace.Header.TraceNumber = traceNumber;

    const qint64 headerSize = std::clamp<qint64>(m_format.TraceHeaderSize, 0, std::ssize(bytes));
    EncodeHeader(trace, bytes.first(headerSize), unheld);

    // A longer trace is cut to the dataset's length. A shorter one gives all its samples, and
    // EncodeSamples fills the rest of the target with zeros.
    const std::span<const double> samples =
        trace.Samples().first(std::clamp(m_dataset.SamplesPerTrace, 0, trace.SampleCount()));
    float largest = 0;
    if (!EncodeSamples(samples, m_dataset.SampleFormatCode, m_format.Endian(), bytes.subspan(headerSize),
                       &largest))
        Warn(m_warnings.ClippedSample,
             "samples are too large for the integer sample format and were clipped");
    // Samples beyond the dataset's length are not written but count for the amplitude.
    return samples.size() == trace.Samples().size() ? largest : trace.LargestMagnitude();
}

void SegyTraceEncoder::EncodeHeader(const SeismicTrace& trace, std::span<char> bytes, QString& unheld) const
{
    const TraceHeaderValues& header = trace.Header;
    StartHeader(trace, bytes);
    HeaderWriter writer(*this, header, bytes);
    // Whether a word is in use does not change while the header is written, so the two calls
    // together put each yielding word exactly once.
    const auto putYielding = [&](bool inUse) {
        for (const EncoderPlan::Word& word : m_plan->Yielding) {
            if (writer.IsInUse(word) == inUse)
                writer.Put(word);
        }
    };

    putYielding(false);
    PutFixedWords(header, writer);
    for (const EncoderPlan::Word& word : m_plan->Firm)
        writer.Put(word);
    // Last, so that a yielding word with a value takes the bytes it shares. If a watched value is
    // lost by that, the next call warns of it.
    putYielding(true);
    writer.WarnOfOverlap();
    // A text from an earlier trace is kept, so one string can serve many calls and names the first
    // failure.
    if (unheld.isEmpty())
        unheld = writer.Unheld();
    // Has to be the last step: the words above are written and compared in big-endian form.
    if (m_format.Endian() == std::endian::little)
        ReverseStandardTraceWords(bytes);
}

/// The input trace's own header, where the full header is exported, else zeros. The header is in its
/// twin form, as the decoder left it, and so is that of the output until it is whole.
void SegyTraceEncoder::StartHeader(const SeismicTrace& trace, std::span<char> bytes) const
{
    const std::span<const char> source =
        m_format.ExportFullHeader ? std::span(trace.Header.SourceBytes) : std::span<const char>();
    // With 240 source bytes and an output header of 400, the last 160 bytes become zeros; a longer
    // source is cut. A trace that kept no source header starts from zeros.
    const std::size_t taken = std::min(source.size(), bytes.size());
    std::ranges::copy(source.first(taken), bytes.begin());
    std::ranges::fill(bytes.subspan(taken), 0);
}

void SegyTraceEncoder::PutFixedWords(const TraceHeaderValues& header, HeaderWriter& writer) const
{
    writer.PutFixed("Trace number", TraceNumberWord, header.TraceNumber);
    writer.PutFixed("Number of samples", SampleCountWord, m_dataset.SamplesPerTrace);
    writer.PutFixed("Sample interval", SampleIntervalWord, WholeMicroseconds(m_dataset.SampleInterval));
    // Watched only where the dataset carries the trace type as a key; otherwise another word may
    // take its bytes without a warning.
    writer.PutFixed("Trace type", TraceTypeWord, header.TraceType, m_plan->CarriesTraceType);
    if (m_sequenceField)
        writer.PutFixed("Sequential trace", m_sequenceField->Location, header.TraceNumber);
    if (m_fieldFileField)
        writer.PutFixed("Field File Number", m_fieldFileField->Location, header.FieldFile);
    // A word in use that shares the bytes takes them, and the loss is warned of.
    if (header.CoordinateUnits != 0)
        writer.PutFixed("Coordinate units", CoordinateUnitsWord, header.CoordinateUnits, true);
}

void SegyTraceEncoder::Warn(const Once& once, const QString& text) const
{
    // The `once` of each kind of warning decides whether it is printed, so that the same trouble
    // in many traces does not fill the console.
    if (once.First())
        m_dataset.Console()->Warning(text + " in file: " + Printable(m_dataset.ShownFileName()));
}
