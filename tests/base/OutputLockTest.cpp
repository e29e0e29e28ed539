/*
 * Checks that at most one claimer at a time holds an output, and that the refused are told why. A
 * claim stands as a lock file beside the output, and the tests follow it from claim to release
 * within one process, between forked processes, after a kill, and where something else already
 * stands at the lock file's name. JobClaims adds a second level, on which a job holds the output
 * and lends it to the locks of its own threads. The test of SavingFile covers the temporary files
 * that a killed job leaves, which are told from their neighbours by name alone.
 */
#include "base/OutputLock.h"

#include "base/SavingFile.h"
#include "support/core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <tuple>
#include <unistd.h>

TEST(OutputLock, IsExclusiveAndNamesTheOutput)
{
    const ScratchFolder folder;
    const QString output = folder.Path("out.sgy");
    {
        const OutputLock first(output);
        ASSERT_TRUE(first.IsHeld()) << first.Reason().toStdString();
        EXPECT_TRUE(first.Reason().isEmpty());
        EXPECT_TRUE(QFile::exists(OutputPlace(output).LockPath()));

        // The second claim comes from the same process and must be refused all the same. POSIX
        // record locks, which belong to a process, would on their own let it through.
        const OutputLock second(output);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(second.Reason().contains("another job")) << second.Reason().toStdString();
        EXPECT_TRUE(second.Reason().contains(output)) << second.Reason().toStdString();

        // A claim covers one output, not its folder.
        const OutputLock other(folder.Path("other.sgy"));
        EXPECT_TRUE(other.IsHeld());
    }
    // Release takes the lock file away, so a finished job leaves nothing beside its output.
    EXPECT_FALSE(QFile::exists(OutputPlace(output).LockPath()));
    const OutputLock again(output);
    EXPECT_TRUE(again.IsHeld());
}

// A refused claimer is told what the holder does: a reader that indexes the output or clears what a killed
// job left of it is no writer.
TEST(OutputLock, TheRefusedAreToldWhatTheHolderDoes)
{
    const ScratchFolder folder;
    const QString output = folder.Path("out.sgy");
    const QString process = QString::number(::getpid());
    const std::pair<OutputLock::Use, QString> uses[] = {
        {OutputLock::Writing, QString("another job (process %1) is writing output %2")},
        {OutputLock::Indexing, QString("another job (process %1) is indexing output %2")},
        {OutputLock::Clearing,
         QString("another job (process %1) is reading output %2 and removing what a killed job left of it")}};
    for (const auto& [use, said] : uses) {
        const OutputLock holder(output, use);
        ASSERT_TRUE(holder.IsHeld());
        // The message tells the use of the holder, not that of the claimer who is refused.
        const OutputLock refused(output);
        EXPECT_EQ(refused.Reason().toStdString(), said.arg(process, output).toStdString());
        EXPECT_TRUE(OutputLock::CannotWrite(output, refused.Reason())
                        .endsWith("Wait for that job, or correct and resubmit."));
    }
    // Where no job holds it, waiting mends nothing.
    const QString tooLong = folder.Path(QString(300, 'n'));
    // The name has 300 characters, more than the usual 255 that a file name may have, so the lock
    // file cannot be made. The reason then names no other job, and the closing advice leaves out
    // the waiting.
    const OutputLock refused(tooLong);
    EXPECT_EQ(
        OutputLock::CannotWrite(tooLong, refused.Reason()).toStdString(),
        QString(
            "output file %1 cannot be written: cannot claim output %1 (lock file %2): File name too long.  "
            "Correct and resubmit.")
            .arg(tooLong, folder.Path('.' + QString(300, 'n') + ".lock"))
            .toStdString());
}

TEST(OutputLock, TwoNamesOfOneFileMakeOneClaim)
{
    const ScratchFolder folder;
    QDir(folder.Path()).mkdir("disk");
    const QString target = folder.Path("disk/out.sgy");
    // The link is made before its target exists, as for an output that is yet to be written.
    ASSERT_TRUE(QFile::link(target, folder.Path("link.sgy")));

    const OutputLock first(folder.Path("link.sgy"));
    ASSERT_TRUE(first.IsHeld());
    EXPECT_EQ(QFileInfo(first.Target()).fileName(), "out.sgy");
    // The lock file stands beside the file that the link leads to. Beside the link it would not be
    // met by a claimer who uses the other name.
    EXPECT_TRUE(QFile::exists(folder.Path("disk/.out.sgy.lock")));
    EXPECT_FALSE(OutputLock(target).IsHeld());
}

