/*
 * Finds the residual moveout of a gather by trying a fan of coefficients. ScanGather stacks the
 * shifted traces for each trial, turns stack and energy into a panel of semblance by scan and
 * sample, smooths it, and takes its local maxima as picks. SelectPickChain then links compatible
 * picks into the sequence of greatest total weight, and BuildFunction interpolates that chain to a
 * coefficient for each sample. The work buffers are members reused from call to call, so one
 * object cannot serve two threads at once, and a returned chain is valid until the next selection.
 */
#include "steps/velocity/ResidualMoveoutScan.h"

#include "numerics/IndexSort.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Floor of the mean energy in a window; a silent window gives semblance 0 instead of 0 / 0.
constexpr float SmallestEnergy = 0.01F;
constexpr float WeightScale = 100;

/// to[j] = sum of from[j + o] over the window o = -length/2 ... length - length/2 - 1 that lies inside.
void WindowSums(std::span<const float> from, int length, std::span<float> to)
{
    // An even length reaches one sample further back than forward: 4 covers offsets -2 to 1, and 5
    // covers -2 to 2. Near the ends fewer samples are summed. The two spans must not overlap,
    // because the output is cleared first.
    const int count = static_cast<int>(from.size());
    std::ranges::fill(to, 0.0F);
    for (int offset = -(length / 2); offset < length - length / 2; ++offset) {
        const int first = std::max(0, -offset);
        const int end = std::min(count, count - offset);
        for (int j = first; j < end; ++j)
            to[j] += from[j + offset];
    }
}

} // namespace

void ResidualPicks::Clear()
{
    Times.clear();
    Coefficients.clear();
    Weights.clear();
}

void ResidualPicks::Add(float time, float coefficient, float weight)
{
    Times.push_back(time);
    Coefficients.push_back(coefficient);
    Weights.push_back(weight);
}

float ResidualPicks::Score() const
{
    if (Weights.empty())
        return 0;
    // The root mean square does not grow with the mere number of picks: weights 30 and 40 score
    // sqrt(2500 / 2), about 35.4.
    float squares = 0;
    for (const float weight : Weights)
        squares += weight * weight;
    return std::sqrt(squares / static_cast<float>(Weights.size()));
}

ResidualMoveoutScan::ResidualMoveoutScan(const ResidualScanSettings& settings) : m_settings(settings)
{
    const auto samples = static_cast<std::size_t>(settings.Samples);
    const auto cells = static_cast<std::size_t>(settings.Scans) * samples;
    m_coefficients.resize(static_cast<std::size_t>(settings.Scans));
    for (std::vector<float>* trace : {&m_stack, &m_energy, &m_squares, &m_numerator, &m_denominator})
        trace->resize(samples);
    for (std::vector<float>* panel : {&m_panel, &m_smoothed, &m_rowSums, &m_sorted})
        panel->resize(cells);
}

// In km², from metres.
float ResidualMoveoutScan::SquaredMaxOffset() const
{
    return m_settings.MaxOffset * m_settings.MaxOffset * 0.000001F;
}

bool ResidualMoveoutScan::CanScan(const ResidualMoveoutLaw& law) const
{
    // The long-offset factor vanishes where the largest offset equals the reference offset, and
    // both laws give 0 at offset 0. The quotient is then infinite, or no number if MaxShift is 0
    // too, and no fan can be laid out.
    return std::isfinite(std::abs(m_settings.MaxShift / law.Factor(SquaredMaxOffset())));
}

void ResidualMoveoutScan::ScanCoefficients(const ResidualMoveoutLaw& law, std::span<float> coefficients) const
{
    // The factor is negative beyond the reference offset; the absolute value keeps the fan
    // ascending. With 90 ms at 3 km under the standard law the largest coefficient is 90 / 9 = 10,
    // so five scans try -10, -5, 0, 5 and 10. One scan alone tries -10.
    const float largest = std::abs(m_settings.MaxShift / law.Factor(SquaredMaxOffset()));
    const int intervals = std::max(m_settings.Scans - 1, 1);
    for (int scan = 0; scan < m_settings.Scans; ++scan)
        coefficients[scan] =
            static_cast<float>(scan) * (largest - -largest) / static_cast<float>(intervals) + -largest;
}

