// Writes the records of one output behind the workers that encode them, on a thread of its own, so that no
// worker carries the writes of the others. A worker encodes into a buffer of the queue's, and in its
// record's turn (after all earlier records) hands the buffer over, which costs it no wait; the thread
// writes the buffers in the order in which they came, one after the other, and gives them back.
//
// What waits to be written is bounded: a worker that asks for a buffer while the queue's buffers are all in
// use waits until the thread has written one. It never waits for a later record, or for one that nobody
// writes: with nothing queued or being written it gets a new buffer, since the buffers in use may then all
// belong to records that wait for its own.
//
// While nothing waits to be written, the thread may do work of its own that makes the writes cheaper, a
// little at a time, so that a record that comes meanwhile waits for at most one part of it.
#pragma once

#include "voklib/segy/SegyData.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RecordWriteQueue
{
public:
    /// Writes one record; false when the write failed, which ends the writing.
    using Write = std::function<bool(const EncodedRecord&)>;

    /// One part of the work for the time between records; false once there is none left until the next
    /// record is written.
    using Idle = std::function<bool()>;

    /// `mostBuffers` bounds the buffers that are made while others are still queued.
    RecordWriteQueue(Write write, std::size_t mostBuffers, Idle idle = {});
    /// What is still queued is not written.
    ~RecordWriteQueue() { Cancel(); }
    RecordWriteQueue(const RecordWriteQueue&) = delete;
    RecordWriteQueue& operator=(const RecordWriteQueue&) = delete;

    /// A buffer to encode a record into. It goes back to the queue through Queue, or by being let go.
    std::shared_ptr<EncodedRecord> Buffer();
    /// In the record's turn, so that the records are written in their order. After a failed write or
    /// Cancel the buffer is dropped.
    void Queue(std::shared_ptr<EncodedRecord> buffer);
    /// Once nothing more is queued: returns when every queued record is written. False if a write failed.
    bool Drain();
    /// Nothing more is written, and the thread ends; what is queued is dropped.
    void Cancel();

private:
    void Run();
    /// A worker may wait only where the thread has a buffer to give back.
    bool HasRoom() const
    {
        return !m_spare.empty() || m_made < m_mostBuffers || (m_queued.empty() && !m_writing) || m_ended;
    }

    const Write m_write;
    const Idle m_idle;
    const std::size_t m_mostBuffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<EncodedRecord>> m_queued;
    std::vector<std::shared_ptr<EncodedRecord>> m_spare;
    std::size_t m_made = 0;
    bool m_writing = false; ///< The thread holds a record that it took from the queue.
    bool m_idling = false;  ///< The thread does a part of the idle work.
    bool m_hasIdleWork;     ///< Until the idle work says that it has done all it can, or Drain.
    bool m_draining = false;
    bool m_ended = false; ///< Cancelled, or a write failed.
    bool m_failed = false;
    std::thread m_thread;
};
