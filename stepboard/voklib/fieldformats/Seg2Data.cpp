/*
 * Reads SEG-2 files, one file a record, and turns five sample formats into scaled values.
 * DescribeFile checks the file descriptor and the trace pointers, then reads the first trace's
 * descriptor for the interval, the sample count and the values that later traces inherit.
 * ReadRecord steps through the pointers, and ReadTrace reads a trace's descriptor and strings,
 * then its samples from where the device then stands. The state of the trace in hand is kept in
 * members that ReadTraceDescriptor renews, so it must run before anything that asks for the
 * current format, count or gain.
 */
#include "voklib/fieldformats/Seg2Data.h"

#include "numerics/ByteOrder.h"
#include "voklib/fieldformats/FieldFileNumber.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// The fixed part of the file descriptor and that of each trace descriptor are both this long.
constexpr int BlockSize = 32;
constexpr int LongestEntry = 8192;
constexpr float Scale20Bit = 1.0F / 32'768'000.0F;
constexpr double MillisecondsPerSecond = 1000; ///< SEG-2 gives times in seconds.

enum class Keyword {
    ReceiverLocation,
    SourceLocation,
    ShotSequence,
    Channel,
    Delay,
    Descaling,
    FixedGain,
    SampleInterval,
    Stack
};

struct KeywordEntry
{
    const char* Text;
    Keyword Key;
};

// "RECEIVER_LOCATION" before any shorter keyword that it holds.
constexpr std::array Keywords{
    KeywordEntry{"RECEIVER_LOCATION", Keyword::ReceiverLocation},
    KeywordEntry{"SOURCE_LOCATION", Keyword::SourceLocation},
    KeywordEntry{"SHOT_SEQUENCE_NUMBER", Keyword::ShotSequence},
    KeywordEntry{"CHANNEL_NUMBER", Keyword::Channel},
    KeywordEntry{"DELAY", Keyword::Delay},
    KeywordEntry{"DESCALING_FACTOR", Keyword::Descaling},
    KeywordEntry{"FIXED_GAIN", Keyword::FixedGain},
    KeywordEntry{"SAMPLE_INTERVAL", Keyword::SampleInterval},
    KeywordEntry{"STACK", Keyword::Stack},
};

// A fraction because format 3 packs four samples into 10 bytes. The result 0 marks an unsupported
// format, which ReadTraceDescriptor refuses.
float SampleBytes(int format)
{
    switch (format) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 2.5F;
    case 4: return 4;
    case 5: return 8;
    default: return 0;
    }
}

QString Hex2(int value) { return QString("%1").arg(value, 2, 16, QChar('0')); }

// Allows one part in ten thousand of the earlier value, so rounding of intervals written as
// decimal text does not count as a change: against 2 ms, anything within 0.0002 ms passes.
bool Differs(float value, float previous) { return std::abs(value - previous) > std::abs(previous) * 1e-4F; }

/// One mantissa of the 20-bit format: a 16-bit one's-complement integer.
int OnesComplement(int word)
{
    const int value = static_cast<std::int16_t>(word);
    // Negative numbers lie one lower in two's complement: 0xFFFE reads as -2 and means -1, and
    // 0xFFFF, the negative zero, becomes 0.
    return value < 0 ? value + 1 : value;
}

} // namespace

Seg2Data::Seg2Data(std::unique_ptr<VokDevice> device, bool ignoreDataBlockSize)
    : FieldData(std::move(device)), m_ignoreDataBlockSize(ignoreDataBlockSize)
{
    FormatKind = DataFormatKind::Seg2;
    // The samples pass through floats whatever the file stores, so the dataset's format is fixed
    // here and does not follow the trace's format code.
    SampleFormatCode = SampleFormat::IeeeFloat;
    BytesPerSample = 4;
    GeometryAssigned = true;
    // Last, so that the settings above stand before any reading, and here because a virtual call
    // from the base constructor would not reach this class's overrides.
    Start();
}

