#include "steps/kit/DcLevels.h"

#include <gtest/gtest.h>

// The window is cut to the traces that the dataset describes, and laid on each trace at the same times:
// a trace that starts inside it holds its end alone, and one that starts after it holds none of it.
TEST(LevelWindow, IsCutToTheTracesAndLaidOnEachTraceAtItsTimes)
{
    const TraceAxis fromZero{0, 4, 50};
    const LevelWindow window = LevelWindow::Of(fromZero, 10, 50);
    EXPECT_EQ(window.StartTime, 10);
    EXPECT_EQ(window.Start, 2);
    EXPECT_EQ(window.Length, 10);
    EXPECT_EQ(window.On(fromZero), (TimeWindow{2, 10}));
    // Its samples lie from 8 to 44 ms: on a trace from 20 ms, those from 20 ms on.
    EXPECT_EQ(window.On(TraceAxis{20, 4, 50}), (TimeWindow{0, 7}));
    EXPECT_EQ(window.On(TraceAxis{-20, 4, 50}), (TimeWindow{7, 10}));
    EXPECT_EQ(window.On(TraceAxis{60, 4, 50}).Length, 0);
    EXPECT_EQ(window.On(TraceAxis{-400, 4, 50}).Length, 0);

    // A start before the first sample is the first, and an end beyond the traces' 200 ms is there.
    const LevelWindow cut = LevelWindow::Of(TraceAxis{-100, 4, 50}, -300, 500);
    EXPECT_EQ(cut.StartTime, -100);
    EXPECT_EQ(cut.Start, 0);
    EXPECT_EQ(cut.Length, 50);
    EXPECT_LT(LevelWindow::Of(fromZero, 300, 400).Length, 1);
}
