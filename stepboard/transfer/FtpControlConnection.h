// The protocol interpreter of the FTP client (RFC 959, with EPRT and EPSV for IPv6). It sends the lines
// of one command at a time and ends each command exactly once, with `finished` or with `error`. A server
// that sends nothing, on either connection, for the patience while a command waits for it fails the command
// and loses the connection.
#pragma once

#include "transfer/FtpDataConnection.h"
#include "transfer/FtpReplyReader.h"
#include "transfer/FtpTypes.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

class FtpControlConnection : public QObject
{
    Q_OBJECT

public:
    /// The error text of a command that was stopped by `abort`.
    static constexpr auto AbortedText = "Aborted";

    explicit FtpControlConnection(QObject* parent = nullptr);

    FtpDataConnection& data() { return m_data; }
    const FtpDataConnection& data() const { return m_data; }

    /// A command that ends with the server's greeting. An earlier connection is dropped.
    void connectToHost(const QString& host, quint16 port);

    /// `lines` have no line ends; "PORT" and "PASV" open the data connection. The replies to a `raw`
    /// command only decide between success and failure.
    void sendCommands(const QStringList& lines, bool raw);

    /// Sends "ABOR". The command fails later, unless all of it was already in the server's hands.
    void abort();

    /// How long a command waits for a server that sends nothing, in milliseconds.
    static constexpr int DefaultPatienceMs = 60'000;
    void setPatience(int milliseconds) { m_patienceMs = milliseconds; }

    /// Tries EPRT and EPSV again after a refusal.
    void allowExtendedTransfer() { m_extendedTransfer = true; }

signals:
    void connectState(FtpState state);
    void finished();
    void error(FtpErrorCode code, const QString& text);
    void rawFtpReply(int code, const QString& text);

private:
    enum class Awaited { Nothing, Greeting, Reply };

    struct Command
    {
        QStringList PendingLines;
        QString CurrentLine;
        bool Raw = false;
        bool Binary = false;
        bool Aborted = false;
        bool WaitsForConnect = false;
        bool WaitsForClose = false;
    };

    void connected();
    void readyRead();
    void socketError(QAbstractSocket::SocketError cause);
    void connectionClosed(FtpErrorCode code, const QString& text);
    void dtpConnectState(FtpDataConnection::Event event);

    void proceed();
    void sendNextLine();
    std::optional<QString> activeModeLine();
    bool usesExtendedTransfer() const;
    void write(const QString& line);

    void processReply(const FtpReply& reply);
    void processGreeting(const FtpReply& reply);
    void processSuccess(const FtpReply& reply);
    void processFailure(const FtpReply& reply);
    bool currentLineIs(const char* start) const;

    void finish();
    void fail(FtpErrorCode code, const QString& text);

    FtpDataConnection m_data{this};
    std::unique_ptr<QTcpSocket> m_socket;
    QString m_host;
    QHostAddress m_serverAddress;
    FtpReplyReader m_replies;
    bool m_extendedTransfer = true;

    std::optional<Command> m_command;
    Awaited m_awaited = Awaited::Nothing;
    /// Replies still due to "ABOR" and to lines that we gave up. No line is sent before they are in.
    int m_repliesToDrop = 0;
    /// Runs while a command waits for the server, and starts again whenever the server sends something.
    QTimer m_silence;
    int m_patienceMs = DefaultPatienceMs;
    /// The server has been heard from, or the command waits for it again.
    void awaitServer();
    void serverSilent();
};
