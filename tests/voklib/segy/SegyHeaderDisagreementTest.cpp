// Files whose headers say less than the traces, or disagree with them: each laid out from the standard, and
// read by what their bytes hold or refused with the cause.
#include "SegyFixture.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"

namespace {

constexpr int Stanza = 3200;

std::vector<LaidOutTrace> Traces(int count, int samples)
{
    return RisingTraces(count, samples, 40, 1000, 0.25);
}

} // namespace

using SegyHeaderDisagreement = SegyFixture;

TEST_F(SegyHeaderDisagreement, BytesOfNoKindAreRefusedUnlessTheFormatStatesTheSampleFormat)
{
    std::mt19937 random(41);
    QByteArray bytes(3600 + 30 * (240 + 4 * 1000), '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    // -29359 big-endian and 20877 little-endian: a code in neither order.
    bytes[3224] = static_cast<char>(0x8D);
    bytes[3225] = 0x51;
    WriteFileBytes(path, bytes);

    const SegyData refused = OpenPlain();
    EXPECT_FALSE(refused.IsValid());
    EXPECT_EQ(refused.Status(), DeviceStatus::WrongKind);
    EXPECT_THAT(console.ErrorText(), testing::AllOf(HasSubstr("neither EBCDIC nor ASCII text"),
                                                    HasSubstr("no sample format code in either byte order"),
                                                    HasSubstr("\"Sample format\" word"),
                                                    HasSubstr("OverrideValue"), HasSubstr("line.sgy")));
    EXPECT_EQ(console.WarningText(), "");

    console.Clear();
    format.SampleFormatWord.Override = true;
    format.SampleFormatWord.OverrideValue = SampleFormat::IbmFloat;
    format.SamplesPerTraceWord.Override = true;
    format.SamplesPerTraceWord.OverrideValue = 1000;
    const SegyData stated = OpenPlain();
    EXPECT_TRUE(stated.IsValid()) << console.Text();
    EXPECT_EQ(stated.SampleFormatCode, SampleFormat::IbmFloat);
    EXPECT_EQ(stated.TotalTraces, 30);
}

TEST_F(SegyHeaderDisagreement, TheTraceHeadersCountHoldsOnlyWhereItAloneGivesWholeTraces)
{
    const struct
    {
        const char* Name;
        int Samples; ///< Those that the traces hold, and their headers say.
        int BinaryCount;
        int FirstTraceHeaderCount; ///< 0 for the traces' own.
        int ExtraBytes;            ///< After the last whole trace.
        bool Refused;
        bool Warns;
    } cases[] = {
        {"a binary count that no trace fits", 1001, 65535, 0, 0, false, true},
        {"a binary count of none", 1001, 0, 0, 0, false, true},
        {"counts that agree", 1001, 1001, 0, 0, false, false},
        {"a trace header's count that gives no whole traces", 8, 8, 1001, 0, false, false},
        {"neither count gives whole traces", 1001, 65535, 0, 100, true, false},
    };
    for (const auto& [name, samples, binaryCount, firstTraceCount, extraBytes, refused, warns] : cases) {
        SCOPED_TRACE(name);
        const LaidOutSegy sound{.Traces = Traces(4, samples)};
        sound.Write(path);
        const SegyioFile peer = SegyioFile::Read(path);

        LaidOutSegy damaged = sound;
        damaged.BinarySampleCount = binaryCount;
        QByteArray bytes = damaged.Bytes() + QByteArray(extraBytes, '\0');
        if (firstTraceCount != 0) {
            bytes[3600 + 114] = static_cast<char>(firstTraceCount >> 8);
            bytes[3600 + 115] = static_cast<char>(firstTraceCount & 0xFF);
        }
        WriteFileBytes(path, bytes);
        console.Clear();
        SegyData data = OpenPlain();
        if (refused) {
            EXPECT_FALSE(data.IsValid());
            EXPECT_THAT(console.ErrorText(),
                        testing::AllOf(HasSubstr("65535"), HasSubstr("1001"), HasSubstr("line.sgy")));
            continue;
        }
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_EQ(data.SamplesPerTrace, samples);
        EXPECT_FALSE(data.Layout().EndsInPartialTrace);
        if (warns) {
            EXPECT_THAT(console.WarningText(),
                        testing::AllOf(HasSubstr(std::to_string(binaryCount) + " samples per trace"),
                                       HasSubstr("1001"), HasSubstr("line.sgy")));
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
    const std::vector<LaidOutTrace> traces = Traces(6, 4);
    for (const auto& [name, texts, ebcdic] : cases) {
        SCOPED_TRACE(name);
        const LaidOutSegy file{.Revision = 0,
                               .ExtendedHeaderCount = 2,
                               .ExtendedTexts = texts,
                               .EbcdicExtendedTexts = ebcdic,
                               .Traces = traces};
        ASSERT_EQ((file.Bytes().size() - 3600) % 256, 0);
        ASSERT_EQ(2 * Stanza % 256, 0);
        file.Write(path);
        const SegyioFile peer = SegyioFile::Read(path);
        console.Clear();
        SegyData data = OpenPlain();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_EQ(data.Layout().DataStart, 3600 + 2 * Stanza);
        EXPECT_EQ(data.RawTextHeaders().size(), 3 * Stanza);
        const SeismicRecord record = Read(data);
        ASSERT_EQ(record.TraceCount(), 6);
        ASSERT_EQ(std::ssize(peer.Traces), 6);
        for (int trace = 0; trace < 6; ++trace) {
            EXPECT_EQ(record[trace].Header.Channel, trace + 1);
            EXPECT_EQ(SamplesOf(record[trace]), peer.Traces[trace].Samples);
        }
    }
}

// 60 samples make two traces with an additional header as long as three without it.
TEST_F(SegyHeaderDisagreement, EachRevisionCountsItsAdditionalTraceHeadersInItsOwnBytes)
{
    const struct
    {
        const char* Name;
        int Revision;
        int SurveyType;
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
            if (twoByteCount && isLittleEndian && surveyType == 0) {
                // Little-endian, the two forms are the same bytes.
                ASSERT_TRUE(data.IsValid()) << console.Text();
                EXPECT_EQ(console.WarningText(), "");
                continue;
            }
            ASSERT_TRUE(data.IsValid()) << console.Text();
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

            data.CopySortKeys(ByShot);
            ASSERT_TRUE(data.RebuildIndex({})) << console.Text();
            SegyData indexed = OpenIndexed();
            ASSERT_TRUE(indexed.IsValid()) << console.Text();
            EXPECT_EQ(SamplesOf(Read(indexed, 1)[1]), traces[1].Samples);
        }
    }
}
