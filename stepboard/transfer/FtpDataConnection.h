// The data side of the FTP client: one connection for each transfer, opened by us (passive mode) or by
// the server (active mode), that carries an upload, a download or a directory listing.
#pragma once

#include "transfer/FtpEntryInfo.h"

#include <QBuffer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

class FtpDataConnection : public QObject
{
    Q_OBJECT

public:
    enum class Transfer { None, Listing, Download, Upload };
    enum class Event { Connected = 1, Closed, HostNotFound, ConnectionRefused };

    explicit FtpDataConnection(QObject* parent = nullptr);

    /// Says what the next connection will carry, and forgets the outcome of the last.
    void expect(Transfer transfer);

    void connectToHost(const QHostAddress& server, quint16 port);
    /// Listens on `address` for one connection from `server`. Gives the port, or -1.
    int setupListener(const QHostAddress& address, const QHostAddress& server);
    /// Also while the connection is still awaited.
    bool isOpen() const { return m_socket || m_listener.isListening(); }
    /// Drops the connection and the payload at once, without a signal.
    void abortConnection();

    /// The payload: the source of an upload or the target of a download. The caller keeps the device.
    void setDevice(QIODevice* device);
    void setData(const QByteArray& bytes);
    void clearData();

    /// With `exact`, a download that ends short of the total is an error.
    void setBytesTotal(qint64 total, bool exact = false);

    /// The server is ready for the upload. It is written as soon as the connection stands too.
    void startUpload();
    bool uploadStarted() const { return m_uploadStarted; }

    /// What has arrived of a download without a device.
    qint64 bytesAvailable() const { return m_buffer.size(); }
    QByteArray readAll();

    /// What went wrong on the server's side. Its reply, which may know more, is still to come.
    QString errorText() const { return m_errorText; }

signals:
    void listInfo(const FtpEntryInfo& entry);
    void readyRead();
    void dataTransferProgress(qint64 done, qint64 total);
    void connectState(FtpDataConnection::Event event);
    /// We have given the transfer up and dropped the connection.
    void failed(const QString& reason);

private:
    void adoptSocket(std::unique_ptr<QTcpSocket> socket, const char* name);
    void setupSocket();
    void socketConnected();
    void socketReadyRead();
    void socketError(QAbstractSocket::SocketError error);
    void socketConnectionClosed();
    void socketBytesWritten(qint64 count);

    void readListingLine();
    void readDownload();
    void writeData();
    void giveUp(const QString& reason);
    QString deviceError() const;

    QTcpServer m_listener{this};
    QHostAddress m_server;
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_connected = false;

    Transfer m_transfer = Transfer::None;
    QBuffer m_bytes{this};
    QPointer<QIODevice> m_device;
    bool m_hasDevice = false; ///< Stays true if the caller destroys the device.
    bool m_uploadStarted = false;
    bool m_sourceEnded = false;
    bool m_uploadSent = false;

    qint64 m_bytesDone = 0;
    qint64 m_bytesTotal = 0;
    bool m_totalIsExact = false;
    QByteArray m_buffer;
    QString m_errorText;
};
