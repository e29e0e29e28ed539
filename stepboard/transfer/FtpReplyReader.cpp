#include "transfer/FtpReplyReader.h"

#include <utility>

namespace {

constexpr int CodeLength = 3;

bool StartsWithCode(const QByteArray& line)
{
    const auto within = [&](int position, char lowest, char highest) {
        return lowest <= line[position] && line[position] <= highest;
    };
    return line.size() >= CodeLength && within(0, '1', '5') && within(1, '0', '5') && within(2, '0', '9');
}

} // namespace

std::optional<FtpReply> FtpReplyReader::AddLine(const QByteArray& line)
{
    if (m_code.isEmpty()) {
        if (!StartsWithCode(line))
            return std::nullopt;
        m_code = line.left(CodeLength);
    }

    const bool isLast = line.startsWith(m_code + ' ');
    m_text += isLast || line.startsWith(m_code + '-') ? line.mid(CodeLength + 1) : line;
    if (!isLast)
        return std::nullopt;

    if (m_text.endsWith("\r\n"))
        m_text.chop(2);
    return FtpReply{std::exchange(m_code, {}).toInt(), QString::fromLatin1(std::exchange(m_text, {}))};
}
