/*
 * Puts FtpClient through sessions with a pyftpdlib process that serves real files, and with a
 * scripted server that sends chosen replies or none. Commands are queued and return an id; Run
 * turns the event loop until the queue is empty and then looks up the outcome of that id. The
 * scripted server lives in the same thread as the client, so its answers also depend on that loop.
 * Results are read back from the server's folder, from the lines it received, or from the client's
 * error text and state.
 */
#include "transfer/FtpClient.h"

#include "FtpServers.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

constexpr int Megabyte = 1 << 20;

// A client that keeps the outcomes of its commands.
class Client : public FtpClient
{
public:
    Client()
    {
        connect(this, &FtpClient::commandFinished, [this](int id, bool failed) { Outcomes[id] = !failed; });
        connect(this, &FtpClient::listInfo, [this](const FtpEntryInfo& entry) { Listed << entry.Name; });
    }

    // A failed ASSERT_TRUE returns from Open alone, so the calling test goes on. The id of the
    // connect is dropped: Run waits for the whole queue, and the login cannot succeed without a
    // connection.
    void Open(quint16 port, FtpTransferMode mode = FtpTransferMode::Passive,
              const QString& host = "127.0.0.1")
    {
        setTransferMode(mode);
        connectToHost(host, port);
        ASSERT_TRUE(Run(login("crew", "secret"))) << Error();
    }

    /// Runs the queue empty, and tells whether the command succeeded.
    bool Run(int id)
    {
        EXPECT_TRUE(WaitUntil([this] { return currentId() == 0; })) << "the queue hangs";
        // A command that was dropped has no entry and reads as false too; only Outcomes.contains
        // tells it from one that failed.
        return Outcomes.value(id);
    }

    std::string Error() const { return errorString().toStdString(); }

    QMap<int, bool> Outcomes;
    // Nothing clears this, so the names of successive listings add up.
    QStringList Listed;
};

// Gives its bytes, and then -1: the end of a sequential device, a read error of any other.
class EndingSource : public QIODevice
{
public:
    // Unbuffered keeps QIODevice from reading ahead, so Bytes shrinks only by what the reader has
    // asked for.
    explicit EndingSource(bool sequential) : m_sequential(sequential) { open(ReadOnly | Unbuffered); }

    bool isSequential() const override { return m_sequential; }
    // The claim does not depend on Bytes: a source given 50000 bytes runs dry long before the
    // megabyte it announces.
    qint64 size() const override { return Megabyte; }

    QByteArray Bytes;
    bool Ends = true;

private:
    qint64 readData(char* data, qint64 most) override
    {
        const QByteArray block = Bytes.left(static_cast<int>(most));
        Bytes.remove(0, block.size());
        std::ranges::copy(block, data);
        // With Ends false, an empty source returns 0, which means "nothing yet" and not the end.
        return block.isEmpty() && Ends ? -1 : block.size();
    }
    qint64 writeData(const char*, qint64) override { return -1; }

    bool m_sequential;
};

bool HasIpv6() { return QTcpServer().listen(QHostAddress::LocalHostIPv6); }

void SendAndClose(QTcpSocket* socket, const QByteArray& bytes)
{
    socket->write(bytes);
    // The socket closes only after the pending bytes are written, so the peer gets all of them
    // before the end.
    socket->disconnectFromHost();
}

