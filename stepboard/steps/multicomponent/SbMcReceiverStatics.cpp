#include "steps/multicomponent/SbMcReceiverStatics.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Correlation.h"
#include "numerics/LinearSolvers.h"
#include "numerics/WorkArray.h"
#include "steps/kit/PortWarnings.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

using numerics::truncate_to;

const StepInfo SbMcReceiverStatics::Info{
    .Code = 1011,
    .Title = "Converted Wave Receiver Statics",
    .Help = "MulticomponentSteps.html#ConvertedWaveReceiverStatics",
    .Summary = "Estimates a static shift for every receiver from the correlation of neighbouring traces, "
               "and merges the shifts into the linked receiver statics card.",
    .Details =
        "<p>Each trace leaves at unit RMS amplitude, with the lag to its earlier neighbour and the "
        "correlation's peak in User defined 1 and 2, and those to its later neighbour in User defined 3 "
        "and 4 (the first trace, with one neighbour, fills 1 and 2 alone). These are bytes 121-136 of the "
        "standard layout, where a SEG-Y trace header holds the instrument's gains and the sweep's "
        "frequencies, length, type and taper: what an input held there is replaced (see <a "
        "href=\"headerkeys.html\">Header keys</a>). The RMS is that of all of the trace's samples, so that "
        "the same trace with zeros appended leaves at another scale. On 4 traces of 1 s at 2 ms with a 25 "
        "Hz Ricker wavelet at 500 ms, at the defaults, the same traces with 1 s of zeros appended leave their "
        "wavelet 1.41 times as high, the square root of the ratio of the two lengths, within 0.001 at 1 ms, "
        "for wavelets of 20 and 30 Hz and with the wavelet at 550 ms.</p>"
        "<p>A receiver whose traces keep no lag to a neighbour, as where every lag lies beyond MaxStatic, gets "
        "no static: the card keeps what it held for it, and the job says how many receivers are left so.</p>"
        "<p>The shifts of a record come from its normal equations, one unknown a trace, solved in full by "
        "LU decomposition: the time grows with the cube of the record's traces and the memory with their "
        "square (docs/performance.md gives the times of a shot of 1,000 and of 4,000 traces).</p>",
    .WritesFiles = true,
};

void SbMcReceiverStatics::Describe(ParameterTable& table)
{
    table.AddPort(StaticsPort);
    table.Add("StartTime", StartTime, "start of the correlation window, ms on the trace's axis").InTrace();
    // A window from its end back to its start would be read as another.
    table
        .Add("EndTime", EndTime,
             "end of the correlation window, ms on the trace's axis; beyond the trace, the trace's end")
        .Above("StartTime")
        .Samples()
        .Needs("at least three samples after StartTime, within the trace");
    // Fewer than two give no neighbour, and no equation: every static would be 0.
    table.Add("TracesInWindow", TracesInWindow, "a trace is compared with half as many traces to either side")
        .Count()
        .AtLeast(2);
    table.Add("Sigma", Sigma, "added to the diagonal of the normal equations").Above(0);
    // At 0 or below every lag would be dropped, and every static would be 0.
    table.Add("MaxStatic", MaxStatic, "a larger lag between two traces is dropped, ms")
        .Above(0)
        .Needs("at least half a sample interval");
}

void SbMcReceiverStatics::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* const card : GetAuxiliarySteps()) {
        if (card->GetTypeCode() == StaticsPort.Code)
            parameters.push_back(
                {.Name = "ReceiverStatic", .Value = card->GetFileName(), .Type = ParameterType::String});
    }
}

// The window, which its rows keep in order, is held to the traces' axis, from the first sample to a trace's
// length after it, without changing the parameters. Its times are times on each trace's own axis.
std::pair<float, int> SbMcReceiverStatics::CorrelationWindow(const DatasetDescription& input) const
{
    const TraceAxis axis = TraceAxis::Of(input);
    const float traceEnd = TraceEnd(input);
    const float start = std::clamp(StartTime, axis.Start, traceEnd);
    const float end = std::clamp(EndTime, start, traceEnd);
    return {start, axis.SampleTowardFirst(end) - axis.SampleTowardFirst(start)};
}

float SbMcReceiverStatics::TraceEnd(const DatasetDescription& input)
{
    return TraceAxis::Of(input).Start + static_cast<float>(input.SamplesPerTrace) * input.SampleInterval;
}

QString SbMcReceiverStatics::InputObjection(const DatasetDescription& input) const
{
    if (CorrelationWindow(input).second < 3)
        return QString("the correlation window from StartTime %1 to EndTime %2 ms, within the trace, is "
                       "shorter than three samples of %3 ms")
            .arg(StartTime)
            .arg(EndTime)
            .arg(input.SampleInterval);
    // The correlation's peak moves a whole sample at a time. Below half of one, a lag would be kept only
    // where two traces already match, and every other would be dropped.
    if (MaxStatic < input.SampleInterval / 2)
        return QString(
                   "MaxStatic of %1 ms holds no samples: it is less than half the input's sample interval "
                   "of %2 ms")
            .arg(static_cast<double>(MaxStatic))
            .arg(static_cast<double>(input.SampleInterval));
    return {};
}

