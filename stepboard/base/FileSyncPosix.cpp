#include "base/FileSync.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

std::optional<QString> SyncToDisk(int descriptor)
{
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    return std::nullopt;
}