void ExpectRoundTrips(const QString& host)
{
    const RealFtpServer server(host);
    const ScratchFolder local;
    for (const FtpTransferMode mode : {FtpTransferMode::Passive, FtpTransferMode::Active}) {
        Client client;
        client.Open(server.Port, mode, host);
        // Each size differs from the one before it, also across the change of mode, so a file left
        // by the previous round cannot pass for the new upload.
        for (const int size : {Megabyte + static_cast<int>(mode), 0, 1}) {
            const QByteArray bytes = NoiseBytes(size);
            QFile source(local.Write("source", bytes));
            QSignalSpy progress(&client, &FtpClient::dataTransferProgress);
            ASSERT_TRUE(client.Run(client.put(&source, "from file"))) << client.Error();
            // This holds for size 0 as well: an empty transfer still has to report {0, 0}.
            EXPECT_EQ(progress.last(), (QVariantList{size, size}));
            ASSERT_TRUE(client.Run(client.put(bytes, "from bytes"))) << client.Error();
            // Comparing inside EXPECT_TRUE keeps a failure from printing a megabyte of noise.
            EXPECT_TRUE(server.Files.Read("from file") == bytes && server.Files.Read("from bytes") == bytes);

            QBuffer target;
            target.open(QIODevice::WriteOnly);
            ASSERT_TRUE(client.Run(client.get("from file", &target))) << client.Error();
            EXPECT_EQ(progress.last(), (QVariantList{size, size}));
            ASSERT_TRUE(client.Run(client.get("from bytes"))) << client.Error();
            EXPECT_TRUE(target.data() == bytes && client.readAll() == bytes);
        }
        EXPECT_TRUE(client.Run(client.list()));
        EXPECT_EQ(client.Listed, (QStringList{"from bytes", "from file"}));
    }
}

} // namespace

TEST(FtpClient, RoundTripsInBothModes) { ExpectRoundTrips("127.0.0.1"); }

TEST(FtpClient, RoundTripsOverIpv6)
{
    if (!HasIpv6())
        GTEST_SKIP() << "no IPv6 loopback";
    ExpectRoundTrips("::1");
}

TEST(FtpClient, ASessionFromConnectToClose)
{
    const RealFtpServer server;
    Client client;
    std::vector<int> states;
    QObject::connect(&client, &FtpClient::stateChanged,
                     [&](FtpState state) { states.push_back(int(state)); });
    const QSignalSpy started(&client, &FtpClient::commandStarted);

    client.connectToHost("127.0.0.1", server.Port);
    // connectToHost only queues; the command starts once the event loop turns, which leaves the
    // caller time to queue more and connect signals.
    EXPECT_TRUE(started.isEmpty());
    client.login("crew", "secret");
    client.mkdir("line 1");
    client.mkdir("spare");
    client.rmdir("spare");
    client.cd("line 1");
    client.put(QByteArray("a"), "a");
    client.put(QByteArray("b"), "b");
    client.rename("a", "c");
    client.remove("b");
    client.list("/");
    // A failure drops the commands queued behind it, so the success of the last one shows that all
    // the earlier ones succeeded.
    EXPECT_TRUE(client.Run(client.close())) << client.Error();

    EXPECT_EQ(client.Listed, QStringList{"line 1"});
    EXPECT_EQ(QDir(server.Files.Path("line 1")).entryList(QDir::Files), QStringList{"c"});
    // Comparing the whole vector catches a state that is skipped, repeated or out of order.
    EXPECT_EQ(states, (std::vector{1, 2, 3, 4, 5, 0}));

    EXPECT_FALSE(client.Run(client.close()));
    EXPECT_EQ(client.error(), FtpErrorCode::NotConnected);
    EXPECT_EQ(client.state(), FtpState::Unconnected);
}

TEST(FtpClient, AFailureDropsTheQueueButNotWhatItsHandlerAdds)
{
    const RealFtpServer server;
    Client client;
    client.Open(server.Port);
    // Created after Open, so that the end of the login's queue is not counted. The failed get and
    // the mkdir added by its handler then share a single done.
    const QSignalSpy done(&client, &FtpClient::done);
    int added = 0;
    QObject::connect(&client, &FtpClient::commandFinished, [&](int, bool failed) {
        if (failed) {
            EXPECT_THAT(client.Error(), testing::StartsWith("Downloading file failed:\nNo such file"));
            added = client.mkdir("added");
        }
    });

    const int failing = client.get("missing");
    const int dropped = client.mkdir("dropped");
    EXPECT_FALSE(client.Run(failing));
    EXPECT_FALSE(client.Outcomes.contains(dropped));
    EXPECT_TRUE(client.Outcomes.value(added));
    EXPECT_EQ(QDir(server.Files.Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"added"});
    EXPECT_EQ(done.size(), 1);
}

