// A field file that is already in memory, read like a disk file.
#pragma once

#include "voklib/devices/VokDevice.h"

#include <QByteArray>

// Serves a byte array that it holds through the VokDevice interface, so code that reads disk files
// can read memory instead. Reads start at m_position, and writes fail.
class MemoryDevice : public VokDevice
{
public:
    /// `name` stands for the path in messages.
    MemoryDevice(VokConsole* console, QByteArray bytes, const QString& name = "memory");

    bool Open(OpenMode) override { return true; }
    bool Close() override { return true; }

    bool Read(std::span<char> destination) override;
    bool ReadBuffer(int count) override;
    bool Write(std::span<const char>) override
    {
        return Fail(DeviceStatus::WriteFailed, "memory data are read only");
    }
    bool WriteBuffer(int) override { return Fail(DeviceStatus::WriteFailed, "memory data are read only"); }
    std::span<char> Buffer() override { return m_buffer; }

    qint64 Size() const override { return m_bytes.size(); }
    qint64 Position() const override { return m_position; }
    bool Seek(qint64 position) override;
    // True as soon as the last byte has been read, without a further read that comes back empty.
    bool AtEnd() const override { return m_position >= m_bytes.size(); }
    QString Directory() const override { return {}; }
    bool HasDataArrived() const override { return true; }

private:
    QByteArray m_bytes;
    // Resized by ReadBuffer, so a span from Buffer should not be kept across the next ReadBuffer.
    QByteArray m_buffer;
    qint64 m_position = 0;
};
