#include "FileJob.h"
#include "support/flow/IndexVersions.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"
#include "voklib/segy/SegyFormatXml.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/vfs.h>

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
        const std::string exportConsole = RequireCompleted(job.Run(threads)).Console;
        EXPECT_THAT(exportConsole,
                    HasSubstr("SEGY export complete for: export.sgy\n\nIndex file complete: export.sgy\n"));
        // Without a format file of its own, the standard one.
        EXPECT_THAT(
            exportConsole,
            HasSubstr("Output SEGY format file:  " +
                      job.Project->MakeSegyFormatPathAbsolute(SegyFormatXml::StandardFileName).toStdString() +
                      ", the standard layout\n"));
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

// Written behind eight workers into memory, where the writer takes the pages ahead while it waits for
// records, a file is the one written on the disk, and keeps no page beyond its end, also where fewer traces
// come than the description gives.
TEST(ImportExport, AFileWrittenInMemoryIsTheFileWrittenOnTheDisk)
{
    constexpr long Tmpfs = 0x01021994;
    QTemporaryDir memory("/dev/shm/import-XXXXXX");
    struct statfs system = {};
    if (!memory.isValid() || ::statfs(QFile::encodeName(memory.path()).constData(), &system) != 0 ||
        system.f_type != Tmpfs)
        GTEST_SKIP() << "no file system in memory";
    const QString inMemory = memory.filePath("line.sgy");

    FileJob job;
    TestData gathers = FileJob::Gathers(100, 100); // 4.4 MB
    gathers.Description.TotalTraces *= 2;
    job.Input(gathers).Then<SbSeismicFile>({{"FileName", "line.sgy"}});
    RequireCompleted(job.Run(8));
    job.Input(gathers).Then<SbSeismicFile>({{"FileName", inMemory}});
    RequireCompleted(job.Run(8));

    const QByteArray onDisk = job.Bytes("line.sgy");
    ASSERT_EQ(onDisk.size(), FileJob::FileHeaderBytes + 10'000 * FileJob::TraceBytes);
    EXPECT_TRUE(ReadFileBytes(inMemory) == onDisk);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(inMemory).constData(), &status), 0);
    EXPECT_LT(qint64{status.st_blocks} * 512, onDisk.size() + 4096);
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
    const std::string console = RequireCompleted(job.Run()).Console;
    EXPECT_THAT(console, Not(HasSubstr("Index file complete")));
    EXPECT_THAT(console, HasSubstr("Output SEGY format file:  Client.xml\n"));
    const SegyioFile exported = SegyioFile::Read(job.Path("shots.sgy"));
    EXPECT_EQ(exported.Format, SEGY_IBM_FLOAT_4_BYTE);
    EXPECT_TRUE(exported.Text.startsWith("C 1 OURS"));
    const int thirdTrace = FileJob::FileHeaderBytes + 2 * FileJob::TraceBytes;
    EXPECT_EQ(job.Bytes("shots.sgy").mid(thirdTrace + offsetByte - 1, 4).toHex().toInt(nullptr, 16), 200);

    job.NewFlow().Then<SbSegyImport>(ByShot).Set(1316, {{"FormatName", "Client.xml"}});
    const JobOutput imported = RequireCompleted(job.Collect());
    EXPECT_EQ(imported.Trace(1, 2).Header.Offset, 200);
    EXPECT_EQ(imported.Samples(1, 2).front(), 203);

    // An index cut short is rebuilt by the layout that it holds; the list of field files after its rows it
    // can do without.
    const QByteArray index = job.Bytes("shots.indx");
    QFile::resize(job.Path("shots.indx"), index.size() - FieldFileListBytes(index) - 13);
    job.Read("shots.sgy");
    const JobOutput rebuilt = RequireCompleted(job.Collect());
    EXPECT_THAT(rebuilt.Console, HasSubstr("its rows are read again from the data file"));
    EXPECT_EQ(rebuilt.Trace(1, 2).Header.Offset, 200);
    EXPECT_EQ(rebuilt.Samples(1, 2).front(), 203);

    // So is one that no longer fits its data file, which was copied without its time of change.
    {
        QFile data(job.Path("shots.sgy"));
        ASSERT_TRUE(data.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            data.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    job.Read("shots.sgy");
    const JobOutput stale = RequireCompleted(job.Collect());
    EXPECT_THAT(stale.Console, HasSubstr("was not built from the data file beside it"));
    EXPECT_EQ(stale.Trace(1, 2).Header.Offset, 200);
    EXPECT_EQ(stale.Samples(1, 2).front(), 203);
}

TEST(ImportExport, AnImportIndexesOnceAndThenFollowsItsIndex)
{
    FileJob job;
    IbmShots().Write(job.Path("shots.sgy"));
    job.NewFlow().Then<SbSegyImport>({{"FileName", "shots.sgy"}});
    const JobOutput unsorted = job.Collect();
    EXPECT_TRUE(unsorted.Failed());
    EXPECT_THAT(unsorted.Console,
                testing::AllOf(HasSubstr("a valid sort order is required for an index file."),
                               HasSubstr("PrimarySortKey"), HasSubstr("failed to create index file for")));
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

// A Seismic Unix file as some writers leave it: little-endian, without a sample interval.
TEST(ImportExport, ASeismicUnixFileWithoutASampleIntervalIsNamedAsOne)
{
    FileJob job;
    WriteFileBytes(job.Path("small.su"), SeismicUnixFile(25, 50, true, 0));
    job.NewFlow().Then<SbSegyImport>({{"FileName", "small.su"},
                                      {"PrimarySortKey", TraceHeaderKey::FieldFile},
                                      {"SecondarySortKey", TraceHeaderKey::Channel}});
    const JobOutput imported = job.Collect();
    EXPECT_TRUE(imported.Failed());
    EXPECT_THAT(imported.Console,
                testing::AllOf(HasSubstr("not a SEG-Y file"), HasSubstr("50 samples and no sample interval"),
                               HasSubstr("Seismic Unix"), HasSubstr("small.su")));
    EXPECT_THAT(imported.Console, Not(testing::AnyOf(HasSubstr("neither EBCDIC"), HasSubstr("Override"))));
    EXPECT_FALSE(job.Exists("small.indx"));
}

// File headers and no trace: the job has nothing to do, and says why.
TEST(ImportExport, AFileOfHeadersAloneImportsAndSaysThatItHoldsNoTrace)
{
    FileJob job;
    const LaidOutSegy file{
        .Text = "C 1 HEADERS ALONE", .BinarySampleCount = 50, .IntervalMicroseconds = 2000};
    file.Write(job.Path("empty.sgy"));
    ASSERT_EQ(job.Bytes("empty.sgy").size(), FileJob::FileHeaderBytes);
    job.NewFlow().Then<SbSegyImport>({{"FileName", "empty.sgy"},
                                      {"PrimarySortKey", TraceHeaderKey::FieldFile},
                                      {"SecondarySortKey", TraceHeaderKey::Channel}});
    const JobOutput imported = RequireCompleted(job.Collect());
    EXPECT_TRUE(imported.Records.empty());
    EXPECT_THAT(imported.Console, HasSubstr("empty.sgy holds no trace"));

    job.Read("empty.sgy");
    EXPECT_THAT(RequireCompleted(job.Collect()).Console, HasSubstr("empty.sgy holds no trace"));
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

// A code of no format reads as IEEE floats, and says so at each job; fixed point with gain is not read at
// all, where its samples would come out as zeros.
TEST(ImportExport, ASampleFormatCodeOfNoneIsToldOfAtEveryJobAndFixedPointWithGainIsRefused)
{
    const std::vector<LaidOutTrace> traces = RisingTraces(6, 40, 7, 1000, 0.25);
    // In the standard's layout and in its twin of little-endian words and an ASCII text header.
    for (const bool twin : {false, true}) {
        SCOPED_TRACE(twin ? "little-endian with ASCII text" : "big-endian with EBCDIC text");
        // The import of the traces, with this code in the binary header where one is given.
        const auto imported = [&](FileJob& job, std::optional<int> format) {
            LaidOutSegy{.AsciiText = twin, .BinaryFormat = format, .LittleEndian = twin, .Traces = traces}
                .Write(job.Path("shots.sgy"));
            job.NewFlow().Then<SbSegyImport>(ByShot);
            return job.Collect();
        };
        if (twin) {
            // A reader tells the byte order by the format code alone, so that a code of none is read as the
            // standard's big-endian words: the twin's interval then reads as no interval at all, and the file
            // is refused for it, not read as other samples.
            FileJob job;
            const JobOutput refused = imported(job, 0);
            EXPECT_TRUE(refused.Failed());
            EXPECT_THAT(refused.Console,
                        testing::AllOf(HasSubstr("Endian order will be set to Big endian."),
                                       HasSubstr("sample interval word (bytes 3217-3218) holds 40975"),
                                       HasSubstr("shots.sgy")));
        } else {
            FileJob job;
            const JobOutput import = RequireCompleted(imported(job, 0));
            EXPECT_THAT(import.Console, HasSubstr("undefined sample format: 0."));
            ASSERT_EQ(import.Records.size(), 1U);
            EXPECT_EQ(
                std::vector(import.Records[0][5].Samples().begin(), import.Records[0][5].Samples().end()),
                traces[5].Samples);

            job.Read("shots.sgy");
            const JobOutput read = RequireCompleted(job.Collect());
            EXPECT_THAT(read.Console, HasSubstr("undefined sample format: 0."));
            ASSERT_EQ(read.Records.size(), 1U);
            EXPECT_EQ(std::vector(read.Records[0][5].Samples().begin(), read.Records[0][5].Samples().end()),
                      traces[5].Samples);
        }
        {
            FileJob job;
            const JobOutput refused = imported(job, 4);
            EXPECT_TRUE(refused.Failed());
            EXPECT_THAT(refused.Console, testing::AllOf(HasSubstr("sample format 4 (fixed point with gain)"),
                                                        HasSubstr("shots.sgy")));
            EXPECT_THAT(refused.Console, Not(HasSubstr("all samples are zero")));
        }
        {
            FileJob job;
            EXPECT_THAT(RequireCompleted(imported(job, std::nullopt)).Console,
                        Not(HasSubstr("sample format")));
        }
    }
}

namespace {

constexpr int RisingSamples = 20;

// 40 shots of 6 channels; sample i of a trace is 1000 times its shot, plus 100 times its channel, plus i.
LaidOutSegy RisingShots()
{
    LaidOutSegy file;
    for (int shot = 1; shot <= 40; ++shot)
        std::ranges::move(RisingTraces(6, RisingSamples, shot, 100, 1000.0 * shot),
                          std::back_inserter(file.Traces));
    return file;
}

/// The traces of the file as `job` hands them on, record after record, sorted by channel and then shot.
void ExpectRisingByChannel(const JobOutput& output)
{
    ASSERT_EQ(TraceCounts(output), std::vector(6, 40));
    for (int channel = 1; channel <= 6; ++channel) {
        for (int shot = 1; shot <= 40; ++shot) {
            const SeismicTrace& trace = output.Trace(channel - 1, shot - 1);
            ASSERT_EQ(std::pair(trace.Header.FieldFile, trace.Header.Channel), std::pair(shot, channel));
            const std::vector<double> samples = output.Samples(channel - 1, shot - 1);
            for (int i = 0; i < RisingSamples; ++i)
                ASSERT_EQ(samples.at(i), 1000 * shot + 100 * channel + i);
        }
    }
}

} // namespace

// A recorder's file of shots, imported by channel: its index holds the order by channel after the rows, and
// every later read by the index's keys takes it from there, sorting nothing, and gets the records that a
// sort gives, as the index of the version before, which holds no order, is sorted as it opens.
TEST(ImportExport, AShotOrderImportIsReadByItsIndexsKeysInTheOrderThatTheIndexHolds)
{
    FileJob job;
    RisingShots().Write(job.Path("shots.sgy"));
    job.NewFlow().Then<SbSegyImport>(
        {{"FileName", "shots.sgy"}, {"PrimarySortKey", Channel}, {"SecondarySortKey", FieldFile}});
    ExpectRisingByChannel(RequireCompleted(job.Collect()));
    const auto openedInItsOrder = [&] {
        RecordingConsole console;
        const SegyData data(&console, job.Path("shots.sgy"), IndexMode::FullRead);
        return data.IsValid() && data.Index()->IsStoredOrder();
    };
    EXPECT_TRUE(openedInItsOrder());

    job.Read("shots.sgy");
    const JobOutput read = RequireCompleted(job.Collect());
    ExpectRisingByChannel(read);
    const QByteArray current = job.Bytes("shots.indx");
    WriteFileBytes(job.Path("shots.indx"), IndexAsVersion(14, job.Path("shots.indx"), current).value());
    EXPECT_FALSE(openedInItsOrder());
    job.Read("shots.sgy");
    const JobOutput sorted = RequireCompleted(job.Collect());
    ASSERT_EQ(TraceCounts(sorted), TraceCounts(read));
    for (std::size_t record = 0; record < read.Records.size(); ++record) {
        for (int trace = 0; trace < read.Records[record].TraceCount(); ++trace)
            EXPECT_EQ(read.Trace(static_cast<int>(record), trace),
                      sorted.Trace(static_cast<int>(record), trace));
    }
}

TEST(ImportExport, ADamagedIndexIsRebuiltFromItsDataWhereItsHeaderReadsAndOtherwiseRefused)
{
    FileJob job;
    RisingShots().Write(job.Path("shots.sgy"));
    const Settings byChannel = {
        {"FileName", "shots.sgy"}, {"PrimarySortKey", Channel}, {"SecondarySortKey", FieldFile}};
    job.NewFlow().Then<SbSegyImport>(byChannel);
    ExpectRisingByChannel(RequireCompleted(job.Collect()));
    const QByteArray whole = job.Bytes("shots.indx");
    // Before the list of the field files of its rows.
    const qsizetype own = whole.size() - FieldFileListBytes(whole);
    const auto read = [&](bool imports) -> FlowBuilder& {
        return imports ? job.NewFlow().Then<SbSegyImport>(byChannel) : job.Read("shots.sgy");
    };

    for (const bool imports : {false, true}) {
        SCOPED_TRACE(imports ? "imported" : "read");
        WriteFileBytes(job.Path("shots.indx"), whole.left(whole.size() / 2));
        read(imports);
        const JobOutput output = RequireCompleted(job.Collect(3));
        ExpectRisingByChannel(output);
        EXPECT_THAT(
            output.Console,
            HasSubstr(
                QString("shots.sgy is cut short or damaged (it holds %1 bytes, and the rows of its "
                        "240 traces end at byte %2, their order at byte %3, the starts of its 6 records "
                        "at byte %4): its rows are read again from the data file")
                    .arg(whole.size() / 2)
                    .arg(own - 240 * 4 - 6 * 4)
                    .arg(own - 6 * 4)
                    .arg(own)
                    .toStdString()));
        EXPECT_THAT(output.Console, Not(HasSubstr("Error")));
        EXPECT_EQ(ComparableIndex(job.Bytes("shots.indx")), ComparableIndex(whole));
    }

    // Cut within its header, the index no longer says what it held besides the rows. An import indexes a
    // file from outside by its own parameters; a Seismic File input cannot know what the data were.
    const QByteArray header = whole.left(100);
    WriteFileBytes(job.Path("shots.indx"), header);
    read(false);
    const JobOutput refused = job.Collect();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("shots.indx is damaged (its header cannot be read)"));
    EXPECT_THAT(refused.Console, HasSubstr("shots.sgy with a Segy Import step, which indexes it anew, or run "
                                           "again the job that wrote it"));
    EXPECT_EQ(job.Bytes("shots.indx"), header);
    read(true);
    const JobOutput imported = RequireCompleted(job.Collect());
    ExpectRisingByChannel(imported);
    EXPECT_THAT(imported.Console, HasSubstr("it is built anew by this step's format, keys and sort keys"));
    EXPECT_EQ(ComparableIndex(job.Bytes("shots.indx")), ComparableIndex(whole));

    // While another job holds the dataset, nothing is written.
    WriteFileBytes(job.Path("shots.indx"), whole.left(whole.size() / 2));
    {
        const OutputLock writer(job.Path("shots.sgy"));
        ASSERT_TRUE(writer.IsHeld());
        read(false);
        const JobOutput waited = job.Collect();
        EXPECT_TRUE(waited.Failed());
        EXPECT_THAT(waited.Console, HasSubstr("shots.sgy must be rebuilt, but"));
        EXPECT_THAT(waited.Console, HasSubstr("it is left as it is.  Wait for that job"));
    }
    EXPECT_EQ(job.Bytes("shots.indx"), whole.left(whole.size() / 2));
}

TEST(ImportExport, ADamagedIndexKeepsTheKindAndDescriptionThatAWriterGaveIt)
{
    FileJob job;
    TestData slices = FileJob::Gathers(30, 4);
    slices.Description.Kind = DatasetKind::FrequencySlices;
    slices.Description.FrequencyIncrement = 2.5;
    const QString path = SaveDataset(job.Project, "slices.sgy", slices);
    {
        // As a frequency map's writer amends the ranges that the traces give.
        RecordingConsole console;
        SegyData amended(&console, path, IndexMode::FullRead);
        amended.Ranges[Attribute] = {5, 80};
        ASSERT_TRUE(amended.WriteIndex());
    }
    const QByteArray whole = job.Bytes("slices.indx");
    WriteFileBytes(job.Path("slices.indx"), whole.left(whole.size() / 2));

    job.Read("slices.sgy");
    const JobOutput output = RequireCompleted(job.Collect());
    EXPECT_EQ(FirstSamples(output), FirstSamples(slices));
    EXPECT_EQ(output.Description.Kind, DatasetKind::FrequencySlices);
    EXPECT_EQ(output.Description.FrequencyIncrement, 2.5F);
    EXPECT_EQ(std::pair(output.Description.FirstFrequency(), output.Description.LastFrequency()),
              std::pair(5.0F, 80.0F));
    EXPECT_EQ(ComparableIndex(job.Bytes("slices.indx")), ComparableIndex(whole));
}

namespace {

// 6 shots of 4 channels over 3 CMP lines of 4 locations, two traces at each CMP, in no order of the CMPs.
LaidOutSegy ShotsOverCmps()
{
    LaidOutSegy file;
    for (int shot = 1; shot <= 6; ++shot)
        std::ranges::move(RisingTraces(4, RisingSamples, shot, 100, 1000.0 * shot),
                          std::back_inserter(file.Traces));
    for (int trace = 0; LaidOutTrace & laidOut : file.Traces) {
        laidOut.CmpLine = 3 - trace % 3;
        laidOut.CmpLocation = 1 + (trace++ / 3) % 4;
    }
    return file;
}

/// Records of CMP lines 1 to 3, each of its traces in the order of their locations, each trace the one
/// that the file holds at that CMP.
void ExpectCmpLines(const JobOutput& output, const LaidOutSegy& file)
{
    ASSERT_EQ(TraceCounts(output), std::vector(3, 8));
    for (int line = 1; line <= 3; ++line) {
        for (int number = 0; number < 8; ++number) {
            const TraceHeaderValues& header = output.Trace(line - 1, number).Header;
            ASSERT_EQ(std::pair(header.CmpLine, header.CmpLocation), std::pair(line * 1.0, 1.0 + number / 2));
            const LaidOutTrace& laidOut = file.Traces.at((header.FieldFile - 1) * 4 + header.Channel - 1);
            ASSERT_EQ(std::pair(laidOut.CmpLine, laidOut.CmpLocation), std::pair(line, 1 + number / 2));
            ASSERT_EQ(output.Samples(line - 1, number), laidOut.Samples);
        }
    }
}

} // namespace

TEST(ImportExport, TheKeysThatAFlowSortsByAreIndexedAndAnEarlierIndexGainsThem)
{
    FileJob job;
    const LaidOutSegy file = ShotsOverCmps();
    file.Write(job.Path("cmps.sgy"));
    const Settings byCmp = {
        {"FileName", "cmps.sgy"}, {"PrimarySortKey", CmpLine}, {"SecondarySortKey", CmpLocation}};
    Settings flagged = byCmp;
    flagged.insert(flagged.end(), {{"IndexCmpLineNumber", true}, {"IndexCmpLocationNumber", true}});

    job.NewFlow().Then<SbSegyImport>(byCmp);
    const JobOutput first = RequireCompleted(job.Collect());
    ExpectCmpLines(first, file);
    EXPECT_THAT(first.Console, Not(HasSubstr("count as 0")));

    // As an earlier release indexed the file by those keys without their flags: without them.
    const auto indexWithoutTheKeys =
        [&](DataSortKeys order = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary}) {
            RecordingConsole console;
            SegyData data(&console, job.Path("cmps.sgy"), OpenMode::Read, SegyFormat());
            data.SortKeys = order;
            ASSERT_TRUE(data.IsValid() && data.RebuildIndex(TraceHeaderKeyMap()));
            ASSERT_FALSE(data.HeaderKeys.Contains(CmpLine));
        };
    indexWithoutTheKeys();
    const QByteArray earlier = job.Bytes("cmps.indx");
    job.Read("cmps.sgy");
    const JobOutput refused = job.Collect();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("cmps.sgy does not hold CMP line, CMP location, which this step sorts "
                          "by or indexes.  Read the file once with a Segy Import step"));
    EXPECT_EQ(job.Bytes("cmps.indx"), earlier);

    for (const Settings& settings : {byCmp, flagged}) {
        indexWithoutTheKeys();
        job.NewFlow().Then<SbSegyImport>(settings);
        const JobOutput rebuilt = RequireCompleted(job.Collect());
        ExpectCmpLines(rebuilt, file);
        EXPECT_THAT(rebuilt.Console,
                    HasSubstr("The index of " + job.Path("cmps.sgy").toStdString() +
                              " does not hold CMP line, CMP location, which the flow sorts by "
                              "or indexes: it is rebuilt with them. The new index sorts the traces by CMP "
                              "line, CMP location, as the old one did, and carries CMP line, CMP location "
                              "beside the keys that the old one held."));
        EXPECT_THAT(rebuilt.Console, Not(HasSubstr("count as 0")));
        job.Read("cmps.sgy");
        ExpectCmpLines(RequireCompleted(job.Collect()), file);
    }

    // An index of shots keeps its order, which the lines of the build then name, and gains the keys.
    indexWithoutTheKeys({FieldFile, Channel, None, None, RecordFlag::OnPrimary});
    job.NewFlow().Then<SbSegyImport>(
        {{"FileName", "cmps.sgy"}, {"IndexCmpLineNumber", true}, {"IndexCmpLocationNumber", true}});
    const JobOutput shots = RequireCompleted(job.Collect());
    EXPECT_EQ(TraceCounts(shots), std::vector(6, 4));
    EXPECT_THAT(shots.Console,
                HasSubstr("does not hold CMP line, CMP location, which the flow sorts by or indexes: it is "
                          "rebuilt with them. The new index sorts the traces by Field file, Channel, as the "
                          "old one did, and carries CMP line, CMP location beside the keys that the old one "
                          "held.\nBuilding index file"));
    EXPECT_THAT(shots.Console, HasSubstr("Primary key:  Field file\nSecondary key:  Channel\n"));
    job.NewFlow().Then<SbSegyImport>({{"FileName", "cmps.sgy"},
                                      {"PrimarySortKey", CmpLine},
                                      {"SecondarySortKey", CmpLocation},
                                      {"OverrideSort", true}});
    ExpectCmpLines(RequireCompleted(job.Collect()), file);
}