TEST(OutputLock, AKilledHolderLeavesNoClaim)
{
    const ScratchFolder folder;
    const QString output = folder.Path("out.sgy");
    // Through this pipe the child tells that it has made its claim; the parent's read waits for
    // that.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const OutputLock lock(output);
        const char held = lock.IsHeld() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &held, 1);
        // The child must not return into the test runner. It waits here to be killed, so that its
        // lock is never released in the regular way.
        for (;;)
            ::pause();
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    {
        const OutputLock refused(output);
        EXPECT_FALSE(refused.IsHeld());
        EXPECT_TRUE(refused.Reason().contains(QString("process %1").arg(child)))
            << refused.Reason().toStdString();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // The lock file has outlived its holder, so its presence alone must not count as a claim.
    EXPECT_TRUE(QFile::exists(OutputPlace(output).LockPath()));
    const OutputLock taken(output);
    EXPECT_TRUE(taken.IsHeld()) << taken.Reason().toStdString();
}

// Two claimers let go at one moment, over and over: the one refused always names the process that holds the
// output, also where an earlier holder was killed and left its lock file with its own number in it.
TEST(OutputLock, TheRefusedOfTwoClaimersAtOnceNamesTheHolder)
{
    const ScratchFolder folder;
    const QString output = folder.Path("out.sgy");
    QFile stale(OutputPlace(output).LockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // No Linux process has a number this high. A refusal that names it would show that the file
    // was read before the new holder had written its own number.
    stale.write("999999999\n");
    stale.close();

    for (int round = 0; round < 150; ++round) {
        // Nothing is ever written to these two pipes: closing the writing end of one lets both
        // children go at once. The first starts the claims, the second ends them.
        int go[2], done[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(done), 0);
        pid_t children[2] = {};
        int results[2] = {};
        for (int index = 0; index < 2; ++index) {
            int result[2];
            ASSERT_EQ(::pipe(result), 0);
            children[index] = ::fork();
            ASSERT_GE(children[index], 0);
            if (children[index] == 0) {
                ::close(go[1]);
                ::close(done[1]);
                // Each child has first closed its own copies of the writing ends. A read reports
                // the end only once nobody can write any more, so a copy left open would keep both
                // children waiting.
                char byte = 0;
                [[maybe_unused]] const ssize_t started = ::read(go[0], &byte, 1);
                // The lock is kept until the second pipe ends, by which time both answers have
                // been read. If the winner let go earlier, the other could claim the output after
                // it and both would report it held.
                const OutputLock lock(output);
                const QByteArray said = lock.IsHeld() ? QByteArray("held") : lock.Reason().toUtf8();
                [[maybe_unused]] const ssize_t written = ::write(result[1], said.constData(), said.size());
                ::close(result[1]);
                // The exit that follows runs no destructors, so the winner's lock file stays with
                // its number in it. Every round after the first thus meets the file of a holder
                // that is gone.
                [[maybe_unused]] const ssize_t ended = ::read(done[0], &byte, 1);
                ::_exit(0);
            }
            ::close(result[1]);
            // The parent's copy of the writing end is closed before the next fork. Otherwise the
            // second child would inherit it, the first answer would never come to an end, and
            // parent and children would wait for one another.
            results[index] = result[0];
        }
        ::close(go[0]);
        ::close(done[0]);
        ::close(go[1]);
        QByteArray said[2];
        for (int index = 0; index < 2; ++index) {
            char text[512];
            // An answer may come in pieces; it is complete when the child closes its end.
            for (ssize_t count = 0; (count = ::read(results[index], text, sizeof text)) > 0;)
                said[index].append(text, int(count));
            ::close(results[index]);
        }
        ::close(done[1]);
        for (const pid_t child : children)
            ::waitpid(child, nullptr, 0);

        // If the first child holds the output, the second is the refused one, and the other way
        // round. Two holders fail the second check, since "held" is not the expected message, and
        // two refusals fail the first.
        const int refused = said[0] == "held" ? 1 : 0;
        ASSERT_EQ(said[1 - refused], "held") << "round " << round;
        ASSERT_EQ(said[refused].toStdString(), QString("another job (process %1) is writing output %2")
                                                   .arg(children[1 - refused])
                                                   .arg(output)
                                                   .toStdString())
            << "round " << round;
    }
}

// The lock file cannot be made in a folder that does not exist, and the claim fails with a reason
// instead of being taken as held.
TEST(OutputLock, GivesTheSystemsReason)
{
    const OutputLock lock("/nonexistent-folder-of-stepboard/out.sgy");
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.Reason().contains("cannot claim output")) << lock.Reason().toStdString();
}