bool Seg2Data::DescribeFile()
{
    if (!ReadFileDescriptor())
        return false;
    const float previousInterval = SampleInterval;
    if (!ReadTraceDescriptor(0))
        return false;
    // Later traces of the file start from these values, so this must be set before any of them is
    // read.
    m_first = m_current;
    if (IntervalOverride) {
        SampleInterval = *IntervalOverride;
    } else if (m_first.Interval) {
        // The file gives seconds and the dataset keeps milliseconds: 0.0005 becomes 0.5. Where the
        // strings name no interval, the one already held stays.
        const float interval = *m_first.Interval * 1000;
        // The first file sets the interval and has nothing to agree with. An override skips the
        // comparison.
        if (RecordsRead() > 0 && previousInterval > 0 && Differs(interval, previousInterval))
            return Refuse(
                QString("Sample interval changed - all files must use the same sample interval. "
                        "Trace 1 is sampled at %1 ms (SAMPLE_INTERVAL %2), the first file at %3 ms,")
                    .arg(interval)
                    .arg(*m_first.Interval)
                    .arg(previousInterval));
        SampleInterval = interval;
    }
    // The count sizes every trace of the dataset, so it must fit the file.
    if (!SampleCountOverride &&
        m_traceSamples * double(SampleBytes(m_first.Format)) > double(m_device->Size()))
        return Refuse(QString("trace 1 announces %1 samples, more than the file holds").arg(m_traceSamples));
    // Reset for each file, so each may warn once.
    m_warnedOfBlock = false;
    // A count of 0 is taken from the data block, unless the block size is to be ignored; 4000
    // bytes of a 4-byte format give 1000 samples.
    const int firstSamples =
        m_traceSamples == 0 && !m_ignoreDataBlockSize ? SamplesInBlock(m_dataBlockSize) : m_traceSamples;
    CheckFileSamples(SampleCountOverride.value_or(firstSamples), m_device->FileName());
    ApplyOverrides();
    return true;
}

void Seg2Data::ApplyOverrides()
{
    if (IntervalOverride)
        SampleInterval = *IntervalOverride;
    if (SampleCountOverride)
        CheckFileSamples(*SampleCountOverride);
    // An override can lower the number of traces but not raise it above the file's: 48 asked of a
    // file of 24 gives 24.
    TracesPerRecord = ChannelOverride ? std::min(*ChannelOverride, TracesInFile()) : TracesInFile();
}

bool Seg2Data::ReadFileDescriptor()
{
    if (!m_device->Seek(0))
        return TakeDeviceFailure();
    if (!ReadExactly(BlockSize, m_fileDescriptor, "the file descriptor"))
        return false;
    // Looked at byte by byte, since these two bytes are what tells the byte order; every later
    // field needs m_order.
    const auto first = static_cast<std::uint8_t>(m_fileDescriptor[0]);
    const auto second = static_cast<std::uint8_t>(m_fileDescriptor[1]);
    if (first == 0x55 && second == 0x3A)
        m_order = std::endian::little;
    else if (first == 0x3A && second == 0x55)
        m_order = std::endian::big;
    else
        return Fail(DeviceStatus::WrongKind,
                    QString("this is not a SEG 2 file: %1 (its file descriptor block id at byte 1 is 0x%2%3)")
                        .arg(Printable(m_device->Path()), Hex2(first), Hex2(second)));
    SwapBytes = m_order != std::endian::native;
    const FieldBytes descriptor(m_fileDescriptor, m_order);
    const int pointerBytes = descriptor.U16(4);
    const int traces = descriptor.U16(6);
    // A size of 0 has always been read as 1.
    m_stringTerminatorSize = std::max<int>(descriptor.U8(8), 1);
    if (m_stringTerminatorSize > 2)
        return Refuse(QString("the string terminator size at byte 9 of the file descriptor block is %1, "
                              "where a terminator is 1 or 2 bytes,")
                          .arg(m_stringTerminatorSize));
    if (traces < 1)
        return Refuse("the file descriptor announces no traces (the number of traces at byte 7 of the file "
                      "descriptor block is 0)");
    // A pointer takes 4 bytes, so 24 traces need a sub-block of at least 96. A larger one is
    // accepted, and its surplus is not used.
    if (traces > pointerBytes / 4)
        return Refuse(
            QString("the file descriptor announces %1 traces but holds %2 trace pointers (the number "
                    "of traces at byte 7 and the trace pointer sub-block size at byte 5 of the file "
                    "descriptor block)")
                .arg(traces)
                .arg(pointerBytes / 4));
    TracesPerRecord = TotalTraces = traces;

    if (Listing()) {
        VokConsole& console = *Console();
        console.Message(" ", Qt::black);
        console.Message("  ~~~~~ File header information from record 1 ~~~~~", Qt::black);
        console.Message(QString("Traces per record            = %1").arg(traces), Qt::black);
        console.Message(QString("String terminator characters = %1").arg(descriptor.U8(8)), Qt::black);
        console.Message("String terminator character1 = 0x" + Hex2(descriptor.U8(9)), Qt::black);
        if (descriptor.U8(8) > 1)
            console.Message("String terminator character2 = 0x" + Hex2(descriptor.U8(10)), Qt::black);
        console.Message(QString("Line terminator characters   = %1").arg(descriptor.U8(11)), Qt::black);
        console.Message("Line terminator character1   = 0x" + Hex2(descriptor.U8(12)), Qt::black);
        if (descriptor.U8(11) > 1)
            console.Message("Line terminator character2   = 0x" + Hex2(descriptor.U8(13)), Qt::black);
    }

    QByteArray pointerBlock;
    // The pointers follow the 32-byte descriptor directly, so no seek is needed. The whole
    // sub-block is read, which leaves the device at the file strings.
    if (!ReadExactly(pointerBytes, pointerBlock, "the trace pointers"))
        return false;
    const FieldBytes pointers(pointerBlock, m_order);
    m_pointers.resize(traces);
    const qint64 size = m_device->Size();
    for (int index = 0; index < traces; ++index) {
        m_pointers[index] = pointers.U32(4 * qint64(index));
        // A descriptor can start no earlier than the end of the pointers and must have room for
        // its fixed 32 bytes. With 96 pointer bytes the lowest valid pointer is 128.
        if (m_pointers[index] < qint64(BlockSize) + pointerBytes ||
            m_pointers[index] + qint64(BlockSize) > size)
            return Refuse(QString("the pointer of trace %1 at byte %2 (%3) lies outside the file's %4 bytes")
                              .arg(index + 1)
                              .arg(BlockSize + 4 * index + 1)
                              .arg(m_pointers[index])
                              .arg(size));
    }
    // The file strings are only shown, never evaluated, so they are read for the listing alone.
    // They fill the space up to the first trace, and the pointer check above keeps that length
    // from being negative.
    if (Listing()) {
        QByteArray strings;
        if (!ReadExactly(m_pointers[0] - pointerBytes - BlockSize, strings, "the file strings"))
            return false;
        if (!TakeStrings(-1, FieldBytes(strings, m_order), true))
            return false;
    }
    return true;
}

