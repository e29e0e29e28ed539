/*
 * Cuts each trace into overlapping windows, transforms them with rfft2, and rebuilds the traces by
 * adding the tapered inverse transforms. setup fixes the window starts, lengths and tapers that
 * both directions rely on, so a spectrum has to be inverted under the setup that produced it.
 * forward runs setup again when the trace length changes; both directions use `blk` as scratch
 * space.
 */
#include "voklib/containers/FxTransform.h"

#include "numerics/PfaLengths.h"
#include "voklib/containers/Fft.h"

#include <algorithm>
#include <cmath>

namespace kaj {

void FxTransform::setup(int traceSamples, int windowLength, int zerosAfter)
{
    nt = traceSamples;
    wlen = windowLength;
    extension = std::max(0, zerosAfter);
    if (wlen < 1 || wlen >= nt)
        return;

    span = numerics::pfa_valid_length_even(wlen);
    nfft = extension > 0 ? std::max(span, numerics::pfa_valid_length_even(span + extension)) : span;
    nf = nfft / 2 + 1;
    tlen = wlen / 2;
    hop = wlen - tlen;
    // For nt = 100, wlen = span = 16 and hop = 8 this gives 83 / 8 + 2 = 12 windows. The last
    // starts at 88 and reaches past the end; its taper is 8 rising samples and lastflat = 4 ones.
    nwin = (nt - span - 1) / hop + 2;
    ncol = nwin * nf;
    start = ivec(nwin, 0);
    for (int window = 0; window < nwin; ++window)
        start[window] = window * hop;
    // Makes the next forward rebuild `pad`, whose width follows nfft.
    ntr = 0;

    const auto angle = static_cast<float>(3.141592653589793 / (tlen + 1));
    KAJvec<float> fall(tlen, 0.0F);
    // Falling and reversed values add up to one: for tlen = 3 they are 0.854, 0.5, 0.146 and
    // 0.146, 0.5, 0.854.
    for (int k = 0; k < tlen; ++k)
        fall[k] = 0.5F + 0.5F * std::cos(static_cast<float>(k + 1) * angle);

    lastflat = nt - start[nwin - 1] - tlen;
    taperFirst = KAJvec<float>(wlen, 1.0F);
    taperMid = KAJvec<float>(wlen, 1.0F);
    taperLast = KAJvec<float>(tlen + std::max(0, lastflat), 1.0F);
    for (int k = 0; k < tlen; ++k) {
        taperFirst[wlen - tlen + k] = fall[k];
        taperMid[wlen - tlen + k] = fall[k];
        taperMid[k] = fall[tlen - 1 - k];
        taperLast[k] = fall[tlen - 1 - k];
    }
    // A single window covers the trace, untapered.
    taperWhole = KAJvec<float>(nt, 1.0F);
}

const KAJvec<float>& FxTransform::taperOf(int window) const
{
    // Tested first, because a single window is also the last one and would otherwise get a rising
    // taper.
    if (nwin == 1)
        return taperWhole;
    if (window == nwin - 1)
        return taperLast;
    return window == 0 ? taperFirst : taperMid;
}

void FxTransform::forward(const KAJmat<float>& panel, KAJmat<std::complex<float>>& spec)
{
    if (panel.cols != nt)
        setup(panel.cols, wlen, extension);
    if (!valid() || panel.rows < 1) {
        spec = KAJmat<std::complex<float>>();
        return;
    }
    if (panel.rows != ntr || spec.rows != panel.rows || spec.cols != ncol) {
        ntr = panel.rows;
        spec = KAJmat<std::complex<float>>(ntr, ncol);
        pad = KAJmat<float>(ntr, nfft, 0.0F);
    }

    for (int window = 0; window < nwin; ++window) {
        const int first = start[window];
        const int length = window == 0 && nwin > 1 ? wlen : span;
        const int last = std::min(first + length - 1, nt - 1);
        // Windows can differ in length, so samples of the one before would otherwise remain in the
        // padding.
        pad.fill(0.0F);
        for (int row = 0; row < ntr; ++row)
            std::copy(panel.m[row] + first, panel.m[row] + last + 1, pad.m[row]);
        rfft2(pad, -1, blk, AlongRows);
        for (int row = 0; row < ntr; ++row)
            std::copy_n(blk.m[row], nf, spec.m[row] + window * nf);
    }
}

void FxTransform::inverse(const KAJmat<std::complex<float>>& spec, KAJmat<float>& panel)
{
    const int rows = spec.rows;
    if (!valid() || rows < 1 || spec.cols != ncol)
        return;
    panel.assign(rows, nt, 0.0F);

    KAJmat<float> samples;
    for (int window = 0; window < nwin; ++window) {
        blk.resize(rows, nf);
        for (int row = 0; row < rows; ++row)
            std::copy_n(spec.m[row] + window * nf, nf, blk.m[row]);
        irfft2(blk, 1, samples, AlongRows);

        const KAJvec<float>& taper = taperOf(window);
        const int first = start[window];
        // Stops at the taper's end, so whatever has moved into the zeros after the window is
        // dropped.
        const int length = std::min({taper.size(), nt - first, samples.cols});
        for (int row = 0; row < rows; ++row) {
            for (int k = 0; k < length; ++k)
                panel.m[row][first + k] += samples.m[row][k] * taper[k];
        }
    }
}

} // namespace kaj
