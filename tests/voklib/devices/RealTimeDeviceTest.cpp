/*
 * Checks a device that watches a folder and hands out files as they arrive. A caller repeats
 * WaitForNextFile with an abort test; a true result makes the new file current. The tests cover
 * the order of serving, the wait for a file to stop changing, the choice of suffix and the
 * short-lived test.temp file with which the device compares clocks. They run on real time, so each
 * wait has a limit.
 */
#include "voklib/devices/RealTimeDevice.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace {

constexpr RealTimeOptions Quick{.Settle = 100ms};

/// Gives up after a bounded time, so that no test can hang on a wait.
AbortTest Within(std::chrono::milliseconds limit)
{
    // The deadline is fixed when the test is made, so each wait needs a new one.
    const auto end = std::chrono::steady_clock::now() + limit;
    return [end] { return std::chrono::steady_clock::now() > end; };
}

void SetModified(const QString& path, qint64 secondsAgo)
{
    // Qt sets a file time only through an open file, and this mode keeps the contents. A failed
    // assertion here leaves only this helper, not the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                 QFileDevice::FileModificationTime));
}

// Stops at the count or at the first wait that runs out. Asking for one more than expected
// therefore also shows that nothing else is served.
QStringList Served(RealTimeDevice& device, int count)
{
    QStringList names;
    for (int index = 0; index < count && device.WaitForNextFile(Within(1500ms)); ++index)
        names << device.FileName();
    return names;
}

} // namespace

TEST(RealTimeDevice, ServesFilesByTimeAndNeverTwice)
{
    ScratchFolder folder;
    RecordingConsole console;
    // The device starts on an empty folder, so the files below are all arrivals.
    RealTimeDevice device(&console, ".sgy .segy", folder.Path(), Quick);
    ASSERT_TRUE(device.IsWatching());
    EXPECT_FALSE(device.HasDataArrived());
    EXPECT_THAT(console.Text(), HasSubstr("AutoCheckTimeDifference between NAS and computer is "));
    EXPECT_FALSE(QFile::exists(folder.Path("test.temp")));

    folder.Write("b.sgy", "bb");
    folder.Write("a.sgy", "a");
    folder.Write("c.sgy", "c");
    folder.Write("d.sgy", "d");
    SetModified(folder.Path("b.sgy"), 30);
    SetModified(folder.Path("a.sgy"), 20);
    // Of equal times, the one listed last comes first.
    SetModified(folder.Path("c.sgy"), 10);
    QFile::remove(folder.Path("d.sgy"));
    folder.Write("d.sgy", "d");
    {
        // Both files get one identical time, since two separate calls to the helper would read the
        // clock twice and could break the tie. The scope closes them before the device looks.
        QFile c(folder.Path("c.sgy")), d(folder.Path("d.sgy"));
        ASSERT_TRUE(c.open(QIODevice::ReadWrite) && d.open(QIODevice::ReadWrite));
        const QDateTime same = QDateTime::currentDateTime().addSecs(-5);
        ASSERT_TRUE(c.setFileTime(same, QFileDevice::FileModificationTime));
        ASSERT_TRUE(d.setFileTime(same, QFileDevice::FileModificationTime));
    }
    EXPECT_THAT(Served(device, 4), testing::ElementsAre("b.sgy", "a.sgy", "d.sgy", "c.sgy"));
    EXPECT_TRUE(device.HasDataArrived());
    EXPECT_EQ(device.Size(), 1);

    // Rewritten, a file that was served is not served again; a stop leaves the current file.
    folder.Write("a.sgy", "again");
    EXPECT_FALSE(device.WaitForNextFile(Within(400ms)));
    EXPECT_EQ(device.Status(), DeviceStatus::Success);
    EXPECT_EQ(device.FileName(), "c.sgy");
}