TEST(FtpClient, LocalFailuresFailTheTransferAndLeaveTheSessionUsable)
{
    const RealFtpServer server;
    const ScratchFolder local;
    server.Files.Write("kept", "old");
    server.Files.Write("large", NoiseBytes(Megabyte));
    Client client;
    client.Open(server.Port);

    QFile missing(local.Path("missing"));
    // This put and the next must fail before the server opens its file for writing: the last get
    // still reads "old" from "kept".
    EXPECT_FALSE(client.Run(client.put(&missing, "kept")));
    // The cast picks the overload that takes a device; a bare nullptr could also become a
    // QByteArray.
    EXPECT_FALSE(client.Run(client.put(static_cast<QIODevice*>(nullptr), "kept")));

    // Not sequential, so the -1 after 50000 bytes is a read error, and the upload must not pass as
    // complete.
    EndingSource damaged(false);
    damaged.Bytes = NoiseBytes(50000);
    EXPECT_FALSE(client.Run(client.put(&damaged, "damaged")));

    // The small file fails only when the target is flushed.
    for (const char* name : {"large", "kept"}) {
        QFile target(local.Path("target"));
        target.open(QIODevice::WriteOnly);
        const FullDisk full(1);
        EXPECT_FALSE(client.Run(client.get(name, &target))) << name;
    }

    EXPECT_TRUE(client.Run(client.get("kept"))) << client.Error();
    EXPECT_EQ(client.readAll(), "old");
}

TEST(FtpClient, ASequentialSourceIsSentAsItComes)
{
    const RealFtpServer server;
    Client client;
    client.Open(server.Port);
    EndingSource source(true);
    source.Bytes = "first ";
    source.Ends = false;

    const int put = client.put(&source, "stream");
    ASSERT_TRUE(WaitUntil([&] { return source.Bytes.isEmpty(); }));
    // One more turn while the source is empty but not ended: a client that took 0 bytes for the
    // end would finish here with "first " alone.
    QCoreApplication::processEvents();
    source.Bytes = "second";
    source.Ends = true;
    // The source never signals by itself. Bytes and Ends are set first, so that the slot can read
    // "second" and then the end.
    emit source.readyRead();
    EXPECT_TRUE(client.Run(put));
    EXPECT_EQ(server.Files.Read("stream"), "first second");
}

TEST(FtpClient, AnAbortAtAnyMomentFailsTheTransferAndKeepsRepliesInStep)
{
    const RealFtpServer server;
    const QByteArray bytes = NoiseBytes(4 * Megabyte);
    server.Files.Write("large", bytes);
    Client client;
    client.Open(server.Port);

    for (const bool upload : {true, false}) {
        for (const qint64 bytesDone : {-1, 0, 1}) {
            // As the context of the connection, it cuts the handler off at the end of each round,
            // before the captured bytesDone is gone.
            const QObject scope;
            QObject::connect(&client, &FtpClient::dataTransferProgress, &scope, [&](qint64 done) {
                // The three values choose the moment: -1 goes with the abort right after queuing,
                // 0 aborts at the first report, and 1 at the first report that counts a byte.
                if (done >= bytesDone)
                    client.abort();
            });
            const int transfer = upload ? client.put(bytes, "copy") : client.get("large");
            if (bytesDone < 0)
                client.abort();
            EXPECT_FALSE(client.Run(transfer)) << upload << bytesDone;
            // Checks that replies still match commands. If one were left over from the transfer,
            // this cd would take it for its own answer, and the cd to "/" would get the 550 meant
            // for this one.
            EXPECT_FALSE(client.Run(client.cd("missing")));
            EXPECT_THAT(client.Error(), HasSubstr("No such file"));
            EXPECT_TRUE(client.Run(client.cd("/")));
        }
    }
}

TEST(FtpClient, AnAbortBetweenTwoLinesIsAFailure)
{
    ScriptedFtpServer server;
    Client client;
    client.Open(server.Port());
    // The abort comes while the client still waits for the reply to TYPE, so two replies are due,
    // 200 and then 226, and no STOR may follow.
    server.Script["TYPE"] = [&] {
        client.abort();
        server.Send("200 ok\r\n");
    };
    server.Replies["ABOR"] = "226 aborted\r\n";
    server.Replies["CWD"] = "550 no\r\n";

    EXPECT_FALSE(client.Run(client.put(QByteArray("x"), "x")));
    // Fails only if it gets its own 550; a leftover 226 would count as success.
    EXPECT_FALSE(client.Run(client.cd("x")));
    EXPECT_EQ(server.Lines.mid(2), (QStringList{"TYPE I", "ABOR", "CWD x"}));
}

