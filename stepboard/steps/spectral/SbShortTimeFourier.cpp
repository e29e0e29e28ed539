/*
 * Decomposes a trace by sliding a taper over the processing window and transforming the tapered
 * samples at every output position. InitializeJob fixes the taper, the transform length and the
 * bin spacing, on which ProcessRecord relies. ProcessRecord has TransformEachPosition fill a table
 * of bins by positions, interpolates it to the output frequencies and hands the result to
 * AddFrequencyTraces. InputObjection counts the taper's samples through the same TaperLength as
 * the job, so both judge the same length.
 */
#include "steps/spectral/SbShortTimeFourier.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/RowResampling.h"

#include <cmath>
#include <numbers>
#include <string>

using numerics::complex;

namespace {

// Info below keeps only the pointer from c_str(). The string therefore has to stand above Info,
// since the globals of one file are initialised in order, and must not be changed afterwards.
const std::string ShortTimeFourierDetails =
    std::string(DecompositionStep::OneTraceARecord) +
    "<p>Each taper's transform runs over the processing window and half a taper, so that its frequencies lie "
    "apart by a spacing that follows the window's length, and the output frequencies are interpolated "
    "between them: on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at "
    "output frequencies of 10 to 60 Hz every 10 Hz, the output lies within 0.005 of the largest value of the "
    "padded trace's output from that of the same trace padded with 250 zero samples at each end and "
    "decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, "
    "with every taper, the rectangle (WindowType 5) among them, and within 0.006 at 1 ms, for wavelets of 20 "
    "and 30 Hz and with the events 10 % later. A processing window that the trace's ends cut to a few tens "
    "of samples, or a taper long beside the window, gives frequencies farther apart, between which the "
    "interpolation lies up to 0.15 of that largest value from the output of the trace padded with zeros, "
    "whose window is longer.</p>";

} // namespace

const StepInfo SbShortTimeFourier::Info{
    .Code = 1604,
    .Title = "Short-Time Fourier Transform",
    .Help = "shorttermfouriertransform.html",
    .Summary = "Decomposes each post-stack trace into frequency traces by Fourier transforms of a sliding "
               "tapered window.",
    .MultiThread = true,
    .Details = ShortTimeFourierDetails.c_str(),
    .SpansPanel = true,
};

void SbShortTimeFourier::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    DescribeFrequencies(table);
    // The least length depends on the input's sample interval, so InputObjection makes this check.
    table.Add("WindowLength", WindowLength, "length of the sliding taper, ms")
        .Needs("at least three sample intervals of the input");
    table
        .Add("WindowType", WindowType,
             "0 Gaussian, 1 Papoulis, 2 Blackman, 3 Hanning, 4 Hamming, 5 rectangle")
        .OneOf({Taper::Gaussian, Taper::Papoulis, Taper::Blackman, Taper::Hanning, Taper::Hamming,
                Taper::Rectangle});
    DescribeOutputType(table);
}

std::vector<float> SbShortTimeFourier::TaperValues(Taper shape, int length)
{
    constexpr float pi = std::numbers::pi_v<float>;
    const auto centre = static_cast<float>(length / 2);
    std::vector<float> taper(length);
    for (int i = 0; i < length; ++i) {
        const float distance = std::abs(static_cast<float>(i) - centre);
        // Lengths of 2 and 3 have their centre at 1 and would divide by zero here; InputObjection
        // asks for at least 4 samples. With 101 samples the centre is 50, and x is 0.5 at sample
        // 1.
        const float x = 0.5F * distance / (centre - 1);
        switch (shape) {
        // At x = 0.5 the Gaussian has fallen to exp(-4.5), about 0.011.
        case Taper::Gaussian: taper[i] = std::exp(-18 * x * x); break;
        case Taper::Papoulis: {
            // The distance is divided by the centre itself, so y is 0.5 at sample 0, where the
            // formula reaches zero. Both ends are set to 0 outright, because the last sample of an
            // even length lies one step nearer the centre and would still get a small positive
            // value.
            const float y = 0.5F * distance / centre;
            taper[i] = i == 0 || i == length - 1
                           ? 0
                           : (1 - 2 * y) * std::cos(2 * pi * y) + std::sin(2 * pi * y) / pi;
            break;
        }
        case Taper::Blackman:
            taper[i] = 0.42F + 0.5F * std::cos(2 * pi * x) + 0.08F * std::cos(4 * pi * x);
            break;
        case Taper::Hanning: taper[i] = 0.54F + 0.46F * std::cos(2 * pi * x); break;
        case Taper::Hamming: taper[i] = std::cos(pi * x) * std::cos(pi * x); break;
        case Taper::Rectangle: taper[i] = 1; break;
        }
    }
    return taper;
}

