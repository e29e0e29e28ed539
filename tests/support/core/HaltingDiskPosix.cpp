// The renames and removals that Qt, the standard library and the program make, wrapped: a program that
// defines them comes before the C library, and each wrapper passes on to the next definition.
#include "support/core/HaltingDisk.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>

namespace {

// One state for the whole process, since the C functions below are given no object: a second
// HaltingDisk or Hold replaces the folder, count and number of the first.
struct Halt
{
    std::mutex Lock;
    std::condition_variable Released;
    std::string Folder; ///< Guarded by the lock.
    std::atomic<bool> Active = false;
    std::atomic<int> Calls = 0;
    std::atomic<int> HaltAt = 0;
    bool Holds = false;   ///< Guarded by the lock.
    bool Holding = false; ///< Guarded by the lock.
    std::function<void()> Reached;
};

Halt& TheHalt()
{
    static Halt halt;
    return halt;
}

bool IsBelowFolder(const char* path)
{
    if (!path)
        return false;
    // A relative path is put behind the current folder, to be compared as text with Folder; links
    // and ".." in it stay unresolved.
    std::string absolute = path;
    if (!absolute.starts_with('/')) {
        char* const resolved = ::realpath(".", nullptr);
        absolute = std::string(resolved ? resolved : "") + '/' + absolute;
        std::free(resolved);
    }
    Halt& halt = TheHalt();
    const std::lock_guard lock(halt.Lock);
    return absolute.starts_with(halt.Folder);
}

/// Whether the call must fail as one that a killed process never makes; errno is then set.
bool Halts(const char* path)
{
    Halt& halt = TheHalt();
    if (!halt.Active || !IsBelowFolder(path))
        return false;
    // With HaltAt 3, calls 1 and 2 pass; from 3 on, a kill fails each call, while a hold stops
    // call 3 alone and lets 4 through.
    const int call = ++halt.Calls;
    if (call < halt.HaltAt)
        return false;
    std::unique_lock lock(halt.Lock);
    if (halt.Holds) {
        if (call == halt.HaltAt) {
            halt.Holding = true;
            // Runs under the lock, so it must not call Release, nor rename or remove files itself:
            // both take the same lock.
            if (halt.Reached)
                halt.Reached();
            // Waiting gives up the lock, so that other threads' calls still pass and Release can
            // clear Holding; the condition keeps a spurious wake from ending the hold.
            halt.Released.wait(lock, [&] { return !halt.Holding; });
        }
        return false;
    }
    errno = EIO;
    return true;
}

// RTLD_NEXT skips this program's own definition; a plain call by name would come back to the
// wrapper without end.
template <class Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

void Begin(const QString& folder, int at, bool holds, std::function<void()> reached)
{
    Halt& halt = TheHalt();
    {
        const std::lock_guard lock(halt.Lock);
        halt.Folder = folder.toStdString();
        halt.Holds = holds;
        halt.Holding = false;
        halt.Reached = std::move(reached);
    }
    halt.Calls = 0;
    halt.HaltAt = at;
    // Set last, so that after an ended run no call is counted before the folder and numbers are
    // new.
    halt.Active = true;
}

} // namespace

HaltingDisk::HaltingDisk(const QString& folder, int haltAt) : m_haltAt(haltAt)
{
    Begin(folder, haltAt, false, {});
}

HaltingDisk::~HaltingDisk() { TheHalt().Active = false; }

int HaltingDisk::Calls() const { return TheHalt().Calls; }

void HaltingDisk::Hold(const QString& folder, int holdAt, std::function<void()> reached)
{
    Begin(folder, holdAt, true, std::move(reached));
}

void HaltingDisk::Release()
{
    Halt& halt = TheHalt();
    {
        // Under the lock, so that the change cannot fall between the waiter's check and its sleep,
        // which would lose the wake. With Active off, later calls pass uncounted.
        const std::lock_guard lock(halt.Lock);
        halt.Holding = false;
        halt.Active = false;
    }
    halt.Released.notify_all();
}

extern "C" {

// The target alone decides: a move out of the folder passes uncounted, and one within it counts
// once.
int rename(const char* from, const char* to)
{
    static auto* next = Next<int(const char*, const char*)>("rename");
    return Halts(to) ? -1 : next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static auto* next = Next<int(int, const char*, int, const char*)>("renameat");
    return Halts(to) ? -1 : next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static auto* next = Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    return Halts(to) ? -1 : next(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path)
{
    static auto* next = Next<int(const char*)>("unlink");
    return Halts(path) ? -1 : next(path);
}

int unlinkat(int folder, const char* path, int flags)
{
    static auto* next = Next<int(int, const char*, int)>("unlinkat");
    return Halts(path) ? -1 : next(folder, path, flags);
}

int remove(const char* path)
{
    static auto* next = Next<int(const char*)>("remove");
    return Halts(path) ? -1 : next(path);
}

} // extern "C"
