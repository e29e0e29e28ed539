/*
 * Drives one tape unit by SCSI commands packed into ASPI request blocks. Each operation that moves
 * the tape or data builds a command, mostly with Cdb6, and hands it to Execute, which fills
 * m_request, sends it, waits and sets m_result. On a check condition DecodeSense refines that
 * result and m_residual from the sense bytes. The operations then turn the two into return values,
 * marks and the block and file position. The constructor runs the setup commands in order and
 * marks the drive valid only when it reaches its end.
 */
#include "voklib/devices/TapeAspi.h"

#include <QtEndian>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Byte offsets into m_request. The address field has 8 bytes, 16 to 23, before SenseLength, so a
// 64-bit pointer just fits. The command has 16 bytes, 60 to 75, before the sense data begins.
enum RequestByte {
    Command = 0,
    StatusByte = 1,
    Adapter = 2,
    FlagsByte = 3,
    Target = 8,
    Lun = 9,
    DataLength = 12,
    DataAddress = 16,
    SenseLength = 24,
    CdbLength = 25,
    TargetStatus = 27,
    Cdb = 60,
    Sense = 76
};

constexpr std::uint8_t ExecuteScsi = 2;
constexpr std::uint8_t CheckCondition = 2;

// Packs a six-byte command with the length or count big-endian in bytes 2 to 4: 65536 becomes 01
// 00 00. A negative count keeps its low 24 bits in two's complement, so -3 becomes FF FF FD, the
// form that SPACE takes for a backward move.
std::array<std::uint8_t, 6> Cdb6(std::uint8_t operation, std::uint8_t byte1 = 0, std::int32_t length = 0)
{
    return {operation,
            byte1,
            static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length),
            0};
}

// Device text has a fixed width and need not end in a null, so the search stops at the end of the
// field at the latest. Trimming drops the blanks used as padding.
QString FieldText(std::span<const char> bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), '\0');
    return QString::fromLatin1(bytes.data(), static_cast<int>(end - bytes.begin())).trimmed();
}

} // namespace

TapeAspi::TapeAspi(VokConsole* console, int adapter, int target, AspiCommand send, std::span<char> buffer)
    : TapeDevice(console), m_adapter(adapter), m_target(target), m_send(std::move(send))
{
    // The buffer has to be in place first, since Inquire and the later setup steps receive their
    // data in it. The drive only borrows it.
    m_buffer = buffer;
    // These two fields are set once; Execute rewrites the others that it uses but leaves these
    // alone.
    m_request[Command] = ExecuteScsi;
    m_request[SenseLength] = 14;
    // With both name fields empty the model name is still the single blank that joins them, so a
    // test for an empty string would let it pass.
    if (!Inquire() || m_modelName.size() < 4)
        return;
    m_driveId = QString("(%1:%2)").arg(adapter).arg(target);
    UpdateDisplayName();
    if (!IsReady()) {
        m_console->Warning("drive " + Printable(m_displayName) +
                               " is not ready.\n   Make sure the tape is loaded and the unit is online.",
                           true);
        return;
    }
    if (m_mode == OpenMode::Write && IsWriteProtected()) {
        m_console->Error(QString("tape in drive \"%1\" is write protected.").arg(Printable(m_displayName)),
                         true);
        return;
    }
    if (!SetVariableBlockMode()) {
        m_console->Error("failed to set variable block mode on drive " + Printable(m_displayName), true);
        return;
    }
    if (!ReadBlockLimits()) {
        m_console->Error("failed to get block limits on drive " + Printable(m_displayName), true);
        return;
    }
    m_valid = true;
}

