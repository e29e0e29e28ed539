/*
 * Checks that an output is either replaced whole or left as it was, whichever step fails. Each
 * test works in a scratch folder of its own, brings about a failure or an odd kind of file, and
 * then reads back both the target and the folder's listing. ReplaceFile and ReplaceWithCopy are
 * tested as single calls, while SavingFile is taken through its order of open, write, Finish and
 * commit. The path helpers are tested on links, hard links and names with several dots.
 */
#include "base/FileWriting.h"

#include "base/OutputLock.h"
#include "base/SavingFile.h"
#include "support/core/FailingDisk.h"
#include "support/core/Files.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <functional>
#include <vector>

TEST(ReplaceFile, AFailureLeavesTheOldFileAndNothingElse)
{
    const ScratchFolder folder;
    const QString path = folder.Write("card.txt", "old");

    // The small size fails only when the buffer is flushed, the large one at once; a writer that gives up
    // after its failed write is told why as well. The reason is the system's, with the limit that caused it.
    const auto large = [](QIODevice& file) { return file.write(QByteArray(1 << 20, 'x')) == 1 << 20; };
    for (const auto& write : std::vector<std::function<bool(QIODevice&)>>{
             [](QIODevice& file) { return file.write(QByteArray(100, 'x')) == 100; }, large}) {
        const FullDisk full(10);
        const FileResult result = ReplaceFile(path, write);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.Reason, "File too large (the files that this job writes are limited to 10 bytes)");
    }
    {
        const FailingDisk disk(folder.Path(), 1);
        const FileResult result = ReplaceFile(path, large);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.Reason, "No space left on device");
    }
    // The write succeeds and returns 4, so it is the writer that reports a failure here, not the
    // disk. What it wrote must not reach the card.
    EXPECT_FALSE(ReplaceFile(path, [](QIODevice& file) { return file.write("half") < 0; }));
    EXPECT_FALSE(ReplaceFile(folder.Path("missing/card.txt"), "new"));
    EXPECT_EQ(folder.Read("card.txt"), "old");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"card.txt"});

    EXPECT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ(folder.Read("card.txt"), "new");
}

// A device or a pipe is never replaced, nor is anything put beside it: not a new file, not a lock. A pipe is
// refused before it is opened, which would wait for a reader. The null device's numbers stand for any device.
TEST(NotARegularFile, IsNeitherReplacedNorClaimed)
{
    const ScratchFolder folder;
    const QString pipe = folder.Path("pipe.sgy");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const QString device = folder.Path("device.sgy");
    // Making a device node needs a privilege that the user may lack; the loop then passes over
    // that case.
    const bool hasDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const QString link = folder.Path("link.sgy");
    ASSERT_TRUE(QFile::link(pipe, link));
    QDir().mkpath(folder.Path("folder.sgy"));
    // Without the System filter the listing would leave out pipes and devices, and without Hidden
    // the files whose names begin with a dot, as lock files do.
    const QStringList before = QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    // Through a link, the file that it leads to is named.
    const struct
    {
        QString Path, Named;
        const char* Kind;
    } cases[] = {
        {pipe, pipe, "a pipe (FIFO)"}, {device, device, "a character device"}, {link, pipe, "a pipe (FIFO)"}};
    for (const auto& [path, named, kind] : cases) {
        if (path == device && !hasDevice)
            continue;
        SCOPED_TRACE(path.toStdString());
        // Asked directly, the function names the path that it was given, even for a link. The
        // refusals below name the link's target instead.
        EXPECT_EQ(NotARegularFile(path), QString("%1 is %2, not a regular file").arg(path, kind));
        const QString refusal = QString("%1 is %2, not a regular file").arg(named, kind);
        const FileResult replaced = ReplaceFile(path, "new");
        EXPECT_FALSE(replaced);
        EXPECT_EQ(replaced.Reason, refusal);
        // A claim is refused for the same reason as a replacement, and CannotWrite puts that
        // reason into the message for the user.
        const OutputLock lock(path);
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(OutputLock::CannotWrite(path, lock.Reason()),
                  QString("output file %1 cannot be written: %2.  Correct and resubmit.").arg(path, refusal));
    }
    EXPECT_EQ(NotARegularFile(folder.Path("folder.sgy")),
              folder.Path("folder.sgy") + " is a folder, not a regular file");
    // An empty answer means no objection. A missing file gets it too, since an output need not
    // exist yet, and so does a name too long for the system to look up.
    EXPECT_EQ(NotARegularFile(folder.Write("card.txt", "x")), "");
    EXPECT_EQ(NotARegularFile(folder.Path("missing.txt")), "");
    EXPECT_EQ(NotARegularFile(QString(5000, 'n')), "");
    // card.txt was written after the first listing, so it is taken out before the two are
    // compared.
    QStringList after = QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    after.removeAll("card.txt");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
}

