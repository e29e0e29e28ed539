/*
 * Writes small SEG-Y shots into a directory tree of lines and source types and runs the real-time
 * AutoSeis input over it, in some tests with the export step behind it. The input goes on waiting
 * for further shots, so a job ends through a JobStop, unless it is meant to fail. MakeOlder, or an
 * explicit file time, fixes the order in which two shots are read. Samples and header words are
 * built from shot, trace and sample numbers, so a value read back shows where it came from.
 */
#include "FieldJob.h"
#include "steps/fieldinput/SbAutoSeisFilesExport.h"
#include "steps/fieldinput/SbAutoSeisRealTimeInput.h"
#include "support/segyio/SegyioFile.h"
#include "support/widgets/Driver.h"

#include <QFile>

#include <thread>
#include <tuple>

using namespace std::chrono_literals;

namespace {

/// Receiver i lies 300 m east and 400 m north of the source, under the scalar -100.
SegyioFile AutoSeisShot(int number, int traces = 3, int samples = 20)
{
    SegyioFile file{.IntervalMicroseconds = 2000};
    file.Text = "C 1 AUTOSEIS SHOT";
    for (int index = 0; index < traces; ++index) {
        SegyioTrace trace;
        // The first trace gets identification code 2 and the rest 1; the tests expect that trace
        // as channel -1 and find it gone under StripAux. A negative scalar divides, so 1234567 is
        // read as 12345.67 m and the added 30000 as 300 m.
        trace.Words = {{SEGY_TR_SEQ_LINE, index + 1},
                       {SEGY_TR_FIELD_RECORD, number},
                       {SEGY_TR_NUMBER_ORIG_FIELD, index + 1},
                       {SEGY_TR_TRACE_ID, index == 0 ? 2 : 1},
                       {SEGY_TR_SUMMED_TRACES, 1},
                       {SEGY_TR_SOURCE_GROUP_SCALAR, -100},
                       {SEGY_TR_SOURCE_X, 1234567},
                       {SEGY_TR_SOURCE_Y, 7654321},
                       {SEGY_TR_GROUP_X, 1234567 + 30000},
                       {SEGY_TR_GROUP_Y, 7654321 + 40000},
                       {SEGY_TR_SOURCE_UPHOLE_TIME, 8},
                       {SEGY_TR_INLINE, 11},
                       {SEGY_TR_CROSSLINE, 200 + index},
                       {SEGY_TR_SHOT_POINT, 21},
                       {SEGY_TR_MEASURE_UNIT, 300 + number}};
        // Each value tells its origin: shot 2, trace index 1, sample 11 gives 200 + 10 + 2.75 =
        // 212.75. Steps of 0.25 are exact in binary floating point, so the tests can compare with
        // equality. With 20 samples the ramp ends at 4.75 and never reaches the next trace's
        // values, 10 higher.
        for (int sample = 0; sample < samples; ++sample)
            trace.Samples.push_back(number * 100 + index * 10 + 0.25 * sample);
        file.Traces.push_back(trace);
    }
    return file;
}

// A job whose project has a tree with one vibroseis and one impulsive line and an empty folder for
// the copies. The steps name the same folders as "$$PROJECT$$/Tree" and "Copies", both of which
// resolve inside the project's Seismic folder.
struct TreeJob : FieldJob
{
    QString Root = Project.Path("Seismic/Tree");
    QString Copies = Project.Path("Seismic/Copies");

    TreeJob()
    {
        QDir().mkpath(Root + "/LINES/L1/SEGY/VIBROSEIS");
        QDir().mkpath(Root + "/LINES/L2/SEGY/IMPULSIVE");
        QDir().mkpath(Copies);
    }
};

/// Sets the time of change of the shot at `path` 30 s back, so that the input takes it as the older one.
void MakeOlder(const QString& path)
{
    QFile file(path);
    // Qt sets a file time only on an open file. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-30), QFileDevice::FileModificationTime));
}

} // namespace