// Runs one command and leaves its outcome in m_result. `declaredLength` replaces the data size in
// the length field of a command that carries no data, so that DecodeSense can read the count back
// from the request; the SPACE commands pass their count this way.
void TapeAspi::Execute(std::span<const std::uint8_t> cdb, Flags flags, std::span<char> data, int timeoutMs,
                       std::optional<std::int32_t> declaredLength)
{
    m_result = Success;
    m_timeout = timeoutMs;
    // Clears the command and sense areas, bytes 60 to 91, so that no bytes of an earlier command
    // or failure are left to be sent or decoded.
    std::fill(m_request.begin() + Cdb, m_request.begin() + Sense + 16, 0);
    std::copy(cdb.begin(), cdb.end(), m_request.begin() + Cdb);
    m_request[CdbLength] = static_cast<std::uint8_t>(cdb.size());
    m_request[StatusByte] = 0;
    m_request[Adapter] = static_cast<std::uint8_t>(m_adapter);
    m_request[FlagsByte] = flags;
    m_request[Target] = static_cast<std::uint8_t>(m_target);
    m_request[Lun] = 0;
    qToLittleEndian(static_cast<quint32>(declaredLength.value_or(static_cast<std::int32_t>(data.size()))),
                    &m_request[DataLength]);
    char* address = data.empty() ? nullptr : data.data();
    std::memcpy(&m_request[DataAddress], &address, sizeof address);
    m_request[TargetStatus] = 0;

    // The manager here answers before it returns; the status is still read until it is no longer pending.
    m_send(m_request.data());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_request[StatusByte] == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A request still pending at the deadline has status 0, so it goes on to Failed just as a
    // reported error does. m_residual is not touched on success, which is why callers that need a
    // count preset it.
    if (m_request[StatusByte] == 1)
        return;
    m_result = Failed;
    m_residual = 0;
    if (m_request[TargetStatus] == CheckCondition)
        DecodeSense();
}

// Interprets the sense data of the command still held in m_request. Execute has already set Failed
// and a residual of 0, so a branch that sets neither keeps those values. For reads and tape
// movements m_residual ends up as the amount transferred or moved, not the amount left over.
void TapeAspi::DecodeSense()
{
    const std::uint8_t* sense = &m_request[Sense];
    const bool valid = sense[0] & 0x80;
    const bool fileMark = sense[2] & 0x80;
    const bool endOfMedium = sense[2] & 0x40;
    const int key = sense[2] & 0x0F;
    const auto information = qFromBigEndian<qint32>(sense + 3);
    const auto length = static_cast<qint64>(qFromLittleEndian<quint32>(&m_request[DataLength]));
    const auto error = [this](const QString& text) { m_console->Error(text); };
    switch (m_request[Cdb]) {
    case 0x08: // READ
        // The information field is the requested length minus the block's real size. A request for
        // 65536 bytes that meets a 240-byte block reports 65296, and the residual becomes 240. At
        // a filemark the residual stays 0, which Read takes as end of file. A block larger than
        // the request gives a negative value and falls to the next branch.
        if (key == 0 && information >= 0) {
            m_result = Success;
            if (!fileMark)
                m_residual = length - information;
        } else if (key == 0) {
            error(QString("block size (%1) too large for drive.").arg(length));
        } else if (key == 5) {
            error("illegal READ request.");
        } else if (key == 8) {
            m_result = EndOfData;
        } else if (key == 13) {
            error("end of tape encountered during read.");
            m_result = EndOfData;
        } else {
            error(QString("error (%1) occurred during read.").arg(key));
        }
        break;
    case 0x0A: // WRITE
        if (key == 0 && endOfMedium) {
            m_result = EarlyWarning;
            m_residual = length;
        } else if (key == 5) {
            error("illegal WRITE request.");
        } else if (key == 7) {
            error("write failed. Tape is write protected.");
        } else if (key == 13 && endOfMedium) {
            error("physical end of tape encountered during write.");
        } else if (key != 0 && key != 13) {
            error(QString("error (%1) occurred during write.").arg(key));
        }
        break;
    case 0x10: // WRITE FILEMARKS
        m_residual = valid ? length - information : 0;
        if (key == 0 && endOfMedium)
            m_result = EarlyWarning;
        else if (key == 0 || (key == 13 && !endOfMedium) || key == 5)
            error("illegal WEOF request.");
        else if (key == 7)
            error("write EOF failed. Tape is write protected.");
        else if (key == 13)
            error("physical end of tape encountered during write EOF.");
        else
            error(QString("error (%1) occurred during write EOF.").arg(key));
        break;
    case 0x11: { // SPACE; the data length holds the count asked for
        // The cast to a signed type keeps a backward count intact: -5 is stored as 0xFFFFFFFB and
        // comes back as -5. If the drive stops with 3 still to go, the residual is 5 - 3 = 2
        // moved.
        const qint64 asked = static_cast<qint32>(qFromLittleEndian<quint32>(&m_request[DataLength]));
        if (valid)
            m_residual = std::abs(asked) - std::abs(static_cast<qint64>(information));
        // Stopping at a filemark or at the beginning of the tape stays Failed, yet the residual
        // set above still lets the caller correct its position.
        if (key == 0 && fileMark) {
            error("filemark encountered during tape search.");
        } else if (key == 0 && endOfMedium) {
            error("beginning of tape encountered during tape search.");
        } else if (key == 3 && endOfMedium) {
            error("end of tape encountered during tape search.");
            m_result = EndOfData;
        } else if (key == 5) {
            error("illegal SKIP request.");
        } else if (key == 8) {
            error("blank tape encountered during tape search.");
            m_result = EndOfData;
        } else {
            error(QString("error (%1) occurred during tape search.").arg(key));
        }
        break;
    }
    // Other commands keep Failed without a message here; reporting is left to their callers.
    default: break;
    }
}

