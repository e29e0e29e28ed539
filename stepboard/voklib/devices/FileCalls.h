// What the disk device needs of the operating system and Qt does not offer.
#pragma once

#include <QtGlobal>

#include <span>

/// Reads at a position without moving the file's own, so that threads need no lock. Gives the number of
/// bytes read, which is short only at the end of the file, or -1 with the system's error code set.
qint64 ReadFileAt(int descriptor, qint64 position, std::span<char> destination);
