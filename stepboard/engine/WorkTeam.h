// The threads among which one step shares the work of one record: the output traces of a migration, its
// frequencies or its depth steps. A job has one team as large as its thread count, and the team keeps no
// more threads computing than that, whatever its workers share: a worker holds a seat while it takes
// records, and a helper runs pieces only on a seat that no worker holds. So a segment that runs on one
// worker shares its record among all the job's threads, and one that runs on all of them shares only what
// a worker that has run out of records leaves free. The worker that asks works on the pieces too, so a
// team is never waited for while it is busy with another worker's pieces, and several workers may share it
// at once.
//
// What each piece computes must not depend on which thread computes it, nor on how the range is cut:
// then the result is the same at any thread count.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WorkTeam
{
public:
    /// `threads` counts the asking worker: a team of 1 runs every piece on the caller.
    explicit WorkTeam(int threads);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    int Size() const { return m_size; }

    /// How many pieces a thread the team cuts a range into when it chooses: enough that a piece of a record
    /// that takes minutes on one thread takes well under a second, and a stop is felt between them.
    static constexpr int PiecesAThread = 256;

    /// Runs `work(first, end)` over pieces that together cover [0, count) once, and returns when all have
    /// run. A piece holds at most `grain` indices; 0 lets the team choose. The first exception that a
    /// piece throws is thrown here, once every piece that had started has ended; the rest are not started.
    /// A caller that holds no seat takes one for the while, waiting for it if every seat is held.
    void Share(int count, int grain, const std::function<void(int first, int end)>& work);

    /// One of the team's seats, held by a worker for as long as it computes outside the team's pieces:
    /// while it takes records. No seat of a team of none.
    class Seat
    {
    public:
        explicit Seat(WorkTeam* team);
        ~Seat();
        Seat(const Seat&) = delete;
        Seat& operator=(const Seat&) = delete;

    private:
        WorkTeam* m_team = nullptr;
    };

private:
    struct Batch;

    void StartHelpers();
    void Help();
    static bool RunPiece(Batch& batch);
    /// Whether the thread holds a seat of this team.
    bool Seated() const;
    void TakeSeat();
    void LeaveSeat();
    /// Under m_mutex: wakes a helper for each seat that neither a waiting worker nor a helper has, while
    /// there are pieces for it.
    void WakeHelpers();
    /// Under m_mutex: whether a helper may take a seat now.
    bool HelperMaySit() const { return m_freeSeats > m_seatWaiters && !m_batches.empty(); }
    /// Whether a helper is to give its seat up: more wait for one than there are free. A helper may sit
    /// only where fewer wait than are free, so that it never sits to rise at once.
    bool SeatWanted() const { return m_seatWaiters > m_freeSeats; }

    /// How long a helper without pieces looks for the next batch before it sleeps.
    static constexpr std::chrono::microseconds AwakeAfterWork{500};

    const int m_size;
    std::mutex m_mutex;
    std::condition_variable m_wake;               ///< A helper: a seat and pieces for it, or the close.
    std::condition_variable m_seatFree;           ///< A worker or a caller without a seat: one is free.
    std::deque<std::shared_ptr<Batch>> m_batches; ///< Those with pieces not yet taken.
    bool m_closing = false;
    std::atomic<int> m_freeSeats;       ///< Changed under m_mutex.
    std::atomic<int> m_seatWaiters = 0; ///< Workers and callers waiting for a seat; changed under m_mutex.
    std::atomic<int> m_posted = 0;      ///< Batches posted, and the close: what ends a helper's wait awake.
    std::vector<std::thread> m_helpers;
};
