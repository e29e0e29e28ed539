#include "transfer/FtpEntryInfo.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int OwnerRead = 0400;
constexpr int OwnerWrite = 0200;
constexpr int OthersRead = 04;
constexpr int OthersWrite = 02;
constexpr int SecondsPerDay = 86400;
constexpr int FirstTwoDigitYear = 1971;

// "Apr 14  2000", or "Apr 14 09:30" for a recent file. The server's clock may be up to a day ahead.
QDateTime UnixTime(QString text, const QDateTime& now)
{
    text = text.simplified();
    text[0] = text[0].toUpper();
    if (!text.contains(':'))
        return QLocale::c().toDateTime(text, "MMM d yyyy");

    for (const int year : {now.date().year(), now.date().year() - 1}) {
        const QDateTime time =
            QLocale::c().toDateTime(QString::number(year) + ' ' + text, "yyyy MMM d hh:mm");
        if (time.isValid() && now.secsTo(time) <= SecondsPerDay)
            return time;
    }
    return {};
}

// "01-16-02  11:14AM", or the same with a four-digit year.
QDateTime DosTime(const QString& text)
{
    const QStringList date = text.section(' ', 0, 0).split('-');
    int year = date[2].toInt();
    if (year < 100)
        year += year + 1900 < FirstTwoDigitYear ? 2000 : 1900;
    const QTime time = QLocale::c().toTime(text.section(' ', -1), "hh:mmAP");
    return {QDate(year, date[0].toInt(), date[1].toInt()), time};
}

int UnixPermissions(const QString& letters)
{
    const QLatin1String granted("rwxrwxrwx");
    int bits = 0;
    for (int position = 0; position < granted.size(); ++position)
        bits = bits << 1 | (letters[position] == granted[position] ? 1 : 0);
    return bits;
}

FtpEntryInfo UnixEntry(const QRegularExpressionMatch& fields, const QString& userName, const QDateTime& now)
{
    FtpEntryInfo entry;
    entry.IsFile = fields.captured(1) == "-";
    entry.IsDirectory = !entry.IsFile;
    entry.IsSymbolicLink = fields.captured(1) == "l";
    entry.Permissions = UnixPermissions(fields.captured(2));
    entry.Owner = fields.captured(3);
    entry.Group = fields.captured(4);
    entry.Size = fields.captured(5).toLongLong();
    entry.LastModified = UnixTime(fields.captured(6), now);
    entry.Name = entry.IsSymbolicLink ? fields.captured(7).section(" ->", 0, 0) : fields.captured(7);

    const bool owned = entry.Owner == userName;
    entry.IsReadable = (entry.Permissions & (OthersRead | (owned ? OwnerRead : 0))) != 0;
    entry.IsWritable = (entry.Permissions & (OthersWrite | (owned ? OwnerWrite : 0))) != 0;
    return entry;
}

FtpEntryInfo DosEntry(const QRegularExpressionMatch& fields)
{
    FtpEntryInfo entry;
    entry.LastModified = DosTime(fields.captured(1));
    entry.IsDirectory = fields.captured(2) == "<DIR>";
    entry.IsFile = !entry.IsDirectory;
    entry.Size = entry.IsFile ? fields.captured(2).toLongLong() : 0;
    entry.Name = fields.captured(3);
    entry.IsSymbolicLink = entry.Name.endsWith(".lnk", Qt::CaseInsensitive);

    const bool program =
        entry.Name.endsWith(".exe") || entry.Name.endsWith(".bat") || entry.Name.endsWith(".com");
    entry.Permissions = program ? 0777 : 0666;
    entry.IsReadable = true;
    entry.IsWritable = entry.IsFile;
    return entry;
}

} // namespace

std::optional<FtpEntryInfo> FtpEntryInfo::parseDir(const QByteArray& line, const QString& userName,
                                                   const QDateTime& now)
{
    static const QRegularExpression unixPattern(
        R"(^([\-dl])([a-zA-Z\-]{9,9})\s+\d+\s+(\S*)\s+(\S*)\s+(\d+)\s+(\S+\s+\S+\s+\S+)\s+(\S.*))",
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression dosPattern(
        R"(^(\d\d-\d\d-\d\d\d?\d?\ \ \d\d:\d\d[AP]M)\s+(<DIR>|\d+)\s+(\S.*)$)");

    const QString text = QString::fromLatin1(line).trimmed();
    if (const QRegularExpressionMatch fields = unixPattern.match(text); fields.hasMatch())
        return UnixEntry(fields, userName, now);
    if (const QRegularExpressionMatch fields = dosPattern.match(text); fields.hasMatch())
        return DosEntry(fields);
    return std::nullopt;
}