TEST(FtpClient, Logins)
{
    ScriptedFtpServer server;
    Client client;
    // The socket goes to the proxy, while the host and port given to connectToHost travel in the
    // user name. A 230 to USER ends the login, so the second one sends no PASS.
    client.setProxy("127.0.0.1", server.Port());
    client.connectToHost("far.example", 2121);
    EXPECT_TRUE(client.Run(client.login()));
    server.Replies["USER"] = "230 no password needed\r\n";
    EXPECT_TRUE(client.Run(client.login("crew", "secret")));
    EXPECT_EQ(server.Lines, (QStringList{"USER anonymous@far.example:2121", "PASS anonymous@",
                                         "USER crew@far.example:2121"}));
}

TEST(FtpClient, ALineBreakCannotStartASecondCommand)
{
    ScriptedFtpServer server;
    Client client;
    client.Open(server.Port());
    server.Lines.clear();

    // The three refused commands cover CR LF, a lone LF and a lone CR. White space around a raw
    // command is only trimmed, so " NOOP\r\n" goes out as "NOOP".
    EXPECT_FALSE(client.Run(client.put(QByteArray("x"), "a\r\nDELE b")));
    EXPECT_FALSE(client.Run(client.rawCommand("NOOP\nDELE b")));
    EXPECT_FALSE(client.Run(client.login("crew", "secret\rDELE b")));
    EXPECT_THAT(client.Error(), testing::Not(HasSubstr("secret")));
    EXPECT_TRUE(client.Run(client.rawCommand(" NOOP\r\n")));
    // No TYPE or PASV shows up either: the put is refused before its first line is sent.
    EXPECT_EQ(server.Lines, QStringList{"NOOP"});
}

TEST(FtpClient, RepliesOfSeveralLinesAndAfterGarbage)
{
    ScriptedFtpServer server;
    server.Greeting = "120 soon\r\n220 hello\r\n";
    // The first three lines are skipped. "123-" opens a reply that lasts until "123 ", and the
    // line between them belongs to its text. Being a 1xx reply it does not end the command; 211
    // does.
    server.Replies["STAT"] = "??\r\n\r\n999 no code\r\n123-first\r\nmore text\r\n123 last\r\n211 end\r\n";
    server.Replies["SITE"] = "202 superfluous\r\n";
    Client client;
    client.Open(server.Port());
    const QSignalSpy replies(&client, &FtpClient::rawCommandReply);

    EXPECT_TRUE(client.Run(client.rawCommand("STAT")));
    EXPECT_EQ(replies, (QList<QVariantList>{{123, "first\r\nmore text\r\nlast"}, {211, "end"}}));
    // 202 counts as a failure, although it is a 2xx code.
    EXPECT_FALSE(client.Run(client.rawCommand("SITE")));
}

TEST(FtpClient, ALostConnectionFailsTheCommand)
{
    ScriptedFtpServer server;
    Client client;
    // The first case closes inside an unfinished reply, and the second sends 2 MB without a line
    // end. The third sends 262144 lines of 12 bytes, each short, so only a limit on the reply as a
    // whole stops it.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { SendAndClose(server.Control, "250-half a reply\r\n"); }, "closed"},
        {[&] { server.Send(QByteArray(2 * Megabyte, '2')); }, "too long"},
        {[&] { server.Send(QByteArray("250-and on\r\n").repeated(Megabyte / 4)); }, "too long"},
    };
    for (const auto& [misbehave, text] : cases) {
        client.Open(server.Port());
        server.Script["CWD"] = misbehave;
        EXPECT_FALSE(client.Run(client.cd("x")));
        EXPECT_THAT(client.Error(), HasSubstr(text));
        EXPECT_EQ(client.state(), FtpState::Unconnected);
    }

    client.Open(server.Port());
    // After QUIT, a connection closed without a reply is a success, unlike after CWD.
    server.Script["QUIT"] = [&] { server.Control->close(); };
    EXPECT_TRUE(client.Run(client.close()));

    server.Greeting = "421 too many users\r\n";
    EXPECT_FALSE(client.Run(client.connectToHost("127.0.0.1", server.Port())));
    EXPECT_EQ(client.errorString(), "Connecting to host failed:\ntoo many users");

    EXPECT_FALSE(client.Run(client.connectToHost("127.0.0.1", 1)));
    EXPECT_EQ(client.error(), FtpErrorCode::ConnectionRefused);
    EXPECT_THAT(client.Error(), HasSubstr("Connection refused to host 127.0.0.1"));
}