bool TapeAspi::Inquire()
{
    const auto cdb = Cdb6(0x12, 0, 32);
    if (m_buffer.size() < 32)
        return false;
    Execute(cdb, DataIn, m_buffer.first(32), 500);
    if (m_result != Success)
        return false;
    // Bytes 8 to 15 name the vendor and 16 to 31 the product. They are copied out at once, because
    // the next command reuses the buffer.
    m_modelName = FieldText(m_buffer.subspan(8, 8)) + ' ' + FieldText(m_buffer.subspan(16, 16));
    return true;
}

// Nothing is opened on the system's side; the drive is ready for transfers from now on.
bool TapeAspi::Open(OpenMode mode)
{
    m_mode = mode;
    m_isOpen = true;
    return true;
}

bool TapeAspi::Close()
{
    // Only the flag changes; the tape is neither rewound nor unloaded.
    m_isOpen = false;
    return true;
}

bool TapeAspi::IsReady()
{
    const auto cdb = Cdb6(0x00);
    Execute(cdb, NoData, {}, 90);
    // A drive reports a pending unit attention, such as a changed tape, as a failure of the next
    // command and then clears it. The second try therefore tells whether the drive is really not
    // ready.
    if (m_result != Success)
        Execute(cdb, NoData, {}, 90);
    return m_result == Success;
}

bool TapeAspi::IsWriteProtected()
{
    const auto cdb = Cdb6(0x1A, 0, 8);
    Execute(cdb, DataIn, m_buffer.first(8), 500);
    // If the state cannot be read, the tape is taken as protected, so that doubt prevents writing
    // and does not permit it.
    if (m_result == Failed) {
        m_console->Error(QString("failed checking write protection for drive at SCSI ID (%1:%2)")
                             .arg(m_adapter)
                             .arg(m_target),
                         true);
        m_console->Warning("defaulting write-protect to true");
        return true;
    }
    return static_cast<std::uint8_t>(m_buffer[2]) & 0x80;
}

// MODE SELECT(10): the parameter list length, 16, is in bytes 7 and 8.
bool TapeAspi::SetVariableBlockMode()
{
    const std::array<std::uint8_t, 10> cdb{0x55, 0x10, 0, 0, 0, 0, 0, 0, 16, 0};
    std::span<char> data = m_buffer.first(16);
    std::fill(data.begin(), data.end(), '\0');
    data[3] = 0x10;
    // An 8-byte header is followed by one 8-byte block descriptor, which makes the 16 bytes sent.
    // The descriptor's block length stays 0 from the fill above, and that selects variable blocks.
    data[7] = 8;
    data[8] = 0x52;
    Execute(cdb, DataOut, data, 90);
    return m_result == Success;
}

