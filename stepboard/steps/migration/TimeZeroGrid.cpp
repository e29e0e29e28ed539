#include "steps/migration/TimeZeroGrid.h"

#include "numerics/SincInterpolation.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// A delay within this share of an interval of a whole number of them counts as that number.
constexpr double Tolerance = 1e-4;
/// The grid samples that the eight-point interpolation takes on either side of a time.
constexpr int InterpolationReach = 4;

} // namespace

TimeZeroGrid::TimeZeroGrid(const TraceAxis& axis) : m_axis(axis)
{
    if (!(axis.Interval > 0) || axis.Samples < 1)
        return;
    const double lead = double{axis.Start} / axis.Interval;
    const double last = double{axis.LastTime()} / axis.Interval;
    // A delay of no number, or one so far from 0 ms that the grid would not fit in memory, gives none.
    if (!(std::abs(lead) <= MostSamples && std::abs(last) <= MostSamples))
        return;
    m_fits = true;
    const double whole = std::round(lead);
    m_aligned = std::abs(lead - whole) < Tolerance;
    m_lead = static_cast<int>(whole);
    // Where the trace's samples lie between the grid's, the grid reaches past its last sample as far as the
    // interpolation back to the trace's times takes, so that the last samples are read from the image there
    // and not from zeros.
    if (last > -Tolerance)
        m_samples = static_cast<int>(std::floor(last + Tolerance)) + 1 + (m_aligned ? 0 : InterpolationReach);
}

QString TimeZeroGrid::FitFault() const
{
    return QString("the traces' delay of %1 ms at an interval of %2 ms puts them more than %3 samples from 0 "
                   "ms, from which the migration counts its times")
        .arg(static_cast<double>(m_axis.Start))
        .arg(static_cast<double>(m_axis.Interval))
        .arg(MostSamples);
}

void TimeZeroGrid::ToGrid(std::span<const float> trace, std::span<float> grid) const
{
    if (m_aligned) {
        const auto count = static_cast<std::ptrdiff_t>(trace.size());
        for (std::size_t k = 0; k < grid.size(); ++k) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(k) - m_lead;
            grid[k] = i >= 0 && i < count ? trace[static_cast<std::size_t>(i)] : 0.0F;
        }
        return;
    }
    std::vector<float> times(grid.size());
    for (std::size_t k = 0; k < times.size(); ++k)
        times[k] = static_cast<float>(static_cast<double>(k) * m_axis.Interval);
    numerics::sinc8_interp_real(
        {.Samples = trace, .Interval = m_axis.Interval, .FirstPosition = m_axis.Start}, times, grid);
}

void TimeZeroGrid::FromGrid(std::span<const float> grid, std::span<float> trace) const
{
    if (m_aligned) {
        const auto count = static_cast<std::ptrdiff_t>(grid.size());
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const std::ptrdiff_t k = static_cast<std::ptrdiff_t>(i) + m_lead;
            trace[i] = k >= 0 && k < count ? grid[static_cast<std::size_t>(k)] : 0.0F;
        }
        return;
    }
    std::vector<float> times(trace.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = m_axis.TimeOfSample(static_cast<int>(i));
    numerics::sinc8_interp_real({.Samples = grid, .Interval = m_axis.Interval, .FirstPosition = 0}, times,
                                trace);
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (times[i] < 0)
            trace[i] = 0;
}