bool ResidualMoveoutScan::ScanGather(numerics::MatrixView<const float> gather, std::span<const float> offsets,
                                     const ResidualMoveoutLaw& law, ResidualPicks& picks)
{
    const int samples = m_settings.Samples;
    m_shiftPerCoefficient.resize(offsets.size());
    // Coefficient times factor is in milliseconds; dividing by the interval here makes it a shift
    // in samples, worked out once per trace for all scans. The offsets are in kilometres, unlike
    // MaxOffset.
    for (std::size_t trace = 0; trace < offsets.size(); ++trace)
        m_shiftPerCoefficient[trace] = law.TraceFactor(offsets[trace]) / m_settings.SampleInterval;
    ScanCoefficients(law, m_coefficients);

    for (int scan = 0; scan < m_settings.Scans; ++scan) {
        std::ranges::fill(m_stack, 0.0F);
        std::ranges::fill(m_energy, 0.0F);
        for (int trace = 0; trace < gather.rows(); ++trace)
            ShiftAndSum(gather[trace], m_coefficients[scan] * m_shiftPerCoefficient[trace]);
        GatherSemblance(std::span(m_panel).subspan(static_cast<std::size_t>(scan) * samples, samples));
    }

    // The order matters: the median is that of the smoothed panel, and the peaks are sought in the
    // raised one.
    Smooth();
    RaiseToMedian();
    const auto [firstScan, lastScan] = UsableScans();
    PickPeaks(firstScan, lastScan);
    // Without a peak the caller's picks are left as they were.
    if (m_peaks.empty())
        return false;
    KeepHeaviest();

    // The picks come out by scan, or by weight after thinning, not by time. SelectPickChain links
    // a pick to one later in the list if its time is greater too, so they need sorting by time
    // before that.
    picks.Clear();
    for (const Peak& peak : m_keptPeaks)
        picks.Add(static_cast<float>(peak.Sample) * m_settings.SampleInterval, m_coefficients[peak.Scan],
                  peak.Weight);
    return true;
}

// Output sample j takes the trace at j - shift, interpolated linearly; where that lies outside, 0.
void ResidualMoveoutScan::ShiftAndSum(std::span<const float> trace, float shift)
{
    // A shift that is no number, as a trial of an infinite coefficient at offset 0 gives, moves the trace
    // past every sample.
    if (std::isnan(shift))
        return;
    const int samples = m_settings.Samples;
    const auto limit = static_cast<float>(samples - 1);
    // Holding the shift within samples - 1 keeps the conversion to int in range, also for an
    // infinite shift. It needs at least one sample, or the bounds would cross.
    shift = std::clamp(shift, -limit, limit);
    // Rounding down keeps both weights between 0 and 1 for negative shifts too: -1.25 gives whole
    // -2, later 0.75 and earlier 0.25, so output j is 0.75 of input j + 1 and 0.25 of input j + 2.
    const float whole = std::floor(shift);
    const int wholeShift = static_cast<int>(whole);
    const float later = shift - whole;
    const float earlier = 1 - later;
    float* const stack = m_stack.data();
    float* const energy = m_energy.data();
    const float* const input = trace.data();

    const int end = std::min(samples, samples + wholeShift);
    // A whole shift needs one input sample per output, so it can start one sample sooner than the
    // interpolation below, which also reads the sample before.
    if (later == 0) {
        for (int j = std::max(0, wholeShift); j < end; ++j) {
            const float value = input[j - wholeShift];
            stack[j] += value;
            energy[j] += value * value;
        }
        return;
    }
    for (int j = std::max(0, wholeShift + 1); j < end; ++j) {
        const float value = later * input[j - wholeShift - 1] + earlier * input[j - wholeShift];
        stack[j] += value;
        energy[j] += value * value;
    }
}

// The stack's power over the energy, each summed over the window; not divided by the number of traces.
void ResidualMoveoutScan::GatherSemblance(std::span<float> semblance)
{
    const int width = m_settings.SemblanceWidth;
    const float weight = 1 / static_cast<float>(width);
    for (std::size_t j = 0; j < m_stack.size(); ++j)
        m_squares[j] = m_stack[j] * m_stack[j];
    WindowSums(m_squares, width, m_numerator);
    WindowSums(m_energy, width, m_denominator);
    // The weight cancels in the quotient, but it makes the floor apply to the mean energy,
    // whatever the window width. Ten equal traces of amplitude 1 have squared stack 100 and energy
    // 10, hence semblance 10.
    for (std::size_t j = 0; j < semblance.size(); ++j)
        semblance[j] = (m_numerator[j] * weight) / std::max(m_denominator[j] * weight, SmallestEnergy);
}

