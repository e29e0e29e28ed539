/*
 * Turns each single-trace record into frequency traces by the Wigner-Ville distribution, either
 * plain, with a Gaussian weight on the lags, or smoothed over time and frequency. InitializeJob
 * settles the window first and then calls ChooseTransform, whose lengths and row spacing
 * ProcessRecord relies on. For a record, the window is padded and made analytic, AddLagProducts
 * multiplies it by its own mirror image about each output time, and a transform over the lags
 * gives that time's spectrum. The spectra fill an array of frequency rows and time columns, which
 * AddResampledTraces interpolates to the output frequencies and hands to the base class.
 */
#include "steps/spectral/LagDistributions.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/Phase.h"
#include "numerics/RowResampling.h"
#include "voklib/seismic/SeismicData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using numerics::complex;

namespace {

// The first operand is made a std::string because OneTraceARecord is a char pointer, which +
// cannot join to a literal. The figures describe the output as computed here, so a change to the
// margin in ChooseTransform or to the lag sums may call for measuring them again.
const std::string WignerDetails =
    std::string(DecompositionStep::OneTraceARecord) +
    "<p>Two events far apart give a cross-term midway between them, which the distribution sums over every "
    "lag that reaches both; its value at an output frequency depends on the length of the processing window. "
    "On a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output "
    "frequencies of 10 to 60 Hz every 10 Hz, at the defaults it lies up to 0.6 of the largest value of the "
    "padded trace's output from that of the same trace padded with 250 zero samples at each end and "
    "decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, "
    "a figure that follows the sample interval, the wavelet and the events' times, which place the "
    "cross-term; away from such cross-terms the two agree. The lag window of the Windowed Wigner-Ville "
    "Decomposition and the kernel of Cohen's Class, at their defaults, keep to within 0.03 of it. On records "
    "of reflectivity through a wavelet, with noise, at 2 and 8 ms, at output frequencies and processing and "
    "output windows anywhere in their ranges, the cross-terms lie up to 0.90 of that largest value from "
    "those of the padded trace.</p>";

// The reach that this text describes comes from LagWindow, which ends the weights at half of
// WindowLength in samples, while AddLagProducts lets the lags run through the margins up to the
// ends of the analytic trace.
const std::string WindowedWignerDetails =
    std::string(DecompositionStep::OneTraceARecord) +
    "<p>A lag window reaches, from each time within half its length of the trace's ends (from every time "
    "where it is longer than the trace), lags that pair the trace with its analytic trace beyond them, whose "
    "imaginary part depends on how far the record runs on: on "
    "a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies "
    "of 10 to 60 Hz every 10 Hz, with a WindowLength of 4000 ms, twice the trace's length, the output lies "
    "up to 0.18 of the largest value of the padded trace's output from that of the same trace padded with "
    "250 zero samples at each end and decomposed over the whole of it, from a ProcessingStartTime of -500 to "
    "a ProcessingEndTime of 2500 ms, a figure that follows the sample interval, the wavelet and the events' "
    "times, which place the cross-term, and with WindowLength as long as the trace within 0.01. A processing "
    "window that starts or ends within half a lag window of the trace's ends so gives an output there that "
    "follows what lies beyond them: on records of 1 s at 2 and 8 ms with a trace a hundred times as strong as "
    "its neighbours, up to 0.5 of the padded trace's output peak off that of the same trace with zeros "
    "beyond its ends.</p>";

// Keeping only the mean is the case of a deviation below 1 in CircularGaussian. InitializeJob
// warns at the same threshold, so the text, the warnings and the taper have to change together.
const std::string CohensClassDetails =
    std::string(DecompositionStep::OneTraceARecord) +
    "<p>A KernelWidth or KernelHeight below the plane's spacing keeps only the distribution's mean along "
    "that axis, taken over the transform's length, which follows the processing window's: on a trace of 1000 "
    "samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz "
    "every 10 Hz, with KernelWidth at 0 the output lies up to 0.53 of the largest value of the padded "
    "trace's output from that of the same trace padded with 250 zero samples at each end and decomposed over "
    "the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms (0.53 within 0.01 "
    "at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later), and with KernelHeight at 0 "
    "within 0.03, as with the kernel's defaults, which at the window's first sample take in times before it "
    "that only the padded trace holds. A processing window that the trace's ends cut short is transformed "
    "over its own length: its rows lie farther apart in frequency, so that the output frequencies are "
    "interpolated between fewer of them, and its lags are fewer, than over the same trace padded with zeros, "
    "over which the window holds more; on records of reflectivity through a wavelet, with noise, at 2 and 8 "
    "ms, a window cut to a few samples lies up to 0.8 of the padded trace's output peak from it. A "
    "KernelWidth below the spacing of such a window's rows, or of the padded window's, gives the mean along "
    "time over a transform's length, the one over the record's window, the other over the padded window or "
    "the kernel's reach along it, and the two lie apart in the ratio of those lengths, which the window's "
    "start and end set: over 300 runs of draws, up to 8.9 times that peak off.</p>";

} // namespace

