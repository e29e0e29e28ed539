/*
 * Checks tape access from the image file up to the drives a program sees. TapeImage holds blocks
 * and file marks in a file, TapeLayer plays the operating system with its drives, and ScsiPort
 * searches that system and owns the drives it finds. Drives are reached either by device number or
 * through ASPI by adapter and target. Both ways must keep the same count of files and blocks and
 * tell a file mark from the end of the data.
 */
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/fieldfiles/TapeImages.h"
#include "voklib/devices/ScsiPort.h"
#include "voklib/devices/TapeAspi.h"
#include "voklib/devices/TapeSpti.h"
#include "voklib/devices/tapelayer/TapeLayer.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Keeps the low-level lines too.
struct TapeConsole : RecordingConsole
{
    QStringList Low;
    void LowLevel(const QString& text) override { Low << text; }
};

QByteArray Filled(int size, char value) { return QByteArray(size, value); }

class TapeTest : public testing::Test
{
protected:
    ScratchFolder folder;
    TapeConsole console;

    // A test that needs two images must give the second another name, or it would overwrite the
    // first.
    TapeDriveSettings Image(const QByteArray& bytes, const QString& name = "tape.img")
    {
        TapeDriveSettings settings;
        settings.ImagePath = folder.Write(name, bytes);
        return settings;
    }
    /// Five blocks of 10 to 50 bytes, a file mark, one block and a file mark.
    QByteArray TwoFiles() const
    {
        // Each block is filled with its own digit and has its own length, so a read shows by both
        // where the tape stands.
        QByteArray bytes;
        for (int block = 1; block <= 5; ++block)
            bytes += TapeBlock(Filled(10 * block, char('0' + block)));
        return bytes + TapeFileMark() + TapeBlock("last") + TapeFileMark();
    }
};

} // namespace

TEST_F(TapeTest, TheImageReadsBlocksMarksAndTheEndOfDataInBothDirections)
{
    TapeImage image(Image(TwoFiles()));
    // Larger than the longest block of 50 bytes, so the lengths below are those of the blocks and
    // not of the buffer.
    std::array<char, 64> buffer{};
    for (int block = 1; block <= 5; ++block) {
        const TapeImage::Read read = image.ReadBlock(buffer);
        ASSERT_EQ(read.What, TapeImage::Outcome::Done);
        EXPECT_EQ(read.Length, 10 * block);
        EXPECT_EQ(buffer[0], '0' + block);
    }
    EXPECT_EQ(image.ReadBlock(buffer).What, TapeImage::Outcome::FileMark);
    // Spacing stops once it has crossed a mark, before any block is counted. The tape now stands
    // behind block 5, so two blocks back leads to block 4 with its 40 bytes.
    EXPECT_EQ(image.SpaceBlocks(-3).What, TapeImage::Outcome::FileMark) << "back over the mark first";
    EXPECT_EQ(image.SpaceBlocks(-2).Done, 2);
    EXPECT_EQ(image.ReadBlock(buffer).Length, 40);
    // Goes forward over blocks to the far side of the mark, where the 4-byte block begins.
    EXPECT_EQ(image.SpaceFiles(1).Done, 1);
    EXPECT_EQ(image.ReadBlock(buffer).Length, 4);
    EXPECT_EQ(image.ReadBlock(buffer).What, TapeImage::Outcome::FileMark);
    EXPECT_EQ(image.ReadBlock(buffer).What, TapeImage::Outcome::EndOfData);
    // The tape has only two marks, so the third step back ends at the start.
    EXPECT_EQ(image.SpaceFiles(-3).What, TapeImage::Outcome::BeginningOfTape);
    EXPECT_EQ(image.Position(), 0);
}

