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

namespace {

/// With the watched folder made.
struct LiveJob : FieldJob
{
    LiveJob() { QDir().mkpath(Path("")); }
};

/// A DAQ III shot: four traces of 25 samples; the source line and location are those of the shot.
SegyioFile DaqShot(int number, int format = SEGY_IEEE_FLOAT_4_BYTE, int sourceLine = 0, int location = 0)
{
    SegyioFile file{.Format = format, .IntervalMicroseconds = 1000};
    for (int channel = 1; channel <= 4; ++channel) {
        SegyioTrace trace;
        trace.Words = {{SEGY_TR_FIELD_RECORD, number},
                       {SEGY_TR_NUMBER_ORIG_FIELD, channel},
                       {SEGY_TR_ENERGY_SOURCE_POINT, location != 0 ? location : number},
                       {SEGY_TR_TRACE_ID, 1},
                       {SEGY_TR_SOURCE_MEASURE_UNIT, sourceLine}};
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
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// A minute older than the files written after it, so that it is taken first.
bool MakeOlder(const QString& path)
{
    QFile file(path);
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
        for (const QString& name : QDir(job.Path("")).entryList(QDir::Files))
            QFile::remove(job.Path(name));
        const JobOutput output = job.Collect(JobStop::AfterRecord(3).Alongside([&] {
            for (int shot = 1; shot <= 3; ++shot) {
                DaqShot(shot, format).Write(job.Path(QString("shot%1.sgy").arg(shot)));
                std::this_thread::sleep_for(300ms);
            }
        }));
        EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
        ASSERT_EQ(output.Records.size(), 3U) << output.Console;
        for (int shot = 1; shot <= 3; ++shot) {
            const SegyioFile peer = SegyioFile::Read(job.Path(QString("shot%1.sgy").arg(shot)));
            for (int channel = 0; channel < 4; ++channel) {
                const std::vector<double> samples = output.Samples(shot - 1, channel);
                EXPECT_EQ(samples, peer.Traces[channel].Samples);
                EXPECT_EQ(output.Records[shot - 1][channel].Header.FieldFile, shot);
            }
        }
        EXPECT_THAT(output.Console, HasSubstr("   Input will be DAQ III SEGY"));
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
        job.NewFlow().Then<SbRealTimeInput>({{"InputMode", 1},
                                             {"FileName", QString("Field/b.%1").arg(suffix)},
                                             {"DataFormat", format},
                                             {"StripAux", format == 1}});
        const JobOutput output = job.Collect(JobStop::AfterRecord(2));
        ASSERT_EQ(output.Records.size(), 2U) << output.Console;
        const std::vector<double> first = output.Samples(0, 0);
        if (format == 1) {
            EXPECT_EQ(output.Records[0].TraceCount(), 4);
            EXPECT_EQ(output.Records[0][0].Header.FieldFile, 2);
            EXPECT_EQ(output.Records[1][0].Header.FieldFile, 3);
        } else {
            EXPECT_EQ(first[0], 201);
            EXPECT_EQ(output.Samples(1, 2)[0], 303);
        }
        EXPECT_THAT(output.Console,
                    HasSubstr(QString(" Processing record 1  -  b.%1").arg(suffix).toStdString()));
    }
}

TEST(RealTimeInput, ShowsAFileNameThatHoldsPerCentSignsAsItIs)
{
    for (const QString name : {"shot%1.dat", "shot%2.dat", "shot%4%3.dat"}) {
        LiveJob job;
        job.Write(name, Seg2Shot(1).Bytes());
        job.NewFlow().Then<SbRealTimeInput>(
            {{"InputMode", 1}, {"FileName", "Field/" + name}, {"DataFormat", 5}});
        const JobOutput output = job.Collect(JobStop::AfterRecord(1));
        ASSERT_EQ(output.Records.size(), 1U) << output.Console;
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
    shot.Write(scratch.Path("aram.sgy"));
    const QByteArray bytes = scratch.Read("aram.sgy");
    const JobOutput output = job.Collect(JobStop::AfterRecord(1).Alongside([&] {
        QFile file(job.Path("aram.SGY"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(bytes.left(3600 + 100));
        file.flush();
        std::this_thread::sleep_for(1s);
        file.write(bytes.mid(3600 + 100));
    }));
    ASSERT_EQ(output.Records.size(), 1U) << output.Console;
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
        static int age = 100;
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-(age -= 10)),
                                     QFileDevice::FileModificationTime));
    }
    const JobOutput output = job.Collect(JobStop::AfterRecord(4));
    ASSERT_EQ(output.Records.size(), 4U) << output.Console;
    EXPECT_EQ(output.Samples(0, 0)[0], 11);
    EXPECT_EQ(output.Samples(1, 0)[0], (11 + 21) / 2.0);
    EXPECT_EQ(output.Samples(2, 1)[2], (12 + 22 + 62) / 3.0 + 1);
    EXPECT_EQ(output.Samples(3, 0)[0], 41);
    EXPECT_THAT(output.Console, HasSubstr(" Input src line 7 src location 100 - summing  2  records"));
    EXPECT_THAT(output.Console, HasSubstr(" Input src line 7 src location 100 - summing  3  records"));
}

// The user's stop ends either wait: for the first file, in the job's initialisation, and for a later one.
// The job ends soon, with the records it had, each once.
TEST(RealTimeInput, AStopWhileItWaitsEndsTheInputWithTheRecordsItHad)
{
    LiveJob job;
    job.NewFlow().Then<SbRealTimeInput>(Watched());
    const JobOutput none = job.Collect(JobStop::After(500ms));
    EXPECT_EQ(none.Result, JobResult::Stopped) << none.Console;
    EXPECT_TRUE(none.Records.empty());
    EXPECT_THAT(none.Console, testing::Not(HasSubstr("rror")));
    EXPECT_LT(none.EndedAfterStop.value_or(99s), 2s);

    DaqShot(1).Write(job.Path("a.sgy"));
    DaqShot(2).Write(job.Path("b.sgy"));
    ASSERT_TRUE(MakeOlder(job.Path("a.sgy")));
    job.NewFlow().Then<SbRealTimeInput>(Watched());
    const JobOutput output = job.Collect(JobStop::AfterRecord(2, 800ms));
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    ASSERT_EQ(output.Records.size(), 2U) << output.Console;
    EXPECT_EQ(output.Records[0][0].Header.FieldFile, 1);
    EXPECT_EQ(output.Records[1][0].Header.FieldFile, 2);
    EXPECT_EQ(output.Samples(1, 3), DaqShot(2).Traces[3].Samples);
    EXPECT_LT(output.EndedAfterStop.value_or(99s), 2s);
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
        const JobOutput output = job.Collect();
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(text));
    }
    // A file of another shape ends the job.
    DaqShot(1).Write(job.Path("a.sgy"));
    SegyioFile other = DaqShot(2);
    other.IntervalMicroseconds = 1001;
    other.Write(job.Path("b.sgy"));
    ASSERT_TRUE(MakeOlder(job.Path("a.sgy")));
    job.NewFlow().Then<SbRealTimeInput>(Watched());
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
    EXPECT_EQ(step.ReaderDelay(), -10);
    step.DelayTime = 0;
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
                                  EXPECT_TRUE(dialog.Window().isVisible());
                                  dialog.Choose("Format", "Sercel SEGD");
                                  dialog.Click("Ok");
                              }));
    EXPECT_THAT(prompts.ShownText(), testing::HasSubstr("DataFormat must be one of"));
    EXPECT_EQ(step.DataFormat, 1);
    EXPECT_TRUE(step.OrderByFileName);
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
            const QString name = QString("%1.dat").arg(QChar('a' + shot));
            job.Write(name, Seg2Shot(shot).Bytes());
            QFile file(job.Path(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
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
    ASSERT_TRUE(QFile::resize(rt, 3600));
    const JobOutput first = acquire(1, 3);
    ASSERT_TRUE(first.Completed()) << first.Console;
    EXPECT_THAT(fieldFiles(), ElementsAre(1, 2, 3));

    ASSERT_TRUE(QFile::remove(SegyIndex::IndexPath(rt)));
    for (int shot = 1; shot <= 3; ++shot)
        QFile::remove(job.Path(QString("shot%1.sgy").arg(shot)));
    const JobOutput second = acquire(4, 5);
    ASSERT_TRUE(second.Completed()) << second.Console;
    EXPECT_THAT(second.Console, HasSubstr("it is indexed from its data"));
    EXPECT_THAT(fieldFiles(), ElementsAre(1, 2, 3, 4, 5)) << second.Console;
}
