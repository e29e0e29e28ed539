/*
 * Runs a VokFtp against a real or a scripted FTP server and compares what it reports, in order,
 * with the expected text. The fixture turns each signal into one line of a log, and a failure is
 * logged as the number of its FtpCommand followed by the message. A test calls Start once, issues
 * commands, and then waits in Expect or NextOutcome, which take the lines out of the log again.
 * Messages shown to the user do not enter the log; they are read from User.
 */
#include "transfer/VokFtp.h"

#include "FtpServers.h"
#include "support/core/FailingDisk.h"
#include "support/core/ScriptedPrompts.h"

#include <QDir>
#include <QWidget>

#include <gmock/gmock.h>

#include <thread>

using testing::HasSubstr;

namespace {

// Keeps a log of outcomes, and works in a local folder of its own, so that bare file names can be used.
class VokFtpTest : public testing::Test
{
protected:
    // Member initialisers run before this body, so m_previousFolder has already recorded the old
    // folder when the current one changes.
    VokFtpTest() { QDir::setCurrent(Local.Path()); }
    // Leaves the scratch folder while Local still exists, since members are destroyed after this
    // body.
    ~VokFtpTest() override { QDir::setCurrent(m_previousFolder); }

    // The handlers are attached after the constructor returns, so the tests that expect
    // "connected" rely on the connection being reported later than that.
    void Start(quint16 port)
    {
        Ftp = new VokFtp(&Window, "127.0.0.1", "crew", "secret", port);
        QObject::connect(Ftp, &VokFtp::ConnectionComplete, [this] { m_log << "connected"; });
        QObject::connect(Ftp, &VokFtp::UploadEnded, [this] { m_log << "uploaded"; });
        QObject::connect(Ftp, &VokFtp::DownloadEnded, [this] { m_log << "downloaded"; });
        QObject::connect(Ftp, &VokFtp::FtpError, [this](FtpCommand command, const QString& text) {
            m_log << QString::number(static_cast<int>(command)) + ' ' + text;
        });
        // One listing makes one line, such as "listed shots"; an empty directory gives "listed"
        // alone.
        QObject::connect(Ftp, &VokFtp::CwdListAvailable, [this](const QList<FtpEntryInfo>& listing) {
            m_log << "listed";
            for (const FtpEntryInfo& entry : listing)
                m_log.last() += ' ' + entry.Name;
        });
    }

    // Waits for at least as many outcomes as expected, then takes the whole log. A surplus line
    // that has already arrived therefore fails the comparison, and the next call starts from an
    // empty log. After a timeout the comparison still runs and shows what did arrive.
    void Expect(const QStringList& outcomes)
    {
        EXPECT_TRUE(WaitUntil([&] { return m_log.size() >= outcomes.size(); }));
        EXPECT_EQ(std::exchange(m_log, {}).join('\n'), outcomes.join('\n'));
    }

    /// The next outcome, once there is one.
    QString NextOutcome()
    {
        EXPECT_TRUE(WaitUntil([&] { return !m_log.isEmpty(); }));
        return m_log.isEmpty() ? QString() : m_log.takeFirst();
    }

    ScratchFolder Local;
    ScriptedPrompts User;
    QWidget Window;
    // Null until Start has run.
    VokFtp* Ftp = nullptr;

private:
    QStringList m_log;
    QString m_previousFolder = QDir::currentPath();
};

const QString LoginFailed =
    "4 Unable to login on the FTP server as user crew. Please check that the host name is correct.";

} // namespace

TEST_F(VokFtpTest, AQueueGoesOnPastItsFailures)
{
    const RealFtpServer server;
    // A directory of this name on the server makes the upload of the file "refused" fail there.
    QDir(server.Files.Path()).mkdir("refused");
    const QByteArray bytes = NoiseBytes(1 << 20);
    Local.Write("refused", "x");
    Start(server.Port);

    const QString first = Local.Write("first.sgy", bytes);
    for (const QString& path :
         QStringList{first, first, "missing", "refused", Local.Write("out/last.sgy", "z")})
        Ftp->QueueUpload(path, false);
    // Five calls leave four entries, because the second first.sgy repeats one that is still
    // waiting.
    EXPECT_EQ(Ftp->UploadQueue().size(), 4);

    Expect(
        {"connected", "uploaded", "9 Upload of missing failed.", "9 Upload of refused failed.", "uploaded"});
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both megabytes on a mismatch.
    EXPECT_TRUE(server.Files.Read("first.sgy") == bytes);
    EXPECT_EQ(server.Files.Read("last.sgy"), "z");
    EXPECT_THAT(User.ShownText(), HasSubstr("Unable to open file missing: "));
    EXPECT_TRUE(Ftp->UploadQueue().isEmpty());
}

