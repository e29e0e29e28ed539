/*
 * Opens SEG-Y files whose exact bytes each test has laid down at the fixture's path, and checks
 * where the traces begin, how many there are, what they hold and what reaches the console.
 * LaidOutSegy describes most of the files; some tests patch single bytes of its output or write a
 * Seismic Unix file instead. Reading goes through OpenPlain and Read, and through OpenIndexed once
 * RebuildIndex has run. A file that must be refused leaves SegyData invalid with an error that
 * names it. The console gathers messages from one pass of a loop to the next, so the loops that
 * expect it to be empty clear it first.
 */
#include "SegyFixture.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"

namespace {

// The size in bytes of the main text header and of each extended one. A 400-byte binary header
// follows the main one, so without extended headers the traces begin at 3200 + 400 = 3600.
constexpr int Stanza = 3200;

// Trace n has the field file 100 + n and the channel n, so a trace read from a wrong place shows
// by its header. In format 5 the third trace holds 1.5, -1.5, 7 and 30; for other codes the scale
// of 1 keeps the samples whole. Four samples of four bytes make a trace of 240 + 16 = 256 bytes, a
// size that several tests count on.
std::vector<LaidOutTrace> SixTraces(int format = 5)
{
    std::vector<LaidOutTrace> traces;
    for (int trace = 1; trace <= 6; ++trace) {
        const double scale = format == 5 ? 0.5 : 1;
        traces.push_back({.FieldFile = 100 + trace,
                          .Channel = trace,
                          .Samples = {scale * trace, -scale * trace, 7, 10.0 * trace}});
    }
    return traces;
}

// One way to announce extended text headers, with what the reader has to make of it. A Count of -1
// leaves the number open until a stanza with the end of text. ReadStanzas is stated apart from
// Count because an announced count may be untrue.
struct ExtendedLayout
{
    const char* Name;
    int Revision;
    int Count;
    std::vector<QByteArray> Texts;
    bool Ebcdic = false;
    int ReadStanzas = 0; ///< Those that come before the traces.
};

const QByteArray EndText = "((SEG: EndText))";

// The stanza with the end of text is itself a header and counts in ReadStanzas: "one", "two" and
// EndText give 3. The last layout announces 3 stanzas and writes none; its six traces take 1536
// bytes, less than the 9600 announced, and have to be found at 3600.
const ExtendedLayout Layouts[] = {
    {"revision 1, counted", 0x0100, 2, {"C41 one", "C81 two"}, false, 2},
    {"revision 2.0, counted", 0x0200, 3, {"one", "two", "three"}, true, 3},
    {"revision 2.1, counted", 0x0201, 1, {"only"}, false, 1},
    {"revision 2, up to the end of text", 0x0200, -1, {"one", "two", EndText}, false, 3},
    {"revision 2, end of text in EBCDIC, other case and blanks",
     0x0201,
     -1,
     {"one", " (( seg : endtext ))  trailer"},
     true,
     2},
    {"revision 1, end of text whatever the revision", 0x0100, -1, {EndText}, true, 1},
    {"revision 0, end of text whatever the revision", 0, -1, {"one", EndText}, false, 2},
    {"revision 0, with the headers it counts", 0, 3, {"one", "two", "three"}, false, 3},
    {"revision 0, a count that is not true", 0, 3, {}, false, 0},
};

} // namespace

using SegyRevisions = SegyFixture;