bool Seg2Data::ReadTraceDescriptor(int index)
{
    if (!m_device->Seek(m_pointers[index]))
        return TakeDeviceFailure();
    if (!ReadExactly(BlockSize, m_traceDescriptor, QString("the descriptor of trace %1").arg(index + 1)))
        return false;
    const FieldBytes descriptor(m_traceDescriptor, m_order);
    // Read as little-endian whatever the file's order, so one comparison knows both: 0x4422 from a
    // little-endian file and 0x2244 from a big-endian one.
    const int id = FieldBytes(m_traceDescriptor, std::endian::little).U16(0);
    m_blockSize = descriptor.U16(2);
    m_dataBlockSize = descriptor.U32(4);
    // The field is an unsigned 32-bit number; the limit keeps a huge count from turning negative
    // as an int.
    m_traceSamples = static_cast<int>(std::min<std::uint32_t>(descriptor.U32(8), INT_MAX));
    m_current.Format = descriptor.I8(12);
    // Shared by the listing and by the bad header code, where the values help to see what was read
    // instead of a descriptor.
    const auto describe = [&] {
        Console()->Message(QString("      Samples per trace       = %1").arg(m_traceSamples), Qt::black);
        Console()->Message(QString("      Sample format code      = %1").arg(m_current.Format), Qt::black);
        Console()->Message(QString("      Trace header block size = %1").arg(m_blockSize), Qt::black);
        Console()->Message(QString("      Trace block size        = %1").arg(m_dataBlockSize), Qt::black);
    };
    if (id != 0x4422 && id != 0x2244) {
        Fail(DeviceStatus::WrongKind,
             QString("bad trace header code (0x%1) for trace %2 in file %3 ; field file %4")
                 .arg(QString::number(id, 16), QString::number(index), Printable(m_device->Path()),
                      QString::number(m_shotSequence)));
        describe();
        return false;
    }
    if (Listing()) {
        Console()->Message(" ", Qt::black);
        Console()->Message("  ~~ Trace header information from trace 1 ~~", Qt::black);
        describe();
    }
    // The size counts the fixed part too, so a smaller one would make the length of the strings
    // below negative.
    if (m_blockSize < BlockSize)
        return Refuse(QString("the descriptor of trace %1 is %2 bytes long").arg(index + 1).arg(m_blockSize));
    // Leaves the device at the first byte of the data block, where ReadTrace goes on reading
    // without a seek.
    if (!ReadExactly(m_blockSize - BlockSize, m_strings, QString("the strings of trace %1").arg(index + 1)))
        return false;

    // Zero means not given and sends ReadTrace to its substitutes. The locations and the delay are
    // not reset, so a trace that does not name them keeps the last ones read.
    m_shotSequence = m_channelNumber = 0;
    // The first trace starts from the defaults, because m_first may still belong to the file
    // before. The others start from the first trace's gain, descaling and stack, which their own
    // strings may replace.
    const TraceValues first = index == 0 ? TraceValues() : m_first;
    // Saved around the assignment, which would otherwise put the first trace's format in place of
    // the one just read from this descriptor.
    const int format = m_current.Format;
    m_current = first;
    m_current.Format = format;
    // The flags and the interval tell what this trace's own strings name, so they are cleared
    // after the inheritance; CheckTraceInterval passes a trace without an interval of its own.
    m_current.HasDescaling = m_current.HasGain = m_current.HasStack = false;
    m_current.Interval.reset();
    if (!TakeStrings(index, FieldBytes(m_strings, m_order), Listing()))
        return false;
    // Set after the strings of trace 1, the last part of the listing.
    if (Listing() && index == 0)
        m_listed = true;
    // Checked after the strings, so that a listing still shows the header of a file in an
    // unsupported format.
    if (SampleBytes(m_current.Format) == 0)
        return Refuse(QString("unsupported SEG2 data format code %1 for trace %2")
                          .arg(m_current.Format)
                          .arg(index + 1));
    return true;
}

