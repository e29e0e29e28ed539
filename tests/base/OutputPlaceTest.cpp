#include "base/OutputPlace.h"

#include "base/OutputLock.h"
#include "base/SavingFile.h"
#include "support/core/Files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// An output named through a chain of links is written beside the file at its end, and the place, once
// resolved, stays with that file: a link that is changed while the job writes moves nothing.
TEST(OutputPlace, IsResolvedOnceAndEverythingLiesBesideTheFileThatTheNameLeadsTo)
{
    const ScratchFolder folder;
    QDir(folder.Path()).mkdir("disk");
    QDir(folder.Path()).mkdir("other");
    const QString target = folder.Write("disk/out.sgy", "earlier");
    const QString elsewhere = folder.Write("other/out.sgy", "elsewhere");
    ASSERT_TRUE(QFile::link(target, folder.Path("middle.sgy")));
    ASSERT_TRUE(QFile::link(folder.Path("middle.sgy"), folder.Path("name with spaces.sgy")));

    const OutputPlace place(folder.Path("name with spaces.sgy"));
    EXPECT_EQ(place.Name(), folder.Path("name with spaces.sgy"));
    EXPECT_EQ(place.Target(), target);
    EXPECT_EQ(place.LockPath(), folder.Path("disk/.out.sgy.lock"));
    const OutputLock lock(place);
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_TRUE(QFile::exists(folder.Path("disk/.out.sgy.lock")));

    SavingFile file(place);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(QFileInfo(file.fileName()).path(), folder.Path("disk"));
    EXPECT_TRUE(OutputPlace::IsTemporaryName(QFileInfo(file.fileName()).fileName(), "out.sgy"));
    file.write("new");

    ASSERT_TRUE(QFile::remove(folder.Path("middle.sgy")));
    ASSERT_TRUE(QFile::link(elsewhere, folder.Path("middle.sgy")));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(folder.Read("disk/out.sgy"), "new");
    EXPECT_EQ(folder.Read("other/out.sgy"), "elsewhere");
    EXPECT_TRUE(QFileInfo(folder.Path("name with spaces.sgy")).isSymLink());

    const QString reserved = place.TemporaryPath();
    WriteFileBytes(reserved, "newer");
    EXPECT_EQ(place.PutInPlace(reserved), std::nullopt);
    EXPECT_EQ(folder.Read("disk/out.sgy"), "newer");
    EXPECT_EQ(folder.Read("other/out.sgy"), "elsewhere");
}