TEST_F(SegyRevisions, ExtendedTextHeadersOfEveryKindAreSkippedAndKept)
{
    for (const ExtendedLayout& layout : Layouts) {
        SCOPED_TRACE(layout.Name);
        const LaidOutSegy file{.Revision = layout.Revision,
                               .ExtendedHeaderCount = layout.Count,
                               .ExtendedTexts = layout.Texts,
                               .EbcdicExtendedTexts = layout.Ebcdic,
                               .Traces = SixTraces()};
        file.Write(path);
        console.Clear();

        SegyData data = OpenPlain();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        // For the layout of revision 2.0, with three stanzas, this is 3600 + 9600 = 13200.
        EXPECT_EQ(data.Layout().DataStart, 3600 + qint64{layout.ReadStanzas} * Stanza);
        EXPECT_EQ(data.TotalTraces, 6);
        EXPECT_FALSE(data.Layout().EndsInPartialTrace);
        // The raw text starts with the main text header, so the extended stanza at place p begins
        // at (1 + p) * 3200. The stanzas are compared in the encoding they were written in, so the
        // reader must keep EBCDIC bytes as they are.
        ASSERT_EQ(data.RawTextHeaders().size(), (1 + layout.ReadStanzas) * Stanza);
        for (int place = 0; place < layout.ReadStanzas; ++place) {
            EXPECT_EQ(data.RawTextHeaders().mid((1 + place) * Stanza, Stanza),
                      LaidOutSegy::Stanza(layout.Texts[place], layout.Ebcdic));
        }
        const SeismicRecord record = Read(data);
        ASSERT_EQ(record.TraceCount(), 6);
        for (int trace = 0; trace < 6; ++trace) {
            EXPECT_EQ(record[trace].Header.FieldFile, file.Traces[trace].FieldFile);
            EXPECT_EQ(record[trace].Header.Channel, file.Traces[trace].Channel);
            EXPECT_EQ(SamplesOf(record[trace]), file.Traces[trace].Samples);
        }
        EXPECT_EQ(console.WarningText() + console.ErrorText(), "");
    }
}

// The index is built by one object and read by another, which has to find the start of the traces
// again. Each trace has a field file of its own, so the order by shot gives six records of one
// trace, and record 6 is the shot 106.
TEST_F(SegyRevisions, TheIndexReadsTheTracesAfterTheStanzasAgain)
{
    LaidOutSegy{.Revision = 0x0200,
                .ExtendedHeaderCount = -1,
                .ExtendedTexts = {"one", EndText},
                .Traces = SixTraces()}
        .Write(path);
    SegyData data = OpenPlain();
    data.CopySortKeys(ByShot);
    ASSERT_TRUE(data.RebuildIndex({})) << console.Text();

    SegyData indexed = OpenIndexed();
    ASSERT_TRUE(indexed.IsValid()) << console.Text();
    EXPECT_EQ(indexed.Layout().DataStart, 3600 + 2 * Stanza);
    const SeismicRecord record = Read(indexed, 6);
    ASSERT_EQ(record.TraceCount(), 1);
    EXPECT_EQ(record[0].Header.FieldFile, 106);
    EXPECT_EQ(SamplesOf(record[0]), SixTraces()[5].Samples);
}

TEST_F(SegyRevisions, StanzasWithoutAnEndOfTextAreRefused)
{
    // Nothing marks where the traces begin when the count is open and no stanza closes the text,
    // so opening fails instead of taking text for traces. Revision 0 is tried too, because an open
    // count is followed there as well.
    for (const int revision : {0x0200, 0}) {
        LaidOutSegy{.Revision = revision,
                    .ExtendedHeaderCount = -1,
                    .ExtendedTexts = {"one", "two"},
                    .Traces = SixTraces()}
            .Write(path);
        console.Clear();
        const SegyData data = OpenPlain();
        EXPECT_FALSE(data.IsValid());
        EXPECT_THAT(console.ErrorText(),
                    testing::AllOf(HasSubstr("((SEG: EndText))"), HasSubstr("line.sgy")));
    }
}

TEST_F(SegyRevisions, AdditionalTraceHeadersAreSkipped)
{
    for (const bool isLittleEndian : {false, true}) {
        SCOPED_TRACE(isLittleEndian);
        const LaidOutSegy file{.Revision = 0x0200,
                               .AdditionalTraceHeaders = 2,
                               .LittleEndian = isLittleEndian,
                               .Traces = SixTraces()};
        file.Write(path);
        console.Clear();

        SegyData data = OpenPlain();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_EQ(data.TotalTraces, 6);
        // Two additional headers stand between the standard header and the samples, which makes
        // 720 + 16 = 736 bytes a trace. A reader that missed them would step by 256 bytes and find
        // too many traces.
        EXPECT_EQ(data.TraceLength, 3 * 240 + 4 * 4);
        data.CopySortKeys(ByShot);
        const SeismicRecord record = Read(data);
        ASSERT_EQ(record.TraceCount(), 6);
        for (int trace = 0; trace < 6; ++trace) {
            EXPECT_EQ(record[trace].Header.FieldFile, file.Traces[trace].FieldFile);
            EXPECT_EQ(SamplesOf(record[trace]), file.Traces[trace].Samples);
        }

        // Reading through an index has to step over the additional headers as well. Record 4 in
        // the order by shot is the trace at place 3.
        ASSERT_TRUE(data.RebuildIndex({})) << console.Text();
        SegyData indexed = OpenIndexed();
        EXPECT_EQ(SamplesOf(Read(indexed, 4)[0]), file.Traces[3].Samples);
        EXPECT_EQ(console.WarningText() + console.ErrorText(), "");
    }
}

