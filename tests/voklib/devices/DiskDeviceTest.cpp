/*
 * Checks a file-backed device: opening modes, sequential and positioned reads, seeks, and
 * transfers through an attached buffer. Failures come back as false with a status and a line on
 * the console, so the tests look at these together. A false alone can also mean the end of the
 * file.
 */
#include "voklib/devices/DiskDevice.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

class DiskDeviceTest : public testing::Test
{
protected:
    // The folder must be declared before the path, whose initializer writes the file into it.
    ScratchFolder folder;
    RecordingConsole console;
    QString path = folder.Write("ten.bin", "0123456789");
};

TEST_F(DiskDeviceTest, AMissingFileIsReportedAndNotCreated)
{
    const DiskDevice device(&console, folder.Path("none.bin"), OpenMode::Read);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Kind(), DeviceKind::None);
    EXPECT_EQ(console.Errors(), QStringList{"failed to open disk file: " + folder.Path("none.bin")});
}

TEST_F(DiskDeviceTest, OnlyWriteAndRewriteEmptyTheFile)
{
    const std::pair<OpenMode, int> cases[] = {
        {OpenMode::Read, 10}, {OpenMode::Update, 10}, {OpenMode::Write, 0}, {OpenMode::Rewrite, 0}};
    for (const auto& [mode, size] : cases) {
        // The file is written anew for each mode, as two of the modes empty it.
        const DiskDevice device(&console, folder.Write("ten.bin", "0123456789"), mode);
        EXPECT_EQ(device.Kind(), DeviceKind::Disk);
        EXPECT_EQ(device.Size(), size);
    }
}

TEST_F(DiskDeviceTest, ShortReadsAndTheEndOfTheFile)
{
    DiskDevice device(&console, path, OpenMode::Read);
    QByteArray bytes(8, '.');
    // Four bytes are left after position 6. A short read succeeds, and the tail of the caller's
    // buffer keeps its old contents.
    ASSERT_TRUE(device.Seek(6));
    EXPECT_TRUE(device.Read(bytes));
    EXPECT_EQ(device.BytesRead(), 4);
    EXPECT_EQ(bytes, "6789....");

    // At the end of the file this read returns false with status Success, which separates it from
    // a failure. ReadBuffer instead returns true with a count of 0.
    EXPECT_FALSE(device.Read(bytes));
    EXPECT_EQ(device.Status(), DeviceStatus::Success);
    EXPECT_TRUE(device.ReadBuffer(5));
    EXPECT_EQ(device.BytesRead(), 0);

    // A positioned read does not move the current position, which stays at 10. It has to be
    // complete: from 3 only seven of the eight bytes exist, so it fails.
    EXPECT_TRUE(device.ReadAt(1, bytes));
    EXPECT_EQ(bytes, "12345678");
    EXPECT_EQ(device.Position(), 10);
    EXPECT_FALSE(device.ReadAt(3, bytes));
    EXPECT_EQ(device.Status(), DeviceStatus::ReadFailed);
    EXPECT_THAT(console.ErrorText(), HasSubstr("ten.bin"));
}

TEST_F(DiskDeviceTest, SeeksStayInsideTheFile)
{
    DiskDevice device(&console, path, OpenMode::Read);
    // The size itself is a valid position, the one from which a file is extended.
    EXPECT_TRUE(device.Seek(10));
    EXPECT_FALSE(device.Seek(11));
    EXPECT_FALSE(device.Seek(-1));
    EXPECT_EQ(device.Status(), DeviceStatus::BadRequest);
    EXPECT_EQ(console.Errors(),
              (QStringList{"requested a seek to a byte position [11] beyond size of the disk file: ten.bin",
                           "requested a seek to a negative byte position [-1] within disk file: ten.bin"}));
}

TEST_F(DiskDeviceTest, AWriteThatIsAcceptedInPartFails)
{
    DiskDevice device(&console, path, OpenMode::Write);
    // The limit lasts as long as this object, so it has to outlive the write; only part of the six
    // bytes is accepted.
    const FullDisk full(4);
    EXPECT_FALSE(device.Write(QByteArray("abcdef")));
    EXPECT_EQ(device.Status(), DeviceStatus::WriteFailed);
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("Error occurred writing to file: ten.bin - QFileDevice Error code"));
}

TEST_F(DiskDeviceTest, TransfersNeverOverrunTheBuffer)
{
    DiskDevice device(&console, path, OpenMode::Update);
    QByteArray buffer(3, '.');
    ASSERT_TRUE(device.SetBuffer(buffer));
    // A refused transfer must not move the position, or the contents checked below would come out
    // differently.
    EXPECT_FALSE(device.ReadBuffer(4));
    EXPECT_FALSE(device.WriteBuffer(4));
    // The read takes 012 and leaves the position at 3, where the write puts it again. Closing
    // comes before the file is compared.
    EXPECT_TRUE(device.ReadBuffer(3) && device.WriteBuffer(3) && device.Close());
    EXPECT_EQ(folder.Read("ten.bin"), "0120126789");
    EXPECT_FALSE(device.SetBuffer({}));
    EXPECT_FALSE(device.AllocateBuffer(0));
}
