#include "engine/OrderedGate.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

/// Workers take numbers in turn, as from the record counter, and either leave work with the gate or
/// wait for their turn, and then pass. Gives the numbers in the order in which their work ran.
std::vector<int> RunNumbers(int numbers, int workers, bool waits)
{
    OrderedGate gate;
    std::atomic<int> next = 1;
    std::mutex mutex;
    std::vector<int> order;
    const auto note = [&](int number) {
        const std::scoped_lock lock(mutex);
        order.push_back(number);
    };

    std::vector<std::jthread> threads;
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            std::minstd_rand random(worker + 1);
            for (int number = next++; number <= numbers; number = next++) {
                // Some records take a while, so that others overtake them.
                if (random() % 8 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 50));
                if (waits) {
                    gate.WaitForEarlier(number);
                    note(number);
                } else {
                    gate.RunInTurn(number, [&, number] { note(number); });
                }
                gate.Pass(number);
            }
        });
    }
    threads.clear();
    return order;
}

} // namespace

TEST(OrderedGate, WorkLeftWithTheGateRunsInNumberOrder)
{
    std::vector<int> expected(3000);
    std::iota(expected.begin(), expected.end(), 1);
    for (const bool waits : {true, false}) {
        for (const int workers : {1, 3, 8})
            EXPECT_EQ(RunNumbers(3000, workers, waits), expected) << workers << " workers, waiting " << waits;
    }
}

TEST(OrderedGate, NumbersThatPassWithoutWorkDoNotHoldUpTheRest)
{
    OrderedGate gate;
    std::vector<int> order;
    gate.RunInTurn(4, [&] { order.push_back(4); });
    gate.RunInTurn(2, [&] { order.push_back(2); });
    gate.Pass(4);
    gate.Pass(3); // an empty record: it has no work
    EXPECT_THAT(order, testing::IsEmpty());
    gate.Pass(1);
    EXPECT_THAT(order, testing::ElementsAre(2));
    gate.Pass(2);
    gate.Pass(2);
    EXPECT_THAT(order, testing::ElementsAre(2, 4));

    // Once all earlier numbers have passed, work runs at once, on the caller's thread.
    gate.RunInTurn(5, [&] { order.push_back(5); });
    EXPECT_THAT(order, testing::ElementsAre(2, 4, 5));
    gate.Pass(5);
    gate.WaitForEarlier(6);
}
