// The file calls that Qt and the program make, wrapped: a program that defines them comes before the C
// library, and each wrapper passes on to the next definition, the library's or a sanitizer's.
#include "support/core/FailingDisk.h"

#include <sys/types.h>
#include <sys/uio.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

struct Fault
{
    std::mutex Lock; ///< Guards the folder.
    std::string Folder;
    std::atomic<bool> Active = false;
    std::atomic<int> Calls = 0;
    std::atomic<int> FailAt = 0;
    std::atomic<int> Error = 0;
    std::atomic<const char*> FailedCall = "";
    std::string FailedPath; ///< Guarded by the lock.
    std::set<int> Written;  ///< Descriptors that were written since they were opened; guarded by the lock.
};

Fault& TheFault()
{
    static Fault fault;
    return fault;
}

/// The file that the descriptor is open on for writing, if it lies below the folder. Reading is not the
/// disk's to fail.
std::optional<std::string> PathBelowFolder(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        return std::nullopt;
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    if (length <= 0)
        return std::nullopt;
    std::string path(target.data(), static_cast<std::size_t>(length));
    Fault& fault = TheFault();
    const std::lock_guard lock(fault.Lock);
    return path.starts_with(fault.Folder) ? std::optional(std::move(path)) : std::nullopt;
}

void NoteWrite(int descriptor)
{
    Fault& fault = TheFault();
    const std::lock_guard lock(fault.Lock);
    fault.Written.insert(descriptor);
}

/// Whether anything was written through the descriptor, which is closing: a close loses nothing else.
bool TakeWritten(int descriptor)
{
    Fault& fault = TheFault();
    const std::lock_guard lock(fault.Lock);
    return fault.Written.erase(descriptor) > 0;
}

/// Whether this call is the one to fail; errno is then set.
bool Fails(int descriptor, const char* call)
{
    Fault& fault = TheFault();
    if (!fault.Active)
        return false;
    const std::string_view name = call;
    if (name == "write")
        NoteWrite(descriptor);
    if (name == "close" && !TakeWritten(descriptor))
        return false;
    std::optional<std::string> path = PathBelowFolder(descriptor);
    if (!path || ++fault.Calls != fault.FailAt)
        return false;
    fault.FailedCall = call;
    {
        const std::lock_guard lock(fault.Lock);
        fault.FailedPath = std::move(*path);
    }
    errno = fault.Error;
    return true;
}

template <class Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

FailingDisk::FailingDisk(const QString& folder, int failAt, int error) : m_failAt(failAt)
{
    Fault& fault = TheFault();
    {
        const std::lock_guard lock(fault.Lock);
        fault.Folder = folder.toStdString();
        fault.Written.clear();
    }
    fault.Calls = 0;
    fault.FailAt = failAt;
    fault.Error = error;
    fault.FailedCall = "";
    fault.Active = true;
}

FailingDisk::~FailingDisk() { TheFault().Active = false; }

int FailingDisk::Calls() const { return TheFault().Calls; }

std::string FailingDisk::FailedCall()
{
    Fault& fault = TheFault();
    const std::lock_guard lock(fault.Lock);
    return std::string(fault.FailedCall) + " of " + fault.FailedPath;
}

extern "C" {

ssize_t write(int descriptor, const void* buffer, size_t count)
{
    static auto* next = Next<ssize_t(int, const void*, size_t)>("write");
    return Fails(descriptor, "write") ? -1 : next(descriptor, buffer, count);
}

ssize_t pwrite64(int descriptor, const void* buffer, size_t count, off64_t offset)
{
    static auto* next = Next<ssize_t(int, const void*, size_t, off64_t)>("pwrite64");
    return Fails(descriptor, "write") ? -1 : next(descriptor, buffer, count, offset);
}

ssize_t pwrite(int descriptor, const void* buffer, size_t count, off_t offset)
{
    static auto* next = Next<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    return Fails(descriptor, "write") ? -1 : next(descriptor, buffer, count, offset);
}

ssize_t writev(int descriptor, const iovec* vectors, int count)
{
    static auto* next = Next<ssize_t(int, const iovec*, int)>("writev");
    return Fails(descriptor, "write") ? -1 : next(descriptor, vectors, count);
}

int fsync(int descriptor)
{
    static auto* next = Next<int(int)>("fsync");
    return Fails(descriptor, "fsync") ? -1 : next(descriptor);
}

int fdatasync(int descriptor)
{
    static auto* next = Next<int(int)>("fdatasync");
    return Fails(descriptor, "fsync") ? -1 : next(descriptor);
}

// A seek that only asks where the file stands moves nothing, and no full or lost disk fails it: Qt asks so
// of every descriptor that it is given, and takes no answer as the start.
off64_t lseek64(int descriptor, off64_t offset, int whence)
{
    static auto* next = Next<off64_t(int, off64_t, int)>("lseek64");
    const bool asks = offset == 0 && whence == SEEK_CUR;
    return !asks && Fails(descriptor, "lseek") ? -1 : next(descriptor, offset, whence);
}

off_t lseek(int descriptor, off_t offset, int whence)
{
    static auto* next = Next<off_t(int, off_t, int)>("lseek");
    const bool asks = offset == 0 && whence == SEEK_CUR;
    return !asks && Fails(descriptor, "lseek") ? -1 : next(descriptor, offset, whence);
}

int close(int descriptor)
{
    static auto* next = Next<int(int)>("close");
    if (Fails(descriptor, "close")) {
        // The descriptor is gone all the same, as after a close that the system reports as failed.
        next(descriptor);
        errno = TheFault().Error;
        return -1;
    }
    return next(descriptor);
}

} // extern "C"
