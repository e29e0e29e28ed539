/*
 * Checks the real-time input step by running real jobs over a temporary project whose field folder
 * receives shot files before or during the run. The helpers build small shots with predictable
 * samples, write them and set their modification times, which decide the order in which the files
 * are taken. A job then runs through a probe until a stop that usually comes after a given number
 * of records, since the input otherwise goes on waiting for more files. The tests compare the
 * probe's records, the console text and, where a file step follows, the dataset read back from
 * disk. Two tests need no job: one for the delay arithmetic and one for the dialog.
 */
#include "FieldJob.h"
#include "steps/fieldinput/SbRealTimeInput.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/DatasetFiles.h"
#include "support/segyio/SegyioFile.h"
#include "support/widgets/Driver.h"
#include "voklib/segy/SegyIndex.h"

#include <QFile>

#include <thread>

using namespace std::chrono_literals;
using testing::Not;

namespace {

/// With the watched folder made.
struct LiveJob : FieldJob
{
    // The folder has to exist before a job starts, because a job whose Directory is missing is
    // refused, as RefusesWhatItCannotWatch shows. An empty name gives the path of the folder
    // itself.
    LiveJob() { QDir().mkpath(Path("")); }
};

/// A DAQ III shot: four traces of 25 samples; the source line and location are those of the shot.
SegyioFile DaqShot(int number, int format = SEGY_IEEE_FLOAT_4_BYTE, int sourceLine = 0, int location = 0)
{
    // The interval is part of the shape that the files of a job must share;
    // RefusesWhatItCannotWatch changes it to 1001 to provoke a mismatch.
    SegyioFile file{.Format = format, .IntervalMicroseconds = 1000};
    for (int channel = 1; channel <= 4; ++channel) {
        SegyioTrace trace;
        // A location of 0 means that none was given, and the shot number then serves as the source
        // point, so shots made with the defaults differ in it.
        trace.Words = {{SEGY_TR_FIELD_RECORD, number},
                       {SEGY_TR_NUMBER_ORIG_FIELD, channel},
                       {SEGY_TR_ENERGY_SOURCE_POINT, location != 0 ? location : number},
                       {SEGY_TR_TRACE_ID, 1},
                       {SEGY_TR_SOURCE_MEASURE_UNIT, sourceLine}};
        // The first sample is number * 10 + channel, so shot 2, channel 3 starts at 23.
        // Floating-point samples rise by 0.5 and integer ones by 1, which leaves no fraction to be
        // lost in an integer format. With shots up to 3 the largest value is 30 + 4 + 24 = 58,
        // which still fits a signed byte.
        for (int sample = 0; sample < 25; ++sample)
            trace.Samples.push_back(number * 10 + channel +
                                    (format == SEGY_IEEE_FLOAT_4_BYTE ? 0.5 * sample : sample));
        file.Traces.push_back(trace);
    }
    return file;
}

Settings Watched(const Settings& more = {})
{
    Settings settings{{"Directory", "$$PROJECT$$/Field"}, {"InputMode", 2}, {"DataFormat", 7}};
    // The extra settings go after the defaults, and a key given again takes effect with its later
    // value: Watched({{"DataFormat", 3}}) is refused for 3, not read as 7.
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// A minute older than the files written after it, so that it is taken first.
bool MakeOlder(const QString& path)
{
    QFile file(path);
    // QFile sets a file time only on an open file, and ReadWrite opens it without emptying it, as
    // WriteOnly would.
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
}

} // namespace

TEST(RealTimeInput, ReadsTheFilesThatArriveWhileTheJobRuns)
{
    LiveJob job;
    job.NewFlow().Then<SbRealTimeInput>(Watched());
    const int formats[] = {SEGY_IEEE_FLOAT_4_BYTE, SEGY_SIGNED_INTEGER_4_BYTE, SEGY_SIGNED_SHORT_2_BYTE,
                           SEGY_SIGNED_CHAR_1_BYTE};
    // One format a job: every file of a job must have the first one's.
    for (const int format : formats) {
        SCOPED_TRACE(format);
        // Shots left by the format before would already be waiting when the next job starts, and
        // would fix the wrong format for it.
        for (const QString& name : QDir(job.Path("")).entryList(QDir::Files))
            QFile::remove(job.Path(name));
        // The writer runs beside the job, so the job starts on an empty folder and has to wait for
        // its first file. The pauses spread the three arrivals over about a second.
        const JobOutput output = job.Collect(JobStop::AfterRecord(3).Alongside([&] {
            for (int shot = 1; shot <= 3; ++shot) {
                DaqShot(shot, format).Write(job.Path(QString("shot%1.sgy").arg(shot)));
                std::this_thread::sleep_for(300ms);
            }
        }));
        EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
        ASSERT_EQ(output.Records.size(), 3U) << output.Console;
        for (int shot = 1; shot <= 3; ++shot) {
            // The expected samples are read back from the file by the peer reader rather than
            // computed, so they have been through the same sample format as those of the job.
            const SegyioFile peer = SegyioFile::Read(job.Path(QString("shot%1.sgy").arg(shot)));
            for (int channel = 0; channel < 4; ++channel) {
                const std::vector<double> samples = output.Samples(shot - 1, channel);
                EXPECT_EQ(samples, peer.Traces[channel].Samples);
                EXPECT_EQ(output.Records[shot - 1][channel].Header.FieldFile, shot);
            }
        }
        EXPECT_THAT(output.Console, HasSubstr("   Input will be DAQ III SEGY"));
        // The first file is announced as record 0, and the numbers of the records handed on count
        // from 1: the third shot is record 3. The next test finds its first file announced as
        // record 1.
        EXPECT_THAT(output.Console, HasSubstr(" Processing record 0  -  shot1.sgy ["));
        EXPECT_THAT(output.Console, HasSubstr(QString(" Processing record 3  -  shot3.sgy [%1 bytes]")
                                                  .arg(QFileInfo(job.Path("shot3.sgy")).size())
                                                  .toStdString()));
    }
}

TEST(RealTimeInput, ReadsTheFieldFormatsFromAStartingFile)
{
    for (const auto& [format, suffix] : {std::pair(1, "sgd"), std::pair(5, "dat")}) {
        SCOPED_TRACE(format);
        LiveJob job;
        // The ages are set by hand because files written one right after another could have nearly
        // equal times. An ASSERT that fails in here leaves the lambda but not the test.
        const auto write = [&](const QString& name, int shot, int secondsAgo) {
            job.Write(name, format == 1 ? SercelShot(shot).Bytes() : Seg2Shot(shot).Bytes());
            QFile file(job.Path(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                         QFileDevice::FileModificationTime));
        };
        write(QString("a.%1").arg(suffix), 1, 50); // older than the starting file: passed over
        write(QString("b.%1").arg(suffix), 2, 40);
        write(QString("c.%1").arg(suffix), 3, 30);
        // InputMode 1 starts from a named file and goes on with the newer ones in its folder. The
        // relative name is found below the project's Seismic folder, where Path puts the files.
        job.NewFlow().Then<SbRealTimeInput>({{"InputMode", 1},
                                             {"FileName", QString("Field/b.%1").arg(suffix)},
                                             {"DataFormat", format},
                                             {"StripAux", format == 1}});
        // Two records are b and c. Had a been taken as well, it would have come first and the
        // numbers checked below would be off by one shot.
        const JobOutput output = job.Collect(JobStop::AfterRecord(2));
        ASSERT_EQ(output.Records.size(), 2U) << output.Console;
        const std::vector<double> first = output.Samples(0, 0);
        if (format == 1) {
            // SercelShot writes two auxiliary and four seismic channels; StripAux leaves the four.
            EXPECT_EQ(output.Records[0].TraceCount(), 4);
            EXPECT_EQ(output.Records[0][0].Header.FieldFile, 2);
            EXPECT_EQ(output.Records[1][0].Header.FieldFile, 3);
        } else {
            // Seg2Shot fills a trace with 100 * number + channel: channel 1 of shot 2 holds 201,
            // and channel 3 of shot 3, at index 2, holds 303.
            EXPECT_EQ(first[0], 201);
            EXPECT_EQ(output.Samples(1, 2)[0], 303);
        }
        EXPECT_THAT(output.Console,
                    HasSubstr(QString(" Processing record 1  -  b.%1").arg(suffix).toStdString()));
    }
}

TEST(RealTimeInput, ShowsAFileNameThatHoldsPerCentSignsAsItIs)
{
    // Place marks in a name are at risk when a message is built by chained arg() calls: after the
    // name is put in, the next call would replace the %1 inside "shot%1.dat" with the file size.
    for (const QString name : {"shot%1.dat", "shot%2.dat", "shot%4%3.dat"}) {
        LiveJob job;
        job.Write(name, Seg2Shot(1).Bytes());
        job.NewFlow().Then<SbRealTimeInput>(
            {{"InputMode", 1}, {"FileName", "Field/" + name}, {"DataFormat", 5}});
        const JobOutput output = job.Collect(JobStop::AfterRecord(1));
        ASSERT_EQ(output.Records.size(), 1U) << output.Console;
        // The expected text uses arg() with two strings, which fills both marks in one pass and
        // leaves any marks within the name alone.
        EXPECT_THAT(output.Console,
                    HasSubstr(QString(" Processing record 0  -  %1 [%2 bytes]")
                                  .arg(name, QString::number(QFileInfo(job.Path(name)).size()))
                                  .toStdString()));
    }
}

TEST(RealTimeInput, AFileWrittenInTwoPartsArrivesWhole)
{
    LiveJob job;
    job.NewFlow().Then<SbRealTimeInput>(Watched({{"DataFormat", 0}}));
    ScratchFolder scratch;
    SegyioFile shot = DaqShot(5);
    shot.LittleEndian = true;
    // The whole file is made outside the watched folder, so that the job can see it only in the
    // two parts written below.
    shot.Write(scratch.Path("aram.sgy"));
    const QByteArray bytes = scratch.Read("aram.sgy");
    const JobOutput output = job.Collect(JobStop::AfterRecord(1).Alongside([&] {
        // The suffix in capitals is on purpose part of the case: the file has to be picked up with
        // it.
        QFile file(job.Path("aram.SGY"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The first part is the 3600 bytes of file headers and 100 bytes of the first 240-byte
        // trace header. The flush puts them on disk, so the job meets a file that holds no whole
        // trace for a second.
        file.write(bytes.left(3600 + 100));
        file.flush();
        std::this_thread::sleep_for(1s);
        file.write(bytes.mid(3600 + 100));
    }));
    ASSERT_EQ(output.Records.size(), 1U) << output.Console;
    // Four traces show that the job waited for the second part; taken too early, the file would
    // have had none to give.
    ASSERT_EQ(output.Records[0].TraceCount(), 4);
    EXPECT_EQ(output.Samples(0, 3), SegyioFile::Read(scratch.Path("aram.sgy"), true).Traces[3].Samples);
    EXPECT_THAT(output.Console, HasSubstr("   Input will be Aram Aries SEGY version 0.000"));
}

TEST(RealTimeInput, SumsTheRecordsOfARepeatedShot)
{
    LiveJob job;
    job.NewFlow().Then<SbRealTimeInput>(Watched({{"DoShotSumming", true}}));
    // Three records of one shot, then another shot.
    DaqShot(1, 5, 7, 100).Write(job.Path("a.sgy"));
    DaqShot(2, 5, 7, 100).Write(job.Path("b.sgy"));
    DaqShot(6, 5, 7, 100).Write(job.Path("c.sgy"));
    DaqShot(4, 5, 8, 100).Write(job.Path("d.sgy"));
    for (const char* name : {"a.sgy", "b.sgy", "c.sgy", "d.sgy"}) {
        QFile file(job.Path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The static keeps its value from one turn of the loop to the next, so the files become
        // 90, 80, 70 and 60 seconds old and are taken from a to d.
        static int age = 100;
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-(age -= 10)),
                                     QFileDevice::FileModificationTime));
    }
    const JobOutput output = job.Collect(JobStop::AfterRecord(4));
    ASSERT_EQ(output.Records.size(), 4U) << output.Console;
    EXPECT_EQ(output.Samples(0, 0)[0], 11);
    // A sum goes out as the mean of the records so far, one for each input record: shots 1 and 2
    // start at 11 and 21 and give 16.
    EXPECT_EQ(output.Samples(1, 0)[0], (11 + 21) / 2.0);
    // Channel 2 of shots 1, 2 and 6 starts at 12, 22 and 62, with a mean of 32. Sample 2 lies 2 *
    // 0.5 = 1 higher in each of them, so 33 is expected.
    EXPECT_EQ(output.Samples(2, 1)[2], (12 + 22 + 62) / 3.0 + 1);
    // The first sample of shot 4 comes out unchanged, so nothing of the earlier sum is carried
    // over.
    EXPECT_EQ(output.Samples(3, 0)[0], 41);
    EXPECT_THAT(output.Console, HasSubstr(" Input src line 7 src location 100 - summing  2  records"));
    EXPECT_THAT(output.Console, HasSubstr(" Input src line 7 src location 100 - summing  3  records"));
}

// The user's stop ends either wait: for the first file, in the job's initialisation, and for a later one.
// The job ends by it, with the records it had, each once.
TEST(RealTimeInput, AStopWhileItWaitsEndsTheInputWithTheRecordsItHad)
{
    LiveJob job;
    job.NewFlow().Then<SbRealTimeInput>(Watched());
    // The folder is empty, so this stop falls in the wait for the first file. Such a job ends as
    // Stopped, while the one below, stopped after it has handed on records, ends as Completed.
    const JobOutput none = job.Collect(JobStop::After(500ms));
    EXPECT_EQ(none.Result, JobResult::Stopped) << none.Console;
    EXPECT_TRUE(none.Records.empty());
    // The text leaves out the first letter to match both "Error" and "error".
    EXPECT_THAT(none.Console, testing::Not(HasSubstr("rror")));
    EXPECT_TRUE(none.EndedAfterStop) << "the job ended before its stop";

    DaqShot(1).Write(job.Path("a.sgy"));
    DaqShot(2).Write(job.Path("b.sgy"));
    // The two files are written within moments of each other; without a clear difference in age
    // their order would not be certain.
    ASSERT_TRUE(MakeOlder(job.Path("a.sgy")));
    job.NewFlow().Then<SbRealTimeInput>(Watched());
    const JobOutput output = job.Collect(JobStop::AfterRecord(2, 800ms));
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    ASSERT_EQ(output.Records.size(), 2U) << output.Console;
    EXPECT_EQ(output.Records[0][0].Header.FieldFile, 1);
    EXPECT_EQ(output.Records[1][0].Header.FieldFile, 2);
    EXPECT_EQ(output.Samples(1, 3), DaqShot(2).Traces[3].Samples);
    EXPECT_TRUE(output.EndedAfterStop) << "the job ended before its stop";
    // Only two files exist, so a third announcement would mean that one of them was taken again
    // during the wait.
    EXPECT_THAT(output.Console, testing::Not(HasSubstr(" Processing record 3")));
}

TEST(RealTimeInput, RefusesWhatItCannotWatch)
{
    LiveJob job;
    for (const auto& [settings, text] : std::vector<std::pair<Settings, const char*>>{
             {Watched({{"DataFormat", 3}}), "DataFormat must be one of 0, 1, 2, 5, 6, 7, 8, 9, 10, not 3"},
             {Watched({{"DataFormat", 4}}), "DataFormat must be one of 0, 1, 2, 5, 6, 7, 8, 9, 10, not 4"},
             {Watched({{"DataFormat", 11}}), "DataFormat must be one of 0, 1, 2, 5, 6, 7, 8, 9, 10, not 11"},
             {Watched({{"InputMode", 0}}), "Tape input is not currently supported."},
             {{{"Directory", "$$PROJECT$$/Missing"}, {"DataFormat", 7}}, "Missing does not exist"}}) {
        job.NewFlow().Then<SbRealTimeInput>(settings);
        // No stop is given, so a refused job has to end by itself. A setting that was wrongly
        // accepted would leave the job waiting for files.
        const JobOutput output = job.Collect();
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(text));
    }
    // A file of another shape ends the job.
    DaqShot(1).Write(job.Path("a.sgy"));
    SegyioFile other = DaqShot(2);
    // The second shot differs from the first in nothing but its number and its interval, 1001
    // instead of 1000 microseconds, so the failure can come from no other check of the shape.
    other.IntervalMicroseconds = 1001;
    other.Write(job.Path("b.sgy"));
    ASSERT_TRUE(MakeOlder(job.Path("a.sgy")));
    job.NewFlow().Then<SbRealTimeInput>(Watched());
    // With two files the fifth record is out of reach: the job has to end by its own failure,
    // after the first shot was handed on.
    const JobOutput output = job.Collect(JobStop::AfterRecord(5));
    EXPECT_TRUE(output.Failed());
    EXPECT_EQ(output.Records.size(), 1U);
    EXPECT_THAT(output.Console, HasSubstr("mismatch in sample interval for file: "));
}

