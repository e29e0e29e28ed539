/*
 * Carries the bytes of one transfer over a socket that is either opened to the server or accepted
 * from it; both ways meet in adoptSocket. Incoming data goes to the device, the buffer or the
 * listing parser, as set by expect, while uploads are pulled from the device block by block. A
 * transfer ends with a Closed event, after which errorText tells whether it was complete, or with
 * `failed` when it is given up midway. Both let go of the device and the socket before they emit.
 */
#include "transfer/FtpDataConnection.h"

#include "transfer/FtpTypes.h"
#include "transfer/SocketEvents.h"

#include <QFileDevice>

#include <array>
#include <utility>

namespace {

constexpr qint64 UploadBlockBytes = 16384;
constexpr auto ClosedEarly = "The data connection closed before the transfer was complete";

} // namespace

FtpDataConnection::FtpDataConnection(QObject* parent) : QObject(parent)
{
    m_listener.setObjectName("FtpDataConnection active state server");
    connect(&m_listener, &QTcpServer::newConnection, this, &FtpDataConnection::setupSocket);
}

void FtpDataConnection::expect(Transfer transfer)
{
    m_transfer = transfer;
    // With m_totalIsExact off, a total left from an earlier file cannot make this transfer look
    // incomplete.
    m_uploadStarted = m_sourceEnded = m_uploadSent = m_totalIsExact = false;
    m_bytesDone = 0;
    m_errorText.clear();
}

void FtpDataConnection::connectToHost(const QHostAddress& server, quint16 port)
{
    m_listener.close();
    adoptSocket(std::make_unique<QTcpSocket>(), "FtpDataConnection Passive state socket");
    m_socket->connectToHost(server, port);
}

int FtpDataConnection::setupListener(const QHostAddress& address, const QHostAddress& server)
{
    m_socket.reset();
    m_server = server;
    // No port is passed, so the system picks a free one. A listener that is already open is used
    // again with its port.
    return m_listener.isListening() || m_listener.listen(address) ? m_listener.serverPort() : -1;
}

void FtpDataConnection::abortConnection()
{
    // Emits nothing itself and leaves m_buffer alone, so downloaded data can still be read
    // afterwards.
    clearData();
    m_listener.close();
    m_socket.reset();
}

void FtpDataConnection::setDevice(QIODevice* device)
{
    clearData();
    m_device = device;
    // Remembered apart from m_device: if the device is gone by the time data arrives, readDownload
    // fails instead of quietly filling the buffer.
    m_hasDevice = device != nullptr;
    if (!device || !device->isSequential())
        return;

    // A sequential device may have nothing to read yet, so its signals drive the upload on.
    // Reading 0 bytes from it does not mean its end; readChannelFinished does.
    connect(device, &QIODevice::readyRead, this, &FtpDataConnection::writeData);
    connect(device, &QIODevice::readChannelFinished, this, [this] {
        m_sourceEnded = true;
        writeData();
    });
}

void FtpDataConnection::setData(const QByteArray& bytes)
{
    // The order matters: setDevice clears m_bytes, which would wipe bytes set earlier, and also
    // closes it, without which QBuffer ignores setData.
    setDevice(&m_bytes);
    m_bytes.setData(bytes);
    m_bytes.open(QIODevice::ReadOnly);
}

void FtpDataConnection::clearData()
{
    // Cuts our connections to the device but neither closes nor deletes it, as it belongs to the
    // caller.
    if (m_device)
        m_device->disconnect(this);
    m_device = nullptr;
    m_hasDevice = false;
    m_bytes.close();
    m_bytes.setData(QByteArray());
}

void FtpDataConnection::setBytesTotal(qint64 total, bool exact)
{
    m_bytesTotal = total;
    m_totalIsExact = exact;
    m_bytesDone = 0;
    emit dataTransferProgress(0, total);
}

void FtpDataConnection::startUpload()
{
    m_uploadStarted = true;
    // Does nothing if the data connection is not up yet; socketConnected then calls writeData
    // again. The two may come in either order.
    writeData();
}

QByteArray FtpDataConnection::readAll() { return std::exchange(m_buffer, {}); }

void FtpDataConnection::adoptSocket(std::unique_ptr<QTcpSocket> socket, const char* name)
{
    m_socket = std::move(socket);
    // An accepted socket is a child of the listener until it is moved here.
    m_socket->setParent(this);
    m_socket->setObjectName(name);
    m_connected = false;
    OnSocketEvent(*m_socket, &QTcpSocket::connected, [this] { socketConnected(); });
    OnSocketEvent(*m_socket, &QTcpSocket::readyRead, [this] { socketReadyRead(); });
    OnSocketEvent(*m_socket, &QTcpSocket::disconnected, [this] { socketConnectionClosed(); });
    OnSocketEvent(*m_socket, &QTcpSocket::bytesWritten, [this](qint64 count) { socketBytesWritten(count); });
    OnSocketEvent(*m_socket, &QTcpSocket::errorOccurred,
                  [this](QAbstractSocket::SocketError error) { socketError(error); });
}

// Anyone can connect to the listener, so it stays open until the server itself has come.
void FtpDataConnection::setupSocket()
{
    // The pointer owns each caller, so a stranger's connection is deleted at the end of its round.
    while (std::unique_ptr<QTcpSocket> caller{m_listener.nextPendingConnection()}) {
        // The conversion lets an IPv4 server match even when its address is seen in the mapped
        // IPv6 form.
        if (caller->peerAddress().isEqual(m_server, QHostAddress::ConvertV4MappedToIPv4)) {
            adoptSocket(std::move(caller), "FtpDataConnection Active state socket");
            m_listener.close();
            // The accepted socket is connected already and will not signal it again.
            return socketConnected();
        }
    }
}

