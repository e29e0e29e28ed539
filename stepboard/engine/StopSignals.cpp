#include "engine/StopSignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
bool g_watched = false; ///< An object of the class watches the pipe.
constexpr int Signals[2] = {SIGINT, SIGTERM};

void Handle(int)
{
    const int interrupted = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = interrupted;
}

/// False when no pipe could be made: the signals then keep their ordinary effect.
bool Catch()
{
    if (g_pipe[0] >= 0)
        return true;
    // Neither end blocks: a handler whose bytes nobody has read yet drops the next one rather than wait.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Signals)
        sigaction(signal, &action, nullptr);
    return true;
}

/// Reads what the handler wrote; whether it wrote anything.
bool TakeArrivals()
{
    char bytes[16];
    bool arrived = false;
    while (::recv(g_pipe[1], bytes, sizeof bytes, MSG_DONTWAIT) > 0)
        arrived = true;
    return arrived;
}

} // namespace

void StopSignals::CatchFromStart()
{
    // Held from the first call on, while the handler is put in place, so that neither ends the process
    // between the two: one that comes meanwhile waits, and arrives as they are unblocked.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : Signals)
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // A write beyond the limit on a file's size fails, as on a full disk, and the job says so, rather than
    // ending the process in the middle of the write.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    // Without a pipe the signals keep their ordinary effect.
    Catch();
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

void StopSignals::CatchBeforeStartUp(int, char**, char**) { CatchFromStart(); }

StopSignals::StopSignals(std::function<void()> stop) : m_stop(std::move(stop))
{
    if (g_watched || !Catch())
        return;
    g_watched = true;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &StopSignals::Arrived);
    if (TakeArrivals() && m_stop)
        m_stop();
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // The job that a signal would stop is over, and the process ends as the job did: a signal that comes
    // now is too late, and may not end it otherwise.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : Signals)
        sigaction(signal, &ignore, nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_watched = false;
}

void StopSignals::Arrived()
{
    if (TakeArrivals() && m_stop)
        m_stop();
}