// Details keeps a pointer into the string defined above. Objects of one source file are
// initialised in the order of their definitions, so the string must stay ahead of this Info, and
// must not be a temporary. The same holds for the two steps below.
const StepInfo SbWigner::Info{
    .Code = 1607,
    .Title = "Wigner-Ville Decomposition",
    .Help = "wignervilledistribution.html",
    .Summary = "Decomposes each post-stack trace into frequency traces by the Wigner-Ville distribution of "
               "its analytic trace, over the processing window or around a horizon.",
    .Details = WignerDetails.c_str(),
    .SpansPanel = true,
};

const StepInfo SbWindowedWigner::Info{
    .Code = 1608,
    .Title = "Windowed Wigner-Ville Decomposition",
    .Help = "windowedwignervilledistribution.html",
    .Summary = "Decomposes each post-stack trace into frequency traces by the Wigner-Ville distribution with "
               "a Gaussian lag window.",
    .Details = WindowedWignerDetails.c_str(),
    .SpansPanel = true,
};

// ProcessRecord keeps its plane, lags and rows in local arrays and only reads the tapers that
// InitializeJob set. With MultiThread on, working storage moved into members would be shared
// between records.
const StepInfo SbCohensClass::Info{
    .Code = 1602,
    .Title = "Cohen's Class",
    .Help = "c-classtransform.html",
    .Summary = "Decomposes each post-stack trace into frequency traces by a Wigner-Ville distribution "
               "smoothed with a Gaussian kernel.",
    .MultiThread = true,
    .Details = CohensClassDetails.c_str(),
    .SpansPanel = true,
};

// Adds to `lags` the products of the samples at equal distances on either side of `t`, stopping
// where either one leaves the range 0 to `last`. With t = 3 and last = 9, lags 0 to 3 are filled
// and the rest keep their values. A `t` outside the range adds nothing. The caller clears `lags`
// first, and passes weights that are either empty, for none, or at least as many as the lags.
void AddLagProducts(std::span<const complex> analytic, int t, int last, std::span<const float> weights,
                    std::span<complex> lags)
{
    const int lagCount = std::ssize(lags);
    for (int lag = 0; lag < lagCount && t - lag >= 0; ++lag) {
        if (t + lag > last)
            break;
        // For a component of angular frequency w, the product turns as exp(-2iw lag), twice as
        // fast as the trace itself, since the two samples lie 2 * lag apart. That is the factor 2
        // in the row spacing of ChooseTransform.
        const complex product = std::conj(analytic[t + lag]) * analytic[t - lag];
        lags[lag] += weights.empty() ? product : weights[lag] * product;
    }
}

// ---- What the three share -------------------------------------------------------------------------------

QString LagDistributionStep::InputObjection(const DatasetDescription& input) const
{
    if (QString objection = DecompositionStep::InputObjection(input); !objection.isEmpty())
        return objection;
    // ChooseTransform does not test the window itself: where the padded length is too long it
    // drops the margins, but the bare window must still fit. A window of exactly LongestPfaLength
    // is refused too.
    return WindowIn(input).Length >= numerics::LongestPfaLength
               ? "the processing window is too long for a transform"
               : QString();
}

