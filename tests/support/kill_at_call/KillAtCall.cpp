// Preloaded into a program (LD_PRELOAD), kills it with SIGKILL at its n-th call that writes, flushes,
// syncs, truncates, closes, renames or removes a file below a folder, before the call is made: the files
// stand as a kill at that moment leaves them. The calls counted are write, pwrite, fwrite, fflush, fsync,
// fdatasync, ftruncate, close, fclose, rename, unlink and remove, with their *at and 64-bit forms.
//
//   KILL_AT_CALL_FOLDER  the folder whose files count (a file is counted by its resolved path)
//   KILL_AT_CALL         n, from 1; 0 or absent kills nothing and only counts
//   KILL_AT_CALL_LOG     where each counted call is appended, one line each: its kind and its path
//
// Calls made inside the C library (fclose's own close, for one) do not pass through here and do not count;
// nor do calls on pipes, sockets and terminals, as they have no path below the folder. Counting is shared by
// every thread, so that a run on one worker thread counts the same calls in the same order each time.
#include <sys/types.h>
#include <sys/uio.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace {

struct Settings
{
    std::string Folder; ///< Resolved, without a trailing slash; empty counts nothing.
    long KillAt = 0;
    int Log = -1;
};

std::atomic<long> calls{0};
thread_local bool inside = false; // so that the tool's own calls are not counted

template <class Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

const Settings& TheSettings()
{
    static const Settings settings = [] {
        Settings read;
        if (const char* folder = std::getenv("KILL_AT_CALL_FOLDER")) {
            char resolved[PATH_MAX];
            read.Folder = ::realpath(folder, resolved) ? resolved : folder;
            while (read.Folder.size() > 1 && read.Folder.back() == '/')
                read.Folder.pop_back();
        }
        if (const char* at = std::getenv("KILL_AT_CALL"))
            read.KillAt = std::strtol(at, nullptr, 10);
        if (const char* log = std::getenv("KILL_AT_CALL_LOG"))
            read.Log = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        return read;
    }();
    return settings;
}

bool IsBelow(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string PathOfDescriptor(int descriptor)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

/// The absolute path of `path`, taken relative to the folder `at` (AT_FDCWD for the working folder). A
/// path whose file is there is resolved in full; one that is not, through its folder.
std::string AbsolutePath(int at, const char* path)
{
    if (!path)
        return {};
    std::string whole = path;
    if (!whole.starts_with('/')) {
        char working[PATH_MAX];
        const std::string base = at == AT_FDCWD
                                     ? std::string(::getcwd(working, sizeof working) ? working : "")
                                     : PathOfDescriptor(at);
        whole = base + '/' + whole;
    }
    char resolved[PATH_MAX];
    if (::realpath(whole.c_str(), resolved))
        return resolved;
    const size_t slash = whole.rfind('/');
    if (slash != std::string::npos && slash > 0 && ::realpath(whole.substr(0, slash).c_str(), resolved))
        return resolved + whole.substr(slash);
    return whole;
}

/// Counts the call on `path` where it lies below the folder, and kills the program if it is the one.
void Count(const char* kind, const std::string& path)
{
    const Settings& settings = TheSettings();
    if (!IsBelow(path, settings.Folder))
        return;
    const long call = ++calls;
    if (settings.Log >= 0) {
        const std::string line = std::string(kind) + ' ' + path + '\n';
        static auto* write = Next<ssize_t(int, const void*, size_t)>("write");
        static_cast<void>(write(settings.Log, line.data(), line.size()));
    }
    if (call == settings.KillAt)
        ::kill(::getpid(), SIGKILL);
}

/// Counts a call on an open file.
void CountDescriptor(const char* kind, int descriptor)
{
    if (inside || descriptor < 0)
        return;
    inside = true;
    const int saved = errno;
    Count(kind, PathOfDescriptor(descriptor));
    errno = saved;
    inside = false;
}

void CountPath(const char* kind, int at, const char* path)
{
    if (inside)
        return;
    inside = true;
    const int saved = errno;
    Count(kind, AbsolutePath(at, path));
    errno = saved;
    inside = false;
}

void CountStream(const char* kind, FILE* stream)
{
    if (stream)
        CountDescriptor(kind, ::fileno(stream));
}

/// A rename counts where either of its names lies below the folder.
void CountRename(int fromAt, const char* from, int toAt, const char* to)
{
    if (inside)
        return;
    inside = true;
    const int saved = errno;
    const std::string target = AbsolutePath(toAt, to);
    Count("rename", IsBelow(target, TheSettings().Folder) ? target : AbsolutePath(fromAt, from));
    errno = saved;
    inside = false;
}

} // namespace