TEST(AutoSeis, ReadsTheTreeAndWritesCopiesThatSegyioReads)
{
    TreeJob job;
    const QString vibroseis = job.Root + "/LINES/L1/SEGY/VIBROSEIS/shot1.sgy";
    const QString impulsive = job.Root + "/LINES/L2/SEGY/IMPULSIVE/shot2.segy";
    AutoSeisShot(1).Write(vibroseis);
    AutoSeisShot(2).Write(impulsive);
    // Both files were written within moments of each other; without this the order of the two
    // records would not be certain.
    MakeOlder(vibroseis);
    job.NewFlow()
        .Then<SbAutoSeisRealTimeInput>({{"InputRootDirectoryName", "$$PROJECT$$/Tree"}})
        .Then<SbAutoSeisFilesExport>({{"OutputRootDirectoryName", "Copies"}});
    const JobOutput output = job.Collect(JobStop::AfterRecord(2));
    ASSERT_EQ(output.Records.size(), 2U) << output.Console;
    // The second trace is looked at because the first is the one with identification code 2.
    const TraceHeaderValues& header = output.Records[0][1].Header;
    EXPECT_DOUBLE_EQ(header.SourceEasting, 12345.67);
    EXPECT_DOUBLE_EQ(header.SourceNorthing, 76543.21);
    EXPECT_NEAR(header.ReceiverEasting - header.SourceEasting, 300, 1e-6);
    // 300 m east and 400 m north make a 3-4-5 triangle, so the offset is exactly 500 m.
    EXPECT_FLOAT_EQ(header.Offset, 500);
    // Both shots carry the same header words for this, so the component must come from the folder:
    // 1 under VIBROSEIS, 4 under IMPULSIVE.
    EXPECT_EQ(header.SourceComponent, 1);
    EXPECT_EQ(output.Records[1][1].Header.SourceComponent, 4);
    // The next four values come from the inline, crossline, shot point and measurement unit words:
    // 11, 200 + 1, 21 and 300 + 1.
    EXPECT_EQ(header.ReceiverLine, 11);
    EXPECT_EQ(header.ReceiverLocation, 201);
    EXPECT_EQ(header.SourceLine, 21);
    EXPECT_EQ(header.SourceLocation, 301);
    EXPECT_EQ(output.Records[0][0].Header.Channel, -1);
    EXPECT_THAT(output.Console, HasSubstr(" Processing record 2  -  shot2.segy ["));
    EXPECT_THAT(output.Console, HasSubstr("AutoSeis export complete \n"));

    for (const auto& [source, number] : {std::pair(vibroseis, 1), std::pair(impulsive, 2)}) {
        // The copy keeps the path below the root and gains one folder before the file name:
        // Tree/LINES/L1/SEGY/VIBROSEIS/shot1.sgy becomes
        // Copies/LINES/L1/SEGY/VIBROSEIS/AutoQCFiles/shot1.sgy.
        const QString copy = QString(source)
                                 .replace(job.Root, job.Copies)
                                 .replace(QRegularExpression("/([^/]*)$"), "/AutoQCFiles/\\1");
        ASSERT_TRUE(QFile::exists(copy)) << copy.toStdString();
        const SegyioFile original = AutoSeisShot(number);
        const SegyioFile written = SegyioFile::Read(copy);
        ASSERT_EQ(written.Traces.size(), original.Traces.size());
        for (std::size_t index = 0; index < original.Traces.size(); ++index) {
            // Exact equality is meant: the way through the flow and back to a file must not change
            // a sample or one of the words set above.
            EXPECT_EQ(written.Traces[index].Samples, original.Traces[index].Samples);
            for (const auto& [word, value] : original.Traces[index].Words)
                EXPECT_EQ(written.Traces[index].Word(word), value) << "word " << word;
        }
    }
}

TEST(AutoSeis, KeepsTheFirstFilesSampleCountAndRefusesWhatItCannotUse)
{
    TreeJob job;
    AutoSeisShot(1, 3, 20).Write(job.Root + "/LINES/L1/SEGY/VIBROSEIS/a.sgy");
    AutoSeisShot(2, 3, 12).Write(job.Root + "/LINES/L1/SEGY/VIBROSEIS/b.sgy");
    // The file of 20 samples has to come first, as the first file fixes the sample count for the
    // job.
    MakeOlder(job.Root + "/LINES/L1/SEGY/VIBROSEIS/a.sgy");
    job.NewFlow().Then<SbAutoSeisRealTimeInput>(
        {{"InputRootDirectoryName", "$$PROJECT$$/Tree"}, {"StripAux", true}});
    const JobOutput output = job.Collect(JobStop::AfterRecord(2));
    ASSERT_EQ(output.Records.size(), 2U) << output.Console;
    // StripAux drops the first of the three traces, so trace 0 of the output is index 1 of the
    // shot.
    EXPECT_EQ(output.Records[0].TraceCount(), 2);
    EXPECT_EQ(output.Samples(1, 0).size(), 20U);
    // Sample 11 is the last that the shorter shot holds, 212.75; from sample 12 on the trace is
    // filled with zeros up to the 20 of the first file.
    EXPECT_EQ(output.Samples(1, 0)[11], 200 + 10 + 0.25 * 11);
    EXPECT_EQ(output.Samples(1, 0)[12], 0);

    // With the line directories gone the input has nothing it could wait in, so the job fails by
    // itself and needs no stop.
    QDir(job.Root + "/LINES").removeRecursively();
    job.NewFlow().Then<SbAutoSeisRealTimeInput>({{"InputRootDirectoryName", "$$PROJECT$$/Tree"}});
    const JobOutput refused = job.Collect();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("holds no line directory"));

    // CopyPath needs no running job. It keeps the path from LINES on, and gives an empty string
    // for a path without that directory.
    SbAutoSeisFilesExport exporter;
    exporter.OutputRootDirectoryName = "/out";
    EXPECT_EQ(exporter.CopyPath("/in/LINES/L1/SEGY/IMPULSIVE/s.sgy"),
              "/out/LINES/L1/SEGY/IMPULSIVE/AutoQCFiles/s.sgy");
    EXPECT_EQ(exporter.CopyPath("/in/L1/SEGY/IMPULSIVE/s.sgy"), "");
}