bool SbMcReceiverStatics::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    std::tie(m_windowStart, m_windowLength) = CorrelationWindow(InputData());
    if (const float traceEnd = TraceEnd(InputData()); EndTime > traceEnd)
        WarnOnce(
            QString("%1: EndTime %2 ms lies beyond the traces, which end at %3 ms: the window ends there")
                .arg(GetName())
                .arg(static_cast<double>(EndTime))
                .arg(static_cast<double>(traceEnd)));
    // Without damping the shifts are known only up to a constant.
    m_reach = std::max(TracesInWindow / 2, 0);

    WarnIfUnlinked(*this, StaticsPort);
    if (!m_card.Open(*this, StaticsPort))
        return false;
    m_correlation.assign(m_windowLength, 0.0F);
    m_receivers.clear();
    return true;
}

void SbMcReceiverStatics::RegisterOutputHeaders()
{
    for (int number = 1; number <= UserDefinedKeyCount; ++number)
        Output().Dataset->HeaderKeys.DeclareAddedKey(UserDefinedKey(number));
}

// To unit RMS amplitude. A trace of zeros stays so; one that is no number becomes zeros.
void SbMcReceiverStatics::Normalize(std::span<float> samples, const SeismicTrace& trace, bool reports)
{
    float energy = 0;
    for (const float sample : samples)
        energy += sample * sample;
    const float rms = std::sqrt(energy / static_cast<float>(samples.size()));
    if (std::isnan(rms) && reports)
        Console()->Message(QString("Receiver Line %1\tReceiver Location %2 contains invalid sample values\n")
                               .arg(trace.HeaderValueInt(TraceHeaderKey::ReceiverLine))
                               .arg(trace.Header.ReceiverLocation, 0, 'g', 6));
    const float factor = rms > 0 && std::isfinite(rms) ? 1 / rms : 0;
    for (float& sample : samples)
        sample *= factor;
}

// The peak of the correlation, refined by a parabola through its neighbours. A peak at the window's edge,
// or one without curvature, gives no equation: its weight is 0.
SbMcReceiverStatics::Equation SbMcReceiverStatics::Compare(int trace, int neighbour)
{
    std::ranges::fill(m_correlation, 0.0F);
    numerics::fft_crosscorrelation(m_windows[trace], m_windows[neighbour], m_correlation);

    Equation equation{.Late = trace, .Early = neighbour};
    const int peak = static_cast<int>(std::ranges::max_element(m_correlation) - m_correlation.begin());
    if (peak == 0 || peak == m_windowLength - 1)
        return equation;
    const double before = m_correlation[peak - 1], at = m_correlation[peak], after = m_correlation[peak + 1];
    const double curvature = before - 2 * at + after;
    if (!(curvature < 0))
        return equation;
    const double shift = (before - after) / (2 * curvature);
    const auto lag = static_cast<float>((peak + shift - m_windowLength / 2) * SampleInterval());
    if (std::abs(lag) > MaxStatic)
        return equation;
    equation.Lag = lag;
    equation.Weight = static_cast<float>(at - (before - after) * shift / 4);
    return equation;
}

// The window's samples of the normalised trace on its own axis, with zeros where the trace holds none, so
// that traces of different delays are compared at the same times: a window from before a late trace's first
// sample starts at the sample at or before its time, as on that trace with zeros in front.
void SbMcReceiverStatics::CutNormalizedWindow(int index, const TraceAxis& axis)
{
    const std::vector<float>& samples = m_normalized[index];
    std::vector<float>& window = m_windows[index];
    window.assign(m_windowLength, 0.0F);
    const int first = axis.SampleAtOrBefore(m_windowStart);
    const int end = std::min(first + m_windowLength, static_cast<int>(samples.size()));
    for (int sample = std::max(first, 0); sample < end; ++sample)
        window[sample - first] = samples[sample];
}