TEST(RealTimeInput, DelayFollowsTheTimingChoices)
{
    SbRealTimeInput step;
    EXPECT_EQ(step.ReaderDelay(), 0);
    step.UseDelay = true;
    // The sign carries the Autocheck choice: a negative delay is corrected for the clock, a
    // positive one is taken as it is. Here the default delay of 10 s comes out as -10.
    EXPECT_EQ(step.ReaderDelay(), -10);
    step.DelayTime = 0;
    // Zero has no negative, and 0 already means no delay, so an Autocheck delay of 0 s is passed
    // on as -1.
    EXPECT_EQ(step.ReaderDelay(), -1);
    step.Autocheck = false;
    step.DelayTime = 12;
    EXPECT_EQ(step.ReaderDelay(), 12);
}

TEST(RealTimeInputDialog, ShowsTheStepAndChangesOnOk)
{
    FieldJob job;
    const ScriptedPrompts prompts;
    SbRealTimeInput step;
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    // These values are set after the defaults, so that they are what the dialog opens with.
    step.DataFormat = 0;
    step.Directory = job.Path("");
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  SavePicture(dialog.Window(), "real-time-input");
                                  EXPECT_EQ(dialog.Text("Format"), "Aram SEGY");
                                  EXPECT_TRUE(dialog.IsChecked("StartAtDirectory"));
                                  EXPECT_EQ(dialog.Text("InputName"), job.Path(""));
                                  EXPECT_FALSE(dialog.IsEnabled("StartAtTape"));
                                  EXPECT_FALSE(dialog.IsEnabled("DelayTime"));
                                  dialog.Click("OrderByFileName");
                                  // Choosing a tape format moves the start to the tape and
                                  // disables the file choice; going back to a disk format returns
                                  // the start to the directory.
                                  dialog.Choose("Format", "Standard SEGD");
                                  EXPECT_TRUE(dialog.IsChecked("StartAtTape"));
                                  EXPECT_FALSE(dialog.IsEnabled("StartAtFile"));
                                  dialog.Choose("Format", "Sercel SEGD");
                                  EXPECT_TRUE(dialog.IsChecked("StartAtDirectory"));
                                  // A tape format, which a job does not read, is refused as the job refuses
                                  // it.
                                  dialog.Choose("Format", "Standard SEGD");
                                  dialog.Type("InputName", "unit0");
                                  dialog.Click("Ok");
                                  // The refused Ok must leave the dialog open, so that the format
                                  // can still be corrected. The scripted prompts take the message,
                                  // which is checked after the dialog has closed.
                                  EXPECT_TRUE(dialog.Window().isVisible());
                                  dialog.Choose("Format", "Sercel SEGD");
                                  dialog.Click("Ok");
                              }));
    EXPECT_THAT(prompts.ShownText(), testing::HasSubstr("DataFormat must be one of"));
    // The second Ok stores the format chosen last. The number 1 is the one with which the job
    // tests read the Sercel shots.
    EXPECT_EQ(step.DataFormat, 1);
    EXPECT_TRUE(step.OrderByFileName);
    // The two orders exclude each other: choosing one has to clear the other in the step too.
    EXPECT_FALSE(step.OrderByTime);

    // Cancelled, the order stays as it was.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  dialog.Click("OrderByTime");
                                  dialog.Click("Cancel");
                              }));
    EXPECT_TRUE(step.OrderByFileName);
}