// Every index keeps the columns by which the jobs that read it find each trace, whatever their flags say,
// and the step's page says so of those flags and of no other; a flag of another key set false keeps its
// column out.
TEST(ImportExport, TheIndexFlagsThatKeepTheirColumnsSaySoAndTheOthersAreObeyed)
{
    const std::unique_ptr<SbSegyImport> step = std::make_unique<SbSegyImport>();
    const QString kept = "every index keeps it, whatever this flag says";
    for (const ParameterTable table = step->Parameters(); const auto& entry : table.Entries()) {
        const bool always = entry.Name() == "IndexBytePosition" || entry.Name() == "IndexFieldFile" ||
                            entry.Name() == "IndexChannelNumber" || entry.Name() == "IndexTraceIndex" ||
                            entry.Name() == "IndexTraceType";
        if (entry.Meaning().startsWith("keep in the index")) {
            EXPECT_EQ(entry.Meaning().contains(kept), always) << entry.Name().toStdString();
        }
    }

    FileJob job;
    const LaidOutSegy file = ShotsOverCmps();
    file.Write(job.Path("cmps.sgy"));
    job.NewFlow().Then<SbSegyImport>({{"FileName", "cmps.sgy"},
                                      {"PrimarySortKey", Offset},
                                      {"IndexFieldFile", false},
                                      {"IndexChannelNumber", false},
                                      {"IndexTraceIndex", false},
                                      {"IndexTraceType", false},
                                      {"IndexCmpNumber", false}});
    RequireCompleted(job.Collect());
    RecordingConsole console;
    const SegyData data(&console, job.Path("cmps.sgy"), IndexMode::HeaderOnly);
    EXPECT_EQ(data.HeaderKeys.Keys(),
              (std::vector{None, FieldFile, Channel, Offset, TraceNumber, TraceType}));
}

