/*
 * Operations make calls on the TapeLayer, turn the returned code into a result and keep the block
 * and file counters in step by hand, because the position is not asked from the system. The
 * constructor opens the device, allocates the transfer buffer and reads the limits and the name;
 * the drive is valid when all of that has worked. Open comes before transfers, since it sets the
 * block mode and reads the media facts, and after a Close it takes a new handle. Failing codes go
 * to ReportError, while file marks, end of data and a changed tape count as ordinary outcomes in
 * some calls.
 */
#include "voklib/devices/TapeSpti.h"

#include "voklib/devices/tapelayer/TapeLayer.h"

#include <QtEndian>

#include <new>

TapeSpti::TapeSpti(VokConsole* console, TapeLayer& system, int driveIndex)
    : TapeDevice(console), m_system(system)
{
    m_driveId = QString("Tape%1").arg(driveIndex);
    const int opened = m_system.Open(driveIndex, true, m_handle);
    if (opened == TapeLayer::AccessDenied) {
        m_console->Message("  ");
        m_console->Error("this user account does not have system access to tape drives.  \n   Please run "
                         "StepBoard as Administrator in order to access tape drives. ",
                         true);
    } else if (opened == TapeLayer::SharingViolation) {
        m_console->Message("  ");
        m_console->Error("Tape device is already in use - system sharing violation. ", true);
    }
    if (opened != TapeLayer::Success)
        return; // a missing drive ends the registry's search quietly
    try {
        // Reached once the device has opened, so a probe for a missing drive allocates nothing.
        m_ownBuffer.assign(BufferSize, '\0');
    } catch (const std::bad_alloc&) {
        m_console->Error(
            QString("failed to allocate memory (%1 bytes) for SPTI tape device.").arg(BufferSize), true);
        return;
    }
    // The base class transfers through this span, so m_ownBuffer must not be resized afterwards or
    // the span would dangle.
    m_buffer = m_ownBuffer;
    // If this fails, or an earlier step returned, m_valid stays false; a handle that was opened is
    // still released by the destructor.
    if (ReadDriveInformation()) {
        UpdateDisplayName();
        m_valid = true;
    }
}

TapeSpti::~TapeSpti()
{
    if (m_handle)
        m_system.Close(m_handle);
}

QString TapeSpti::ErrorText(int code)
{
    switch (code) {
    case 5: return "user does not have access permission";
    case 19: return "the tape is write protected";
    case 21: return "the device is not ready";
    case 50: return "the tape driver does not support a requested function";
    case 234: return QString("the tape block is longer than the read buffer of %1 bytes").arg(BufferSize);
    case 1100: return "EOT marker was reached during an operation";
    case 1101: return "a filemark was reached during an operation";
    case 1102: return "an attempt to access data before the beginning-of-medium marker failed";
    case 1103: return "a setmark was reached during an operation";
    case 1104: return "the end-of-data marker was reached during an operation";
    case 1105: return "the tape could not be partitioned";
    case 1106: return "the block size is incorrect on a new tape in a multivolume partition";
    case 1107: return "the partition information could not be found when a tape was being loaded";
    case 1108: return "an attempt to lock the ejection mechanism failed";
    case 1109: return "an attempt to unload the tape failed";
    case 1110: return "the tape that was in the drive has been replaced or removed";
    case 1111: return "a reset condition was detected on the bus";
    case 1112: return "there is no tape in the drive";
    default: return QString("unidentified error - code %1").arg(code);
    }
}

bool TapeSpti::ReportError(int code)
{
    // Keeps the code for ErrorCode(). The result is false so that callers can end with it, either
    // as a return or as the last term of an || chain.
    m_error = code;
    m_status = DeviceStatus::ReadFailed;
    m_console->Error(QString("%1 on: %2").arg(ErrorText(code), Printable(m_displayName)), true);
    return false;
}

