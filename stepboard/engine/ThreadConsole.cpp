/*
 * Carries console calls from a job's threads to the receiver's thread as stored signal emissions.
 * Queue appends each one under a mutex, and the first of a batch posts an event that starts a
 * timer in the receiver's thread. When the timer fires, Deliver takes the whole queue and runs the
 * emissions in order inside the receiver's WriteBatch. A call made in the receiver's own thread
 * delivers at once, earlier lines first.
 */
#include "engine/ThreadConsole.h"

#include "base/HandOff.h"
#include "engine/AppConsole.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr std::chrono::milliseconds BatchInterval(100);

/// A batch has begun: the receiver's thread starts the timer that hands it over.
QEvent::Type BatchEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

ThreadConsole::ThreadConsole(AppConsole* receiver) : m_receiver(receiver)
{
    // Without a receiver nothing is connected; Queue and Deliver test the same pointer and return.
    if (!receiver)
        return;
    m_timer.setSingleShot(true);
    m_timer.setInterval(BatchInterval);
    connect(&m_timer, &QTimer::timeout, this, &ThreadConsole::Deliver);

    connect(this, &ThreadConsole::ThreadMsg, receiver, &AppConsole::ProcessThreadMsg);
    connect(this, &ThreadConsole::ThreadMsgMode, receiver, &AppConsole::ProcessThreadMsgMode);
    connect(this, &ThreadConsole::ThreadDlgMsg, receiver, &AppConsole::ProcessThreadDlgMsg);
    connect(this, &ThreadConsole::ThreadStepDlgMsg, receiver, &AppConsole::ProcessThreadStepDlgMsg);
    connect(this, &ThreadConsole::ThreadInitProgressBar, receiver, &AppConsole::ProcessInitProgressBar);
    connect(this, &ThreadConsole::ThreadUpdateProgressBar, receiver, &AppConsole::ProcessUpdateProgressBar);
    connect(this, &ThreadConsole::ThreadClearProgressBar, receiver, &AppConsole::ProcessClearProgressBar);
}

// Lines whose timer has not fired yet would otherwise be lost with the queue.
ThreadConsole::~ThreadConsole() { Deliver(); }

template <typename Signal, typename... Arguments>
void ThreadConsole::Queue(Signal signal, Arguments... arguments)
{
    if (!m_receiver)
        return;
    // The arguments are held by value, so the caller's strings may be gone when the emission runs.
    std::function<void()> emission = std::bind_front(signal, this, std::move(arguments)...);

    std::unique_lock lock(m_mutex);
    // Tested under the lock that guards the push, so one caller alone finds the queue empty: three
    // threads that queue together post one event.
    const bool startsBatch = m_queued.empty();
    m_queued.push_back(std::move(emission));
    // Deliver locks the same mutex, which is not recursive.
    lock.unlock();

    if (QThread::currentThread() == thread()) {
        Deliver();
    } else if (startsBatch) {
        HandOff::PostEvent(this, BatchEvent());
    }
}

bool ThreadConsole::event(QEvent* event)
{
    HandOff::Acquire(event);
    if (event->type() != BatchEvent())
        return QObject::event(event);
    // Restarts a timer that still runs: if a batch begun at 0 ms was delivered directly at 40 ms,
    // a line queued at 50 ms goes out at about 150 ms.
    m_timer.start();
    return true;
}

// A box that a line opens runs the event loop, and so may call this again. The inner call then goes on
// with the same batch, which keeps the order.
void ThreadConsole::Deliver()
{
    if (!m_receiver)
        return;
    std::unique_lock lock(m_mutex);
    auto queued = std::exchange(m_queued, {});
    lock.unlock();

    // If A of A, B, C opens a box and D is queued meanwhile, the inner call appends D behind B and
    // C.
    std::ranges::move(queued, std::back_inserter(m_batch));
    m_receiver->WriteBatch([this] {
        while (!m_batch.empty()) {
            // Taken off the batch before it runs, so that an inner call cannot run it twice.
            const std::function<void()> emission = std::move(m_batch.front());
            m_batch.pop_front();
            emission();
        }
    });
}

void ThreadConsole::QueueProblem(const QString& text, int type, bool show)
{
    if (show)
        Queue(&ThreadConsole::ThreadDlgMsg, text, type);
    else
        Queue(&ThreadConsole::ThreadMsg, text, type, Qt::black);
}

void ThreadConsole::Message(const QString& text, const QColor& color)
{
    Queue(&ThreadConsole::ThreadMsg, text, AppConsole::PlainLine, color);
}

void ThreadConsole::Error(const QString& text, bool show) { QueueProblem(text, AppConsole::ErrorLine, show); }

void ThreadConsole::Warning(const QString& text, bool show)
{
    QueueProblem(text, AppConsole::WarningLine, show);
}

void ThreadConsole::Debug(const QString& text)
{
    Queue(&ThreadConsole::ThreadMsg, text, AppConsole::DebugLine, Qt::black);
}

void ThreadConsole::LowLevel(const QString& text)
{
    Queue(&ThreadConsole::ThreadMsg, text, AppConsole::LowLevelLine, Qt::black);
}

// Asked of the receiver directly on the calling thread, not through the queue.
bool ThreadConsole::ShowsDebug() const { return m_receiver && m_receiver->ShowsDebug(); }
bool ThreadConsole::ShowsLowLevel() const { return m_receiver && m_receiver->ShowsLowLevel(); }

void ThreadConsole::InitProgress(const QString& text, int total, bool)
{
    Queue(&ThreadConsole::ThreadInitProgressBar, text, total);
}

bool ThreadConsole::UpdateProgress(int done)
{
    Queue(&ThreadConsole::ThreadUpdateProgressBar, done);
    return true;
}

void ThreadConsole::ClearProgress() { Queue(&ThreadConsole::ThreadClearProgressBar); }

void ThreadConsole::SetMsgMode(bool mode) { Queue(&ThreadConsole::ThreadMsgMode, mode); }

void ThreadConsole::StepDlgMsg(const QString& step, const QString& message)
{
    Queue(&ThreadConsole::ThreadStepDlgMsg, step, message);
}