// A file written again at the same size, with another delay and sample interval, keeps its index's kind and
// order, but is read at the sampling and start that its traces now give.
TEST(ImportExport, AFileRewrittenToTheSameSizeIsReadAtItsOwnSamplingAndStart)
{
    FileJob job;
    const auto write = [&](int interval, int delay) {
        SegyioFile shots = IbmShots();
        shots.Format = SEGY_IEEE_FLOAT_4_BYTE;
        shots.IntervalMicroseconds = interval;
        for (SegyioTrace& trace : shots.Traces) {
            trace.Words[SEGY_TR_DELAY_REC_TIME] = delay;
            trace.Words[SEGY_TR_SAMPLE_INTER] = interval;
        }
        shots.Write(job.Path("shots.sgy"));
        // Within the same second as the index, or copied with its time: only the bytes tell.
        QFile data(job.Path("shots.sgy"));
        ASSERT_TRUE(data.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            data.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    };
    write(4000, 0);
    job.NewFlow().Then<SbSegyImport>(ByShot);
    const JobOutput first = RequireCompleted(job.Collect());
    EXPECT_EQ(first.Description.SampleInterval, 4);
    EXPECT_EQ(first.Description.StartValue, 0);

    write(2000, 1700);
    job.NewFlow().Then<SbSegyImport>(ByShot);
    const JobOutput rewritten = RequireCompleted(job.Collect());
    EXPECT_THAT(rewritten.Console, HasSubstr("was not built from the data file beside it"));
    EXPECT_EQ(rewritten.Description.SampleInterval, 2);
    EXPECT_EQ(rewritten.Description.StartValue, 1700);
    EXPECT_EQ(rewritten.Description.SamplesPerTrace, 40);
    EXPECT_EQ(rewritten.Trace(1, 2).Header.StartTime, 1700);
    EXPECT_EQ(rewritten.Samples(1, 2).front(), first.Samples(1, 2).front());
}
