/*
 * Drives one FTP command at a time from socket events and server replies. A command's lines wait
 * in m_command; proceed sends the next one once no reply, data connection event or leftover reply
 * is outstanding, and processReply reads the answer and leads back to proceed. m_awaited and
 * m_repliesToDrop keep lines and replies in step, also after an abort or a failure. The ends of a
 * command, finish, fail and connectionClosed, reset m_command before they emit, because a handler
 * may start the next command at once.
 */
#include "transfer/FtpControlConnection.h"

#include "base/VokConsole.h"
#include "transfer/SocketEvents.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr int FileStatusReply = 213;
constexpr int NothingToAbortReply = 225;
constexpr int PassiveModeReply = 227;
constexpr int ExtendedPassiveModeReply = 229;
constexpr int LoggedInReply = 230;

using Transfer = FtpDataConnection::Transfer;

// "LIST" is matched without a trailing space, so a listing with no directory counts too.
Transfer TransferOf(const QString& line)
{
    if (line.startsWith("STOR "))
        return Transfer::Upload;
    if (line.startsWith("RETR "))
        return Transfer::Download;
    return line.startsWith("LIST") ? Transfer::Listing : Transfer::None;
}

// The port of "(h1,h2,h3,h4,p1,p2)" or of "(|||port|)"; 0 when there is none. The host is not used: a
// server must not be able to send us to another machine.
quint16 AnnouncedPort(const FtpReply& reply)
{
    // The first character after the bracket is taken as the separator. "(|||5001|)" gives
    // "|||5001|)", whose field 3, counted from 0, is 5001. Text that is no valid port converts to
    // 0.
    if (reply.Code == ExtendedPassiveModeReply) {
        const QString fields = reply.Text.section('(', 1);
        return fields.isEmpty() ? 0 : fields.section(fields[0], 3, 3).toUShort();
    }

    static const QRegularExpression address(R"((\d+),(\d+),(\d+),(\d+),(\d+),(\d+))");
    const QRegularExpressionMatch numbers = address.match(reply.Text);
    bool hasHigh = false;
    bool hasLow = false;
    // Without a match the captures are empty and both conversions fail, which gives 0. With 19 and
    // 137 the port is 19 * 256 + 137 = 5001.
    const uint high = numbers.captured(5).toUInt(&hasHigh);
    const uint low = numbers.captured(6).toUInt(&hasLow);
    return hasHigh && hasLow && high <= 0xFF && low <= 0xFF ? static_cast<quint16>(high << 8 | low) : 0;
}

} // namespace

FtpControlConnection::FtpControlConnection(QObject* parent) : QObject(parent)
{
    connect(&m_data, &FtpDataConnection::connectState, this, &FtpControlConnection::dtpConnectState);
    connect(&m_data, &FtpDataConnection::failed, this,
            [this](const QString& reason) { fail(FtpErrorCode::Unknown, reason); });
    // Progress on the data connection counts as a sign of life. Without this, a long transfer
    // would run out of patience while the control connection is quiet.
    connect(&m_data, &FtpDataConnection::dataTransferProgress, this, [this] { awaitServer(); });
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, &FtpControlConnection::serverSilent);
}

void FtpControlConnection::awaitServer()
{
    // Starting a running timer begins the full patience anew. With no command in hand the timer
    // stops, so an idle connection is not given up.
    if (m_command)
        m_silence.start(m_patienceMs);
    else
        m_silence.stop();
}

void FtpControlConnection::serverSilent()
{
    if (!m_command)
        return;
    // The whole connection goes, not just the command, so a reply that comes too late cannot be
    // taken for the answer to a later line.
    connectionClosed(FtpErrorCode::ConnectionRefused,
                     QString("The FTP server %1 sent nothing for %2 seconds; the connection is given up")
                         .arg(Printable(m_host), QString::number(m_patienceMs / 1000.0)));
}

