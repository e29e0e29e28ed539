/*
 * Turns each record of frequency traces into one trace by reading the in-band traces across, time
 * by time, and handing each such spectrum to a statistic. The constants in SpectralAttributeKinds
 * choose the statistic and a few rules for input and sorting; the step's methods are the same for
 * all of them. InitializeJob must run before ProcessRecord, since it sets the window and narrows
 * the band to the data's frequencies, and ProcessRecord relies on both. The statistics take
 * amplitudes and frequencies as parallel spans, one entry to a trace.
 */
#include "steps/spectral/SpectralAttributes.h"

#include "engine/ParameterTable.h"
#include "numerics/Reductions.h"
#include "numerics/Statistics.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/seismic/SeismicData.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace {

using Amplitudes = std::span<const float>;
using Frequencies = std::span<const float>;

/// The weighted statistics divide by the sum of the amplitudes: a time without amplitude has none.
template <float (*Weighted)(numerics::FloatsIn, numerics::FloatsIn)>
float OfSpectrum(Amplitudes amplitudes, Frequencies frequencies)
{
    // The sum is signed, so positive and negative amplitudes can cancel to 0 as well as all being
    // 0.
    double total = 0;
    for (const float amplitude : amplitudes)
        total += amplitude;
    if (amplitudes.empty() || total == 0)
        return 0;
    // A NaN among the amplitudes, or a total that is tiny but not 0, passes the test above. What
    // is then not finite is written as 0, so that one bad time puts no NaN or infinity into the
    // output trace.
    const float value = Weighted(amplitudes, frequencies);
    return std::isfinite(value) ? value : 0;
}

// The result is a frequency, not an amplitude: amplitudes 1, 4 and 2 at 10, 20 and 30 Hz give 20.
float FrequencyOfPeak(Amplitudes amplitudes, Frequencies frequencies)
{
    return numerics::value_at_max(amplitudes, frequencies);
}

// Takes the sign off first, so -5 and 3 give 5. The frequencies go unused, but the parameter must
// stay for the function to fit SpectralAttributeKind::Statistic. A band without traces gives 0.
float LargestMagnitude(Amplitudes amplitudes, Frequencies)
{
    return amplitudes.empty() ? 0 : numerics::vec_absmax(amplitudes);
}

// The value nearest to 0, whatever its sign: -2 and 3 give 2.
float SmallestMagnitude(Amplitudes amplitudes, Frequencies)
{
    return amplitudes.empty() ? 0 : numerics::vec_min_abs(amplitudes);
}

// Each trace of the band weighs the same, however the frequencies are spaced, and a zero amplitude
// still counts in the divisor: -2, 0 and 4 give 2.
float MeanMagnitude(Amplitudes amplitudes, Frequencies)
{
    return amplitudes.empty() ? 0 : numerics::vec_sum_abs(amplitudes) / static_cast<float>(amplitudes.size());
}

// A difference, not a ratio, so it keeps the unit of the amplitudes: 1, 2 and 6 give 6 - 3 = 3.
// Both terms are 0 for an empty band.
float PeakOverMean(Amplitudes amplitudes, Frequencies frequencies)
{
    return LargestMagnitude(amplitudes, frequencies) - MeanMagnitude(amplitudes, frequencies);
}

/// What every member takes.
constexpr char TakesFrequencyTraces[] =
    "<p>Takes the frequency traces of a time-frequency decomposition, a record to each decomposed trace and "
    "each trace's frequency in its Attribute word, as Short-Time Fourier Transform, the S-Transform or the "
    "wavelet decompositions give them with a trace a record: the traces of a record before that are no "
    "spectrum, and a record of time traces, whose Attribute words are 0, is refused.</p>";

/// Of the skewness, the kurtosis and the spectral variance.
constexpr char UnscaledMomentsText[] =
    "<p>The deviations are those of the amplitude times the frequency from the mean frequency, as stored "
    "attributes have them, so that the value follows the scale of the amplitudes: the same spectra in counts "
    "and in fractions of a unit give different values.</p>";

// Concatenates two string literals at compile time. Both sizes count a terminating null and the
// result needs one, hence the 1 taken off: "ab" and "cd", of 3 each, make an array of 5.
template <std::size_t First, std::size_t Second>
constexpr std::array<char, First + Second - 1> Joined(const char (&first)[First],
                                                      const char (&second)[Second])
{
    std::array<char, First + Second - 1> joined{};
    // Stops short of the first text's null, which would otherwise end the joined string early.
    for (std::size_t i = 0; i + 1 < First; ++i)
        joined[i] = first[i];
    // Starts where the first text's null would have stood, and copies the second's own null to end
    // the whole.
    for (std::size_t i = 0; i < Second; ++i)
        joined[First - 1 + i] = second[i];
    return joined;
}

