/*
 * Opens, reads, writes and seeks one disk file through an unbuffered QFile that adopts the
 * descriptor OpenDataFile has checked. Read and ReadBuffer advance the file's position and leave
 * their count in m_bytesRead, while ReadAt goes to the descriptor directly and leaves the position
 * alone. ReadBuffer and WriteBuffer work on m_buffer, a span over either the device's own vector
 * or memory that the caller gave. Failures end in Fail, with a status and a message that names the
 * file as shown.
 */
#include "voklib/devices/DiskDevice.h"

#include "base/FileSync.h"
#include "voklib/devices/FileCalls.h"

#include <QFileInfo>

#include <cerrno>
#include <new>

namespace {

QIODevice::OpenMode FileMode(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read: return QIODevice::ReadOnly;
    case OpenMode::Write: return QIODevice::WriteOnly;
    case OpenMode::Rewrite: return QIODevice::ReadWrite | QIODevice::Truncate;
    // Update shares the return below: reading and writing without Truncate, so the contents stay.
    // Write maps to WriteOnly alone, which OpenDataFile treats as a request to empty the file.
    case OpenMode::Update: break;
    }
    return QIODevice::ReadWrite;
}

} // namespace

DiskDevice::DiskDevice(VokConsole* console, const QString& path, OpenMode mode, const QString& shownPath)
    : VokDevice(console)
{
    // Comes before OpenFile, whose failure message already uses ShownPath.
    if (!shownPath.isEmpty())
        ShowAs(shownPath, QFileInfo(shownPath).fileName());
    if (OpenFile(path, mode))
        m_kind = DeviceKind::Disk;
}

