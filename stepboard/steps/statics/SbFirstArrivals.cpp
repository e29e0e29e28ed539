/*
 * Picks one arrival time for each trace and stores it in a header and, where a card is linked, in
 * a first-break card. InitializeJob turns the settings in ms into sample counts and designs the
 * filters. For each trace, ProcessRecord finds the window, prepares a copy of the samples,
 * computes the characteristic function and picks on it, then may move the pick to a nearby trough.
 * The rows gather in m_picks until EndOfData moves them to the card, which FinalizeJob saves.
 * m_samples and m_function are working buffers, overwritten by every trace.
 */
#include "steps/statics/SbFirstArrivals.h"

#include "numerics/CheckedConversion.h"
#include "numerics/OrderStatistics.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"
#include "steps/statics/CardFileNames.h"
#include "steps/statics/StaticsCommon.h"

#include <algorithm>
#include <cmath>
#include <utility>

using numerics::truncate_to;

const StepInfo SbFirstArrivals::Info{
    .Code = 1813,
    .Title = "First Arrival Picking",
    .Help = "StaticsSteps.html#FirstArrivalPicking",
    .Summary = "Picks the first arrival of every trace from a characteristic function, into a header and a "
               "first-break card.",
    .Details =
        "<p>The characteristic function is 0 over the trace's first energy window (ParameterOne), where the "
        "window before a sample is not whole, so that no pick falls there. With ItOutputsPickTrace the pick "
        "trace is 0 there too, where the same record with zeros before it rises at an event in its first "
        "samples. On 4 traces of 500 ms at 2 ms with a 30 Hz Ricker wavelet at 20 ms, at the defaults (an "
        "energy window of 40 ms), the pick trace of the same record with 100 ms of zeros before it reaches "
        "its largest value over the record's times within the record's first 38 ms, where the record's own "
        "lies off it by all of that value; "
        "from 40 ms on the two are the same, at 1 ms, for wavelets of 24 and 36 Hz and with the wavelet at 22 "
        "ms too.</p>"
        "<p>Peak tracking (ItsPickingMethod 3) computes no characteristic function, so that its pick is "
        "the deepest trough within half of SearchLength after the trace's first sample: the first sample "
        "itself where those samples are zeros, wherever on the trace's axis the trace starts.</p>",
    .WritesFiles = true,
};

