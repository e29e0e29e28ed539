#include "steps/spectral/SbStockwell.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Complex.h"
#include "numerics/Radix2Fft.h"
#include "numerics/WorkArray.h"

#include <cmath>
#include <numbers>
#include <string>

using numerics::complex;

namespace {

const std::string StockwellDetails =
    std::string(DecompositionStep::OneTraceARecord) +
    "<p>The transform runs over the processing window's own samples, held to the trace, and the zeros that "
    "follow them, so that its voices lie apart by a spacing that follows the window's length and each "
    "voice's Gaussian is taken at its voice's bin: a window that the trace's end cuts short gives voices "
    "otherwise than the same trace padded with zeros, over which the window holds more, most at the "
    "trace's last samples, and the same voices where both windows, with the zeros that follow them, "
    "round up to one transform length: on a trace of 1000 samples of 2 ms with 25 Hz Ricker "
    "wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz every 10 Hz, the output lies "
    "within 0.000001 of the largest value of the padded trace's output from that of the same trace padded"
    " with 250 zero samples at each end and decomposed over the whole of it, from a ProcessingStartTime "
    "of -500 to a ProcessingEndTime of 2500 ms, the same at 1 ms, for wavelets of 20 and 30 Hz and with "
    "the events 10 % later.</p>";

} // namespace

const StepInfo SbStockwell::Info{
    .Code = 1605,
    .Title = "Stockwell Transform",
    .Help = "stockwelltransform.html",
    .Summary = "Decomposes each post-stack trace into frequency traces by the S transform.",
    .MultiThread = true,
    .Details = StockwellDetails.c_str(),
    .SpansPanel = true,
};

void SbStockwell::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    DescribeFrequencies(table);
    table.Add("KValue", KValue, "scale of the Gaussian's width; a larger one is narrower in frequency")
        .Above(0);
    DescribeOutputType(table);
}

QString SbStockwell::InputObjection(const DatasetDescription& input) const
{
    if (QString objection = DecompositionStep::InputObjection(input); !objection.isEmpty())
        return objection;
    return WindowIn(input).Length > (1 << 29) ? "the processing window is too long for a transform"
                                              : QString();
}

bool SbStockwell::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!ChooseWindowAndFrequencies())
        return false;
    // The voice of frequency f sees the trace through a Gaussian whose standard deviation in time is K / f
    // seconds, and which has fallen below 1e-4 at 4.3 of those: zeros that long after the window keep a
    // voice from seeing across it.
    const double reach = 4.3 * KValue / FirstOutputFrequency * 1000 / SampleInterval();
    const auto extension = static_cast<int>(std::min(std::ceil(reach), 4.0 * Window().Length));
    m_transformLength = numerics::next_power_of_two(Window().Length + extension);
    m_binSpacing = static_cast<float>(1 / (static_cast<double>(SampleInterval()) / 1000 * m_transformLength));
    DescribeDecomposedOutput(Window().Length);
    return true;
}

bool SbStockwell::ProcessRecord()
{
    if (!HoldsOneTrace())
        return false;
    if (!HasTraceToDecompose())
        return true;

    const int length = m_transformLength;
    numerics::WorkArray<float> samples(Window().Length);
    ReadWindow(samples.span());
    numerics::WorkArray<complex> spectrum(length);
    for (int i = 0; i < Window().Length; ++i)
        spectrum[i] = samples[i];
    numerics::fft_radix2(spectrum.span(), 1);

    // The spectrum of the analytic signal.
    spectrum[0].imag(0);
    for (int bin = 1; bin < length / 2; ++bin)
        spectrum[bin] *= 2.0F;
    for (int bin = length / 2 + 1; bin < length; ++bin)
        spectrum[bin] = 0;

    numerics::WorkArray<float> gaussian(length);
    numerics::WorkArray<complex> voice(length);
    numerics::WorkArray<float, 2> voices(Window().Length, FrequencyCount());
    const double spread = 2 * double{KValue} * KValue * std::numbers::pi * std::numbers::pi;
    for (int row = 0; row < FrequencyCount(); ++row) {
        // The bin nearest the frequency, so that the trace labelled f holds the voice at f.
        const int centre = std::min(numerics::round_to(Frequency(row) / m_binSpacing), length / 2);
        gaussian.fill(0);
        gaussian[0] = 1;
        for (int offset = 1; centre > 0 && offset <= length / 2; ++offset) {
            const double ratio = static_cast<double>(offset) / centre;
            gaussian[offset] = gaussian[(length - offset) % length] =
                static_cast<float>(std::exp(-spread * ratio * ratio));
        }
        for (int offset = 0; offset < length; ++offset)
            voice[offset] = spectrum[(centre + offset) % length] * gaussian[offset];
        numerics::fft_radix2(voice.span(), -1);
        for (int i = 0; i < Window().Length; ++i) {
            const complex value = voice[i] / static_cast<float>(length);
            voices[row][i] = QuantityOf(value.real(), value.imag());
        }
    }
    AddFrequencyTraces(voices);
    return true;
}