bool TapeAspi::ReadBlockLimits()
{
    const auto cdb = Cdb6(0x05);
    std::span<char> data = m_buffer.first(12);
    std::fill(data.begin(), data.end(), '\0');
    Execute(cdb, DataIn, data, 500);
    if (m_result == Failed)
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    // The answer is big-endian, with the maximum in bytes 1 to 3 and the minimum in bytes 4 and 5.
    // The maximum is cut to the buffer's size because Read may use the buffer as its destination:
    // a drive that allows 8388608 bytes is held to 65536 with a buffer of that size.
    m_minimumBlock = (bytes[4] << 8) | bytes[5];
    m_maximumBlock = static_cast<int>(
        std::min<qint64>((bytes[1] << 16) | (bytes[2] << 8) | bytes[3], std::ssize(m_buffer)));
    return true;
}

// Reads one block, into the shared buffer if `destination` is empty. True covers three outcomes: a
// block, a filemark with EofMark set, and the end of data with EodMark set, the last two with 0
// bytes. Callers must look at the marks as well. A failure gives false and a byte count of -1.
bool TapeAspi::Read(std::span<char> destination)
{
    EofMark = EodMark = false;
    const auto count = static_cast<std::int32_t>(destination.empty() ? m_maximumBlock : destination.size());
    if (destination.empty())
        destination = m_buffer.first(count);
    // Preset to the whole request, because a block of exactly that size ends without sense data
    // and nothing else would set the count.
    m_residual = count;
    const WaitCursor cursor;
    Execute(Cdb6(0x08, 0, count), DataIn, destination.first(count), 120000);
    if (m_result == Success && m_residual >= 1) {
        m_bytesRead = m_residual;
        m_console->LowLevel(QString("Read %1 bytes").arg(m_bytesRead));
        ++m_currentBlock;
        return true;
    }
    if (m_result == Success) {
        m_bytesRead = 0;
        m_console->LowLevel("Read EOF");
        // The filemark has been passed, so the position is now block 1 of the next file.
        ++m_currentFile;
        m_currentBlock = 1;
        EofMark = true;
        return true;
    }
    m_bytesRead = 0;
    if (m_result == EndOfData) {
        m_console->LowLevel("Read EOD");
        EodMark = true;
        return true;
    }
    m_bytesRead = -1;
    m_status = DeviceStatus::ReadFailed;
    return false;
}

bool TapeAspi::Write(std::span<const char> source)
{
    m_endOfTapeWarning = false;
    // The limit comes from ReadBlockLimits and so also respects the transfer buffer's size,
    // although the data goes out straight from `source`.
    if (std::ssize(source) > m_maximumBlock)
        return Fail(DeviceStatus::WriteFailed, "block size too large for drive " + Printable(m_displayName));
    const WaitCursor cursor;
    const auto count = static_cast<std::int32_t>(source.size());
    // A data-out transfer only reads the buffer.
    Execute(Cdb6(0x0A, 0, count), DataOut, std::span<char>(const_cast<char*>(source.data()), source.size()),
            120000);
    if (m_result == Success) {
        m_console->LowLevel(QString("Wrote %1 bytes").arg(count));
        ++m_currentBlock;
        return true;
    }
    m_status = DeviceStatus::WriteFailed;
    // An early warning also returns false; m_endOfTapeWarning is what tells it from other
    // failures.
    if (m_result == EarlyWarning) {
        m_endOfTapeWarning = true;
        m_console->Message("EOT encountered on tape");
    }
    return false;
}