void FtpControlConnection::connectToHost(const QString& host, quint16 port)
{
    m_data.abortConnection();
    m_host = host;
    // Half-read replies and the count of replies still due belong to the old connection and would
    // put the new one out of step. m_extendedTransfer is kept: a refusal holds until
    // allowExtendedTransfer.
    m_replies = {};
    m_repliesToDrop = 0;
    // A command without lines, which the greeting ends through finish.
    m_command = Command{};
    m_awaited = Awaited::Greeting;

    m_socket = std::make_unique<QTcpSocket>(this);
    m_socket->setObjectName("FtpControlConnection_socket");
    OnSocketEvent(*m_socket, &QTcpSocket::hostFound, [this] { emit connectState(FtpState::Connecting); });
    OnSocketEvent(*m_socket, &QTcpSocket::connected, [this] { connected(); });
    OnSocketEvent(*m_socket, &QTcpSocket::readyRead, [this] { readyRead(); });
    OnSocketEvent(*m_socket, &QTcpSocket::errorOccurred,
                  [this](QAbstractSocket::SocketError cause) { socketError(cause); });
    OnSocketEvent(*m_socket, &QTcpSocket::disconnected,
                  [this] { connectionClosed(FtpErrorCode::NotConnected, m_socket->errorString()); });

    emit connectState(FtpState::HostLookup);
    m_silence.start(m_patienceMs);
    m_socket->connectToHost(host, port);
}

void FtpControlConnection::sendCommands(const QStringList& lines, bool raw)
{
    // The command is set before the checks, since fail does nothing without one. `lines` must not
    // be empty, because its last line decides the kind of transfer. A line break inside a line
    // would reach the server as a second command and bring a reply that nobody counts.
    m_command = Command{.PendingLines = lines, .Raw = raw, .Binary = lines.contains("TYPE I")};
    if (!m_socket)
        return fail(FtpErrorCode::NotConnected, "Not connected");
    // The line itself stays out of the message: it may hold the password.
    if (std::ranges::any_of(lines,
                            [](const QString& line) { return line.contains('\r') || line.contains('\n'); }))
        return fail(FtpErrorCode::Unknown, "A name or command contains a line break");

    // This also clears the error text of the previous transfer, which proceed would otherwise
    // report against this command.
    m_data.expect(TransferOf(lines.last()));
    proceed();
}

void FtpControlConnection::abort()
{
    // Before the greeting nothing is sent and the connection attempt goes on.
    if (!m_command || m_awaited == Awaited::Greeting)
        return;

    // With no line left and no data connection open, the server already has the whole command, and
    // its reply decides the outcome.
    if (!m_command->PendingLines.isEmpty() || m_data.isOpen())
        m_command->Aborted = true;
    // While replies are still due, no further "ABOR" is sent.
    if (m_repliesToDrop == 0) {
        m_repliesToDrop = 1;
        write("ABOR");
    }
    m_data.abortConnection();
}

void FtpControlConnection::connected()
{
    // The address actually reached serves later as the target of passive connections and as the
    // one caller that the active listener accepts.
    m_serverAddress = m_socket->peerAddress();
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit connectState(FtpState::Connected);
}

void FtpControlConnection::readyRead()
{
    // Limits what a server can make us hold: the unfinished reply plus the new bytes. True means
    // that the connection has been dropped and the caller must stop.
    const auto tooLong = [this](qint64 moreBytes) {
        if (m_replies.PendingSize() + moreBytes <= FtpLongestText)
            return false;
        connectionClosed(FtpErrorCode::Unknown, "The server's reply is too long");
        return true;
    };

    awaitServer();
    // Processing a reply may drop the connection, so the socket is tested again in every round.
    while (m_socket && m_socket->canReadLine()) {
        const QByteArray line = m_socket->readLine();
        if (tooLong(line.size()))
            return;
        if (const std::optional<FtpReply> reply = m_replies.AddLine(line))
            processReply(*reply);
    }
    // The rest has no line end yet. It counts as well, or a server that never ends its line could
    // fill the memory.
    if (m_socket)
        tooLong(m_socket->bytesAvailable());
}

void FtpControlConnection::socketError(QAbstractSocket::SocketError cause)
{
    if (cause == QAbstractSocket::HostNotFoundError)
        connectionClosed(FtpErrorCode::HostNotFound, QString("Host %1 not found").arg(m_host));
    else if (cause == QAbstractSocket::ConnectionRefusedError)
        connectionClosed(FtpErrorCode::ConnectionRefused,
                         QString("Connection refused to host %1").arg(m_host));
    else if (cause == QAbstractSocket::SocketTimeoutError)
        connectionClosed(FtpErrorCode::ConnectionRefused,
                         QString("Connection timed out to host %1").arg(m_host));
    else
        connectionClosed(FtpErrorCode::NotConnected, m_socket->errorString());
}

void FtpControlConnection::connectionClosed(FtpErrorCode code, const QString& text)
{
    m_silence.stop();
    // The socket goes before the signals, so a handler that sends a command now gets "Not
    // connected" instead of writing to a dead connection.
    m_socket.reset();
    m_data.abortConnection();
    m_awaited = Awaited::Nothing;

    // Without a command in hand, the news may start the next one, which this failure does not concern.
    const bool interrupted = m_command.has_value();
    m_command.reset();
    emit connectState(FtpState::Unconnected);
    if (interrupted)
        emit error(code, text);
}

