// Files whose headers say less than the traces, or disagree with them: each laid out from the standard, and
// read by what their bytes hold or refused with the cause.
#include "SegyFixture.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"

namespace {

// A text header or one extended text stanza takes 3200 bytes. The 3600 that recurs below is one
// such text header and the 400 bytes of the binary header.
constexpr int Stanza = 3200;

std::vector<LaidOutTrace> Traces(int count, int samples)
{
    return RisingTraces(count, samples, 40, 1000, 0.25);
}

} // namespace

using SegyHeaderDisagreement = SegyFixture;

// Noise fills the text header, the binary header and the traces alike, so nothing in the file can
// be read from the file itself. The same bytes are opened twice: first with the format as the
// fixture gives it, then with the words that matter overridden.
TEST_F(SegyHeaderDisagreement, BytesOfNoKindAreRefusedUnlessTheFormatStatesTheSampleFormat)
{
    // The fixed seed gives the same noise on each run. The refusal's wording depends on it, since
    // other bytes might pass for text or for a code.
    std::mt19937 random(41);
    // Room for exactly 30 traces of 1000 four-byte samples: 30 * 4240 = 127200 bytes after the
    // headers. The second open relies on this size.
    QByteArray bytes(3600 + 30 * (240 + 4 * 1000), '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    // -29359 big-endian and 20877 little-endian: a code in neither order.
    bytes[3224] = static_cast<char>(0x8D);
    // The offsets count from 0, so 3224 and 3225 are bytes 3225-3226 as the standard numbers them,
    // the sample format word.
    bytes[3225] = 0x51;
    WriteFileBytes(path, bytes);

    const SegyData refused = OpenPlain();
    EXPECT_FALSE(refused.IsValid());
    EXPECT_EQ(refused.Status(), DeviceStatus::WrongKind);
    EXPECT_THAT(console.ErrorText(), testing::AllOf(HasSubstr("neither EBCDIC nor ASCII text"),
                                                    HasSubstr("no sample format code in either byte order"),
                                                    HasSubstr("\"Sample format\" word"),
                                                    HasSubstr("OverrideValue"), HasSubstr("line.sgy")));
    // A refusal speaks through the error text alone; a warning beside it would fail here.
    EXPECT_EQ(console.WarningText(), "");

    console.Clear();
    // Format and count together fix the trace length: IBM floats take four bytes, so 240 + 4 *
    // 1000 = 4240, and (130800 - 3600) / 4240 gives the 30 traces expected below.
    format.SampleFormatWord.Override = true;
    format.SampleFormatWord.OverrideValue = SampleFormat::IbmFloat;
    format.SamplesPerTraceWord.Override = true;
    format.SamplesPerTraceWord.OverrideValue = 1000;
    // The interval words hold noise too.
    format.SampleIntervalWord.Override = true;
    format.SampleIntervalWord.OverrideValue = 4;
    // The file is not written again in between, so only the overrides can account for the
    // different outcome.
    const SegyData stated = OpenPlain();
    EXPECT_TRUE(stated.IsValid()) << console.Text();
    EXPECT_EQ(stated.SampleFormatCode, SampleFormat::IbmFloat);
    EXPECT_EQ(stated.TotalTraces, 30);
}

// The reader has two counts to choose from, the binary header's and the first trace header's, and
// the file's length decides between them. Each case writes a sound file, takes reference samples
// from it, then damages a count and reads again.
TEST_F(SegyHeaderDisagreement, TheTraceHeadersCountHoldsOnlyWhereItAloneGivesWholeTraces)
{
    const struct
    {
        const char* Name;
        // With four-byte samples, 1001 samples make traces of 4244 bytes, and the four traces take
        // 16976. A count of 65535 would need 262380 bytes for one trace, so only 1001 fits.
        int Samples; ///< Those that the traces hold, and their headers say.
        int BinaryCount;
        int FirstTraceHeaderCount; ///< 0 for the traces' own.
        // In the refused case 100 bytes more make 17076, which is no multiple of 4244 either, so
        // the true count loses its proof too.
        int ExtraBytes;            ///< After the last whole trace.
        bool Refused;
        // Not looked at where Refused is set, as the loop goes on to the next case before it.
        bool Warns;
    } cases[] = {
        {"a binary count that no trace fits", 1001, 65535, 0, 0, false, true},
        {"a binary count of none", 1001, 0, 0, 0, false, true},
        {"counts that agree", 1001, 1001, 0, 0, false, false},
        {"a trace header's count that gives no whole traces", 8, 8, 1001, 0, false, true},
        {"a trace header's count of fewer samples", 400, 400, 300, 0, false, true},
        {"neither count gives whole traces", 1001, 65535, 0, 100, true, false},
    };
    // Each in the standard's layout and in its twin of little-endian words and an ASCII text header.
    for (const bool twin : {false, true})
        for (const auto& [name, samples, binaryCount, firstTraceCount, extraBytes, refused, warns] : cases) {
            SCOPED_TRACE(testing::Message() << name << (twin ? ", little-endian with ASCII text" : ""));
            format.TextHeaderCode = twin ? SegyTextCode::Ascii : SegyTextCode::Ebcdic;
            // Everything agrees in this file. It is kept unchanged, so that the damage below goes
            // into a copy.
            const LaidOutSegy sound{.AsciiText = twin, .LittleEndian = twin, .Traces = Traces(4, samples)};
            sound.Write(path);
            // segyio reads the file before the damage is done, so its samples are an independent
            // reference for what the damaged file must still give.
            const SegyioFile peer = SegyioFile::Read(path, twin);

            LaidOutSegy damaged = sound;
            damaged.BinarySampleCount = binaryCount;
            QByteArray bytes = damaged.Bytes() + QByteArray(extraBytes, '\0');
            if (firstTraceCount != 0) {
                // The sample count is at bytes 115-116 of a trace header, offsets 114 and 115
                // here. 1001 is 0x03E9, so the high byte 03 goes to offset 114 in big-endian order
                // and to 115 in little-endian. Only the first trace header is changed.
                bytes[3600 + (twin ? 115 : 114)] = static_cast<char>(firstTraceCount >> 8);
                bytes[3600 + (twin ? 114 : 115)] = static_cast<char>(firstTraceCount & 0xFF);
            }
            WriteFileBytes(path, bytes);
            console.Clear();
            SegyData data = OpenPlain();
            if (refused) {
                EXPECT_FALSE(data.IsValid());
                // The two numbers are those of the one refused case. Another refused case with
                // other counts would need them taken from its row.
                EXPECT_THAT(console.ErrorText(),
                            testing::AllOf(HasSubstr("65535"), HasSubstr("1001"), HasSubstr("line.sgy")));
                continue;
            }
            ASSERT_TRUE(data.IsValid()) << console.Text();
            // The samples as laid out are right whichever header was damaged: with 8 samples and a
            // trace header that says 1001, the traces of 272 bytes fit the 1088 bytes of data and
            // those of 4244 do not.
            EXPECT_EQ(data.SamplesPerTrace, samples);
            EXPECT_FALSE(data.Layout().EndsInPartialTrace);
            if (warns) {
                // The warning has to give both counts. Where the first trace header was left alone
                // its count is the true one, so for 65535 the text must hold "65535 samples per
                // trace" and "1001".
                EXPECT_THAT(console.WarningText(),
                            testing::AllOf(
                                HasSubstr(std::to_string(binaryCount) + " samples per trace"),
                                HasSubstr(std::to_string(firstTraceCount == 0 ? samples : firstTraceCount)),
                                HasSubstr("line.sgy")));
            } else {
                EXPECT_EQ(console.WarningText(), "");
            }
            const SeismicRecord record = Read(data);
            ASSERT_EQ(record.TraceCount(), std::ssize(peer.Traces));
            for (int trace = 0; trace < record.TraceCount(); ++trace)
                EXPECT_EQ(SamplesOf(record[trace]), peer.Traces[trace].Samples);
        }
}

// Two stanzas take as many bytes as 25 traces of four samples, so the traces fit whole without them too.
TEST_F(SegyHeaderDisagreement, BlankStanzasBeforeTheFirstRevisionAreText)
{
    // These files are of revision 0, from before extended text headers were defined, so the
    // stanzas have to be recognised by their content. An empty text stands for a blank stanza, and
    // Ebcdic says in which code the blanks are written.
    const struct
    {
        const char* Name;
        std::vector<QByteArray> Texts;
        bool Ebcdic;
    } cases[] = {
        {"ASCII text, then ASCII blanks", {"C 1 <survey name=\"east\"/>", ""}, false},
        {"EBCDIC blanks, then EBCDIC text", {"", "C 1 east line"}, true},
        {"blanks alone", {"", ""}, true},
    };
    // Four samples of four bytes make each trace 240 + 16 = 256 bytes.
    const std::vector<LaidOutTrace> traces = Traces(6, 4);
    for (const auto& [name, texts, ebcdic] : cases) {
        SCOPED_TRACE(name);
        const LaidOutSegy file{.Revision = 0,
                               .ExtendedHeaderCount = 2,
                               .ExtendedTexts = texts,
                               .EbcdicExtendedTexts = ebcdic,
                               .Traces = traces};
        // The two checks guard the point of the test. Stanzas and traces take 6400 + 1536 = 7936
        // bytes, or 31 * 256, so a reader that missed the stanzas would find 31 whole traces and
        // no sign of trouble in the file's length.
        ASSERT_EQ((file.Bytes().size() - 3600) % 256, 0);
        ASSERT_EQ(2 * Stanza % 256, 0);
        file.Write(path);
        const SegyioFile peer = SegyioFile::Read(path);
        console.Clear();
        SegyData data = OpenPlain();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        // The data start at 3600 + 6400 = 10000, and the raw text is the text header with both
        // stanzas, 9600 bytes.
        EXPECT_EQ(data.Layout().DataStart, 3600 + 2 * Stanza);
        EXPECT_EQ(data.RawTextHeaders().size(), 3 * Stanza);
        const SeismicRecord record = Read(data);
        ASSERT_EQ(record.TraceCount(), 6);
        ASSERT_EQ(std::ssize(peer.Traces), 6);
        for (int trace = 0; trace < 6; ++trace) {
            // The channels count from 1 in file order, so a start that is off by whole traces
            // shows here even where the number of traces is right.
            EXPECT_EQ(record[trace].Header.Channel, trace + 1);
            EXPECT_EQ(SamplesOf(record[trace]), peer.Traces[trace].Samples);
        }
    }
}

// 60 samples make two traces with an additional header as long as three without it.
TEST_F(SegyHeaderDisagreement, EachRevisionCountsItsAdditionalTraceHeadersInItsOwnBytes)
{
    // Revision 2.0 keeps the count in four bytes, 3507-3510. Revision 2.1 keeps it in 3507-3508
    // and puts the survey type in the two bytes after, so the same bytes mean different counts
    // under the two revisions.
    const struct
    {
        const char* Name;
        int Revision;
        int SurveyType;
        // Writes the two-byte form whatever the revision says. Under revision 2.0 that is the
        // disagreement to be warned of.
        bool TwoByteCount;
        bool Warns;
    } cases[] = {
        {"revision 2.1 with a survey type of 0", 0x0201, 0, false, false},
        {"revision 2.1 with a survey type", 0x0201, 3, false, false},
        {"revision 2.2", 0x0202, 1, false, false},
        {"revision 2.0, four bytes", 0x0200, 0, false, false},
        {"revision 2.0 with the count of 2.1", 0x0200, 0, true, true},
        {"revision 2.0 with the count and a survey type of 2.1", 0x0200, 2, true, true},
    };
    // With the additional header a trace takes 2 * 240 + 240 = 720 bytes, without it 480. Both 2 *
    // 720 and 3 * 480 are 1440, so the file's length cannot show that a count was misread.
    const std::vector<LaidOutTrace> traces = Traces(2, 60);
    for (const auto& [name, revision, surveyType, twoByteCount, warns] : cases) {
        for (const bool isLittleEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (isLittleEndian ? ", little-endian" : ", big-endian"));
            const LaidOutSegy file{.Revision = revision,
                                   .AdditionalTraceHeaders = 1,
                                   .SurveyType = surveyType,
                                   .TwoByteAdditionalCount = twoByteCount,
                                   .LittleEndian = isLittleEndian,
                                   .Traces = traces};
            file.Write(path);
            console.Clear();
            SegyData data = OpenPlain();
            // A count of 1 with a survey type of 0 is 01 00 00 00 in little-endian order, which is
            // also 1 in four bytes, so there is nothing to warn of. Big-endian it is 00 01 00 00,
            // or 65536 in four bytes, and with a survey type of 2 the little-endian bytes give
            // 131073.
            if (twoByteCount && isLittleEndian && surveyType == 0) {
                // Little-endian, the two forms are the same bytes.
                ASSERT_TRUE(data.IsValid()) << console.Text();
                EXPECT_EQ(console.WarningText(), "");
                continue;
            }
            ASSERT_TRUE(data.IsValid()) << console.Text();
            // 720 bytes: the additional header counts towards the trace length although it holds
            // no samples.
            EXPECT_EQ(data.TraceLength, 2 * 240 + 60 * 4);
            const SeismicRecord record = Read(data);
            ASSERT_EQ(record.TraceCount(), 2);
            for (int trace = 0; trace < 2; ++trace)
                EXPECT_EQ(SamplesOf(record[trace]), traces[trace].Samples);
            if (warns) {
                EXPECT_THAT(
                    console.WarningText(),
                    testing::AllOf(HasSubstr("revision 2.0"), HasSubstr("3507-3508"), HasSubstr("line.sgy")));
            } else {
                EXPECT_EQ(console.WarningText(), "");
            }

            // The index must count the additional header as well. The second trace is the one to
            // look at, since its place, 720 bytes after the first, is wrong if that header is left
            // out. The sort keys are set before the rebuild, which orders the index by them.
            data.CopySortKeys(ByShot);
            ASSERT_TRUE(data.RebuildIndex({})) << console.Text();
            SegyData indexed = OpenIndexed();
            ASSERT_TRUE(indexed.IsValid()) << console.Text();
            EXPECT_EQ(SamplesOf(Read(indexed, 1)[1]), traces[1].Samples);
        }
    }
}

