/*
 * Reads and writes a SEG-Y format description as a versioned binary stream. A file holds the file
 * type, the stream version and then the items, in the one order that ForEachItem lays down for
 * both directions, so changing that order changes the file layout. Reading passes each item either
 * to ItemReader or, in a stream too old to hold it, to its older value; writing puts out every
 * item at the current version. The caller of ReadStream has already taken the version from the
 * stream, while WriteStream writes it itself.
 */
#include "voklib/segy/SegyFormat.h"

#include "base/FileWriting.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

constexpr qint32 FormatFileType = 1004;
constexpr int LargestHeaderSize = 1 << 20;

/// Key words that follow each other in the stream.
struct KeyWordRun
{
    SegyKeyWord First;
    SegyKeyWord Last;
    int SinceVersion;
    std::optional<SegyWordLocation> InOlderStreams; ///< Without it they have their standard place.
};

// A start byte of 0 marks a word that has no place in the header.
constexpr SegyWordLocation NoInt16{0, SegyDataType::Int16};
constexpr SegyWordLocation NoInt32{0, SegyDataType::Int32};

// The fold is in no version.
constexpr KeyWordRun StreamOrder[] = {
    {SegyKeyWord::FieldFile, SegyKeyWord::ReceiverDatum, 1},
    {SegyKeyWord::ReceiverDepth, SegyKeyWord::ReceiverDepth, 4, NoInt16},
    {SegyKeyWord::ReceiverComponent, SegyKeyWord::ReceiverOrientation, 3, NoInt16},
    {SegyKeyWord::Offset, SegyKeyWord::Azimuth, 1},
    {SegyKeyWord::SourceStatic, SegyKeyWord::ReceiverStatic, 7},
    {SegyKeyWord::StaticTime, SegyKeyWord::StaticTime, 5, NoInt32},
    {SegyKeyWord::Attribute, SegyKeyWord::Attribute, 1},
    {SegyKeyWord::ElevationScalar, SegyKeyWord::CoordinateScalar, 1},
    {SegyKeyWord::TimeScalar, SegyKeyWord::TimeScalar, 7},
    {SegyKeyWord::RecordingDelay, SegyKeyWord::RecordingDelay, 1},
    {SegyKeyWord::SliceNumber, SegyKeyWord::SliceNumber, 2, NoInt16},
    {SegyKeyWord::GatherIndex, SegyKeyWord::GatherIndex, 2},
    {SegyKeyWord::UserDefined1, SegyKeyWord::UserDefined12, 2, NoInt16},
    {SegyKeyWord::VspMeasuredDepth, SegyKeyWord::VspComponent, 4, NoInt16},
    {SegyKeyWord::AvaComponent, SegyKeyWord::AvaComponent, 6, NoInt16},
};

/// Gives every item of the stream form to `transfer`, with the version that brought it and, if that is
/// not the first, the value that it has in older ones.
template <typename Format, typename Transfer>
void ForEachItem(Format& format, Transfer transfer)
{
    // These items date from version 1, the lowest version ReadStream works with, so the item
    // passed as its own older value only fills the parameter.
    const auto always = [&](auto&... items) { (transfer(items, 1, items), ...); };

    // This item precedes those of version 1, so the streams of versions 1 and 2 differ from their
    // first item on.
    transfer(format.ByteOrderFromData, 2, false);
    always(format.ByteOrder, format.TextHeaderCode, format.TextHeaderSize, format.BinaryHeaderSize,
           format.TraceHeaderSize, format.SamplesPerTraceWord, format.SampleIntervalWord,
           format.SampleFormatWord);
    transfer(format.SortingCodeWord, 2, SegyBinaryWord<int>{NoInt32});
    transfer(format.MeasurementSystemWord, 2, SegyBinaryWord<int>{NoInt32});
    for (const KeyWordRun& run : StreamOrder) {
        // A run covers the enumerators from First to Last inclusive, so a key word inserted
        // between them would shift everything after it in existing streams.
        for (int word = static_cast<int>(run.First); word <= static_cast<int>(run.Last); ++word)
            transfer(format.KeyWords[word], run.SinceVersion,
                     run.InOlderStreams.value_or(SegyKeyWords()[word].Default));
    }
    transfer(format.ExportFullHeader, 8, false);
    // Formats of older streams had no word for it, and their files hold nothing there.
    transfer(format.KeyWords[static_cast<int>(SegyKeyWord::RayParameter)], 9, NoInt32);
}

struct ItemReader
{
    QDataStream& Stream;
    int Version;

    // Takes the items that neither overload below matches better.
    void Read(auto& item) const { Stream >> item; }

    void Read(SegyWordLocation& word) const
    {
        quint32 type = 0;
        // A stored 0 in a version 2 stream thus becomes code 1, while a version 3 stream keeps its
        // codes as they are.
        Stream >> word.StartByte >> type;
        // Before version 3 there was no 1-byte integer, and the codes began with the 2-byte one.
        word.DataType = static_cast<SegyDataType>(Version < 3 ? type + 1 : type);
        // A word without a place may carry any type; one with a place needs a type that has a
        // width.
        if (word.StartByte != 0 && word.Width() == 0)
            Stream.setStatus(QDataStream::ReadCorruptData);
    }