bool TapeSpti::ReadDriveInformation()
{
    const int limits = m_system.DriveLimits(m_handle, m_minimumBlock, m_maximumBlock);
    // Code 1110, an exchanged tape, says nothing against the drive itself, so identification goes
    // on.
    if (limits != TapeLayer::Success && limits != 1110)
        return ReportError(limits);
    // A longer block would not fit the transfer buffer: a drive limit of 262144 becomes 131072,
    // one of 65536 stays.
    m_maximumBlock = std::min(m_maximumBlock, BufferSize);
    QByteArray descriptor;
    if (const int query = m_system.StorageDescriptor(m_handle, descriptor); query != TapeLayer::Success)
        return ReportError(query);
    // The descriptor holds, at byte `field`, a little-endian 32-bit offset to a zero-terminated
    // string. An offset of 0 means that the string is absent; that case, a descriptor too short
    // for the field and an offset past its end all give an empty text. A string without a
    // terminator runs to the end of the descriptor.
    const auto text = [&](int field) {
        if (descriptor.size() < field + 4)
            return QString();
        const auto offset = qFromLittleEndian<quint32>(descriptor.constData() + field);
        if (offset == 0 || offset >= quint32(descriptor.size()))
            return QString();
        const QByteArray rest = descriptor.mid(offset);
        return QString::fromLatin1(rest.left(rest.indexOf('\0') < 0 ? rest.size() : rest.indexOf('\0')));
    };
    // Offsets to the vendor and the product stand at bytes 12 and 16. Both strings may be padded
    // with blanks, hence the trimming before they are joined.
    m_modelName = text(12).trimmed() + ' ' + text(16).trimmed();
    return true;
}

bool TapeSpti::ReadMediaInformation()
{
    TapeLayer::Media media;
    if (const int code = m_system.MediaInformation(m_handle, media); code != TapeLayer::Success)
        return ReportError(code);
    m_capacity = media.Capacity;
    m_remaining = media.Remaining;
    m_blockSize = media.BlockSize;
    m_writeProtected = media.WriteProtected;
    return true;
}

bool TapeSpti::Open(OpenMode mode)
{
    m_mode = mode;
    // The constructor's handle is still held at the first Open, so the device is opened here only
    // when a Close has released it. The device number comes from the drive id: "Tape12" gives 12.
    if (!m_handle) {
        const int opened = m_system.Open(m_driveId.mid(4).toInt(), false, m_handle);
        if (opened == TapeLayer::AccessDenied) {
            m_console->Message("  ");
            m_console->Error("this user account does not have system access to tape drives.");
            m_console->Message("  Please run StepBoard as Administrator in order to access tape drives.");
        }
        if (opened != TapeLayer::Success)
            return false;
    }
    if (!IsReady())
        return false;
    // Size 0 selects variable-length blocks, where each transfer is one block of its own length. A
    // fixed size left on the drive would make blocks of other lengths fail.
    if (const int code = m_system.SetBlockSize(m_handle, 0); code != TapeLayer::Success)
        return ReportError(code);
    // Must come before the test below, which relies on the m_writeProtected that this call
    // refreshes.
    if (!ReadMediaInformation())
        return false;
    if (mode == OpenMode::Write && m_writeProtected)
        return ReportError(19);
    m_isOpen = true;
    return true;
}

bool TapeSpti::Close()
{
    if (m_handle)
        m_system.Close(m_handle);
    // Zero is the mark for "no handle": it makes the next Open take a new one and keeps the
    // destructor from closing this one twice.
    m_handle = 0;
    m_isOpen = false;
    return true;
}

bool TapeSpti::IsReady()
{
    const int code = m_system.Status(m_handle);
    // An exchanged tape (1110) still counts as ready. ReportError is reached for other codes
    // alone, and its false becomes the result.
    return code == TapeLayer::Success || code == 1110 || ReportError(code);
}

