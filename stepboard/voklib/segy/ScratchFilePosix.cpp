/*
 * Keeps temporary bytes in a file without a directory entry, reached through its descriptor alone,
 * so the system frees the space once the destructor closes it. Create obtains the descriptor;
 * Write and Read then take an explicit position on each call.
 */
#include "base/FileSync.h"
#include "voklib/devices/FileCalls.h"
#include "voklib/segy/ScratchFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<ScratchFile> ScratchFile::Create(const QString& folder, QString& reason)
{
    const QByteArray name = QFile::encodeName(folder);
    int descriptor = -1;
#ifdef O_TMPFILE
    // The file never has a name; a file system that cannot make one so takes the other way.
    do {
        descriptor = ::open(name.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (descriptor < 0 && errno == EINTR);
#endif
    // Also the way taken where O_TMPFILE is not defined, as descriptor is then still -1. The name
    // is unlinked at once, while the open descriptor keeps the file alive.
    if (descriptor < 0) {
        QByteArray pattern = name + "/.sort-XXXXXX";
        descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor >= 0)
            ::unlink(pattern.constData());
    }
    if (descriptor < 0) {
        reason = WriteFailureText(errno);
        return nullptr;
    }
    return std::unique_ptr<ScratchFile>(new ScratchFile(descriptor));
}

ScratchFile::~ScratchFile() { ::close(m_descriptor); }

bool ScratchFile::Write(qint64 position, std::span<const char> bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = ::pwrite(m_descriptor, bytes.data() + done, bytes.size() - done,
                                       static_cast<off_t>(position + static_cast<qint64>(done)));
        // pwrite may take only part of the bytes, so the loop goes on from done; an interrupted
        // call is repeated.
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count == 0 || errno != EINTR) {
            m_failure = count == 0 ? QString("a write stopped short") : WriteFailureText(errno);
            return false;
        }
    }
    return true;
}

bool ScratchFile::Read(qint64 position, std::span<char> bytes) const
{
    return ReadFileAt(m_descriptor, position, bytes) == std::ssize(bytes);
}
