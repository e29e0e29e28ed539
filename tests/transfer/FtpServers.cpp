/*
 * Provides the peers of the FTP tests and the wait that keeps them going. The real server is a
 * child process that prints its port and runs until its standard input closes. The scripted one
 * runs in the caller's thread: a new connection becomes Control and gets the greeting, then
 * ReadLines records and answers each line. Data goes through a second listener, or out to the port
 * of the last PORT line.
 */
#include "FtpServers.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace {

constexpr int PatienceMilliseconds = 30000;

// Debian's own Python has the package, and may not be the first on the PATH.
constexpr auto Python = "/usr/bin/python3";
// Port 0 lets the system choose a free port. The print needs its flush, because output to a pipe
// is buffered and the constructor waits for that line.
constexpr auto ServerProgram = R"(
import logging, os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.basicConfig(level=logging.CRITICAL)
FTPHandler.authorizer = DummyAuthorizer()
FTPHandler.authorizer.add_user("crew", "secret", sys.argv[1], perm="elradfmw")
FTPHandler.auth_failed_timeout = 0.001
server = FTPServer((sys.argv[2], 0), FTPHandler)
print(server.address[1], flush=True)
# Ends with the test program, however that ends.
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0))).start()
server.serve_forever()
)";

} // namespace

bool WaitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(PatienceMilliseconds);
    // qWait processes events, which is what moves the client and the scripted server.
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(1);
    return condition();
}

QByteArray NoiseBytes(int size)
{
    // Seeded with the size, so the same size gives the same bytes in every run.
    std::mt19937 random(static_cast<unsigned>(size));
    QByteArray bytes(size, Qt::Uninitialized);
    std::ranges::generate(bytes, [&] { return static_cast<char>(random()); });
    return bytes;
}

RealFtpServer::RealFtpServer(const QString& address)
{
    m_process.start(Python, {"-c", ServerProgram, Files.Path(), address});
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(PatienceMilliseconds))
            throw std::runtime_error("pyftpdlib did not start: " +
                                     m_process.readAllStandardError().toStdString());
    }
    Port = m_process.readLine().trimmed().toUShort();
}

RealFtpServer::~RealFtpServer()
{
    // The end of its input makes the program exit. Files is declared before m_process, so the
    // folder outlives the process.
    m_process.closeWriteChannel();
    m_process.waitForFinished();
}

ScriptedFtpServer::ScriptedFtpServer(const QHostAddress& address)
{
    m_listener.listen(address);
    // Has to listen before PassiveReply puts its port into Replies.
    m_dataListener.listen(address);
    Replies = {{"USER", "331 password\r\n"},
               {"PASS", "230 welcome\r\n"},
               {"SIZE", "550 no\r\n"},
               {"PASV", PassiveReply()}};
    connect(&m_listener, &QTcpServer::newConnection, this, [this] {
        Control = m_listener.nextPendingConnection();
        connect(Control, &QTcpSocket::readyRead, this, &ScriptedFtpServer::ReadLines);
        Send(Greeting);
    });
}

bool ScriptedFtpServer::Received(const QString& verb) const
{
    return std::ranges::any_of(Lines, [&](const QString& line) { return line.startsWith(verb); });
}

void ScriptedFtpServer::Send(const QByteArray& bytes) const
{
    Control->write(bytes);
    Control->flush();
}

QByteArray ScriptedFtpServer::PassiveReply(const QByteArray& host) const
{
    // Port 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
    const int port = m_dataListener.serverPort();
    return "227 (" + host + ',' + QByteArray::number(port / 256) + ',' + QByteArray::number(port % 256) +
           ")\r\n";
}

QTcpSocket* ScriptedFtpServer::AcceptData()
{
    // A connection the event loop has already taken in is pending; waiting then would be for
    // another one.
    if (!m_dataListener.hasPendingConnections() && !m_dataListener.waitForNewConnection(PatienceMilliseconds))
        throw std::runtime_error("the client made no data connection");
    return m_dataListener.nextPendingConnection();
}

QTcpSocket* ScriptedFtpServer::ConnectData(const QHostAddress& source)
{
    // Four address numbers come first, the first still joined to "PORT ", so 4 and 5 hold the
    // port.
    const QStringList numbers = Lines.filter("PORT ").last().split(',');
    auto* const socket = new QTcpSocket(this);
    socket->bind(source);
    socket->connectToHost(QHostAddress::LocalHost, numbers[4].toUShort() * 256 + numbers[5].toUShort());
    if (!socket->waitForConnected(PatienceMilliseconds))
        throw std::runtime_error("the client does not listen");
    return socket;
}

void ScriptedFtpServer::ReadLines()
{
    while (Control->canReadLine()) {
        Lines << QString::fromLatin1(Control->readLine()).chopped(2);
        const QString verb = Lines.last().section(' ', 0, 0);
        // A script replaces the reply altogether and has to send its own.
        if (Script.contains(verb))
            Script[verb]();
        else
            Send(Replies.value(verb, "200 ok\r\n"));
    }
}