bool Seg2Data::TakeStrings(int index, const FieldBytes& strings, bool list)
{
    qint64 at = 0;
    while (strings.Holds(at, 2)) {
        // An entry is a 2-byte distance to the next entry, the text and the terminator.
        // "SAMPLE_INTERVAL 0.0005" has 22 characters and with a 1-byte terminator a distance of
        // 25. A distance of 0 ends the list.
        const int next = strings.U16(at);
        if (next == 0)
            break;
        const qint64 length = next - 2 - m_stringTerminatorSize;
        // A distance of at least 2 makes each step move forward, so the loop ends; the other two
        // tests keep the entry in its block and its text within LongestEntry.
        if (next < 2 || at + next > strings.Size() || length > LongestEntry)
            return Refuse(index < 0 ? QString("the file strings leave their block")
                                    : QString("the strings of trace %1 leave their block").arg(index + 1));
        // An entry with no room for text, such as a distance of 2, gives a length below 0 and
        // counts as empty.
        const QString text = strings.Text(at + 2, std::max<qint64>(length, 0));
        if (list) {
            for (const QString& line : text.split('\n'))
                Console()->Message(line, Qt::black);
        }
        // The file strings come with index -1 and set no values.
        if (index >= 0)
            TakeEntry(text);
        at += next;
    }
    return true;
}

void Seg2Data::TakeEntry(const QString& text)
{
    static const QRegularExpression blanks("\\s+");
    for (const KeywordEntry& entry : Keywords) {
        // Finds the keyword anywhere in the text, and the first match in table order wins, which
        // is why the order of the table matters.
        if (!text.contains(QLatin1String(entry.Text)))
            continue;
        // The second word, whichever keyword matched: "RECEIVER_LOCATION 10 0 0" gives 10 and the
        // rest is ignored. Without a second word the text is empty and converts to 0.
        const QString value = text.split(blanks, Qt::SkipEmptyParts).value(1);
        switch (entry.Key) {
        case Keyword::ReceiverLocation: m_receiverLocation = value.toFloat(); break;
        case Keyword::SourceLocation: m_sourceLocation = value.toFloat(); break;
        case Keyword::ShotSequence: m_shotSequence = value.toInt(); break;
        case Keyword::Channel: m_channelNumber = value.toInt(); break;
        case Keyword::Delay: m_delay = value.toDouble(); break;
        case Keyword::Descaling:
            m_current.Descaling = value.toFloat();
            m_current.HasDescaling = true;
            break;
        case Keyword::FixedGain:
            // The gain in decibels becomes the factor that undoes it: 20 dB gives 0.1.
            m_current.GainFactor = static_cast<float>(1 / std::pow(10.0, value.toDouble() / 20));
            m_current.HasGain = true;
            break;
        case Keyword::SampleInterval: m_current.Interval = value.toFloat(); break;
        case Keyword::Stack:
            m_current.Stack = value.toInt();
            m_current.HasStack = true;
            break;
        }
        return;
    }
}