// Sets the lengths that ProcessRecord works with, and so must follow the choice of the window. The
// lag transform need only be as long as the window, while the analytic signal is computed over the
// window and both margins: a window of 1001 samples gets margins of 500 and at least 2001 samples
// in all.
void LagDistributionStep::ChooseTransform()
{
    m_transformLength = numerics::pfa_valid_length_even(Window().Length);
    // The zeros beyond the window's ends take the Hilbert transform's reach, which falls as a power of the
    // distance; half the window on each side holds what the trace padded with zeros holds there.
    // A window too long for that is transformed alone.
    m_margin =
        Window().Length + 2 * (Window().Length / 2) < numerics::LongestPfaLength ? Window().Length / 2 : 0;
    m_analyticLength = numerics::pfa_valid_length_even(Window().Length + 2 * m_margin);
    // The rows run from 0 to Nyquist rather than to the sampling frequency, as a step in lag moves
    // the two samples apart by two intervals. At 2 ms, a transform of 1000 gives rows 1 / (0.002 *
    // 2 * 1000) = 0.25 Hz apart, and 1000 of them span 250 Hz.
    m_rowSpacing =
        static_cast<float>(1 / (static_cast<double>(SampleInterval()) / 1000 * 2 * m_transformLength));
}

// Leaves in `analytic` the padded window's analytic signal, in which the window's sample i stands
// at m_margin + i. Callers must add Margin() to a window sample before they index it.
void LagDistributionStep::ReadAnalyticWindow(numerics::WorkArray<complex>& analytic) const
{
    numerics::WorkArray<float> samples(Window().Length);
    ReadWindow(samples.span());
    analytic = numerics::WorkArray<complex>(m_analyticLength);
    // Only the window's samples are written, so the padding relies on a new WorkArray holding
    // zeros. Where the transform's length exceeds the window and its margins, the surplus zeros
    // follow the second margin.
    std::copy(samples.begin(), samples.end(), analytic.begin() + m_margin);
    numerics::analytic_signal(analytic.span());
}

void LagDistributionStep::AddResampledTraces(numerics::MatrixView<const float> rows)
{
    // WorkArray takes the number of columns first, then the rows, while indexing takes the row
    // first. Here the columns are output times and the rows output frequencies.
    numerics::WorkArray<float, 2> voices(rows.columns(), FrequencyCount());
    numerics::resample_rows_cubic({FirstOutputFrequency, LastOutputFrequency, OutputFrequencyIncrement},
                                  m_rowSpacing, rows, voices);
    AddFrequencyTraces(voices);
}

namespace {

/// The distribution is real; its phase is that of the one-sided lag sum.
float DistributionValue(complex value, DecompositionStep::Quantity quantity)
{
    // Any quantity other than Phase gives the real part, which is why the steps that call this
    // offer only Magnitude and Phase in their parameter tables.
    return quantity == DecompositionStep::Quantity::Phase ? std::atan2(value.imag(), value.real())
                                                          : value.real();
}

} // namespace

// ---- Wigner-Ville ---------------------------------------------------------------------------------------

void SbWigner::Describe(ParameterTable& table)
{
    table.Add("UseHorizon", HorizonPort, "place the output window around the horizon of the linked picks");
    DescribeWindow(table);
    table.Add("OutputStartTime", OutputStartTime, "with the horizon, the time above it, ms");
    table.Add("OutputEndTime", OutputEndTime, "with the horizon, the time below it, ms")
        .Needs("with OutputStartTime, at least one sample interval");
    DescribeFrequencies(table);
    table.Add("OutputType", OutputType, "0 the distribution, 1 the phase of its lag sum")
        .OneOf({Quantity::Magnitude, Quantity::Phase});
}

