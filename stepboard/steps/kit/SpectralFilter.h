// Filters traces in the frequency domain: pads one with zeros, transforms it, multiplies the spectrum and
// transforms back. Filtering is circular over Length() samples. A spectrum has the bins from zero
// frequency to Nyquist, with the forward kernel exp(+i w t); negative frequencies follow by symmetry.
//
//     m_filter = SpectralFilter(SamplesPerTrace());        // InitializeJob
//     m_filter.Apply(m_gains, samples);                    // for each trace
//
//     m_filter.Load(samples);                              // or one trace through several filters
//     m_filter.Filter(m_lowBand, low);
//     m_filter.Filter(m_highBand, high);
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <optional>
#include <span>
#include <vector>

class SpectralFilter
{
public:
    using Spectrum = numerics::WorkArray<numerics::complex>;

    SpectralFilter() = default;
    /// Pads to the shortest even transform length not below `minimumLength`; throws if there is none.
    explicit SpectralFilter(std::ptrdiff_t minimumLength);
    /// The length that the constructor would pad to; none where it would throw.
    static std::optional<int> PaddedLength(std::ptrdiff_t minimumLength);

    int Length() const { return static_cast<int>(m_padded.size()); }
    int BinCount() const { return Length() / 2 + 1; }
    /// Hertz, for a sample interval in milliseconds.
    float BinSpacing(float sampleInterval) const
    {
        return 1000 / (static_cast<float>(Length()) * sampleInterval);
    }

    /// The unscaled spectrum of up to Length() samples. That of a filter's coefficients is its response.
    void Transform(std::span<const float> samples, std::span<numerics::complex> spectrum);
    /// The inverse of Transform. It gives as many of the Length() samples as `result` holds.
    void TransformBack(std::span<const numerics::complex> spectrum, std::span<float> result);

    /// Transforms a trace and keeps its spectrum for Filter.
    std::span<const numerics::complex> Load(std::span<const float> samples);
    /// The loaded trace times BinCount() gains, or a response. Gains of 1 give the trace back.
    void Filter(std::span<const float> gains, std::span<float> result);
    void Filter(std::span<const numerics::complex> response, std::span<float> result);

    /// Both in one, in place.
    template <class Response>
    void Apply(const Response& response, std::span<float> samples)
    {
        Load(samples);
        Filter(response, samples);
    }

private:
    numerics::WorkArray<float> m_padded;
    Spectrum m_loaded, m_product;
};

/// Turns gains for Filter into those of a curve that passes positive frequencies alone. Every bin between
/// zero frequency and Nyquist also stands for its negative twin, and so is halved.
void PassPositiveFrequenciesOnly(std::span<float> gains);

/// A transform length for designing a zero-phase filter that may ring for longer than a trace of `samples`:
/// `spanMs` at `interval` ms, or the longest transform below that, and at least twice the trace.
std::ptrdiff_t FineGridLength(std::ptrdiff_t samples, float interval, double spanMs);

/// The gains over `transform`'s bins of the zero-phase filter whose gains `fineGains` lie over `fine`'s, cut
/// to the lags shorter than `samples`, the only ones that a trace of `samples` meets. Applied by `transform`,
/// at least twice `samples` long, they filter such a trace as over zeros without end: what the filter rings
/// past one end of the trace does not come round to the other, however long it rings.
std::vector<float> GainsOfTheTracesLags(SpectralFilter& fine, std::span<const float> fineGains,
                                        SpectralFilter& transform, std::ptrdiff_t samples);