bool TapeSpti::Read(std::span<char> destination)
{
    EofMark = EodMark = false;
    const WaitCursor cursor;
    qint64 read = 0;
    const int code = m_system.ReadData(m_handle, destination, read);
    m_bytesRead = read;
    m_console->LowLevel(QString("Read %1 bytes").arg(read));
    // Both marks give true, so a caller tells data from a mark by EofMark and EodMark, not by the
    // result. A file mark is passed by the read: after block 7 of file 2 the position becomes file
    // 3, block 1. At the end of data the counters stay.
    switch (code) {
    case TapeLayer::Success: ++m_currentBlock; return true;
    case TapeLayer::FileMarkDetected:
        m_console->LowLevel("Read EOF");
        ++m_currentFile;
        m_currentBlock = 1;
        EofMark = true;
        return true;
    case TapeLayer::NoDataDetected:
        m_console->LowLevel("Read EOD");
        EodMark = true;
        return true;
    // The -1 sets a failure apart from a read that met a mark and got 0 bytes.
    default: m_bytesRead = -1; return ReportError(code);
    }
}

bool TapeSpti::Write(std::span<const char> source)
{
    m_endOfTapeWarning = false;
    // The limit was capped at BufferSize when the drive was found. Nothing reaches the tape and
    // the counters stay as they were.
    if (std::ssize(source) > m_maximumBlock)
        return Fail(DeviceStatus::WriteFailed, "block size too large for drive " + Printable(m_displayName));
    const WaitCursor cursor;
    qint64 written = 0;
    const int code = m_system.WriteData(m_handle, source, written);
    if (code == TapeLayer::Success) {
        m_console->LowLevel(QString("Wrote %1 bytes").arg(written));
        ++m_currentBlock;
        return true;
    }
    m_status = DeviceStatus::WriteFailed;
    // The end of the tape is announced as a message, not as an error. The result is false all the
    // same, so callers ask EndOfTapeWarning() to tell a full tape from a failed write.
    if (code == TapeLayer::EndOfMedia) {
        m_endOfTapeWarning = true;
        m_console->Message("EOT encountered on tape");
        return false;
    }
    return ReportError(code);
}

bool TapeSpti::Rewind()
{
    const WaitCursor cursor;
    if (const int code = m_system.SetPosition(m_handle, TapeLayer::RewindTape, 0, 0); code != 0) {
        // Two messages appear: first the system's reason, then which operation failed on which
        // drive.
        ReportError(code);
        return m_console->Fail("rewind failed on drive " + Printable(m_modelName), true);
    }
    m_console->LowLevel("Rewound tape on drive " + Printable(m_modelName));
    // The counters start at 1, and stale marks must go, or AtEnd() would still report the file
    // mark of an earlier read.
    m_currentBlock = m_currentFile = 1;
    ClearMarks();
    return true;
}

// The count goes as a 64-bit offset in two halves: a negative count needs its high half all ones.
bool TapeSpti::Skip(int method, int count, const char* unit, int& counter)
{
    if (count == 0)
        return true;
    const WaitCursor cursor;
    // A count of -2 becomes 0xFFFFFFFFFFFFFFFE, sent as low half 0xFFFFFFFE and high half
    // 0xFFFFFFFF; a count of 3 is sent as 3 and 0.
    const auto offset = static_cast<quint64>(static_cast<qint64>(count));
    const int code = m_system.SetPosition(m_handle, method, static_cast<quint32>(offset),
                                          static_cast<quint32>(offset >> 32));
    if (code != TapeLayer::Success)
        return ReportError(code);
    m_console->LowLevel(QString("%1 %2%3 skipped %4 on drive ")
                            .arg(std::abs(count))
                            .arg(unit, Plural(std::abs(count)), count > 0 ? "forward" : "backward") +
                        Printable(method == TapeLayer::FileMarks ? m_displayName : m_modelName));
    // `counter` refers to the caller's block or file number and moves after a successful call
    // alone: from block 5, a count of -2 gives 3.
    counter += count;
    return true;
}

