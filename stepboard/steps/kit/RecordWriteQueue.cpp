/*
 * One mutex guards the changing state and one condition variable announces its changes, so each
 * waiter tests its own condition again on waking. The thread in Run takes buffers from the front
 * of the queue, calls the write and idle functions with the mutex released, and puts written
 * buffers among the spares, from which Buffer serves the workers. A failed write and Cancel both
 * set m_ended, which releases the waits in Buffer, Run and Drain.
 */
#include "steps/kit/RecordWriteQueue.h"

#include "base/ThreadName.h"

#include <algorithm>

// The thread is the last member to be initialised, so all that Run reads is in place before it
// starts.
RecordWriteQueue::RecordWriteQueue(Write write, std::size_t mostBuffers, Idle idle)
    : m_write(std::move(write)), m_idle(std::move(idle)),
      m_mostBuffers(std::max<std::size_t>(mostBuffers, 1)), m_hasIdleWork(m_idle != nullptr),
      m_thread([this] {
          NameThisThread(thread_names::Writer);
          Run();
      })
{}

std::shared_ptr<EncodedRecord> RecordWriteQueue::Buffer()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return HasRoom(); });
    if (!m_spare.empty()) {
        std::shared_ptr<EncodedRecord> buffer = std::move(m_spare.back());
        m_spare.pop_back();
        return buffer;
    }
    // Counted before the lock is released, so that two workers cannot both take the last place;
    // the allocation itself then holds up nobody.
    ++m_made;
    lock.unlock();
    return std::make_shared<EncodedRecord>();
}

void RecordWriteQueue::Queue(std::shared_ptr<EncodedRecord> buffer)
{
    {
        const std::scoped_lock lock(m_mutex);
        if (m_ended)
            return;
        m_queued.push_back(std::move(buffer));
    }
    m_changed.notify_all();
}

void RecordWriteQueue::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ended || !m_queued.empty() || m_hasIdleWork; });
        if (m_ended)
            return;
        if (m_queued.empty()) {
            m_idling = true;
            lock.unlock();
            bool more = false;
            try {
                more = m_idle();
            } catch (...) {
                // The work only makes the writes cheaper; they do as well without it.
            }
            lock.lock();
            m_idling = false;
            // Drain may have cleared the flag while the work ran unlocked, and the work's answer
            // must not set it again.
            m_hasIdleWork = m_hasIdleWork && more;
            if (m_draining)
                m_changed.notify_all();
            continue;
        }
        std::shared_ptr<EncodedRecord> buffer = std::move(m_queued.front());
        m_queued.pop_front();
        m_writing = true;
        lock.unlock();
        const bool written = m_write(*buffer);
        lock.lock();
        m_writing = false;
        if (!written) {
            m_failed = m_ended = true;
            m_queued.clear();
        } else {
            m_hasIdleWork = m_idle && !m_draining;
            try {
                m_spare.push_back(std::move(buffer));
            } catch (const std::bad_alloc&) {
                // The buffer goes; with none spare, a worker makes a new one or waits for the next.
            }
        }
        m_changed.notify_all();
    }
}

bool RecordWriteQueue::Drain()
{
    std::unique_lock lock(m_mutex);
    m_draining = true;
    m_hasIdleWork = false;
    // Waits for a running idle part too, so that neither function is still running when a drained
    // queue returns.
    m_changed.wait(lock, [this] { return m_ended || (m_queued.empty() && !m_writing && !m_idling); });
    return !m_failed;
}

void RecordWriteQueue::Cancel()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_ended = true;
        m_queued.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}