// A negative delay is the watcher's clock-corrected one: the files arrive as with its magnitude under
// Autocheck, and the job says how it was read; a positive one says nothing.
TEST(RealTimeInput, ANegativeDelayIsReadAsTheClockCorrectedOneWithAWarning)
{
    for (const int delay : {-1, 1}) {
        SCOPED_TRACE(delay);
        LiveJob job;
        for (const int shot : {1, 2}) {
            // Shot 1 becomes b.dat and shot 2 becomes c.dat, because the number is added to 'a'.
            const QString name = QString("%1.dat").arg(QChar('a' + shot));
            job.Write(name, Seg2Shot(shot).Bytes());
            QFile file(job.Path(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The files are 50 and 40 seconds old, well past a delay of one second, so both can be
            // taken without waiting for them to age.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 + 10 * shot),
                                         QFileDevice::FileModificationTime));
        }
        job.NewFlow().Then<SbRealTimeInput>({{"InputMode", 1},
                                             {"FileName", "Field/b.dat"},
                                             {"DataFormat", 5},
                                             {"UseDelay", true},
                                             {"Autocheck", false},
                                             {"DelayTime", delay}});
        const JobOutput output = job.Collect(JobStop::AfterRecord(2));
        ASSERT_EQ(output.Records.size(), 2U) << output.Console;
        // Channel 3 of shot 2 holds 100 * 2 + 3 under either sign: the delay changes when a file
        // is taken, not what is read.
        EXPECT_EQ(output.Samples(1, 2)[0], 203);
        const std::string warning = "DelayTime -1 s is read as a delay of 1 s corrected for the clock of the "
                                    "storage, as with Autocheck.";
        if (delay < 0) {
            EXPECT_THAT(output.Console, HasSubstr(warning));
        } else {
            EXPECT_THAT(output.Console, testing::Not(HasSubstr("corrected for the clock")));
        }
    }
}