namespace {

/// Values that every sample format holds exactly: each tells its channel and its place.
std::vector<LaidOutTrace> SmallValueTraces(int count, int samples)
{
    std::vector<LaidOutTrace> traces;
    for (int channel = 1; channel <= count; ++channel) {
        // The values run from -100 to 99, within a signed byte, the narrowest format used here.
        // Channel 1 starts at 7 - 100 = -93 and channel 2 at -86, so neighbouring traces never
        // start alike.
        std::vector<double> values(samples);
        for (int i = 0; i < samples; ++i)
            values[i] = (channel * 7 + i) % 200 - 100;
        // The shared field file makes the traces one shot, which the tests read back as one
        // record.
        traces.push_back({.FieldFile = 40, .Channel = channel, .Samples = values});
    }
    return traces;
}

} // namespace

// A wrong sample size moves the place where the second trace header is looked for. With 501
// samples of four bytes it lies 2244 bytes after the first; announced as two-byte integers it is
// looked for at 1242, in the middle of the first trace's samples.
TEST_F(SegyHeaderDisagreement, ASampleFormatThatPutsTheSecondTraceHeaderAmongSamplesIsRefused)
{
    const struct
    {
        int Written;
        int Announced;
        int GivenLength; ///< By the announced format.
        // Differs from Written in the last case: codes 2 and 5 both take four bytes a sample, so
        // the trace length of 2244 bytes cannot tell them apart, and the refusal names 5.
        int StatedCode;  ///< The Override that the refusal names.
    } cases[] = {
        {5, 3, 240 + 2 * 501, 5},
        {3, 5, 240 + 4 * 501, 3},
        {8, 3, 240 + 2 * 501, 8},
        {2, 8, 240 + 501, 5},
    };
    for (const auto& [written, announced, givenLength, statedCode] : cases) {
        for (const bool isLittleEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << written << " announced as " << announced
                                            << (isLittleEndian ? ", little-endian" : ", big-endian"));
            const std::vector<LaidOutTrace> traces = SmallValueTraces(24, 501);
            const LaidOutSegy file{.BinaryFormat = announced,
                                   .Format = written,
                                   .LittleEndian = isLittleEndian,
                                   .Traces = traces};
            file.Write(path);
            // The round before left its override in the fixture's format, and with it this file
            // would be read instead of refused.
            format = SegyFormat();
            console.Clear();
            const SegyData refused = OpenPlain();
            EXPECT_FALSE(refused.IsValid());
            // The message must give the announced code, the trace length that follows from it and
            // the code to state instead, so that a user can act on it without looking into the
            // file.
            EXPECT_THAT(
                console.ErrorText(),
                testing::AllOf(HasSubstr(QString("sample format %1").arg(announced).toStdString()),
                               HasSubstr(QString("traces of %1 bytes").arg(givenLength).toStdString()),
                               HasSubstr("\"Sample format\""),
                               HasSubstr(QString("%1 as its OverrideValue").arg(statedCode).toStdString()),
                               HasSubstr("line.sgy")));

            // The Override that the refusal names reads the traces as they were written.
            console.Clear();
            format.SampleFormatWord.Override = true;
            // For traces written as 32-bit integers the code that the refusal names would give the
            // right length but wrong values, so the true code 2 is stated there.
            format.SampleFormatWord.OverrideValue = SampleFormat{written == 2 ? 2 : statedCode};
            SegyData stated = OpenPlain();
            ASSERT_TRUE(stated.IsValid()) << console.Text();
            // The binary header still announces the other format; a stated value replaces it
            // without a warning.
            EXPECT_EQ(console.WarningText(), "");
            const SeismicRecord record = Read(stated);
            ASSERT_EQ(record.TraceCount(), 24);
            for (int trace = 0; trace < 24; ++trace) {
                EXPECT_EQ(record[trace].Header.Channel, trace + 1);
                EXPECT_EQ(SamplesOf(record[trace]), traces[trace].Samples);
            }
        }
    }
}

