/*
 * Holds the parts that the f-x median filters share: the amplitude median itself, the weights of
 * the time aperture, the placing of the panes and the parameter rows with their refusals. The
 * functions keep no state; work matrices belong to the caller. PaneHeightObjection returns an
 * empty text for a height that will do, while EmptyApertureObjection just words a refusal that the
 * WindowStart row decides on.
 */
#include "steps/multichannel/FxMedian.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "voklib/containers/FxTransform.h"
#include "voklib/kernels/MedianFilters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void ReplaceAmplitudesByMedians(kaj::KAJmat<std::complex<float>>& spectra, int rows, int columns,
                                kaj::KAJmat<float>& amplitudes, kaj::KAJmat<float>& medians)
{
    if (spectra.empty())
        return;
    // Every element is overwritten below, so storage of the right shape needs no clearing.
    if (amplitudes.rows != spectra.rows || amplitudes.cols != spectra.cols)
        amplitudes = kaj::KAJmat<float>(spectra.rows, spectra.cols);
    for (int row = 0; row < spectra.rows; ++row) {
        for (int column = 0; column < spectra.cols; ++column)
            amplitudes.m[row][column] = std::abs(spectra.m[row][column]);
    }
    // The medians come from a separate copy of the amplitudes, so values already replaced don't
    // enter the windows of later ones.
    kaj::medfilt2(amplitudes, medians, rows, columns);
    for (int row = 0; row < spectra.rows; ++row) {
        for (int column = 0; column < spectra.cols; ++column) {
            const float amplitude = amplitudes.m[row][column];
            // A real factor changes the length and not the phase: 3+4i has amplitude 5, and a
            // median of 10 makes it 6+8i. For amplitude 0 the divisor 1 avoids 0/0, and the
            // product stays 0.
            spectra.m[row][column] *= medians.m[row][column] / (amplitude == 0 ? 1.0F : amplitude);
        }
    }
}

QString PaneHeightObjection(float paneHeight, float sampleInterval, int traceSamples)
{
    // The transform itself judges the rounded height, so this check can't drift from what it
    // accepts.
    if (kaj::FxTransform(traceSamples, numerics::round_to(paneHeight / sampleInterval)).valid())
        return {};
    // The limits lie where rounding changes the sample count: at 4 ms and 1000 samples, 2 ms still
    // rounds to one sample, while 3998 ms would round to all 1000.
    return QString("PanesHeight must be at least one sample interval and shorter than the traces: from %1 to "
                   "less than %2 ms at the input's %3 ms and %4 samples, not %5")
        .arg(0.5 * sampleInterval)
        .arg((traceSamples - 0.5) * sampleInterval)
        .arg(sampleInterval)
        .arg(traceSamples)
        .arg(paneHeight);
}

// On an axis from 0 ms at 4 ms, start 400, end 800 and taper 80 give first 90, last 210 and 20
// ramp samples. The lead-in runs from 0 at sample 90 to nearly 1 at 109, with 0.5 at 100, which is
// 400 ms; the lead-out has 0.5 at 200 and 0 at 210.
kaj::KAJvec<float> ApertureWeights(const TraceAxis& axis, float start, float end, float taper)
{
    const int samples = axis.Samples;
    // The aperture and its ramps stand where the rows put them, on the trace's axis or beyond it: the part
    // that lies before the first sample or after the last falls away, and the ramp within the trace keeps
    // its weights, so that WindowEnd stays the 50 % point of the lead-out wherever it lies.
    const int first = axis.NearestSample(start - taper / 2);
    const int last = axis.NearestSample(end + taper / 2);
    // With 0 ramp samples neither loop below runs, so falling doesn't divide by zero.
    const int taperSamples = std::max(0, numerics::round_to(taper / axis.Interval));

    kaj::KAJvec<float> weights(samples, 0.0F);
    for (int sample = std::max(0, first); sample <= std::min(samples - 1, last); ++sample)
        weights[sample] = 1;
    const auto falling = [&](int k) {
        return 0.5F + 0.5F * std::cos(std::numbers::pi_v<float> * static_cast<float>(k + 1) /
                                      static_cast<float>(taperSamples));
    };
    // A ramp that reaches past either end of the trace is cut there.
    const auto set = [&](int sample, float weight) {
        if (sample >= 0 && sample < samples)
            weights[sample] = weight;
    };
    for (int k = 0; k < taperSamples; ++k)
        set(first + k, falling(taperSamples - 1 - k));
    // Written second, so where a taper longer than the aperture makes the ramps overlap, the
    // lead-out's weights stand.
    for (int k = 0; k < taperSamples; ++k)
        set(last - taperSamples + 1 + k, falling(k));
    return weights;
}

QString EmptyApertureObjection(float start, float end)
{
    return QString("with UseWindow on, WindowStart must be below WindowEnd, at %1, not %2")
        .arg(end)
        .arg(start);
}

int PaneLeadingSamples(const TraceAxis& axis, int hop)
{
    const int firstFromZero = -axis.NearestSample(0);
    if (firstFromZero >= 0)
        return firstFromZero;
    // The remainder of a negative number is negative or 0 in C++, hence the added hop. For a first
    // sample 25 intervals before 0 ms and a hop of 10, -5 becomes 5: the pane opens at -30. The
    // outer remainder turns a full hop back into 0. The hop must be positive.
    return (firstFromZero % hop + hop) % hop;
}

void DescribePanesAndAperture(ParameterTable& table, const PaneAndApertureRows& rows)
{
    table.Add("PanesHeight", rows.PanesHeight, "height of the overlapping time panes, ms")
        .Needs("at least one sample interval, and shorter than the traces");
    table.Add("UseWindow", rows.UseWindow, "filter only the aperture from WindowStart to WindowEnd");
    table
        .Add("WindowStart", rows.WindowStart,
             "start of the aperture, the middle of its lead-in taper, ms on the trace's axis")
        .Below("WindowEnd")
        .CheckedIf(rows.UseWindow, "with UseWindow on")
        .Otherwise(EmptyApertureObjection(rows.WindowStart, rows.WindowEnd));
    table.Add("WindowEnd", rows.WindowEnd,
              "end of the aperture, the middle of its lead-out taper, ms on the trace's axis");
    table.Add("TaperLength", rows.TaperLength, "length of each taper of the aperture, ms")
        .AtLeast(0)
        .CheckedIf(rows.UseWindow, "with UseWindow on");
}
