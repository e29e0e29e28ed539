#include "engine/StopSignals.h"

#include <QTest>

#include <gmock/gmock.h>

#include <csignal>

// A termination signal stops the job while the job runs; once it is over, the process ends with the job's
// own status, and a signal that comes while it ends is too late to change it.
TEST(StopSignals, ATerminationSignalStopsTheJobWhileItRunsAndIsIgnoredOnceItIsOver)
{
    int stops = 0;
    {
        const StopSignals stopping([&] { ++stops; });
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return stops == 1; }));
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return stops == 2; }));
    }
    // Were the signals' default back, the test program would end here.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    QTest::qWait(10);
    EXPECT_EQ(stops, 2);
}

// From the program's first line, a signal is a stop, whenever it comes: one that came while the program
// started up, or that was pending, blocked, as the program began, stops the job as soon as it is made.
TEST(StopSignals, ASignalThatCameBeforeTheJobStopsItAtOnce)
{
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "pending at the start" : "while starting up");
        sigset_t termination;
        sigemptyset(&termination);
        sigaddset(&termination, SIGTERM);
        if (blocked) {
            ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &termination, nullptr), 0);
            ASSERT_EQ(std::raise(SIGTERM), 0);
        }
        // Were the signal's default in force, the test program would end here.
        StopSignals::CatchFromStart();
        if (!blocked) {
            ASSERT_EQ(std::raise(SIGTERM), 0);
        }
        int stops = 0;
        {
            const StopSignals stopping([&] { ++stops; });
            EXPECT_EQ(stops, 1);
            QTest::qWait(10);
            EXPECT_EQ(stops, 1);
        }
    }
}
