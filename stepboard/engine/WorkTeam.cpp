#include "engine/WorkTeam.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

struct WorkTeam::Batch
{
    const std::function<void(int, int)>* Work = nullptr;
    int Count = 0;
    int Grain = 1;
    int Pieces = 0;
    std::atomic<int> NextPiece = 0;
    std::atomic<bool> Abandoned = false;

    std::mutex Mutex;
    std::condition_variable Finished;
    std::atomic<int> Done = 0; ///< Pieces run or passed over; changed under Mutex.
    std::exception_ptr Failure;
};

WorkTeam::WorkTeam(int threads) : m_size(std::max(threads, 1)) {}

WorkTeam::~WorkTeam()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_posted.fetch_add(1, std::memory_order_relaxed);
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

// The helpers are made when a step first shares its work, so that jobs that never do cost nothing.
void WorkTeam::StartHelpers()
{
    m_helpers.reserve(static_cast<std::size_t>(m_size - 1));
    for (int index = 1; index < m_size; ++index)
        m_helpers.emplace_back([this] { Help(); });
}

// A helper that runs out of pieces stays awake a while before it sleeps: a step that shares one record's
// work in many short rounds finds its team at work, not waking.
void WorkTeam::Help()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        if (!m_closing && m_batches.empty()) {
            const int posted = m_posted.load(std::memory_order_relaxed);
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + AwakeAfterWork;
            while (m_posted.load(std::memory_order_relaxed) == posted &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            lock.lock();
        }
        m_wake.wait(lock, [this] { return m_closing || !m_batches.empty(); });
        if (m_closing)
            return;
        const std::shared_ptr<Batch> batch = m_batches.front();
        lock.unlock();
        while (RunPiece(*batch)) {
        }
        lock.lock();
        // The first to find the batch without pieces takes it off the list.
        if (!m_batches.empty() && m_batches.front() == batch)
            m_batches.pop_front();
    }
}

// False when the batch had no piece left to take.
bool WorkTeam::RunPiece(Batch& batch)
{
    const int piece = batch.NextPiece.fetch_add(1);
    if (piece >= batch.Pieces)
        return false;
    std::exception_ptr failure;
    if (!batch.Abandoned) {
        const int first = piece * batch.Grain;
        try {
            (*batch.Work)(first, std::min(first + batch.Grain, batch.Count));
        } catch (...) {
            failure = std::current_exception();
            batch.Abandoned = true;
        }
    }
    const std::lock_guard lock(batch.Mutex);
    if (failure && !batch.Failure)
        batch.Failure = failure;
    if (++batch.Done == batch.Pieces)
        batch.Finished.notify_all();
    return true;
}

void WorkTeam::Share(int count, int grain, const std::function<void(int first, int end)>& work)
{
    if (count <= 0)
        return;
    // Many pieces a thread even out pieces of unequal cost, and let the step that shares them look for a
    // stop between them often, also on a team of 1.
    if (grain <= 0)
        grain = std::max(1, count / (PiecesAThread * m_size));
    const int pieces = (count - 1) / grain + 1;
    if (m_size == 1 || pieces == 1) {
        for (int first = 0; first < count; first += grain)
            work(first, std::min(first + grain, count));
        return;
    }
    std::call_once(m_started, [this] { StartHelpers(); });

    const auto batch = std::make_shared<Batch>();
    batch->Work = &work;
    batch->Count = count;
    batch->Grain = grain;
    batch->Pieces = pieces;
    {
        const std::lock_guard lock(m_mutex);
        m_batches.push_back(batch);
        m_posted.fetch_add(1, std::memory_order_relaxed);
    }
    m_wake.notify_all();

    while (RunPiece(*batch)) {
    }
    {
        const std::lock_guard lock(m_mutex);
        std::erase(m_batches, batch);
    }
    // The pieces that others still run are often about to end: the caller looks a while before it sleeps.
    const auto until = std::chrono::steady_clock::now() + AwakeAfterWork;
    while (batch->Done.load() != batch->Pieces && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    std::unique_lock lock(batch->Mutex);
    batch->Finished.wait(lock, [&] { return batch->Done == batch->Pieces; });
    if (batch->Failure)
        std::rethrow_exception(batch->Failure);
}