// The counterpart of the test above: a missing, blank or incomplete second header is no evidence
// against the trace length, so these files must be read and not refused.
TEST_F(SegyHeaderDisagreement, TheTraceLengthStandsWhereTheTraceHeadersCannotGainsayIt)
{
    const std::vector<LaidOutTrace> traces = SmallValueTraces(24, 501);
    const struct
    {
        const char* Name;
        LaidOutSegy File;
        // Cut from the end of the file. A trace is 240 + 2004 bytes, so 1000 leaves the last one
        // its header and 1004 bytes of samples, while 2004 + 100 leaves just 140 bytes of its
        // header.
        int CutBytes;
        // Whole traces only; the one that was cut is not counted.
        int TraceCount;
    } cases[] = {
        {"trace headers without counts or intervals", {.TraceHeaderCounts = false, .Traces = traces}, 0, 24},
        {"a last trace cut among its samples", {.Traces = traces}, 1000, 23},
        {"a last trace cut inside its header", {.Traces = traces}, 2004 + 100, 23},
        {"a single trace", {.Traces = {traces.front()}}, 0, 1},
        {"a single trace and the header of the next", {.Traces = {traces[0], traces[1]}}, 2004 + 100, 1},
    };
    for (const auto& [name, layout, cutBytes, traceCount] : cases) {
        for (const bool isLittleEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (isLittleEndian ? ", little-endian" : ", big-endian"));
            // A copy, because the table is const and its rows are used for both byte orders.
            LaidOutSegy file = layout;
            file.LittleEndian = isLittleEndian;
            QByteArray bytes = file.Bytes();
            bytes.chop(cutBytes);
            WriteFileBytes(path, bytes);
            console.Clear();
            SegyData data = OpenPlain();
            ASSERT_TRUE(data.IsValid()) << console.Text();
            // Only errors are ruled out here; the warning text is left unchecked.
            EXPECT_EQ(console.ErrorText(), "");
            const SeismicRecord record = Read(data);
            ASSERT_EQ(record.TraceCount(), traceCount);
            for (int trace = 0; trace < traceCount; ++trace)
                EXPECT_EQ(SamplesOf(record[trace]), traces[trace].Samples);
        }
    }
}