bool DiskDevice::OpenFile(const QString& path, OpenMode mode)
{
    const QFileInfo info(path);
    m_mode = mode;
    m_path = path;
    m_fileName = info.fileName();
    m_directory = info.path();

    m_file.close();
    m_file.setFileName(path);
    // A reservation that failed for an earlier file does not count against this one.
    m_reserves = true;
    QString objection;
    const int descriptor = OpenDataFile(path, int(FileMode(mode)), objection);
    // AutoCloseHandle hands the descriptor to m_file, so closing m_file closes it too. Unbuffered
    // keeps written bytes from waiting inside QFile.
    m_isOpen = descriptor >= 0 &&
               m_file.open(descriptor, FileMode(mode) | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    if (m_isOpen)
        return true;
    // OpenDataFile succeeded but QFile did not take the descriptor, so it still has to be closed
    // here.
    if (descriptor >= 0)
        CloseFile(descriptor);
    return Fail(mode == OpenMode::Read ? DeviceStatus::ReadFailed : DeviceStatus::WriteFailed,
                "failed to open disk file: " + Printable(ShownPath()) +
                    (objection.isEmpty() ? QString() : ": " + objection));
}

void DiskDevice::Renamed(const QString& path)
{
    // Only the names change. The descriptor in m_file stays open on the same file, so reading and
    // writing go on undisturbed.
    const QFileInfo info(path);
    m_path = path;
    m_fileName = info.fileName();
    m_directory = info.path();
}

bool DiskDevice::Close()
{
    if (!m_isOpen)
        return true;
    // Cleared before the result is known: a second Close returns true even if this one fails.
    m_isOpen = false;
    // The old error and errno are cleared so that what is found after the close belongs to the
    // close and not to an earlier operation.
    m_file.unsetError();
    errno = 0;
    m_file.close();
    const int reason = errno;
    if (m_file.error() == QFileDevice::NoError)
        return true;
    return Fail(DeviceStatus::WriteFailed,
                "Error occurred writing to file: " + Printable(ShownName()) + ErrorCodeText(reason));
}

bool DiskDevice::ReadSome(std::span<char> destination)
{
    m_status = DeviceStatus::Success;
    // 0 is the end of the file and counts as success here; only -1 is a failure.
    m_bytesRead = m_file.read(destination.data(), std::ssize(destination));
    if (m_bytesRead >= 0 && m_console->ShowsLowLevel()) {
        m_console->LowLevel(
            m_bytesRead == 0
                ? "read EOF from file: " + Printable(ShownName())
                : QString("read %1 bytes from file: %2").arg(m_bytesRead).arg(Printable(ShownName())));
    }
    return m_bytesRead >= 0;
}

bool DiskDevice::Read(std::span<char> destination)
{
    // At the end of the file this returns false with the status still Success, which tells it
    // apart from a failed read. ReadBuffer returns true there, and its caller has to look at the
    // byte count.
    if (ReadSome(destination))
        return m_bytesRead > 0;
    return Fail(DeviceStatus::ReadFailed,
                "Error occurred reading from file: " + Printable(ShownName()) + ErrorCodeText());
}

bool DiskDevice::ReadBuffer(int count)
{
    if (!FitsBuffer(count))
        return false;
    return ReadSome(m_buffer.first(count)) ||
           Fail(DeviceStatus::ReadFailed, "error occurred reading from file: " + Printable(ShownName()));
}

bool DiskDevice::ReadAt(qint64 position, std::span<char> destination) const
{
    const qint64 count = ReadFileAt(m_file.handle(), position, destination);
    // A short count is a failure too: 100 bytes asked for at position 950 of a 1000-byte file give
    // 50, and the message says that the file ends before byte 1050.
    if (count != std::ssize(destination)) {
        const QString reason =
            count < 0 ? qt_error_string()
                      : QString("the file ends before byte %1").arg(position + std::ssize(destination));
        return Fail(DeviceStatus::ReadFailed,
                    "Error occurred reading from file: " + Printable(ShownName()) + " - " + reason);
    }
    if (m_console->ShowsLowLevel())
        m_console->LowLevel(QString("read %1 bytes from file: %2").arg(count).arg(Printable(ShownName())));
    return true;
}

// A write that stops short, as on a full disk, learns the system's reason only when the rest is tried.
bool DiskDevice::Write(std::span<const char> source)
{
    const qint64 count = std::ssize(source);
    errno = 0;
    qint64 written = 0;
    for (qint64 part = 0; written < count; written += part) {
        part = m_file.write(source.data() + written, count - written);
        if (part <= 0)
            break;
    }
    if (written != count || !m_file.flush()) {
        // Taken before the message is built, since the calls that build it may change errno.
        const int reason = errno;
        return Fail(DeviceStatus::WriteFailed,
                    "Error occurred writing to file: " + Printable(ShownName()) + ErrorCodeText(reason));
    }
    if (m_console->ShowsLowLevel())
        m_console->LowLevel(QString("wrote %1 bytes to file: %2").arg(count).arg(Printable(ShownName())));
    m_status = DeviceStatus::Success;
    return true;
}

bool DiskDevice::WriteBuffer(int count) { return FitsBuffer(count) && Write(m_buffer.first(count)); }

qint64 DiskDevice::Size() const { return m_file.size(); }

bool DiskDevice::Seek(qint64 position)
{
    const auto text = [&](const char* pattern) {
        return QString(pattern).arg(position).arg(Printable(ShownName()));
    };

    m_status = DeviceStatus::Success;
    if (position < 0) {
        return Fail(DeviceStatus::BadRequest,
                    text("requested a seek to a negative byte position [%1] within disk file: %2"));
    }
    if (position > Size()) {
        return Fail(DeviceStatus::BadRequest,
                    text("requested a seek to a byte position [%1] beyond size of the disk file: %2"));
    }
    if (!m_file.seek(position))
        return Fail(DeviceStatus::SeekRefused,
                    text("error seeking to byte position %1 within disk file: %2"));
    if (m_console->ShowsLowLevel())
        m_console->LowLevel(text("seek to byte position %1 in file: %2"));
    return true;
}

std::span<char> DiskDevice::Buffer()
{
    if (m_buffer.empty())
        AllocateBuffer(StandardBufferSize);
    return m_buffer;
}

bool DiskDevice::AllocateBuffer(int size)
{
    if (size <= 0)
        return Fail(DeviceStatus::BadRequest,
                    "cannot create buffer of size 0 for file: " + Printable(ShownName()));
    // The old buffer goes first, so the two never take memory together. If the allocation then
    // fails, the device has no buffer, and the next Buffer call tries the standard size. Spans
    // obtained earlier from the device's own buffer are invalid after this.
    ReleaseBuffer();
    try {
        m_ownBuffer.resize(size);
    } catch (const std::bad_alloc&) {
        return Fail(DeviceStatus::AllocationFailed,
                    "failed to allocate memory for disk file: " + Printable(ShownName()));
    }
    m_buffer = m_ownBuffer;
    m_status = DeviceStatus::Success;
    return true;
}

bool DiskDevice::SetBuffer(std::span<char> buffer)
{
    if (!buffer.data())
        return Fail(DeviceStatus::BadRequest, "cannot set null buffer for file: " + Printable(ShownName()));
    if (buffer.empty())
        return Fail(DeviceStatus::BadRequest,
                    "cannot set buffer size to 0 for file: " + Printable(ShownName()));
    ReleaseBuffer();
    m_buffer = buffer;
    m_status = DeviceStatus::Success;
    return true;
}

void DiskDevice::ReleaseBuffer()
{
    m_buffer = {};
    // Assigning a new vector gives the memory back; clear would keep the capacity. A buffer that
    // the caller gave is only forgotten.
    m_ownBuffer = std::vector<char>();
}

bool DiskDevice::FitsBuffer(int count)
{
    // Calling Buffer here creates the standard buffer on first use, so ReadBuffer and WriteBuffer
    // need no preparation.
    if (count >= 0 && count <= std::ssize(Buffer()))
        return true;
    return Fail(
        DeviceStatus::BadRequest,
        QString("%1 bytes do not fit the buffer for file: %2").arg(count).arg(Printable(ShownName())));
}

QString FileErrorText(const QFileDevice& file, int systemError)
{
    QString text = QString(" - QFileDevice Error code %1").arg(static_cast<int>(file.error()));
    if (systemError != 0)
        text += ": " + WriteFailureText(systemError);
    else if (file.error() != QFileDevice::NoError)
        text += ": " + file.errorString();
    return text;
}

QString DiskDevice::ErrorCodeText(int systemError) const { return FileErrorText(m_file, systemError); }

bool DiskDevice::ReserveMemory(qint64 from, qint64 to)
{
    // After one failure m_reserves stays false and the system is not asked again until OpenFile
    // sets it. An empty range changes nothing and returns the present state.
    if (to > from)
        m_reserves = m_reserves && m_file.isOpen() && ReserveMemoryPages(m_file.handle(), from, to - from);
    return m_reserves;
}

void DiskDevice::StartWriteBack(qint64 from, qint64 to)
{
    // The `::` is needed because the member of the same name hides the global function.
    if (m_file.isOpen() && to > from)
        ::StartWriteBack(m_file.handle(), from, to - from);
}