// A box over SmoothingWidth scans by SmoothingLength samples, with zeros beyond the panel.
void ResidualMoveoutScan::Smooth()
{
    const int rows = std::max(m_settings.SmoothingWidth, 1);
    const int columns = std::max(m_settings.SmoothingLength, 1);
    if (rows == 1 && columns == 1) {
        m_smoothed = m_panel;
        return;
    }

    const int samples = m_settings.Samples;
    const int scans = m_settings.Scans;
    const auto row = [samples](std::vector<float>& panel, int scan) {
        return std::span(panel).subspan(static_cast<std::size_t>(scan) * samples, samples);
    };
    // The box is summed along the samples first and then across scans, which takes rows + columns
    // additions per cell instead of their product.
    for (int scan = 0; scan < scans; ++scan)
        WindowSums(row(m_panel, scan), columns, row(m_rowSums, scan));

    // The full box size divides near the edges too, so values there come out lower.
    const float weight = 1 / static_cast<float>(rows * columns);
    for (int scan = 0; scan < scans; ++scan) {
        const std::span<float> smoothed = row(m_smoothed, scan);
        std::ranges::fill(smoothed, 0.0F);
        for (int other = std::max(0, scan - rows / 2); other < std::min(scans, scan + rows - rows / 2);
             ++other) {
            const std::span<float> sums = row(m_rowSums, other);
            for (int j = 0; j < samples; ++j)
                smoothed[j] += sums[j];
        }
        for (float& value : smoothed)
            value *= weight;
    }
}

// Peaks near the ends of the fan are left out, and more of them the wider the smoothing across scans.
std::pair<int, int> ResidualMoveoutScan::UsableScans() const
{
    const int scans = m_settings.Scans;
    const bool smoothed = m_settings.SmoothingWidth > 1 || m_settings.SmoothingLength > 1;
    if (!smoothed)
        return {2, scans - 3};
    const int half = std::max(m_settings.SmoothingWidth, 1) / 2 + 1;
    // Both bounds are inclusive. With 21 scans and a width of 7, half is 4 and scans 4 to 16
    // remain; unsmoothed it would be 2 to 18. With too few scans the first bound passes the last
    // and nothing is picked.
    return {std::max(2, half), std::min(scans - 3, scans - half - 1)};
}

// Raises every value below the median of the panel to it.
void ResidualMoveoutScan::RaiseToMedian()
{
    // A copy, because the selection of the median reorders its input.
    m_sorted = m_smoothed;
    const auto middle = m_sorted.begin() + static_cast<std::ptrdiff_t>(m_sorted.size() / 2);
    std::nth_element(m_sorted.begin(), middle, m_sorted.end());
    const float median = *middle;
    for (float& value : m_smoothed)
        value = std::max(value, median);
}

// A peak is not below any of its eight neighbours, and above both neighbouring scans. Neither the first or
// last scan nor the first or last sample can be one.
void ResidualMoveoutScan::PickPeaks(int firstScan, int lastScan)
{
    const int samples = m_settings.Samples;
    const auto panel = numerics::matrix_view(m_smoothed.data(), m_settings.Scans, samples);
    m_peaks.clear();
    for (int scan = std::max(firstScan, 1); scan <= std::min(lastScan, m_settings.Scans - 2); ++scan) {
        const std::span<const float> above = panel[scan - 1], here = panel[scan], below = panel[scan + 1];
        for (int j = 1; j < samples - 1; ++j) {
            const float value = here[j];
            // Equal neighbours in time are allowed, so a flat top along the samples can give
            // several peaks. The strict test across scans rules out the background levelled to the
            // median.
            const bool isPeak = value > above[j] && value > below[j] && value >= here[j - 1] &&
                                value >= here[j + 1] && value >= above[j - 1] && value >= above[j + 1] &&
                                value >= below[j - 1] && value >= below[j + 1];
            if (isPeak)
                m_peaks.push_back({scan, j, value * WeightScale});
        }
    }
}

// The MaxPeaks heaviest, heaviest first; or all, in the order found.
void ResidualMoveoutScan::KeepHeaviest()
{
    const std::size_t count = m_peaks.size();
    const auto most = static_cast<std::size_t>(m_settings.MaxPeaks);
    if (count <= most) {
        m_keptPeaks = m_peaks;
        return;
    }
    m_negatedWeights.resize(count);
    m_order.resize(count);
    // Negated, so that ascending order begins with the heaviest peak.
    for (std::size_t peak = 0; peak < count; ++peak)
        m_negatedWeights[peak] = -m_peaks[peak].Weight;
    numerics::index(m_negatedWeights, m_order);
    m_keptPeaks.clear();
    for (std::size_t rank = 0; rank < most; ++rank)
        m_keptPeaks.push_back(m_peaks[static_cast<std::size_t>(m_order[rank])]);
}

