#include "engine/WorkTeam.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

/// How often each index of [0, count) was given to a piece, and on how many threads the pieces ran.
struct Coverage
{
    std::vector<int> Visits;
    int Threads = 0;
};

Coverage Cover(WorkTeam& team, int count, int grain)
{
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(count));
    std::mutex mutex;
    std::set<std::thread::id> threads;
    team.Share(count, grain, [&](int first, int end) {
        ASSERT_LE(0, first);
        ASSERT_LT(first, end);
        ASSERT_LE(end, count);
        if (grain > 0) {
            EXPECT_LE(end - first, grain);
        }
        for (int index = first; index < end; ++index)
            ++visits[static_cast<std::size_t>(index)];
        // Long enough that the helpers get a share.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::scoped_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    Coverage coverage{.Threads = static_cast<int>(threads.size())};
    for (const auto& visit : visits)
        coverage.Visits.push_back(visit);
    return coverage;
}

TEST(WorkTeam, GivesEveryIndexToExactlyOnePiece)
{
    struct Case
    {
        int Threads, Count, Grain;
    };
    for (const Case& c : {Case{1, 10, 0}, Case{4, 1, 0}, Case{4, 7, 0}, Case{4, 1000, 0}, Case{8, 999, 7},
                          Case{3, 64, 64}, Case{3, 65, 64}}) {
        WorkTeam team(c.Threads);
        const Coverage coverage = Cover(team, c.Count, c.Grain);
        EXPECT_THAT(coverage.Visits, testing::Each(1)) << c.Threads << " " << c.Count << " " << c.Grain;
        EXPECT_LE(coverage.Threads, c.Threads);
    }
    WorkTeam team(4);
    EXPECT_NO_THROW(team.Share(0, 0, [](int, int) { FAIL(); }));
}

TEST(WorkTeam, RunsOnMoreThanTheCallingThread)
{
    WorkTeam team(4);
    EXPECT_GT(Cover(team, 400, 1).Threads, 1);
}

TEST(WorkTeam, ServesSeveralWorkersAtOnce)
{
    WorkTeam team(3);
    std::vector<Coverage> results(6);
    {
        std::vector<std::jthread> workers;
        for (Coverage& result : results)
            workers.emplace_back([&] { result = Cover(team, 300, 0); });
    }
    for (const Coverage& result : results)
        EXPECT_THAT(result.Visits, testing::Each(1));
}

// A team keeps no more threads at work than its size: seated workers that share their records' work run
// every piece themselves, and the helpers take the seats that no worker holds.
TEST(WorkTeam, RunsPiecesOnlyOnSeatsThatNoWorkerHolds)
{
    WorkTeam team(3);
    std::vector<Coverage> results(3);
    std::latch allSeated(3), allCovered(3);
    {
        std::vector<std::jthread> seated;
        for (Coverage& result : results)
            seated.emplace_back([&] {
                const WorkTeam::Seat seat(&team);
                allSeated.arrive_and_wait();
                result = Cover(team, 300, 1);
                // A worker that has left its seat leaves it to the helpers: none does here.
                allCovered.arrive_and_wait();
            });
    }
    for (const Coverage& result : results) {
        EXPECT_THAT(result.Visits, testing::Each(1));
        EXPECT_EQ(result.Threads, 1) << "a helper ran a piece beside three seated workers";
    }

    // One worker alone shares its pieces with both helpers.
    const WorkTeam::Seat seat(&team);
    EXPECT_EQ(Cover(team, 400, 1).Threads, 3);
}

// A worker that comes for its seat while the helpers work gets it, however the helpers rise: none of them
// sits down again only to rise at once, holding the team up.
TEST(WorkTeam, AWorkerThatComesWhileHelpersWorkTakesItsSeat)
{
    for (int round = 0; round < 20; ++round) {
        WorkTeam team(3);
        std::atomic<bool> shared = false;
        auto sharing = std::async(std::launch::async, [&] {
            const WorkTeam::Seat seat(&team);
            team.Share(200, 1, [&](int, int) {
                shared = true;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            });
        });
        while (!shared)
            std::this_thread::yield();
        auto coming = std::async(std::launch::async, [&] { const WorkTeam::Seat seat(&team); });
        if (coming.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the worker never got its seat";
            std::abort(); // the team's threads are held; the test cannot end otherwise
        }
        sharing.get();
    }
}

TEST(WorkTeam, ThrowsTheFirstFailureOnceThePiecesHaveEnded)
{
    WorkTeam team(4);
    std::atomic<int> running = 0, ran = 0;
    EXPECT_THROW(team.Share(1000, 1,
                            [&](int first, int) {
                                ++running;
                                std::this_thread::sleep_for(std::chrono::microseconds(100));
                                --running;
                                ++ran;
                                if (first == 10)
                                    throw std::bad_alloc();
                            }),
                 std::bad_alloc);
    EXPECT_EQ(running, 0);
    EXPECT_LT(ran, 1000); // the pieces not yet started are passed over

    // The team is whole afterwards.
    EXPECT_THAT(Cover(team, 100, 0).Visits, testing::Each(1));
}

} // namespace
