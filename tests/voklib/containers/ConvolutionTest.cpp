/*
 * Pins the lengths, alignment and edge handling of convolution and running means on inputs small
 * enough to work by hand. The flag passed to conv and conv2 chooses between the full result and
 * one of the input's size, and several calls write into their own input.
 */
#include "voklib/containers/Convolution.h"

#include "Helpers.h"

TEST(Convolution, OfVectors)
{
    Floats signal{1, 2, 3};
    EXPECT_THAT(conv(signal, {1, 10}, false), ElementsAre(1, 12, 23, 30));
    // Trimming skips (kernel length - 1) / 2 leading elements: none for two coefficients, and two
    // for the five in the next line, which leaves 2 * 3 = 6.
    EXPECT_THAT(conv(signal, {1, 10}, true), ElementsAre(1, 12, 23));
    EXPECT_THAT(conv(Floats{2}, {1, 2, 3, 4, 5}, true), ElementsAre(6));
    EXPECT_THAT(conv(signal, {}, true), ElementsAre(0, 0, 0));
    // The middle element depends on the order of summation: (1e8 - 1e8) + 1 is 1, but starting
    // from the 1 loses it to float rounding and gives 0.
    EXPECT_THAT(conv(Floats{1e8f, -1e8f, 1}, {1, 1, 1}, true), ElementsAre(0, 1, -1e8f))
        << "in the signal's order";
    conv(signal, {1, 10, 100}, signal, true);
    EXPECT_THAT(signal, ElementsAre(12, 123, 230));
}

TEST(Convolution, ASpikeShowsTheKernelUpsideDown)
{
    const Panel kernel = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
    Panel out;
    conv2(Panel(1, 1, 1), kernel, out, false);
    EXPECT_EQ(Shape(out), std::pair(2, 3));
    // The kernel's rows come out in reverse order while its columns keep theirs.
    EXPECT_THAT(out, ElementsAre(4, 5, 6, 1, 2, 3));

    Panel spike(3, 3);
    spike[1][1] = 1;
    conv2(spike, kernel, spike, true);
    EXPECT_THAT(spike, ElementsAre(0, 0, 0, 4, 5, 6, 1, 2, 3));
}

TEST(Convolution, RunningMeansUseTheSamplesThatExist)
{
    // At the ends the mean is taken over fewer samples: with window 3 the first is (1 + 2) / 2 =
    // 1.5. An even window takes its extra sample from before, and window 0 changes nothing.
    const std::pair<int, Floats> cases[] = {{3, {1.5f, 2, 3, 3.5f}},
                                            {2, {1, 1.5f, 2.5f, 3.5f}},
                                            {0, {1, 2, 3, 4}},
                                            {LargestInt, Floats(4, 2.5f)}};
    for (const auto& [window, means] : cases) {
        Floats out;
        smooth1(Floats{1, 2, 3, 4}, window, out);
        EXPECT_THAT(out, testing::Pointwise(testing::FloatEq(), means)) << window;
    }

    Panel panel = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
    // Window 2 runs down the columns and 3 along the rows. The last element averages 2, 3, 5 and 6
    // to 4.
    smooth2(panel, 2, 3, panel);
    EXPECT_THAT(panel, testing::Pointwise(testing::FloatEq(), Floats{1.5f, 2, 2.5f, 3, 3.5f, 4}));
}