TEST_F(TapeTest, ABlockNotYetWholeIsTheEndOfDataUntilItIs)
{
    const QByteArray block = TapeBlock(Filled(100, 'x'));
    // The first 60 bytes contain the start of the block but not its end, as when another program
    // is still writing the image.
    TapeDriveSettings settings = Image(block.left(60));
    TapeImage image(settings);
    std::array<char, 100> buffer{};
    EXPECT_EQ(image.ReadBlock(buffer).What, TapeImage::Outcome::EndOfData);
    // The earlier read must not have moved the position, or the completed block would be missed.
    AppendToTape(settings.ImagePath, block.mid(60));
    EXPECT_EQ(image.ReadBlock(buffer).Length, 100);

    // Lengths that disagree, or that no block may have, are damage, not data.
    const QByteArray damaged[] = {TapeWord(5) + "abcde" + TapeWord(6), TapeWord(1 << 24) + Filled(8, 0)};
    for (const QByteArray& bytes : damaged) {
        // Written under another name so that the image still in use above is left alone.
        TapeImage bad(Image(bytes, "bad.img"));
        EXPECT_EQ(bad.ReadBlock(buffer).What, TapeImage::Outcome::Damaged);
    }
}

TEST_F(TapeTest, AWriteCutsTheImageAndTheLastStretchOfTheMediumWarns)
{
    TapeDriveSettings settings = Image(TwoFiles());
    // 70 KiB is 71680 bytes. The first write leaves over 71000 free; the second leaves about 61500
    // and gives the warning, though it is written; the third would need more than is left.
    settings.Capacity = 70 * 1024;
    TapeImage image(settings);
    ASSERT_EQ(image.SpaceBlocks(2).Done, 2);
    EXPECT_EQ(image.WriteBlock(Filled(100, 'w')), TapeImage::Outcome::Done);
    // The file now ends where the write ended: the later blocks and marks of the old tape are
    // gone.
    EXPECT_EQ(ReadFileBytes(settings.ImagePath).size(), image.Position());
    EXPECT_EQ(image.WriteBlock(Filled(10000, 'w')), TapeImage::Outcome::EarlyWarning);
    EXPECT_EQ(image.WriteBlock(Filled(65000, 'w')), TapeImage::Outcome::EndOfMedium);
    // The setting is changed on the image in use and must take effect at the next write.
    image.Settings().WriteProtected = true;
    EXPECT_EQ(image.WriteFileMarks(1), TapeImage::Outcome::WriteProtected);
}

TEST_F(TapeTest, NumberedDrivesAreFoundUpToTheFirstGapAndByTheirWholeDisplayName)
{
    TapeLayer system;
    // Device numbers are tried upward from 0. Number 1 is missing, so drive 2 is not found.
    system.AddDrive({.Settings = Image(TwoFiles()), .DeviceNumber = 0});
    system.AddDrive({.Settings = Image(TwoFiles(), "two.img"), .DeviceNumber = 2});
    const ScsiPort drives(&console, system);
    ASSERT_EQ(drives.Drives().size(), 1U);
    const QString name = "    Tape0            STEPBRD FILE TAPE";
    EXPECT_EQ(drives.Drives()[0]->DisplayName(), name);
    EXPECT_EQ(drives.GetDrive(name), drives.Drives()[0].get());
    // One leading space less and the name no longer matches: the padding is part of the key. An
    // unknown name gives null.
    EXPECT_EQ(drives.GetDrive(name.mid(1)), nullptr);
    EXPECT_EQ(drives.GetDrive("Virtual Tape Input"), nullptr);
}

