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

// What a killed writer of an output can leave beside it, at any depth of temporary names, and nothing else.
TEST(OutputPlace, KnowsEveryLeftoverOfAnOutputAndNoOtherFile)
{
    const struct
    {
        const char* Name;
        bool IsLeftover;
    } cases[] = {
        {".A.sgy.sbtmp-k1ll3d.part", true},
        {".A.sgy.sbtmp-k1ll3d.indx", true},                        // the index of a reserved dataset
        {"..A.sgy.sbtmp-k1ll3d.indx.sbtmp-2nd.part", true},        // its saving file, as writers once made it
        {"..A.sgy.sbtmp-k1ll3d.part.lock", true},                  // the lock of a writer of the new file
        {"..A.sgy.appending.sbtmp-1mmkjtf.part", true},            // the saving file of an append's journal
        {"...A.sgy.sbtmp-a.part.sbtmp-b.part.sbtmp-c.part", true}, // deeper still
        {".A.sgy.lock", false},
        {".A.sgy.appending", false},
        {"A.sgy", false},
        {".A.sgy.sbtmp-.part", false},
        {".AB.sgy.sbtmp-k1ll3d.part", false},
        {"..AB.sgy.appending.sbtmp-k1ll3d.part", false},
        {".B.sgy.sbtmp-k1ll3d.part", false},
        {".A.sgy.notes", false},
    };
    for (const auto& [name, isLeftover] : cases) {
        EXPECT_EQ(OutputPlace::MayBeLeftover(name, "A.sgy") && OutputPlace::IsLeftoverName(name, "A.sgy"),
                  isLeftover)
            << name;
    }
    EXPECT_TRUE(OutputPlace::IsLeftoverName("..A.indx.sbtmp-pw8ei8.part.sbtmp-1031wis.part", "A.indx"));
    EXPECT_TRUE(OutputPlace::MayBeLeftover("..A.indx.sbtmp-pw8ei8.part.sbtmp-1031wis.part", "A.indx"));

    const ScratchFolder folder;
    for (const auto& [name, isLeftover] : cases)
        folder.Write(name, "x");
    QStringList removed;
    ASSERT_TRUE(OutputPlace(folder.Path("A.sgy")).RemoveLeftovers(&removed));
    EXPECT_EQ(removed.size(), 6);
    for (const auto& [name, isLeftover] : cases)
        EXPECT_NE(QFile::exists(folder.Path(name)), isLeftover) << name;
}

// A file that replaces a temporary file, such as the new index of a new dataset, is written under a
// temporary name of the same output, so that no name is a temporary name of a temporary name.
TEST(OutputPlace, ATemporaryFileIsReplacedThroughATemporaryNameOfItsOutput)
{
    const ScratchFolder folder;
    const OutputPlace index(folder.Path("A.indx"));
    const QString temporary = index.TemporaryPath();
    SavingFile file(temporary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString written = QFileInfo(file.fileName()).fileName();
    EXPECT_TRUE(OutputPlace::IsTemporaryName(written, "A.indx")) << written.toStdString();
    EXPECT_NE(file.fileName(), temporary);
    file.write("index");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(folder.Read(QFileInfo(temporary).fileName()), "index");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A missing folder of an output is made, with those above it; a missing folder that must exist is not.
TEST(OutputPlace, MakesTheMissingFolderOfAnOutputButNotOneThatMustExist)
{
    const ScratchFolder folder;
    EXPECT_TRUE(OutputPlace(folder.Path("project/Seismic/FF/FF.sgy")).MakeFolder());
    EXPECT_TRUE(QFileInfo(folder.Path("project/Seismic/FF")).isDir());
    EXPECT_TRUE(OutputPlace(folder.Path("project/Seismic/FF/FF.sgy")).MakeFolder(folder.Path("project")));

    const FileResult refused =
        OutputPlace(folder.Path("gone/Seismic/FF/FF.sgy")).MakeFolder(folder.Path("gone"));
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Reason.indexOf(folder.Path("gone")), -1) << refused.Reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.Path("gone")));
    // Outside the folder that must exist, whatever is missing is made.
    EXPECT_TRUE(OutputPlace(folder.Path("elsewhere/out/FF.sgy")).MakeFolder(folder.Path("gone")));
    EXPECT_TRUE(QFileInfo(folder.Path("elsewhere/out")).isDir());
}
