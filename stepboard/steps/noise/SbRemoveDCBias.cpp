/*
 * Estimates a constant level for each live trace and subtracts it from all of the trace's samples.
 * ProcessRecord measures every level first, then may smooth the levels across channels and after
 * that over records, and only then changes samples. InitializeJob must have run before, as it sets
 * the window, the two averaging switches and the histories that ProcessRecord relies on. Levels
 * and live flags run parallel to the record's traces, so each trace needs an entry in both.
 */
#include "steps/noise/SbRemoveDCBias.h"

#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbRemoveDCBias::Info{
    .Code = 514,
    .Title = "Remove DC Bias",
    .Help = "EditingSteps.html#RemoveDCBias",
    .Summary = "Subtracts from every trace its median, mean or mid-range level, optionally averaged across "
               "channels and prior gathers.",
    .MultiThread = true,
    .Details =
        "<p>A trace's level is the median, mean or mid-range of the samples that the trace holds in the "
        "window, or in the whole trace: zero samples beside the trace's own, before or after it, are "
        "samples of the level too. The running average across channels takes in the levels of the "
        "channels beside each trace, as the record holds them. A dead trace, flagged dead or all zeros, "
        "stays as it is, and is left out of its neighbours' running average and of its channel's average "
        "over the records.</p>",
};

void SbRemoveDCBias::Describe(ParameterTable& table)
{
    // The times are checked only with CalcDCWindow on, because EstimationWindow ignores them
    // otherwise.
    table.Add("MinTime", MinTime, "start of the estimation window, ms on the trace's axis")
        .InTrace()
        .CheckedIf(CalcDCWindow, "with CalcDCWindow on");
    table.Add("MaxTime", MaxTime, "end of the estimation window, ms on the trace's axis")
        .Needs("after MinTime, with a sample of the traces between them");
    table.Add("CalcDCWindow", CalcDCWindow, "estimate within the window; otherwise over the whole trace")
        .As(ParameterType::Integer);
    table.Add("BiasType", BiasType, "0 median, 1 mean, 2 (minimum + maximum) / 2")
        .OneOf({Estimator::Median, Estimator::Mean, Estimator::MidRange});
    table.Add("UseRunningAverage", UseRunningAverage, "smooth the estimates across neighbouring channels")
        .As(ParameterType::Integer);
    table.Add("ChannelsToAverage", ChannelsToAverage, "number of channels of that smoothing").Count();
    table.Add("UseGatherAverage", UseGatherAverage, "average each channel's estimate over prior records")
        .As(ParameterType::Integer);
    table.Add("GathersToAverage", GathersToAverage, "largest number of records in that average").Count();
}

bool SbRemoveDCBias::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_levelWindow = EstimationWindow(InputData());
    // A count below 1 turns the averaging off even if its switch is on, which is the case that
    // warnIfOff reports. A count of 1 keeps it on, but each live trace then averages only its own
    // level across channels.
    m_acrossChannels = UseRunningAverage && ChannelsToAverage >= 1;
    m_overGathers = UseGatherAverage && GathersToAverage >= 1;
    const auto warnIfOff = [this](bool used, bool kept, const char* name, int count, const char* average) {
        if (used && !kept)
            WarnOnce(QString("%1 of %2 is read as 1: the estimates are not averaged %3")
                         .arg(name)
                         .arg(count)
                         .arg(average));
    };
    warnIfOff(UseRunningAverage, m_acrossChannels, "ChannelsToAverage", ChannelsToAverage, "across channels");
    warnIfOff(UseGatherAverage, m_overGathers, "GathersToAverage", GathersToAverage, "over prior records");
    m_histories = &Shared<ChannelLevelHistory>();
    m_window.assign(m_levelWindow.Length, 0);
    return true;
}

// Works from the description passed in and not from m_levelWindow, so InputObjection can use it
// before the job is initialised.
LevelWindow SbRemoveDCBias::EstimationWindow(const DatasetDescription& input) const
{
    if (!CalcDCWindow)
        return {0, 0, input.SamplesPerTrace};
    return LevelWindow::Of(TraceAxis::Of(input), MinTime, MaxTime);
}

