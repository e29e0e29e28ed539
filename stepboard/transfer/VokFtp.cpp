#include "transfer/VokFtp.h"

#include "base/FileWriting.h"
#include "base/Prompts.h"
#include "base/SavingFile.h"
#include "base/VokConsole.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

constexpr int KeepAliveMilliseconds = 60000;
constexpr auto BoxTitle = "FTP";

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

QString ParentDirectory(const QString& directory) { return directory.section('/', 0, -3) + '/'; }

QString FailureText(FtpCommand command, const QString& subject)
{
    static const std::map<FtpCommand, QString> formats{
        {FtpCommand::ConnectToHost,
         "Unable to connect to the FTP server at %1. Please check that the host name is correct."},
        {FtpCommand::Login,
         "Unable to login on the FTP server as user %1. Please check that the host name is correct."},
        {FtpCommand::List, "Error trying to list directory contents of %1."},
        {FtpCommand::ChangeDirectory, "Error trying to change directory into %1."},
        {FtpCommand::Get, "Download of %1 failed."},
        {FtpCommand::Put, "Upload of %1 failed."},
        {FtpCommand::Remove, "Error trying to delete file %1."},
        {FtpCommand::MakeDirectory, "Error trying to create directory %1."},
        {FtpCommand::Raw, "Error sending keep-alive signal to ftp server."},
    };
    return QString(formats.at(command)).replace("%1", subject);
}

} // namespace

VokFtp::VokFtp(QObject* window, const QString& host, const QString& user, const QString& password,
               quint16 port)
    : FtpClient(window), m_host(host), m_user(user), m_password(password), m_port(port)
{
    if (host.isEmpty() || user.isEmpty())
        ReplaceClient();
    else
        ConnectToServer();

    connect(&m_keepAliveTimer, &QTimer::timeout, this, &VokFtp::KeepAlive);
    m_keepAliveTimer.start(KeepAliveMilliseconds);
}

// The client goes before the files that it works on.
VokFtp::~VokFtp() { delete m_client; }

QStringList VokFtp::UploadQueue() const
{
    QStringList paths;
    for (const Upload& upload : m_uploads)
        paths << upload.Path;
    return paths;
}

void VokFtp::ConnectToServer()
{
    if (m_connected)
        return;
    ReplaceClient();
    m_requests[m_client->connectToHost(m_host, m_port)] = {FtpCommand::ConnectToHost, m_host};
    m_requests[m_client->login(m_user, m_password)] = {FtpCommand::Login, m_user};
    StartNextUpload();
}

// Uploads that still wait then fail one by one, so that none is lost without a word.
void VokFtp::DisconnectFromServer()
{
    if (!std::exchange(m_connected, false))
        return;
    ReplaceClient();
    StartNextUpload();
}

void VokFtp::AbortTransfers()
{
    m_client->abort();
    std::erase_if(m_requests, [this](const auto& entry) { return entry.first != m_client->currentId(); });
    for (auto& [id, request] : m_requests)
        request.HeadsUploadQueue = false;
    m_uploads.clear();
    emit QueueUpdated();
}

void VokFtp::ChangeDirectory(const QString& name)
{
    const QString previous = m_remoteDirectory;
    m_remoteDirectory = name == ".." ? ParentDirectory(previous) : previous + name + '/';
    m_requests[m_client->cd(m_remoteDirectory)] = {
        .Command = FtpCommand::ChangeDirectory, .Subject = m_remoteDirectory, .PreviousDirectory = previous};
}

void VokFtp::RefreshListing()
{
    m_listing.clear();
    m_requests[m_client->list()] = {FtpCommand::List, m_remoteDirectory};
}

void VokFtp::MakeDirectory(const QString& name)
{
    m_requests[m_client->mkdir(name)] = {FtpCommand::MakeDirectory, name};
}

void VokFtp::RemoveFile(const QString& name)
{
    m_requests[m_client->remove(name)] = {FtpCommand::Remove, name};
}

void VokFtp::Download(const QString& remoteName, const QString& localPath)
{
    auto file = std::make_unique<SavingFile>(localPath);
    if (file->open(QIODevice::WriteOnly)) {
        const int id = m_client->get(remoteName, file.get());
        m_requests[id] = {FtpCommand::Get, remoteName, std::move(file)};
    } else if (m_showsMessages) {
        Prompt().Critical(
            parent(), BoxTitle,
            QString("Failed to create file %1: %2.").arg(Printable(localPath), file->errorString()));
    }
}

void VokFtp::QueueUpload(const QString& path, bool copyFirst)
{
    Upload upload{path, FileName(path)};
    if (copyFirst) {
        upload.Path += ".tmp";
        // Only the copy of a bare file name takes that name again on the server.
        if (upload.RemoteName != path)
            upload.RemoteName += ".tmp";

        std::unique_lock lock(m_copyMutex);
        if (!ReplaceWithCopy(path, upload.Path)) {
            lock.unlock();
            QMetaObject::invokeMethod(this, [this, path] { ReportFailure(FtpCommand::Put, path); });
            return;
        }
    }
    QMetaObject::invokeMethod(this, [this, path, upload] { AppendUpload(path, upload); });
}

void VokFtp::KeepAlive()
{
    if (m_connected && m_requests.empty())
        m_requests[m_client->rawCommand("NOOP")] = {FtpCommand::Raw};
}

void VokFtp::close()
{
    m_showsMessages = false;
    if (parent())
        QMetaObject::invokeMethod(parent(), "close");
}

