#include "steps/vsp/SbVspDecon.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Correlation.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

const StepInfo SbVspDecon::Info{
    .Code = 2212,
    .Title = "VSP Deconvolution",
    .Help = "vspdeconvolution.html",
    .Summary = "Deconvolves each trace with a Wiener filter designed on it or on the downgoing wavefield.",
    .MultiThread = true,
    .Details =
        "<p>Each trace's operator is a Wiener prediction-error filter of <code>OperatorLength</code>: from "
        "the autocorrelation of the design window, <code>WindowLength</code> ms from "
        "<code>WindowStart</code>, of the trace itself or, with <code>UseDowngoingAsInput</code>, of the "
        "linked dataset's trace of the same place in the record, with <code>PrewhitenPercent</code> added "
        "to its zero lag, it predicts each sample from those one sample (spiking) or "
        "<code>PredictionLength</code> (predictive) and more before it, and keeps what cannot be "
        "predicted. The filter is applied to the whole input trace, which is then scaled to its own RMS "
        "amplitude, so that its level does not follow the operator; the filtered trace's energy holds its "
        "tail past the trace's end too, as the trace with zeros after it holds it.</p>"
        "<p>A spiking filter turns the design window's wavelet into a spike at its onset: exactly for a "
        "minimum-phase wavelet, which starts at its onset, and toward minimum phase for any other. A "
        "zero-phase downgoing wave, centred on its peak, therefore puts every reflector early: on a trace of "
        "600 samples of 1 ms that holds a downgoing 30 Hz Ricker wavelet at 100 ms and a reflection of 0.3 "
        "of it at 300 ms, at the defaults, the output from 250 to 350 ms matches the reflection's own wavelet "
        "best 6 ms early, by a correlation of 0.58, against 0.21 at its time; at 0.5 ms, for wavelets of 24 "
        "and 36 Hz and with the events 10 % later, the lag holds within 1 ms, the best correlation within "
        "0.02 and the one at the reflection's time within 0.05. "
        "Design on a minimum-phase downgoing wave, or shape the result back to zero phase, where the "
        "reflectors' times matter.</p>",
};

namespace {

float RootMeanSquare(std::span<const float> values)
{
    return std::sqrt(std::inner_product(values.begin(), values.end(), values.begin(), 0.0F) /
                     static_cast<float>(values.size()));
}

} // namespace

void SbVspDecon::Describe(ParameterTable& table)
{
    table.Add("DoSpikingDecon", DoSpikingDecon, "spiking deconvolution; otherwise predictive");
    table.Add("DoPredictiveDecon", DoPredictiveDecon, "predictive deconvolution; DoSpikingDecon decides");
    table.Add("UseDowngoingAsInput", DowngoingPort,
              "design the filters on the linked dataset of the downgoing wavefield");
    // Below 0 the zero lag would be taken down, not whitened.
    table.Add("PrewhitenPercent", PrewhitenPercent, "white noise added to the zero lag, percent").AtLeast(0);
    table.Add("OperatorLength", OperatorLength, "operator length, ms")
        .Needs("at least one sample interval, and, with the prediction distance, no longer than the input's "
               "traces");
    table.Add("PredictionLength", PredictionLength, "prediction distance of predictive deconvolution, ms")
        .Needs(
            "without spiking deconvolution, at least one sample interval, and, with the operator, no longer "
            "than the input's traces");
    table.Add("WindowStart", WindowStart, "start of the design window, ms on the trace's axis")
        .InTrace()
        .Needs("no earlier than one sample interval before the trace's start");
    table.Add("WindowLength", WindowLength, "length of the design window, ms")
        .Above(0)
        .Needs("at least one sample interval");
}

void SbVspDecon::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* linked : GetAuxiliaryBranchSteps()) {
        if (linked->GetTypeCode() == DowngoingPort.Code)
            parameters.push_back({"DowngoingVSP", linked->GetFileName(), ParameterType::String});
    }
}