bool SbMcReceiverStatics::ProcessRecord()
{
    const int count = Input().TraceCount();
    m_normalized.resize(count);
    m_windows.resize(count);
    for (int index = 0; index < count; ++index) {
        const SeismicTrace& trace = Input()[index];
        m_normalized[index].resize(SamplesPerTrace());
        trace.GetSamples(m_normalized[index]);
        Normalize(m_normalized[index], trace, true);
        CutNormalizedWindow(index, TraceAxis::Of(trace));
    }

    std::vector<Equation> equations;
    for (int index = 0; index < count; ++index) {
        SeismicTrace& output = Output()[index];
        int adjacentKey = KeyCode(TraceHeaderKey::UserDefined1);
        for (int neighbour = std::max(index - m_reach, 0); neighbour <= std::min(index + m_reach, count - 1);
             ++neighbour) {
            if (neighbour == index)
                continue;
            const Equation& equation = equations.emplace_back(Compare(index, neighbour));
            if (std::abs(index - neighbour) < 2) {
                output.SetHeaderValueFloat(TraceHeaderKey{adjacentKey++}, equation.Lag);
                output.SetHeaderValueFloat(TraceHeaderKey{adjacentKey++}, equation.Weight);
            }
        }
        output.SetSamples(m_normalized[index]);
    }

    // Each receiver keeps the shift of its trace in the last record in which that trace kept a lag to a
    // neighbour. Without one, the shift is 0 by the damping alone, and says nothing of the receiver.
    const std::vector<float> shifts = Solve(equations, count);
    std::vector<bool> keptLag(count, false);
    for (const Equation& equation : equations) {
        if (equation.Weight != 0)
            keptLag[equation.Late] = keptLag[equation.Early] = true;
    }
    for (int index = 0; index < count; ++index) {
        const TraceHeaderValues& header = Input()[index].Header;
        const std::pair key(header.ReceiverLine, truncate_to(header.ReceiverLocation));
        const auto [found, isNew] = m_receivers.try_emplace(
            key, Receiver{header.ReceiverEasting, header.ReceiverNorthing, header.ReceiverElevation});
        if (keptLag[index])
            found->second.Static = -shifts[index];
    }
    return true;
}

// The weighted normal equations of s(late) - s(early) = lag, damped by Sigma on the diagonal.
std::vector<float> SbMcReceiverStatics::Solve(std::span<const Equation> equations, int traceCount) const
{
    numerics::WorkArray<float, 2> normal(traceCount, traceCount);
    std::vector<float> shifts(traceCount);
    for (int index = 0; index < traceCount; ++index)
        normal[index][index] = Sigma;
    for (const Equation& equation : equations) {
        normal[equation.Late][equation.Late] += equation.Weight;
        normal[equation.Early][equation.Early] += equation.Weight;
        normal[equation.Late][equation.Early] -= equation.Weight;
        normal[equation.Early][equation.Late] -= equation.Weight;
        shifts[equation.Late] += equation.Weight * equation.Lag;
        shifts[equation.Early] -= equation.Weight * equation.Lag;
    }
    std::vector<int> permutation(traceCount);
    numerics::lu_decompose(normal, permutation);
    numerics::lu_backsubstitute(normal, permutation, shifts);
    RemoveMeans(equations, shifts);
    return shifts;
}

// Each set of traces that equations join has shifts of mean 0: the damping makes it so, since every
// equation adds as much to the one side as it takes from the other. In single precision the damping is
// too faint against the weights to hold the mean, which rounding leaves at any value; it is put right here.
void SbMcReceiverStatics::RemoveMeans(std::span<const Equation> equations, std::span<float> shifts)
{
    std::vector<int> joined(shifts.size());
    std::iota(joined.begin(), joined.end(), 0);
    const auto root = [&](int trace) {
        while (joined[trace] != trace)
            trace = joined[trace] = joined[joined[trace]];
        return trace;
    };
    for (const Equation& equation : equations) {
        if (equation.Weight != 0)
            joined[root(equation.Late)] = root(equation.Early);
    }
    std::map<int, std::pair<double, int>> sums;
    for (int trace = 0; trace < std::ssize(shifts); ++trace) {
        auto& [sum, count] = sums[root(trace)];
        sum += shifts[trace];
        ++count;
    }
    for (int trace = 0; trace < std::ssize(shifts); ++trace) {
        const auto& [sum, count] = sums[root(trace)];
        shifts[trace] = static_cast<float>(shifts[trace] - sum / count);
    }
}

// The card is filled once the records are through, and one that cannot be written fails the job here, before
// any output is put in place. FinalizeJob saves it.
void SbMcReceiverStatics::EndOfData()
{
    if (!WritesProducts() || !m_card)
        return;
    std::vector<StationStatic> rows;
    for (const auto& [key, receiver] : m_receivers) {
        if (receiver.Static)
            rows.push_back({.Line = key.first,
                            .Location = key.second,
                            .Easting = receiver.Easting,
                            .Northing = receiver.Northing,
                            .Elevation = receiver.Elevation,
                            .Static = *receiver.Static});
    }
    if (const qsizetype unsolved = std::ssize(m_receivers) - std::ssize(rows); unsolved > 0)
        Console()->Warning(QString("%1: no static for %2 of the %3 receivers, whose traces kept no lag to a "
                                   "neighbour (one beyond MaxStatic, %4 ms, or without a clear peak in the "
                                   "correlation window is dropped).  The card keeps what it held for them.")
                               .arg(GetName())
                               .arg(unsolved)
                               .arg(m_receivers.size())
                               .arg(static_cast<double>(MaxStatic)));
    // Nothing to merge: the card stays as it was, byte for byte.
    if (rows.empty())
        return;
    m_card->AddStaticRecords(rows);
    m_card->BuildFunctionIndex();
    m_cardReady = m_card.CanSave(*this);
}

void SbMcReceiverStatics::FinalizeJob()
{
    if (!std::exchange(m_cardReady, false) || !WritesProducts())
        return;
    if (!m_card->Write())
        FailJob();
}