TEST_F(TapeTest, TheNumberedDriveReadsMarksAndSkipsBackward)
{
    TapeLayer system;
    system.AddDrive({.Settings = Image(TwoFiles()), .DeviceNumber = 0});
    TapeSpti drive(&console, system, 0);
    ASSERT_TRUE(drive.IsValid());
    ASSERT_TRUE(drive.Open(OpenMode::Read));
    for (int block = 1; block <= 5; ++block)
        ASSERT_TRUE(drive.Read());
    // Blocks are counted from 1 and the value names the next one, so five reads lead to 6.
    EXPECT_EQ(drive.CurrentBlock(), 6);

    // A backward count reaches the system as a 64-bit offset: its high half must be all ones.
    console.Low.clear();
    ASSERT_TRUE(drive.SkipBlocks(-3));
    EXPECT_THAT(console.Low, ElementsAre("3 blocks skipped backward on drive STEPBRD FILE TAPE"));
    // Three back from block 6 is block 3, which holds 30 bytes.
    ASSERT_TRUE(drive.Read());
    EXPECT_EQ(drive.LastReadCount(), 30);

    // Passes blocks 4 and 5, so the next read meets the file mark.
    ASSERT_TRUE(drive.SkipBlocks(2));
    console.Low.clear();
    // Reading a mark is a success with a count of 0. It starts the next file, so the file number
    // rises to 2 and the block number returns to 1.
    ASSERT_TRUE(drive.Read());
    EXPECT_TRUE(drive.EofMark);
    EXPECT_EQ(drive.LastReadCount(), 0);
    EXPECT_EQ(drive.CurrentFile(), 2);
    EXPECT_EQ(drive.CurrentBlock(), 1);
    EXPECT_THAT(console.Low, ElementsAre("Read 0 bytes", "Read EOF"));

    // Skips the second file with its mark, which leaves the tape at the end of the data.
    ASSERT_TRUE(drive.SkipFiles(1));
    // Reading again at the end gives the same answer and no error; only the rewind clears the
    // flag.
    for (int read = 0; read < 2; ++read) {
        ASSERT_TRUE(drive.Read());
        EXPECT_TRUE(drive.EodMark);
    }
    ASSERT_TRUE(drive.Rewind());
    EXPECT_FALSE(drive.EodMark);
    ASSERT_TRUE(drive.Read());
    EXPECT_EQ(drive.LastReadCount(), 10);
}

TEST_F(TapeTest, TheNumberedDriveRefusesWhatTheMediumCannotTake)
{
    TapeLayer system;
    TapeDriveSettings settings = Image(TwoFiles());
    settings.WriteProtected = true;
    // The drive claims 8 MiB, but the limit reported below is the size of the driver's own buffer.
    settings.MaximumBlock = 8 << 20;
    settings.Vendor.clear();
    settings.Product.clear();
    system.AddDrive({.Settings = settings, .DeviceNumber = 0});
    TapeSpti drive(&console, system, 0);
    ASSERT_TRUE(drive.IsValid());
    // Vendor and product are both empty, so only the space between them remains.
    EXPECT_EQ(drive.ModelName(), " ");
    EXPECT_EQ(drive.MaximumBlockSize(), TapeSpti::BufferSize);
    EXPECT_FALSE(drive.Open(OpenMode::Write));
    EXPECT_THAT(console.Errors(), ElementsAre("the tape is write protected on: " + drive.DisplayName()));

    console.Clear();
    ASSERT_TRUE(drive.Open(OpenMode::Read));
    // One byte more than the buffer holds. The tape is write-protected as well, but the size is
    // what gets reported.
    EXPECT_FALSE(drive.Write(std::vector<char>(TapeSpti::BufferSize + 1)));
    EXPECT_THAT(console.Errors(), ElementsAre("block size too large for drive " + drive.DisplayName()));
}

TEST_F(TapeTest, TheDeviceThatCannotBeOpenedSaysWhy)
{
    TapeLayer system;
    system.AddDrive({.Settings = Image(TwoFiles()), .DeviceNumber = 0, .AccessDenied = true});
    const ScsiPort drives(&console, system);
    // A drive that may not be opened is left out of the list, and the error is the only trace of
    // it.
    EXPECT_TRUE(drives.Drives().empty());
    ASSERT_EQ(console.Errors().size(), 1);
    EXPECT_THAT(console.Errors()[0].toStdString(), HasSubstr("does not have system access to tape drives"));
}

