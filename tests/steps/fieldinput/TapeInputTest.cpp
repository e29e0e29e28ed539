/*
 * Runs the tape input step against a drive backed by an image file, and checks the archive copies,
 * the records, the console and the dialogs. TapeJob sets up the image, the tape layer and the
 * port; a test fills the image with tape blocks and marks and may append to it while the job runs.
 * The step copies a tape file to a numbered archive file, and its records must equal those that
 * Imported gets from the same bytes through the SEG-D import. At the end of the data the step
 * waits for more, so runs that get there are ended by a JobStop.
 */
#include "FieldJob.h"
#include "base/OutputLock.h"
#include "steps/fieldinput/SbSegdImport.h"
#include "steps/fieldinput/SbVTapeInput.h"
#include "steps/fieldinput/TapeDialogs.h"
#include "support/core/FailingDisk.h"
#include "support/core/Pictures.h"
#include "support/fieldfiles/TapeImages.h"
#include "support/widgets/Driver.h"
#include "voklib/devices/ScsiPort.h"
#include "voklib/devices/tapelayer/TapeLayer.h"

#include <QFile>
#include <QLineEdit>

#include <thread>

using namespace std::chrono_literals;

namespace {

// The two routes to the drive, by device number or through SCSI. They read into buffers of
// different sizes, which decides the longest block that a job can take.
enum class Way { Numbered, Scsi };

/// A job whose host has one tape drive, reached by either path, on an image in the project.
struct TapeJob : FieldJob
{
    // The defaults give an empty tape on the numbered device. A scanBufferSize of 0 means a host
    // without the scan-buffer driver, which limits the block length on the SCSI path.
    explicit TapeJob(Way way = Way::Numbered, const QByteArray& tape = {}, int scanBufferSize = 0)
        : System(TapeLayer::Options{.AspiPlatform = way == Way::Scsi,
                                    .AspiInstalled = way == Way::Scsi,
                                    .ScanBufferSize = scanBufferSize})
    {
        // Both folders are made before the image is written, as writing a file does not create its
        // folder. mkpath adds missing parents and accepts a folder that is already there.
        QDir().mkpath(Path(""));
        QDir().mkpath(Archive(""));
        Image = Path("tape.img");
        WriteFileBytes(Image, tape);
        TapeDriveSettings settings;
        settings.ImagePath = Image;
        // The drive gets a device number as well as a SCSI target, so both ways reach the same
        // image and the way changes nothing but the options of the layer.
        System.AddDrive({.Settings = settings, .DeviceNumber = 0, .Target = 4});
        Drives = std::make_unique<ScsiPort>(&Console, System);
        // This is a borrowed pointer; Drives keeps the ownership. A test sets it to null to run
        // the job on a host without drives.
        TapeDrives = Drives.get();
    }

    QString Archive(const QString& name) const { return Project.Path("Seismic/Archive/" + name); }
    QString DriveName() const { return Drives->Drives().at(0)->DisplayName(); }
    // Puts the caller's settings after the defaults, so that a repeated name such as DisplayName
    // or TargetDir overrides the value given here.
    Settings Parameters(const Settings& more = {}) const
    {
        Settings settings{{"DisplayName", DriveName()}, {"TargetDir", Archive("line.sgd")}};
        settings.insert(settings.end(), more.begin(), more.end());
        return settings;
    }