// A real-time dataset killed after its file headers holds no record: the next real-time append takes it as
// a new dataset would, whatever its headers say. One whose index is gone is indexed from its data, and the
// shots are appended after its records.
TEST(RealTimeInput, AnAppendOntoADatasetOfNoRecordOrOfNoIndexKeepsEveryShot)
{
    LiveJob job;
    const auto acquire = [&](int first, int last) {
        job.NewFlow().Then<SbRealTimeInput>(Watched()).Then<SbSeismicFile>(
            {{"FileName", "rt.sgy"}, {"AppendOutput", true}});
        // The records that reach the probe beside the file tell the stop when to come.
        job.Flow.From(0);
        // The stop counts the records of this job alone: acquire(4, 5) stops after two, whatever
        // the dataset held before.
        return job.Collect(JobStop::AfterRecord(last - first + 1).Alongside([&, first, last] {
            for (int shot = first; shot <= last; ++shot) {
                DaqShot(shot).Write(job.Path(QString("shot%1.sgy").arg(shot)));
                std::this_thread::sleep_for(300ms);
            }
        }));
    };
    const auto fieldFiles = [&] {
        std::vector<int> numbers;
        for (const SeismicRecord& record : ReadDataset(job.Project, "rt.sgy").Records)
            numbers.push_back(record.TraceCount() > 0 ? record[0].Header.FieldFile : 0);
        return numbers;
    };

    // Headers of another sample count, and an index of a trace that the kill did not write.
    const QString rt = SaveDataset(job.Project, "rt.sgy",
                                   MakeGathers({.Records = 1, .Traces = 1, .Samples = 50},
                                               [](const TraceHeaderValues&, double) { return 1.0; }));
    // Cutting at 3600 bytes leaves the file headers, which describe 50 samples a trace while the
    // shots have 25, and removes the one trace. The append must not hold the shots to those
    // headers.
    ASSERT_TRUE(QFile::resize(rt, 3600));
    const JobOutput first = acquire(1, 3);
    ASSERT_TRUE(first.Completed()) << first.Console;
    EXPECT_THAT(fieldFiles(), ElementsAre(1, 2, 3));

    ASSERT_TRUE(QFile::remove(SegyIndex::IndexPath(rt)));
    // The shots already taken have to go, or the second job would read them again and reach its
    // stop before shots 4 and 5.
    for (int shot = 1; shot <= 3; ++shot)
        QFile::remove(job.Path(QString("shot%1.sgy").arg(shot)));
    const JobOutput second = acquire(4, 5);
    ASSERT_TRUE(second.Completed()) << second.Console;
    EXPECT_THAT(second.Console, HasSubstr("it is indexed from its data"));
    EXPECT_THAT(fieldFiles(), ElementsAre(1, 2, 3, 4, 5)) << second.Console;
}

