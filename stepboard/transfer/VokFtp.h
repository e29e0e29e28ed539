// Uploads a job's finished files to one FTP server, one after another while the job goes on, and offers
// the operations of a remote file panel. Only QueueUpload and Host may be called from other threads.
#pragma once

#include "transfer/FtpClient.h"

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

class VokFtp : public FtpClient
{
    Q_OBJECT

public:
    /// `window` owns this object and its message boxes, and may be null. Connects at once when there is a
    /// host and a user.
    VokFtp(QObject* window, const QString& host, const QString& user, const QString& password,
           quint16 port = FtpStandardPort);
    ~VokFtp() override;

    QString Host() const { return m_host; }
    bool IsConnected() const { return m_connected; }
    /// Ends in "/".
    QString RemoteDirectory() const { return m_remoteDirectory; }
    /// The local paths that wait, the one in transfer first.
    QStringList UploadQueue() const;

    void ConnectToServer();
    void DisconnectFromServer();
    void AbortTransfers();

    /// `name` is a folder of the remote directory, or "..".
    void ChangeDirectory(const QString& name);
    void RefreshListing();
    void MakeDirectory(const QString& name);
    void RemoveFile(const QString& name);
    /// The local file is replaced once the download is whole.
    void Download(const QString& remoteName, const QString& localPath);

    /// With `copyFirst`, for a file that is still growing, a ".tmp" copy is made during the call and sent
    /// in its place. The outcome is told by UploadEnded or FtpError.
    void QueueUpload(const QString& path, bool copyFirst);

public slots:
    void KeepAlive();
    /// Closes the window. No message box is shown afterwards.
    void close();

signals:
    void ConnectionComplete();
    void CwdListAvailable(const QList<FtpEntryInfo>& listing);
    void UploadStarted(const QString& path);
    void UploadEnded();
    void DownloadEnded();
    void UpdateTransferProgress(qlonglong bytes, qlonglong total);
    void FtpError(FtpCommand command, const QString& text);
    void QueueUpdated();

private:
    struct Upload
    {
        QString Path;
        QString RemoteName;
    };

    /// What we remember of a command until the inner client has finished or dropped it.
    struct Request
    {
        FtpCommand Command = FtpCommand::None;
        QString Subject; ///< What its error message names.
        std::unique_ptr<QFileDevice> File;
        QString PreviousDirectory;
        bool HeadsUploadQueue = false;
    };

    void ReplaceClient();
    void FtpCommandFinished(int id, bool failed);
    void Conclude(Request& request, bool failed);
    void ReportFailure(FtpCommand command, const QString& subject);
    /// Reports a connection or login that failed as the server was lost; false where it was not.
    bool ReportLostServer(FtpCommand command);
    void AddCwdItem(const FtpEntryInfo& entry);

    void AppendUpload(const QString& path, const Upload& upload);
    void StartNextUpload();
    bool IsUploading() const;
    bool IsOnServer(const Upload& upload) const;

    const QString m_host;
    const QString m_user;
    const QString m_password;
    const quint16 m_port;

    FtpClient* m_client = nullptr; ///< The inner client, a child, which runs all our commands.
    std::map<int, Request> m_requests;
    bool m_connected = false;
    bool m_showsMessages = true;
    QTimer m_keepAliveTimer{this};

    QString m_remoteDirectory = "/";
    QList<FtpEntryInfo> m_listing;
    std::deque<Upload> m_uploads;
    std::mutex m_copyMutex; ///< So that an older copy never replaces a newer one.
};
