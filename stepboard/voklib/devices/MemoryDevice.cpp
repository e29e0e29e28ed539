/*
 * Copies bytes out of an array in memory from a position that reads advance and Seek sets.
 */
#include "voklib/devices/MemoryDevice.h"

#include <algorithm>
#include <cstring>

MemoryDevice::MemoryDevice(VokConsole* console, QByteArray bytes, const QString& name)
    : VokDevice(console), m_bytes(std::move(bytes))
{
    m_kind = DeviceKind::Disk;
    m_path = m_fileName = name;
    m_isOpen = true;
}

bool MemoryDevice::Read(std::span<char> destination)
{
    m_status = DeviceStatus::Success;
    // With 10 bytes, position 8 and room for 4, the count is 2; at the end it is 0 and Read
    // returns false.
    const qint64 count = std::clamp<qint64>(m_bytes.size() - m_position, 0, std::ssize(destination));
    if (count > 0)
        std::memcpy(destination.data(), m_bytes.constData() + m_position, count);
    m_position += count;
    m_bytesRead = count;
    return count > 0;
}

bool MemoryDevice::ReadBuffer(int count)
{
    // The buffer keeps the requested size even when fewer bytes were left; m_bytesRead tells how
    // many are valid.
    m_buffer.resize(std::max(count, 0));
    Read(std::span(m_buffer.data(), m_buffer.size()));
    return true;
}

bool MemoryDevice::Seek(qint64 position)
{
    if (position < 0 || position > m_bytes.size())
        return Fail(DeviceStatus::SeekRefused,
                    QString("position %1 is outside %2").arg(position).arg(Printable(m_path)));
    m_position = position;
    return true;
}
