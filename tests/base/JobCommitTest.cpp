#include "base/JobCommit.h"

#include "support/core/Files.h"
#include "support/core/HaltingDisk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <future>
#include <thread>
#include <utility>

namespace {

/// What the two outputs hold, as a reader takes them.
using Pair = std::pair<QByteArray, QByteArray>;

/// A commit of new contents for a.txt and b.txt, noted as a job's end notes them.
void NoteNewContents(JobCommit& commit, const ScratchFolder& folder)
{
    const JobCommit::Placing placing(&commit);
    for (const char* name : {"a.txt", "b.txt"})
        ASSERT_TRUE(ReplaceFile(folder.Path(name), QByteArray("new ") + name));
}

} // namespace

// A kill at any rename or removal of the commit leaves both outputs old, or leaves a record from which the
// next job puts both new; the new files of a commit that was abandoned go.
TEST(JobCommit, AKillAtAnyCallLeavesBothOldOrTheRecordFromWhichBothAreNew)
{
    const Pair old{"old a.txt", "old b.txt"}, renewed{"new a.txt", "new b.txt"};
    int kills = 0;
    for (int haltAt = 1;; ++haltAt) {
        SCOPED_TRACE(testing::Message() << "killed at call " << haltAt);
        const ScratchFolder folder;
        folder.Write("a.txt", old.first);
        folder.Write("b.txt", old.second);
        JobCommit commit;
        commit.SetRecordFolder(folder.Path());
        NoteNewContents(commit, folder);
        EXPECT_EQ(Pair(folder.Read("a.txt"), folder.Read("b.txt")), old) << "before the commit";
        bool halted = false;
        {
            const HaltingDisk disk(folder.Path(), haltAt);
            static_cast<void>(commit.Apply());
            halted = disk.Halted();
        }
        if (!halted) {
            EXPECT_EQ(Pair(folder.Read("a.txt"), folder.Read("b.txt")), renewed);
            break;
        }
        ++kills;
        const bool recorded =
            !QDir(folder.Path()).entryList({".sbcommit-*.txt"}, QDir::Files | QDir::Hidden).isEmpty();
        QStringList finished;
        ASSERT_TRUE(JobCommit::RollForward(folder.Path(), &finished));
        EXPECT_EQ(Pair(folder.Read("a.txt"), folder.Read("b.txt")), recorded ? renewed : old);
        EXPECT_EQ(finished.size(), recorded ? 2 : 0);
        EXPECT_TRUE(QDir(folder.Path()).entryList({".sbcommit-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
    // The record's rename, the two renames and the record's removal.
    EXPECT_EQ(kills, 4);

    const ScratchFolder folder;
    folder.Write("a.txt", old.first);
    {
        JobCommit commit;
        NoteNewContents(commit, folder);
    }
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

// A reader that starts while a commit is under way waits for it, and takes both outputs new.
TEST(JobCommit, AReaderDuringACommitTakesBothOutputsOldOrBothNew)
{
    const ScratchFolder folder;
    folder.Write("a.txt", "old a.txt");
    folder.Write("b.txt", "old b.txt");
    JobCommit commit;
    commit.SetRecordFolder(folder.Path());
    NoteNewContents(commit, folder);

    // Held between the two renames: a.txt is new on the disk, b.txt old.
    std::promise<void> reached;
    HaltingDisk::Hold(folder.Path(), 3, [&] { reached.set_value(); });
    std::thread writer([&] { static_cast<void>(commit.Apply()); });
    reached.get_future().wait();
    ASSERT_EQ(folder.Read("a.txt"), "new a.txt");
    ASSERT_EQ(folder.Read("b.txt"), "old b.txt");

    std::atomic<bool> read = false;
    auto reader = std::async(std::launch::async, [&] {
        EXPECT_TRUE(JobCommit::RollForward(folder.Path(), nullptr));
        const JobCommit::Reading reading({folder.Path()});
        const Pair taken(folder.Read("a.txt"), folder.Read("b.txt"));
        read = true;
        return taken;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(read) << "the reader read during the commit";
    HaltingDisk::Release();
    writer.join();
    EXPECT_EQ(reader.get(), Pair("new a.txt", "new b.txt"));
}

// While a step of a job waits for another job, commits are applied in the folders that its job reads; once
// the step goes on they are held off again. The wait asks the job whether it gives up, as on a stop.
TEST(JobCommit, AStepThatWaitsForAnotherJobLetsCommitsBeAppliedMeanwhile)
{
    const ScratchFolder folder;
    folder.Write("a.txt", "old a.txt");
    folder.Write("b.txt", "old b.txt");
    const auto committing = [&folder] {
        return std::async(std::launch::async, [&folder] {
            JobCommit commit;
            commit.SetRecordFolder(folder.Path());
            NoteNewContents(commit, folder);
            return !commit.Apply().has_value();
        });
    };
    constexpr auto patience = std::chrono::seconds(10);

    std::atomic<bool> stopped = false;
    JobCommit::Reading reading({folder.Path()}, [&] { return stopped.load(); });
    ASSERT_TRUE(reading.IsHeld());
    const JobCommit::Reading::OfThread ofThread(&reading);
    {
        JobCommit::Reading::Waiting waiting;
        std::future<bool> applied = committing();
        ASSERT_EQ(applied.wait_for(patience), std::future_status::ready)
            << "the commit waited for the reader";
        EXPECT_TRUE(applied.get());
        EXPECT_FALSE(waiting.GivesUp());
        EXPECT_TRUE(waiting.Resume());
    }
    EXPECT_TRUE(reading.IsHeld());
    EXPECT_EQ(folder.Read("a.txt"), "new a.txt");

    // Held again, a commit waits for the reader.
    std::future<bool> waits = committing();
    EXPECT_EQ(waits.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    reading.Pause();
    ASSERT_EQ(waits.wait_for(patience), std::future_status::ready);
    EXPECT_TRUE(waits.get());
    ASSERT_TRUE(reading.Resume());

    stopped = true;
    const JobCommit::Reading::Waiting waiting;
    EXPECT_TRUE(waiting.GivesUp());
}

// Anyone who shares the project can write a commit's record. One that would rename or remove anything but
// what a commit does (a new file beside its output, a dataset's index or journal), or that is a pipe, a
// device or a link, is refused naming it, and nothing that it names is touched.
TEST(JobCommit, AForgedRecordIsRefusedNamingItAndTouchesNothing)
{
    const ScratchFolder folder;
    const QString victim = folder.Path("elsewhere/victim.txt");
    QDir().mkpath(folder.Path("elsewhere"));
    QDir().mkpath(folder.Path("project"));
    const QString record = folder.Path("project/.sbcommit-forged.txt");
    const QByteArray heading = "StepBoard outputs to put in place 1\n";
    const QByteArray victimName = QFile::encodeName(victim);
    const std::vector<std::pair<const char*, QByteArray>> forged{
        {"a removal of another file", heading + "remove " + victimName + '\n'},
        {"a rename over another file",
         heading + "rename " + QFile::encodeName(folder.Path("project/x.txt")) + ' ' + victimName + '\n'},
        {"a rename of a file from elsewhere",
         heading + "rename " + QFile::encodeName(folder.Path("project/.victim.txt.sbtmp-1.part")) + ' ' +
             victimName + '\n'},
        {"random words", "3840 0\n"},
    };
    for (const auto& [name, text] : forged) {
        SCOPED_TRACE(name);
        WriteFileBytes(victim, "victim");
        WriteFileBytes(folder.Path("project/x.txt"), "x");
        WriteFileBytes(folder.Path("project/.victim.txt.sbtmp-1.part"), "part");
        WriteFileBytes(record, text);
        const FileResult rolled = JobCommit::RollForward(folder.Path("project"), nullptr);
        EXPECT_FALSE(rolled);
        EXPECT_NE(rolled.Reason.indexOf(record), -1) << rolled.Reason.toStdString();
        EXPECT_EQ(ReadFileBytes(victim), "victim");
        EXPECT_EQ(ReadFileBytes(record), text);
        EXPECT_FALSE(JobCommit::IsNamedByARecord(victim));
    }
    QFile::remove(record);
    ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0666), 0);
    const FileResult rolled = JobCommit::RollForward(folder.Path("project"), nullptr);
    EXPECT_FALSE(rolled);
    EXPECT_NE(rolled.Reason.indexOf("pipe (FIFO)"), -1) << rolled.Reason.toStdString();
}