// Shot a says 50 samples where its traces hold 20 and fill the file whole; shot b says so too, and holds a
// piece of a trace more.
TEST(AutoSeis, ReadsByTheTraceHeadersCountOnlyWhereItAloneGivesWholeTraces)
{
    TreeJob job;
    const QString folder = job.Root + "/LINES/L2/SEGY/IMPULSIVE/";
    // The ages of 30 s and 10 s make a.sgy the first shot read, so its record is out before b.sgy
    // ends the job.
    for (const auto& [name, extraBytes, age] : {std::tuple("a.sgy", 0, -30), std::tuple("b.sgy", 100, -10)}) {
        SegyioFile shot = AutoSeisShot(1, 3, 20);
        for (SegyioTrace& trace : shot.Traces)
            trace.Words[SEGY_TR_SAMPLE_COUNT] = 20;
        shot.Write(folder + name);
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The text header takes 3200 bytes, and the samples per trace stand 20 bytes into the
        // binary header that follows.
        ASSERT_TRUE(file.seek(3220));
        file.write(QByteArray("\x00\x32", 2)); // 50, big-endian
        ASSERT_TRUE(file.seek(file.size()));
        // At four bytes a sample, a trace takes 240 + 80 = 320 bytes by its own count and 440 by
        // the binary header's. The 960 bytes of a.sgy make three of the first and no whole number
        // of the second; the 1060 of b.sgy divide by neither.
        file.write(QByteArray(extraBytes, '\0'));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(age), QFileDevice::FileModificationTime));
    }
    job.NewFlow().Then<SbAutoSeisRealTimeInput>({{"InputRootDirectoryName", "$$PROJECT$$/Tree"}});
    // The third record never comes: the job ends by failing on b.sgy, with the one record of
    // a.sgy.
    const JobOutput output = job.Collect(JobStop::AfterRecord(3));
    EXPECT_TRUE(output.Failed());
    ASSERT_EQ(output.Records.size(), 1U) << output.Console;
    EXPECT_EQ(output.Records[0].TraceCount(), 3);
    EXPECT_EQ(output.Samples(0, 2).size(), 20U);
    EXPECT_EQ(output.Samples(0, 2)[19], 100 + 20 + 0.25 * 19);
    const std::string warning = "the binary header gives 50 samples per trace and the trace headers 20";
    const std::size_t first = output.Console.find(warning);
    ASSERT_NE(first, std::string::npos) << output.Console;
    // The search starts again one character after the first hit, so a repeated warning would be
    // found.
    EXPECT_EQ(output.Console.find(warning, first + 1), std::string::npos) << "warned twice";
    EXPECT_THAT(output.Console, HasSubstr("a.sgy"));
    EXPECT_THAT(output.Console,
                HasSubstr("the binary header gives 50 samples per trace and the first trace header 20, and "
                          "traces of neither count fill the file whole in file: "));
    EXPECT_THAT(output.Console, HasSubstr("b.sgy"));
}