TEST(SavingFile, LeftoversAreRecognisedAndRemoved)
{
    const ScratchFolder folder;
    const QString target = folder.Write("card.txt", "old");
    const QString leftover = SavingFile::TemporaryPath(target);
    ASSERT_FALSE(leftover.isEmpty());
    WriteFileBytes(leftover, "half");
    // An index made for an unfinished file shares its temporary name up to the suffix, and has to
    // go with it.
    WriteFileBytes(WithSuffix(leftover, ".indx"), "index");
    // Each of these misses the pattern by one trait: the lock file and another suffix lack the
    // sbtmp mark, then come a mark with nothing after it, a name without the leading dot, one with
    // the mark twice, and one that belongs to another target.
    const QString kept[] = {folder.Write(".card.txt.lock", ""),
                            folder.Write(".card.txt.other", "x"),
                            folder.Write(".card.txt.sbtmp-.part", "x"),
                            folder.Write("card.txt.sbtmp-ab.part", "x"),
                            folder.Write(".card.txt.sbtmp-ab.sbtmp-cd.part", "x"),
                            folder.Write(".other.txt.sbtmp-ab.part", "x")};
    {
        // The name that SavingFile really gives must be recognised as well. This file goes at the
        // end of the block, so it is not among those removed below.
        SavingFile live(folder.Path("card.txt"));
        ASSERT_TRUE(live.open(QIODevice::WriteOnly));
        EXPECT_TRUE(SavingFile::IsTemporaryName(QFileInfo(live.fileName()).fileName(), "card.txt"));
    }
    // What follows the unique part may be any one suffix such as .indxbak, but .indx.bak has one
    // dot too many.
    EXPECT_TRUE(SavingFile::IsTemporaryName(".card.txt.sbtmp-x1.indxbak", "card.txt"));
    EXPECT_FALSE(SavingFile::IsTemporaryName(".card.txt.sbtmp-x1.indx.bak", "card.txt"));

    QStringList removed;
    EXPECT_TRUE(SavingFile::RemoveLeftovers(target, &removed));
    // The order of removal is left open. Sorted, .indx comes before .part.
    removed.sort();
    EXPECT_EQ(removed, (QStringList{WithSuffix(leftover, ".indx"), leftover}));
    for (const QString& path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(folder.Read("card.txt"), "old");
}

// A job's claims, made at its start, refuse every other claimer; a lock made on a thread that works for the
// job takes a claim over, one at a time, and gives it back, and the claims go only with the job.
TEST(JobClaims, AreTakenOverByTheJobsOwnLocksAndRefuseEveryOther)
{
    const ScratchFolder folder;
    const QString output = folder.Path("out.sgy");
    // Held by pointer so that the claims can end in the middle of the test, before the step's lock
    // does.
    auto claims = std::make_unique<JobClaims>();
    // An empty string means that the claim was made; otherwise it would hold the reason.
    ASSERT_EQ(claims->Claim(OutputPlace(output)), QString());
    EXPECT_EQ(claims->Claim(OutputPlace(output)), QString()) << "a second claim of the job's own output";
    EXPECT_EQ(claims->Outputs(), QStringList{output});
    // Being in the same process is not enough: only a thread marked by Working may take the claim
    // over.
    EXPECT_FALSE(OutputLock(output).IsHeld()) << "taken over on a thread of no job";
    std::optional<OutputLock> step;
    {
        const JobClaims::Working working(claims.get());
        step.emplace(output);
        ASSERT_TRUE(step->IsHeld()) << step->Reason().toStdString();
        // The step has the claim now, so even a thread of the same job is refused until it is
        // given back.
        const OutputLock sameJob(output);
        EXPECT_FALSE(sameJob.IsHeld());
        EXPECT_TRUE(sameJob.Reason().contains(output)) << sameJob.Reason().toStdString();
        step.reset();
        EXPECT_TRUE(OutputLock(output).IsHeld()) << "not given back";
        // Taken over once more, to outlive first the Working mark and then the claims themselves.
        step.emplace(output);
    }
    EXPECT_FALSE(OutputLock(output).IsHeld());
    // A step's lock outlives the job's claims: the output stays held until it goes.
    claims.reset();
    EXPECT_FALSE(OutputLock(output).IsHeld());
    step.reset();
    // With the claims and the step both gone, the output is free for a thread of no job.
    EXPECT_TRUE(OutputLock(output).IsHeld());
    EXPECT_FALSE(QFile::exists(OutputPlace(output).LockPath()));
}

// A lock file that someone else put there: a symbolic or a hard link to a file outside, a pipe or a device.
// Nothing is written through it, nothing is opened that would act or wait, it stays, and the claim is
// refused naming it and what it is. A stale lock file of a killed job, a regular file of its own, is taken.
TEST(OutputLock, ALockFileThatIsNoFileOfItsOwnIsRefusedNamingItAndLeftAsItIs)
{
    const ScratchFolder folder;
    const QString output = folder.Path("out.sgy"), lock = OutputPlace(output).LockPath();
    const QString outside = folder.Path("outside.txt");
    const QByteArray outsideBytes(100, 'o');
    // Each case has a name for the trace, a function that plants the file and tells whether it
    // could, and the words by which the refusal must call it.
    const std::vector<std::tuple<const char*, std::function<bool()>, const char*>> planted{
        {"a symbolic link", [&] { return QFile::link(outside, lock); }, "a symbolic link"},
        {"a link that leads nowhere", [&] { return QFile::link(folder.Path("nowhere"), lock); },
         "a symbolic link"},
        {"a hard link",
         [&] {
             return ::link(QFile::encodeName(outside).constData(), QFile::encodeName(lock).constData()) == 0;
         },
         "a hard link"},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0666) == 0; }, "a pipe (FIFO)"},
        {"a device",
         [&] { return ::mknod(QFile::encodeName(lock).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "a character device"},
        {"a folder", [&] { return QDir().mkpath(lock); }, "a folder"},
    };
    for (const auto& [name, make, kind] : planted) {
        SCOPED_TRACE(name);
        // Written anew for each case, so that damage done in one does not show up in the next.
        WriteFileBytes(outside, outsideBytes);
        if (!make())
            continue; // No device nodes for this user.
        {
            const OutputLock claim(output);
            EXPECT_FALSE(claim.IsHeld());
            EXPECT_THAT(claim.Reason().toStdString(), testing::HasSubstr(lock.toStdString()));
            EXPECT_THAT(claim.Reason().toStdString(), testing::HasSubstr(kind));
        }
        // exists() follows links and is false for one that leads nowhere; isSymLink finds that the
        // link itself is still there.
        EXPECT_TRUE(QFileInfo(lock).exists() || QFileInfo(lock).isSymLink()) << "the planted file stays";
        EXPECT_EQ(ReadFileBytes(outside), outsideBytes);
        // Opening the lock file through the dangling link with leave to create it would have made
        // this file.
        EXPECT_FALSE(QFileInfo::exists(folder.Path("nowhere")));
        // A folder needs rmdir. The name has to be free again before the next case plants its
        // file.
        if (QFileInfo(lock).isDir() && !QFileInfo(lock).isSymLink())
            QDir().rmdir(lock);
        else
            QFile::remove(lock);
    }
    // A regular file that nobody holds is what a killed job leaves. The claim takes it over
    // whatever number it contains, and removes it on release as if it had made it.
    WriteFileBytes(lock, "99999 writing\n");
    {
        const OutputLock claim(output);
        EXPECT_TRUE(claim.IsHeld()) << claim.Reason().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// What stands at a lock's name after the claim was made is not the claim's to remove.
TEST(OutputLock, ReleaseRemovesOnlyTheFileThatItLocked)
{
    const ScratchFolder folder;
    const QString output = folder.Path("out.sgy"), lock = OutputPlace(output).LockPath();
    {
        const OutputLock claim(output);
        ASSERT_TRUE(claim.IsHeld());
        // The claim is still held, but its file has lost its name, and another file now stands
        // there. A release that went by the name alone would delete that one.
        ASSERT_TRUE(QFile::remove(lock));
        WriteFileBytes(lock, "someone else's");
    }
    EXPECT_EQ(ReadFileBytes(lock), "someone else's");
}