// The old client may be in the middle of calling us, so it is deleted later.
void VokFtp::ReplaceClient()
{
    if (m_client) {
        m_client->disconnect(this);
        m_client->abort();
        m_client->deleteLater();
    }
    m_requests.clear();

    m_client = new FtpClient(this);
    connect(m_client, &FtpClient::commandFinished, this, &VokFtp::FtpCommandFinished);
    connect(m_client, &FtpClient::listInfo, this, &VokFtp::AddCwdItem);
    connect(m_client, &FtpClient::dataTransferProgress, this, &VokFtp::UpdateTransferProgress);
    connect(m_client, &FtpClient::commandStarted, this, [this] {
        if (m_client->currentCommand() == FtpCommand::List)
            m_listing.clear(); // Another listing may have run since this one was asked for.
    });
}

// The books are put in order before any signal, since its handlers may call us again.
void VokFtp::FtpCommandFinished(int id, bool failed)
{
    Request request = std::move(m_requests.extract(id).mapped());
    bool queueAdvances = request.HeadsUploadQueue;

    // A failure has dropped every command behind it, and one of them may have been the next upload.
    std::optional<QString> droppedUpload;
    if (failed) {
        for (const auto& [droppedId, dropped] : std::exchange(m_requests, {})) {
            if (dropped.HeadsUploadQueue) {
                droppedUpload = dropped.Subject;
                queueAdvances = true;
            }
        }
    }
    if (queueAdvances)
        m_uploads.pop_front();

    Conclude(request, failed);
    if (droppedUpload)
        ReportFailure(FtpCommand::Put, *droppedUpload);
    if (queueAdvances)
        emit QueueUpdated();
    StartNextUpload();
}

void VokFtp::Conclude(Request& request, bool failed)
{
    if (auto* const download = dynamic_cast<SavingFile*>(request.File.get()); download && !failed)
        failed = !download->commit();
    request.File.reset();

    if (failed && request.Command == FtpCommand::ChangeDirectory)
        m_remoteDirectory = request.PreviousDirectory;
    if (failed && !ReportLostServer(request.Command))
        ReportFailure(request.Command, request.Subject);

    switch (request.Command) {
    case FtpCommand::List:
    case FtpCommand::MakeDirectory: emit CwdListAvailable(QList(m_listing)); return;
    case FtpCommand::ChangeDirectory:
    case FtpCommand::Remove: return RefreshListing();
    default: break;
    }
    if (failed)
        return;

    if (request.Command == FtpCommand::Login) {
        m_connected = true;
        m_remoteDirectory = "/";
        emit ConnectionComplete();
    } else if (request.Command == FtpCommand::Get) {
        emit DownloadEnded();
    } else if (request.Command == FtpCommand::Put) {
        emit UploadEnded();
    }
}

// A server that was reached and then fell silent, or sent what no server sends, is no matter of the host's
// name: the user is told what it did.
bool VokFtp::ReportLostServer(FtpCommand command)
{
    if (command != FtpCommand::ConnectToHost && command != FtpCommand::Login)
        return false;
    const QString reason = m_client->errorString().section('\n', -1);
    const bool reached =
        m_client->error() != FtpErrorCode::HostNotFound && !reason.startsWith("Connection refused");
    if (!reached || m_client->state() != FtpState::Unconnected || reason.isEmpty())
        return false;
    emit FtpError(command, QString("Unable to connect to the FTP server at %1: %2.").arg(m_host, reason));
    return true;
}

void VokFtp::ReportFailure(FtpCommand command, const QString& subject)
{
    emit FtpError(command, FailureText(command, subject));
}

void VokFtp::AddCwdItem(const FtpEntryInfo& entry) { m_listing << entry; }

void VokFtp::AppendUpload(const QString& path, const Upload& upload)
{
    if (std::ranges::find(m_uploads, path, &Upload::Path) != m_uploads.end())
        return;
    m_uploads.push_back(upload);
    emit QueueUpdated();
    StartNextUpload();
}

void VokFtp::StartNextUpload()
{
    while (!m_uploads.empty() && !IsUploading()) {
        const Upload upload = m_uploads.front();
        const bool onServer = IsOnServer(upload);
        auto file = std::make_unique<QFile>(upload.Path);
        if (!onServer && file->open(QIODevice::ReadOnly)) {
            const int id = m_client->put(file.get(), upload.RemoteName);
            m_requests[id] = {.Command = FtpCommand::Put,
                              .Subject = upload.Path,
                              .File = std::move(file),
                              .HeadsUploadQueue = true};
            emit UploadStarted(upload.Path);
            return;
        }

        // The path goes before the box opens: more uploads can arrive while it is shown.
        m_uploads.pop_front();
        emit QueueUpdated();
        if (!onServer)
            ReportFailure(FtpCommand::Put, upload.Path);
        if (m_showsMessages && onServer)
            Prompt().Information(
                parent(), BoxTitle,
                QString("%1 already exists on the ftp server. Upload will be skipped.").arg(upload.Path));
        else if (m_showsMessages)
            Prompt().Critical(parent(), BoxTitle,
                              QString("Unable to open file %1: %2.").arg(upload.Path, file->errorString()));
    }
}

bool VokFtp::IsUploading() const
{
    return std::ranges::any_of(m_requests,
                               [](const auto& entry) { return entry.second.Command == FtpCommand::Put; });
}

bool VokFtp::IsOnServer(const Upload& upload) const
{
    return FileName(upload.Path) == upload.RemoteName &&
           std::ranges::find(m_listing, upload.Path, &FtpEntryInfo::Name) != m_listing.end();
}