// The standard lets the traces of a revision 1 file differ in length where its fixed-length flag is 0; a
// dataset's traces have one length.
TEST_F(SegyHeaderDisagreement, TracesOfDifferentLengthsAreRefusedNamingTheFirstThatDiffers)
{
    const struct
    {
        const char* Name;
        // The sample count of each trace in file order, written into the file with traces of just
        // that length.
        std::vector<int> Counts;
        int FixedLengthFlag;
        // The first trace sets the length that the others are held to. Where the first is the
        // longer one, 120 before 100, it is therefore trace 2 that is named.
        int Differing; ///< The trace, from 1.
    } cases[] = {
        {"a longer fourth trace", {100, 100, 100, 120, 100, 100, 100, 100}, 0, 4},
        {"a shorter second trace", {100, 80, 100, 100, 100}, 0, 2},
        {"a longer first trace", {120, 100, 100, 100}, 0, 2},
        {"a shorter last trace", {100, 100, 100, 100, 100, 100, 100, 60}, 0, 8},
        {"a file that promises one length and breaks it", {100, 100, 100, 100, 100, 120, 100}, 1, 6},
    };
    for (const auto& [name, counts, fixedLengthFlag, differing] : cases) {
        for (const bool isLittleEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (isLittleEndian ? ", little-endian" : ", big-endian"));
            std::vector<LaidOutTrace> traces;
            // Builds as many traces as the position calls for and keeps the last, so that each
            // trace has its own channel number as well as its own length.
            for (std::size_t trace = 0; trace < counts.size(); ++trace)
                traces.push_back(SmallValueTraces(static_cast<int>(trace) + 1, counts[trace]).back());
            // The flag is written as the case gives it. Set to 1 it promises equal lengths, and
            // the last case shows that the promise does not spare a file the refusal.
            const LaidOutSegy file{.Revision = 0x0100,
                                   .FixedLengthFlag = fixedLengthFlag,
                                   .LittleEndian = isLittleEndian,
                                   .VariableLengths = true,
                                   .Traces = traces};
            file.Write(path);
            console.Clear();
            const SegyData data = OpenPlain();
            EXPECT_FALSE(data.IsValid());
            const int own = counts[differing - 1];
            // The count that the named trace is compared with. No case names trace 1, so this is
            // the first trace's count.
            const int before = counts[differing == 1 ? 1 : 0];
            // For the longer fourth trace the text must hold "trace 4 ", "120 samples" and "100".
            // The space after the number keeps trace 4 from being matched by trace 40.
            EXPECT_THAT(console.ErrorText(),
                        testing::AllOf(HasSubstr(QString("trace %1 ").arg(differing).toStdString()),
                                       HasSubstr(QString("%1 samples").arg(own).toStdString()),
                                       HasSubstr(QString("%1").arg(before).toStdString()),
                                       HasSubstr("line.sgy")));
        }
    }
}

