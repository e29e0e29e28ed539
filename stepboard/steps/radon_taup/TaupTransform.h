// What the forward and inverse tau-p steps share: the band window over FFT bins, the offset interval of
// a gather, and the transforms of trace rows to the band's spectra and back. Spectra hold only the band:
// column k is bin FirstBin + k. The way back is scaled so that rows taken to their band and back are the
// rows, band-passed: neither the FFT length nor the missing negative frequencies change the amplitude.
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <QString>

#include <span>
#include <vector>

struct TaupBand
{
    int FirstBin = 0;
    std::vector<float> Window; ///< Element m weighs bin FirstBin + m.

    int Length() const { return static_cast<int>(Window.size()); }
    /// Radians per sample of band column k.
    float Frequency(int column, float radiansPerBin) const
    {
        return static_cast<float>(FirstBin + column) * radiansPerBin;
    }
};

/// Why a high cut cannot serve traces of this sample interval, ms: it lies above their Nyquist frequency.
/// Empty when it can.
QString HighCutObjection(float highCut, float sampleInterval);

/// Cosine flanks from the low cut to the low pass and from the high pass to the high cut, in Hz; the bin of
/// the high cut ends the band at 0. The corners must not decrease.
TaupBand MakeTaupBand(float lowCut, float lowPass, float highPass, float highCut, float binSpacing);

/// The median of the differences of consecutive offsets, the upper of two middle ones; 0 for one offset.
float OffsetInterval(std::span<const float> offsets);

/// The FFT length of both steps: the power of two at or above 1.2 times the trace.
int TaupFftLength(int samplesPerTrace);

/// How many rows a piece of shared work hands the transforms below at least: they take two rows at a time.
inline constexpr int TransformRowsAPiece = 2;

/// Rows of samples to their band spectra (exponent +1), zero-padded to `fftLength`.
void BandSpectra(numerics::MatrixView<const float> rows, int fftLength, int firstBin,
                 numerics::MatrixView<numerics::complex> spectra);
/// Band spectra to rows: the band's bins of an otherwise zero spectrum, exponent -1, real parts, scaled by
/// 2 / `fftLength` (1 / `fftLength` for bin 0 and the Nyquist bin), the inverse of `BandSpectra` for real
/// rows.
void RowsFromBand(numerics::MatrixView<const numerics::complex> spectra, int fftLength, int firstBin,
                  numerics::MatrixView<float> rows);
/// Rows `first` to `end` of a matrix.
template <class T>
numerics::MatrixView<T> RowsOf(numerics::MatrixView<T> matrix, int first, int end)
{
    return numerics::matrix_view(matrix[first].data(), end - first, matrix.columns());
}

/// Every row times the window.
void ApplyWindow(const TaupBand& band, numerics::MatrixView<numerics::complex> spectra);