// The operator, the prediction distance and the design window against the input's sampling.
QString SbVspDecon::InputObjection(const DatasetDescription& input) const
{
    const float interval = input.SampleInterval;
    const int samples = input.SamplesPerTrace;
    const auto [gap, length] = OperatorSamples(interval);
    const auto shorter = [interval](const char* name, float milliseconds) {
        return QString("%1 must be at least one sample interval, %2 ms, not %3")
            .arg(name)
            .arg(interval)
            .arg(milliseconds);
    };
    if (length < 1)
        return shorter("OperatorLength", OperatorLength);
    if (gap < 1)
        return shorter("PredictionLength", PredictionLength);
    if (qint64{gap} + length > samples) {
        const QString trace = QString("the trace, of %1 samples at %2 ms").arg(samples).arg(interval);
        return DoSpikingDecon
                   ? QString("OperatorLength of %1 ms and the sample that it predicts are longer than %2")
                         .arg(OperatorLength)
                         .arg(trace)
                   : QString(
                         "OperatorLength of %1 ms and PredictionLength of %2 ms are longer together than %3")
                         .arg(OperatorLength)
                         .arg(PredictionLength)
                         .arg(trace);
    }
    return WindowObjection(TraceAxis::Of(input));
}

// The prediction distance and the operator's length, in samples of `interval` ms.
std::pair<int, int> SbVspDecon::OperatorSamples(float interval) const
{
    using numerics::truncate_to;
    return {DoSpikingDecon ? 1 : truncate_to<int>(PredictionLength / interval),
            truncate_to<int>(OperatorLength / interval)};
}

bool SbVspDecon::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const int samples = SamplesPerTrace();
    const auto [gap, length] = OperatorSamples(SampleInterval());
    m_windowAxis.reset();
    PlaceWindow(TraceAxis::Of(InputData()));

    const auto sameSampling = [this](const SegyData& downgoing) {
        const QString objection = LinkedDatasetObjection(
            downgoing, InputData(), NamedOnPort(downgoing.DataFileName(), DowngoingPort.Label),
            {.KeyRanges = true});
        return objection.isEmpty() || Refuse(objection);
    };
    if (!m_downgoing.Open(*this, DowngoingPort, {.Check = sameSampling}))
        return false;
    if (DowngoingPort.InUse && !m_downgoing)
        return Refuse("UseDowngoingAsInput is set, but no seismic file of the downgoing wavefield is linked");

    m_filter = PredictionErrorFilter(gap, length, PrewhitenPercent);
    for (std::vector<float>* work : {&m_input, &m_design, &m_output})
        work->assign(static_cast<std::size_t>(samples), 0);
    return true;
}

// The design window starts at WindowStart on the axis of the trace that it is cut from.
// The design window's first sample and its length on the axis; the length is below 1 where it holds none.
// A start before the trace's first sample, even by less than a sample, lies before the trace, as on the
// same trace with zeros in front, and is refused with any other.
std::pair<int, int> SbVspDecon::DesignWindow(const TraceAxis& axis) const
{
    using numerics::truncate_to;
    const int samples = axis.Samples;
    const int start = axis.SampleAtOrBefore(WindowStart);
    const int windowEnd = truncate_to<int>(WindowLength / axis.Interval + static_cast<float>(start));
    return {start,
            static_cast<int>(std::clamp<qint64>(qint64{std::min(windowEnd, samples)} - start, -1, samples))};
}

QString SbVspDecon::WindowObjection(const TraceAxis& axis) const
{
    const auto [start, length] = DesignWindow(axis);
    if (start >= 0 && length >= 1)
        return {};
    return QString(
               "the design window from WindowStart %1 ms, of WindowLength %2 ms, lies outside the trace, %3")
        .arg(WindowStart)
        .arg(WindowLength)
        .arg(axis.ReachText());
}

bool SbVspDecon::PlaceWindow(const TraceAxis& axis)
{
    if (m_windowAxis && *m_windowAxis == axis)
        return true;
    if (const QString objection = WindowObjection(axis); !objection.isEmpty())
        return Refuse(objection);
    std::tie(m_windowStart, m_windowLength) = DesignWindow(axis);
    m_lags.assign(static_cast<std::size_t>(m_windowLength), 0);
    m_windowAxis = axis;
    return true;
}

