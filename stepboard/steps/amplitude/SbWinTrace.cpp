/*
 * Balances traces by a gain curve drawn through the centres of time windows. PlaceWindows turns
 * the parameter rows into sample ranges on a trace's axis, and is run again when a trace has
 * another axis than m_windowAxis. For each trace ComputeGain measures the windows, has WindowGain
 * turn the amplitudes into gains and fills m_gain, by which ProcessRecord then multiplies the
 * samples. The members m_windows, m_amplitudes and m_gain carry this state from one step to the
 * next.
 */
#include "steps/amplitude/SbWinTrace.h"

#include "numerics/CheckedConversion.h"
#include "numerics/LinearInterpolation.h"
#include "numerics/Reductions.h"
#include "numerics/VecArithmetic.h"
#include "steps/kit/Amplitudes.h"
#include "steps/kit/TraceAxis.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Accepts a name in which both words stand on their own between digits.
std::function<bool(const QString&)> WordsAmongDigits(const QString& first, const QString& second)
{
    // Captures by value, since the returned function outlives the two references.
    return [=](const QString& name) {
        // Each digit splits the name, so "Window12Start" gives "Window", an empty word and
        // "Start", and is accepted, while "WindowStart" stays one word and is not.
        const QStringList words = name.split(QRegularExpression("[0-9]"));
        return words.contains(first) && words.contains(second);
    };
}

} // namespace

const StepInfo SbWinTrace::Info{
    .Code = 116,
    .Title = "Windowed Trace",
    .Help = "AmplitudeAdjustmentSteps.html#WindowedTraceBalance",
    .Summary = "Brings each time window of a trace to its own reference level.",
    .MultiThread = true,
    .Details =
        "<p>Each window's gain brings its RMS or mean absolute amplitude to the window's reference level; a "
        "window whose amplitude is 0 gets the gain 1. A window is measured as no weaker than a twentieth of "
        "the trace's strongest window: a window of nothing but the tails of events or rounding, which its "
        "own gain would raise far above the rest of the trace, takes at most twenty times the gain that "
        "would bring the strongest window to its level, and stays near 0. A window is cut to the trace and "
        "measured over the part of it that the trace holds, and one that holds none of the trace is left "
        "out, so that the same trace padded with zeros, whose windows hold the zeros, is balanced "
        "otherwise where a window reaches beyond the trace: with windows of 500 ms from 0, 500 and 1000 ms "
        "on a trace from -100 to 900 ms, the second is measured over its first 400 ms and the third is left "
        "out. A trace from 0 to 1200 ms at 2 ms with 25 Hz Ricker wavelets of height 1 at 250, 750 and 1050 "
        "ms comes out at the defaults 0.68 as strong at its last wavelet (the largest magnitude within 6 ms of "
        "it) as the same trace with 300 ms of zeros appended, whose third window holds them, and 0.63 with "
        "that wavelet at 1150 ms: figures that follow where the wavelet lies in the window, the same at 1 ms "
        "and for wavelets of 20 and 30 Hz. A window's gain holds at its centre, halfway between "
        "its start and its end. Between two centres the gain runs linearly from the one window's gain to "
        "the next's, before the first centre it is the first window's and after the last centre the last "
        "window's. A sample away from its window's centre thus takes a gain between those of two windows, "
        "and the amplitude of a balanced window is near its reference level, not equal to it.</p>",
};

void SbWinTrace::Describe(ParameterTable& table)
{
    table.Add("Windows", Windows, "number of windows").Count().AtLeast(0);
    table.Add("ReferenceType", ReferenceType,
              "0 RMS amplitude, 1 mean absolute amplitude; any other code leaves the traces as they are");
    table
        .AddRows("Window%1Start", WindowStarts,
                 "start of the window, ms on the trace's axis; a window that holds none of the trace is "
                 "warned of and left out")
        .Matching(WordsAmongDigits("Window", "Start"))
        .LeftOut("Windows", std::vector<float>{0, 500, 1000});
    table.AddRows("Window%1Length", WindowLengths, "length of the window, ms; 0 leaves the window out")
        .Matching(WordsAmongDigits("Window", "Length"))
        .LeftOut("Windows", std::vector<float>{500, 500, 500})
        .AtLeast(0);
    table.AddRows("Reference%1Level", ReferenceLevels, "amplitude that the window is brought to")
        .Matching(WordsAmongDigits("Reference", "Level"))
        .LeftOut("Windows", std::vector<float>{5000, 5000, 5000})
        .NotZero();
}

bool SbWinTrace::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // PlaceWindows indexes the three lists up to Windows, so their lengths have to be checked
    // first.
    if (!HasRows("Windows", Windows, WindowStarts, WindowLengths, ReferenceLevels))
        return false;
    if (ReferenceType != Measure::Rms && ReferenceType != Measure::MeanMagnitude && !IsCopy()) {
        Console()->Warning(QString("ReferenceType %1 is no measure's code: the traces are left as they are")
                               .arg(static_cast<int>(ReferenceType)));
    }

    PlaceWindows(TraceAxis::Of(InputData()));
    m_gain = numerics::WorkArray<double>(SamplesPerTrace());
    return true;
}

void SbWinTrace::PlaceWindows(const TraceAxis& axis)
{
    m_windowAxis = axis;
    // The ranges belong to one axis, so those of an earlier axis must go.
    m_windows.clear();
    for (int row = 0; row < Windows; ++row) {
        if (!AddWindow(axis, WindowStarts[row], WindowLengths[row], ReferenceLevels[row])) {
            // Windows are numbered from 1 in the parameter names, rows from 0. The first text is
            // the same for a window whatever the axis.
            WarnOnce(
                QString("Window%1").arg(row + 1),
                QString("window %1, from Window%1Start %2 ms, of Window%1Length %3 ms, holds none of the "
                        "trace, %4: it is left out")
                    .arg(row + 1)
                    .arg(static_cast<double>(WindowStarts[row]))
                    .arg(static_cast<double>(WindowLengths[row]))
                    .arg(axis.ReachText()));
        }
    }
}