TEST_F(SegyRevisions, NoTraceIsWrittenAmongAdditionalTraceHeaders)
{
    LaidOutSegy{.Revision = 0x0200, .AdditionalTraceHeaders = 1, .Traces = SixTraces()}.Write(path);
    // Taken before the file is opened for update, so that a change made by the opening itself
    // would show in the last comparison, as would one made by the refused write.
    const QByteArray before = ReadFileBytes(path);
    SegyData data(&console, path, OpenMode::Update, format);
    ASSERT_TRUE(data.IsValid());
    SeismicRecord record = Read(data);
    EXPECT_FALSE(data.WriteRecordAt(record, 1));
    EXPECT_THAT(console.ErrorText(), HasSubstr("additional trace headers"));
    EXPECT_TRUE(ReadFileBytes(path) == before);
}

TEST_F(SegyRevisions, AdditionalTraceHeadersBeforeRevision2AreNone)
{
    // Before revision 2 the bytes are unassigned and may hold anything.
    LaidOutSegy file{.Revision = 0x0100, .AdditionalTraceHeaders = 0, .Traces = SixTraces()};
    QByteArray bytes = file.Bytes();
    // At offset 3506 a revision 2 header starts its four-byte count of additional trace headers;
    // as the high byte of a big-endian number, 5 would mean 5 * 2^24 of them. The byte is set
    // after the file is laid out, so the traces themselves have no such headers.
    bytes[3506] = 5;
    WriteFileBytes(path, bytes);
    SegyData data = OpenPlain();
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.TotalTraces, 6);
    EXPECT_EQ(SamplesOf(Read(data)[5]), file.Traces[5].Samples);
}

TEST_F(SegyRevisions, SampleFormatsOfLaterRevisionsAreRefused)
{
    for (const int code : {6, 7, 9, 10, 11, 12, 15, 16}) {
        for (const bool isLittleEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << code << (isLittleEndian ? " little-endian" : " big-endian"));
            LaidOutSegy{
                .Revision = 0x0200, .Format = code, .LittleEndian = isLittleEndian, .Traces = SixTraces(code)}
                .Write(path);
            console.Clear();
            const SegyData data = OpenPlain();
            EXPECT_FALSE(data.IsValid());
            // The blank after the number makes the whole code match: "6 " is not found in a
            // message about 60. The check for warnings below shows that the file is refused
            // outright and not first taken for another format.
            EXPECT_THAT(console.ErrorText(),
                        testing::AllOf(HasSubstr(QString("sample format %1 ").arg(code).toStdString()),
                                       HasSubstr("line.sgy")));
            EXPECT_EQ(console.WarningText(), "");
        }
    }
}

TEST_F(SegyRevisions, ACodeThatNoRevisionDefinesIsStillReadAsIeee)
{
    LaidOutSegy file{.Revision = 0x0200, .Traces = SixTraces()};
    QByteArray bytes = file.Bytes();
    // The code is a two-byte word at the offsets 3224 and 3225 with its low byte last in a
    // big-endian file, so this one byte makes it 13. The samples remain as they were laid out, so
    // they come back right only if the reader falls back on IEEE floats.
    bytes[3225] = 13;
    WriteFileBytes(path, bytes);
    SegyData data = OpenPlain();
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.SampleFormatCode, SampleFormat::IeeeFloat);
    EXPECT_THAT(console.WarningText(), HasSubstr("undefined sample format: 13."));
    EXPECT_EQ(SamplesOf(Read(data)[2]), file.Traces[2].Samples);
}

