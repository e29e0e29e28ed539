#include "engine/RecordCounter.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

int Take(RecordCounter& counter, std::optional<RecordCounter::Leaving> leaving = std::nullopt)
{
    return counter.Take([](int, RecordCounter::Total&) {}, leaving);
}

} // namespace

// Two workers: while record 1 is still in work, the other worker goes on with 3 once 2 has left, for 2 only
// waits to be written behind 1. With a second record waiting, it waits for 1 to leave.
TEST(RecordCounter, RecordsThatWaitBehindASlowOneAreCountedApartFromThoseInWork)
{
    JobControl job;
    RecordCounter counter(job, 2);
    counter.SetTotal(6);
    EXPECT_EQ(Take(counter), 1);
    EXPECT_EQ(Take(counter), 2);
    EXPECT_EQ(Take(counter, RecordCounter::Leaving{2, true}), 3);

    std::atomic<int> taken = 0;
    std::jthread second([&] { taken = Take(counter, RecordCounter::Leaving{3, true}); });
    const int first = Take(counter, RecordCounter::Leaving{1, true});
    second.join();
    EXPECT_THAT((std::vector{first, taken.load()}), testing::UnorderedElementsAre(4, 5));
    EXPECT_EQ(counter.Processed(), 3);

    // A stop hands out nothing more, to either worker.
    job.RequestStop();
    EXPECT_EQ(Take(counter, RecordCounter::Leaving{4, true}), 0);
    EXPECT_EQ(Take(counter, RecordCounter::Leaving{5, false}), 0);
    EXPECT_EQ(counter.Processed(), 4);
}