    // Declared before Drives, so it is destroyed after the port that was built on it. Keep this
    // order.
    TapeLayer System;
    std::unique_ptr<ScsiPort> Drives;
    QString Image;
};

/// Ten seismic channels of 1001 samples: some 46 KB, two tape blocks.
QByteArray Shot(int number)
{
    SegdFile file = SercelShot(number);
    file.RecordLengthMs = 2000;
    file.ChannelSets[1].Channels = 10;
    // The values differ by channel index, sample and shot number, so swapped traces or records
    // show up in a comparison. For shot 1, index 2 and sample 20 the value is (20 * 5) % 97 + 1 =
    // 4. Adding 3 to the index keeps index 0 from giving a constant trace.
    file.Samples = [number](int index) {
        std::vector<float> samples(1001);
        for (int sample = 0; sample < 1001; ++sample)
            samples[sample] = static_cast<float>((sample * (index + 3)) % 97) + static_cast<float>(number);
        return samples;
    };
    return file.Bytes();
}

/// What the SEG-D import gives on the same files.
JobOutput Imported(const std::vector<QByteArray>& files)
{
    FieldJob job;
    // The letters a, b, c keep the name order equal to the order of the list, since the import
    // reads its files by name. More than 26 files would run past z.
    for (int index = 0; index < std::ssize(files); ++index)
        job.Write(QString("%1.sgd").arg(QChar('a' + index)), files[index]);
    job.NewFlow().Then<SbSegdImport>(FieldFiles("a.sgd"));
    return RequireCompleted(job.Collect());
}

// The count checks are ASSERTs because the loops index into both outputs. A failed ASSERT leaves
// this helper but not the calling test, which goes on with its own checks.
void ExpectSameRecords(const JobOutput& expected, const JobOutput& actual)
{
    ASSERT_EQ(actual.Records.size(), expected.Records.size()) << actual.Console;
    for (int record = 0; record < std::ssize(expected.Records); ++record) {
        ASSERT_EQ(actual.Records[record].TraceCount(), expected.Records[record].TraceCount());
        for (int trace = 0; trace < expected.Records[record].TraceCount(); ++trace) {
            EXPECT_TRUE(actual.Trace(record, trace).Header == expected.Trace(record, trace).Header);
            EXPECT_EQ(actual.Samples(record, trace), expected.Samples(record, trace));
        }
    }
}

} // namespace

// Holds no state; it lets a test run once for the numbered device and once for the SCSI path.
class TapeInputPaths : public testing::TestWithParam<Way>
{};

INSTANTIATE_TEST_SUITE_P(Tapes, TapeInputPaths, testing::Values(Way::Numbered, Way::Scsi));

TEST_P(TapeInputPaths, CopiesEveryTapeFileWholeAndReadsTheCopiesAsTheImportDoes)
{
    const std::vector<QByteArray> shots{Shot(1), Shot(2), Shot(3)};
    ASSERT_GT(shots[0].size(), 32768) << "the files should span several blocks";
    QByteArray tape;
    for (const QByteArray& shot : shots)
        tape += TapeFile(shot);
    TapeJob job(GetParam(), tape);
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    // After the third record the step would wait for a fourth, so the stop has to end the job. A
    // stop during that wait counts as a completed run, not as a stopped one.
    const JobOutput output = job.Collect(JobStop::AfterRecord(3));
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    // The copies take the name of TargetDir with a five-digit number before the suffix: line.sgd
    // gives line_00001.sgd. They must equal the shot byte for byte, without the framing that
    // TapeFile adds.
    for (int shot = 1; shot <= 3; ++shot)
        EXPECT_EQ(ReadFileBytes(job.Archive(QString("line_%1.sgd").arg(shot, 5, 10, QChar('0')))),
                  shots[shot - 1]);
    ExpectSameRecords(Imported(shots), output);
    EXPECT_THAT(output.Console, HasSubstr("Copied FFID 2 to file 2"));
    EXPECT_THAT(ReadFileBytes(job.Archive("DeveloperLog.txt")).toStdString(),
                HasSubstr("calling: InputTape->Read()"));
}