// Kept as a named constant because the pointer below refers into it; a pointer into a temporary
// array would dangle.
constexpr auto UnscaledMomentsPage = Joined(TakesFrequencyTraces, UnscaledMomentsText);
constexpr const char* UnscaledMoments = UnscaledMomentsPage.data();

} // namespace

namespace SpectralAttributeKinds {

// The one kind that sets NeedsFrequencyRange, so InitializeJob refuses data of a single frequency,
// which has no spread. The header's extern declarations give these constants external linkage,
// which other sources need to use them as template arguments.
const SpectralAttributeKind Bandwidth{
    .Info = {.Code = 1502,
             .Title = "Bandwidth",
             .Help = "SpectralAttributesSteps.html#Bandwidth",
             .Summary = "The spread of each time's spectrum about its centre frequency, Hz.",
             .MultiThread = true,
             .Details = TakesFrequencyTraces},
    .FormName = "SbBandwidthUi",
    .Statistic = OfSpectrum<numerics::weighted_std_dev>,
    .NeedsFrequencyRange = true,
};
// Amplitudes 1 and 3 at 10 and 20 Hz give (10 + 60) / 4 = 17.5 Hz.
const SpectralAttributeKind CenterFrequency{
    .Info = {.Code = 1503,
             .Title = "Center Frequency",
             .Help = "SpectralAttributesSteps.html#CenterFrequency",
             .Summary = "The amplitude-weighted mean frequency of each time's spectrum, Hz.",
             .MultiThread = true,
             .Details = TakesFrequencyTraces},
    .FormName = "SbCenterFrequencyUi",
    .Statistic = OfSpectrum<numerics::weighted_mean>,
};
// Does not go through OfSpectrum, so a time whose amplitudes are all 0 is not singled out here.
const SpectralAttributeKind DominantFrequency{
    .Info = {.Code = 1506,
             .Title = "Peak Frequency",
             .Help = "SpectralAttributesSteps.html#PeakFrequency",
             .Summary = "The frequency of the largest amplitude at each time, Hz.",
             .MultiThread = true,
             .Details = TakesFrequencyTraces},
    .FormName = "SbDominantFrequencyUi",
    .Statistic = FrequencyOfPeak,
};
// Shares its statistic with DominantFrequency, so the two give the same samples for the same input
// and band.
const SpectralAttributeKind PeakPhase{
    .Info = {.Code = 1507,
             .Title = "Phase at Peak Frequency",
             .Help = "SpectralAttributesSteps.html#PeakatPeakFrequency",
             .Summary = "The frequency of the largest value at each time, Hz; on phase traces, that of the "
                        "largest phase.",
             .Details = TakesFrequencyTraces},
    .FormName = "SbPeakPhaseUi",
    .Statistic = FrequencyOfPeak,
};
// With SortsOtherSurveysByCmp off, data neither 2-D nor 3-D keeps the sort keys that
// DescribeOutput gave it.
const SpectralAttributeKind Kurtosis{
    .Info = {.Code = 1508,
             .Title = "Kurtosis",
             .Help = "SpectralAttributesSteps.html#Kurtosis",
             .Summary = "The excess kurtosis of the frequencies of each time's spectrum.",
             .Details = UnscaledMoments},
    .FormName = "SbKurtosisUi",
    .Statistic = OfSpectrum<numerics::weighted_kurtosis>,
    .SortsOtherSurveysByCmp = false,
};
const SpectralAttributeKind MeanValue{
    .Info = {.Code = 1509,
             .Title = "Mean Amplitude",
             .Help = "SpectralAttributesSteps.html#MeanAmplitude",
             .Summary = "The mean magnitude over the band at each time.",
             .Details = TakesFrequencyTraces},
    .FormName = "SbMeanValueUi",
    .Statistic = MeanMagnitude,
    .SortsOtherSurveysByCmp = false,
};
const SpectralAttributeKind MinValue{
    .Info = {.Code = 1510,
             .Title = "Minimum Amplitude",
             .Help = "SpectralAttributesSteps.html#MinimumAmplitude",
             .Summary = "The smallest magnitude over the band at each time.",
             .Details = TakesFrequencyTraces},
    .FormName = "SbMinValueUi",
    .Statistic = SmallestMagnitude,
    .SortsOtherSurveysByCmp = false,
};
const SpectralAttributeKind MaxValue{
    .Info = {.Code = 1511,
             .Title = "Peak Amplitude",
             .Help = "SpectralAttributesSteps.html#PeakAmplitude",
             .Summary = "The largest magnitude over the band at each time.",
             .Details = TakesFrequencyTraces},
    .FormName = "SbMaxValueUi",
    .Statistic = LargestMagnitude,
    .SortsOtherSurveysByCmp = false,
};
// Built from the figures of MaxValue and MeanValue, but unlike them it leaves
// SortsOtherSurveysByCmp on, so data neither 2-D nor 3-D is re-keyed to CMP line and location.
const SpectralAttributeKind PeakAboveMean{
    .Info = {.Code = 1512,
             .Title = "Peak Amplitude Above Mean",
             .Help = "SpectralAttributesSteps.html#PeakAmplitudeAboveMean",
             .Summary = "The largest magnitude over the band at each time, less the mean magnitude.",
             .Details = TakesFrequencyTraces},
    .FormName = "SbPeakAboveMeanUi",
    .Statistic = PeakOverMean,
};
// Squaring favours the higher frequencies: equal amplitudes at 30 and 40 Hz give about 35.4 Hz,
// where CenterFrequency gives 35.
const SpectralAttributeKind RmsFrequency{
    .Info = {.Code = 1513,
             .Title = "RMS Frequency",
             .Help = "SpectralAttributesSteps.html#RMSFrequency",
             .Summary = "The amplitude-weighted RMS frequency of each time's spectrum, Hz.",
             .Details = TakesFrequencyTraces},
    .FormName = "SbRmsFrequencyUi",
    .Statistic = OfSpectrum<numerics::weighted_rms>,
};
const SpectralAttributeKind Skewness{
    .Info = {.Code = 1514,
             .Title = "Skewness",
             .Help = "SpectralAttributesSteps.html#Skewness",
             .Summary = "The skewness of the frequencies of each time's spectrum.",
             .Details = UnscaledMoments},
    .FormName = "SbSkewnessUi",
    .Statistic = OfSpectrum<numerics::weighted_skewness>,
    .SortsOtherSurveysByCmp = false,
};
// Unlike Bandwidth it does not ask for a range of frequencies, so InitializeJob lets data of one
// frequency through.
const SpectralAttributeKind SpectralVariance{
    .Info = {.Code = 1515,
             .Title = "Spectral Variance",
             .Help = "SpectralAttributesSteps.html#SpectralVariance",
             .Summary = "The variance of the frequencies of each time's spectrum.",
             .Details = UnscaledMoments},
    .FormName = "SbSpectralVarianceUi",
    .Statistic = OfSpectrum<numerics::weighted_variance>,
    .SortsOtherSurveysByCmp = false,
};

} // namespace SpectralAttributeKinds