namespace {

class AspiTest : public TapeTest
{
protected:
    // Replaces the default system with one where the ASPI manager is present, so ScsiPort searches
    // by target instead of by device number.
    TapeLayer system{TapeLayer::Options{.AspiPlatform = true, .AspiInstalled = true}};

    TapeImage& AddTarget(const QByteArray& bytes, int target = 3, TapeDriveSettings settings = {})
    {
        // The target number is part of the file name, so several targets in one test have separate
        // images.
        settings.ImagePath = folder.Write(QString("t%1.img").arg(target), bytes);
        return system.AddDrive({.Settings = settings, .Target = target});
    }
};

} // namespace

TEST_F(AspiTest, TheStreamDeviceAnswersGiveCountsAndMarks)
{
    AddTarget(TapeBlock(Filled(64536, 'a')) + TapeBlock(Filled(32768, 'b')) + TapeFileMark());
    const ScsiPort drives(&console, system);
    ASSERT_EQ(drives.Drives().size(), 1U);
    TapeDevice& drive = *drives.Drives()[0];
    EXPECT_EQ(drive.DisplayName(), "    (0:3)            STEPBRD FILE TAPE");

    std::vector<char> buffer(65536);
    console.Low.clear();
    // Incorrect length: the information field holds the 1000 bytes that did not come.
    ASSERT_TRUE(drive.Read(buffer));
    EXPECT_EQ(drive.LastReadCount(), 64536);
    // Here the request equals the block length, so there is no remainder to subtract and the count
    // is the full request.
    ASSERT_TRUE(drive.Read(std::span(buffer).first(32768)));
    EXPECT_EQ(drive.LastReadCount(), 32768);
    ASSERT_TRUE(drive.Read(buffer));
    EXPECT_TRUE(drive.EofMark);
    EXPECT_EQ(drive.LastReadCount(), 0);
    ASSERT_TRUE(drive.Read(buffer)); // blank check
    EXPECT_TRUE(drive.EodMark);
    // On this path a mark gives only its own line, without the zero-byte line that the numbered
    // drive writes first.
    EXPECT_THAT(console.Low, ElementsAre("Read 64536 bytes", "Read 32768 bytes", "Read EOF", "Read EOD"));

    // One mark back, then one block back, puts the tape in front of the second block.
    ASSERT_TRUE(drive.SkipFiles(-1));
    ASSERT_TRUE(drive.SkipBlocks(-1));
    ASSERT_TRUE(drive.Read(buffer));
    EXPECT_EQ(drive.LastReadCount(), 32768);
}

TEST_F(AspiTest, VariableBlocksAreSelectedAndTheLimitsFitTheBuffer)
{
    TapeDriveSettings settings;
    settings.FixedBlock = 512;
    settings.MaximumBlock = 1 << 20;
    settings.ImagePath = folder.Write("t.img", TapeFileMark());
    // The same drive is also a numbered device, through which the test reads its mode.
    system.AddDrive({.Settings = settings, .DeviceNumber = 0, .Target = 3});
    // Building the port is what changes the mode; the test sends no tape command of its own before
    // it looks.
    const ScsiPort drives(&console, system);
    ASSERT_EQ(drives.Drives().size(), 1U) << console.Text();
    EXPECT_EQ(drives.TransferBufferKind(), ScsiPort::BufferKind::AspiBuffer);
    // The drive would take 1 MiB, but the transfer buffer holds only half of that.
    EXPECT_EQ(drives.Drives()[0]->MaximumBlockSize(), 524288);
    int handle = 0;
    ASSERT_EQ(system.Open(0, true, handle), TapeLayer::Success);
    TapeLayer::Media media;
    ASSERT_EQ(system.MediaInformation(handle, media), TapeLayer::Success);
    EXPECT_EQ(media.BlockSize, 0) << "MODE SELECT(10) left the drive in fixed-block mode";
}