// A recorder writes the tape while the job reads it: a block at a time, one of them in two parts.
TEST_P(TapeInputPaths, ReadsRecordsThatArriveWhileItWaits)
{
    const std::vector<QByteArray> shots{Shot(1), Shot(2), Shot(3)};
    TapeJob job(GetParam(), TapeFile(shots[0]));
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    const JobOutput output = job.Collect(JobStop::AfterRecord(3).Alongside([&] {
        // Runs beside the job. 40000 bytes reach past the first block of 32768 and end inside the
        // second, so the step meets a block that is cut off. The pauses give it time to read up to
        // that point and wait before the rest arrives.
        for (int shot = 1; shot < 3; ++shot) {
            std::this_thread::sleep_for(700ms);
            const QByteArray file = TapeFile(shots[shot]);
            AppendToTape(job.Image, file.left(40000));
            std::this_thread::sleep_for(700ms);
            AppendToTape(job.Image, file.mid(40000));
        }
    }));
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    ExpectSameRecords(Imported(shots), output);
    for (int shot = 1; shot <= 3; ++shot)
        EXPECT_EQ(ReadFileBytes(job.Archive(QString("line_%1.sgd").arg(shot, 5, 10, QChar('0')))),
                  shots[shot - 1]);
    EXPECT_THAT(output.Console, HasSubstr("Waiting on input..."));
}

// A recorder that ends its data with two marks: the step reads the second, steps back over it once, and
// reads what is added after it.
TEST_P(TapeInputPaths, StepsBackOnceOverASecondFileMark)
{
    // TapeFile already ends with a file mark, so the extra one makes two in a row.
    TapeJob job(GetParam(), TapeFile(Shot(1)) + TapeFileMark());
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    const JobOutput output = job.Collect(JobStop::AfterRecord(2).Alongside([&] {
        // Leaves the step time to read both marks and step back before the second shot lands on
        // the tape. Without the pause the shot could arrive before the step has looked past the
        // marks.
        std::this_thread::sleep_for(1500ms);
        AppendToTape(job.Image, TapeFile(Shot(2)));
    }));
    ASSERT_EQ(output.Records.size(), 2U) << output.Console;
    EXPECT_EQ(output.Trace(1).Header.FieldFile, 2);
    const QString log = QString::fromLatin1(ReadFileBytes(job.Archive("DeveloperLog.txt")));
    // The single step back must not be repeated while the step polls. The three marks counted next
    // are the one after the first record, the second one, and that second one again after the step
    // back.
    EXPECT_EQ(log.count("calling: InputTape->SkipFiles(-1)"), 1);
    EXPECT_GE(log.count("received InputTape->EofMark"), 3) << "the second mark is read again";
}

// The stop comes while the step waits for a third record: the job ends with the two it had, and a
// record half on the tape is neither copied nor lost to the next job.
TEST(TapeInput, AStopDuringTheWaitGivesNoFurtherRecord)
{
    const QByteArray third = TapeFile(Shot(3));
    TapeJob job(Way::Numbered, TapeFile(Shot(1)) + TapeFile(Shot(2)) + third.left(40000));
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    // The stop comes 1200 ms after the second record, when the step has met the half-written third
    // one and is waiting for its end.
    const JobOutput output = job.Collect(JobStop::AfterRecord(2, 1200ms));
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    ASSERT_EQ(output.Records.size(), 2U);
    EXPECT_EQ(output.Trace(1).Header.FieldFile, 2);
    EXPECT_FALSE(QFile::exists(job.Archive("line_00003.sgd")));

    AppendToTape(job.Image, third.mid(40000));
    // The same flow and drive run again. The tape goes on at the start of the third record, so the
    // first job must have left it there and not behind the part it had read.
    const JobOutput next = job.Collect(JobStop::AfterRecord(1));
    ASSERT_EQ(next.Records.size(), 1U) << next.Console;
    EXPECT_EQ(next.Trace(0).Header.FieldFile, 3);
    EXPECT_EQ(ReadFileBytes(job.Archive("line_00003.sgd")), Shot(3));
}