    template <typename Value>
    void Read(SegyBinaryWord<Value>& word) const
    {
        // Goes through the overload above, so the shift of old type codes applies here too.
        Read(word.Location);
        Stream >> word.Override >> word.OverrideValue;
    }
};

struct ItemWriter
{
    QDataStream& Stream;

    void Write(const auto& item) const { Stream << item; }
    void Write(const SegyWordLocation& word) const { Stream << word.StartByte << word.DataType; }

    template <typename Value>
    void Write(const SegyBinaryWord<Value>& word) const
    {
        Write(word.Location);
        Stream << word.Override << word.OverrideValue;
    }
};

} // namespace

SegyFormat::SegyFormat(VokConsole* console, const QString& path) : m_valid(true)
{
    // Any other path leaves the defaults in place and the format valid.
    if (path.endsWith(".sgyfmt")) {
        Name = path;
        SortKeyBlock = true;
        m_valid = ReadFile(console);
    }
}

void SegyFormat::SetDefaults(bool sortKeyBlock)
{
    SegyFormat standard;
    standard.SortKeyBlock = sortKeyBlock;
    // Validity outlasts the reset; Name does not, as the whole object is replaced.
    standard.m_valid = m_valid;
    *this = std::move(standard);
}

std::array<SegyWordLocation, SegyKeyWordCount> SegyFormat::StandardKeyWords()
{
    std::array<SegyWordLocation, SegyKeyWordCount> words;
    std::ranges::transform(SegyKeyWords(), words.begin(), &SegyKeyWordInfo::Default);
    return words;
}

const SegyHeaderField* SegyFormat::FindField(QLatin1String longName) const
{
    const auto field =
        std::ranges::find_if(Fields, [&](const auto& each) { return each.LongName == longName; });
    // The pointer leads into Fields and holds only as long as that element stays in place.
    return field == Fields.end() ? nullptr : &*field;
}

bool SegyFormat::HasSoundSizes() const
{
    const auto [least, greatest] = std::minmax({TextHeaderSize, BinaryHeaderSize, TraceHeaderSize});
    return least >= 0 && greatest <= LargestHeaderSize;
}

bool SegyFormat::ReadStream(QDataStream& stream, int version)
{
    // A version of 0 or less is read as version 1.
    const ItemReader reader{stream, std::max(version, 1)};
    ForEachItem(*this, [&](auto& item, int sinceVersion, auto olderValue) {
        if (reader.Version >= sinceVersion)
            reader.Read(item);
        else
            item = olderValue;
    });
    // The stream holds no fold, so a value from before the read would otherwise remain.
    Word(SegyKeyWord::Fold) = KeyWordInfo(SegyKeyWord::Fold).Default;
    // The word is in a version 1 stream and has to be read to keep the position, but its value is
    // dropped.
    if (reader.Version == 1)
        Word(SegyKeyWord::Attribute) = NoInt32;
    if (!HasSoundSizes())
        stream.setStatus(QDataStream::ReadCorruptData);
    // QDataStream keeps its first error, so this one check covers every read above.
    return stream.status() == QDataStream::Ok;
}

bool SegyFormat::WriteStream(QDataStream& stream) const
{
    stream << StreamVersion;
    ForEachItem(*this,
                [writer = ItemWriter{stream}](const auto& item, int, const auto&) { writer.Write(item); });
    return stream.status() == QDataStream::Ok;
}

bool SegyFormat::ReadFile(VokConsole* console)
{
    if (const QString odd = NotARegularFile(Name); !odd.isEmpty())
        return console->Fail("error opening format file. " + odd, true);
    QFile file(Name);
    if (!file.open(QIODevice::ReadOnly))
        return console->Fail("error opening format file.", true);

    QDataStream stream(&file);
    qint32 type = 0;
    qint32 version = 0;
    // In a file that ends after the type, version is 0; the items then run past the end and the
    // file is reported as damaged.
    stream >> type >> version;
    if (type != FormatFileType)
        return console->Fail(" file type error - \nthis does not appear to be a segy format file.", true);
    if (version > StreamVersion) {
        return console->Fail(
            QString(
                " file version error - \nthis software release does not support version %1 of the segy format file.")
                .arg(version),
            true);
    }

    // Reading into a copy leaves this format untouched on failure, and carries over what the
    // stream lacks, such as Name and SortKeyBlock.
    SegyFormat read = *this;
    if (!read.ReadStream(stream, version))
        return console->Fail("the segy format file is cut short or damaged: " + Printable(Name), true);
    *this = std::move(read);
    return true;
}

bool SegyFormat::WriteFile(VokConsole* console) const
{
    // Set once the callback has a device, which tells a failed write from a failed opening in the
    // message below.
    bool opened = false;
    const FileResult result = ReplaceFile(Name, [&](QIODevice& file) {
        opened = true;
        QDataStream stream(&file);
        stream << FormatFileType;
        return WriteStream(stream);
    });
    if (result)
        return true;
    return console->Fail(opened ? "error writing file: " + Printable(Name) + " - " + result.Reason
                                : "error opening file: " + Printable(Name),
                         true);
}