// The user's stop ends the wait for a shot in the tree, before the first and after the last: the job
// ends by it, with the records it had, each once.
TEST(AutoSeis, AStopWhileItWaitsEndsTheInputWithTheRecordsItHad)
{
    TreeJob job;
    job.NewFlow().Then<SbAutoSeisRealTimeInput>({{"InputRootDirectoryName", "$$PROJECT$$/Tree"}});
    // The tree is still empty, so only the clock can stop this job.
    const JobOutput none = job.Collect(JobStop::After(500ms));
    // A stop before any record gives Stopped; further down, a stop after two records gives
    // Completed.
    EXPECT_EQ(none.Result, JobResult::Stopped) << none.Console;
    EXPECT_TRUE(none.Records.empty());
    // The shortened word matches both "Error" and "error".
    EXPECT_THAT(none.Console, testing::Not(HasSubstr("rror")));
    EXPECT_TRUE(none.EndedAfterStop) << "the job ended before its stop";

    const QString first = job.Root + "/LINES/L1/SEGY/VIBROSEIS/a.sgy";
    AutoSeisShot(1).Write(first);
    AutoSeisShot(2).Write(job.Root + "/LINES/L2/SEGY/IMPULSIVE/b.sgy");
    MakeOlder(first);
    job.NewFlow().Then<SbAutoSeisRealTimeInput>({{"InputRootDirectoryName", "$$PROJECT$$/Tree"}});
    // The extra 800 ms keep the input waiting after its last shot, time in which a shot read twice
    // would show as a third record.
    const JobOutput output = job.Collect(JobStop::AfterRecord(2, 800ms));
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    ASSERT_EQ(output.Records.size(), 2U) << output.Console;
    EXPECT_EQ(output.Records[0][1].Header.FieldFile, 1);
    EXPECT_EQ(output.Records[1][1].Header.FieldFile, 2);
    EXPECT_TRUE(output.EndedAfterStop) << "the job ended before its stop";
    EXPECT_THAT(output.Console, testing::Not(HasSubstr(" Processing record 3")));
}

// The job's input is real time: each shot's copy is put in place as soon as it is whole, so that a kill
// or a later failure loses none, and no new file is left beside them.
TEST(AutoSeis, AFailedJobKeepsTheCopiesOfItsWholeShotsAndNoOtherNewFile)
{
    TreeJob job;
    const QString first = job.Root + "/LINES/L1/SEGY/VIBROSEIS/shot1.sgy";
    AutoSeisShot(1).Write(first);
    AutoSeisShot(2).Write(job.Root + "/LINES/L2/SEGY/IMPULSIVE/shot2.sgy");
    MakeOlder(first);
    const QString copies = job.Copies + "/LINES/L1/SEGY/VIBROSEIS/AutoQCFiles";
    QDir().mkpath(copies);
    // This text is no SEG-Y file, so reading traces from shot1.sgy at the end proves that the new
    // copy took its place.
    job.Project.Write("Seismic/Copies/LINES/L1/SEGY/VIBROSEIS/AutoQCFiles/shot1.sgy", "an earlier copy");

    job.NewFlow()
        .Then<SbAutoSeisRealTimeInput>({{"InputRootDirectoryName", "$$PROJECT$$/Tree"}})
        .Then<SbAutoSeisFilesExport>({{"OutputRootDirectoryName", "Copies"}});
    // Returning false makes the probe fail the job at record 2. The copy of shot 2 is expected all
    // the same, so it must be in place before that failure.
    job.Probes.React = [](ProbeStep& step, const QString& event) {
        return event != "record" || step.CurrentRecordNumber() != 2;
    };
    const JobOutput output = job.Collect(JobStop::AfterRecord(3));
    EXPECT_TRUE(output.Failed()) << output.Console;
    EXPECT_THAT(output.Console, Not(HasSubstr("AutoSeis export complete")));
    // Hidden files are listed too, so that a temporary file with a leading dot would also break
    // the comparison.
    EXPECT_EQ(QDir(copies).entryList(QDir::Files | QDir::Hidden).join(' '), "shot1.sgy");
    EXPECT_EQ(SegyioFile::Read(copies + "/shot1.sgy").Traces.size(), AutoSeisShot(1).Traces.size());
    const QString second = job.Copies + "/LINES/L2/SEGY/IMPULSIVE/AutoQCFiles";
    EXPECT_EQ(QDir(second).entryList(QDir::Files | QDir::Hidden).join(' '), "shot2.sgy");
    EXPECT_EQ(SegyioFile::Read(second + "/shot2.sgy").Traces.size(), AutoSeisShot(2).Traces.size());
    EXPECT_THAT(QDir(job.Copies).entryList(QDir::Files | QDir::Hidden), testing::IsEmpty())
        << "no lock is left";
}
