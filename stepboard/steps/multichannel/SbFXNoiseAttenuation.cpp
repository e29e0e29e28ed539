#include "steps/multichannel/SbFXNoiseAttenuation.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/Radix2Fft.h"
#include "steps/kit/FxPrediction.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

using numerics::complex;

const StepInfo SbFXNoiseAttenuation::Info{
    .Code = 616,
    .Title = "FX Noise Attenuation",
    .Help = "FilteringSteps.html#FXNoiseAttenuation",
    .Summary = "Subtracts the part of each trace that its neighbours do not predict in the f-x domain.",
    .MultiThread = true,
    .Details =
        "<p>The filter is designed and applied as on the record padded with zero traces at each side: the "
        "equations that reach beyond the record take zero traces there, which weigh the filter a little "
        "towards zero, and a trace near a side is predicted from the neighbours that it has. The first and "
        "last traces have neighbours on one side only, and their prediction, the mean of a forward and a "
        "backward one, is halved: an event that the filter predicts keeps about half of its amplitude "
        "there (0.52 of flat 25 Hz Ricker events at 8, 40 and 1990 ms on the first and last of 96 traces of 2 "
        "s at 2 ms, at the defaults, with the adaptation of 95 %), and all of it from the second trace in, "
        "the same within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later. Dead "
        "traces take no part in the design and pass through in their places as they came. A record with no "
        "more live traces than FilterOrder passes unfiltered, with a warning, where the same record padded "
        "with zero traces, which has more, is filtered: a trace that its neighbours do not predict, as one "
        "much stronger than they are, keeps all of its amplitude where the padded record takes "
        "FilterAdaptation percent of it away.</p>",
    .SpansPanel = true,
};

void SbFXNoiseAttenuation::Describe(ParameterTable& table)
{
    table.Add("WindowLength", WindowLength, "length of the time windows, ms")
        .Needs("from one sample interval to the length of the traces");
    table.Add("WindowWidth", WindowWidth, "traces of the design window; the design spans all live traces")
        .Count();
    table.Add("FilterOrder", FilterOrder, "complex prediction coefficients on each side").Count().AtLeast(1);
    table.Add("FilterAdaptation", FilterAdaptation, "percentage of the estimated noise that is subtracted")
        .Between(0, 100);
}

QString SbFXNoiseAttenuation::InputObjection(const DatasetDescription& input) const
{
    const float interval = input.SampleInterval;
    if (const double samples = WindowLength / interval; samples >= 1 && samples <= input.SamplesPerTrace)
        return {};
    return QString("WindowLength must be from one sample interval to the length of the traces, %1 to %2 ms, "
                   "not %3")
        .arg(interval)
        .arg(interval * static_cast<float>(input.SamplesPerTrace))
        .arg(WindowLength);
}

bool SbFXNoiseAttenuation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A window holds its whole samples, or one more where the interval does not divide its length.
    const double samples = WindowLength / SampleInterval();
    m_windowSamples = static_cast<int>(numerics::truncate_to(samples));
    m_transformLength = numerics::next_power_of_two(static_cast<int>(std::ceil(samples)));
    m_fraction = FilterAdaptation / 100;
    return true;
}

bool SbFXNoiseAttenuation::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // Dead traces take no part and pass through in their places as they came.
    const int liveCount = static_cast<int>(
        std::ranges::count_if(Output().Traces(), [](const SeismicTrace& trace) { return !trace.IsDead(); }));
    if (liveCount <= FilterOrder) {
        WarnOnce("records with no more live traces than the filter order pass unfiltered");
        return true;
    }

    // The live traces stand between FilterOrder zero traces on each side, so that the filter is designed
    // and applied as on the record padded with any number of zero traces: no equation reaches further.
    const int samples = SamplesPerTrace();
    const int rows = liveCount + 2 * FilterOrder;
    numerics::WorkArray<float, 2> live(samples, rows);
    numerics::WorkArray<float, 2> filtered(samples, rows);
    for (int row = FilterOrder; const SeismicTrace& trace : Output().Traces())
        if (!trace.IsDead())
            trace.GetSamples(live[row++]);

    // The windows stand at whole window lengths from 0 ms on the trace's axis, each from the first sample
    // at or after its start, so that samples before the trace or after it move none. One that the trace
    // cuts reads zeros where the trace has no samples, as on the trace padded with zeros.
    const TraceAxis axis = TraceAxis::Of(Output()[0]);
    const auto startOf = [&](long long window) {
        return axis.SampleAtOrAfter(static_cast<float>(window * double{WindowLength}));
    };
    long long window = static_cast<long long>(std::floor(axis.Start / WindowLength)) - 1;
    while (startOf(window + 1) <= 0)
        ++window;
    for (int writeStart = 0; writeStart < samples; ++window) {
        const int readStart = std::min(startOf(window), writeStart);
        const int writeEnd = std::clamp(startOf(window + 1), writeStart + 1, samples);
        const int length =
            std::min(std::max(startOf(window + 1) - readStart, m_windowSamples), m_transformLength);
        PredictWindow(live, readStart, length, writeStart, writeEnd, filtered);
        writeStart = writeEnd;
    }

    for (int row = FilterOrder; SeismicTrace & trace : Output().Traces()) {
        if (trace.IsDead())
            continue;
        std::span<float> output = live[row];
        std::ranges::transform(
            output, filtered[row++], output.begin(),
            [this](float input, float prediction) { return input - m_fraction * (input - prediction); });
        trace.SetSamples(output);
    }
    return true;
}

