// An asynchronous FTP client. Each operation queues a command and returns its id at once; the commands
// run one after another, and the first failure drops those behind it. A command whose server sends nothing
// for the patience (a minute unless set) fails, and the connection with it.
#pragma once

#include "transfer/FtpControlConnection.h"
#include "transfer/FtpEntryInfo.h"
#include "transfer/FtpTypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <optional>

class FtpClient : public QObject
{
    Q_OBJECT

public:
    explicit FtpClient(QObject* parent = nullptr);
    ~FtpClient() override;

    /// How long a command waits for a server that sends nothing, in milliseconds.
    void setPatience(int milliseconds) { m_control.setPatience(milliseconds); }
    /// Holds for the commands that are queued after it. The default is passive.
    int setTransferMode(FtpTransferMode mode);
    /// Later connections go to this FTP proxy, which learns the server's name with the user's.
    int setProxy(const QString& host, quint16 port);
    int connectToHost(const QString& host, quint16 port = FtpStandardPort);
    /// Null texts log in anonymously; empty ones are sent empty.
    int login(const QString& user = {}, const QString& password = {});
    int close();

    int list(const QString& directory = {});
    int cd(const QString& directory);
    /// Without a device, `readyRead` announces the data and `readAll` gives it.
    int get(const QString& file, QIODevice* device = nullptr, FtpTransferType type = FtpTransferType::Binary);
    int put(const QByteArray& bytes, const QString& file, FtpTransferType type = FtpTransferType::Binary);
    /// The device is opened if need be. The caller keeps it, as with `get`.
    int put(QIODevice* device, const QString& file, FtpTransferType type = FtpTransferType::Binary);
    int remove(const QString& file);
    int mkdir(const QString& directory);
    int rmdir(const QString& directory);
    int rename(const QString& oldName, const QString& newName);
    int rawCommand(const QString& text);

    /// A command stays current until the handlers of its `commandFinished` have returned.
    int currentId() const;
    FtpCommand currentCommand() const;
    QIODevice* currentDevice() const;

    /// The commands behind the current one. They are dropped without a signal.
    bool hasPendingCommands() const { return m_queue.size() > 1; }
    void clearPendingCommands();

    FtpState state() const { return m_state; }
    FtpErrorCode error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    /// What is left unread is dropped when the next command starts.
    qint64 bytesAvailable() const { return m_control.data().bytesAvailable(); }
    QByteArray readAll() { return m_control.data().readAll(); }

public slots:
    /// Drops the pending commands and stops the current one, which still gets its `commandFinished`.
    void abort();

signals:
    void stateChanged(FtpState state);
    void listInfo(const FtpEntryInfo& entry);
    void readyRead();
    void dataTransferProgress(qint64 done, qint64 total);
    void rawCommandReply(int code, const QString& text);
    void commandStarted(int id);
    void commandFinished(int id, bool error);
    /// The queue has run empty.
    void done(bool error);

private:
    static constexpr auto NoErrorText = "Unknown error";

    struct Endpoint
    {
        QString Host;
        quint16 Port = 0;
    };

    struct FtpCommandRecord
    {
        FtpCommand Command = FtpCommand::None;
        QStringList Lines;
        Endpoint Address;
        std::optional<QByteArray> Bytes;
        QPointer<QIODevice> Device;
        int Id = 0;
        bool Started = false;
        bool Aborted = false;
    };

    int enqueue(FtpCommandRecord record);
    QString dataConnectionLine() const;
    void scheduleNextCommand();
    void startNextCommand();
    void startConnect(const Endpoint& server);
    void startLogin(QStringList lines);
    void startPut(const FtpCommandRecord& record);
    void endCommand(bool failed);
    void setState(FtpState state);

    void piFinished();
    void piError(FtpErrorCode code, const QString& text);
    void piConnectState(FtpState state);
    void piFtpReply(int code, const QString& text);

    FtpControlConnection m_control{this};
    std::deque<FtpCommandRecord> m_queue; ///< The first is the current command.
    bool m_waitsForClose = false;

    FtpState m_state = FtpState::Unconnected;
    FtpState m_stateBeforeClose = FtpState::Unconnected;
    FtpTransferMode m_transferMode = FtpTransferMode::Passive;
    FtpErrorCode m_error = FtpErrorCode::None;
    QString m_errorString = NoErrorText;

    Endpoint m_server;
    Endpoint m_proxy;
};