void FtpControlConnection::dtpConnectState(FtpDataConnection::Event event)
{
    if (!m_command)
        return;
    // In active mode nothing waits for this event, and clearing the flag changes nothing.
    if (event == FtpDataConnection::Event::Connected)
        m_command->WaitsForConnect = false;
    else if (event == FtpDataConnection::Event::Closed)
        m_command->WaitsForClose = false;
    else
        return fail(FtpErrorCode::ConnectionRefused, "Connection refused for data connection");
    proceed();
}

// Takes the command one step further, unless it has to wait. May be called at any time.
void FtpControlConnection::proceed()
{
    if (!m_command || m_awaited != Awaited::Nothing || m_repliesToDrop > 0)
        return;
    // This comes before the waits because abort drops the data connection without a Closed event,
    // so WaitsForClose might never be cleared.
    if (m_command->Aborted)
        return fail(FtpErrorCode::Unknown, AbortedText);
    if (m_command->WaitsForConnect || m_command->WaitsForClose)
        return;

    // An error noted by the data connection, such as an early close, is reported only here, when
    // the server's final reply is already in and need not be dropped later.
    if (!m_data.errorText().isEmpty())
        fail(FtpErrorCode::Unknown, m_data.errorText());
    else if (m_command->PendingLines.isEmpty())
        finish();
    else
        sendNextLine();
}

void FtpControlConnection::sendNextLine()
{
    QString line = m_command->PendingLines.takeFirst();
    // "PORT" and "PASV" are placeholders: the listener's real port is filled in now, and IPv6 gets
    // the extended form. If listening fails, nothing has been sent, so no reply is due.
    if (line.startsWith("PORT")) {
        const std::optional<QString> announcement = activeModeLine();
        if (!announcement)
            return fail(FtpErrorCode::ConnectionRefused, "Cannot listen for the data connection");
        line = *announcement;
    } else if (line.startsWith("PASV") && usesExtendedTransfer()) {
        line = "EPSV";
    }

    // Holds the line as sent, so that processFailure can recognise a refused EPSV or EPRT.
    m_command->CurrentLine = line;
    m_awaited = Awaited::Reply;
    write(line);
}