// Limits that need no knowledge of the input are set here. Those written as Needs depend on its
// sample interval, and InputObjection tests them.
void SbFirstArrivals::Describe(ParameterTable& table)
{
    table
        .Add("ItsPickingMethod", ItsPickingMethod,
             "0 energy ratio, 1 modified energy ratio, 2 STA/LTA, 3 peak tracking, 4 array energy ratio, 5 "
             "gradient normal")
        .OneOf({ArrivalMethod::EnergyRatio, ArrivalMethod::ModifiedEnergyRatio, ArrivalMethod::StaLta,
                ArrivalMethod::PeakTracking, ArrivalMethod::ArrayEnergyRatio, ArrivalMethod::GradientNormal});
    table.Add("DCRemoval", DCRemoval, "subtract the median of the window's samples");
    table.Add("ApplyLowCut", ApplyLowCut, "apply the low-cut Butterworth filter");
    table.Add("ApplyHighCut", ApplyHighCut, "apply the high-cut Butterworth filter");
    table.Add("LowCutFrequency", LowCutFrequency, "low-cut corner, Hz")
        .Above(0)
        .CheckedIf(ApplyLowCut, "with ApplyLowCut on")
        .Needs("at most the input's Nyquist frequency, and with ApplyHighCut below HighCutFrequency");
    table.Add("LowCutRolloff", LowCutRolloff, "low-cut roll-off, dB an octave")
        .AtLeast(3)
        .CheckedIf(ApplyLowCut, "with ApplyLowCut on");
    table.Add("HighCutFrequency", HighCutFrequency, "high-cut corner, Hz")
        .Above(0)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on")
        .Needs("at most the input's Nyquist frequency");
    table.Add("HighCutRolloff", HighCutRolloff, "high-cut roll-off, dB an octave")
        .AtLeast(3)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on");
    table.Add("PhaseType", PhaseType, "101 zero phase, 102 minimum phase")
        .OneOf({Phase::Zero, Phase::Minimum});
    table.Add("StartAtPick", StartAtPick, "the window starts at the time in the StartingPick header");
    table.Add("EndAtPick", EndAtPick, "the window ends at the time in the EndingPick header");
    table.Add("StartingPick", StartingPick,
              "key of the header of the window's start, ms on the trace's axis");
    table.Add("EndingPick", EndingPick, "key of the header of the window's end, ms on the trace's axis");
    table.Add("ParameterOne", ParameterOne, "energy window, or the short-term window of STA/LTA, ms")
        .Samples()
        .Needs("at least one sample interval");
    table.Add("ParameterTwo", ParameterTwo, "long-term window of STA/LTA, ms")
        .Samples()
        .Needs("with STA/LTA, at least one sample interval");
    table.Add("SetTimeWindow", SetTimeWindow, "pick within a time window");
    table
        .Add(
            "StartingTime", StartingTime,
            "start of the window, ms on the trace's axis; one beyond the trace starts it at the trace's first sample")
        .Samples();
    table
        .Add(
            "EndingTime", EndingTime,
            "end of the window, ms on the trace's axis; one at or before the first sample, or beyond the trace, ends it at the trace's end; one before StartingTime is put in order")
        .Samples();
    table.Add("SetThresholdVal", SetThresholdVal, "for the dialog; Threshold is used in any case");
    table.Add("Threshold", Threshold, "of the pick search, per cent from 0 to 100");
    table.Add("SearchLength", SearchLength, "length of the trough search about the pick, ms").Samples();
    table.Add("HeaderField", HeaderField, "key of the header that receives the pick, ms on the trace's axis");
    table.Add("ItOutputsPickTrace", ItOutputsPickTrace, "the output is the characteristic function");
    table.Add("OutputPickTimes", PicksPort, "write the picks to the linked first-break card");
    table.Copy(PickPhase);
}

void SbFirstArrivals::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AppendCardFileNames(*this, parameters, {{204, "FirstArrivals"}});
}

// The corners lie at or below the Nyquist frequency, as InputObjection holds them.
void SbFirstArrivals::DesignFilters()
{
    // A Butterworth filter falls by about 6 dB an octave for each order, so the integer division
    // rounds the roll-off to the nearest order: 24 dB gives 27 / 6 = 4, 8 dB gives 1 and 9 dB
    // gives 2. The least roll-off allowed, 3 dB, still gives order 1.
    const auto design = [this](bool applies, int frequency, int rolloff, numerics::FilterPass pass,
                               numerics::ButterworthDesign& filter) {
        // Cleared first, so that a filter switched off since an earlier job does not keep its old
        // design.
        filter = {};
        if (applies)
            filter = numerics::ButterworthDesign(
                pass, RadiansPerSample(static_cast<float>(frequency), SampleInterval()), (rolloff + 3) / 6);
    };
    // A low cut passes the high frequencies, hence the high-pass design here and the low-pass one
    // for the high cut.
    design(ApplyLowCut, LowCutFrequency, LowCutRolloff, numerics::FilterPass::High, m_lowCut);
    design(ApplyHighCut, HighCutFrequency, HighCutRolloff, numerics::FilterPass::Low, m_highCut);
}

