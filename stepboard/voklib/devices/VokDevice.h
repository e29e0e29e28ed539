// The byte device under every dataset: a disk file, a watched folder or a tape. A failing operation
// reports to the device's console, leaves a status and gives false.
#pragma once

#include "base/VokConsole.h"

#include <QString>

#include <atomic>
#include <functional>
#include <span>

enum class DeviceKind { None = 0, Disk = 1, Tape = 2, RealTime = 6 };

enum class OpenMode {
    Read = 0,
    Write = 1,   ///< Write only; an existing file is emptied.
    Update = 2,  ///< Read and write; the contents are kept.
    Rewrite = 4, ///< Read and write; an existing file is emptied.
};

/// The result of the last operation of a device or a dataset.
enum class DeviceStatus {
    Success = 0,
    AllocationFailed = -1,
    ReadFailed = -2,
    WriteFailed = -3,
    SeekRefused = -4,
    BadRequest = -5,
    WrongKind = -6, ///< The file is not of the kind that the reader reads.
    BadIndex = -7,  ///< Datasets only: the index is missing, damaged or made for other data.
};

/// Tells a reader that waits for data whether the job has been asked to stop.
using AbortTest = std::function<bool()>;

class VokDevice
{
public:
    virtual ~VokDevice() = default;
    Q_DISABLE_COPY_MOVE(VokDevice)

    virtual bool Open(OpenMode mode) = 0;
    /// False when what was written may not have reached the medium.
    virtual bool Close() = 0;

    /// Reads what is left, up to the size of `destination`; see BytesRead. At the end of the data the
    /// result is false and the status Success.
    virtual bool Read(std::span<char> destination) = 0;
    /// Reads into Buffer(). Unlike Read, it is true at the end of the data.
    virtual bool ReadBuffer(int count) = 0;
    virtual bool Write(std::span<const char> source) = 0;
    virtual bool WriteBuffer(int count) = 0;
    virtual std::span<char> Buffer() = 0;

    virtual qint64 Size() const = 0;
    virtual qint64 Position() const = 0;
    virtual bool Seek(qint64 position) = 0;
    virtual bool AtEnd() const = 0;
    virtual QString Directory() const = 0;

    /// For devices that are fed while the job runs: whether the first file has come.
    virtual bool HasDataArrived() const { return false; }
    /// Waits for the next file and opens it. False when there can be none or it does not open.
    virtual bool WaitForNextFile(const AbortTest&) { return false; }
    /// The files that the device serves one after the other; 1 for a single file.
    virtual int FileCount() const { return 1; }

    DeviceKind Kind() const { return m_kind; }
    OpenMode Mode() const { return m_mode; }
    const QString& Path() const { return m_path; }
    /// The file's name without its folder.
    const QString& FileName() const { return m_fileName; }
    /// How messages name the file: as opened, unless it is written under a temporary name for a file
    /// that a user knows by another.
    const QString& ShownPath() const { return m_shownPath.isEmpty() ? m_path : m_shownPath; }
    const QString& ShownName() const { return m_shownName.isEmpty() ? m_fileName : m_shownName; }
    /// Before the file is opened, so that a failure to open it is named so too.
    void ShowAs(const QString& path, const QString& name)
    {
        m_shownPath = path;
        m_shownName = name;
    }
    VokConsole* Console() const { return m_console; }
    bool IsOpen() const { return m_isOpen; }
    DeviceStatus Status() const { return m_status; }
    /// What the last Read or ReadBuffer got; -1 after a failure.
    qint64 BytesRead() const { return m_bytesRead; }

protected:
    explicit VokDevice(VokConsole* console) : m_console(console ? console : VokConsole::Silent()) {}

    /// Shows the error, leaves the status and gives false.
    bool Fail(DeviceStatus status, const QString& text) const
    {
        m_status = status;
        return m_console->Fail(text, true);
    }

    DeviceKind m_kind = DeviceKind::None;
    OpenMode m_mode = OpenMode::Read;
    QString m_path;
    QString m_fileName;
    QString m_shownPath, m_shownName;
    VokConsole* m_console;
    bool m_isOpen = false;
    mutable std::atomic<DeviceStatus> m_status = DeviceStatus::Success;
    qint64 m_bytesRead = 0;
};
