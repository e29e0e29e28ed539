#include "voklib/kernels/Gabor.h"

#include "voklib/containers/Helpers.h"

#include <cmath>
#include <numbers>

using testing::FloatNear;
using testing::Pointwise;

namespace {

Floats Chirp(int length)
{
    Floats trace(length);
    for (int sample = 0; sample < length; ++sample)
        trace[sample] = std::sin(0.3F + 0.01F * float(sample * sample));
    return trace;
}

} // namespace

TEST(Gabor, Windows)
{
    Floats window;
    gaborWindow(5, 1, window, 0.01F);
    EXPECT_THAT(window,
                Pointwise(FloatNear(1e-6F), {0.01 / 1.22, 0.1 / 1.22, 1 / 1.22, 0.1 / 1.22, 0.01 / 1.22}));
    gaborWindow(4, 0.5F, window, 0.01F);
    const double side = std::sqrt(0.1) / 1.1;
    EXPECT_THAT(window, Pointwise(FloatNear(1e-6F), {0.1 / 1.1, side, 1 / 1.1, side}));
    gaborWindow(1, 0.5F, window, 0.01F);
    EXPECT_THAT(window, ElementsAre(1));
}

TEST(Gabor, EachRowIsTheSpectrumOfOneWindowedSlice)
{
    const Floats trace = Chirp(10);
    const Floats window{0.2F, 0.5F, 1, 0.7F, 0.1F};
    Panel work;
    KAJmat<Complex> spectra;
    gaborTransform(trace, window, 8, work, spectra, 4);

    ASSERT_EQ(Shape(spectra), std::pair(3, 5));
    for (int row = 0; row < 3; ++row) {
        for (int bin = 0; bin < 5; ++bin) {
            std::complex<double> expected;
            for (int k = 0; k < 5; ++k) {
                if (const int time = 4 * row + k - 2; time >= 0 && time < 10)
                    expected +=
                        std::polar(1.0, -std::numbers::pi * bin * k / 4) * double(window[k] * trace[time]);
            }
            EXPECT_LT(std::abs(std::complex<double>(spectra[row][bin]) - expected), 1e-5)
                << row << ' ' << bin;
        }
    }

    for (const auto& [before, after] : {std::pair{0, 9}, {5, 9}, {20, 20}}) {
        Floats rebuilt(before, 99);
        gaborInverse(spectra, window, work, rebuilt, 4);
        ASSERT_EQ(rebuilt.n, after);
        EXPECT_NEAR(rebuilt[6], (0.1 * 0.1 + 0.2 * 0.2) * trace[6], 1e-6);
    }
}

TEST(Gabor, TheRoundTripIsExactAwayFromTheEnds)
{
    const Floats trace = Chirp(120);
    for (const int length : {21, 34}) {
        Floats window, rebuilt(500);
        Panel work;
        KAJmat<Complex> spectra;
        gaborWindow(length, 0.5F, window, 0.01F);
        gaborTransform(trace, window, 0, work, spectra, 0);
        gaborInverse(spectra, window, work, rebuilt, 0);
        ASSERT_EQ(rebuilt.n, 120);
        EXPECT_THAT(rebuilt.subset(17, 102), Pointwise(FloatNear(1e-5F), trace.subset(17, 102)));
    }
}

TEST(Gabor, AnEmptyTraceAndAnOversizedWindowStayWithinTheArrays)
{
    Floats rebuilt;
    Panel work;
    KAJmat<Complex> spectra;
    for (const int length : {0, 3}) {
        gaborTransform(Chirp(length), Floats(30, 1), 4, work, spectra, 1);
        gaborInverse(spectra, Floats(30, 1), work, rebuilt, 1);
        EXPECT_EQ(rebuilt.size(), length);
    }
}

TEST(FrequencySliceWindow, IsARickerWavelet)
{
    // At this frequency the wavelet crosses zero after 10 ms, and has its trough at sqrt(3) times that.
    const auto frequency = float(1 / (std::numbers::pi * std::numbers::sqrt2 * 0.01));
    EXPECT_THAT(kaj::frequencySliceWindow(frequency, 3, 10), Pointwise(FloatNear(1e-6F), {0, 1, 0}));
    const Floats even = kaj::frequencySliceWindow(frequency, 2, 10 * std::numbers::sqrt3_v<float>);
    EXPECT_THAT(even, Pointwise(FloatNear(1e-6F), {1.0, -2 * std::exp(-1.5)}));
    EXPECT_THAT(kaj::frequencySliceWindow(frequency, 3, 110), ElementsAre(0, 1, 0));
}
