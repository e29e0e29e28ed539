#include "voklib/devices/FileCalls.h"

#include <cerrno>
#include <unistd.h>

qint64 ReadFileAt(int descriptor, qint64 position, std::span<char> destination)
{
    qint64 done = 0;
    while (done < std::ssize(destination)) {
        const std::span<char> rest = destination.subspan(done);
        const ssize_t count = ::pread(descriptor, rest.data(), rest.size(), position + done);
        if (count == 0)
            break;
        if (count > 0)
            done += count;
        else if (errno != EINTR)
            return -1;
    }
    return done;
}
