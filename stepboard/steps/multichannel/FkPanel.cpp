/*
 * Takes a record into the frequency-wavenumber domain, multiplies it by masks and brings it back.
 * FkTimeAxis::Shape first settles the transform length and the AGC window, or returns a refusal.
 * Load then fills the panel and keeps the gains, ApplyMask scales the spectrum in place with masks
 * such as BuildFrequencyMask makes, and Store transforms back and divides the gains out. Store
 * consumes the spectrum, so another result needs another Load.
 */
#include "steps/multichannel/FkPanel.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/Smoothing.h"
#include "steps/kit/PanelExtension.h"
#include "voklib/seismic/SeismicRecord.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using numerics::Along;
using numerics::complex;

namespace {

/// Zeros of this shape, in the array's own memory where it has the shape already.
template <class T>
void ZerosOfShape(numerics::WorkArray<T, 2>& array, int fastest, int slowest)
{
    // A reused array still holds the last record's values, so it is cleared here.
    if (array.view().columns() == fastest && array.view().rows() == slowest)
        array.fill(T{});
    else
        array = numerics::WorkArray<T, 2>(fastest, slowest);
}

} // namespace

void FkPanel::Load(const SeismicRecord& input, int timeLength, int wavenumbers, int agcSamples)
{
    // Kept for Store, which must divide the gains out exactly when they were applied here.
    m_agc = agcSamples > 0;
    // Traces and samples beyond the record's own stay zero and form the extension, so timeLength
    // and wavenumbers must be no smaller than the record.
    ZerosOfShape(m_panel, timeLength, wavenumbers);
    const int traces = input.TraceCount();
    const int samples = input.SamplesPerTrace();
    ZerosOfShape(m_gains, samples, m_agc ? traces : 0);
    std::vector<float> buffer(samples);
    for (int trace = 0; trace < traces; ++trace) {
        input[trace].GetSamples(buffer);
        if (m_agc) {
            numerics::running_abs_mean(buffer, agcSamples, agcSamples, m_gains[trace]);
            std::ranges::transform(buffer, m_gains[trace], buffer.begin(), std::multiplies());
        }
        std::ranges::transform(buffer, m_panel[trace].begin(), [](float sample) { return complex(sample); });
    }
    for (const Along direction : {Along::Rows, Along::Columns})
        numerics::pfa_2d_complex(1, direction, m_panel);
}

void FkPanel::ApplyMask(int column, std::span<const float> mask)
{
    const int timeLength = m_panel.columns();
    // Wavenumber c pairs with -c, taken modulo the count: of 8, column 3 mirrors column 5 and
    // column 0 itself. Rows pair alike, so at a timeLength of 10 row 3 goes with row 7. Scaling
    // both by the same real factor keeps the filtered traces real.
    const int mirror = (Wavenumbers() - column) % Wavenumbers();
    for (int row = 0; row < MaskLength(); ++row) {
        m_panel[column][row] *= mask[row];
        m_panel[mirror][(timeLength - row) % timeLength] *= mask[row];
    }
}

void FkPanel::Store(SeismicRecord& output)
{
    // The passes undo those of Load in reverse order, with the opposite sign.
    for (const Along direction : {Along::Columns, Along::Rows})
        numerics::pfa_2d_complex(-1, direction, m_panel);
    numerics::pfa_scale(m_panel.span());

    std::vector<float> buffer(output.SamplesPerTrace());
    for (int trace = 0; trace < output.TraceCount(); ++trace) {
        // The extension is cut off here, and the imaginary part, which holds no signal, is
        // dropped.
        std::ranges::transform(m_panel[trace].first(buffer.size()), buffer.begin(),
                               [](complex value) { return value.real(); });
        if (m_agc) {
            for (std::size_t sample = 0; sample < buffer.size(); ++sample) {
                const float gain = m_gains[trace][sample];
                // A gain of 0 wiped the sample out in Load, so it comes back as 0 instead of
                // dividing by zero.
                buffer[sample] = gain == 0 ? 0 : buffer[sample] / gain;
            }
        }
        output[trace].SetSamples(buffer);
    }
}

