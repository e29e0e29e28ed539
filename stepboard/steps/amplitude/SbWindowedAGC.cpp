/*
 * Scales each trace by a gain curve drawn through one gain per time window. InitializeJob checks
 * the rows and places the windows. ProcessRecord places them again when a trace's axis differs
 * from the one they stand on, then computes the curve and either multiplies the trace by it or
 * writes it in the trace's place. Windows, centres, gains and curve are members reused from trace
 * to trace, so PlaceWindows must have run for the trace's axis before ComputeGain.
 */
#include "steps/amplitude/SbWindowedAGC.h"

#include "numerics/LinearInterpolation.h"
#include "numerics/Reductions.h"
#include "numerics/VecArithmetic.h"
#include "steps/kit/Amplitudes.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>

const StepInfo SbWindowedAGC::Info{
    .Code = 115,
    .Title = "Windowed AGC",
    .Help = "AmplitudeAdjustmentSteps.html#WindowedAGC",
    .Summary = "Raises every time window of a trace to the RMS amplitude of its strongest.",
    .MultiThread = true,
    .Details =
        "<p>Each window's gain brings its RMS amplitude to that of the trace's strongest window, whose gain "
        "is 1; a window whose RMS amplitude is 0 gets the gain 0. No gain is above 20 (26 dB): a window "
        "whose RMS amplitude is below a twentieth of the strongest window's is raised twenty times, so that "
        "no sample comes out more than twenty times as strong as the trace's strongest, and a window of "
        "nothing but the tails of events or rounding, which its own gain would raise far above the trace, "
        "stays near 0: a 25 Hz Ricker wavelet of height 0.01 at 1500 ms behind one of height 1 at 500 ms, on "
        "a trace of 2 s at 2 ms in windows of 0 to 1000 and 1000 to 2000 ms, comes out 20 times as strong, "
        "the same within 0.05 at 1 ms, for wavelets of 20 and 30 Hz and with the wavelets 10 % later. "
        "A window's gain holds at its centre, its start plus half its length. Between two centres the gain runs linearly from the one window's gain "
        "to the next's, before the first centre it is the first window's and after the last centre the "
        "last window's. A sample away from its window's centre thus takes a gain between those of two "
        "windows, and the RMS amplitude of a gained window is near that of the strongest, not equal to "
        "it. The gain functions that <code>OutputGainFunctions</code> gives are these curves.</p>"
        "<p>The windows stand on the trace's axis where their starts put them. A window that reaches beyond "
        "the trace is measured over its whole length with zeros where the trace has no samples, as on the "
        "trace padded with zeros; its centre may lie outside the trace, and the gain runs towards it from "
        "the trace's other windows. A window that lies wholly before the trace is left out, and one that "
        "starts at or after the trace's end ends the list of windows there, as one of fewer than two samples "
        "does, so that the same trace padded with zeros, in which such a window is silent and takes the gain "
        "0, is gained otherwise towards it.</p>",
};

void SbWindowedAGC::Describe(ParameterTable& table)
{
    table.Add("NumberOfWindows", NumberOfWindows, "the list ends early at a window of fewer than 2 samples")
        .Count()
        .AtLeast(0);
    table.Add("OutputGainFunctions", OutputGainFunctions, "give the gain functions, not the gained traces");
    table
        .AddRows(
            "Window%1Start", WindowStarts,
            "start of the window, ms on the trace's axis; a window that reaches beyond the trace is measured "
            "with zeros there, and one that lies wholly before it is left out")
        .Matching({"Start"})
        .LeftOut("NumberOfWindows", std::vector<float>{0});
    // A length of 0 is accepted here, but gives fewer than 2 samples and so ends the list at its
    // row.
    table.AddRows("Window%1Length", WindowLengths, "length of the window, ms")
        .Matching({"Length"})
        .LeftOut("NumberOfWindows", std::vector<float>{1000})
        .AtLeast(0);
}

bool SbWindowedAGC::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // PlaceWindows indexes both lists by row up to NumberOfWindows, so this check has to come
    // before it.
    if (!HasRows("NumberOfWindows", NumberOfWindows, WindowStarts, WindowLengths))
        return false;

    PlaceWindows(TraceAxis::Of(InputData()));
    return true;
}