// The first record is still being recorded when the job starts, so the step is making its first copy in
// the job's initialisation when the user stops it. The stop ends the job, with no record, and the next job
// copies the record whole.
TEST(TapeInput, AStopWhileItMakesTheFirstCopyEndsTheJobWithNoRecord)
{
    const QByteArray first = TapeFile(Shot(1));
    TapeJob job(Way::Numbered, first.left(40000));
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    const auto start = std::chrono::steady_clock::now();
    // The copy is written under a new name, and takes its own once it is whole.
    const auto archived = [&] { return QDir(job.Archive("")).entryList(QDir::Files | QDir::Hidden); };
    // The stop waits for two things: the unfinished copy exists, and 700 ms have passed, so the
    // step has used up the 40000 bytes and waits for more. The name of the unfinished copy begins
    // with a dot, which is why the listing includes hidden files.
    const JobOutput output = job.Collect(JobStop::WhileInitializing([&] {
        return !archived().filter(".line_00001.sgd.").isEmpty() &&
               std::chrono::steady_clock::now() - start > 700ms;
    }));
    EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
    EXPECT_TRUE(output.Records.empty());
    EXPECT_TRUE(output.EndedAfterStop) << "the job ended before its stop";
    // The filter matches the finished name and the hidden one, so the unfinished copy must be gone
    // as well. DeveloperLog.txt does not match and may stay.
    EXPECT_THAT(archived().filter("line_"), testing::IsEmpty());
    // Matches both "Error" and "error".
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("rror")));

    AppendToTape(job.Image, first.mid(40000));
    const JobOutput next = job.Collect(JobStop::AfterRecord(1));
    ASSERT_EQ(next.Records.size(), 1U) << next.Console;
    EXPECT_EQ(next.Trace(0).Header.FieldFile, 1);
    EXPECT_EQ(ReadFileBytes(job.Archive("line_00001.sgd")), Shot(1));
}

TEST(TapeInput, AFirstBlockThatCannotBeReadFailsTheJob)
{
    // A length that no block may have.
    TapeJob job(Way::Numbered, TapeWord(1 << 24) + QByteArray(64, 'x'));
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    const JobOutput output = job.Collect(JobStop::AfterRecord(1));
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("error reading input tape STEPBRD FILE TAPE - job will abort"));
    // A block that is merely cut off makes the step wait for its end. An impossible length must
    // fail at once, since no later data could make it valid.
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("Waiting on input...")));
}

TEST(TapeInput, ABlockLongerThanTheCopyBufferIsCopiedWholeOrRefused)
{
    // One tape block of some 680 KB, longer than the 512 KiB copy buffer.
    SegdFile file = SercelShot(1);
    file.RecordLengthMs = 2000;
    file.ChannelSets[1].Channels = 160;
    const QByteArray shot = file.Bytes();
    // Guards the premise of the test: at 512 KiB or less the block would fit the copy buffer and
    // the case would go untested.
    ASSERT_GT(shot.size(), 524288);

    // A scan-buffer driver of 1 MiB lets the SCSI path read the block whole.
    TapeJob whole(Way::Scsi, TapeFile(shot, static_cast<int>(shot.size())), 1 << 20);
    whole.NewFlow().Then<SbVTapeInput>(whole.Parameters());
    const JobOutput read = whole.Collect(JobStop::AfterRecord(1));
    EXPECT_FALSE(read.Failed()) << read.Console;
    EXPECT_EQ(ReadFileBytes(whole.Archive("line_00001.sgd")), shot);
    ASSERT_EQ(read.Records.size(), 1U);
    EXPECT_EQ(read.Records[0].TraceCount(), 160);

    // The numbered device reads into 128 KiB, the SCSI path without the driver into the 512 KiB that the
    // manager lends: the block is refused, not cut.
    for (const auto& [way, message] :
         {std::pair(Way::Numbered, "the tape block is longer than the read buffer "
                                   "of 131072 bytes"),
          std::pair(Way::Scsi, "block size (524288) too large for drive.")}) {
        // The shot's full size is passed as the block length, so the whole file becomes one block.
        // The scan buffer stays at its default of 0, unlike in the run above.
        TapeJob refused(way, TapeFile(shot, static_cast<int>(shot.size())));
        refused.NewFlow().Then<SbVTapeInput>(refused.Parameters());
        const JobOutput output = refused.Collect(JobStop::AfterRecord(1));
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(message));
        EXPECT_THAT(output.Console, HasSubstr("error reading input tape STEPBRD FILE TAPE - job will abort"));
        // A copy of exactly 524288 bytes would mean that the block had been cut at the buffer size
        // and kept.
        EXPECT_NE(ReadFileBytes(refused.Archive("line_00001.sgd")).size(), 524288);
    }
}

