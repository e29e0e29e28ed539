// Takes a panel of traces (one a row) into the frequency domain window by window along time, and back.
// The windows overlap by half their length; the spectra of all windows stand side by side in one complex
// matrix with a row for each trace. On the way back each window is tapered and added, and the tapers of
// an overlap add up to one, so an unchanged spectrum gives the panel back. A window may be transformed
// with zeros after it, so that what a change of its spectrum moves beyond the window's ends falls in them
// rather than coming back at its other end.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <complex>

namespace kaj {

class FxTransform
{
public:
    FxTransform() = default;
    /// Windows of `wlen` samples over traces of `nt`, each transformed with at least `extension` zeros
    /// after it; without windows unless 1 <= wlen < nt.
    FxTransform(int nt, int wlen, int extension = 0) { setup(nt, wlen, extension); }

    void setup(int nt, int wlen, int extension = 0);
    /// Whether there are windows to transform.
    bool valid() const { return nwin > 0; }

    /// `spec` becomes traces x (windows x frequencies).
    void forward(const KAJmat<float>& panel, KAJmat<std::complex<float>>& spec);
    /// Does nothing unless `spec` has the columns of the windows set up; its rows are any traces.
    void inverse(const KAJmat<std::complex<float>>& spec, KAJmat<float>& panel);

    int ntr = 0;       ///< Traces of the last forward transform.
    int nt = 0;        ///< Samples per trace.
    int span = 0;      ///< Samples that a window after the first holds: the shortest even transform of wlen.
    int extension = 0; ///< Zeros asked for after a window.
    int nfft = 0;      ///< Transform length, even: span and the zeros after it.
    int nf = 0;        ///< Frequencies of a window, nfft / 2 + 1.
    int wlen = 0;      ///< Window length, samples.
    int tlen = 0;      ///< Overlap of two windows, wlen / 2.
    int hop = 0;       ///< From the start of one window to the next.
    int lastflat = 0;  ///< Ones at the end of the last window's taper.
    int nwin = 0;
    int ncol = 0; ///< Columns of the spectra: nwin x nf.
    ivec start;   ///< The first sample of each window.

private:
    const KAJvec<float>& taperOf(int window) const;

    KAJmat<float> pad;
    KAJmat<std::complex<float>> blk;
    KAJvec<float> taperFirst, taperMid, taperLast, taperWhole;
};

} // namespace kaj