void SbFXNoiseAttenuation::PredictWindow(const numerics::WorkArray<float, 2>& live, int readStart,
                                         int readLength, int writeStart, int writeEnd,
                                         numerics::WorkArray<float, 2>& filtered)
{
    const int liveCount = live.rows();
    Spectra spectra(m_transformLength, liveCount);
    Spectra predicted(m_transformLength, liveCount);
    for (int row = 0; row < liveCount; ++row) {
        std::span<complex> buffer = spectra[row];
        // Zeros where the window reaches beyond the trace.
        const std::span<const float> trace = live[row];
        const int first = std::max(readStart, 0);
        const int end = std::min(readStart + readLength, static_cast<int>(trace.size()));
        for (int sample = first; sample < end; ++sample)
            buffer[sample - readStart] = complex(trace[sample]);
        numerics::fft_radix2(buffer, 1);
    }

    fxprediction::FilterDesign design(liveCount, FilterOrder);
    std::vector<complex> filter(FilterOrder);
    for (int bin = 0; bin < m_transformLength / 2; ++bin) {
        design.Design(0, bin, spectra.view(), filter);
        ApplyPredictionFilter(bin, filter, spectra, predicted);
    }
    InverseTransformHalfSpectra(readStart, writeStart, writeEnd, predicted, filtered);
}

// The forward prediction from the preceding traces plus the backward one from the following traces,
// halved, also where the record ends on one side.
void SbFXNoiseAttenuation::ApplyPredictionFilter(int bin, std::span<const complex> filter,
                                                 const Spectra& spectra, Spectra& predicted) const
{
    const int liveCount = spectra.rows();
    const int order = static_cast<int>(filter.size());
    for (int trace = 0; trace < liveCount; ++trace) {
        complex sum;
        for (int k = 0; k < order; ++k) {
            if (trace - k - 1 >= 0)
                sum += filter[k] * spectra[trace - k - 1][bin];
            if (trace + k + 1 < liveCount)
                sum += std::conj(filter[k]) * spectra[trace + k + 1][bin];
        }
        sum /= 2.0F;
        if (bin == 0)
            sum.imag(0);
        predicted[trace][bin] = sum;
    }
}

// The spectrum of a real trace from its lower half; the Nyquist bin is left out.
void SbFXNoiseAttenuation::InverseTransformHalfSpectra(int readStart, int writeStart, int writeEnd,
                                                       const Spectra& predicted,
                                                       numerics::WorkArray<float, 2>& filtered) const
{
    std::vector<complex> buffer(m_transformLength);
    for (int trace = 0; trace < predicted.rows(); ++trace) {
        std::span<const complex> half = predicted[trace];
        std::ranges::fill(buffer, complex());
        buffer[0] = half[0];
        for (int bin = 1; bin < m_transformLength / 2; ++bin) {
            buffer[bin] = half[bin];
            buffer[m_transformLength - bin] = std::conj(half[bin]);
        }
        numerics::fft_radix2(buffer, -1);
        numerics::pfa_scale(std::span(buffer));
        for (int sample = writeStart; sample < writeEnd; ++sample)
            filtered[trace][sample] = buffer[sample - readStart].real();
    }
}
