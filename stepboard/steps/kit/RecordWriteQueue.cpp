#include "steps/kit/RecordWriteQueue.h"

#include <algorithm>

RecordWriteQueue::RecordWriteQueue(Write write, std::size_t mostBuffers)
    : m_write(std::move(write)), m_mostBuffers(std::max<std::size_t>(mostBuffers, 1)),
      m_thread([this] { Run(); })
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
        m_changed.wait(lock, [this] { return m_ended || !m_queued.empty(); });
        if (m_ended)
            return;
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
    m_changed.wait(lock, [this] { return m_ended || (m_queued.empty() && !m_writing); });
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