void SpectralAttributeStep::Describe(ParameterTable& table)
{
    table
        .Add("ProcessingStartTime", ProcessingStartTime,
             "start of the window, ms on the frequency traces' axis")
        .InTrace();
    table
        .Add(
            "ProcessingEndTime", ProcessingEndTime,
            "end of the window, ms on the frequency traces' axis; the window ends before the sample at or before it: 2000 holds traces of 2 ms from 0 to 1998 ms whole, 1998 leaves out their last sample")
        .Above("ProcessingStartTime")
        .Needs("with a sample of the traces between them");
    table.Add("StartFrequency", StartFrequency, "lowest frequency of the analysis band, Hz")
        .As(ParameterType::Integer);
    // The order of the two frequencies is stated but not tested here, because it depends on the
    // input: InitializeJob compares them after HoldBandToData has moved them.
    table.Add("EndFrequency", EndFrequency, "highest frequency of the analysis band, Hz")
        .Needs("at least StartFrequency, once both are held to the data's frequencies")
        .As(ParameterType::Integer);
}

// The order matters: the band is held to the data before its ends are compared, and the output is
// described only once nothing is left to refuse.
bool SpectralAttributeStep::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    using enum TraceHeaderKey;
    const TraceAxis::Span span = TraceAxis::Of(InputData()).Hold(ProcessingStartTime, ProcessingEndTime);
    m_startTime = span.Start;
    m_window = span.Samples;

    const float first = InputData().FirstFrequency();
    const float last = InputData().LastFrequency();
    // Written as a negation so that a NaN frequency is refused along with equal ones.
    if (m_kind.NeedsFrequencyRange && !(first < last)) {
        Console()->Error("The Bandwidth process requires spectrally decomposed input data.\n ", true);
        return FailJob();
    }
    // Holding can push the ends past each other, which shows that band and data do not overlap. A
    // band of 5 to 80 Hz on data of 90 to 120 Hz becomes 90 to 80 and is refused. On time traces,
    // whose frequencies are all 0, it becomes 5 to 0, and the message adds what the step takes.
    HoldBandToData();
    if (StartFrequency > EndFrequency)
        return Refuse(
            QString("the analysis band's start frequency lies above its end: StartFrequency is %1 Hz "
                    "and EndFrequency %2 Hz, within the data's %3 to %4 Hz%5")
                .arg(StartFrequency)
                .arg(EndFrequency)
                .arg(first)
                .arg(last)
                .arg(first < last
                         ? ""
                         : ". The step takes the frequency traces of a time-frequency decomposition, "
                           "a record to each decomposed trace and its frequency in the Attribute "
                           "word, such as Short-Time Fourier Transform gives with a trace a "
                           "record: these traces hold no frequencies"));

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    output.TracesPerRecord = 1;
    // Each input record yields one trace, even when none of its traces lies in the band.
    output.TotalTraces = InputData().NumberOfRecords();
    // 2-D data is keyed by CMP number and 3-D data by CMP location, whatever the kind; the kind
    // decides only for the rest.
    if (output.Dimension == 2)
        output.SortKeys = {CmpLine, Cmp, None, None, RecordFlag::OnPrimary};
    else if (output.Dimension == 3 || m_kind.SortsOtherSurveysByCmp)
        output.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    return true;
}