bool SbWigner::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Around a horizon, the window starts at it or above it.
    if (HorizonPort.InUse && OutputStartTime < 0)
        WarnOnce(QString("OutputStartTime is %1, and the output starts at the horizon, as with 0.\n")
                     .arg(OutputStartTime));
    // GivenSamples and InputObjection apply the same two limits for themselves, so that their
    // answers are the same before and after this method has changed the fields.
    OutputStartTime = std::max(OutputStartTime, 0.0F);
    OutputEndTime = std::min(OutputEndTime, InputData().RecordLength());
    if (!ChooseWindowAndFrequencies() || !LoadHorizon())
        return false;
    ChooseTransform();
    m_outputLength = GivenSamples(InputData(), Window().Length);
    DescribeDecomposedOutput(m_outputLength);
    return true;
}

QString SbWigner::InputObjection(const DatasetDescription& input) const
{
    if (QString objection = LagDistributionStep::InputObjection(input); !objection.isEmpty())
        return objection;
    if (!HorizonPort.InUse || GivenSamples(input, WindowIn(input).Length) >= 1)
        return {};
    return QString(
               "the output window around the horizon from %1 ms before to %2 ms after it holds no samples")
        .arg(std::max(OutputStartTime, 0.0F))
        .arg(std::min(OutputEndTime, input.RecordLength()));
}

// Around a horizon, the output window's length.
int SbWigner::GivenSamples(const DatasetDescription& input, int windowSamples) const
{
    // With the horizon, the count is the sum of the two times over the interval: 50 ms above and
    // 100 ms below at 2 ms give 75 samples, the last of them 98 ms below. A count too large for a
    // parameter, or not a number, gives 0, and an end time far enough above the horizon a negative
    // one; InputObjection refuses both.
    if (!HorizonPort.InUse)
        return windowSamples;
    const float start = std::max(OutputStartTime, 0.0F);
    const float end = std::min(OutputEndTime, input.RecordLength());
    const double samples = (start + end) / input.SampleInterval;
    return std::abs(samples) <= ParameterTable::MostCount ? numerics::truncate_to(samples) : 0;
}

bool SbWigner::LoadHorizon()
{
    // Cleared before anything else, so that picks from an earlier initialisation do not survive
    // when the horizon is switched off or fails to load.
    m_horizon.clear();
    if (!HorizonPort.InUse)
        return true;
    if (!m_horizonCard.Load(*this, HorizonPort))
        return false;
    // Load can succeed and still leave no card, when nothing is linked, so this is tested apart
    // from its failure.
    if (!m_horizonCard)
        return Refuse("UseHorizon is on, but no Horizon Picks step is linked");

    const bool threeD = InputData().Dimension == 3;
    for (const HorizonCard::Pick& pick : m_horizonCard->PicksOf(0)) {
        const int line = threeD ? pick.CmpLine : 0;
        m_horizon.emplace(std::pair(line, numerics::truncate_to(pick.CmpLocation)),
                          static_cast<float>(pick.Time));
    }
    return true;
}

// Gives the first output sample counted from the window's first sample, or nothing where the trace
// has no pick. The result may be negative or lie past the window's end, as the horizon need not
// fall within the processing window.
std::optional<int> SbWigner::FirstOutputSample() const
{
    if (!HorizonPort.InUse)
        return 0;
    const TraceHeaderValues& header = Input()[0].Header;
    const int dimension = InputData().Dimension;
    if (dimension != 2 && dimension != 3)
        return std::nullopt;
    const auto found = m_horizon.find(std::pair(dimension == 3 ? numerics::truncate_to(header.CmpLine) : 0,
                                                numerics::truncate_to(header.Cmp)));
    if (found == m_horizon.end())
        return std::nullopt;
    // The horizon's time is one on the trace's axis; the window starts at the sample at or before its time,
    // as on the trace with zeros in front.
    const SeismicTrace& trace = Input()[0];
    // With a pick at 1001 ms, OutputStartTime 50 and a 2 ms trace from time 0, 951 ms falls to
    // sample 475. If the window starts at 200 ms, which is sample 100, the result is 375.
    return TraceAxis::Of(trace).SampleAtOrBefore(found->second - OutputStartTime) - FirstSampleOf(trace);
}

