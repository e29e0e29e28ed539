#include "steps/kit/RecordWriteQueue.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace {

std::shared_ptr<EncodedRecord> Numbered(RecordWriteQueue& queue, int number)
{
    std::shared_ptr<EncodedRecord> buffer = queue.Buffer();
    buffer->Bytes.assign(1, static_cast<char>(number));
    return buffer;
}

using testing::ElementsAre;

} // namespace

TEST(RecordWriteQueue, WritesWhatIsQueuedInItsOrderAndUsesItsBuffersAgain)
{
    std::vector<int> written;
    std::set<const EncodedRecord*> buffers;
    RecordWriteQueue queue(
        [&](const EncodedRecord& record) {
            written.push_back(record.Bytes.front());
            buffers.insert(&record);
            return true;
        },
        2);
    for (int number = 1; number <= 50; ++number)
        queue.Queue(Numbered(queue, number));
    EXPECT_TRUE(queue.Drain());
    ASSERT_EQ(written.size(), 50U);
    for (int number = 1; number <= 50; ++number)
        EXPECT_EQ(written[number - 1], number);
    EXPECT_LE(buffers.size(), 3U);
}

// With all its buffers queued, a worker waits for the thread to write one; with nothing queued it never
// waits, since the buffers in use may all belong to records that wait for its own.
TEST(RecordWriteQueue, AWorkerWaitsForABufferOnlyWhileRecordsAreQueued)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> writing = false, wasReleased = false;
    RecordWriteQueue queue(
        [&](const EncodedRecord&) {
            writing = true;
            released.wait();
            return true;
        },
        1);
    std::shared_ptr<EncodedRecord> heldBack = queue.Buffer();
    std::shared_ptr<EncodedRecord> another = queue.Buffer(); // nothing queued: a new one
    queue.Queue(std::move(another));
    std::jthread worker([&] {
        const std::shared_ptr<EncodedRecord> buffer = queue.Buffer();
        EXPECT_TRUE(wasReleased);
    });
    while (!writing)
        std::this_thread::yield();
    wasReleased = true;
    release.set_value();
    worker.join();
    EXPECT_TRUE(queue.Drain());
}

// A write that fails ends the writing: what is queued is dropped, nobody waits for a buffer, and Drain says
// so.
TEST(RecordWriteQueue, AFailedWriteEndsTheWritingAndWakesEveryone)
{
    std::vector<int> written;
    RecordWriteQueue queue(
        [&](const EncodedRecord& record) {
            written.push_back(record.Bytes.front());
            return record.Bytes.front() != 3;
        },
        1);
    for (int number = 1; number <= 20; ++number)
        queue.Queue(Numbered(queue, number));
    EXPECT_FALSE(queue.Drain());
    EXPECT_THAT(written, testing::ElementsAre(1, 2, 3));
    queue.Queue(Numbered(queue, 21));
    EXPECT_FALSE(queue.Drain());
    EXPECT_EQ(written.size(), 3U);
}

// Between records the thread does its idle work a part at a time, until the work says that it has done all
// it can; a write gives it more, and once Drain has been called there is none.
TEST(RecordWriteQueue, TheIdleWorkFillsTheTimeBetweenRecordsUntilTheDrain)
{
    std::mutex mutex;
    std::vector<int> events; // 0 for a part of the idle work, else the record written
    int partsSinceWrite = 0;
    RecordWriteQueue queue(
        [&](const EncodedRecord& record) {
            const std::scoped_lock lock(mutex);
            events.push_back(record.Bytes.front());
            partsSinceWrite = 0;
            return true;
        },
        4,
        [&] {
            const std::scoped_lock lock(mutex);
            events.push_back(0);
            return ++partsSinceWrite < 3;
        });
    const auto seen = [&] {
        const std::scoped_lock lock(mutex);
        return events;
    };
    while (seen().size() < 3)
        std::this_thread::yield();
    queue.Queue(Numbered(queue, 1));
    while (std::ranges::count(seen(), 1) == 0)
        std::this_thread::yield();
    ASSERT_TRUE(queue.Drain());
    const std::vector<int> drained = seen();
    ASSERT_THAT(std::vector(drained.begin(), drained.begin() + 4), ElementsAre(0, 0, 0, 1));
    EXPECT_LE(drained.size(), 7U);

    queue.Queue(Numbered(queue, 2));
    ASSERT_TRUE(queue.Drain());
    std::vector<int> expected = drained;
    expected.push_back(2);
    EXPECT_EQ(seen(), expected);
}

// Drain returns only once the part of the idle work in hand is done, so that what the work changes is not
// touched by two threads.
TEST(RecordWriteQueue, DrainWaitsForThePartOfTheIdleWorkInHand)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started = false, partDone = false, drained = false;
    RecordWriteQueue queue([](const EncodedRecord&) { return true; }, 1,
                           [&] {
                               started = true;
                               released.wait();
                               partDone = true;
                               return false;
                           });
    while (!started)
        std::this_thread::yield();
    std::jthread drainer([&] {
        EXPECT_TRUE(queue.Drain());
        EXPECT_TRUE(partDone);
        drained = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(drained);
    release.set_value();
}