TEST(TapeInput, RefusesWhatItCannotRun)
{
    // Builds a new job for the call, so the refusals do not affect one another. The given settings
    // come last and override the usual ones; drives = false takes the drives away from the host.
    const auto failure = [](const Settings& settings, bool drives = true) {
        TapeJob job(Way::Numbered, TapeFile(Shot(1)));
        if (!drives)
            job.TapeDrives = nullptr;
        Settings all = job.Parameters();
        all.insert(all.end(), settings.begin(), settings.end());
        job.NewFlow().Then<SbVTapeInput>(all);
        const JobOutput output = job.Collect();
        EXPECT_TRUE(output.Failed());
        return output.Console;
    };
    EXPECT_THAT(failure({{"TargetDir", "/tmp/line.segy"}}),
                HasSubstr("base filename for archive files has not been specified. Job will abort"));
    // This is the name that the dialog stores when no drive is chosen, so a step left in that
    // state is refused when it runs.
    EXPECT_THAT(failure({{"DisplayName", "Virtual Tape Input"}}),
                HasSubstr("input tape Virtual Tape Input not found."));
    EXPECT_THAT(failure({}, false), HasSubstr("not found."));
}

TEST(TapeInput, AFailedWriteOfACopyFailsTheJob)
{
    int copyFaults = 0;
    // Makes the first disk call fail, then the second, and so on, with a new job for each turn.
    // The loop ends when a run finishes without reaching the failing call, so no count has to be
    // kept up to date here.
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        TapeJob job(Way::Numbered, TapeFile(Shot(1)));
        job.NewFlow().Then<SbVTapeInput>(job.Parameters());
        std::optional<JobOutput> output;
        bool failed = false;
        std::string call;
        {
            // The fault is confined to this block, so the checks below look at the archive with a
            // working disk. Failed has to be asked while the object still exists.
            const FailingDisk disk(job.Archive(""), failAt);
            output = job.Collect(JobStop::AfterRecord(1));
            failed = disk.Failed();
            call = FailingDisk::FailedCall();
        }
        if (!failed)
            break;
        // Faults in other files of the archive folder are passed over. The hidden name of an
        // unfinished copy contains this text too, so writes made before the rename are covered.
        if (call.find("line_00001.sgd") != std::string::npos) {
            ++copyFaults;
            EXPECT_TRUE(output->Failed()) << call;
            EXPECT_THAT(output->Console, HasSubstr("error writing to output file"));
            EXPECT_FALSE(QFile::exists(job.Archive("line_00001.sgd"))) << call << output->Console;
        }
    }
    // Without this count the test would pass even if no fault had ever hit the copy.
    EXPECT_GE(copyFaults, 2) << "the writes of the copy and its close";
}

TEST(TapeInput, AnArchiveThatAnotherJobIsFillingIsRefused)
{
    TapeJob job(Way::Numbered, TapeFile(Shot(1)));
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    // The lock is taken on the base name line.sgd, not on a numbered copy, so it covers the whole
    // series.
    const OutputLock other(job.Archive("line.sgd"));
    ASSERT_TRUE(other.IsHeld());
    const JobOutput output = job.Collect(JobStop::AfterRecord(1));
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("is writing output " + job.Archive("line.sgd").toStdString()));
    // The refusal comes before the job leaves a visible file in the archive, be it a copy or the
    // log.
    EXPECT_THAT(QDir(job.Archive("")).entryList(QDir::Files), testing::IsEmpty());
}

