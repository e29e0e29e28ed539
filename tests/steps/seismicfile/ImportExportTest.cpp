#include "FileJob.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"
#include "voklib/segy/SegyFormatXml.h"

using enum TraceHeaderKey;

namespace {

// 20 shots of 6 channels, with samples that both IBM and IEEE floats hold exactly.
SegyioFile IbmShots()
{
    SegyioFile file{
        .Format = SEGY_IBM_FLOAT_4_BYTE, .IntervalMicroseconds = 2500, .Text = "C 1 CLIENT NORTH"};
    for (int shot = 1; shot <= 20; ++shot) {
        for (int channel = 1; channel <= 6; ++channel) {
            SegyioTrace& trace = file.Traces.emplace_back();
            trace.Words = {{SEGY_TR_FIELD_RECORD, shot},
                           {SEGY_TR_NUMBER_ORIG_FIELD, channel},
                           {SEGY_TR_TRACE_ID, 1},
                           {SEGY_TR_OFFSET, 25 * channel - 80},
                           {SEGY_TR_SOURCE_GROUP_SCALAR, -100},
                           {SEGY_TR_SOURCE_X, 51'234'529 + shot},
                           {SEGY_TR_GROUP_Y, 612'345'629 + channel}};
            for (int sample = 0; sample < 40; ++sample)
                trace.Samples.push_back((shot * 1000 - channel * sample * 77) / 8.0);
        }
    }
    return file;
}

const Settings ByShot = {{"FileName", "shots.sgy"},
                         {"PrimarySortKey", FieldFile},
                         {"SecondarySortKey", Channel},
                         {"Dimension", 3}};

} // namespace

TEST(ImportExport, AnIbmFileComesOutAsItWentInAtAnyThreadCount)
{
    const SegyioFile shots = IbmShots();
    QMap<QString, QByteArray> files[2];
    for (const int threads : {1, 8}) {
        FileJob job;
        shots.Write(job.Path("shots.sgy"));
        job.NewFlow().Then<SbSegyImport>(ByShot).Then<SbSeismicFile>({{"FileName", "line.sgy"}});
        const std::string console = RequireCompleted(job.Run(threads)).Console;
        EXPECT_THAT(console, HasSubstr("shots.sgy has no index yet: it is indexed now.\n"));
        EXPECT_THAT(console, Not(HasSubstr("Error")));
        job.Read("line.sgy").Then<SbSegyExport>({{"FileName", "export.sgy"}});
        EXPECT_THAT(RequireCompleted(job.Run(threads)).Console,
                    HasSubstr("SEGY export complete for: export.sgy\n\nIndex file complete: export.sgy\n"));
        files[threads > 1] = job.Snapshot();
        // An index records when its data file last changed, which no two runs share.
        for (auto file = files[threads > 1].begin(); file != files[threads > 1].end(); ++file) {
            if (file.key().endsWith(".indx"))
                file.value() = ComparableIndex(file.value());
        }

        const SegyioFile exported = SegyioFile::Read(job.Path("export.sgy"));
        EXPECT_EQ(exported.Format, SEGY_IEEE_FLOAT_4_BYTE);
        EXPECT_EQ(exported.IntervalMicroseconds, 2500);
        EXPECT_TRUE(exported.Text.startsWith(shots.Text));
        ASSERT_EQ(exported.Traces.size(), shots.Traces.size());
        for (int index = 0; const SegyioTrace& trace : shots.Traces) {
            const SegyioTrace& copy = exported.Traces[index++];
            ASSERT_EQ(copy.Samples, trace.Samples);
            for (const auto& [firstByte, value] : trace.Words)
                ASSERT_EQ(copy.Word(firstByte), value) << "byte " << firstByte;
        }

        const TestData indexed = job.Load("export.sgy");
        EXPECT_EQ(TraceCounts(indexed), std::vector(20, 6));
        EXPECT_EQ(indexed.Description.Dimension, 3);
    }
    EXPECT_TRUE(files[0] == files[1]);
}

