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
