#include "engine/WorkTeam.h"

#include "base/ThreadName.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

namespace {

/// The team whose seat the thread holds, if any.
thread_local const WorkTeam* t_seatOf = nullptr;

} // namespace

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

WorkTeam::WorkTeam(int threads) : m_size(std::max(threads, 1)), m_freeSeats(m_size) { StartHelpers(); }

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

WorkTeam::Seat::Seat(WorkTeam* team)
{
    if (!team || team->Seated())
        return;
    team->TakeSeat();
    m_team = team;
}

WorkTeam::Seat::~Seat()
{
    if (m_team)
        m_team->LeaveSeat();
}

bool WorkTeam::Seated() const { return t_seatOf == this; }

void WorkTeam::TakeSeat()
{
    std::unique_lock lock(m_mutex);
    if (m_freeSeats == 0) {
        ++m_seatWaiters;
        m_seatFree.wait(lock, [this] { return m_freeSeats > 0; });
        --m_seatWaiters;
    }
    --m_freeSeats;
    t_seatOf = this;
}

void WorkTeam::LeaveSeat()
{
    const std::lock_guard lock(m_mutex);
    t_seatOf = nullptr;
    ++m_freeSeats;
    if (m_seatWaiters > 0)
        m_seatFree.notify_one();
    else
        WakeHelpers();
}

// A helper is woken only for a seat that it can take, so that none runs, even for a moment, beyond the
// team's size.
void WorkTeam::WakeHelpers()
{
    if (m_batches.empty())
        return;
    for (int free = m_freeSeats - m_seatWaiters; free > 0; --free)
        m_wake.notify_one();
}

// The helpers are made with the team, before the job's workers compute: a thread that has just been made
// is ready to run until it first waits.
void WorkTeam::StartHelpers()
{
    m_helpers.reserve(static_cast<std::size_t>(m_size - 1));
    for (int index = 1; index < m_size; ++index)
        m_helpers.emplace_back([this] {
            NameThisThread(thread_names::Helper);
            Help();
        });
}

// A helper takes a seat while there are pieces, and gives it up at once to a worker that waits for one.
// One that runs out of pieces stays awake a while on its seat before it leaves it: a step that shares one
// record's work in many short rounds finds its team at work, not waking.
void WorkTeam::Help()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_closing || HelperMaySit(); });
        if (m_closing)
            return;
        --m_freeSeats;
        t_seatOf = this;
        while (!m_closing && !SeatWanted()) {
            if (m_batches.empty()) {
                const int posted = m_posted.load(std::memory_order_relaxed);
                lock.unlock();
                const auto until = std::chrono::steady_clock::now() + AwakeAfterWork;
                while (m_posted.load(std::memory_order_relaxed) == posted && !SeatWanted() &&
                       std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                lock.lock();
                if (m_batches.empty())
                    break;
                continue;
            }
            const std::shared_ptr<Batch> batch = m_batches.front();
            lock.unlock();
            bool exhausted = false;
            while (!SeatWanted()) {
                if (!RunPiece(*batch)) {
                    exhausted = true;
                    break;
                }
            }
            lock.lock();
            // The first to find the batch without pieces takes it off the list.
            if (exhausted && !m_batches.empty() && m_batches.front() == batch)
                m_batches.pop_front();
        }
        t_seatOf = nullptr;
        ++m_freeSeats;
        if (m_seatWaiters > 0)
            m_seatFree.notify_one();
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
    const Seat seat(this);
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

    const auto batch = std::make_shared<Batch>();
    batch->Work = &work;
    batch->Count = count;
    batch->Grain = grain;
    batch->Pieces = pieces;
    {
        const std::lock_guard lock(m_mutex);
        m_batches.push_back(batch);
        m_posted.fetch_add(1, std::memory_order_relaxed);
        WakeHelpers();
    }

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