bool SbWigner::ProcessRecord()
{
    if (!HoldsOneTrace())
        return false;
    // A dead or zero trace is no error: the job goes on, with no output for this record.
    if (!HasTraceToDecompose())
        return true;
    // A CMP that the horizon does not reach gives no output.
    const std::optional<int> first = FirstOutputSample();
    if (!first)
        return true;

    const int length = TransformLength();
    numerics::WorkArray<complex> analytic;
    ReadAnalyticWindow(analytic);
    numerics::WorkArray<complex> lags(length);
    // One row for each transform frequency and one column for each output time, the layout that
    // AddResampledTraces expects.
    numerics::WorkArray<float, 2> rows(m_outputLength, length);
    for (int column = 0; column < m_outputLength; ++column) {
        // AddLagProducts adds to what is there, and the transform below overwrites the array in
        // place, so it must be cleared for each time.
        lags.fill(0);
        // The sum turns an output column into a place in the padded analytic trace: with a margin
        // of 500 and a first sample of 375, column 0 is centred on 875. A column beyond either end
        // gets no products and comes out as zeros.
        AddLagProducts(analytic.span(), Margin() + *first + column, LastAnalyticSample(), {}, lags.span());
        numerics::pfa_complex(1, lags.span());
        for (int row = 0; row < length; ++row)
            rows[row][column] = DistributionValue(RowValue(lags.span(), row), OutputType);
    }

    AddResampledTraces(rows);
    // AddFrequencyTraces starts the traces at the processing window, so the times are set again
    // once the traces exist. The start is the time of the sample chosen, not the exact time above
    // the horizon: 950 ms for the 951 ms that falls to sample 475 at 2 ms.
    if (HorizonPort.InUse) {
        const SeismicTrace& source = Input()[0];
        const float startTime = TraceAxis::Of(source).TimeOfSample(FirstSampleOf(source) + *first);
        for (SeismicTrace& trace : Output())
            trace.Header.StartTime = startTime;
    }
    return true;
}

// ---- Windowed Wigner-Ville ------------------------------------------------------------------------------

void SbWindowedWigner::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    DescribeFrequencies(table);
    table.Add("WindowLength", WindowLength, "full length of the Gaussian lag window, ms")
        .Samples()
        .Needs("at least two sample intervals of the input");
    table.Add("OutputType", OutputType, "0 the distribution, 1 the phase of its lag sum")
        .OneOf({Quantity::Magnitude, Quantity::Phase});
}

// Gives exp(-5 (lag / windowLength)^2) for lags below windowLength and 0 from there on. With
// windowLength 50 the divisor is 500, so that lag 25 weighs exp(-1.25), about 0.29, and lag 49
// about 0.008. A windowLength of 0 would make all weights 0, which InputObjection rules out.
std::vector<float> SbWindowedWigner::LagWindow(int lagCount, int windowLength)
{
    std::vector<float> weights(lagCount, 0);
    const auto divisor = static_cast<float>(static_cast<double>(windowLength) * windowLength / 5.0);
    for (int lag = 0; lag < std::min(windowLength, lagCount); ++lag)
        weights[lag] = std::exp(-static_cast<float>(lag * lag) / divisor);
    return weights;
}

bool SbWindowedWigner::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!ChooseWindowAndFrequencies())
        return false;
    ChooseTransform();
    // One weight for each sample of the window, the same count as the part of the lags that
    // ProcessRecord passes with them.
    m_weights = LagWindow(Window().Length, HalfLength(SampleInterval()));
    DescribeDecomposedOutput(Window().Length);
    return true;
}

// Takes the interval as an argument so that InputObjection can try an input that is only
// described. It rounds down: 200 ms at 2 ms gives 50, and 3 ms at 2 ms gives 0, which is refused.
int SbWindowedWigner::HalfLength(float sampleInterval) const
{
    return numerics::truncate_to(WindowLength * 0.5F / sampleInterval);
}

QString SbWindowedWigner::InputObjection(const DatasetDescription& input) const
{
    if (QString objection = LagDistributionStep::InputObjection(input); !objection.isEmpty())
        return objection;
    return HalfLength(input.SampleInterval) < 1
               ? QString("WindowLength must be at least two sample intervals, %1 ms, not %2")
                     .arg(2 * input.SampleInterval)
                     .arg(WindowLength)
               : QString();
}

