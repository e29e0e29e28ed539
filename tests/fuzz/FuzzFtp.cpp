// What an FTP server sends: reply lines, which the reader joins into replies, and the lines of a
// directory listing.
#include "FuzzInput.h"
#include "transfer/FtpEntryInfo.h"
#include "transfer/FtpReplyReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayList lines = fuzz::Bytes(data, size).split('\n');
    FtpReplyReader replies;
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    for (const QByteArray& line : lines) {
        replies.AddLine(line + '\n');
        FtpEntryInfo::parseDir(line, "observer", now);
    }
    return 0;
}