// A server that takes the connection, or a line, and then says nothing, is given up, whatever it waits for.
TEST(FtpClient, AServerThatSaysNothingIsGivenUp)
{
    ScriptedFtpServer server;
    Client client;
    client.Open(server.Port());
    client.setPatience(300);
    // An empty function still counts as an entry, so the server sends nothing, not even its
    // default "200 ok". It has to be removed later for CWD to be answered again.
    server.Script["CWD"] = [] {};
    EXPECT_FALSE(client.Run(client.cd("x")));
    EXPECT_THAT(client.Error(), HasSubstr("The FTP server 127.0.0.1 sent nothing for 0.3 seconds"));
    EXPECT_EQ(client.state(), FtpState::Unconnected);

    server.Greeting.clear();
    EXPECT_FALSE(client.Run(client.connectToHost("127.0.0.1", server.Port())));
    EXPECT_EQ(client.errorString(),
              "Connecting to host failed:\nThe FTP server 127.0.0.1 sent nothing for 0.3 seconds; the "
              "connection is given up");

    // A server that answers in time keeps the connection.
    client.setPatience(FtpControlConnection::DefaultPatienceMs);
    server.Greeting = "220 hello\r\n";
    client.Open(server.Port());
    server.Script.remove("CWD");
    EXPECT_TRUE(client.Run(client.cd("x")));
}

TEST(FtpClient, NoTransferIsRequestedWithoutADataConnection)
{
    ScriptedFtpServer server;
    Client client;
    client.Open(server.Port());
    // All but the last give no usable address: 0,0 makes port 0, and 300 does not fit a byte. The
    // last is well formed and names port 0 * 256 + 1 = 1, where the connection is refused; it
    // stays last because the error text is checked after the loop.
    for (const char* reply : {"227 somewhere", "227 (1,2,3,4,0,0)", "227 (1,2,3,4,300,1)", "229 (|",
                              "229 none", "200 ok", "227 (127,0,0,1,0,1)"}) {
        server.Replies["PASV"] = reply + QByteArray("\r\n");
        EXPECT_FALSE(client.Run(client.put(QByteArray("x"), "x"))) << reply;
    }
    EXPECT_THAT(client.Error(), HasSubstr("Connection refused for data connection"));
    EXPECT_TRUE(client.Run(client.cd("x")));
    EXPECT_FALSE(server.Received("STOR"));
}

TEST(FtpClient, RefusedExtendedCommands)
{
    if (!HasIpv6())
        GTEST_SKIP() << "no IPv6 loopback";
    ScriptedFtpServer server(QHostAddress::LocalHostIPv6);
    server.Replies["EPSV"] = server.Replies["EPRT"] = "500 unknown\r\n";
    server.Script["LIST"] = [&] {
        server.AcceptData()->close();
        server.Send("150 here\r\n226 done\r\n");
    };
    Client client;
    client.Open(server.Port(), FtpTransferMode::Passive, "::1");
    EXPECT_TRUE(client.Run(client.list()));
    EXPECT_EQ(server.Lines.mid(2), (QStringList{"TYPE A", "EPSV", "PASV", "LIST"}));

    client.setTransferMode(FtpTransferMode::Active);
    // Active mode has no such fallback: EPRT is the last line sent.
    EXPECT_FALSE(client.Run(client.list()));
    EXPECT_TRUE(server.Lines.last().startsWith("EPRT |2|::1|"));
}