QString SbRemoveDCBias::InputObjection(const DatasetDescription& input) const
{
    // One sample is enough for a level. A window between two neighbouring sample times has none
    // and is refused here.
    if (EstimationWindow(input).Length >= 1)
        return {};
    return QString("the DC calculation window from MinTime %1 ms to MaxTime %2 ms holds no samples")
        .arg(MinTime)
        .arg(MaxTime);
}

bool SbRemoveDCBias::ProcessRecord()
{
    std::vector<double> levels;
    std::vector<bool> live;
    levels.reserve(Output().TraceCount());
    for (const SeismicTrace& trace : Output()) {
        // A dead trace has no level of its own to give its neighbours, and none is taken from it.
        live.push_back(!trace.IsDead() &&
                       std::ranges::any_of(trace.Samples(), [](double sample) { return sample != 0; }));
        if (!live.back()) {
            // The 0 is a placeholder that keeps the later levels at their trace's index; the live
            // flag keeps it out of the averages.
            levels.push_back(0);
            continue;
        }
        // The window's times on the trace's own axis, as far as it holds them: a trace that starts inside
        // the window holds its end alone.
        const auto window = m_levelWindow.SamplesOf(trace, CalcDCWindow);
        if (CalcDCWindow && window.empty())
            WarnOfTraceOutsideTheWindow(trace);
        // The estimator gets a copy, so the trace's samples keep their order and values. An empty
        // window never reaches it and gives a level of 0.
        m_window.assign(window.begin(), window.end());
        levels.push_back(m_window.empty() ? 0 : EstimateLevel(BiasType, m_window));
    }
    // This comes before the average over records, so the histories receive levels already smoothed
    // across channels.
    if (m_acrossChannels)
        levels = AcrossChannels(levels, live);
    if (m_overGathers) {
        // The histories take the records in their order, whatever the number of workers.
        if (!WaitForTurn())
            return false;
        // The live flags go along so that a dead trace's placeholder is not taken for a measured
        // level.
        m_histories->Average(levels, GathersToAverage, live);
    }

    // Samples change only from here on, so a wait that fails above leaves the record as it came.
    // Both paths through the loop must advance the index.
    for (int index = 0; SeismicTrace & trace : Output()) {
        if (!live[static_cast<std::size_t>(index)]) {
            ++index;
            continue;
        }
        const double level = levels[index++];
        for (double& sample : trace.Samples())
            sample -= level;
    }
    return true;
}

void SbRemoveDCBias::WarnOfTraceOutsideTheWindow(const SeismicTrace& trace)
{
    // The first argument is the same for every trace, whereas the message varies with trace and
    // record.
    WarnOnce(
        "trace outside the window",
        GetName() + ": " +
            TraceOutsideTheLevelWindow(trace, CurrentRecordNumber(), "MinTime", MinTime, "MaxTime", MaxTime));
}

// With h half the number of channels, the first h traces share the mean of their estimates; every later
// one takes the mean of the estimates from h channels before it to h after, as far as the record goes. Only
// the live channels' estimates are averaged.
std::vector<double> SbRemoveDCBias::AcrossChannels(const std::vector<double>& levels,
                                                   const std::vector<bool>& live) const
{
    const int traces = static_cast<int>(levels.size());
    // Integer division makes 4 and 5 channels alike: half is 2, and a trace in the middle averages
    // five levels. The cap at the number of traces keeps the leading mean inside the record.
    const int half = std::min(ChannelsToAverage, traces) / 2;
    const auto meanOf = [&](int first, int last) {
        double sum = 0;
        int count = 0;
        // The sum is divided by the number of live channels found, so dead ones do not pull the
        // mean towards 0. With none alive the result is 0.
        for (int channel = first; channel <= last; ++channel)
            if (live[static_cast<std::size_t>(channel)]) {
                sum += levels[channel];
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };

    // The results go to a new vector, since later means still need the unsmoothed levels.
    std::vector<double> smoothed(levels.size());
    const double leading = half > 0 ? meanOf(0, half - 1) : 0;
    // With 10 traces and half = 2, traces 0 and 1 share the mean of levels 0 to 1, trace 2 takes
    // levels 0 to 4, and trace 9 takes 7 to 9.
    for (int channel = 0; channel < traces; ++channel)
        smoothed[channel] =
            channel < half ? leading : meanOf(channel - half, std::min(channel + half, traces - 1));
    return smoothed;
}
