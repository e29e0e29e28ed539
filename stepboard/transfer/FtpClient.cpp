#include "transfer/FtpClient.h"

#include <QTimer>

#include <atomic>
#include <utility>

namespace {

QString TypeLine(FtpTransferType type) { return type == FtpTransferType::Binary ? "TYPE I" : "TYPE A"; }

QString FailureFormat(FtpCommand command)
{
    switch (command) {
    case FtpCommand::ConnectToHost: return "Connecting to host failed:\n%1";
    case FtpCommand::Login: return "Login failed:\n%1";
    case FtpCommand::List: return "Listing directory failed:\n%1";
    case FtpCommand::ChangeDirectory: return "Changing directory failed:\n%1";
    case FtpCommand::Get: return "Downloading file failed:\n%1";
    case FtpCommand::Put: return "Uploading file failed:\n%1";
    case FtpCommand::Remove: return "Removing file failed:\n%1";
    case FtpCommand::MakeDirectory: return "Creating directory failed:\n%1";
    case FtpCommand::RemoveDirectory: return "Removing directory failed:\n%1";
    default: return "%1";
    }
}

} // namespace

FtpClient::FtpClient(QObject* parent) : QObject(parent)
{
    connect(&m_control, &FtpControlConnection::connectState, this, &FtpClient::piConnectState);
    connect(&m_control, &FtpControlConnection::finished, this, &FtpClient::piFinished);
    connect(&m_control, &FtpControlConnection::error, this, &FtpClient::piError);
    connect(&m_control, &FtpControlConnection::rawFtpReply, this, &FtpClient::piFtpReply);

    const FtpDataConnection* const data = &m_control.data();
    connect(data, &FtpDataConnection::readyRead, this, &FtpClient::readyRead);
    connect(data, &FtpDataConnection::dataTransferProgress, this, &FtpClient::dataTransferProgress);
    connect(data, &FtpDataConnection::listInfo, this, &FtpClient::listInfo);
}

FtpClient::~FtpClient() { abort(); }

int FtpClient::setTransferMode(FtpTransferMode mode)
{
    m_control.allowExtendedTransfer();
    m_transferMode = mode;
    return enqueue({FtpCommand::SetTransferMode});
}

int FtpClient::setProxy(const QString& host, quint16 port)
{
    return enqueue({.Command = FtpCommand::SetProxy, .Address = {host, port}});
}

int FtpClient::connectToHost(const QString& host, quint16 port)
{
    m_control.allowExtendedTransfer();
    return enqueue({.Command = FtpCommand::ConnectToHost, .Address = {host, port}});
}

int FtpClient::login(const QString& user, const QString& password)
{
    return enqueue({FtpCommand::Login,
                    {"USER " + (user.isNull() ? "anonymous" : user),
                     "PASS " + (password.isNull() ? "anonymous@" : password)}});
}

int FtpClient::close() { return enqueue({FtpCommand::Close, {"QUIT"}}); }

int FtpClient::list(const QString& directory)
{
    const QString request = directory.isEmpty() ? "LIST" : "LIST " + directory;
    return enqueue({FtpCommand::List, {"TYPE A", dataConnectionLine(), request}});
}

int FtpClient::cd(const QString& directory)
{
    return enqueue({FtpCommand::ChangeDirectory, {"CWD " + directory}});
}

int FtpClient::get(const QString& file, QIODevice* device, FtpTransferType type)
{
    return enqueue({.Command = FtpCommand::Get,
                    .Lines = {TypeLine(type), "SIZE " + file, dataConnectionLine(), "RETR " + file},
                    .Device = device});
}

int FtpClient::put(const QByteArray& bytes, const QString& file, FtpTransferType type)
{
    return enqueue({.Command = FtpCommand::Put,
                    .Lines = {TypeLine(type), dataConnectionLine(), "STOR " + file},
                    .Bytes = bytes});
}

int FtpClient::put(QIODevice* device, const QString& file, FtpTransferType type)
{
    return enqueue({.Command = FtpCommand::Put,
                    .Lines = {TypeLine(type), dataConnectionLine(), "STOR " + file},
                    .Device = device});
}

int FtpClient::remove(const QString& file) { return enqueue({FtpCommand::Remove, {"DELE " + file}}); }

int FtpClient::mkdir(const QString& directory)
{
    return enqueue({FtpCommand::MakeDirectory, {"MKD " + directory}});
}

int FtpClient::rmdir(const QString& directory)
{
    return enqueue({FtpCommand::RemoveDirectory, {"RMD " + directory}});
}

int FtpClient::rename(const QString& oldName, const QString& newName)
{
    return enqueue({FtpCommand::Rename, {"RNFR " + oldName, "RNTO " + newName}});
}

int FtpClient::rawCommand(const QString& text) { return enqueue({FtpCommand::Raw, {text.trimmed()}}); }

int FtpClient::currentId() const { return m_queue.empty() ? 0 : m_queue.front().Id; }

FtpCommand FtpClient::currentCommand() const
{
    return m_queue.empty() ? FtpCommand::None : m_queue.front().Command;
}

QIODevice* FtpClient::currentDevice() const
{
    return m_queue.empty() ? nullptr : m_queue.front().Device.data();
}