bool SbWindowedWigner::ProcessRecord()
{
    if (!HoldsOneTrace())
        return false;
    if (!HasTraceToDecompose())
        return true;

    const int length = TransformLength();
    numerics::WorkArray<complex> analytic;
    ReadAnalyticWindow(analytic);
    numerics::WorkArray<complex> lags(length);
    numerics::WorkArray<float, 2> rows(Window().Length, length);
    for (int column = 0; column < Window().Length; ++column) {
        lags.fill(0);
        // Only the first Window().Length lags are passed, as m_weights holds no more. The rest of
        // the array stays zero and pads the transform to its length.
        AddLagProducts(analytic.span(), Margin() + column, LastAnalyticSample(), m_weights,
                       lags.span().first(Window().Length));
        numerics::pfa_complex(1, lags.span());
        for (int row = 0; row < length; ++row)
            rows[row][column] = DistributionValue(RowValue(lags.span(), row), OutputType);
    }
    AddResampledTraces(rows);
    return true;
}

// ---- Cohen's class --------------------------------------------------------------------------------------

namespace {

/// 1 at 0, a Gaussian of `deviation` samples on either side, circular over the length, 0 at half of it.
std::vector<float> CircularGaussian(int length, double deviation)
{
    // Index `length - j` stands for -j, so the taper is symmetric and a real plane stays real
    // through the smoothing. For length 8 and deviation 2 it holds 1, 0.88, 0.61, 0.32, 0, 0.32,
    // 0.61, 0.88.
    std::vector<float> taper(length, 0);
    taper[0] = 1;
    // With index 0 alone left, only the mean along the axis passes through Smooth.
    if (deviation < 1)
        return taper;
    const auto variance = static_cast<float>(deviation * deviation);
    for (int j = 1; j < length / 2; ++j)
        taper[j] = taper[length - j] =
            std::exp(-static_cast<float>(j) * static_cast<float>(j) / (2 * variance));
    return taper;
}

} // namespace

void SbCohensClass::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    DescribeFrequencies(table);
    table.Add("KernelHeight", KernelHeight, "extent of the kernel along the transformed frequency axis, ms")
        .As(ParameterType::Integer)
        .AtLeast(0);
    table.Add("KernelWidth", KernelWidth, "extent of the kernel along the transformed time axis, Hz")
        .As(ParameterType::Integer)
        .AtLeast(0);
}

bool SbCohensClass::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!ChooseWindowAndFrequencies())
        return false;
    ChooseTransform();
    const int length = TransformLength();
    const auto rowSpacing =
        static_cast<float>(1 / (static_cast<double>(SampleInterval()) / 1000 * 2 * length));
    const float lagSpacing =
        static_cast<float>(double{SampleInterval()} * 2 * Window().Length) / static_cast<float>(length);
    // Rounded down, so an extent below one spacing becomes 0 and gives the taper that keeps only
    // the mean. With rows 0.25 Hz apart, a KernelWidth of 10 gives 40.
    const int widthInRows = numerics::truncate_to(KernelWidth / rowSpacing);
    const int heightInLags = numerics::truncate_to(KernelHeight / lagSpacing);
    // A kernel narrower than a bin keeps only the mean along its axis.
    if (widthInRows < 1)
        WarnOnce(QString("KernelWidth is %1, below the plane's spacing of %2 Hz: the distribution is "
                         "smoothed to its mean along time.\n")
                     .arg(KernelWidth)
                     .arg(rowSpacing));
    if (heightInLags < 1)
        WarnOnce(QString("KernelHeight is %1, below the plane's spacing of %2 ms: the distribution is "
                         "smoothed to its mean along frequency.\n")
                     .arg(KernelHeight)
                     .arg(lagSpacing));
    // The kernel of widthInRows rows smooths along time with a Gaussian of length / (2 pi widthInRows)
    // samples, which has fallen below 1e-4 at 4.3 of those: the plane runs on in time over as many zero
    // rows after the window, so that the window's end is not smoothed into its start. The taper is as wide
    // in rows of that length.
    m_timeRows = length;
    if (widthInRows >= 1) {
        // For a length and window of 1000 and widthInRows 40, the deviation is about 3.98 samples
        // and the reach 18, so the plane needs at least 1000 + 1 + 18 = 1019 rows. A narrower
        // kernel smooths farther: widthInRows 1 gives a deviation of about 159 and a reach of 685.
        const double deviation = length / (2 * std::numbers::pi * widthInRows);
        const auto reach = static_cast<int>(std::min(std::ceil(4.3 * deviation), 4.0 * length));
        m_timeRows = std::max(length, numerics::pfa_valid_length_even(Window().Length + 1 + reach));
    }
    // Scaled by m_timeRows / length, so that running the plane on in time does not change how many
    // samples the kernel smooths over.
    m_timeTaper = CircularGaussian(m_timeRows, double{1} * widthInRows * m_timeRows / length);
    m_frequencyTaper = CircularGaussian(length, heightInLags);
    DescribeDecomposedOutput(Window().Length);
    return true;
}