// Where the two headers disagree, a word that cannot be an interval gives way to the other, and a warning
// names both and the one that holds.
TEST_F(SegyHeaderDisagreement, AnIntervalThatTheHeadersDisagreeOnIsTakenByOneRuleWithAWarning)
{
    const struct
    {
        const char* Name;
        int BinaryInterval;
        int TraceInterval;
        std::optional<float> Stated;      ///< The Override of the format, in milliseconds.
        // The two marks choose the branch below, since the refusals differ in wording. An override
        // of -2 is marked 0 and not -1: it is refused for want of a positive interval, not for a
        // negative word in the file.
        float Interval;                   ///< 0 where the file is refused, -1 as a negative interval.
        std::vector<const char*> Warning; ///< Empty where there is none.
    } cases[] = {
        {"in the trace headers alone",
         0,
         2000,
         {},
         2,
         {"no sample interval", "bytes 3217-3218", "2000 micro"}},
        {"in both, where they differ",
         1000,
         2000,
         {},
         1,
         {"1000 microseconds", "2000 microseconds", "read at the binary header's 1000"}},
        {"a binary word with its top bit set",
         0xFFFE,
         4000,
         {},
         4,
         {"bytes 3217-3218: 65534 microseconds", "top bit", "first trace header's 4000 microseconds"}},
        {"a trace header's word with its top bit set",
         4000,
         0x8000,
         {},
         4,
         {"bytes 117-118: 32768 microseconds", "top bit", "binary header's 4000 microseconds"}},
        {"a larger interval that both give", 32767, 32767, {}, 32.767F, {}},
        // A word with its top bit set is negative as the standard reads it, so that 65.536 ms written
        // wrapped is not read as 34.464 ms, nor 50 ms written by another program as 50.
        {"a negative interval that both give", 34464, 34464, {}, -1, {"3217-3218", "34464", "-31072"}},
        {"a negative interval in the binary header alone", 50000, 0, {}, -1, {"3217-3218", "-15536"}},
        {"a negative interval in the trace headers alone",
         0,
         0xFFFF,
         {},
         -1,
         {"117-118", "65535", "-1 micro"}},
        {"in neither", 0, 0, {}, 0, {}},
        {"in neither, but stated", 0, 0, 2.5F, 2.5F, {}},
        {"stated as negative", 2000, 2000, -2, 0, {}},
    };
    for (const auto& [name, binaryInterval, traceInterval, stated, interval, warning] : cases) {
        for (const bool isLittleEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (isLittleEndian ? ", little-endian" : ", big-endian"));
            const LaidOutSegy file{.BinaryIntervalMicroseconds = binaryInterval,
                                   .LittleEndian = isLittleEndian,
                                   .IntervalMicroseconds = traceInterval,
                                   .Traces = SmallValueTraces(6, 50)};
            file.Write(path);
            format = SegyFormat();
            format.SampleIntervalWord.Override = stated.has_value();
            // The 2 is a filler for cases that state nothing; Override is false there.
            format.SampleIntervalWord.OverrideValue = stated.value_or(2);
            console.Clear();
            SegyData data = OpenPlain();
            // The words of a refused case are sought in the error text, those of a case that is
            // read in the warning text. 50000 as a signed 16-bit number is 50000 - 65536 = -15536,
            // and the message gives the signed value.
            if (interval < 0) {
                EXPECT_FALSE(data.IsValid());
                EXPECT_THAT(console.ErrorText(),
                            testing::AllOf(HasSubstr("negative interval"), HasSubstr("line.sgy")));
                for (const char* words : warning)
                    EXPECT_THAT(console.ErrorText(), HasSubstr(words));
                continue;
            }
            if (interval == 0) {
                EXPECT_FALSE(data.IsValid());
                // The condition asks whether an interval was stated, not what it is. A stated
                // value is to blame itself and is quoted; otherwise the message points to the word
                // in the binary header.
                EXPECT_THAT(console.ErrorText(),
                            testing::AllOf(HasSubstr("positive sample interval"), HasSubstr("line.sgy"),
                                           HasSubstr("\"Sample interval\""),
                                           HasSubstr(stated ? "-2 ms" : "3217-3218")));
                continue;
            }
            ASSERT_TRUE(data.IsValid()) << console.Text();
            EXPECT_FLOAT_EQ(data.SampleInterval, interval);
            // The trace in memory carries the interval that was settled on, not its own header's
            // word: where the headers give 1000 and 2000 microseconds, both checks expect 1 ms.
            EXPECT_FLOAT_EQ(Read(data)[0].Header.SampleInterval, interval);
            if (warning.empty()) {
                EXPECT_EQ(console.WarningText(), "");
            }
            for (const char* words : warning)
                EXPECT_THAT(console.WarningText(), testing::AllOf(HasSubstr(words), HasSubstr("line.sgy")));
        }
    }
}