TEST_F(VokFtpTest, AWorkerThreadQueuesTheFileAsItStands)
{
    const RealFtpServer server;
    Start(server.Port);
    Expect({"connected"});

    // The test's own thread is blocked in join while these calls run, so QueueUpload must not wait
    // for it. The contents have to be taken during the call: by the time anything is sent, the
    // files already say "later".
    std::thread([this] {
        Ftp->QueueUpload("missing", true);
        for (const QString& path : QStringList{"bare.sgy", Local.Path("folder.sgy")}) {
            WriteFileBytes(path, "then");
            Ftp->QueueUpload(path, true);
            WriteFileBytes(path, "later");
        }
        Local.Write("again.sgy", "x");
        Ftp->QueueUpload("again.sgy", true);
        Ftp->QueueUpload("again.sgy", true);
    }).join();

    // The four uploads are bare.sgy, folder.sgy and again.sgy twice: queued this way, a repeated
    // name is not dropped.
    Expect({"9 Upload of missing failed.", "uploaded", "uploaded", "uploaded", "uploaded"});
    EXPECT_EQ(QDir(server.Files.Path()).entryList(QDir::Files),
              (QStringList{"again.sgy", "bare.sgy", "folder.sgy.tmp"}));
    EXPECT_EQ(server.Files.Read("bare.sgy"), "then");
}

TEST_F(VokFtpTest, OnlyAListedBareNameIsSkipped)
{
    const RealFtpServer server;
    server.Files.Write("a", "old");
    const QString path = Local.Write("a", "new");
    Start(server.Port);
    Ftp->RefreshListing();
    Ftp->RefreshListing();
    Expect({"connected", "listed a", "listed a"});

    // The skip is told to the user and adds no outcome to the log, which the single "uploaded"
    // below confirms.
    Ftp->QueueUpload("a", false);
    EXPECT_THAT(User.ShownText(), HasSubstr("a already exists on the ftp server. Upload will be skipped."));
    Window.show();
    Ftp->close();
    // Once the client is closed a skip is silent: the count of messages stays at 1.
    Ftp->QueueUpload("a", false);
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(User.Shown.size(), 1U);

    // A path with a folder is uploaded although its file name is in the listing, and it replaces
    // the old file.
    Ftp->QueueUpload(path, false);
    Expect({"uploaded"});
    EXPECT_EQ(server.Files.Read("a"), "new");
}

TEST_F(VokFtpTest, Browsing)
{
    const RealFtpServer server;
    server.Files.Write("line/shots/a", "a");
    Start(server.Port);
    Expect({"connected"});

    Ftp->ChangeDirectory("line");
    Expect({"listed shots"});
    // A failed command is followed by a fresh listing too, here of /line/, where the client still
    // is.
    Ftp->ChangeDirectory("none");
    Expect({"7 Error trying to change directory into /line/none/.", "listed shots"});
    Ftp->MakeDirectory("shots");
    Expect({"11 Error trying to create directory shots.", "listed shots"});
    Ftp->ChangeDirectory("shots");
    Expect({"listed a"});
    Ftp->RemoveFile("b");
    Expect({"10 Error trying to delete file b.", "listed a"});
    Ftp->RemoveFile("a");
    Expect({"listed"});
    // From /line/shots/ the steps lead to /line/, then to the root, where a further ".." stays.
    // The directory is checked without waiting, so it has to change within the call.
    for (const char* directory : {"/line/", "/", "/"}) {
        Ftp->ChangeDirectory("..");
        EXPECT_EQ(Ftp->RemoteDirectory(), directory);
    }
}

TEST_F(VokFtpTest, ADownloadReplacesItsFileOnlyWhenWhole)
{
    const RealFtpServer server;
    server.Files.Write("remote", "new");
    Local.Write("local", "old");
    Start(server.Port);
    Ftp->Download("missing", "local");
    Expect({"connected", "8 Download of missing failed."});
    EXPECT_EQ(Local.Read("local"), "old");
    // Nothing else may remain in the folder, such as a partly written download.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"local"});

    Ftp->Download("remote", "local");
    Ftp->QueueUpload(Local.Write("other", "up"), false);
    Expect({"downloaded", "uploaded"});
    EXPECT_EQ(Local.Read("local") + server.Files.Read("other"), "newup");

    Ftp->Download("remote", "no folder/local");
    EXPECT_THAT(User.ShownText(), HasSubstr("Failed to create file no folder/local: "));
}

