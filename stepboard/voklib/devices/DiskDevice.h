// The device for one disk file. Nothing is held back in memory: what Write accepts is in the file.
#pragma once

#include "voklib/devices/VokDevice.h"

#include <QFile>

#include <vector>

/// " - QFileDevice Error code N", followed by the system's reason: that of `systemError` (an errno that
/// the failure left) when it is not 0, else the file's own when it has an error. Qt loses the reason of a
/// write that stops short, as on a full disk.
QString FileErrorText(const QFileDevice& file, int systemError = 0);

class DiskDevice : public VokDevice
{
public:
    static constexpr int StandardBufferSize = 1'024'000;

    /// Opens the file; see IsOpen.
    /// `shownPath`, where not empty, names the file in messages; see ShownPath.
    DiskDevice(VokConsole* console, const QString& path, OpenMode mode, const QString& shownPath = {});
    /// A device that has no file yet.
    explicit DiskDevice(VokConsole* console) : VokDevice(console) {}

    /// Changes nothing: the constructor has opened the file.
    bool Open(OpenMode) override { return true; }
    bool Close() override;

    bool Read(std::span<char> destination) override;
    bool ReadBuffer(int count) override;
    bool Write(std::span<const char> source) override;
    bool WriteBuffer(int count) override;

    /// Fills all of `destination` or fails, and leaves the position alone. Any number of threads may
    /// call it at once.
    bool ReadAt(qint64 position, std::span<char> destination) const;

    /// Has the system start writing that part of the file to the disk; see StartWriteBack.
    void StartWriteBack(qint64 from, qint64 to);

    /// Where the file lies in memory, takes the pages for that part of it, beyond its end, so that writing
    /// there costs only the copy; see ReserveMemoryPages. False, now and later, where it does not.
    bool ReserveMemory(qint64 from, qint64 to);

    /// The open file has been renamed to `path`, and goes on being written there.
    void Renamed(const QString& path);

    /// Drops what lies beyond `size`, such as the rest of a write that failed.
    bool Truncate(qint64 size) { return m_file.resize(size); }

    qint64 Size() const override;
    qint64 Position() const override { return m_file.pos(); }
    /// The end of the file is a valid position; what lies beyond it is not.
    bool Seek(qint64 position) override;
    bool AtEnd() const override { return m_file.atEnd(); }
    QString Directory() const override { return m_directory; }

    /// The standard buffer is made when it is first needed, unless another has been given.
    std::span<char> Buffer() override;
    bool AllocateBuffer(int size);
    /// The buffer stays the caller's.
    bool SetBuffer(std::span<char> buffer);
    void ReleaseBuffer();

protected:
    /// Makes `path` the device's file, in place of any that is open.
    bool OpenFile(const QString& path, OpenMode mode);

private:
    bool ReadSome(std::span<char> destination);
    bool FitsBuffer(int count);
    /// `systemError` is the errno that the failure left, or 0.
    QString ErrorCodeText(int systemError = 0) const;

    QFile m_file;
    bool m_reserves = true; ///< Until a reservation fails.
    QString m_directory;
    std::vector<char> m_ownBuffer;
    std::span<char> m_buffer;
};