namespace {

// A trace is a 240-byte header and 25 samples of 4 bytes, 340 bytes together.
constexpr qint64 DaqTraceBytes = 240 + 25 * 4;
constexpr qint64 DaqHeaderBytes = 3600;

/// The shots, each written as DaqShot writes it with the four data traces that its binary header declares,
/// and each a few seconds older than the next so that they are taken in turn.
void WriteShotsInTurn(const LiveJob& job, const std::vector<std::pair<QString, int>>& shots)
{
    // For three shots the age starts at 30 and drops by 10 before each use; with the fixed 30
    // seconds added, the files are 50, 40 and 30 seconds old.
    int age = 10 * static_cast<int>(shots.size());
    for (const auto& [name, number] : shots) {
        const QString path = job.Path(name);
        DaqShot(number).Write(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The two bytes at offset 3212 of the file are the big-endian count of data traces in the
        // binary header. A cut can be noticed only against this declared number.
        ASSERT_TRUE(file.seek(3212));
        ASSERT_EQ(file.write(QByteArray::fromHex("0004")), 2);
        // Closing writes out the buffered bytes first. Were they still pending when the time is
        // set, writing them later would make the file new again.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-(age -= 10) - 30),
                                     QFileDevice::FileModificationTime));
    }
}

} // namespace