// Opens the listener and gives the line that tells the server where it is.
std::optional<QString> FtpControlConnection::activeModeLine()
{
    // The local end of the control connection is an address on which the server already reaches
    // us. PORT has room for IPv4 only, so IPv6 without EPRT ends here.
    const QHostAddress address = m_socket->localAddress();
    if (!usesExtendedTransfer() && address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    const int port = m_data.setupListener(address, m_serverAddress);
    if (port < 0)
        return std::nullopt;

    if (usesExtendedTransfer())
        return "EPRT |2|" + address.toString() + '|' + QString::number(port) + '|';
    // The port goes out as two bytes: 5001 becomes 19,137.
    return QString("PORT %1,%2,%3").arg(address.toString().replace('.', ',')).arg(port >> 8).arg(port & 0xFF);
}

bool FtpControlConnection::usesExtendedTransfer() const
{
    return m_extendedTransfer && m_socket->localAddress().protocol() == QAbstractSocket::IPv6Protocol;
}

void FtpControlConnection::write(const QString& line)
{
    m_socket->write(line.toLatin1() + "\r\n");
    m_socket->flush();
    awaitServer();
}

void FtpControlConnection::processReply(const FtpReply& reply)
{
    if (m_awaited == Awaited::Greeting)
        return processGreeting(reply);

    // Only "ABOR" is answered so, and a server that had not begun the transfer says nothing more of it.
    if (reply.Code == NothingToAbortReply && m_repliesToDrop > 0) {
        // The line in progress gets no reply of its own any more, so waiting for one would block
        // the command. Awaited::Reply implies that m_command is set. proceed then fails it as
        // aborted.
        m_repliesToDrop = 0;
        if (std::exchange(m_awaited, Awaited::Nothing) == Awaited::Reply)
            m_command->Aborted = true;
        return proceed();
    }
    // Replies to given-up lines are counted off here. A preliminary one does not count, as its
    // final reply is still to come. When the count reaches 0, proceed sends the line that was held
    // back.
    if (m_awaited == Awaited::Nothing) {
        if (m_repliesToDrop > 0 && !reply.IsPreliminary())
            --m_repliesToDrop;
        return proceed();
    }

    emit rawFtpReply(reply.Code, reply.Text);
    // A handler of rawFtpReply may have ended the command, so this is checked before m_command is
    // used.
    if (m_awaited != Awaited::Reply)
        return;
    if (reply.IsPreliminary()) {
        // Upload data flows only after the server has agreed to take it. m_awaited stays at Reply
        // for the final answer.
        if (!m_command->Raw && currentLineIs("STOR "))
            m_data.startUpload();
        return;
    }

    // Cleared before the outcome is handled; otherwise fail would count this reply as still due
    // and swallow the next one.
    m_awaited = Awaited::Nothing;
    if (reply.IsFailure())
        return processFailure(reply);
    if (!m_command->Raw && !m_command->Aborted)
        return processSuccess(reply);
    proceed();
}

void FtpControlConnection::processGreeting(const FtpReply& reply)
{
    // A preliminary greeting means that another follows, so the wait goes on.
    if (reply.IsCompletion()) {
        m_awaited = Awaited::Nothing;
        finish();
    } else if (!reply.IsPreliminary()) {
        connectionClosed(FtpErrorCode::Unknown, reply.Text);
    }
}

void FtpControlConnection::processSuccess(const FtpReply& reply)
{
    if (currentLineIs("PASV") || currentLineIs("EPSV")) {
        const bool announces = reply.Code == PassiveModeReply || reply.Code == ExtendedPassiveModeReply;
        const quint16 port = announces ? AnnouncedPort(reply) : 0;
        if (port == 0)
            return fail(FtpErrorCode::Unknown, "No address for the data connection in: " + reply.Text);
        // Set before connecting, so that the transfer line is held back until the data connection
        // stands.
        m_command->WaitsForConnect = true;
        m_data.connectToHost(m_serverAddress, port);
    } else if (reply.Code == LoggedInReply) {
        // Logged in on the user name alone: the lines left, such as the password, are not needed.
        if (currentLineIs("USER "))
            m_command->PendingLines.clear();
        emit connectState(FtpState::LoggedIn);
    } else if (reply.Code == FileStatusReply && currentLineIs("SIZE ")) {
        // The size can prove a transfer incomplete only in binary mode, as text mode may change
        // line ends and with them the byte count.
        m_data.setBytesTotal(reply.Text.simplified().toLongLong(), m_command->Binary);
    } else if (currentLineIs("STOR ") && !m_data.uploadStarted()) {
        return fail(FtpErrorCode::Unknown, "The server did not take the data: " + reply.Text);
    } else if (TransferOf(m_command->CurrentLine) != Transfer::None) {
        // The final reply and the close of the data connection come in either order. If the close
        // came first, there is nothing to wait for.
        m_command->WaitsForClose = m_data.isOpen();
    }
    proceed();
}

void FtpControlConnection::processFailure(const FtpReply& reply)
{
    if (currentLineIs("EPSV") || currentLineIs("EPRT")) {
        m_extendedTransfer = false;
        // The plain form takes the refused line's place, and with m_extendedTransfer off
        // sendNextLine leaves it plain. Other refusals end the command, except for SIZE and ALLO,
        // which a transfer can do without.
        m_command->PendingLines.prepend(currentLineIs("EPSV") ? "PASV" : "PORT");
    } else if (m_command->Raw || !(currentLineIs("SIZE ") || currentLineIs("ALLO "))) {
        return fail(FtpErrorCode::Unknown, reply.Text);
    } else if (currentLineIs("SIZE ")) {
        m_data.setBytesTotal(0);
    }
    proceed();
}

bool FtpControlConnection::currentLineIs(const char* start) const
{
    return m_command->CurrentLine.startsWith(start);
}

void FtpControlConnection::finish()
{
    m_command.reset();
    m_silence.stop();
    // Done before the signal, as it would otherwise wipe a device that a handler has set for the
    // next command.
    m_data.clearData();
    emit finished();
}

void FtpControlConnection::fail(FtpErrorCode code, const QString& text)
{
    // The first failure ends the command; later ones find none and are ignored.
    if (!m_command)
        return;
    // The answer to the line in progress is still on its way. Counting it keeps it from being
    // taken for the reply to the next command's first line.
    if (m_awaited == Awaited::Reply)
        ++m_repliesToDrop;
    m_awaited = Awaited::Nothing;
    m_command.reset();
    m_silence.stop();
    m_data.abortConnection();
    emit error(code, text);
}