TEST(ImportExport, AFormatFileGivesTheLayoutBothWays)
{
    constexpr int offsetByte = 61;
    FileJob job;
    SegyFormatXml standard(job.Project->MakeSegyFormatPathAbsolute(SegyFormatXml::StandardFileName));
    ASSERT_TRUE(standard.Read());
    SegyFormat format = standard.Format();
    format.SampleFormatWord.Override = true;
    format.SampleFormatWord.OverrideValue = SampleFormat::IbmFloat;
    for (SegyHeaderField& field : format.Fields) {
        if (field.LongName == KeyWordInfo(SegyKeyWord::Offset).NameInFormatFiles)
            field.Location.StartByte = offsetByte;
    }
    ASSERT_TRUE(SegyFormatXml(job.Project->MakeSegyFormatPathAbsolute("Client.xml")).Write(format, ""));

    job.Input(FileJob::Gathers(2, 3))
        .Then<SbSegyExport>({{"FileName", "shots.sgy"},
                             {"FormatName", "Client.xml"},
                             {"ItsTextHeader", "C 1 OURS"},
                             {"CreateIndexFile", false}});
    EXPECT_THAT(RequireCompleted(job.Run()).Console, Not(HasSubstr("Index file complete")));
    const SegyioFile exported = SegyioFile::Read(job.Path("shots.sgy"));
    EXPECT_EQ(exported.Format, SEGY_IBM_FLOAT_4_BYTE);
    EXPECT_TRUE(exported.Text.startsWith("C 1 OURS"));
    const int thirdTrace = FileJob::FileHeaderBytes + 2 * FileJob::TraceBytes;
    EXPECT_EQ(job.Bytes("shots.sgy").mid(thirdTrace + offsetByte - 1, 4).toHex().toInt(nullptr, 16), 200);

    job.NewFlow().Then<SbSegyImport>(ByShot).Set(1316, {{"FormatName", "Client.xml"}});
    const JobOutput imported = RequireCompleted(job.Collect());
    EXPECT_EQ(imported.Trace(1, 2).Header.Offset, 200);
    EXPECT_EQ(imported.Samples(1, 2).front(), 203);
}

TEST(ImportExport, AnImportIndexesOnceAndThenFollowsItsIndex)
{
    FileJob job;
    IbmShots().Write(job.Path("shots.sgy"));
    job.NewFlow().Then<SbSegyImport>({{"FileName", "shots.sgy"}});
    EXPECT_THAT(job.Collect().Console, HasSubstr("failed to create index file for"));
    EXPECT_FALSE(job.Exists("shots.indx"));

    job.NewFlow().Then<SbSegyImport>(ByShot).Set(1316, {{"FormatName", "missing.xml"}});
    EXPECT_EQ(TraceCounts(job.Collect(4)), std::vector(20, 6));
    EXPECT_THAT(job.Console.Warnings(), testing::SizeIs(1));
    EXPECT_THAT(job.Console.WarningText(), HasSubstr("missing.xml"));

    // Without OverrideSort the index's order is read, and a flow that asks for another is told so.
    const std::string replaced = "the flow sorts shots.sgy by ";
    const std::string indexOrder = "but its index orders the traces by Field file, Channel, records On "
                                   "primary sort key, and that order is read; switch OverrideSort on";
    struct Case
    {
        Settings Flow;
        int Records;
        std::string Says;
    };
    const Case cases[] = {
        {{{"PrimarySortKey", Cmp}, {"SecondarySortKey", Offset}}, 20, replaced + "CMP, Offset, records"},
        {{{"PrimarySortKey", Channel}}, 20, indexOrder},
        {{{"OverrideSort", true}}, 20, ""},
        {{{"PrimarySortKey", Channel}, {"OverrideSort", true}}, 6, ""},
        {ByShot, 20, ""},
    };
    for (const auto& [settings, records, says] : cases) {
        job.NewFlow().Then<SbSegyImport>(settings).Set(1316, {{"FileName", "shots.sgy"}});
        const JobOutput output = job.Collect();
        EXPECT_EQ(std::ssize(output.Records), records);
        EXPECT_THAT(output.Console, Not(HasSubstr("Building index")));
        if (says.empty())
            EXPECT_THAT(output.Console, Not(HasSubstr(replaced)));
        else
            EXPECT_THAT(output.Console, HasSubstr(says));
    }
}

