// The peers of the FTP tests: a real server, and a scripted one that does what a real one will not.
#pragma once

#include "support/core/Files.h"

#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

/// Runs the event loop until the condition holds. False if it never does.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition);

/// Every byte value, line ends included, in no short period.
QByteArray NoiseBytes(int size);

/// pyftpdlib on a free loopback port, serving a folder of its own to "crew" with the password "secret".
class RealFtpServer
{
public:
    explicit RealFtpServer(const QString& address = "127.0.0.1");
    ~RealFtpServer();

    ScratchFolder Files;
    quint16 Port = 0;

private:
    QProcess m_process;
};

/// Answers each line from `Script` or `Replies`, by its first word, and with "200 ok" otherwise.
class ScriptedFtpServer : public QObject
{
public:
    explicit ScriptedFtpServer(const QHostAddress& address = QHostAddress::LocalHost);

    QByteArray Greeting = "220 hello\r\n";
    QMap<QString, QByteArray> Replies;
    QMap<QString, std::function<void()>> Script;

    QStringList Lines;
    QTcpSocket* Control = nullptr;

    quint16 Port() const { return m_listener.serverPort(); }
    bool Received(const QString& verb) const;
    void Send(const QByteArray& bytes) const;
    QByteArray PassiveReply(const QByteArray& host = "127,0,0,1") const;
    /// The connection that the client made after the passive reply.
    QTcpSocket* AcceptData();
    /// Connects, from `source`, to the port of the client's last "PORT".
    QTcpSocket* ConnectData(const QHostAddress& source = QHostAddress::LocalHost);

private:
    void ReadLines();

    QTcpServer m_listener;
    QTcpServer m_dataListener;
};