// The window is cut off at the ends of the trace, and left out if that leaves nothing.
bool SbWinTrace::AddWindow(const TraceAxis& axis, float start, float length, float level)
{
    // A window that starts before the trace loses what lies before it, and one wholly before it is left
    // out, as one after the trace's end is.
    if (start < axis.Start) {
        // On a trace from -100 ms, a window from -300 ms of 500 ms becomes one from -100 ms of 300
        // ms.
        length -= axis.Start - start;
        start = axis.Start;
    }
    // The trace spans its sample count times the interval, cut to whole milliseconds. With 251
    // samples at 4 ms from -100 ms that is 1004 ms, and a window from 500 ms keeps at most 1004 -
    // 600 = 404 ms.
    length =
        std::min(length, std::trunc(static_cast<float>(axis.Samples) * axis.Interval) - (start - axis.Start));
    // Also met by a length of 0, and by a window after the trace's end, whose length has become
    // negative.
    if (length <= 0)
        return false;

    const int first = std::min(axis.SampleAtOrBefore(start), axis.Samples - 1);
    // The end is one past the last sample: at 4 ms from 0, a window from 500 ms of 500 ms has
    // first 125 and end 250.
    const int end =
        std::min(numerics::truncate_to(length / axis.Interval + static_cast<float>(first)), axis.Samples);
    // A window shorter than the interval still gets one sample, so that WindowAmplitude does not
    // divide by 0. As first is at most the last sample and end at most the sample count, the
    // centre is a valid index, on which ComputeGain relies.
    m_windows.push_back(
        {.Samples = {first, std::max(end - first, 1)}, .Centre = (first + end) / 2, .Level = level});
    return true;
}

bool SbWinTrace::ProcessRecord()
{
    // Returns before any trace is touched, so an unknown code passes the record on unchanged.
    if (ReferenceType != Measure::Rms && ReferenceType != Measure::MeanMagnitude)
        return true;
    return MapTraces<double>(DeadTraces::Process,
                             [this](std::span<double> samples, const SeismicTrace& trace) {
                                 if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_windowAxis)
                                     PlaceWindows(axis);
                                 // ComputeGain takes the first window and the largest amplitude,
                                 // and neither exists without windows.
                                 if (m_windows.empty())
                                     return;
                                 // The whole curve is ready before a sample changes, so
                                 // overlapping windows are all measured on the unscaled trace.
                                 ComputeGain(samples);
                                 numerics::vec_multiply_d(samples, m_gain, samples);
                             });
}

// A silent window has the gain 1.
float SbWinTrace::WindowAmplitude(const Window& window, std::span<const double> samples) const
{
    const std::span<const double> part = window.Samples.Of(samples);
    const int count = window.Samples.Length;
    return static_cast<float>(ReferenceType == Measure::Rms
                                  ? std::sqrt(numerics::vec_sum_squares_d(part) / count)
                                  : numerics::vec_sum_abs_d(part) / count);
}

namespace {

/// A window is measured as no weaker than this part of the trace's strongest window, so that one of
/// nothing but the tails of events or rounding is not raised far above the rest of the trace.
constexpr float WeakestPart = 1.0F / 20;

} // namespace

double SbWinTrace::WindowGain(const Window& window, float amplitude, float strongest) const
{
    // With a strongest window of 100 the floor is 5: a window of amplitude 2 and Level 5000 gets
    // the gain 1000 instead of 2500. An amplitude other than 0 makes the strongest positive too,
    // so the divisor is not 0.
    return amplitude == 0 ? 1 : FiniteOrZero(window.Level / std::max(amplitude, WeakestPart * strongest));
}

// The windows need not be in order: a later stretch of the curve replaces an earlier one.
void SbWinTrace::ComputeGain(std::span<const double> samples)
{
    m_amplitudes.resize(m_windows.size());
    std::ranges::transform(m_windows, m_amplitudes.begin(),
                           [&](const Window& window) { return WindowAmplitude(window, samples); });
    // Needs the amplitudes of all windows, which is why they are measured before the first gain is
    // worked out.
    const float strongest = std::ranges::max(m_amplitudes);
    int centre = m_windows.front().Centre;
    double gain = WindowGain(m_windows.front(), m_amplitudes.front(), strongest);
    // Follows the loop below, which starts at the second window, to pick the amplitude belonging
    // to it.
    std::size_t index = 1;
    std::fill_n(m_gain.begin(), centre, gain);
    for (const Window& next : std::span(m_windows).subspan(1)) {
        const double nextGain = WindowGain(next, m_amplitudes[index++], strongest);
        // Fills from this centre up to, but not including, the next: from gain 2 at sample 100 to
        // gain 4 at sample 300, sample 200 gets 3. If the next centre is the same or earlier,
        // nothing is drawn and the curve goes on from there.
        if (const int distance = next.Centre - centre; distance > 0)
            numerics::interp_nodes_d(std::array{0, distance}, std::array{gain, nextGain},
                                     m_gain.span().subspan(centre, distance));
        centre = next.Centre;
        gain = nextGain;
    }
    // Together with the fill before the first centre and the stretches between, this reaches every
    // sample even when the windows are out of order, so no gain of the previous trace is left in
    // m_gain.
    std::fill(m_gain.begin() + centre, m_gain.end(), gain);
}