TEST(FtpClient, ATransferCutShortFailsThoughTheServerReportsSuccess)
{
    ScriptedFtpServer server;
    server.Script["STOR"] = server.Script["RETR"] = [&] {
        SendAndClose(server.AcceptData(), "abc");
        server.Send("150 go\r\n226 done\r\n");
    };
    Client client;
    client.Open(server.Port());
    // The server never reads the data, and 32 MB is more than the socket buffers are expected to
    // hold, so bytes are left unsent when it closes.
    EXPECT_FALSE(client.Run(client.put(QByteArray(32 * Megabyte, 'x'), "x")));

    // SIZE is answered with 550 by default, so there is no length to hold the 3 bytes against.
    EXPECT_TRUE(client.Run(client.get("size refused")));
    server.Replies["SIZE"] = "213 4\r\n";
    // 4 bytes announced and 3 received make a failure. The same numbers pass in ASCII mode, where
    // converted line ends can change the length.
    EXPECT_FALSE(client.Run(client.get("x")));
    EXPECT_TRUE(client.Run(client.get("x", nullptr, FtpTransferType::Ascii)));

    server.Script["STOR"] = [&] { server.Send("226 done\r\n"); };
    EXPECT_FALSE(client.Run(client.put(QByteArray("x"), "x")));
}

TEST(FtpClient, ListingsComeFromTheServerItselfAndAreBounded)
{
    ScriptedFtpServer server;
    // The address in the reply is not the server's own, and the client must not follow it.
    server.Replies["PASV"] = server.PassiveReply("192,0,2,1");
    QByteArray listing;
    server.Script["LIST"] = [&] {
        // Both replies go out before the data, so the client may not end the command at the 226
        // but has to wait for the data to end.
        server.Send("150 here\r\n226 done\r\n");
        SendAndClose(server.AcceptData(), listing);
    };
    Client client;
    client.Open(server.Port());

    // The "total" line is no entry, and an entry without its line end is not reported, yet the
    // listing succeeds.
    listing = "total 2\r\n06-05-03  03:19PM 1 whole\r\n06-05-03  03:19PM 1 unended";
    EXPECT_TRUE(client.Run(client.list()));
    EXPECT_EQ(client.Listed, QStringList{"whole"});

    listing = "ls: x: No such file or directory\r\n";
    EXPECT_FALSE(client.Run(client.list()));
    EXPECT_EQ(client.errorString(), "Listing directory failed:\n" + listing);

    listing = QByteArray(2 * Megabyte, 'x');
    EXPECT_FALSE(client.Run(client.list()));
    EXPECT_THAT(client.Error(), HasSubstr("too long"));
    // An overlong listing costs only the command, while an overlong control reply costs the
    // connection.
    EXPECT_TRUE(client.Run(client.cd("x")));
}

TEST(FtpClient, ActiveModeWaitsForTheServerAndTurnsStrangersAway)
{
    ScriptedFtpServer server;
    server.Replies["STOR"] = "150 go\r\n";
    // The 226 goes out before any data connection exists; the client still has to wait for one.
    server.Replies["RETR"] = "150 here\r\n226 done\r\n";
    Client client;
    client.Open(server.Port(), FtpTransferMode::Active);
    const auto isClosed = [](QTcpSocket* socket) {
        return WaitUntil([socket] { return socket->state() == QAbstractSocket::UnconnectedState; });
    };
    const auto turnStrangerAway = [&](const QString& verb) {
        ASSERT_TRUE(WaitUntil([&] { return server.Received(verb); }));
        QTcpSocket* const stranger = server.ConnectData(QHostAddress("127.0.0.2"));
        ASSERT_TRUE(isClosed(stranger));
        EXPECT_EQ(stranger->bytesAvailable(), 0);
    };

    const int put = client.put(QByteArray("up"), "x");
    turnStrangerAway("STOR");
    QTcpSocket* const data = server.ConnectData();
    // The client closes the connection to mark the end of the upload; the bytes received can still
    // be read afterwards.
    ASSERT_TRUE(isClosed(data));
    EXPECT_EQ(data->readAll(), "up");
    server.Send("226 done\r\n");
    EXPECT_TRUE(client.Run(put));

    const int get = client.get("x");
    turnStrangerAway("RETR");
    SendAndClose(server.ConnectData(), "down");
    EXPECT_TRUE(client.Run(get));
    EXPECT_EQ(client.readAll(), "down");
}
