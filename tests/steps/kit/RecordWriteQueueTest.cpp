#include "steps/kit/RecordWriteQueue.h"

#include <gmock/gmock.h>

#include <atomic>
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