// Returns the first objection found, or an empty text where the input is accepted.
QString SbFirstArrivals::InputObjection(const DatasetDescription& input) const
{
    const float interval = input.SampleInterval;
    const auto shorter = [interval](const char* name, float milliseconds) {
        return QString("%1 must be at least one sample interval, %2 ms, not %3")
            .arg(name)
            .arg(interval)
            .arg(milliseconds);
    };
    if (ParameterOne < interval)
        return shorter("ParameterOne", ParameterOne);
    // The long-term window is tested for STA/LTA alone; the other methods may carry any value in
    // ParameterTwo.
    if (ItsPickingMethod == ArrivalMethod::StaLta && ParameterTwo < interval)
        return shorter("ParameterTwo", ParameterTwo);
    const float nyquist = NyquistFrequency(interval);
    // The switch is named too: it brings the corner in, which the flow may leave at its default.
    const auto aboveNyquist = [nyquist](const char* tooHigh, const char* name, const char* filter,
                                        int frequency) {
        return QString("%1 %2 must be at most %3 Hz, the input's Nyquist frequency, with %4 on, not %5")
            .arg(tooHigh, name)
            .arg(nyquist)
            .arg(filter)
            .arg(frequency);
    };
    // A corner exactly at the Nyquist frequency is accepted: at 2 ms that is 250 Hz, so 250 passes
    // and 251 is refused.
    if (ApplyLowCut && LowCutFrequency > nyquist)
        return aboveNyquist("Lo-cut frequency exceeds Nyquist frequency.", "LowCutFrequency", "ApplyLowCut",
                            LowCutFrequency);
    if (ApplyHighCut && HighCutFrequency > nyquist)
        return aboveNyquist("High-cut frequency exceeds Nyquist frequency.", "HighCutFrequency",
                            "ApplyHighCut", HighCutFrequency);
    // Crossed corners pass nothing but the filters' leakage, on which no arrival is picked.
    if (ApplyLowCut && ApplyHighCut && LowCutFrequency >= HighCutFrequency)
        return QString(
                   "LowCutFrequency must be below HighCutFrequency, %1 Hz, where both filters apply, not %2")
            .arg(HighCutFrequency)
            .arg(LowCutFrequency);
    return {};
}

bool SbFirstArrivals::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval();
    // The interval becomes the trace spacing of the array handed to the computation. The negated
    // comparison also refuses NaN.
    if (ItsPickingMethod == ArrivalMethod::GradientNormal && !(InputData().GroupInterval > 0))
        return Refuse("the gradient normal needs the dataset's group interval");
    DesignFilters();

    const int samples = SamplesPerTrace();
    // From here on lengths are in samples: an energy window of 40 ms at 2 ms is 20 samples.
    m_windows = {.Energy = SamplesIn(ParameterOne, interval), .LongTerm = SamplesIn(ParameterTwo, interval)};
    // A negative search length becomes 0, which DeepestTrough takes as no search, leaving the pick
    // where it is.
    m_search = std::max(SamplesIn(SearchLength, interval), 0);
    // The fallback for a threshold outside 0 to 100, which is warned of but does not stop the job.
    // Within the range the per cent becomes a fraction, 5 giving 0.05, and both ends are allowed.
    m_fraction = 0.02;
    if (Threshold < 0 || Threshold > 100)
        WarnOnce(
            "The selected threshold value is invalid, it has to be in the interval 0-100, the program will "
            "use the default value (2%)");
    else
        m_fraction = Threshold / 100.0;

    // Copies of the step stay silent, so that the warnings are not repeated for each of them.
    if (!IsCopy())
        WarnOfWindowReading();
    if (!m_card.Open(*this, PicksPort, NoDirectory))
        return false;
    m_picks.clear();
    m_samples.resize(samples);
    m_function.resize(samples);
    return true;
}

// A window's time that lies beyond the trace, and ends in the wrong order, are read as the trace's own
// ends and put in order, as WindowOf does; each is said once.
void SbFirstArrivals::WarnOfWindowReading() const
{
    if (!SetTimeWindow)
        return;
    const TraceAxis axis = TraceAxis::Of(InputData());
    const int samples = SamplesPerTrace();
    int start = 0, end = samples;
    // A start taken from a header differs from trace to trace, so there is nothing to warn of
    // before the data is read.
    if (!StartAtPick) {
        start = axis.SampleAtOrBefore(StartingTime);
        if (start < 0 || start > samples - 2) {
            Console()->Warning(
                QString("StartingTime %1 ms lies outside the trace, %2: the window starts at its "
                        "first sample")
                    .arg(static_cast<double>(StartingTime))
                    .arg(axis.ReachText()));
            // The replaced value is what the order test below must see: a start beyond the trace
            // becomes 0, and so raises no second warning about the order.
            start = 0;
        }
    }
    if (!EndAtPick) {
        end = axis.SampleAtOrBefore(EndingTime);
        if (end <= 0 || end > samples - 1) {
            Console()->Warning(
                QString("EndingTime %1 ms lies at or before the trace's first sample, or beyond "
                        "its last, %2: the window ends at the end of the trace")
                    .arg(static_cast<double>(EndingTime))
                    .arg(axis.ReachText()));
            end = samples;
        }
    }
    if (!StartAtPick && !EndAtPick && start > end)
        Console()->Warning(
            QString("EndingTime %1 ms is before StartingTime %2 ms: the window runs from %1 to "
                    "%2 ms")
                .arg(static_cast<double>(EndingTime))
                .arg(static_cast<double>(StartingTime)));
}