void FtpDataConnection::socketConnected()
{
    m_connected = true;
    emit connectState(Event::Connected);
    writeData();
}

// The handlers of our signals may end the transfer, so every round looks at the socket anew.
void FtpDataConnection::socketReadyRead()
{
    while (m_socket && m_socket->bytesAvailable() > 0) {
        if (m_transfer == Transfer::Download) {
            readDownload();
        } else if (m_transfer == Transfer::Upload) {
            m_socket->readAll();
        } else if (m_transfer == Transfer::None) {
            // Data that no command asked for ends the connection.
            m_socket.reset();
            emit connectState(Event::Closed);
        } else if (m_socket->canReadLine() || m_socket->bytesAvailable() > FtpLongestText) {
            // A line over the limit is read even without its end, so that readListingLine can
            // refuse it instead of waiting for ever.
            readListingLine();
        } else {
            return;
        }
    }
}

void FtpDataConnection::socketError(QAbstractSocket::SocketError error)
{
    // Before the connection stands, an error means that it could not be made. Afterwards, a close
    // by the server is the normal end of a transfer and is left to socketConnectionClosed.
    if (!m_connected) {
        m_socket.reset();
        emit connectState(error == QAbstractSocket::HostNotFoundError ? Event::HostNotFound
                                                                      : Event::ConnectionRefused);
    } else if (error != QAbstractSocket::RemoteHostClosedError) {
        giveUp(m_socket->errorString());
    }
}

void FtpDataConnection::socketConnectionClosed()
{
    // Reading the last bytes emits signals whose handlers may delete this socket or put a new one
    // in its place. The guarded pointer turns null in both cases.
    const QPointer<QTcpSocket> closed = m_socket.get();
    socketReadyRead();
    if (!closed)
        return;

    if (m_transfer == Transfer::Download) {
        auto* const file = qobject_cast<QFileDevice*>(m_device);
        // Writes to a file are buffered, so a full disk may show only here.
        if (file && !file->flush())
            return giveUp(deviceError());
    }
    // An upload is complete once its source was read to the end. Other transfers are measured only
    // against an exact total: 900 of 1000 bytes is an early close. The text is kept for the
    // control connection, which still awaits the server's reply.
    if (m_transfer == Transfer::Upload ? !m_uploadSent : m_totalIsExact && m_bytesDone < m_bytesTotal)
        m_errorText = ClosedEarly;

    // What the loop left over, such as a last listing line without a line end.
    if (m_socket->bytesAvailable() > 0)
        m_buffer += m_socket->readAll();
    abortConnection();
    emit connectState(Event::Closed);
}

void FtpDataConnection::socketBytesWritten(qint64 count)
{
    m_bytesDone += count;
    emit dataTransferProgress(m_bytesDone, m_bytesTotal);
    writeData();
}

void FtpDataConnection::readListingLine()
{
    const QByteArray line = m_socket->readLine();
    if (line.size() > FtpLongestText)
        giveUp("A line of the listing is too long");
    else if (const std::optional<FtpEntryInfo> entry = FtpEntryInfo::parseDir(line, {}))
        emit listInfo(*entry);
    else if (line.endsWith("No such file or directory\r\n"))
        m_errorText = QString::fromLatin1(line);
}

void FtpDataConnection::readDownload()
{
    const QByteArray bytes = m_socket->readAll();
    // Decided once, because a handler of the progress signal may end the transfer and thereby
    // reset m_hasDevice.
    const bool buffered = !m_hasDevice;
    if (buffered)
        m_buffer += bytes;
    else if (!m_device || m_device->write(bytes) != bytes.size())
        return giveUp(deviceError());

    m_bytesDone += bytes.size();
    emit dataTransferProgress(m_bytesDone, m_bytesTotal);
    if (buffered)
        emit readyRead();
}

// One block for each completed write, so that memory does not grow with the file.
void FtpDataConnection::writeData()
{
    // These tests let any event call this. A block still being written holds back the next: 40000
    // bytes go out as 16384, 16384 and 7232.
    if (!m_uploadStarted || m_uploadSent || !m_socket ||
        m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesToWrite() > 0)
        return;
    if (!m_device)
        return giveUp(deviceError());

    std::array<char, UploadBlockBytes> block;
    const qint64 count = m_device->read(block.data(), UploadBlockBytes);
    if (count > 0) {
        m_socket->write(block.data(), count);
        return;
    }
    // From a sequential source, 0 bytes before its end means wait for more. Any other device must
    // be at its end by now, or the read has failed.
    if (m_device->isSequential()) {
        if (count == 0 && !m_sourceEnded)
            return;
    } else if (count < 0 || !m_device->atEnd()) {
        return giveUp(deviceError());
    }

    // Set before the disconnect, whose handler would otherwise report an early close. Closing the
    // connection is what tells the server that the file is complete.
    m_uploadSent = true;
    m_socket->disconnectFromHost();
    // An empty file has no written block to report, so its progress is announced here.
    if (m_bytesDone == 0)
        emit dataTransferProgress(0, m_bytesTotal);
}

void FtpDataConnection::giveUp(const QString& reason)
{
    // Callers build the reason beforehand, since this drops the device and the socket that it
    // comes from.
    abortConnection();
    emit failed(reason);
}

QString FtpDataConnection::deviceError() const
{
    return m_device ? m_device->errorString() : "The local file is no longer open";
}