// 16 traces of 20 samples take the bytes of 8 of 100, so the binary header's count gives whole traces too.
TEST_F(SegyHeaderDisagreement, ABinaryCountThatPutsTheSecondTraceHeaderAmongSamplesIsRefused)
{
    const std::vector<LaidOutTrace> traces = SmallValueTraces(8, 100);
    for (const bool isLittleEndian : {false, true}) {
        SCOPED_TRACE(isLittleEndian ? "little-endian" : "big-endian");
        // Where the counts disagree and only one gives whole traces, that one is taken. Here both
        // do, since 16 * 320 and 8 * 640 are both 5120 bytes, so the length settles nothing and
        // the place of the second trace header must speak.
        const LaidOutSegy file{.BinarySampleCount = 20, .LittleEndian = isLittleEndian, .Traces = traces};
        file.Write(path);
        format = SegyFormat();
        console.Clear();
        EXPECT_FALSE(OpenPlain().IsValid());
        // 240 + 4 * 20 = 320 and 240 + 4 * 100 = 640. A second header at 320 would lie 80 bytes
        // into the first trace's samples. The sample format is right in this file, so the message
        // must not send the user to that word.
        EXPECT_THAT(console.ErrorText(),
                    testing::AllOf(HasSubstr("traces of 320 bytes"), HasSubstr("traces of 640 bytes"),
                                   HasSubstr("\"Samples per trace\" word with 100 as its OverrideValue"),
                                   testing::Not(HasSubstr("\"Sample format\"")), HasSubstr("line.sgy")));

        // The override replaces the binary header's 20, and the unchanged file gives its eight
        // traces.
        format.SamplesPerTraceWord.Override = true;
        format.SamplesPerTraceWord.OverrideValue = 100;
        console.Clear();
        SegyData stated = OpenPlain();
        ASSERT_TRUE(stated.IsValid()) << console.Text();
        const SeismicRecord record = Read(stated);
        ASSERT_EQ(record.TraceCount(), 8);
        for (int trace = 0; trace < 8; ++trace)
            EXPECT_EQ(SamplesOf(record[trace]), traces[trace].Samples);
    }
}

