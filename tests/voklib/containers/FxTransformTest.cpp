#include "voklib/containers/FxTransform.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace kaj;

TEST(FxTransform, CutsTheTraceIntoHalfOverlappingWindows)
{
    const FxTransform hundred(1000, 100);
    EXPECT_EQ(hundred.nfft, 104);
    EXPECT_EQ(hundred.nf, 53);
    EXPECT_EQ(hundred.hop, 50);
    EXPECT_EQ(hundred.nwin, 19);
    EXPECT_EQ(hundred.start[18], 900);
    EXPECT_EQ(hundred.lastflat, 50);

    const FxTransform ninety(1000, 90);
    EXPECT_EQ(ninety.nfft, 90);
    EXPECT_EQ(ninety.nwin, 22);
    EXPECT_EQ(ninety.start[21], 945);
    EXPECT_EQ(ninety.lastflat, 10);

    EXPECT_FALSE(FxTransform(100, 100).valid());
    EXPECT_FALSE(FxTransform(100, 0).valid());
}

TEST(FxTransform, RoundTripReturnsThePanel)
{
    for (const auto& [samples, window] : {std::pair{1000, 100}, {1000, 90}, {257, 31}, {40, 39}}) {
        KAJmat<float> panel(3, samples);
        for (int row = 0; row < 3; ++row)
            for (int sample = 0; sample < samples; ++sample)
                panel.m[row][sample] = std::sin(0.05F * sample * (row + 1)) + (sample == 0 ? 2.0F : 0.0F);
        FxTransform transform(samples, window);
        KAJmat<std::complex<float>> spectra;
        transform.forward(panel, spectra);
        EXPECT_EQ(spectra.cols, transform.nwin * transform.nf);
        KAJmat<float> back;
        transform.inverse(spectra, back);
        ASSERT_EQ(back.cols, samples);
        for (int row = 0; row < 3; ++row)
            for (int sample = 0; sample < samples; ++sample)
                EXPECT_NEAR(back.m[row][sample], panel.m[row][sample], 1e-4) << samples << " " << sample;

        // A spectrum of another shape leaves the panel alone.
        KAJmat<std::complex<float>> narrow(3, spectra.cols - 1);
        KAJmat<float> untouched(1, 1, 7.0F);
        transform.inverse(narrow, untouched);
        EXPECT_EQ(untouched.m[0][0], 7.0F);
    }
}