TEST(TapeInput, NumbersCopiesAfterTheLargestAndFindsTheFieldFile)
{
    ScratchFolder folder;
    folder.Write("line_00003.sgd", "");
    folder.Write("other_00011.sgd", "");
    folder.Write("note_00099.txt", "");
    // The largest number among the .sgd files is 11, so the next is 12. The name before the number
    // does not matter, but the suffix does: the 99 of the .txt file is ignored. A folder that does
    // not exist starts at 1.
    EXPECT_EQ(SbVTapeInput::FindNextSequence(folder.Path("line.sgd")), 12);
    EXPECT_EQ(SbVTapeInput::FindNextSequence(folder.Path("empty/line.sgd")), 1);

    QByteArray header(64, '\0');
    // The first two bytes hold the number as four decimal digits, one in each half byte, so 0x12
    // 0x34 reads as 1234 and not as 4660.
    header[0] = 0x12;
    header[1] = 0x34;
    EXPECT_EQ(SbVTapeInput::FieldFileNumber(header), 1234);
    // FF FF points to a longer number in the next header block. The header announces no such block
    // yet, so the result stays 65535.
    header[0] = header[1] = char(0xFF);
    EXPECT_EQ(SbVTapeInput::FieldFileNumber(header), 65535);
    header[11] = 0x10; // one additional general header block
    header[32] = 0x01;
    header[33] = 0x02;
    header[34] = 0x03;
    // The three bytes at 32 to 34 form a binary number, high byte first: 1 * 65536 + 2 * 256 + 3 =
    // 66051.
    EXPECT_EQ(SbVTapeInput::FieldFileNumber(header), 0x010203);
}

TEST(TapeInput, ALabelBeforeTheRecordIsLeftOutOfTheCopy)
{
    QByteArray label(128, 'L');
    label[3] = '1';
    // No file mark follows the label, so it is the first block of the same tape file as the shot,
    // and the step has to tell the two apart within that file.
    TapeJob job(Way::Numbered, TapeBlock(label) + TapeFile(Shot(5)));
    job.NewFlow().Then<SbVTapeInput>(job.Parameters());
    const JobOutput output = job.Collect(JobStop::AfterRecord(1));
    ASSERT_EQ(output.Records.size(), 1U) << output.Console;
    // The copy is number 1 although the shot is field file 5: archive numbers follow the order of
    // copying, not the recorder's numbers.
    EXPECT_EQ(ReadFileBytes(job.Archive("line_00001.sgd")), Shot(5));
}

TEST(TapeInputDialog, ChoosesADriveAndStoresOnOk)
{
    TapeJob job(Way::Numbered, TapeFile(Shot(1)));
    SbVTapeInput step;
    step.SetDefaults(&job.Console, {});
    step.TakeTapeDrives(job.Drives.get());
    step.UseDelay = true;
    step.DelayTime = 30;
    const bool opened = InModalDialog(
        [&] { step.EditParameters(); },
        [&](const Driver& dialog) {
            SavePicture(dialog.Window(), "tape-input");
            EXPECT_EQ(dialog.Text("InputName"), "");
            dialog.Click("TapeCtrl"); // nothing to control yet: no dialog, no crash
            // The click opens a second modal dialog and does not return until that one closes, so
            // it runs inside its own InModalDialog.
            InModalDialog([&] { dialog.Click("TapeBrowse"); },
                          [&](const Driver& select) {
                              EXPECT_THAT(select.Entries("DriveList"), ElementsAre(job.DriveName()));
                              select.Choose("DriveList", job.DriveName());
                              select.Click("Close");
                          });
            EXPECT_EQ(dialog.Text("InputName"), job.DriveName());
            dialog.Click("Ok");
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(step.DisplayName, job.DriveName());
    EXPECT_EQ(step.GetLabel(), job.DriveName());
    EXPECT_EQ(step.DelayTime, 30);
    // The drive chosen in the dialog is left open after Ok.
    EXPECT_TRUE(job.Drives->Drives()[0]->IsOpen());

    // A drive that the registry no longer has, and a list closed without a choice.
    job.Console.Clear();
    step.DisplayName = "    Tape9            OLD DRIVE";
    // Clears the drive left from the first dialog, so that the step has to find its drive by the
    // name set above.
    step.InputTape = nullptr;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("InputName"), "");
                                  InModalDialog([&] { dialog.Click("TapeBrowse"); },
                                                [&](const Driver& select) { select.Click("Close"); });
                                  EXPECT_EQ(dialog.Text("InputName"), "");
                                  dialog.Click("Ok");
                              }));
    EXPECT_THAT(job.Console.Errors(),
                ElementsAre("Tape drive     Tape9            OLD DRIVE not available."));
    // Ok without a choice replaces the unknown name by the placeholder, so the missing drive is
    // not kept in the parameters.
    EXPECT_EQ(step.DisplayName, "Virtual Tape Input");

    job.Console.Clear();
    step.TakeTapeDrives(nullptr);
    // Called without a dialog driver: with no drives the step reports the error and returns. A
    // modal dialog opened here would wait for a user.
    step.EditParameters();
    EXPECT_THAT(job.Console.Errors(), ElementsAre("tape drive inaccessible. Please check scsi connections."));
}