extern "C" {

ssize_t write(int descriptor, const void* bytes, size_t count)
{
    static auto* next = Next<ssize_t(int, const void*, size_t)>("write");
    CountDescriptor("write", descriptor);
    return next(descriptor, bytes, count);
}

ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t offset)
{
    static auto* next = Next<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    CountDescriptor("pwrite", descriptor);
    return next(descriptor, bytes, count, offset);
}

ssize_t pwrite64(int descriptor, const void* bytes, size_t count, off64_t offset)
{
    static auto* next = Next<ssize_t(int, const void*, size_t, off64_t)>("pwrite64");
    CountDescriptor("pwrite", descriptor);
    return next(descriptor, bytes, count, offset);
}

size_t fwrite(const void* bytes, size_t size, size_t count, FILE* stream)
{
    static auto* next = Next<size_t(const void*, size_t, size_t, FILE*)>("fwrite");
    CountStream("fwrite", stream);
    return next(bytes, size, count, stream);
}

int fflush(FILE* stream)
{
    static auto* next = Next<int(FILE*)>("fflush");
    CountStream("fflush", stream);
    return next(stream);
}

int fsync(int descriptor)
{
    static auto* next = Next<int(int)>("fsync");
    CountDescriptor("fsync", descriptor);
    return next(descriptor);
}

int fdatasync(int descriptor)
{
    static auto* next = Next<int(int)>("fdatasync");
    CountDescriptor("fsync", descriptor);
    return next(descriptor);
}

int ftruncate(int descriptor, off_t length)
{
    static auto* next = Next<int(int, off_t)>("ftruncate");
    CountDescriptor("ftruncate", descriptor);
    return next(descriptor, length);
}

int ftruncate64(int descriptor, off64_t length)
{
    static auto* next = Next<int(int, off64_t)>("ftruncate64");
    CountDescriptor("ftruncate", descriptor);
    return next(descriptor, length);
}

int close(int descriptor)
{
    static auto* next = Next<int(int)>("close");
    CountDescriptor("close", descriptor);
    return next(descriptor);
}

int fclose(FILE* stream)
{
    static auto* next = Next<int(FILE*)>("fclose");
    CountStream("fclose", stream);
    return next(stream);
}

int rename(const char* from, const char* to)
{
    static auto* next = Next<int(const char*, const char*)>("rename");
    CountRename(AT_FDCWD, from, AT_FDCWD, to);
    return next(from, to);
}

int renameat(int fromAt, const char* from, int toAt, const char* to)
{
    static auto* next = Next<int(int, const char*, int, const char*)>("renameat");
    CountRename(fromAt, from, toAt, to);
    return next(fromAt, from, toAt, to);
}

int renameat2(int fromAt, const char* from, int toAt, const char* to, unsigned int flags)
{
    static auto* next = Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    CountRename(fromAt, from, toAt, to);
    return next(fromAt, from, toAt, to, flags);
}

int unlink(const char* path)
{
    static auto* next = Next<int(const char*)>("unlink");
    CountPath("unlink", AT_FDCWD, path);
    return next(path);
}

int unlinkat(int at, const char* path, int flags)
{
    static auto* next = Next<int(int, const char*, int)>("unlinkat");
    CountPath("unlink", at, path);
    return next(at, path, flags);
}

int remove(const char* path)
{
    static auto* next = Next<int(const char*)>("remove");
    CountPath("unlink", AT_FDCWD, path);
    return next(path);
}

} // extern "C"