TEST_F(VokFtpTest, ADownloadOnAFailingDiskFailsAndKeepsTheOldFile)
{
    const RealFtpServer server;
    server.Files.Write("remote", NoiseBytes(1 << 16));
    Local.Write("local", "old");
    Start(server.Port);
    Expect({"connected"});
    // The loop has no bound of its own: k grows until a download runs through without the disk
    // reporting a failure. Each disk lives for one round, so the last one is gone before the final
    // comparison.
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        const FailingDisk disk(Local.Path(), k);
        Ftp->Download("remote", "local");
        // Which outcome is right depends on whether the disk failed, which is known only
        // afterwards, so Expect cannot be used here.
        const QString outcome = NextOutcome();
        if (!disk.Failed()) {
            EXPECT_EQ(outcome, "downloaded");
            break;
        }
        EXPECT_EQ(outcome, "8 Download of remote failed.");
        EXPECT_EQ(Local.Read("local"), "old");
        EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"local"});
    }
    EXPECT_TRUE(Local.Read("local") == server.Files.Read("remote"));
}

TEST_F(VokFtpTest, AFailedLoginFailsTheUploadsAndCanBeTriedAgain)
{
    ScriptedFtpServer server;
    server.Replies["PASS"] = "530 no\r\n";
    Local.Write("a", "a");
    Local.Write("b", "b");
    Start(server.Port());
    Ftp->QueueUpload("a", false);
    Ftp->QueueUpload("b", false);
    server.Replies["TYPE"] = "530 log in first\r\n";
    // The failed login is reported first, then each waiting upload fails by itself. None of them
    // is retried after the later connection.
    Expect({LoginFailed, "9 Upload of a failed.", "9 Upload of b failed."});
    EXPECT_FALSE(Ftp->IsConnected());

    server.Replies["PASS"] = "230 welcome\r\n";
    Ftp->ConnectToServer();
    Expect({"connected"});

    server.Replies["NOOP"] = "421 going down\r\n";
    // The 421 reply ends the session, so the second call sends nothing and reports nothing: the
    // server sees one NOOP.
    Ftp->KeepAlive();
    Ftp->KeepAlive();
    Ftp->QueueUpload("a", false);
    Expect({"14 Error sending keep-alive signal to ftp server.", "9 Upload of a failed."});
    EXPECT_EQ(server.Lines.count("NOOP"), 1);
}

TEST_F(VokFtpTest, AnUnreachableServerFailsEveryUpload)
{
    Local.Write("a", "a");
    Local.Write("b", "b");
    // The test counts on nothing listening at port 1.
    Start(1);
    Ftp->QueueUpload("a", false);
    Ftp->QueueUpload("b", false);
    Expect({"3 Unable to connect to the FTP server at 127.0.0.1. Please check that the host name is correct.",
            "9 Upload of a failed.", "9 Upload of b failed."});
}

TEST_F(VokFtpTest, AbortAndDisconnectLoseNoLaterUpload)
{
    const RealFtpServer server;
    Local.Write("a", "a");
    Local.Write("b", "b");
    Start(server.Port);
    Expect({"connected"});

    Ftp->QueueUpload("a", false);
    Ftp->AbortTransfers();
    // Queued straight after the abort, before any outcome has been seen, this upload must not be
    // swept away with the aborted one.
    Ftp->QueueUpload("b", false);
    Expect({"9 Upload of a failed.", "uploaded"});

    Ftp->QueueUpload("a", false);
    Ftp->DisconnectFromServer();
    Expect({"9 Upload of a failed."});
    EXPECT_EQ(QDir(server.Files.Path()).entryList(QDir::Files), QStringList{"b"});

    Ftp->ConnectToServer();
    // Queued before the connection is complete, the upload waits for it.
    Ftp->QueueUpload("a", false);
    Expect({"connected", "uploaded"});
}

// A server that was reached says what went wrong with it, not that the host's name may be wrong.
TEST_F(VokFtpTest, AServerThatAnswersWhatNoServerSendsIsNamedForIt)
{
    ScriptedFtpServer server;
    server.Greeting = QByteArray(2 << 20, '2') + "\r\n";
    Start(server.Port());
    Expect({"3 Unable to connect to the FTP server at 127.0.0.1: The server's reply is too long."});
}