TEST(RealTimeDevice, TakesAFileOnlyOnceItHasStoppedChanging)
{
    ScratchFolder folder;
    RealTimeDevice device(nullptr, ".dat", folder.Path(), {});
    // The file pauses at 1000 bytes for a second, longer than a single quick look would notice. A
    // size of 1500 shows that the device waited for the rest.
    std::thread writer([&] {
        QFile file(folder.Path("shot.dat"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QByteArray(1000, 'a'));
        // Without the flush the first part could stay in Qt's buffer and the half-written file
        // would not be visible.
        file.flush();
        std::this_thread::sleep_for(1s);
        file.write(QByteArray(500, 'b'));
    });
    const bool served = device.WaitForNextFile(Within(10s));
    // Join before the assertion: it returns from the test on failure, and destroying a joinable
    // thread ends the whole program.
    writer.join();
    ASSERT_TRUE(served);
    EXPECT_EQ(device.Size(), 1500);
}

TEST(RealTimeDevice, ChoosesItsSuffixByTheEndOfTheName)
{
    ScratchFolder folder;
    // A suffix in the middle of a name does not count: the file's folder is not watched for ".dat".
    folder.Write("field.data", "x");
    folder.Write("old.sgy", "x");
    SetModified(folder.Path("old.sgy"), 60);
    folder.Write("start.sgy", "x");
    SetModified(folder.Path("start.sgy"), 30);
    folder.Write("later.segy", "x");
    folder.Write("later.sgy", "x");
    RecordingConsole console;
    // Given a file instead of a folder, the device takes the suffix from that file and starts with
    // it.
    RealTimeDevice fromFile(&console, ".sgy .dat", folder.Path("start.sgy"), Quick);
    EXPECT_EQ(fromFile.CurrentSuffix(), ".sgy");
    // The start file and what came after it; the older file is passed over.
    EXPECT_THAT(Served(fromFile, 3), testing::ElementsAre("start.sgy", "later.sgy"));

    // Given a folder, it takes the first suffix in the list that has a file: none ends in .dat, so
    // .segy wins over .sgy, and the files left out are named in a warning.
    RealTimeDevice fromFolder(&console, ".dat .segy .sgy", folder.Path(), Quick);
    EXPECT_EQ(fromFolder.CurrentSuffix(), ".segy");
    EXPECT_THAT(Served(fromFolder, 1), testing::ElementsAre("later.segy"));
    EXPECT_THAT(console.WarningText(), HasSubstr("files ending in .sgy in " + folder.Path().toStdString()));

    // In name order later.sgy comes before the start file old.sgy and is passed over, although it
    // is newer.
    RealTimeDevice byName(nullptr, ".sgy", folder.Path("old.sgy"), {.NameOrder = true, .Settle = 100ms});
    EXPECT_THAT(Served(byName, 3), testing::ElementsAre("old.sgy", "start.sgy"));
}

// Qt lists a file whose name is not UTF-8 under a name that leads nowhere: the device says, once, which
// file it passes over, and serves the others.
TEST(RealTimeDevice, NamesAFileThatItCannotOpenByItsName)
{
    ScratchFolder folder;
    // Qt cannot remove them either.
    const QByteArrayList raw{QFile::encodeName(folder.Path()) + "/shot\xff\\1.sgy",
                             QFile::encodeName(folder.Path()) + "/other\xfe.txt"};
    // Set up before the files exist, so that a failed assertion in the loop still removes them. It
    // also runs before the folder is destroyed, being declared after it.
    const auto cleanUp = qScopeGuard([&] {
        for (const QByteArray& path : raw)
            ::unlink(path.constData());
    });
    for (const QByteArray& path : raw) {
        const int descriptor = ::open(path.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }
    folder.Write("shot2.sgy", "x");
    RecordingConsole console;
    RealTimeDevice device(&console, ".sgy", folder.Path(), Quick);
    EXPECT_THAT(Served(device, 2), testing::ElementsAre("shot2.sgy"));
    // The message shows the bad byte as an escape and doubles the real backslash, so the two
    // cannot be confused.
    const std::string warning = R"(the file shot\xff\\1.sgy in )" + folder.Path().toStdString() +
                                " is passed over: its name is not valid UTF-8 text";
    EXPECT_THAT(console.WarningText(), HasSubstr(warning));
    const QString text = QString::fromStdString(console.WarningText());
    // The folder is looked at repeatedly during the waits, yet the warning must come only once.
    EXPECT_EQ(text.count("is passed over"), 1) << text.toStdString();
}

TEST(RealTimeDevice, LeavesAForeignClockFileAloneAndHoldsYoungFilesBack)
{
    ScratchFolder folder;
    folder.Write("test.temp", "mine");
    RecordingConsole console;
    RealTimeDevice device(&console, ".sgd", folder.Path(), {.DelaySeconds = 2, .Settle = 100ms});
    EXPECT_EQ(folder.Read("test.temp"), "mine");
    EXPECT_THAT(console.WarningText(), HasSubstr("test.temp exists in"));
    // Taken before the file is written, so the measured time cannot be shorter than the file's
    // age.
    const auto start = std::chrono::steady_clock::now();
    folder.Write("young.sgd", "x");
    // At one second the file is younger than the delay of two and is held back; the longer wait
    // then gets it.
    EXPECT_FALSE(device.WaitForNextFile(Within(1s)));
    ASSERT_TRUE(device.WaitForNextFile(Within(5s)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
    // Nor is the clock file ever a shot, even where any suffix is taken.
    RealTimeDevice any(&console, ".*", folder.Path(), Quick);
    EXPECT_THAT(Served(any, 2), testing::ElementsAre("young.sgd"));

    // A folder that does not exist leaves an object that reports it is not watching.
    EXPECT_FALSE(RealTimeDevice(&console, ".sgd", folder.Path("missing/x.sgd"), Quick).IsWatching());
}

// Whatever holds the name already is someone else's: nothing is written through it, nothing deleted.
TEST(RealTimeDevice, WritesItsClockFileOnlyWhereTheNameIsFree)
{
    ScratchFolder outside;
    const QString away = outside.Path("away.txt");
    // In the first layout the link's target does not exist, so opening the link for writing could
    // create a file outside the folder. In the second, writing through it would overwrite the
    // contents there.
    const struct
    {
        const char* what;
        std::function<void(const ScratchFolder&)> lay;
    } cases[] = {
        {"a link to nowhere outside",
         [&](const ScratchFolder& folder) { ASSERT_TRUE(QFile::link(away, folder.Path("test.temp"))); }},
        {"a link to a file outside",
         [&](const ScratchFolder& folder) {
             WriteFileBytes(away, "theirs");
             ASSERT_TRUE(QFile::link(away, folder.Path("test.temp")));
         }},
        {"a file", [](const ScratchFolder& folder) { folder.Write("test.temp", "mine"); }},
    };
    for (const auto& layout : cases) {
        SCOPED_TRACE(layout.what);
        // The outside folder is shared by the layouts, so what the previous one left there is
        // removed first.
        QFile::remove(away);
        ScratchFolder folder;
        layout.lay(folder);
        const QFileInfo before(folder.Path("test.temp"));
        // Kept for comparison with what can be read under the name after the device has started.
        const QByteArray held = folder.Read("test.temp");
        RecordingConsole console;
        RealTimeDevice device(&console, ".sgd", folder.Path(), Quick);
        EXPECT_TRUE(device.IsWatching());
        const QFileInfo after(folder.Path("test.temp"));
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
        EXPECT_EQ(folder.Read("test.temp"), held);
        // True only for the link whose target exists. In the other layouts the outside folder must
        // still be empty, which shows that no file was created through the link.
        const bool theirsOutside = before.isSymLink() && before.exists();
        EXPECT_EQ(outside.Read("away.txt"), theirsOutside ? "theirs" : "");
        EXPECT_EQ(QDir(outside.Path()).entryList(QDir::Files).size(), theirsOutside ? 1 : 0);
        EXPECT_THAT(console.WarningText(), HasSubstr("test.temp exists in " + folder.Path().toStdString() +
                                                     ": the clock of the storage is not checked"));
        // The name is taken, so the clock comparison is skipped and its line must not appear.
        EXPECT_THAT(console.Text(), testing::Not(HasSubstr("AutoCheckTimeDifference")));
    }
}