bool SbVspDecon::DesignTrace(int trace, std::span<const float> own, const SeismicRecord* downgoing,
                             std::span<float> design)
{
    if (!downgoing) {
        std::ranges::copy(own, design.begin());
        return true;
    }
    if (trace >= downgoing->TraceCount())
        return Fail(
            QString("%1: record %2 of the downgoing wavefield, linked to its \"%5\" port, has %3 traces, "
                    "fewer than the input's %4.")
                .arg(GetName())
                .arg(CurrentRecordNumber())
                .arg(downgoing->TraceCount())
                .arg(Output().TraceCount())
                .arg(DowngoingPort.Label));
    (*downgoing)[trace].GetSamples(design);
    return true;
}

// The filter runs over the trace from its first sample, as a causal convolution cut at the trace's end. The
// output's level is that of the whole convolution, its tail past the trace's end too, as the trace padded
// with zeros holds it.
bool SbVspDecon::Deconvolve(std::span<const float> design, std::span<const float> input,
                            std::span<float> output)
{
    numerics::fft_autocorrelation(design.subspan(static_cast<std::size_t>(m_windowStart), m_lags.size()),
                                  m_lags, true);
    if (!m_filter.Design(m_lags))
        return false;

    const std::span<const float> filter = m_filter.Coefficients();
    const auto count = static_cast<std::ptrdiff_t>(input.size());
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        float sum = 0;
        const std::ptrdiff_t reach = std::min<std::ptrdiff_t>(k + 1, std::ssize(filter));
        for (std::ptrdiff_t m = 0; m < reach; ++m)
            sum += filter[m] * input[k - m];
        output[k] = sum;
    }
    double energy = 0;
    for (const float value : output)
        energy += double{value} * value;
    for (std::ptrdiff_t k = count; k < count + std::ssize(filter) - 1; ++k) {
        double sum = 0;
        for (std::ptrdiff_t m = k - count + 1; m < std::ssize(filter); ++m)
            sum += double{filter[m]} * input[k - m];
        energy += sum * sum;
    }
    const float outputRms = static_cast<float>(std::sqrt(energy / static_cast<double>(count)));
    const float scale = outputRms > 0 ? RootMeanSquare(input) / outputRms : 0;
    std::ranges::transform(output, output.begin(), [scale](float value) { return value * scale; });
    return true;
}

bool SbVspDecon::ProcessRecord()
{
    const SeismicRecord* downgoing = nullptr;
    if (m_downgoing && !(downgoing = m_downgoing.Read(*this, CurrentRecordNumber())))
        return false;
    // Record n of the wavefield with record n, and its trace k with trace k. The separation marks the
    // downgoing wavefield as a component of its own, so the component pairs nothing.
    if (downgoing) {
        PairingKeys keys = PairingKeys::Of(InputData().SortKeys);
        std::erase(keys.Records, TraceHeaderKey::VspComponent);
        std::erase(keys.Traces, TraceHeaderKey::VspComponent);
        const QString mismatch = PairedRecordMismatch(*downgoing, Input(), keys, m_downgoing.Named(), true);
        if (!mismatch.isEmpty())
            return Refuse(mismatch);
    }

    for (int i = 0; i < Output().TraceCount(); ++i) {
        SeismicTrace& trace = Output()[i];
        trace.GetSamples(m_input);
        if (trace.IsDead() || trace.LargestMagnitude() == 0)
            continue;
        if (!DesignTrace(i, m_input, downgoing, m_design) ||
            !PlaceWindow(TraceAxis::Of(downgoing ? (*downgoing)[i] : trace)))
            return false;
        if (Deconvolve(m_design, m_input, m_output))
            trace.SetSamples(m_output);
        else
            WarnOnce("Traces whose design window holds no energy pass undeconvolved.");
    }
    return true;
}