// Runs a command that needs nothing but its operation code. The texts `done` and `failed` must end
// in a blank, since the model name is appended directly.
bool TapeAspi::Simple(std::uint8_t operation, int timeoutMs, const char* done, const char* failed)
{
    const WaitCursor cursor;
    Execute(Cdb6(operation), NoData, {}, timeoutMs);
    if (m_result != Success)
        return m_console->Fail(failed + Printable(m_modelName), true);
    m_console->LowLevel(done + Printable(m_modelName));
    return true;
}

bool TapeAspi::Rewind()
{
    if (!Simple(0x01, 180000, "Rewound tape on drive ", "rewind failed on drive "))
        return false;
    // Blocks and files are counted from 1. The position is reset only after the drive has
    // confirmed the rewind, so a failure leaves the old one standing.
    m_currentBlock = m_currentFile = 1;
    ClearMarks();
    return true;
}

bool TapeAspi::Unload() { return Simple(0x1B, 180000, "Unloaded tape on drive ", "unload failed on drive "); }

bool TapeAspi::Erase() { return Simple(0x19, 60000, "Erased tape on drive ", "erase failed on drive "); }

// Moves over blocks, backward if the count is negative. The count goes to Execute twice: in the
// command for the drive, and as the declared length for DecodeSense.
bool TapeAspi::SkipBlocks(int count)
{
    if (count == 0)
        return true;
    m_residual = count;
    const WaitCursor cursor;
    Execute(Cdb6(0x11, 0, count), NoData, {}, 180000, count);
    const qint64 moved = std::abs(m_residual);
    m_console->LowLevel(QString("%1 block%2 skipped %3 on drive ")
                            .arg(moved)
                            .arg(Plural(moved), count > 0 ? "forward" : "backward") +
                        Printable(m_modelName));
    // The position follows what was moved, not what was asked: if -5 stops after 2 blocks, 2 are
    // taken off.
    m_currentBlock += static_cast<int>(count > 0 ? moved : -moved);
    return m_result != Failed && m_result != EndOfData;
}

bool TapeAspi::SkipFiles(int count)
{
    if (count == 0)
        return true;
    m_residual = count;
    const WaitCursor cursor;
    // Byte 1 of the command selects what is counted: 0 blocks, 1 filemarks, and 3, as in
    // SkipToEndOfData, the end of the recorded data.
    Execute(Cdb6(0x11, 1, count), NoData, {}, 180000, count);
    const qint64 moved = std::abs(m_residual);
    m_console->LowLevel(QString("%1 file%2 skipped %3 on drive ")
                            .arg(moved)
                            .arg(Plural(moved), count > 0 ? "forward" : "backward") +
                        Printable(m_modelName));
    m_currentFile += static_cast<int>(count > 0 ? moved : -moved);
    m_currentBlock = 1;
    // Reaching the end of data is not a failure here, whereas SkipBlocks returns false for it.
    return m_result != Failed;
}

bool TapeAspi::SkipToEndOfData()
{
    const WaitCursor cursor;
    Execute(Cdb6(0x11, 3), NoData, {}, 180000);
    if (m_result != Success)
        return m_console->Fail("skip to end of data failed on drive " + Printable(m_modelName), true);
    m_console->LowLevel("Skipped to end of data on drive " + Printable(m_modelName));
    // The drive does not tell how many blocks and files it passed, so -1 marks the position as
    // unknown. Rewind sets both numbers to 1 again.
    m_currentBlock = m_currentFile = -1;
    EodMark = true;
    return true;
}

bool TapeAspi::WriteFileMarks(int count)
{
    // A count of zero or less sends nothing and succeeds.
    if (count < 1)
        return true;
    const WaitCursor cursor;
    Execute(Cdb6(0x10, 1, count), NoData, {}, 60000);
    m_console->LowLevel(QString("wrote %1 filemark%2 on drive ").arg(count).arg(Plural(count)) +
                        Printable(m_modelName));
    // Unlike in Write, an early warning counts as success: the flag is raised and the position
    // still advances.
    if (m_result == EarlyWarning)
        m_endOfTapeWarning = true;
    else if (m_result != Success)
        return false;
    m_currentFile += count;
    m_currentBlock = 1;
    return true;
}
