// What saving a file whole needs of the operating system and Qt does not offer.
#pragma once

#include <QString>

#include <optional>

/// Flushes what the system holds of the open file to the disk. Gives the system's reason when it fails.
std::optional<QString> SyncToDisk(int descriptor);
