// Assembles a server's replies, of one line or several, from the lines of the control connection.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct FtpReply
{
    int Code = 0;
    QString Text; ///< Without the code, and without the last line's end.

    bool IsPreliminary() const { return Code / 100 == 1; }
    bool IsCompletion() const { return Code / 100 == 2; }
    /// 202, "superfluous at this site", counts as well: the command was not carried out.
    bool IsFailure() const { return Code >= 400 || Code == 202; }
};

class FtpReplyReader
{
public:
    /// Gives the reply that `line` completes. A line that should open a reply but has no code is dropped.
    std::optional<FtpReply> AddLine(const QByteArray& line);

    /// The length of the reply that is still incomplete.
    qint64 PendingSize() const { return m_text.size(); }

private:
    QByteArray m_code; ///< Empty between replies.
    QByteArray m_text;
};
