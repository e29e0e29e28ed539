// What a SEG-Y file holds comes through a plain copy, an import and a seismic file output, as it went in.
// The files are laid out byte by byte from the standard's table, so that the tests share no reading of a
// layout with the datasets.
#include "FileJob.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"
#include "support/segylayout/StandardSegy.h"
#include "voklib/segy/SegyFormatXml.h"

namespace {

constexpr int Samples = 12;
constexpr int TraceLength = 240 + 4 * Samples;
constexpr int Records = 4;
constexpr int Channels = 3;
constexpr int MeasurementSystemByte = 3255;

/// A value of a 4-byte word that a float cannot hold: beyond 2^24, of either sign, and of no power of two.
/// Bytes 233-236 of the first two traces hold two values that other readers' sample files hold there.
std::int64_t LargeWordValue(int firstByte, int place)
{
    if (firstByte == 233 && place < 2)
        return place == 0 ? 946'838'487 : -490'354'704;
    return (place % 2 == 0 ? 1 : -1) * (16'777'217 + 7'000'003 * std::int64_t{firstByte} + place);
}

/// Every word of the standard's trace header holds a value of its own: a 2-byte word its first byte plus
/// the trace's place in the file, a 4-byte word 10,000 times its first byte plus the place, or with
/// `largeWords` a LargeWordValue. Where a layout reads two 2-byte words as one 4-byte word, into a float
/// too, the value stays below 2^24. Only the words that a writer sets itself hold what the copy is to hold,
/// and the scalars are 1.
LaidOutSegy EveryWordFile(bool littleEndian, bool largeWords = false)
{
    LaidOutSegy file{.LittleEndian = littleEndian, .IntervalMicroseconds = 2000};
    file.BinaryWords = {{MeasurementSystemByte, 2, 2}};
    for (int place = 0; place < Records * Channels; ++place) {
        LaidOutTrace& trace = file.Traces.emplace_back();
        trace.Samples = std::vector<double>(Samples, 1000.0 + place);
        for (LaidOutWord word : StandardTraceWords()) {
            word.Value = word.Width == 2 ? word.FirstByte + place
                         : largeWords    ? LargeWordValue(word.FirstByte, place)
                                         : 10'000 * word.FirstByte + place;
            trace.Words.push_back(word);
        }
        const int record = place / Channels, channel = place % Channels;
        trace.Words.insert(trace.Words.end(), {{1, 4, channel + 1},
                                               {9, 4, 90'000 + record},
                                               {13, 4, 130'000 + channel},
                                               {29, 2, 1},
                                               {69, 2, 1},
                                               {71, 2, 1},
                                               {115, 2, Samples},
                                               {117, 2, 2000},
                                               {215, 2, 1}});
    }
    return file;
}

const Settings ByShot = {{"FileName", "shots.sgy"},
                         {"PrimarySortKey", TraceHeaderKey::FieldFile},
                         {"SecondarySortKey", TraceHeaderKey::Channel}};

QByteArray CopyOf(const LaidOutSegy& file, bool fullHeader, int threads = 1)
{
    FileJob job;
    file.Write(job.Path("shots.sgy"));
    job.NewFlow().Then<SbSegyImport>(ByShot).Then<SbSeismicFile>(
        {{"FileName", "copy.sgy"}, {"ExportFullInputHeader", fullHeader}});
    EXPECT_THAT(RequireCompleted(job.Run(threads)).Console, Not(HasSubstr("Error")));
    return job.Bytes("copy.sgy");
}

QByteArray TraceHeader(const QByteArray& file, int place)
{
    return file.mid(FileJob::FileHeaderBytes + place * TraceLength, 240);
}

QByteArray Traces(const QByteArray& file) { return file.mid(FileJob::FileHeaderBytes); }

int BigEndianWord(const QByteArray& file, int firstByte)
{
    return static_cast<qint16>(file.mid(firstByte - 1, 2).toHex().toInt(nullptr, 16));
}

/// The standard layout with its text header in ASCII, as the project's "Ascii.xml".
bool WriteAsciiLayout(FileJob& job)
{
    SegyFormatXml standard(job.Project->MakeSegyFormatPathAbsolute(SegyFormatXml::StandardFileName));
    if (!standard.Read())
        return false;
    SegyFormat format = standard.Format();
    format.TextHeaderCode = SegyTextCode::Ascii;
    return SegyFormatXml(job.Project->MakeSegyFormatPathAbsolute("Ascii.xml")).Write(format, "");
}

std::int32_t BigEndianWord32(const QByteArray& header, int firstByte)
{
    return static_cast<std::int32_t>(header.mid(firstByte - 1, 4).toHex().toUInt(nullptr, 16));
}

} // namespace

// A little-endian file reverses each of the standard's words on its own, also where the layout lays a
// 4-byte word over two 2-byte ones (lags A and B at 105 and 107, the date and time at 157 to 168) or a
// 1-byte word into a 4-byte one (the receiver component at 208).
TEST(PlainCopy, ALittleEndianFileAndItsBigEndianTwinGiveTheSameCopy)
{
    const LaidOutSegy bigEndian = EveryWordFile(false);
    const QByteArray twin = bigEndian.Bytes();
    const QByteArray copy = CopyOf(EveryWordFile(true), false);
    ASSERT_EQ(copy.size(), twin.size());
    EXPECT_TRUE(copy == CopyOf(bigEndian, false));

    // Without the full header a byte of the copy holds what the input held there, or 0. Only the words that
    // lie under no key's word are 0: the number within the ensemble, the traces summed, the data use, and
    // the coordinate units, which hold no code of the standard here.
    for (int place = 0; place < Records * Channels; ++place) {
        const QByteArray header = TraceHeader(copy, place), input = TraceHeader(twin, place);
        for (int byte = 0; byte < 240; ++byte)
            ASSERT_TRUE(header[byte] == input[byte] || header[byte] == 0)
                << "byte " << byte + 1 << " of trace " << place + 1;
        std::vector<int> zeroed;
        for (const LaidOutWord& word : StandardTraceWords()) {
            if (header.mid(word.FirstByte - 1, word.Width) != input.mid(word.FirstByte - 1, word.Width))
                zeroed.push_back(word.FirstByte);
        }
        EXPECT_EQ(zeroed, std::vector({25, 31, 35, 89})) << "trace " << place + 1;
    }

    // The words that came out exchanged, as another reader sees them.
    FileJob job;
    WriteFileBytes(job.Path("copy.sgy"), copy);
    const SegyioFile read = SegyioFile::Read(job.Path("copy.sgy"));
    ASSERT_EQ(read.Traces.size(), static_cast<std::size_t>(Records * Channels));
    for (int place = 0; const SegyioTrace& trace : read.Traces) {
        for (const int firstByte :
             {SEGY_TR_WEATHERING_VELO, SEGY_TR_SUBWEATHERING_VELO, SEGY_TR_LAG_A, SEGY_TR_LAG_B,
              SEGY_TR_MUTE_TIME_END, SEGY_TR_YEAR_DATA_REC, SEGY_TR_DAY_OF_YEAR, SEGY_TR_HOUR_OF_DAY,
              SEGY_TR_MIN_OF_HOUR, SEGY_TR_SEC_OF_MIN, SEGY_TR_TIME_BASE_CODE})
            EXPECT_EQ(trace.Word(firstByte), firstByte + place) << "byte " << firstByte;
        ++place;
    }
}

// The words that no key reads come through only with the option, in the output's byte order.
TEST(PlainCopy, TheFullInputHeaderComesThroughInTheOutputsByteOrder)
{
    const LaidOutSegy littleEndian = EveryWordFile(true);
    const QByteArray twin = EveryWordFile(false).Bytes();

    const QByteArray keysOnly = CopyOf(littleEndian, false);
    for (const int firstByte : {SEGY_TR_NUM_IN_ENSEMBLE, SEGY_TR_SUMMED_TRACES, SEGY_TR_DATA_USE})
        EXPECT_EQ(TraceHeader(keysOnly, 0).mid(firstByte - 1, 2), QByteArray(2, '\0'))
            << "byte " << firstByte;
    EXPECT_EQ(BigEndianWord(keysOnly, MeasurementSystemByte), 0);

    const QByteArray full = CopyOf(littleEndian, true);
    EXPECT_TRUE(Traces(full) == Traces(twin));
    EXPECT_EQ(BigEndianWord(full, MeasurementSystemByte), 2);
    EXPECT_TRUE(CopyOf(littleEndian, true, 8) == full);

    // Written little-endian again, the traces are those of the file that was read.
    FileJob job;
    littleEndian.Write(job.Path("shots.sgy"));
    SegyFormatXml standard(job.Project->MakeSegyFormatPathAbsolute(SegyFormatXml::StandardFileName));
    ASSERT_TRUE(standard.Read());
    SegyFormat format = standard.Format();
    format.ByteOrderFromData = false;
    format.ByteOrder = SegyByteOrder::LittleEndian;
    ASSERT_TRUE(SegyFormatXml(job.Project->MakeSegyFormatPathAbsolute("Little.xml")).Write(format, ""));
    job.NewFlow().Then<SbSegyImport>(ByShot).Then<SbSegyExport>(
        {{"FileName", "export.sgy"}, {"FormatName", "Little.xml"}, {"CreateIndexFile", false}});
    EXPECT_THAT(RequireCompleted(job.Run()).Console, Not(HasSubstr("Error")));
    EXPECT_TRUE(Traces(job.Bytes("export.sgy")) == Traces(littleEndian.Bytes()));
}

// A 4-byte integer word keeps its value to the last digit, also beyond the 2^24 that a float holds
// exactly, and every word that a key reads comes through without the option too.
TEST(PlainCopy, FourByteWordsBeyondTwoToTheTwentyFourthComeThroughExactly)
{
    const LaidOutSegy file = EveryWordFile(false, true);
    const QByteArray input = file.Bytes();

    const QByteArray full = CopyOf(file, true);
    ASSERT_EQ(full.size(), input.size());
    EXPECT_TRUE(Traces(full) == Traces(input));

    // The standard 4-byte words that a key reads, as they stand or times a scalar of 1.
    constexpr int keyWords[] = {5,  17, 21, 37,  41,  45,  49,  53,  57,  61,  65, 73,
                                77, 81, 85, 181, 185, 189, 193, 197, 225, 233, 237};
    const QByteArray keysOnly = CopyOf(file, false);
    ASSERT_EQ(keysOnly.size(), input.size());
    for (int place = 0; place < Records * Channels; ++place) {
        const QByteArray header = TraceHeader(keysOnly, place);
        for (const int firstByte : keyWords)
            EXPECT_EQ(BigEndianWord32(header, firstByte), LargeWordValue(firstByte, place))
                << "byte " << firstByte << " of trace " << place + 1;
        // Every other byte is the input's or 0.
        const QByteArray inputHeader = TraceHeader(input, place);
        for (int byte = 0; byte < 240; ++byte)
            ASSERT_TRUE(header[byte] == inputHeader[byte] || header[byte] == 0)
                << "byte " << byte + 1 << " of trace " << place + 1;
    }
    EXPECT_EQ(BigEndianWord32(TraceHeader(keysOnly, 0), 233), 946'838'487);
    EXPECT_EQ(BigEndianWord32(TraceHeader(keysOnly, 1), 233), -490'354'704);
}

// Bins numbered inline x 100,000 + crossline lie beyond 2^24, where a float tells only every 16th number
// from the next: sorted by CMP, each bin is a record of its own, and the output keeps its number.
TEST(PlainCopy, CmpNumbersBeyondTwoToTheTwentyFourthSortIntoARecordEach)
{
    constexpr int shots = 6, channels = 8, firstCmp = 150'000'001;
    LaidOutSegy file;
    std::vector<int> fold(shots + channels - 1);
    for (int shot = 0; shot < shots; ++shot) {
        for (int channel = 0; channel < channels; ++channel) {
            LaidOutTrace& trace = file.Traces.emplace_back();
            trace.FieldFile = shot + 1;
            trace.Channel = channel + 1;
            trace.Samples = std::vector<double>(Samples, shot * channels + channel);
            trace.Words = {{21, 4, firstCmp + shot + channel}, {37, 4, 100 * (channel + 1)}};
            ++fold[shot + channel];
        }
    }
    FileJob job;
    file.Write(job.Path("bins.sgy"));
    const Settings byCmp = {{"FileName", "bins.sgy"},
                            {"PrimarySortKey", TraceHeaderKey::Cmp},
                            {"SecondarySortKey", TraceHeaderKey::Offset}};
    job.NewFlow().Then<SbSegyImport>(byCmp);
    const JobOutput output = RequireCompleted(job.Collect());
    EXPECT_EQ(TraceCounts(output), fold);
    job.NewFlow().Then<SbSegyImport>(byCmp).Then<SbSeismicFile>({{"FileName", "sorted.sgy"}});
    RequireCompleted(job.Run());

    const QByteArray sorted = job.Bytes("sorted.sgy");
    int place = 0;
    for (int cmp = firstCmp; const SeismicRecord& record : output.Records) {
        for (const SeismicTrace& trace : record) {
            EXPECT_EQ(trace.Header.Cmp, cmp);
            EXPECT_EQ(BigEndianWord32(TraceHeader(sorted, place++), 21), cmp);
        }
        ++cmp;
    }
    EXPECT_EQ(place, shots * channels);
}

// The bytes tell ASCII from EBCDIC; what is written takes the code of the output's layout.
TEST(PlainCopy, ATextHeaderInEitherCodeIsKeptAndWrittenInTheCodeOfTheOutputsLayout)
{
    const QByteArray text = "C 1 CLIENT SOUTH LINE 7";
    for (const bool ascii : {true, false}) {
        SCOPED_TRACE(ascii ? "ASCII" : "EBCDIC");
        FileJob job;
        LaidOutSegy{.Text = text, .AsciiText = ascii, .Traces = RisingTraces(3, Samples, 5, 100, 0)}.Write(
            job.Path("shots.sgy"));
        ASSERT_TRUE(WriteAsciiLayout(job));

        job.NewFlow().Then<SbSegyImport>(ByShot).Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
        const std::string console = RequireCompleted(job.Run()).Console;
        EXPECT_EQ(console.find("the text header is in ASCII, not in the EBCDIC of the segy format") !=
                      std::string::npos,
                  ascii)
            << console;
        EXPECT_EQ(static_cast<unsigned char>(job.Bytes("copy.sgy").front()), 0xC3);
        EXPECT_TRUE(SegyioFile::Read(job.Path("copy.sgy")).Text.startsWith(text + "   "));

        job.Read("copy.sgy")
            .Then<SbSegyExport>(
                {{"FileName", "export.sgy"}, {"FormatName", "Ascii.xml"}, {"CreateIndexFile", false}});
        RequireCompleted(job.Run());
        EXPECT_TRUE(job.Bytes("export.sgy").startsWith(text + "   "));
    }
}

namespace {

/// Lines in ASCII among zeros, as a recorder writes them, from the second card on.
QByteArray RecorderText()
{
    QByteArray text(3200, '\0');
    const QByteArray lines[] = {"COMPANY Geometrics", "LINE_ID 0", "UNITS METERS"};
    for (int line = 0; line < std::ssize(lines); ++line)
        text.replace(80 * (line + 1), lines[line].size(), lines[line]);
    return text;
}

/// EBCDIC with the bytes that its table gives no character: zeros, line ends of both kinds and ASCII blanks.
QByteArray ControlledEbcdicText()
{
    QByteArray text = LaidOutSegy::Stanza("LINE 7 SOUTH\nCLIENT EAST\n", true);
    text[40] = '\0';
    text[41] = '\x15';
    text.replace(3100, 100, QByteArray(100, ' '));
    return text;
}

} // namespace

// A copy into the code of the input keeps the text header's bytes as they are; one into the other code
// converts the text.
TEST(PlainCopy, ATextHeaderCopiedIntoItsOwnCodeKeepsItsBytes)
{
    const struct
    {
        const char* Name;
        QByteArray Text;
        bool IntoAscii; ///< An export in an ASCII layout; else a seismic file in the standard's EBCDIC.
    } cases[] = {
        {"ASCII among zeros into ASCII", RecorderText(), true},
        {"EBCDIC with control bytes into EBCDIC", ControlledEbcdicText(), false},
    };
    for (const auto& [name, text, intoAscii] : cases) {
        SCOPED_TRACE(name);
        FileJob job;
        LaidOutSegy{.TextBytes = text, .Traces = RisingTraces(3, Samples, 5, 100, 0)}.Write(
            job.Path("shots.sgy"));
        ASSERT_TRUE(WriteAsciiLayout(job));

        FlowBuilder& flow = job.NewFlow().Then<SbSegyImport>(ByShot);
        if (intoAscii)
            flow.Then<SbSegyExport>(
                {{"FileName", "copy.sgy"}, {"FormatName", "Ascii.xml"}, {"CreateIndexFile", false}});
        else
            flow.Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
        RequireCompleted(job.Run());
        EXPECT_EQ(job.Bytes("copy.sgy").left(3200).toHex(), text.toHex());
    }

    // Into EBCDIC the recorder's lines stand where they stood, the zeros among them as blanks.
    FileJob job;
    LaidOutSegy{.TextBytes = RecorderText(), .Traces = RisingTraces(3, Samples, 5, 100, 0)}.Write(
        job.Path("shots.sgy"));
    job.NewFlow().Then<SbSegyImport>(ByShot).Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    RequireCompleted(job.Run());
    const QByteArray copied = SegyioFile::Read(job.Path("copy.sgy")).Text;
    EXPECT_EQ(copied.mid(80, 18), "COMPANY Geometrics");
    EXPECT_EQ(copied.mid(160, 80), QByteArray("LINE_ID 0").leftJustified(80, ' '));
    EXPECT_EQ(copied.mid(240, 12), "UNITS METERS");
}

// The output is written under a temporary name and renamed at the end; its warnings name it as the user
// knows it.
TEST(PlainCopy, AWarningDuringACopyNamesTheOutputByItsOwnName)
{
    FileJob job;
    job.Input(FileJob::Gathers(2, 3).Change([](SeismicTrace& trace) { trace.Header.Offset = std::nan(""); }))
        .Then<SbSeismicFile>({{"FileName", "plain.sgy"}});
    const std::string console = RequireCompleted(job.Run()).Console;
    EXPECT_THAT(console, HasSubstr("\"Offset\" is not a number"));
    EXPECT_THAT(console, HasSubstr("in file: " + job.Path("plain.sgy").toStdString()));
    EXPECT_THAT(console, Not(HasSubstr("sbtmp")));
}

// A binary header's interval with its top bit set is -2 to its writer; the traces' 4,000 microseconds
// hold, in the copy's binary header and in every trace header.
TEST(PlainCopy, AnIntervalThatTheTraceHeadersAloneGivePlausiblyIsCopied)
{
    FileJob job;
    LaidOutSegy{.BinaryIntervalMicroseconds = 0xFFFE,
                .IntervalMicroseconds = 4000,
                .Traces = RisingTraces(3, Samples, 5, 100, 0)}
        .Write(job.Path("shots.sgy"));
    job.NewFlow().Then<SbSegyImport>(ByShot).Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    const std::string console = RequireCompleted(job.Run()).Console;
    EXPECT_THAT(console, testing::AllOf(HasSubstr("65534 microseconds"), HasSubstr("4000 microseconds"),
                                        HasSubstr("shots.sgy")));
    const QByteArray copy = job.Bytes("copy.sgy");
    EXPECT_EQ(BigEndianWord(copy, 3217), 4000);
    for (int place = 0; place < 3; ++place)
        EXPECT_EQ(BigEndianWord(TraceHeader(copy, place), 117), 4000);
}

// A file of revision 2 in each layout that files come in, with its byte-order word, read and written again,
// is read back by the standard's tables alone with its text, its interval and count, and every sample.
TEST(PlainCopy, EveryLayoutOfTheStandardIsCopiedWithItsTextAndTraces)
{
    const QByteArray text = "C 1 CLIENT SOUTH LINE 7  C 2 REVISION 2";
    const std::tuple<const char*, bool, bool> layouts[] = {{"big-endian, EBCDIC text", false, false},
                                                           {"big-endian, ASCII text", false, true},
                                                           {"little-endian, ASCII text", true, true}};
    for (const auto& [name, littleEndian, ascii] : layouts) {
        SCOPED_TRACE(name);
        FileJob job;
        const LaidOutSegy input{.Text = text,
                                .AsciiText = ascii,
                                .BinaryWords = {{3297, 4, 0x01020304}},
                                .Revision = 0x0200,
                                .FixedLengthFlag = 1,
                                .LittleEndian = littleEndian,
                                .IntervalMicroseconds = 32767,
                                .Traces = RisingTraces(3, Samples, 5, 100, 0.25)};
        input.Write(job.Path("shots.sgy"));
        job.NewFlow().Then<SbSegyImport>(ByShot).Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
        RequireCompleted(job.Run());

        const StandardSegy copy = ReadByTheStandard(job.Path("copy.sgy"));
        EXPECT_TRUE(copy.Text.startsWith(text + "   ")) << copy.Text.left(80).toStdString();
        EXPECT_EQ(copy.IntervalMicroseconds, 32767);
        EXPECT_EQ(copy.Samples, Samples);
        ASSERT_EQ(copy.Traces.size(), input.Traces.size());
        for (std::size_t trace = 0; trace < copy.Traces.size(); ++trace) {
            EXPECT_EQ(copy.Traces[trace].IntervalMicroseconds, 32767);
            EXPECT_EQ(copy.Traces[trace].Samples, Samples);
            EXPECT_EQ(copy.Traces[trace].Values, input.Traces[trace].Samples) << "trace " << trace + 1;
        }
    }
}
