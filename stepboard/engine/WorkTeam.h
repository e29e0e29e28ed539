// The threads among which one step shares the work of one record: the output traces of a migration, its
// frequencies or its depth steps. A job has one team as large as its thread count. The worker that asks
// works on the pieces too, so a team is never waited for while it is busy with another worker's pieces, and
// several workers may share it at once.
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
    void Share(int count, int grain, const std::function<void(int first, int end)>& work);

private:
    struct Batch;

    void StartHelpers();
    void Help();
    static bool RunPiece(Batch& batch);

    /// How long a helper without pieces looks for the next batch before it sleeps.
    static constexpr std::chrono::microseconds AwakeAfterWork{500};

    const int m_size;
    std::once_flag m_started;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Batch>> m_batches; ///< Those with pieces not yet taken.
    bool m_closing = false;
    std::atomic<int> m_posted = 0; ///< Batches posted, and the close: what ends a helper's wait awake.
    std::vector<std::thread> m_helpers;
};
