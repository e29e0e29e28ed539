/*
 * Corrects the first-break picks of a record by repeated line fits. Correct gives offsets and
 * picks the signs from SpreadSigns, then alternates between LocalLineFit and a search for the
 * picks that lie too far from their line. Each pass changes the picks that the next fit uses,
 * while the window shrinks. The predictions of the last fit stay in m_predictions.
 */
#include "steps/statics/BreakLine.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>

using numerics::truncate_to;

std::vector<float> SpreadSigns(std::span<const float> offsets)
{
    const int count = static_cast<int>(offsets.size());
    std::vector<float> signs(count, 1);
    if (count == 0)
        return signs;
    const int nearest = static_cast<int>(std::ranges::min_element(offsets) - offsets.begin());
    // The nearest trace must have neighbours on both sides, or there is no split. Offsets 200,
    // 100, 50, 150 get the signs -1, -1, -1, 1.
    if (offsets[nearest] > 0 && nearest >= 1 && nearest < count - 1)
        std::fill(signs.begin(), signs.begin() + nearest + 1, -1.0F);
    return signs;
}

namespace {

struct LineSums
{
    double Count = 0, X = 0, T = 0, XX = 0, XT = 0;

    void Add(double dx, double time)
    {
        ++Count;
        X += dx, T += time, XX += dx * dx, XT += dx * time;
    }
    bool Suffices() const { return Count >= 3 && X != 0; }
};

} // namespace

std::vector<std::optional<double>> LocalLineFit(std::span<const float> offsets, std::span<const float> picks,
                                                int window)
{
    const int count = static_cast<int>(offsets.size());
    std::vector<std::optional<double>> predictions(count);
    for (int k = 0; k < count; ++k) {
        // A window longer than the record is the whole record.
        int start = std::max(k - window / 2, 0), end = start + window;
        // Near the end the window moves back instead of shrinking: with 10 traces and a window of
        // 5, trace 9 uses traces 5 to 9.
        if (end > count)
            start = std::max(count - window, 0), end = count;
        LineSums sums;
        // Offsets count from trace k, so the line's intercept is already the time at that trace.
        const auto add = [&](int j) {
            if (picks[j] != 0)
                sums.Add(static_cast<double>(offsets[j]) - offsets[k], picks[j]);
        };
        for (int j = start; j < end; ++j)
            add(j);
        for (int j = start - 1; j >= 0 && !sums.Suffices(); --j)
            add(j);
        for (int j = end; j < count && !sums.Suffices(); ++j)
            add(j);
        // It is 0 without picks or when all lie at one offset. Distances 0, 1, 2 with times 10,
        // 12, 14 give 3 * 5 - 3 * 3 = 6, and the prediction (5 * 36 - 40 * 3) / 6 = 10.
        const double determinant = sums.Count * sums.XX - sums.X * sums.X;
        if (determinant != 0 && std::isfinite(determinant))
            predictions[k] = (sums.XX * sums.T - sums.XT * sums.X) / determinant;
    }
    return predictions;
}

void BreakLine::Correct(std::span<float> offsets, std::span<float> picks,
                        std::span<const std::vector<float>> attributes, const BreakLineSettings& settings)
{
    const int count = static_cast<int>(offsets.size());
    const std::vector<float> signs = SpreadSigns(offsets);
    for (int k = 0; k < count; ++k) {
        // Times change sign along with the offsets, which lets both sides of a split spread lie on
        // one rising line.
        offsets[k] *= signs[k];
        picks[k] *= signs[k];
    }

    // The count only has to be above 0 for the first pass to run, even when the window is already
    // at its shortest.
    int window = settings.FirstWindow, bad = 9999;
    double thresholdFactor = settings.FirstFactor, searchFactor = settings.FirstFactor;
    // Fitted before the return, so that Predictions has its values even when nothing is corrected;
    // the first pass uses this same fit.
    m_predictions = LocalLineFit(offsets, picks, window);
    if (!settings.Corrects)
        return;

    const double interval = settings.SampleInterval;
    for (int pass = 0; pass < MostPasses && (bad > 0 || window > ShortestWindow); ++pass) {
        if (pass > 0)
            m_predictions = LocalLineFit(offsets, picks, window);

        // The spread of the misfits of the picks that have a line.
        std::vector<double> misfits(count, 0);
        double sum = 0, squares = 0;
        int picked = 0;
        for (int k = 0; k < count; ++k) {
            if (!m_predictions[k])
                continue;
            // A trace without a pick gets a misfit too, the whole predicted time, so it can be
            // searched below; it is kept out of the spread.
            misfits[k] = picks[k] - *m_predictions[k];
            if (picks[k] != 0)
                sum += misfits[k], squares += misfits[k] * misfits[k], ++picked;
        }
        // The inner maximum keeps a rounding error from putting a negative number under the root.
        const double spread =
            picked < 2 ? 0 : std::sqrt(std::max(squares - sum * sum / picked, 0.0) / (picked - 1));
        const double threshold = spread * thresholdFactor, reach = spread * searchFactor;

        bad = 0;
        for (int j = 0; j < count; ++j) {
            // Written as a negation so that a misfit that is not a number is passed over.
            if (!m_predictions[j] || !(std::abs(misfits[j]) > threshold))
                continue;
            ++bad;
            const double predicted = std::abs(*m_predictions[j]);
            const std::vector<float>& attribute = attributes[j];
            const int samples = static_cast<int>(attribute.size());
            // Both ends are sample indices inside the attribute. At 2 ms, a prediction of 100 and
            // a reach of 9 give 45 to 53.
            const int low = truncate_to(std::max((predicted - reach) / interval, 0.0));
            const int high =
                truncate_to(std::min((predicted + reach) / interval, static_cast<double>(samples))) - 1;
            float largest = 0;
            double mean = 0;
            int place = 0;
            if (high >= low) {
                const auto part = std::span(attribute).subspan(low, high - low + 1);
                place = static_cast<int>(std::ranges::max_element(part) - part.begin());
                largest = part[place];
                for (const float value : part)
                    mean += value;
                mean /= static_cast<double>(part.size());
            }
            // Without a peak above the mean there is nothing to pick. This also catches an empty
            // search range, where both values are 0. The pick is dropped and no longer counts as
            // bad.
            if (std::abs(mean) >= largest) {
                picks[j] = 0;
                --bad;
                continue;
            }
            const auto repicked = static_cast<float>((low + place) * interval * signs[j]);
            // When the search finds the same pick again, the line's time replaces it, as another
            // search could return it once more. Both values are signed.
            picks[j] = repicked == picks[j] ? static_cast<float>(*m_predictions[j]) : repicked;
        }
        // Integer division shortens a window of 21 to 13, then 7, then 5, where it stays.
        window = std::max(2 * (window / 3) - 1, ShortestWindow);
        thresholdFactor = LaterFactor;
        searchFactor = 0.8 * LaterFactor;
    }
}