bool SbCohensClass::ProcessRecord()
{
    if (!HoldsOneTrace())
        return false;
    if (!HasTraceToDecompose())
        return true;

    const int length = TransformLength();
    const int windowLength = Window().Length;
    numerics::WorkArray<complex> analytic;
    ReadAnalyticWindow(analytic);

    // The plane of the Wigner-Ville distribution: a row for each time, with the lags summed both ways.
    numerics::WorkArray<complex, 2> plane(length, m_timeRows);
    // The product at a negative lag is the conjugate of that at the positive one, so the lags from
    // 0 to length / 2 are enough: the complex-to-real transform supplies the others and gives real
    // values.
    numerics::WorkArray<complex> lags(length / 2 + 1);
    numerics::WorkArray<float> symmetric(length);
    // Fills one row more than the window holds, which is the 1 added to the window's length in
    // InitializeJob. The second test keeps within the plane when it has no row beyond the window.
    // Later rows are not written and must stay zero, to take up the smoothing past the window's
    // end.
    for (int t = 0; t <= windowLength && t < m_timeRows; ++t) {
        lags.fill(0);
        AddLagProducts(analytic.span(), Margin() + t, LastAnalyticSample(), {}, lags.span());
        numerics::pfa_c2r(1, lags.span(), symmetric.span(), false);
        for (int j = 0; j < length; ++j)
            plane[t][j] = symmetric[j];
    }
    Smooth(plane);

    // Turns the plane from a row for each time into a row for each frequency, and leaves out the
    // rows beyond the window. Both tapers are real and symmetric, so the imaginary part dropped
    // here is only rounding.
    numerics::WorkArray<float, 2> rows(windowLength, length);
    for (int row = 0; row < length; ++row) {
        for (int column = 0; column < windowLength; ++column)
            rows[row][column] = RowValue(plane[column], row).real();
    }
    AddResampledTraces(rows);
    return true;
}

// Convolves the plane with the kernel by multiplying its two-dimensional transform by the two
// tapers. Their sizes must match the plane: m_timeTaper has one value for each row,
// m_frequencyTaper one for each column. The convolution is circular on both axes.
void SbCohensClass::Smooth(numerics::WorkArray<complex, 2>& plane) const
{
    using numerics::Along;
    numerics::pfa_2d_complex(1, Along::Rows, plane);
    numerics::pfa_2d_complex(1, Along::Columns, plane);
    for (int i = 0; i < plane.rows(); ++i) {
        for (int j = 0; j < plane.columns(); ++j)
            plane[i][j] *= m_timeTaper[i] * m_frequencyTaper[j];
    }
    // Both axes are transformed back with the opposite sign, and pfa_scale then removes the factor
    // that the unscaled pair of transforms leaves. As both tapers are 1 at index 0, the plane's
    // mean is unchanged.
    numerics::pfa_2d_complex(-1, Along::Columns, plane);
    numerics::pfa_2d_complex(-1, Along::Rows, plane);
    numerics::pfa_scale(plane.span());
}