TEST(ImportExport, AFileThatIsNotSegyFailsTheImportAndSaysWhatItIs)
{
    FileJob job;
    WriteFileBytes(job.Path("shots.sgy"), SeismicUnixFile(71, 50));
    job.NewFlow().Then<SbSegyImport>(ByShot);
    const JobOutput imported = job.Collect();
    EXPECT_TRUE(imported.Failed());
    EXPECT_TRUE(imported.Records.empty());
    EXPECT_THAT(imported.Console, testing::AllOf(HasSubstr("not a SEG-Y file"), HasSubstr("Seismic Unix"),
                                                 HasSubstr("shots.sgy")));
    EXPECT_FALSE(job.Exists("shots.indx"));

    QDir(job.Path("")).mkpath("Field");
    WriteFileBytes(job.Path("Field/0001.sgy"), SeismicUnixFile(71, 50));
    job.NewFlow().Then<SbSegyFieldFiles>({{"Directory", "$$PROJECT$$/Field"}});
    const JobOutput fieldFiles = job.Collect();
    EXPECT_TRUE(fieldFiles.Failed());
    EXPECT_THAT(fieldFiles.Console, testing::AllOf(HasSubstr("not a SEG-Y file"), HasSubstr("0001.sgy")));
}

// The import says what is wrong with the file, where the step after it would only find its traces empty.
TEST(ImportExport, AnImportRefusesTracesThatItsHeadersCannotPlaceAndTakesTheTraceHeadersInterval)
{
    const std::vector<LaidOutTrace> traces = RisingTraces(24, 501, 7, 1000, 0.25);
    const struct
    {
        const char* Name;
        LaidOutSegy File;
        std::vector<const char*> Refusal; ///< Empty where the file is read.
    } cases[] = {
        {"IEEE floats under code 3",
         {.BinaryFormat = 3, .Traces = traces},
         {"sample format 3", "traces of 1242 bytes", "\"Sample format\"", "5 as its OverrideValue"}},
        {"no interval in any header",
         {.BinaryIntervalMicroseconds = 0, .IntervalMicroseconds = 0, .Traces = traces},
         {"3217-3218", "117-118", "positive sample interval", "\"Sample interval\""}},
        {"the interval in the trace headers alone",
         {.BinaryIntervalMicroseconds = 0, .IntervalMicroseconds = 2000, .Traces = traces},
         {}},
    };
    for (const auto& [name, file, refusal] : cases) {
        SCOPED_TRACE(name);
        FileJob job;
        file.Write(job.Path("shots.sgy"));
        job.NewFlow().Then<SbSegyImport>(ByShot);
        const JobOutput output = job.Collect();
        if (!refusal.empty()) {
            EXPECT_TRUE(output.Failed());
            EXPECT_TRUE(output.Records.empty());
            for (const char* words : refusal)
                EXPECT_THAT(output.Console, HasSubstr(words));
            EXPECT_THAT(output.Console, HasSubstr("shots.sgy"));
            EXPECT_THAT(output.Console, Not(HasSubstr("no sample interval")));
            EXPECT_FALSE(job.Exists("shots.indx"));
            continue;
        }
        RequireCompleted(output);
        EXPECT_THAT(output.Console, testing::AllOf(HasSubstr("gives no sample interval"),
                                                   HasSubstr("2000 microseconds"), HasSubstr("shots.sgy")));
        ASSERT_EQ(output.Records.size(), 1U);
        const SeismicRecord& record = output.Records.front();
        ASSERT_EQ(record.TraceCount(), 24);
        for (int trace = 0; trace < 24; ++trace) {
            EXPECT_FLOAT_EQ(record[trace].Header.SampleInterval, 2);
            EXPECT_EQ(std::vector(record[trace].Samples().begin(), record[trace].Samples().end()),
                      traces[trace].Samples);
        }
    }
}