// The key declared is the one ProcessRecord writes the pick to.
void SbFirstArrivals::RegisterOutputHeaders() { Output().Dataset->HeaderKeys.DeclareAddedKey(HeaderField); }

// Every trace starts from the job's window, on its own axis; a start or end from the header is held to the
// trace.
std::pair<int, int> SbFirstArrivals::WindowOf(const SeismicTrace& trace) const
{
    const int samples = SamplesPerTrace();
    const TraceAxis axis = TraceAxis::Of(trace);
    const TraceHeaderValues& header = trace.Header;
    int start = 0, end = samples;
    // StartAtPick and EndAtPick have no effect unless SetTimeWindow is on; without it the window
    // is the whole trace.
    if (SetTimeWindow) {
        start = axis.SampleAtOrBefore(StartAtPick ? static_cast<float>(header.Value(StartingPick))
                                                  : StartingTime);
        end = axis.SampleAtOrBefore(EndAtPick ? static_cast<float>(header.Value(EndingPick)) : EndingTime);
    }
    // On a trace of 500 samples a start of 498 is kept, while 499 or a negative one falls back to
    // 0.
    if (start < 0 || start > samples - 2)
        start = 0;
    // The end falls back to the sample count, one past the last sample: of 500 samples, 499 is
    // kept, and 0 or 500 gives 500.
    if (end <= 0 || end > samples - 1)
        end = samples;
    // Prepare uses end - start as a length, which must not be negative: a start of 300 and an end
    // of 100 become 100 and 300.
    if (start > end)
        std::swap(start, end);
    return {start, end};
}

// Works in place on the window alone; samples outside it keep their values and do not reach the
// filters.
void SbFirstArrivals::Prepare(std::span<float> samples, int start, int end) const
{
    const std::span<float> window = samples.subspan(start, end - start);
    // Start and end may coincide, and an empty window has no median. The median goes before the
    // filters run, so that a constant offset does not meet them as a step at the window's edge.
    if (DCRemoval && !window.empty()) {
        const float median = numerics::vec_median(window);
        for (float& sample : window)
            sample -= median;
    }
    const bool zeroPhase = PhaseType == Phase::Zero;
    if (ApplyLowCut)
        m_lowCut.apply(window, zeroPhase);
    if (ApplyHighCut)
        m_highCut.apply(window, zeroPhase);
}

// Walks from the last sample back to the first and moves the pick to each magnitude above the
// reference, which then becomes that magnitude less a fraction of the old reference. The allowance
// lets a slightly lower but earlier value win: for 0, 9.95, 10, 5 at 0.02 the reference goes to 5,
// then to 10 - 0.1 = 9.9, which 9.95 exceeds, so the pick is sample 1 and not the peak at 2.
int SbFirstArrivals::ThresholdPick(std::span<const float> function, double fraction)
{
    if (function.empty())
        return 0;
    // Sample 0 serves as the first reference and is not visited by the loop, so it is the answer
    // where nothing exceeds it, as in a function of zeros.
    double reference = std::abs(function[0]);
    int pick = 0;
    for (int k = static_cast<int>(function.size()) - 1; k >= 1; --k) {
        const float magnitude = std::abs(function[k]);
        if (magnitude > reference) {
            pick = k;
            reference = magnitude - fraction * reference;
        }
    }
    return pick;
}