std::span<const int> ResidualMoveoutScan::SelectPickChain(const ResidualPicks& picks,
                                                          const ResidualMoveoutLaw& law)
{
    const int count = picks.Count();
    const float factor = law.Factor(SquaredMaxOffset());
    const float stretch = m_settings.MaxStretchPc * 0.01F;
    m_moveouts.resize(static_cast<std::size_t>(count));
    // In milliseconds at the largest offset. With a stretch of 5 percent, picks 400 ms apart go
    // together if their moveouts differ by less than 20 ms.
    for (int pick = 0; pick < count; ++pick)
        m_moveouts[pick] = picks.Coefficients[pick] * factor;

    // Two picks go together when the moveout at the largest offset changes slower than the stretch allows.
    m_compatible.assign(static_cast<std::size_t>(count) * count, 0);
    const auto compatible = [this, count](int first, int second) -> char& {
        return m_compatible[static_cast<std::size_t>(first) * count + second];
    };
    for (int first = 0; first < count; ++first) {
        for (int second = first + 1; second < count; ++second)
            compatible(first, second) = std::abs(m_moveouts[second] - m_moveouts[first]) <
                                        (picks.Times[second] - picks.Times[first]) * stretch;
    }

    // A link that skips a pick with which both ends go is dropped, so that a chain holds that pick too.
    for (int first = 0; first < count; ++first) {
        for (int last = first + 2; last < count; ++last) {
            for (int between = first + 1; between < last; ++between) {
                // Rows are thinned in ascending order, so the link from between to last is still
                // whole here. Should it be dropped later, that is for a path through another pick,
                // and a way from first to last remains.
                if (compatible(first, between) && compatible(between, last)) {
                    compatible(first, last) = 0;
                    break;
                }
            }
        }
    }

    m_scores.resize(static_cast<std::size_t>(count));
    m_predecessors.assign(static_cast<std::size_t>(count), -1);
    // The score is the weight of the best chain that ends at this pick. Earlier scores are final
    // by then: weights 30, 50 and 40, with the first two linked to the third alone, give 30, 50
    // and 90, and the third follows the second.
    for (int pick = 0; pick < count; ++pick) {
        float best = 0;
        for (int earlier = 0; earlier < pick; ++earlier) {
            if (compatible(earlier, pick) && m_scores[earlier] > best) {
                best = m_scores[earlier];
                m_predecessors[pick] = earlier;
            }
        }
        m_scores[pick] = picks.Weights[pick] + best;
    }

    m_chain.clear();
    if (count == 0)
        return {};
    const auto heaviest = std::ranges::max_element(m_scores);
    // Walks back from the end of the best chain to a pick without predecessor, marked -1, so the
    // indices arrive last first and are reversed.
    for (int pick = static_cast<int>(heaviest - m_scores.begin()); pick >= 0; pick = m_predecessors[pick])
        m_chain.push_back(pick);
    std::ranges::reverse(m_chain);
    return m_chain;
}

void ResidualMoveoutScan::BuildFunction(const ResidualPicks& picks, std::span<const int> chain,
                                        std::span<float> function) const
{
    // Lies before time 0, so that a pick at time 0 still leaves an interval of positive width to
    // divide by.
    constexpr float firstKnotTime = -0.002F;
    const float interval = m_settings.SampleInterval;
    const float lastKnotTime = static_cast<float>(function.size()) * interval;
    const auto knotCount = static_cast<int>(chain.size()) + 2;
    const auto knotTime = [&](int knot) {
        return knot == 0               ? firstKnotTime
               : knot == knotCount - 1 ? lastKnotTime
                                       : picks.Times[chain[knot - 1]];
    };
    const auto knotValue = [&](int knot) {
        // The function runs to zero at both outer knots, so an empty chain gives zero throughout.
        return knot == 0 || knot == knotCount - 1 ? 0.0F : picks.Coefficients[chain[knot - 1]];
    };

    // Sample times and knot times both ascend, so the right knot moves forward alone and one pass
    // is enough. The chain must have strictly rising times, as linked picks do, or the division
    // below could be by zero.
    int right = 1;
    for (std::size_t sample = 0; sample < function.size(); ++sample) {
        const float time = static_cast<float>(sample) * interval;
        while (right < knotCount - 1 && knotTime(right) < time)
            ++right;
        const float t0 = knotTime(right - 1), t1 = knotTime(right);
        const float v0 = knotValue(right - 1), v1 = knotValue(right);
        function[sample] = v0 + (time - t0) * (v1 - v0) / (t1 - t0);
    }
}
