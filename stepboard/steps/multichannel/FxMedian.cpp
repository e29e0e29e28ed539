#include "steps/multichannel/FxMedian.h"

#include "voklib/kernels/MedianFilters.h"

void ReplaceAmplitudesByMedians(kaj::KAJmat<std::complex<float>>& spectra, int rows, int columns,
                                kaj::KAJmat<float>& amplitudes, kaj::KAJmat<float>& medians)
{
    if (spectra.empty())
        return;
    if (amplitudes.rows != spectra.rows || amplitudes.cols != spectra.cols)
        amplitudes = kaj::KAJmat<float>(spectra.rows, spectra.cols);
    for (int row = 0; row < spectra.rows; ++row) {
        for (int column = 0; column < spectra.cols; ++column)
            amplitudes.m[row][column] = std::abs(spectra.m[row][column]);
    }
    kaj::medfilt2(amplitudes, medians, rows, columns);
    for (int row = 0; row < spectra.rows; ++row) {
        for (int column = 0; column < spectra.cols; ++column) {
            const float amplitude = amplitudes.m[row][column];
            spectra.m[row][column] *= medians.m[row][column] / (amplitude == 0 ? 1.0F : amplitude);
        }
    }
}
