// The codes that the parts of the FTP client and its callers share.
#pragma once

#include <QMetaType>

enum class FtpCommand {
    None,
    SetTransferMode,
    SetProxy,
    ConnectToHost,
    Login,
    Close,
    List,
    ChangeDirectory,
    Get,
    Put,
    Remove,
    MakeDirectory,
    RemoveDirectory,
    Rename,
    Raw,
};

enum class FtpState { Unconnected, HostLookup, Connecting, Connected, LoggedIn, Closing };

enum class FtpErrorCode {
    None,
    Unknown, ///< A failure reply, or a failure on this side.
    HostNotFound,
    ConnectionRefused, ///< Also a time-out, and a data connection that cannot be opened.
    NotConnected,
};

enum class FtpTransferMode { Active, Passive };
enum class FtpTransferType { Binary, Ascii };

inline constexpr quint16 FtpStandardPort = 21;

/// The most that a server may send as one reply, or as one line of a listing.
inline constexpr qint64 FtpLongestText = 1 << 20;

Q_DECLARE_METATYPE(FtpCommand)
Q_DECLARE_METATYPE(FtpState)