bool Seg2Data::ReadRecord(SeismicRecord& record)
{
    if (!TakeFile())
        return false;
    record.ResizeForOverwrite(TracesPerRecord);
    m_traceCounter = m_traceIndex = 0;
    for (SeismicTrace& trace : record) {
        // Raised before the trace is read, while the index is raised after it, so in ReadTrace the
        // counter is the trace's number from 1 and the index its place in m_pointers from 0.
        ++m_traceCounter;
        if (!ReadTrace(trace))
            return false;
        ++m_traceIndex;
    }
    // Reached only when all traces were read; a failure above leaves the record uncounted.
    RecordTaken();
    return true;
}

int Seg2Data::SamplesInBlock(qint64 bytes) const
{
    const float size = SampleBytes(m_current.Format);
    // Rounds down: 1004 bytes of the 20-bit format are 401 samples, 100 full groups and one sample
    // of the next. Goes by the current trace's format, so its descriptor must have been read.
    return size > 0 ? static_cast<int>(std::min(bytes / double(size), double(INT_MAX))) : 0;
}

bool Seg2Data::CheckTraceInterval()
{
    // Nothing to compare when the user set the interval, the trace names none or the record has
    // none yet.
    if (IntervalOverride || !m_current.Interval || !(SampleInterval > 0))
        return true;
    const float interval = *m_current.Interval * 1000;
    if (!Differs(interval, SampleInterval))
        return true;
    return Refuse(QString("trace %1 is sampled every %2 ms (SAMPLE_INTERVAL %3) and the record at %4 ms, "
                          "but a record holds one sample interval,")
                      .arg(m_traceIndex + 1)
                      .arg(interval)
                      .arg(*m_current.Interval)
                      .arg(SampleInterval));
}

/// The count, or where it is 0 or more than the data block holds, the block's samples.
int Seg2Data::SamplesToDecode(qint64 blockBytes)
{
    const int inBlock = SamplesInBlock(blockBytes);
    // A count of 0 is believed only when the block is empty as well. A count of 2000 over a block
    // of 1500 gives 1500, a count of 0 over a block of 1000 gives 1000, and a count of 800 over
    // that block stays 800.
    if (m_traceSamples != 0 ? m_traceSamples <= inBlock : inBlock == 0)
        return m_traceSamples;
    if (!m_warnedOfBlock) {
        m_warnedOfBlock = true;
        Console()->Warning(QString("trace %1 counts %2 samples and its data block holds %3: its samples, and "
                                   "those of any such trace of the file, are read by the block, in file: %4")
                               .arg(m_traceIndex + 1)
                               .arg(m_traceSamples)
                               .arg(inBlock)
                               .arg(m_device->Path()));
    }
    return inBlock;
}

