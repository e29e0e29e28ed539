/*
 * Checks two devices that need no waiting: one serves a folder's files of a given suffix, the
 * other reads from bytes in memory. The list device stands on its first file once built, and each
 * wait moves it to the next until none is left.
 */
#include "voklib/devices/FileListDevice.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/devices/MemoryDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(FileListDevice, ServesTheFilesOfOneSuffixInNameOrder)
{
    ScratchFolder folder;
    // Suffixes match without regard to case, but a name that merely equals the suffix without its
    // dot does not count.
    folder.Write("b.SGD", "bb");
    folder.Write("a.sgd", "a");
    folder.Write("c.segd", "c");
    folder.Write("sgd", "no suffix");
    RecordingConsole console;
    FileListDevice device(&console, folder.Path(), ".sgd");
    EXPECT_EQ(device.FileCount(), 2);
    EXPECT_THAT(device.Files(), testing::ElementsAre("a.sgd", "b.SGD"));
    ASSERT_TRUE(device.HasDataArrived());
    EXPECT_EQ(device.FileName(), "a.sgd");
    ASSERT_TRUE(device.WaitForNextFile({}));
    EXPECT_EQ(device.FileName(), "b.SGD");
    EXPECT_EQ(device.Size(), 2);
    // Running out of files makes the wait false and also ends HasDataArrived.
    EXPECT_FALSE(device.WaitForNextFile({}));
    EXPECT_FALSE(device.HasDataArrived());
}

TEST(FileListDevice, AStopEndsTheList)
{
    ScratchFolder folder;
    folder.Write("a.dat", "a");
    folder.Write("b.dat", "b");
    FileListDevice device(nullptr, folder.Path(), ".dat");
    // The stop wins although b.dat is still to come, and it is not an error.
    EXPECT_FALSE(device.WaitForNextFile([] { return true; }));
    EXPECT_EQ(device.Status(), DeviceStatus::Success);
    EXPECT_EQ(FileListDevice(nullptr, folder.Path(), ".sgd").FileCount(), 0);
}

TEST(MemoryDevice, ReadsWhatIsLeft)
{
    MemoryDevice device(nullptr, "abcdef");
    char bytes[4];
    ASSERT_TRUE(device.Seek(3));
    // Three bytes remain for a buffer of four: the read succeeds and the count tells how many are
    // valid.
    EXPECT_TRUE(device.Read(bytes));
    EXPECT_EQ(device.BytesRead(), 3);
    EXPECT_EQ(std::string(bytes, 3), "def");
    EXPECT_FALSE(device.Read(bytes));
    EXPECT_EQ(device.Status(), DeviceStatus::Success);
    EXPECT_FALSE(device.Seek(7));
}