// The windows stand on the trace's axis where their rows put them, also where that lies partly before or
// after the trace: such a window is measured as on the trace padded with zeros, and its centre may lie
// outside the trace. One that lies wholly before the trace is left out. The list ends at a window of fewer
// than 2 samples, and at one that starts at or after the trace's end.
void SbWindowedAGC::PlaceWindows(const TraceAxis& axis)
{
    // ProcessRecord compares the axis of each trace it handles with this one to tell whether the
    // windows still fit.
    m_windowAxis = axis;
    m_windows.clear();
    m_centres.clear();
    for (int row = 0; row < NumberOfWindows; ++row) {
        const TimeWindow window{axis.SampleAtOrBefore(WindowStarts[row]),
                                SamplesIn(WindowLengths[row], axis.Interval)};
        // This ends the list rather than skipping the row: with starts of 0, 3000 and 500 ms on a
        // trace of 0 to 2000 ms, the second row stops the loop and the third is not looked at.
        if (window.Length < 2 || window.Start >= axis.Samples)
            break;
        if (window.End() <= 0) {
            WarnOnce(QString("Window%1").arg(row + 1),
                     QString("window %1, from Window%1Start %2 ms, of Window%1Length %3 ms, lies before the "
                             "trace, %4: it is left out")
                         .arg(row + 1)
                         .arg(static_cast<double>(WindowStarts[row]))
                         .arg(static_cast<double>(WindowLengths[row]))
                         .arg(axis.ReachText()));
            continue;
        }
        m_windows.push_back(window);
    }

    // The half length is a whole number of samples, rounded down: start 0 and length 5 give centre
    // 2. A window from -100 of length 150 has its centre at -25, before the trace.
    const auto centreOf = [](const TimeWindow& window) { return window.Start + window.Length / 2; };
    // The rows may come in any order, but the interpolation runs from one centre to the next and
    // needs them ascending. Sorting the windows before the centres are taken keeps window, centre
    // and gain at the same index.
    std::ranges::stable_sort(m_windows, {}, centreOf);
    std::ranges::transform(m_windows, std::back_inserter(m_centres), centreOf);
    m_windowGains.resize(m_windows.size());
    m_gain = numerics::WorkArray<float>(axis.Samples);
    m_gain.fill(1); // Without windows it stays so.
}

bool SbWindowedAGC::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Skip, [this](std::span<float> samples, const SeismicTrace& trace) {
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_windowAxis)
            PlaceWindows(axis);
        ComputeGain(samples);
        if (OutputGainFunctions)
            std::ranges::copy(m_gain, samples.begin());
        else
            numerics::vec_multiply(samples, m_gain, samples);
    });
}

namespace {

/// The largest gain: a window's gain raises no sample above this many times the trace's peak, which
/// the gains between centres, lying between two windows', do not exceed either.
constexpr float MostGain = 20;

} // namespace

void SbWindowedAGC::ComputeGain(std::span<const float> samples)
{
    // The samples that the trace lacks are zeros.
    const auto rms = [samples](const TimeWindow& window) {
        const TimeWindow held = TimeWindow::CutToTrace(window.Start, window.Length, std::ssize(samples));
        if (held.IsEmpty())
            return 0.0F;
        // The mean square of the samples held is spread over the full window, which counts the
        // lacking ones as zeros: 50 samples of mean square 16 in a window of 200 give 16 * 50 /
        // 200 = 4, an RMS of 2.
        return static_cast<float>(std::sqrt(MeanSquare(held.Of(samples)) * held.Length / window.Length));
    };
    // m_windowGains first holds the RMS amplitudes and is then overwritten with the gains, so the
    // strongest has to be found between the two steps.
    std::ranges::transform(m_windows, m_windowGains.begin(), rms);
    const float strongest = numerics::vec_max(m_windowGains);
    // Amplitudes of 100, 50, 2 and 0 become gains of 1, 2, 20 and 0: the third would be 50 without
    // the limit, and the test for 0 avoids a division by zero.
    for (float& value : m_windowGains)
        value = value > 0 ? std::min(strongest / value, MostGain) : 0;
    // With gains of 1 and 3 at centres 100 and 300, sample 200 gets 2.
    numerics::interp_nodes(m_centres, m_windowGains, m_gain);
}
