// One entry of a server's directory listing, and the parser of the Unix and DOS listing formats.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

struct FtpEntryInfo
{
    QString Name;
    bool IsDirectory = false;
    bool IsFile = false;
    bool IsSymbolicLink = false;
    QString Owner;
    QString Group;
    qint64 Size = 0;
    int Permissions = 0; ///< Unix mode bits, 0777 at most.
    bool IsReadable = false;
    bool IsWritable = false;
    QDateTime LastModified; ///< Invalid when the listing's date is not understood.

    /// Nothing for a line that is no entry. `now` gives the year to dates that are listed without one.
    static std::optional<FtpEntryInfo> parseDir(const QByteArray& line, const QString& userName,
                                                const QDateTime& now = QDateTime::currentDateTime());
};

Q_DECLARE_METATYPE(FtpEntryInfo)