bool Seg2Data::ReadTrace(SeismicTrace& trace)
{
    // The interval can be checked only after the descriptor's strings are read, and both come
    // before the samples, so a trace at another interval is refused without reading its data.
    if (!ReadTraceDescriptor(m_traceIndex) || !CheckTraceInterval())
        return false;
    const float bytesPerSample = SampleBytes(m_current.Format);
    const auto wanted = static_cast<qint64>(m_traceSamples * double(bytesPerSample));
    // By default the whole block is read, which may be more than the counted samples. When its
    // size is ignored, the count and the format give the length.
    const qint64 count = m_ignoreDataBlockSize ? wanted : m_dataBlockSize;
    if (!ReadExactly(count, m_raw, QString("the samples of trace %1").arg(m_traceIndex + 1)))
        return false;

    trace.ResetHeader();
    TraceHeaderValues& header = trace.Header;
    header.SampleInterval = SampleInterval;
    header.TraceNumber = m_traceCounter;
    // The static time has always held the delay as the file gives it.
    header.StaticTime = static_cast<float>(m_delay);
    // The start time is in milliseconds: a delay of 0.05 gives 50 here, while the static time
    // above stays 0.05.
    header.StartTime = static_cast<float>(m_delay * MillisecondsPerSecond);
    header.ReceiverLine = 1;
    header.ReceiverLocation = m_receiverLocation;
    // The locations serve as eastings too, on a line with northing 0.
    header.ReceiverEasting = m_receiverLocation;
    header.ReceiverNorthing = 0;
    header.SourceLine = 1;
    header.SourceLocation = m_sourceLocation;
    header.SourceEasting = m_sourceLocation;
    header.SourceNorthing = 0;
    trace.SetHeaderValueInt(TraceHeaderKey::CmpLine, 1);
    // The sum and not the mean, which keeps midpoints between whole locations whole: source 10 and
    // receiver 25 give location 35, easting 17.5 and a signed offset of -15.
    header.CmpLocation = m_sourceLocation + m_receiverLocation;
    header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
    header.CmpNorthing = 0;
    header.Offset = m_sourceLocation - m_receiverLocation;
    if (m_shotSequence != 0) {
        header.FieldFile = m_shotSequence;
    } else {
        const int number = FieldFileNumberIn(m_device->FileName());
        // The number comes from the shot sequence, else from the file name, else from the count of
        // records read before, which gives the first record 1.
        header.FieldFile = number != 0 ? number : RecordsRead() + 1;
    }
    header.Channel = m_channelNumber != 0 ? m_channelNumber : m_traceCounter;
    header.TraceType = LiveTraceType;

    // Bounded by the bytes just read, because DecodeSamples does not check the length for the
    // formats of whole bytes.
    const int decoded = SamplesToDecode(count);
    DecodeSamples(std::span(m_raw.data(), m_raw.size()), decoded, m_current.Format);
    trace.SetSampleCount(SamplesPerTrace);
    std::span<double> target = trace.Samples();
    // A trace longer than the dataset's is cut here, and a shorter one is filled with zeros after
    // the loop.
    const int kept = std::min<int>(decoded, std::ssize(target));
    const int stack = m_current.Stack == 0 ? 1 : m_current.Stack;
    // Gain 0.1, descaling 0.5 and a stack of 4 give 0.0125. A stack of 0 counts as 1 to avoid
    // dividing by it.
    const double factor = double(m_current.GainFactor) * m_current.Descaling / stack;
    for (int index = 0; index < kept; ++index)
        target[index] = factor != 0 ? m_floats[index] * factor : m_floats[index];
    std::fill(target.begin() + kept, target.end(), 0.0);
    trace.MaximumAbsoluteSample = trace.LargestMagnitude();
    ++m_currentTrace;
    return true;
}

void Seg2Data::DecodeSamples(std::span<char> bytes, int count, int format)
{
    // Starts from zeros, so samples that the 20-bit decoder does not reach are 0.
    m_floats.assign(count, 0.0F);
    const bool swap = m_order != std::endian::native;
    // The argument only carries the type of the stored sample; its value is not used.
    const auto take = [&](auto type) {
        using T = decltype(type);
        const char* from = bytes.data();
        for (int index = 0; index < count; ++index, from += sizeof(T)) {
            T value;
            // Copied byte by byte because the buffer need not be aligned for the type.
            std::memcpy(&value, from, sizeof(T));
            if (swap)
                numerics::SwapBytes(&value, sizeof(T));
            // Large 32-bit integers and doubles are rounded to float precision: 16777217 becomes
            // 16777216.
            m_floats[index] = static_cast<float>(value);
        }
    };
    switch (format) {
    case 1: take(std::int16_t()); break;
    case 2: take(std::int32_t()); break;
    case 4: take(float()); break;
    case 5: take(double()); break;
    // Takes the whole buffer, since its samples do not lie at a fixed step, and checks the bounds
    // itself.
    case 3: Decode20Bit(FieldBytes(std::span<const char>(bytes), m_order)); break;
    default: break;
    }
}

// Groups of four samples in 10 bytes, in the file's byte order: a word of four exponents, the first
// sample's in the low four bits, then the four mantissas. A group cut short gives the samples it holds.
void Seg2Data::Decode20Bit(const FieldBytes& bytes)
{
    constexpr int groupBytes = 10;
    for (int index = 0; index < std::ssize(m_floats); ++index) {
        // Sample 6 is member 2 of the second group: the exponents are at byte 10, its own in bits
        // 8 to 11, and its mantissa at byte 10 + 2 + 4 = 16.
        const qint64 group = qint64(index / 4) * groupBytes;
        const int member = index % 4;
        const qint64 mantissaAt = group + 2 + 2 * member;
        // The mantissas lie in rising order, so once one is past the end all later ones are too.
        if (!bytes.Holds(mantissaAt, 2))
            break;
        const int exponent = bytes.U16(group) >> (4 * member) & 0xF;
        // The mantissa times two to the exponent: mantissa 3 and exponent 4 give 48. The largest
        // value, 32767 times 2 to the 15th, is exact in a double.
        const double value = std::ldexp(OnesComplement(bytes.U16(mantissaAt)), exponent);
        m_floats[index] = static_cast<float>(value) * Scale20Bit;
    }
}