// A recorder stopped while it wrote a shot leaves a file of fewer traces than its binary header declares,
// cut at a trace or inside one. The console names the file with what it holds and what it declares; the
// whole traces are kept and written, the cut one never is. A file of no whole trace is refused by name.
TEST(RealTimeInput, AShotFileCutShortIsNamedWithWhatItHoldsAndNoCutTraceIsWritten)
{
    struct Case
    {
        qint64 Bytes; ///< Of the cut file.
        int Whole;    ///< Traces that it holds whole.
        qint64 Into;  ///< Bytes of the trace that it ends in.
    };
    // The cuts fall between traces, inside one, one byte before the end, inside the first trace
    // header and right after the file headers. The fifth, for example, leaves 3 * 340 + 339 bytes
    // of traces: three whole ones and 339 bytes of the fourth.
    const Case cases[] = {
        {DaqHeaderBytes + 3 * DaqTraceBytes, 3, 0},
        {DaqHeaderBytes + 2 * DaqTraceBytes, 2, 0},
        {DaqHeaderBytes + DaqTraceBytes, 1, 0},
        {DaqHeaderBytes + 2 * DaqTraceBytes + 100, 2, 100},
        {DaqHeaderBytes + 4 * DaqTraceBytes - 1, 3, 339},
        {DaqHeaderBytes + 100, 0, 100},
        {DaqHeaderBytes, 0, 0},
    };
    for (const Case& cut : cases) {
        SCOPED_TRACE(cut.Bytes);
        LiveJob job;
        WriteShotsInTurn(job, {{"shot1.sgy", 1}, {"shot2.sgy", 2}, {"shot3.sgy", 3}});
        ASSERT_TRUE(QFile::resize(job.Path("shot2.sgy"), cut.Bytes));
        job.NewFlow().Then<SbRealTimeInput>(Watched()).Then<SbSeismicFile>({{"FileName", "rt.sgy"}});
        job.Flow.From(0);
        const JobOutput output = job.Collect(JobStop::AfterRecord(3));
        // With no whole trace there is nothing to keep, so the job fails instead of warning, and
        // the checks of the dataset below do not apply.
        if (cut.Whole == 0) {
            EXPECT_FALSE(output.Completed());
            EXPECT_THAT(output.Console,
                        HasSubstr("there is no whole trace of the 4 data traces that the binary "
                                  "header declares in file: " +
                                  job.Path("shot2.sgy").toStdString()));
            continue;
        }
        ASSERT_TRUE(output.Completed()) << output.Console;
        std::string named =
            QString("Field file 2 (shot2.sgy) is cut short: it holds %1 whole %2 of the 4 data "
                    "traces that its binary header declares")
                .arg(cut.Whole)
                .arg(cut.Whole == 1 ? "trace" : "traces")
                .toStdString();
        // A cut between traces has no such ending. For 100 bytes after two whole traces the text
        // goes on with "ends 100 bytes into trace 3".
        if (cut.Into > 0)
            named += QString(", and ends %1 bytes into trace %2 of 340 bytes")
                         .arg(cut.Into)
                         .arg(cut.Whole + 1)
                         .toStdString();
        EXPECT_THAT(output.Console, HasSubstr(named));
        EXPECT_THAT(output.Console, Not(HasSubstr("(shot1.sgy) is cut short")));
        EXPECT_THAT(output.Console, Not(HasSubstr("(shot3.sgy) is cut short")));

        const TestData written = ReadDataset(job.Project, "rt.sgy");
        ASSERT_EQ(written.Records.size(), 3U);
        EXPECT_EQ(written.Records[1].TraceCount(), cut.Whole);
        EXPECT_EQ(TraceCount(written), 8 + cut.Whole);
        // The size on disk would also give away a part of a trace written at the end. With three
        // whole traces kept it is 3600 + 11 * 340 = 7340 bytes.
        EXPECT_EQ(QFileInfo(job.Path("../rt.sgy")).size(), 3600 + (8 + cut.Whole) * DaqTraceBytes);
        // Shot 2 is no longer whole on disk, so its samples are derived from shot 1, which is.
        const SegyioFile peer = SegyioFile::Read(job.Path("shot1.sgy"));
        for (int channel = 0; channel < cut.Whole; ++channel) {
            std::vector<double> expected = peer.Traces[channel].Samples;
            for (double& sample : expected)
                sample += 10; // shot 2's samples lie 10 above shot 1's
            const std::span<const double> samples = written.Records[1][channel].Samples();
            EXPECT_EQ(std::vector(samples.begin(), samples.end()), expected);
        }
    }
}

