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
    "follow them for as far as the lowest voice's Gaussian reaches, and each voice is taken at its own "
    "frequency, wherever that lies between the transform's bins, so that a window gives the voices of the "
    "same trace padded with zeros, over which the window holds more: on a trace of 1000 samples of 2 ms with "
    "25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz every 10 Hz, the output "
    "lies within 0.000001 of the largest value of the padded trace's output from that of the same trace "
    "padded with 250 zero samples at each end and decomposed over the whole of it, from a "
    "ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, the same at 1 ms, for wavelets of 20 and "
    "30 Hz and with the events 10 % later. A window that the trace's ends cut to a few samples gives the "
    "same voices: on that trace with Ricker wavelets at 4, 40 and 1990 ms, from a ProcessingStartTime of "
    "-1000 ms to a ProcessingEndTime of 4 to 60 ms, or from 1960 or 1993 ms to 3000 ms, at K values of 1 to "
    "3.5, the output lies within 0.00001 of the largest value of the padded trace's output from that of the "
    "same trace padded with 500 zero samples in front; a small K widens the Gaussian in frequency over 0 Hz, "
    "where the analytic spectrum ends, and at a K of 0.06 they lie up to 0.02 apart. A K so large that its "
    "Gaussian at the first output frequency reaches over more than four times the window's length and 4096 "
    "samples is run with that many zeros, with a warning.</p>";

/// The most samples that a window may hold.
constexpr int LongestTransform = 1 << 29;
/// The most zero samples after a window, beyond four times its own length, which keep a voice's transform
/// within time: they hold the Gaussian of a K up to twice the first frequency in Hz at 2 ms.
constexpr int LongestReach = 1 << 12;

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
    return WindowIn(input).Length > LongestTransform ? "the processing window is too long for a transform"
                                                     : QString();
}

bool SbStockwell::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!ChooseWindowAndFrequencies())
        return false;
    // The voice of frequency f sees the trace through a Gaussian whose standard deviation in time is K / f
    // seconds, and which has fallen below 1e-4 at 4.3 of those: zeros that long after the window keep a
    // voice from seeing across it, however short the window. A few hundred at the least hold what the
    // analytic spectrum, which ends at 0 Hz, keeps of the trace beyond the window where the Gaussian is wide
    // in frequency.
    const double reach = std::ceil(4.3 * KValue / FirstOutputFrequency * 1000 / SampleInterval());
    const double held =
        std::min(std::max(4.0 * Window().Length, double{LongestReach}), double{LongestTransform});
    const int extension = std::max(256, static_cast<int>(std::min(reach, held)));
    if (reach > held) {
        WarnOnce(
            QString("KValue is %1: at FirstOutputFrequency %2 Hz its Gaussian reaches over %3 samples, and "
                    "the zeros after the processing window are held to %4, over which the lowest voices "
                    "see across the window's ends.\n")
                .arg(KValue)
                .arg(FirstOutputFrequency)
                .arg(reach)
                .arg(extension));
    }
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
        // The voice is taken at the frequency itself, between bins where it lies between them: the Gaussian
        // is centred there, and the voice, shifted by the bin nearest it, is demodulated by the rest, so
        // that neither follows the transform's length.
        const double atBin = Frequency(row) / double{m_binSpacing};
        const int centre = std::min(numerics::round_to(atBin), length / 2);
        const double between = atBin - centre;
        gaussian.fill(0);
        for (int offset = -length / 2 + 1; offset <= length / 2; ++offset) {
            const double ratio = (offset - between) / atBin;
            gaussian[(offset + length) % length] = static_cast<float>(std::exp(-spread * ratio * ratio));
        }
        for (int offset = 0; offset < length; ++offset)
            voice[offset] = spectrum[(centre + offset) % length] * gaussian[offset];
        numerics::fft_radix2(voice.span(), -1);
        for (int i = 0; i < Window().Length; ++i) {
            const double turn = 2 * std::numbers::pi * between * i / length;
            const complex value =
                voice[i] / static_cast<float>(length) *
                complex(static_cast<float>(std::cos(turn)), static_cast<float>(std::sin(turn)));
            voices[row][i] = QuantityOf(value.real(), value.imag());
        }
    }
    AddFrequencyTraces(voices);
    return true;
}
