#include "steps/migration/KirchhoffWaveletFilter.h"

#include "numerics/Pfa.h"
#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

/// The turns to twelve decimals, as the post-stack migration has always used them.
constexpr float LineTurn = 0.785398163397F;
constexpr float AreaTurn = 1.570796326795F;

} // namespace

KirchhoffWaveletFilter::KirchhoffWaveletFilter(Shape shape, int samples, double interval)
    : m_shape(shape), m_samples(samples), m_interval(interval)
{
    const int wanted = 2 * samples;
    m_length = samples > 0 && wanted > 0 ? numerics::pfa_valid_length_even(wanted) : 0;
    if (m_length < wanted)
        m_length = 0;
}

float KirchhoffWaveletFilter::Turn(Aperture aperture)
{
    return aperture == Aperture::Line ? LineTurn : AreaTurn;
}

void KirchhoffWaveletFilter::Apply(Aperture aperture, std::span<float> trace) const
{
    kaj::phaseShiftTrace(trace, trace, Turn(aperture));
}

// The transform of the forward sign +1 puts e^{+iωt} in its positive bins, so (-iω)^p turns them by +pπ/2.
void KirchhoffWaveletFilter::Apply(Aperture aperture, std::span<const double> samples,
                                   std::span<double> filtered, std::vector<double>& work) const
{
    if (m_shape == Shape::Phase) {
        std::vector<float> single(static_cast<std::size_t>(m_length), 0.0F);
        std::ranges::transform(samples, single.begin(),
                               [](double value) { return static_cast<float>(value); });
        Apply(aperture, single);
        std::ranges::transform(single.begin(), single.begin() + static_cast<std::ptrdiff_t>(filtered.size()),
                               filtered.begin(), [](float value) { return double{value}; });
        return;
    }
    const auto length = static_cast<std::size_t>(m_length);
    work.assign(length, 0.0);
    std::ranges::copy(samples, work.begin());
    std::vector<std::complex<double>> spectrum(length / 2 + 1);
    numerics::pfa_r2c_d(1, work, spectrum);
    const double power = aperture == Aperture::Line ? 0.5 : 1.0;
    const std::complex<double> turn = std::polar(1.0, power * std::numbers::pi / 2);
    const double step = 2 * std::numbers::pi / (static_cast<double>(length) * m_interval);
    spectrum[0] = 0;
    for (std::size_t k = 1; k < spectrum.size(); ++k)
        spectrum[k] *= std::pow(step * static_cast<double>(k), power) * turn;
    // At Nyquist the spectrum of a real trace is real: it keeps the real part of the turn.
    if (length % 2 == 0)
        spectrum.back() = spectrum.back().real();
    numerics::pfa_c2r_d(-1, spectrum, work, true);
    std::copy_n(work.begin(), filtered.size(), filtered.begin());
}