void FtpClient::clearPendingCommands()
{
    while (hasPendingCommands())
        m_queue.pop_back();
}

void FtpClient::abort()
{
    if (m_queue.empty())
        return;
    clearPendingCommands();
    m_queue.front().Aborted = true;
    m_control.abort();
}

int FtpClient::enqueue(FtpCommandRecord record)
{
    static std::atomic<int> nextId = 1;

    record.Id = nextId++;
    m_queue.push_back(std::move(record));
    if (m_queue.size() == 1)
        scheduleNextCommand();
    return m_queue.back().Id;
}

QString FtpClient::dataConnectionLine() const
{
    return m_transferMode == FtpTransferMode::Passive ? "PASV" : "PORT";
}

// From the event loop, so that the caller has the id before it hears of the command.
void FtpClient::scheduleNextCommand() { QTimer::singleShot(0, this, &FtpClient::startNextCommand); }

void FtpClient::startNextCommand()
{
    if (m_queue.empty() || std::exchange(m_queue.front().Started, true))
        return;

    m_error = FtpErrorCode::None;
    m_errorString = NoErrorText;
    readAll();
    emit commandStarted(currentId());

    // A copy, since a command that fails at once leaves the queue.
    const FtpCommandRecord record = m_queue.front();
    if (record.Aborted)
        return piError(FtpErrorCode::Unknown, FtpControlConnection::AbortedText);

    switch (record.Command) {
    case FtpCommand::SetProxy: m_proxy = record.Address; [[fallthrough]];
    case FtpCommand::SetTransferMode: return piFinished();
    case FtpCommand::ConnectToHost: return startConnect(record.Address);
    case FtpCommand::Login: return startLogin(record.Lines);
    case FtpCommand::Put: return startPut(record);
    case FtpCommand::Get: m_control.data().setDevice(record.Device); break;
    case FtpCommand::Close:
        m_stateBeforeClose = m_state;
        setState(FtpState::Closing);
        break;
    default: break;
    }
    m_control.sendCommands(record.Lines, record.Command == FtpCommand::Raw);
}

void FtpClient::startConnect(const Endpoint& server)
{
    m_server = server;
    const Endpoint& peer = m_proxy.Host.isEmpty() ? m_server : m_proxy;
    m_control.connectToHost(peer.Host, peer.Port);
}

void FtpClient::startLogin(QStringList lines)
{
    if (!m_proxy.Host.isEmpty()) {
        QString& userLine = lines.first();
        userLine = userLine.trimmed() + '@' + m_server.Host;
        if (m_server.Port != 0 && m_server.Port != FtpStandardPort)
            userLine += ':' + QString::number(m_server.Port);
    }
    m_control.sendCommands(lines, false);
}

// The source is opened before any line is sent, since "STOR" empties the file on the server.
void FtpClient::startPut(const FtpCommandRecord& record)
{
    QIODevice* const source = record.Device;
    std::optional<qint64> size;
    if (record.Bytes) {
        m_control.data().setData(*record.Bytes);
        size = record.Bytes->size();
    } else if (source && !source->isOpen() && !source->open(QIODevice::ReadOnly)) {
        return piError(FtpErrorCode::Unknown, source->errorString());
    } else if (!source || !source->isReadable()) {
        return piError(FtpErrorCode::Unknown, "The source cannot be read");
    } else {
        m_control.data().setDevice(source);
        if (!source->isSequential())
            size = source->size();
    }

    m_control.data().setBytesTotal(size.value_or(0));
    if (m_queue.front().Aborted) { // by a handler of that first progress report
        m_control.data().clearData();
        return piError(FtpErrorCode::Unknown, FtpControlConnection::AbortedText);
    }

    QStringList lines = record.Lines;
    if (size)
        lines.insert(lines.size() - 1, "ALLO " + QString::number(*size));
    m_control.sendCommands(lines, false);
}

void FtpClient::endCommand(bool failed)
{
    emit commandFinished(currentId(), failed);
    m_queue.pop_front();
    if (m_queue.empty())
        emit done(failed);
    else if (failed)
        scheduleNextCommand(); // A handler that answers each failure with a new command must not recurse.
    else
        startNextCommand();
}

void FtpClient::setState(FtpState state)
{
    m_state = state;
    emit stateChanged(state);
}

void FtpClient::piFinished()
{
    if (currentCommand() == FtpCommand::Close && m_state != FtpState::Unconnected)
        m_waitsForClose = true;
    else
        endCommand(false);
}

void FtpClient::piError(FtpErrorCode code, const QString& text)
{
    if (currentCommand() == FtpCommand::Close && !m_queue.front().Aborted && m_state == FtpState::Unconnected)
        return endCommand(false); // The server hung up without answering, which is all that we asked.
    if (m_state == FtpState::Closing)
        setState(m_stateBeforeClose);

    m_error = code;
    m_errorString = FailureFormat(currentCommand()).arg(text);
    clearPendingCommands();
    endCommand(true);
}

void FtpClient::piConnectState(FtpState state)
{
    setState(state);
    if (std::exchange(m_waitsForClose, false))
        piFinished();
}

void FtpClient::piFtpReply(int code, const QString& text)
{
    if (currentCommand() == FtpCommand::Raw)
        emit rawCommandReply(code, text);
}
