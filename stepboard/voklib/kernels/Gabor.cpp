/*
 * Cuts a trace into overlapping windowed slices and transforms each, or transforms spectra back
 * and adds the slices up into a trace. Both directions share forEachOverlap, so a slice sample
 * meets the same trace sample and the same weight going out and coming back. The weight is thus
 * applied twice, which is why a window whose squares sum to 1 restores the trace at an interval of
 * 1.
 */
#include "voklib/kernels/Gabor.h"

#include "numerics/PfaLengths.h"
#include "voklib/containers/Arithmetic.h"
#include "voklib/containers/Fft.h"
#include "voklib/containers/Functions.h"
#include "voklib/containers/Reductions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kaj {
namespace {

constexpr int Forward = -1;
constexpr int Inverse = 1;
constexpr float SecondsPerMillisecond = 0.001F;
/// Anything smaller would underflow when it is squared.
constexpr float SmallestAmplitude = 1e-18F;

// Calls visit(slice sample, trace sample, weight) wherever the window of a slice lies on the trace.
template <class Trace, class Visit>
void forEachOverlap(KAJmat<float>& slices, Trace& trace, const KAJvec<float>& window, int sliceInterval,
                    Visit visit)
{
    for (int slice = 0; slice < slices.rows; ++slice) {
        // Puts window sample size / 2, the peak, on trace sample slice * sliceInterval. A window
        // of 5 starts at -2 for slice 0, so its first two samples are skipped.
        const int start = slice * sliceInterval - window.size() / 2;
        const int end = std::min({window.size(), slices.cols, trace.size() - start});
        for (int sample = std::max(-start, 0); sample < end; ++sample)
            visit(slices.m[slice][sample], trace.p[start + sample], window.p[sample]);
    }
}

} // namespace

void gaborWindow(int length, float power, KAJvec<float>& window, float edge)
{
    const int peak = length / 2;
    window.resize(length);
    for (int sample = 0; sample < length; ++sample) {
        const float distance = static_cast<float>(std::abs(sample - peak));
        // At sample 0 the distance equals `peak` and the exponent is log(edge). A length of 1 has
        // peak 0, but its only sample takes the other branch, so nothing divides by zero.
        window[sample] =
            sample == peak ? 1 : std::exp(distance * (std::log(edge) / static_cast<float>(peak)));
    }
    window *= 1 / sum(window);
    if (power < 1)
        pow(window, power, window);
}

void gaborTransform(const KAJvec<float>& trace, const KAJvec<float>& window, int fftLength,
                    KAJmat<float>& work, KAJmat<numerics::complex>& spectra, int sliceInterval)
{
    sliceInterval = std::max(sliceInterval, 1);
    // Ten samples at an interval of 3 give slices around 0, 3, 6 and 9.
    const int sliceCount = trace.empty() ? 0 : (trace.n - 1) / sliceInterval + 1;
    // The zeros remain wherever the window hangs over the trace's ends or is shorter than the
    // transform.
    work.assign(sliceCount, fftLength >= 1 ? fftLength : numerics::pfa_valid_length_even(window.n), 0);
    forEachOverlap(work, trace, window, sliceInterval,
                   [](float& sliced, float sample, float weight) { sliced = weight * sample; });
    rfft2(work, Forward, spectra, AlongRows);
}

void gaborInverse(KAJmat<numerics::complex>& spectra, const KAJvec<float>& window, KAJmat<float>& work,
                  KAJvec<float>& trace, int sliceInterval)
{
    irfft2(spectra, Inverse, work, AlongRows);
    sliceInterval = std::max(sliceInterval, 1);
    const int covered = spectra.rows < 1 ? 0 : detail::blockSize(spectra.rows - 1, sliceInterval) + 1;
    // The slices are summed into the trace, so it must start at zero. Eleven samples at an
    // interval of 3 have their last centre at 9; keeping the longer length preserves sample 10.
    trace.assign(sliceInterval == 1 ? covered : std::max(covered, trace.n), 0);
    forEachOverlap(work, trace, window, sliceInterval,
                   [](float sliced, float& sample, float weight) { sample += weight * sliced; });
}

KAJvec<float> frequencySliceWindow(float frequency, int length, float intervalMs)
{
    const auto radiansPerSecond = static_cast<float>(std::numbers::pi * frequency);
    KAJvec<float> wavelet(length);
    for (int sample = 0; sample < length; ++sample) {
        // At 25 Hz and 4 ms, one sample from the centre gives an angle of 0.314 and an amplitude
        // of 0.727.
        const float time = static_cast<float>(sample - (length - 1) / 2) * intervalMs * SecondsPerMillisecond;
        const float angle = radiansPerSecond * time;
        const float amplitude = (1 - 2 * angle * angle) * std::exp(-angle * angle);
        wavelet[sample] = std::abs(amplitude) >= SmallestAmplitude ? amplitude : 0;
    }
    return wavelet;
}

} // namespace kaj