TEST_F(AspiTest, TheSearchCoversEightTargetsAndTheHeapBufferIsTheLastResort)
{
    // The system must be exchanged before targets are added, as a new one starts without drives.
    system = TapeLayer(TapeLayer::Options{
        .AspiPlatform = true, .AspiInstalled = true, .TargetsPerAdapter = 15, .AspiBufferLimit = 100000});
    AddTarget(TapeFileMark(), 7);
    AddTarget(TapeFileMark(), 9);
    const ScsiPort drives(&console, system);
    ASSERT_EQ(drives.Drives().size(), 1U);
    // Target 9 lies within the adapter's 15 but beyond the eight that are searched, 0 to 7.
    EXPECT_EQ(drives.Drives()[0]->DriveId(), "(0:7)");
    // The buffer limit of 100000 is too small here, so a heap buffer is used and blocks are held
    // to 64 KiB.
    EXPECT_EQ(drives.TransferBufferKind(), ScsiPort::BufferKind::Heap);
    EXPECT_EQ(drives.Drives()[0]->MaximumBlockSize(), 65536);
}

TEST_F(AspiTest, ADriveWithoutAModelNameIsNotRegistered)
{
    TapeDriveSettings settings;
    // Names made only of blanks count as no name, and such a drive is left out.
    settings.Vendor = "  ";
    settings.Product = "   ";
    AddTarget(TapeFileMark(), 2, settings);
    EXPECT_TRUE(ScsiPort(&console, system).Drives().empty());
}

TEST_F(AspiTest, FileMarksWrittenAtTheEarlyWarningSucceedWithTheWarning)
{
    TapeDriveSettings settings;
    // Leaves room for very little before the last 64 KiB, so two marks reach the stretch where the
    // tape warns.
    settings.Capacity = 65536 + 4;
    AddTarget({}, 3, settings);
    const ScsiPort drives(&console, system);
    TapeDevice& drive = *drives.Drives()[0];
    // The warning is not a failure: both marks are written, the call returns true and the file
    // number goes from 1 to 3.
    EXPECT_TRUE(drive.WriteFileMarks(2));
    EXPECT_TRUE(drive.EndOfTapeWarning());
    EXPECT_EQ(drive.CurrentFile(), 3);
}

TEST_F(AspiTest, WithoutTheManagerTheNumberedDevicesServe)
{
    // The platform could use ASPI but the manager is absent, so the port says so and falls back to
    // numbered devices.
    system = TapeLayer(TapeLayer::Options{.AspiPlatform = true, .AspiInstalled = false});
    system.AddDrive({.Settings = Image(TwoFiles()), .DeviceNumber = 0});
    const ScsiPort drives(&console, system);
    EXPECT_THAT(console.Messages(),
                ElementsAre("ASPI Manager not installed on WinXP. Using Windows SPTI IO. "));
    ASSERT_EQ(drives.Drives().size(), 1U);
    EXPECT_EQ(drives.Drives()[0]->DriveId(), "Tape0");
}

TEST_F(TapeTest, OpenReelModelsReadShorterBlocks)
{
    TapeLayer system;
    TapeDriveSettings settings = Image(TwoFiles());
    settings.Product = "OPEN REEL";
    system.AddDrive({.Settings = settings, .DeviceNumber = 0});
    // The model name is matched by exact case: only the capital form gets the 64000-byte limit,
    // and the other keeps the driver's full buffer.
    settings.Product = "open reel";
    settings.ImagePath = folder.Write("b.img", TwoFiles());
    system.AddDrive({.Settings = settings, .DeviceNumber = 1});
    const ScsiPort drives(&console, system);
    ASSERT_EQ(drives.Drives().size(), 2U);
    EXPECT_TRUE(drives.Drives()[0]->CheckOpenReel());
    EXPECT_EQ(drives.Drives()[0]->MaximumBlockSize(), 64000);
    EXPECT_FALSE(drives.Drives()[1]->CheckOpenReel());
    EXPECT_EQ(drives.Drives()[1]->MaximumBlockSize(), TapeSpti::BufferSize);
}