TEST(TapeInputDialog, TheControllerSkipsByItsCount)
{
    TapeJob job(Way::Numbered, TapeBlock("a") + TapeBlock("b") + TapeBlock("c") + TapeFileMark());
    TapeDevice& drive = *job.Drives->Drives()[0];
    ASSERT_TRUE(drive.Open(OpenMode::Read));
    TapeMiniControl control(nullptr, &job.Console, drive);
    Driver driver(control);
    SavePicture(control, "tape-control");
    auto& count = driver.Find<QLineEdit>("SkipCount");
    // A minus sign is dropped, and text without a number or an empty field becomes 1, so the count
    // stays positive. Direction comes from the buttons. Keep the entry "2" last, as the skip below
    // uses the count that this loop leaves behind.
    const std::pair<QString, QString> entries[] = {{"-3", "3"}, {"x", "1"}, {"", "1"}, {"2", "2"}};
    for (const auto& [typed, kept] : entries) {
        count.setText(typed);
        EXPECT_EQ(driver.Text("SkipCount"), kept) << typed.toStdString();
    }
    driver.Click("ForwardSkipBlock");
    // Skipping two blocks passes a and b, so the next read gives c. A count of 1 would give b.
    ASSERT_TRUE(drive.Read());
    EXPECT_EQ(drive.Buffer()[0], 'c');
    driver.Click("ReverseSkipFile");
    driver.Click("Rewind");
    EXPECT_THAT(job.Console.Messages(), testing::IsSupersetOf({QString("Forward skipped 2 blocks"),
                                                               QString("Rewind STEPBRD FILE TAPE")}));
}

// A delay below a second gives no longer pause once the tape holds no more records; the job says so, and
// copies and reads the tape as with a delay of a second.
TEST(TapeInput, ADelayBelowASecondIsWarnedOfAndRunsAsWithout)
{
    const std::vector<QByteArray> shots{Shot(1), Shot(2)};
    // 1 is the smallest delay that takes effect, so it must run without the warning, while 0 and
    // -5 must give it.
    for (const int delay : {0, -5, 1}) {
        SCOPED_TRACE(delay);
        TapeJob job(Way::Numbered, TapeFile(shots[0]) + TapeFile(shots[1]));
        job.NewFlow().Then<SbVTapeInput>(job.Parameters({{"UseDelay", true}, {"DelayTime", delay}}));
        const JobOutput output = job.Collect(JobStop::AfterRecord(2));
        EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
        ExpectSameRecords(Imported(shots), output);
        const bool warned = output.Console.find("is below 1 s, and the tape is polled as often as without "
                                                "UseDelay") != std::string::npos;
        // Checks both directions: the warning must appear below 1 s and must be absent at 1 s.
        EXPECT_EQ(warned, delay < 1);
    }
}