// A shot that comes again, in the same job or in a later one, is named each time; the job's end says what
// the dataset holds, what the job appended, and how the records of a repeated field file are read.
TEST(RealTimeInput, AShotRepeatedWithinAJobOrAcrossJobsIsWarnedOfAndCountedTrue)
{
    LiveJob job;
    const auto acquire = [&](const std::vector<std::pair<QString, int>>& shots) {
        // Files of the call before would be taken again as repeated shots, and would use up the
        // record count on which the stop depends.
        for (const QString& name : QDir(job.Path("")).entryList(QDir::Files))
            QFile::remove(job.Path(name));
        WriteShotsInTurn(job, shots);
        job.NewFlow().Then<SbRealTimeInput>(Watched()).Then<SbSeismicFile>(
            {{"FileName", "rt.sgy"}, {"AppendOutput", true}});
        job.Flow.From(0);
        return job.Collect(JobStop::AfterRecord(static_cast<int>(shots.size())));
    };
    const auto warned = [](const JobOutput& output, int fieldFile) {
        // The colon after the number keeps field file 1 from matching a warning about 10 or 11.
        const std::string text =
            QString("rt.sgy already holds field file %1: the record of it is appended again.")
                .arg(fieldFile)
                .toStdString();
        int count = 0;
        for (std::size_t at = output.Console.find(text); at != std::string::npos;
             at = output.Console.find(text, at + 1))
            ++count;
        return count;
    };

    // A new dataset: shot 1 comes twice within the job.
    const JobOutput first = acquire({{"a.sgy", 1}, {"b.sgy", 2}, {"c.sgy", 1}});
    ASSERT_TRUE(first.Completed()) << first.Console;
    EXPECT_EQ(warned(first, 1), 1) << first.Console;
    EXPECT_EQ(warned(first, 2), 0);
    EXPECT_THAT(first.Console,
                HasSubstr("rt.sgy holds 2 records, 1 of the job's 3 records is of a field file "
                          "that it held already, whose traces a read by field file gives "
                          "together as one record."));
    TestData held = ReadDataset(job.Project, "rt.sgy");
    // The probe had three records, but reading by field file joins the two of shot 1: eight traces
    // in one record and four in the other.
    ASSERT_EQ(held.Records.size(), 2U);
    EXPECT_EQ(held.Records[0].TraceCount(), 8);
    EXPECT_EQ(held.Records[0][0].Header.FieldFile, 1);
    EXPECT_EQ(held.Records[1].TraceCount(), 4);

    // Appended to: shot 2 the dataset holds from before, shot 3 comes twice in the job and shot 4 once.
    const JobOutput second = acquire({{"d.sgy", 2}, {"e.sgy", 3}, {"f.sgy", 3}, {"g.sgy", 4}});
    ASSERT_TRUE(second.Completed()) << second.Console;
    EXPECT_EQ(warned(second, 2), 1) << second.Console;
    EXPECT_EQ(warned(second, 3), 1);
    EXPECT_EQ(warned(second, 1) + warned(second, 4), 0);
    EXPECT_THAT(second.Console,
                HasSubstr("rt.sgy holds 4 records; the job appended 4 records to it, 2 of the "
                          "job's 4 records are of a field file that it held already, whose "
                          "traces a read by field file gives together as one record."));
    held = ReadDataset(job.Project, "rt.sgy");
    // Nothing is dropped or replaced by a repeat: three shots of the first job and four of the
    // second, with four traces each, make 28.
    EXPECT_EQ(TraceCount(held), 7 * 4);
    ASSERT_EQ(held.Records.size(), 4U);
    EXPECT_EQ(held.Records[1].TraceCount(), 8);
    EXPECT_EQ(held.Records[2].TraceCount(), 8);

    // Shots that the dataset does not hold are not warned of.
    const JobOutput third = acquire({{"h.sgy", 5}});
    ASSERT_TRUE(third.Completed()) << third.Console;
    EXPECT_THAT(third.Console, Not(HasSubstr("already holds")));
    // The line break in the expected text shows that the sentence ends there, without the part
    // about repeated field files.
    EXPECT_THAT(third.Console, HasSubstr("rt.sgy holds 5 records; the job appended 1 record to it.\n"));
}