QString SbShortTimeFourier::InputObjection(const DatasetDescription& input) const
{
    if (QString objection = DecompositionStep::InputObjection(input); !objection.isEmpty())
        return objection;
    const int taperLength = TaperLength(input.SampleInterval);
    if (taperLength < 4)
        return QString("WindowLength must span at least three sample intervals, %1 ms, not %2")
            .arg(3 * input.SampleInterval)
            .arg(WindowLength);
    // Each may fill at most half of the longest transform. InitializeJob adds half a taper to the
    // window, so the sum stays within three quarters and leaves room for rounding up to a valid
    // length.
    if (taperLength > numerics::LongestPfaLength / 2 ||
        WindowIn(input).Length > numerics::LongestPfaLength / 2)
        return "WindowLength and the processing window are too long for a transform";
    return {};
}

int SbShortTimeFourier::TaperLength(float sampleInterval) const
{
    // Both end samples count, hence the 1: 200 ms at 2 ms gives 101 samples. A fraction is cut
    // off, so 200 ms at 3 ms gives 67.
    return numerics::truncate_to(WindowLength / sampleInterval + 1);
}

bool SbShortTimeFourier::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!ChooseWindowAndFrequencies())
        return false;

    const int taperLength = TaperLength(SampleInterval());
    m_taper = TaperValues(WindowType, taperLength);

    // The trace lies half a taper into the padded trace, so that the taper placed at output sample i
    // is centred on trace sample i, and every sample that a taper covers enters its transform.
    m_transformLength = numerics::pfa_valid_length_even(Window().Length + taperLength / 2);
    // The interval is in ms: 1000 samples of 2 ms last 2 s and give bins 0.5 Hz apart.
    m_binSpacing = static_cast<float>(1 / (static_cast<double>(SampleInterval()) / 1000 * m_transformLength));

    DescribeDecomposedOutput(Window().Length);
    return true;
}

bool SbShortTimeFourier::ProcessRecord()
{
    if (!HoldsOneTrace())
        return false;
    // A record with nothing to decompose counts as done, unlike one that fails the test above.
    if (!HasTraceToDecompose())
        return true;

    // A real transform of even length N has N / 2 + 1 distinct bins, from 0 Hz to the Nyquist
    // frequency.
    const int binCount = m_transformLength / 2 + 1;
    numerics::WorkArray<float, 2> spectra(Window().Length, binCount);
    TransformEachPosition(spectra);

    numerics::WorkArray<float, 2> voices(Window().Length, FrequencyCount());
    // The interpolation runs over the values that QuantityOf gave, not over the complex spectrum.
    numerics::resample_rows_cubic({FirstOutputFrequency, LastOutputFrequency, OutputFrequencyIncrement},
                                  m_binSpacing, spectra, voices);
    AddFrequencyTraces(voices);
    return true;
}

void SbShortTimeFourier::TransformEachPosition(numerics::MatrixView<float> spectra)
{
    const int taperLength = std::ssize(m_taper);
    const int shift = taperLength / 2;
    numerics::WorkArray<float> padded(m_transformLength);
    ReadWindow(std::span(padded.span()).subspan(shift));
    numerics::WorkArray<float> product(m_transformLength);
    numerics::WorkArray<complex> spectrum(m_transformLength / 2 + 1);

    for (int position = 0; position < Window().Length; ++position) {
        // The previous taper wrote sample position - 1, which the loop below no longer reaches;
        // without clearing, it would stay in this transform.
        product.fill(0);
        // Late tapers run past the transform. With a window of 1000 samples and a taper of 101,
        // the last would end at 1100, but the trace ends at 1050, which the transform holds, so
        // only padding is cut off.
        const int end = std::min(position + taperLength, m_transformLength);
        for (int element = position; element < end; ++element)
            product[element] = padded[element] * m_taper[element - position];
        numerics::pfa_r2c(1, product.span(), spectrum.span());
        for (int bin = 0; bin < spectra.rows(); ++bin)
            spectra[bin][position] = QuantityOf(spectrum[bin].real(), spectrum[bin].imag());
    }
}