namespace {

/// A file of revision 2 as its tables lay it out, with the byte-order word at bytes 3297-3300, in one of
/// the three layouts that files come in.
struct Layout
{
    const char* Name;
    bool LittleEndian;
    bool AsciiText;
};

// Little-endian words go with ASCII text only, so text code and byte order are not varied as if
// they were independent.
constexpr Layout Layouts[] = {{"big-endian, EBCDIC text", false, false},
                              {"big-endian, ASCII text", false, true},
                              {"little-endian, ASCII text", true, true}};

// The same three traces in each layout, with only the interval words left to the caller. The word
// at 3297 is 01 02 03 04 in big-endian order and 04 03 02 01 in little-endian, which states the
// byte order outright.
LaidOutSegy Revision2(const Layout& layout, int binaryInterval, int traceInterval)
{
    // The test compares the start of the text that was read with this same literal, so the two
    // must be changed together.
    return {.Text = "C 1 CLIENT ROAD LINE 7  C 2 INTERVAL TEST",
            .AsciiText = layout.AsciiText,
            .BinaryWords = {{3297, 4, 0x01020304}},
            .Revision = 0x0200,
            .BinaryIntervalMicroseconds = binaryInterval,
            .FixedLengthFlag = 1,
            .LittleEndian = layout.LittleEndian,
            .IntervalMicroseconds = traceInterval,
            .Traces = SmallValueTraces(3, 20)};
}

} // namespace