// A SEG-D shot cut inside its traces is refused, naming what the file holds and what it declares.
TEST(RealTimeInput, ASegdShotFileCutInsideATraceIsRefusedWithWhatItHolds)
{
    LiveJob job;
    const QByteArray whole = SercelShot(2).Bytes();
    // The last of its four seismic traces, of more than 200 bytes, ends the file; the cut falls inside it.
    job.Write("b.sgd", whole.left(whole.size() - 100));
    // The file is named as the starting file, so it is taken in the job's first read and the
    // refusal does not depend on a wait.
    job.NewFlow().Then<SbRealTimeInput>(
        {{"InputMode", 1}, {"FileName", "Field/b.sgd"}, {"DataFormat", 1}, {"StripAux", true}});
    const JobOutput output = job.Collect(JobStop::AfterRecord(1));
    EXPECT_FALSE(output.Completed());
    // The announced size is that of the whole shot, and the 100 bytes cut off make the difference:
    // 3848 - 100 = 3748. Unlike the cut SEG-Y shots, this one is refused although traces before
    // the cut are whole.
    EXPECT_THAT(output.Console, HasSubstr("field file 2 announces 3848 bytes of headers and traces, but "
                                          "holds 3748 in file: " +
                                          job.Path("b.sgd").toStdString()));
}