bool TapeSpti::SkipBlocks(int count)
{
    return Skip(TapeLayer::RelativeBlocks, count, "block", m_currentBlock);
}

bool TapeSpti::SkipFiles(int count)
{
    if (!Skip(TapeLayer::FileMarks, count, "file", m_currentFile))
        return false;
    // Skip also succeeds for a count of 0, but then the tape has not moved and the block number
    // must stand.
    if (count != 0)
        m_currentBlock = 1;
    return true;
}

bool TapeSpti::SkipToEndOfData()
{
    const WaitCursor cursor;
    if (const int code = m_system.SetPosition(m_handle, TapeLayer::EndOfData, 0, 0); code != 0) {
        ReportError(code);
        return m_console->Fail("skip to end of data failed on drive " + Printable(m_modelName), true);
    }
    m_console->LowLevel("Skipped to end of data on drive " + Printable(m_modelName));
    // The jump does not tell how many blocks or files were passed, so -1 stands for an unknown
    // position; a Rewind gives known numbers again.
    m_currentBlock = m_currentFile = -1;
    // Stays set until the next Read or Rewind clears it.
    EodMark = true;
    return true;
}

bool TapeSpti::Unload()
{
    const WaitCursor cursor;
    // The flag chooses the direction: false unloads the tape, true, as in Load, loads it.
    if (const int code = m_system.Prepare(m_handle, false); code != 0) {
        ReportError(code);
        return m_console->Fail("unload failed on drive " + Printable(m_modelName), true);
    }
    m_console->LowLevel("Unloaded tape on drive " + Printable(m_modelName));
    return true;
}

bool TapeSpti::Load()
{
    const WaitCursor cursor;
    if (const int code = m_system.Prepare(m_handle, true); code != 0) {
        ReportError(code);
        return m_console->Fail("load failed on drive " + Printable(m_modelName), true);
    }
    m_console->LowLevel("Loaded tape on drive " + Printable(m_modelName));
    return true;
}

bool TapeSpti::WriteFileMarks(int count)
{
    // Zero and negative counts are a success that writes nothing.
    if (count < 1)
        return true;
    const WaitCursor cursor;
    if (const int code = m_system.WriteMarks(m_handle, count); code != TapeLayer::Success) {
        // The flag is set before the report, so that a caller can still see from the false result
        // that the tape ran out. Unlike in Write, the code is also shown as an error here.
        if (code == TapeLayer::EndOfMedia)
            m_endOfTapeWarning = true;
        return ReportError(code);
    }
    m_console->LowLevel(QString("wrote %1 filemark%2 on drive ").arg(count).arg(Plural(count)) +
                        Printable(m_displayName));
    // Each mark ends a file: two marks written in file 3 leave the position at file 5, block 1.
    m_currentFile += count;
    m_currentBlock = 1;
    return true;
}

bool TapeSpti::Erase()
{
    const WaitCursor cursor;
    if (const int code = m_system.Erase(m_handle); code != 0) {
        ReportError(code);
        return m_console->Fail("erase failed on drive " + Printable(m_modelName), true);
    }
    m_console->LowLevel("Erased tape on drive " + Printable(m_modelName));
    return true;
}

bool TapeSpti::SetBlockSize(int size)
{
    const int code = m_system.SetBlockSize(m_handle, size);
    return code == TapeLayer::Success || ReportError(code);
}

// These four ask the system again at each call, so the answer belongs to the tape now in the
// drive. When the query fails, the error is shown and the result is 0 or false.
int TapeSpti::BlockSize() { return ReadMediaInformation() ? m_blockSize : 0; }
qint64 TapeSpti::Capacity() { return ReadMediaInformation() ? m_capacity : 0; }
qint64 TapeSpti::Remaining() { return ReadMediaInformation() ? m_remaining : 0; }
bool TapeSpti::IsWriteProtected() { return ReadMediaInformation() && m_writeProtected; }
