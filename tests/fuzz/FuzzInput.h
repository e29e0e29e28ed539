// What the fuzz programs share: the input as a file of their own, read by the same code that a job
// calls, with a console that keeps quiet.
#pragma once

#include "base/VokConsole.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// The bytes as a QByteArray, without copying them.
inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

/// A folder of this process's own, removed when it ends.
QString Folder();

/// Writes the bytes to `name` in the folder, replacing what was there, and gives the path.
QString WriteFile(const QString& name, const QByteArray& bytes);

/// The console of every reader: it formats nothing and prints nothing.
inline VokConsole* Console() { return VokConsole::Silent(); }

} // namespace fuzz