// With 100 values, first 20, last 60 and taper 10, the mask falls from 1 at 15 to 0 at 25, stays 0
// up to 55 and rises to 1 at 65, passing 0.5 at 20 and 60.
void BuildFrequencyMask(int first, int last, int taper, bool pass, std::span<float> mask)
{
    const int count = static_cast<int>(mask.size());
    std::ranges::fill(mask, 1.0F);
    // Edges this far beyond the mask place its ramps as any farther ones would.
    const qint64 reach = qint64{count} + std::max(taper, 0) + 1;
    first = static_cast<int>(std::clamp<qint64>(first, -reach, reach));
    last = static_cast<int>(std::clamp<qint64>(last, -reach, reach));
    const int half = taper / 2;
    const int fallStart = std::max(first - half, 0);
    // A rising ramp that would run past the mask is moved down to end on its last value: with 100
    // values, last 97 and taper 10 it covers 89 to 99.
    const int riseCandidate = last - half + taper > count ? count - taper - 1 : last - half;
    const int riseStart = std::max(fallStart, riseCandidate);
    // In a zone narrower than the taper the ramps shrink to meet without overlapping: first 20,
    // last 24 and taper 10 give starts 15 and 19 and a width of 4. The minimum of 1 keeps the
    // division by width defined.
    const int width = std::max(1, std::min(riseStart - fallStart, taper));
    const auto put = [&](int index, float value) {
        if (index >= 0 && index < count)
            mask[index] = value;
    };
    // A zone that reaches 0 Hz or the last frequency has no ramp there, so that a zone of every frequency
    // takes everything.
    const bool fromZero = first <= 0, toTop = last >= count - 1;
    for (int i = 0; i <= width; ++i) {
        const auto rise = static_cast<float>((1 - std::cos(std::numbers::pi * i / width)) / 2);
        if (!fromZero)
            put(fallStart + i, 1 - rise);
        if (!toTop)
            put(riseStart + i, rise);
    }
    const int zoneEnd = toTop ? count - 1 : riseStart;
    for (int index = fromZero ? 0 : fallStart + width; index <= zoneEnd; ++index)
        put(index, 0);
    if (pass)
        std::ranges::transform(mask, mask.begin(), [](float value) { return 1 - value; });
}

// Rounds the quarter up, so 8 gives 2 and 9 gives 3; a negative count gives 0.
int FkExtension(int count) { return (std::max(count, 0) + 3) / 4; }

// The axis is filled step by step, so after a refusal it may hold just part of its values.
QString FkTimeAxis::Shape(int samples, float interval, bool agc, float agcLength, FkTimeAxis& axis)
{
    const int own = numerics::pfa_valid_length_even(samples);
    axis.Length = ExtendedLength(samples, FkExtension(samples), TransformParity::Even);
    if (own < samples || axis.Length == 0)
        return "the traces are too long for the transform";
    // With a Length of 1250 against 1000 for the traces alone the scale is 1.25, and Ramp turns 20
    // frequency samples into 25.
    axis.RampScale = static_cast<double>(axis.Length) / own;
    axis.FrequencyStep = 1 / (static_cast<float>(axis.Length) * interval / 1000);
    // The length is cut to whole samples: at 4 ms, 7 ms gives 1, which is refused with the AGC on,
    // and 11 ms gives 2.
    const int agcSamples = numerics::truncate_to(agcLength / interval);
    if (agc && agcSamples < 2)
        return QString("AgcLength must be at least two sample intervals, %1 ms, not %2")
            .arg(2 * interval)
            .arg(agcLength);
    axis.AgcSamples = agc ? agcSamples : 0;
    return {};
}

int FkTimeAxis::Ramp(int taperLength) const { return numerics::round_to<int>(taperLength * RampScale); }