// Moves each end inward only: 5 to 80 Hz on data of 10 to 60 Hz becomes 10 to 60, while data of 0
// to 125 Hz leaves it alone. It writes the step's own parameters, which ProcessRecord then tests
// against and the refusal message quotes.
void SpectralAttributeStep::HoldBandToData()
{
    const float first = InputData().FirstFrequency();
    const float last = InputData().LastFrequency();
    if (first > StartFrequency) {
        StartFrequency = first;
        WarnOnce("the analysis start frequency is smaller than the lowest frequency of input data.");
        WarnOnce("the analysis start frequency has been set equal to the start frequency of input data.");
    }
    if (EndFrequency > last) {
        EndFrequency = last;
        WarnOnce("the analysis end frequency exceeds end frequency of input data.");
        WarnOnce("the end frequency has been set equal to the end frequency of input data.");
    }
}

// An output trace draws on the whole band, so no single frequency describes it any longer.
void SpectralAttributeStep::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareRemovedKey(TraceHeaderKey::Attribute);
}

bool SpectralAttributeStep::ProcessRecord()
{
    // The traces of the band, each over the window's times on its own axis.
    std::vector<float> frequencies;
    // Runs parallel to frequencies: entry i of both comes from the same trace, so the two must
    // grow together.
    std::vector<std::vector<float>> rows;
    std::optional<float> startTime;
    for (const SeismicTrace& trace : Input()) {
        const float frequency = trace.Header.Attribute;
        // Both ends belong to the band: 5 to 80 Hz takes traces at exactly 5 and at 80.
        if (StartFrequency <= frequency && frequency <= EndFrequency) {
            frequencies.push_back(frequency);
            // This reference holds only until the next emplace_back, which may move the rows, so
            // it is not kept beyond this pass.
            std::vector<float>& row = rows.emplace_back(m_window.Length);
            const float cutAt = CutWindow(trace, m_startTime, std::span(row));
            // Keeps the time of the first trace in the band; later ones do not replace it.
            startTime = startTime.value_or(cutAt);
        }
    }

    // One buffer serves every time. With no trace in the band it is empty, and the statistic is
    // still called for each sample.
    std::vector<float> amplitudes(rows.size());
    std::vector<float> attribute(m_window.Length);
    for (int sample = 0; sample < m_window.Length; ++sample) {
        // Gathers one column across the rows: 3 traces of 1000 samples make 1000 spectra of 3
        // amplitudes, each in the order of frequencies.
        for (std::size_t row = 0; row < rows.size(); ++row)
            amplitudes[row] = rows[row][sample];
        attribute[sample] = m_kind.Statistic(amplitudes, frequencies);
    }

    // The header comes from the record's first trace even when that trace lies outside the band,
    // so the record must hold at least one.
    const SeismicTrace& first = Input()[0];
    SeismicTrace& output = Output().AddTrace();
    output.CopyHeader(first);
    output.SetSampleCount(m_window.Length);
    // Set after CopyHeader, which would otherwise overwrite it. Without a trace in the band there
    // is no cut to take the time from, so it is worked out on the first trace's axis: for samples
    // every 2 ms from 0 and a window from 5 ms, that is 4 ms.
    output.Header.StartTime = startTime.value_or(
        TraceAxis::Of(first).TimeOfSample(TraceAxis::Of(first).SampleAtOrBefore(m_startTime)));
    output.SetSamples(attribute);
    return true;
}

QString SpectralAttributeStep::InputObjection(const DatasetDescription& input) const
{
    return TraceAxis::EmptyWindowObjection(input, ProcessingStartTime, ProcessingEndTime);
}

// A trace a record, the attribute of each sample of the processing window, from the window's first sample.
bool SpectralAttributeStep::DescribeGiven(DatasetDescription& data) const
{
    // Must use the same two times as InitializeJob, or the described trace would differ from the
    // one the job makes.
    return TraceAxis::DescribeWindow(data, ProcessingStartTime, ProcessingEndTime);
}