TEST_F(SegyRevisions, TheRevisionIsTwoSingleBytesInEitherByteOrder)
{
    for (const int revision : {0x0100, 0x0200, 0x0201}) {
        for (const bool isLittleEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << revision << (isLittleEndian ? " little" : " big"));
            const LaidOutSegy file{
                .Revision = revision, .LittleEndian = isLittleEndian, .Traces = SixTraces()};
            file.Write(path);
            const SegyData data = OpenPlain();
            ASSERT_TRUE(data.IsValid()) << console.Text();
            // The major revision is the first byte and the minor the second in both byte orders.
            // Taken for a little-endian word, the bytes of 0x0201 would give 0x0102, with 1 as the
            // major revision.
            EXPECT_EQ(data.BinaryHeader().Revision, revision);
            EXPECT_EQ(data.BinaryHeader().MajorRevision(), revision >> 8);
        }
    }
}

// 60 samples make two traces with an additional header as long as three without it.
TEST_F(SegyRevisions, ALittleEndianRevision21FileGivesItsTracesAfterTheirAdditionalHeaders)
{
    const std::vector<LaidOutTrace> traces = RisingTraces(2, 60, 7, 100, 0.5);
    for (const bool isLittleEndian : {true, false}) {
        SCOPED_TRACE(isLittleEndian ? "little-endian" : "big-endian");
        const LaidOutSegy file{.Revision = 0x0201,
                               .AdditionalTraceHeaders = 1,
                               .LittleEndian = isLittleEndian,
                               .Traces = traces};
        file.Write(path);
        console.Clear();
        SegyData data = OpenPlain();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_EQ(data.TotalTraces, 2);
        // A trace takes 480 + 240 = 720 bytes, so the two take 1440, and three traces of 480 bytes
        // would take the same. The file size fits both readings, and the reader has to go by the
        // announced header.
        EXPECT_EQ(data.TraceLength, 2 * 240 + 60 * 4);
        const SeismicRecord record = Read(data);
        ASSERT_EQ(record.TraceCount(), 2);
        for (int trace = 0; trace < 2; ++trace) {
            EXPECT_EQ(record[trace].Header.Channel, trace + 1);
            EXPECT_EQ(SamplesOf(record[trace]), traces[trace].Samples);
        }
        EXPECT_EQ(console.WarningText() + console.ErrorText(), "");
    }
}

// With four samples a trace takes 256 bytes, so 2 or 6 stanzas of 3200 bytes would also be whole traces.
TEST_F(SegyRevisions, ExtendedHeadersOfTextBeforeTheFirstRevisionAreHeaders)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<survey name=\"north_line\">\n"
                           "  <datum>WGS 84</datum>\n</survey>\n";
    // 0x0001 is what a little-endian writer leaves that takes the revision for a 16-bit word.
    for (const int revision : {0, 0x0001, 0x0700, 0x4040}) {
        for (const int count : {2, 6}) {
            for (const bool ebcdic : {true, false}) {
                SCOPED_TRACE(testing::Message() << std::hex << revision << std::dec << ", " << count
                                                << (ebcdic ? " EBCDIC" : " ASCII"));
                const LaidOutSegy file{.Revision = revision,
                                       .ExtendedHeaderCount = count,
                                       .ExtendedTexts = std::vector(count, xml),
                                       .EbcdicExtendedTexts = ebcdic,
                                       .Traces = SixTraces()};
                // Holds the premise of the test: the file divides into whole traces even if the
                // stanzas are taken for traces. With 2 stanzas that is 6400 + 1536 = 7936 bytes,
                // or 31 traces, so a total of 6 shows that the text was recognised.
                ASSERT_EQ((file.Bytes().size() - 3600) % 256, 0);
                file.Write(path);
                console.Clear();
                SegyData data = OpenPlain();
                ASSERT_TRUE(data.IsValid()) << console.Text();
                EXPECT_EQ(data.Layout().DataStart, 3600 + count * Stanza);
                EXPECT_EQ(data.TotalTraces, 6);
                EXPECT_EQ(data.RawTextHeaders().size(), (1 + count) * Stanza);
                const SeismicRecord record = Read(data);
                ASSERT_EQ(record.TraceCount(), 6);
                EXPECT_EQ(record[5].Header.FieldFile, 106);
                EXPECT_EQ(SamplesOf(record[5]), SixTraces()[5].Samples);
                EXPECT_EQ(console.WarningText() + console.ErrorText(), "");
            }
        }
    }
}