// The first sample of the search wins a tie with it; of equal minima after it, the last.
int SbFirstArrivals::DeepestTrough(std::span<const float> samples, int pick, int length)
{
    const int count = static_cast<int>(samples.size());
    // The search covers length samples about the pick: pick 100 and length 20 give samples 90 to
    // 109. Near the start the range is cut, not shifted, since the last sample is counted from the
    // unclamped start: pick 5 gives 0 to 14.
    const int first = std::clamp(pick - length / 2, 0, std::max(count - 1, 0));
    const int last = std::min(pick - length / 2 + length - 1, count - 1);
    // A zero length, or a trace without samples, leaves nothing to search, and the pick is
    // returned unchanged.
    if (length <= 0 || last < first)
        return pick;
    int deepest = first;
    for (int k = last; k > first; --k) {
        if (samples[k] < samples[deepest])
            deepest = k;
    }
    return deepest;
}

bool SbFirstArrivals::ProcessRecord()
{
    const bool usesArray = ItsPickingMethod == ArrivalMethod::ArrayEnergyRatio ||
                           ItsPickingMethod == ArrivalMethod::GradientNormal;
    const int traces = Input().TraceCount();
    // The array methods look at the whole record, so all its rows are gathered before the first
    // trace is worked on. They are the input's samples, without the median removal and filters
    // that Prepare applies to m_samples.
    if (usesArray) {
        m_rows.resize(traces);
        for (int index = 0; index < traces; ++index) {
            m_rows[index].resize(SamplesPerTrace());
            Input()[index].GetSamples(m_rows[index]);
        }
    }
    // The rows are only viewed, not copied, and the view is empty for the methods that work on one
    // trace. The sample interval goes in as seconds, 2 ms as 0.002.
    const ArrivalArray array{.Rows = usesArray ? std::span(m_rows).first(traces)
                                               : std::span<std::vector<float>>(),
                             .SecondsPerSample = SampleInterval() / 1000.0,
                             .TraceSpacing = InputData().GroupInterval};

    for (int index = 0; index < traces; ++index) {
        SeismicTrace& trace = Output()[index];
        trace.GetSamples(m_samples);
        const auto [start, end] = WindowOf(trace);
        // Alters only the working copy; the trace keeps its own samples unless the function is
        // written over them below.
        Prepare(m_samples, start, end);

        m_functions.Compute(ItsPickingMethod, m_samples, m_windows, array, index, m_function);
        // The array methods keep their function outside the time window; for them only the first
        // energy window is set to zero.
        const bool zeroesOutside = SetTimeWindow && !usesArray;
        for (int k = 0; k < std::ssize(m_function); ++k) {
            if (k < m_windows.Energy || (zeroesOutside && (k < start || k > end)))
                m_function[k] = 0;
        }

        // Runs after the zeroing, so that samples set to zero cannot raise the reference or take
        // the pick.
        int pick = ThresholdPick(m_function, m_fraction);
        // The trough is sought in the prepared samples, not in the characteristic function, which
        // only gives the place to search around.
        if (PickPhase == PickPhases::Trough)
            pick = DeepestTrough(m_samples, pick, m_search);
        const float time = TraceAxis::Of(trace).TimeOfSample(pick);

        // Rows are gathered only where a card is linked; the header below receives the pick in
        // either case.
        if (m_card) {
            SeismicPick row(trace, InputData().SortKeys, AuxiliaryType::FirstBreak);
            row.Time = time;
            m_picks.push_back(row);
        }
        trace.Header.SetValue(HeaderField, time);
        if (ItOutputsPickTrace)
            trace.SetSamples(m_function);
    }
    return true;
}

// The card is filled once the records are through, and one that cannot be written fails the job here, before
// any output is put in place. FinalizeJob saves it.
void SbFirstArrivals::EndOfData()
{
    // Leaves m_cardReady alone where there is nothing to write, and FinalizeJob then saves
    // nothing.
    if (!WritesProducts() || !m_card)
        return;
    m_card->SetSortKeys(InputData().SortKeys);
    m_card->CopyFrom(std::move(m_picks));
    // The index needs the rows in place, so it is built after they have moved to the card and
    // before the card is saved.
    m_card->BuildFunctionIndex();
    m_cardReady = m_card.CanSave(*this);
}

void SbFirstArrivals::FinalizeJob()
{
    // The flag is taken and cleared in one step, ahead of the second test, so it is used up
    // whatever that test says and a second call saves nothing. A job that did not reach the end of
    // its data finds it false.
    if (!std::exchange(m_cardReady, false) || !WritesProducts())
        return;
    m_card.Save(*this);
}