// The interval words are signed 16-bit numbers: 32767 microseconds is the longest interval, and 0, -1
// (FFFF) and -32768 (8000) give none. A file whose words give none is refused, naming the file and the
// word that it was read from; a word that gives none beside one that gives a sound interval gives way to
// it, with a warning that names it. Each file is read alike in each layout.
TEST_F(SegyHeaderDisagreement, AnIntervalWordIsReadAsTheStandardReadsItInEveryLayout)
{
    const struct
    {
        int BinaryInterval;
        int TraceInterval;
        float Interval;        ///< 0 where the file is refused.
        // Null only where the file is read and no interval warning is expected. A refused case
        // needs a word, as it goes into the matcher unchecked. A zero in the trace headers beside
        // a sound binary interval is not warned of, as 250 and 0 show, while a zero in the binary
        // header is, as 0 and 4000 show.
        const char* NamedWord; ///< In the refusal or the warning.
    } cases[] = {
        {2000, 2000, 2, nullptr},  {32767, 32767, 32.767F, nullptr}, {250, 0, 0.25F, nullptr},
        {0, 0, 0, "3217-3218"},    {0xFFFF, 0xFFFF, 0, "3217-3218"}, {0xFFFF, 0, 0, "3217-3218"},
        {0, 0xFFFF, 0, "117-118"}, {0x8000, 0x8000, 0, "3217-3218"}, {0x8000, 0, 0, "3217-3218"},
        {0, 0x8000, 0, "117-118"}, {0x8000, 2000, 2, "3217-3218"},   {2000, 0xFFFF, 2, "117-118"},
        {0, 4000, 4, "3217-3218"},
    };
    for (const auto& [binaryInterval, traceInterval, interval, namedWord] : cases) {
        for (const Layout& layout : Layouts) {
            SCOPED_TRACE(testing::Message()
                         << layout.Name << ": binary " << binaryInterval << ", traces " << traceInterval);
            const LaidOutSegy file = Revision2(layout, binaryInterval, traceInterval);
            file.Write(path);
            // A fresh format states no interval and no byte order of an earlier round, so both
            // must come from this file.
            format = SegyFormat();
            console.Clear();
            SegyData data = OpenPlain();
            // Words without an interval are all refused alike here, whether 0, -1 or -32768, so
            // one mark is enough.
            if (interval == 0) {
                EXPECT_FALSE(data.IsValid());
                EXPECT_THAT(console.ErrorText(), testing::AllOf(HasSubstr(namedWord), HasSubstr("line.sgy")));
                continue;
            }
            ASSERT_TRUE(data.IsValid()) << console.Text();
            EXPECT_FLOAT_EQ(data.SampleInterval, interval);
            // The order that was found in the file, not one given to the reader.
            EXPECT_EQ(data.Format().ByteOrder,
                      layout.LittleEndian ? SegyByteOrder::LittleEndian : SegyByteOrder::BigEndian);
            EXPECT_TRUE(data.TextHeader().startsWith("C 1 CLIENT ROAD LINE 7  C 2 INTERVAL TEST"))
                << data.TextHeader().left(80).toStdString();
            const SeismicRecord record = Read(data);
            ASSERT_EQ(record.TraceCount(), 3);
            // The last of the three traces is checked because its place depends on the length of
            // those before it.
            EXPECT_FLOAT_EQ(record[2].Header.SampleInterval, interval);
            EXPECT_EQ(SamplesOf(record[2]), file.Traces[2].Samples);
            // An ASCII text header is warned of where the format expects EBCDIC, and read alike.
            if (namedWord == nullptr) {
                EXPECT_THAT(console.WarningText(), testing::Not(HasSubstr("interval")));
            } else {
                EXPECT_THAT(console.WarningText(),
                            testing::AllOf(HasSubstr(namedWord), HasSubstr("line.sgy")));
            }
        }
    }
}