TEST(ReplaceWithCopy, CopiesWholeOrNotAtAll)
{
    const ScratchFolder folder;
    const QByteArray contents(3'000'000, 's');
    const QString source = folder.Write("source", contents);
    const QString target = folder.Write("target", "old");

    EXPECT_FALSE(ReplaceWithCopy(folder.Path("missing"), target));
    EXPECT_EQ(folder.Read("target"), "old");
    // Copying a file onto itself succeeds and must not empty it: the next copy is taken from the
    // same source and compared with the full contents.
    EXPECT_TRUE(ReplaceWithCopy(source, source));
    EXPECT_TRUE(ReplaceWithCopy(source, target));
    EXPECT_EQ(folder.Read("target"), contents);
}

TEST(IsSameFile, SeesThroughLinks)
{
    const ScratchFolder folder;
    const QString file = folder.Write("data/a.sgy", "a");
    QFile::link(folder.Path("data"), folder.Path("alias"));
    // The link leads to a file that does not exist yet. It must still be matched with the other
    // way of naming that file, through the linked folder.
    QFile::link(folder.Path("data/new.sgy"), folder.Path("dangling.sgy"));
    std::filesystem::create_hard_link(file.toStdString(), folder.Path("hard.sgy").toStdString());

    EXPECT_TRUE(IsSameFile(file, folder.Path("alias/a.sgy")));
    EXPECT_TRUE(IsSameFile(file, folder.Path("hard.sgy")));
    EXPECT_TRUE(IsSameFile(folder.Path("alias/new.sgy"), folder.Path("dangling.sgy")));
    // Equal contents do not make two files the same.
    EXPECT_FALSE(IsSameFile(file, folder.Write("data/b.sgy", "a")));
    EXPECT_FALSE(IsSameFile("", ""));
}

// Only the last suffix of the name is exchanged, so a.b.sgy keeps its .b. The dot in the folder
// line.1 does not count: a file without a suffix there gains one.
TEST(WithSuffix, CutsOnlyWithinTheFileName)
{
    EXPECT_EQ(WithSuffix("line.1/a.b.sgy", ".indx"), "line.1/a.b.indx");
    EXPECT_EQ(WithSuffix("line.1/a", ".indx"), "line.1/a.indx");
}

TEST(SavingFile, AWriteThatFailedIsNotForgottenWhenLaterOnesSucceed)
{
    const ScratchFolder folder;
    const QString path = folder.Write("copy", "old");
    {
        SavingFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        {
            // Longer than Qt's buffer, so that it goes to the disk at once.
            const FailingDisk disk(folder.Path(), 1);
            EXPECT_LT(file.write(QByteArray(1 << 20, 'x')), 0);
        }
        // The disk works again by now, so this write succeeds. Were the earlier failure not
        // remembered, the commit would put a file in place that lacks its first part.
        EXPECT_EQ(file.write("rest"), 4);
        EXPECT_FALSE(file.Finish());
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(folder.Read("copy"), "old");
    // Hidden files are listed because the temporary files' names begin with a dot.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copy"});
}

TEST(SavingFile, AFinishedFileWaitsClosedForItsCommit)
{
    const ScratchFolder folder;
    const QString path = folder.Write("copy", "old");
    // The first round drops the finished file without a commit. The second would not find the old
    // contents if that had put the new ones in place.
    for (const bool commits : {false, true}) {
        SavingFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new");
        ASSERT_TRUE(file.Finish());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(folder.Read("copy"), "old");
        if (commits) {
            EXPECT_TRUE(file.commit());
        }
    }
    EXPECT_EQ(folder.Read("copy"), "new");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copy"});
}
