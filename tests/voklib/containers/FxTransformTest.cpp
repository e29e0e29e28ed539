/*
 * Checks how a trace is cut into overlapping windows, that forward followed by inverse restores
 * it, and what zeros after the windows change. A row of spectra holds the windows side by side, nf
 * coefficients apiece, and inverse relies on that width. The last test edits the spectra between
 * the two calls, which is where the extension matters.
 */
#include "voklib/containers/FxTransform.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace kaj;

TEST(FxTransform, CutsTheTraceIntoHalfOverlappingWindows)
{
    const FxTransform hundred(1000, 100);
    EXPECT_EQ(hundred.nfft, 104);
    // Real input needs 104 / 2 + 1 = 53 coefficients.
    EXPECT_EQ(hundred.nf, 53);
    EXPECT_EQ(hundred.hop, 50);
    // Windows start every 50 samples, and the last one, at 900, ends exactly at sample 1000: 900 /
    // 50 + 1 = 19.
    EXPECT_EQ(hundred.nwin, 19);
    EXPECT_EQ(hundred.start[18], 900);
    EXPECT_EQ(hundred.lastflat, 50);

    const FxTransform ninety(1000, 90);
    EXPECT_EQ(ninety.nfft, 90);
    EXPECT_EQ(ninety.nwin, 22);
    // Windows of 90 start every 45 samples. One at 900 would end at 990, so another is needed at
    // 945, and it runs beyond the trace's end.
    EXPECT_EQ(ninety.start[21], 945);
    // The value equals the samples left after the window before the last: 1000 - 990 = 10 here,
    // and 1000 - 950 = 50 above.
    EXPECT_EQ(ninety.lastflat, 10);

    // A window as long as the trace is not valid, nor is an empty one; 39 out of 40 samples, used
    // below, still works.
    EXPECT_FALSE(FxTransform(100, 100).valid());
    EXPECT_FALSE(FxTransform(100, 0).valid());
}

TEST(FxTransform, RoundTripReturnsThePanel)
{
    for (const auto& [samples, window, extension] :
         {std::tuple{1000, 100, 0}, {1000, 90, 0}, {257, 31, 0}, {40, 39, 0}, {257, 31, 31}, {1000, 90, 7}}) {
        KAJmat<float> panel(3, samples);
        // Each row gets its own frequency, so mixed-up rows would show. The extra 2 at sample 0
        // puts a jump at the very edge, where no earlier window overlaps.
        for (int row = 0; row < 3; ++row)
            for (int sample = 0; sample < samples; ++sample)
                panel.m[row][sample] = std::sin(0.05F * sample * (row + 1)) + (sample == 0 ? 2.0F : 0.0F);
        FxTransform transform(samples, window, extension);
        // The transform length may exceed the window for the transform's sake, but must hold the
        // span and the zeros after it.
        EXPECT_GE(transform.nfft, transform.span + extension);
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
        // The size 1 by 1 and the value 7 are unlike any real result, so resizing or writing would
        // be noticed.
        KAJmat<float> untouched(1, 1, 7.0F);
        transform.inverse(narrow, untouched);
        EXPECT_EQ(untouched.m[0][0], 7.0F);
    }
}

// A delay of every window's spectrum moves a spike near a window's end past it: with zeros after the
// windows it is gone from that window, and without them it comes back at the window's start.
TEST(FxTransform, ZerosAfterTheWindowsKeepWhatMovesPastAWindowsEndFromItsStart)
{
    KAJmat<float> panel(1, 200, 0.0F);
    panel.m[0][58] = 1;
    for (const int extension : {0, 40}) {
        FxTransform transform(200, 40, extension);
        // The window from 20 to 59 holds the spike at 58 as its sample 38. Delayed by 5 it belongs
        // at 43, past the window's 40 samples; wrapped round it lands at 3, which is sample 23 of
        // the trace.
        ASSERT_EQ(transform.start[1], 20);
        KAJmat<std::complex<float>> spectra;
        transform.forward(panel, spectra);
        for (int window = 0; window < transform.nwin; ++window) {
            for (int bin = 0; bin < transform.nf; ++bin) {
                // A delay of 5 samples turns coefficient k by -2π * 5k / nfft. Dividing by the
                // transform's own length keeps the delay at 5 for both extensions.
                const double phase = -2 * 3.141592653589793 * bin * 5 / transform.nfft;
                spectra.m[0][window * transform.nf + bin] *= std::polar(1.0F, static_cast<float>(phase));
            }
        }
        KAJmat<float> back;
        transform.inverse(spectra, back);
        if (extension == 0)
            EXPECT_GT(std::abs(back.m[0][23]), 0.05F);
        else
            EXPECT_LT(std::abs(back.m[0][23]), 1e-5F);
    }
}
