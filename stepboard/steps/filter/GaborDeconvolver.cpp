#include "steps/filter/GaborDeconvolver.h"

#include "numerics/Smoothing.h"
#include "voklib/containers/Convolution.h"
#include "voklib/containers/Fft.h"
#include "voklib/containers/Sorting.h"
#include "voklib/kernels/Gabor.h"
#include "voklib/kernels/MedianFilters.h"

#include <algorithm>
#include <cmath>

using numerics::complex;

namespace {

constexpr int Forward = -1, Inverse = 1;
/// The window is applied twice, in the transform and in its inverse.
constexpr float WindowPower = 0.5F;
constexpr float WindowEdge = 0.01F;
/// The share of the estimate's peak that is added to all of it, which bounds the gain.
constexpr double Stabilization = 1e-6;

float Floor(const KAJmat<float>& estimate)
{
    return static_cast<float>(Stabilization * std::ranges::max(estimate));
}

} // namespace

GaborDeconvolver::GaborDeconvolver(const Design& design)
    : m_design(design), m_trace(design.SamplesPerTrace),
      m_amplitudes((design.SamplesPerTrace - 1) / design.SliceSamples + 1, design.Frequencies),
      m_estimate(m_amplitudes), m_logSpectra(m_amplitudes.rows, m_amplitudes.cols)
{
    // Scaled so that the squared windows of successive slices sum to about 1.
    kaj::gaborWindow(design.WindowSamples, WindowPower, m_window, WindowEdge);
    for (float& weight : m_window)
        weight *= std::sqrt(static_cast<float>(design.SliceSamples));

    if (IsHyperbolic())
        FindHyperbolicPath();
}

bool GaborDeconvolver::IsHyperbolic() const
{
    return m_design.Method == Smoothing::HyperbolicMean || m_design.Method == Smoothing::HyperbolicMedian;
}

void GaborDeconvolver::PlaceOn(float startTime)
{
    if (startTime == m_startTime)
        return;
    m_startTime = startTime;
    if (IsHyperbolic())
        FindHyperbolicPath();
}

// The time of a slice is its time on the trace's axis, in a unit of a sample interval a slice: that scale
// leaves the order of the cells as it is. A slice before 0 ms counts as one at 0 ms, as the first slice of a
// trace from 0 does.
void GaborDeconvolver::FindHyperbolicPath()
{
    const float slicesBefore =
        m_startTime / (m_design.SampleInterval * static_cast<float>(m_design.SliceSamples));
    KAJmat<float> products(m_amplitudes.rows, m_amplitudes.cols);
    for (int row = 0; row < products.rows; ++row) {
        const float time = std::max(slicesBefore + static_cast<float>(row), 0.0F) * m_design.SampleInterval;
        for (int column = 0; column < products.cols; ++column)
            products.m[row][column] = time * (static_cast<float>(column) * m_design.BinSpacing);
    }
    m_path = kaj::index(flatten(products));
    m_alongPath.resize(m_path.n);
}

void GaborDeconvolver::Apply(std::span<float> samples)
{
    std::ranges::copy(samples, m_trace.begin());
    kaj::gaborTransform(m_trace, m_window, m_design.FftLength, m_slices, m_spectra, m_design.SliceSamples);
    padcopy(m_spectra, m_spectra.rows, m_design.Frequencies, m_block);

    if (EstimateWavelet())
        DivideByMinimumPhase();

    padcopy(m_block, m_spectra.rows, m_spectra.cols, m_spectra);
    kaj::gaborInverse(m_spectra, m_window, m_slices, m_trace, m_design.SliceSamples);
    std::ranges::copy(m_trace, samples.begin());
}

// False when smoothing leaves no amplitude to divide by, as on a silent trace.
bool GaborDeconvolver::EstimateWavelet()
{
    std::ranges::transform(m_block, m_amplitudes.begin(), numerics::complex_abs);
    SmoothAmplitudes();

    const float peak = std::ranges::max(m_estimate);
    if (!(peak > 0))
        return false;
    for (float& amplitude : m_estimate)
        amplitude = std::max(amplitude / peak, 0.0F);

    if (m_design.WaveletColumns)
        MultiplyByAverageWavelet();
    return Floor(m_estimate) > 0;
}

void GaborDeconvolver::SmoothAmplitudes()
{
    switch (m_design.Method) {
    case Smoothing::HyperbolicMean:
        for (int place = 0; place < m_path.n; ++place)
            m_alongPath.p[place] = m_amplitudes.data()[m_path.p[place]];
        kaj::smooth1(m_alongPath, m_design.PathLength, m_smoothedAlongPath);
        m_estimate.setsubset(m_path, m_smoothedAlongPath);
        break;
    case Smoothing::HyperbolicMedian:
        kaj::medfiltdim(m_amplitudes, m_path, m_estimate, m_design.PathLength, true);
        break;
    case Smoothing::BoxMean:
        kaj::smooth2(m_amplitudes, m_design.BoxRows, 1, m_estimate);
        numerics::boxcar_smooth(m_estimate.view(), m_design.BoxColumns);
        break;
    case Smoothing::BoxMedian:
        kaj::medfilt2(m_amplitudes, m_estimate, m_design.BoxRows, m_design.BoxColumns);
        break;
    }
}

// What the attenuation leaves unexplained, averaged over time. A cell without an estimate counts as 0.
void GaborDeconvolver::MultiplyByAverageWavelet()
{
    m_averageWavelet.assign(m_estimate.cols, 0);
    for (int row = 0; row < m_estimate.rows; ++row) {
        for (int column = 0; column < m_estimate.cols; ++column) {
            const float residual = m_amplitudes.m[row][column] / m_estimate.m[row][column];
            if (std::isfinite(residual))
                m_averageWavelet.p[column] += residual;
        }
    }
    for (float& amplitude : m_averageWavelet)
        amplitude /= static_cast<float>(m_estimate.rows);
    numerics::boxcar_smooth(m_averageWavelet, *m_design.WaveletColumns);

    for (int row = 0; row < m_estimate.rows; ++row)
        std::ranges::transform(m_estimate.rowSpan(row), m_averageWavelet, m_estimate.m[row],
                               std::multiplies());
}

// Folding the cepstrum of each slice onto its causal half gives the logarithm of the minimum-phase spectrum.
void GaborDeconvolver::DivideByMinimumPhase()
{
    std::ranges::transform(m_estimate, m_logSpectra.begin(), [floor = Floor(m_estimate)](float amplitude) {
        return complex(std::log(amplitude + floor));
    });
    kaj::fft2(m_logSpectra, Inverse, kaj::AlongRows);
    const int half = m_logSpectra.cols / 2;
    for (int row = 0; row < m_logSpectra.rows; ++row) {
        const std::span<complex> cepstrum = m_logSpectra.rowSpan(row);
        for (complex& causal : cepstrum.subspan(1, half - 1))
            causal *= 2;
        std::ranges::fill(cepstrum.subspan(half + 1), complex());
    }
    kaj::fft2(m_logSpectra, Forward, kaj::AlongRows);

    std::ranges::transform(m_block, m_logSpectra, m_block.begin(), [](complex cell, complex logarithm) {
        return numerics::complex_divide(cell, numerics::complex_exp(logarithm));
    });
}