TEST_F(SegyRevisions, SegyioFindsTheSameTracesAfterExtendedHeadersOfXml)
{
    LaidOutSegy{.Revision = 0,
                .ExtendedHeaderCount = 2,
                .ExtendedTexts = {"<?xml version=\"1.0\"?>\n<a/>\n", "<b/>\n"},
                .Traces = SixTraces()}
        .Write(path);
    // The expected samples come from the segyio library and not from SixTraces, so two readers are
    // compared on the same bytes. Both counts are asserted before the loop because it indexes both
    // lists.
    const SegyioFile peer = SegyioFile::Read(path);
    SegyData data = OpenPlain();
    ASSERT_TRUE(data.IsValid()) << console.Text();
    const SeismicRecord record = Read(data);
    ASSERT_EQ(std::ssize(peer.Traces), 6);
    ASSERT_EQ(record.TraceCount(), 6);
    for (int trace = 0; trace < 6; ++trace)
        EXPECT_EQ(SamplesOf(record[trace]), peer.Traces[trace].Samples);
}

TEST_F(SegyRevisions, AnnouncedHeadersThatAreNotTextAreTracesBeforeTheFirstRevision)
{
    // The count's bytes were free for other uses; here two stanzas' worth of traces follow.
    std::vector<LaidOutTrace> traces;
    // 25 traces of 256 bytes fill exactly the 6400 bytes of the two announced stanzas. If they
    // were skipped as text, nothing would be left to read.
    for (int trace = 0; trace < 25; ++trace)
        traces.push_back({.FieldFile = 1, .Channel = trace + 1, .Samples = {1.5, -2, 3, 4}});
    LaidOutSegy{.Revision = 0, .ExtendedHeaderCount = 2, .Traces = traces}.Write(path);
    SegyData data = OpenPlain();
    ASSERT_TRUE(data.IsValid()) << console.Text();
    EXPECT_EQ(data.Layout().DataStart, 3600);
    EXPECT_EQ(data.TotalTraces, 25);
    EXPECT_EQ(Read(data)[24].Header.Channel, 25);
}

// Traces of 739 samples put the second trace's identification (bytes 29-30), 1, where a binary header
// keeps its sample format code (bytes 3225-3226). A file whose trace headers give no interval, as some
// writers leave them, is one too where no binary header gives a code, also where the sample format is
// stated.
TEST_F(SegyRevisions, ASeismicUnixFileIsRefusedForWhatItIs)
{
    // A trace of 739 four-byte samples takes 240 + 2956 = 3196 bytes, so byte 29 of the second
    // trace header is byte 3225 of the file. The loop binds the members by position, so their
    // order matters.
    const struct
    {
        int Traces, Samples, Interval;
        bool FormatStated;
        const char* Sampling;
    } cases[] = {
        {40, 100, 2000, false, "100 samples every 2000 microseconds"},
        {5, 739, 2000, false, "739 samples every 2000 microseconds"},
        {25, 50, 0, false, "50 samples and no sample interval"},
        {25, 50, 0, true, "50 samples and no sample interval"},
    };
    for (const auto& [traces, samples, interval, formatStated, sampling] : cases) {
        for (const bool isLittleEndian : {true, false}) {
            SCOPED_TRACE(testing::Message() << sampling << (formatStated ? ", format stated" : "")
                                            << (isLittleEndian ? ", little-endian" : ", big-endian"));
            WriteFileBytes(path, SeismicUnixFile(traces, samples, isLittleEndian, interval));
            // The fixture's format outlasts a pass, so the flag is set in each one, to false as
            // well.
            format.SampleFormatWord.Override = formatStated;
            console.Clear();
            const SegyData data = OpenPlain();
            EXPECT_FALSE(data.IsValid());
            EXPECT_EQ(data.Status(), DeviceStatus::WrongKind);
            // The error has to say what was made of the first trace header and how many traces
            // fit, such as "trace header of 739 samples every 2000 microseconds, and 5 whole
            // traces", in either byte order.
            EXPECT_THAT(console.ErrorText(),
                        testing::AllOf(HasSubstr("not a SEG-Y file"),
                                       HasSubstr(std::string("trace header of ") + sampling + ", and " +
                                                 std::to_string(traces) + " whole traces"),
                                       HasSubstr("Seismic Unix"), HasSubstr("line.sgy")));
            EXPECT_THAT(console.ErrorText(),
                        Not(testing::AnyOf(HasSubstr("Override"), HasSubstr("neither"))));
            EXPECT_EQ(console.WarningText(), "");
        }
    }
}
