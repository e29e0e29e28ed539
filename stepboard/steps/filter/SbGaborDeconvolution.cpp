/*
 * Turns parameters given in ms and Hz into a design counted in samples, slices and frequency bins,
 * and applies the deconvolver made from it to the traces that are not dead. InitializeJob designs
 * the transform first, because the smoothing lengths in Hz are converted with the bin spacing that
 * it finds. Limits between parameters are checked in InputObjection, those that depend on the
 * sample interval in DesignTransform.
 */
#include "steps/filter/SbGaborDeconvolution.h"

#include "numerics/PfaLengths.h"
#include "steps/kit/Units.h"

#include <cmath>

const StepInfo SbGaborDeconvolution::Info{
    .Code = 2315,
    .Title = "Gabor Deconvolution",
    .Help = "FilteringSteps.html#GaborDeconvolution",
    .Summary = "Removes the wavelet and its attenuation from each trace, in the time-frequency domain.",
    .MultiThread = true,
    .Details =
        "<p>The wavelet's estimate is the trace's own smoothed time-frequency amplitude, so that what a trace "
        "holds anywhere, zeros before or after it too, changes the gain, and most in its last samples, whose "
        "late slices stand for the strongest attenuation. On a 2 s trace of 4 ms samples at the defaults "
        "that holds 25 Hz Ricker wavelets at 8, 40, 392, 1208 and 1990 ms, the one 10 ms before the end "
        "comes out about 4.5 times as strong as the one at 40 ms, and 0.73 as strong as on the trace with "
        "1 s of zeros appended (0.6 with 2 s), whose zeros lower the late estimate further. On a trace that "
        "holds only the wavelets at 40 and 1990 ms these are 4.6, 0.71 and 0.69. At 2 ms the ratios to "
        "the wavelet at 40 ms hold within 0.15 and those to the padded trace within 0.06; all follow the "
        "wavelet's frequency and the last wavelet's place before the trace's end. Each trace has its own "
        "estimate, so these compare the events of one trace: a trace that holds only the wavelet at "
        "1990 ms gives it 0.64 as strong as one that holds only the wavelet at 40 ms gives that.</p>",
};

namespace {

constexpr int FallbackLenSmooth = 20;

// The steps that cover an extent; at least one.
int StepsOver(float extent, float step)
{
    // Part of a step counts as a whole one: 125 ms at 4 ms is 31.25 steps and gives 32. An extent
    // of 0, which WavSmoothHz may have, gives 1.
    return std::max(numerics::truncate_to(std::ceil(extent / step)), 1);
}

// The even transform length next above `wanted` or, if that is beyond `most`, the longest that is not.
int TransformLengthWithin(int wanted, int most)
{
    // Lowering `wanted` one at a time ends at the first value whose next length fits. For 59 with
    // at most 58, the values 59, 58 and 57 all lead to 60, and 56 is itself a length, so the
    // result is 56.
    while (numerics::pfa_valid_length_even(wanted) > most)
        --wanted;
    return numerics::pfa_valid_length_even(wanted);
}

} // namespace

void SbGaborDeconvolution::Describe(ParameterTable& table)
{
    table.Add("WindowLength", WindowLength, "length of the analysis window, ms")
        .Needs("longer than one sample interval");
    table.Add("SliceInterval", SliceInterval, "time between the windows' centres, ms")
        .Needs("at least half a sample interval, and no more than 0.34 of WindowLength");
    table.Add("FrequencyIncrement", FrequencyIncrement, "largest spacing of the transform's frequencies, Hz")
        .Above(0)
        .Needs("at least twice the Nyquist frequency over 720720, the longest transform");
    table.Add("MaximumFrequency", MaximumFrequency, "frequency at about which the output is cut off, Hz")
        .Above(0)
        .Needs("at least 5 times FrequencyIncrement");
    table.Add("UseHyperbolic", UseHyperbolic,
              "smooth along curves of constant time x frequency, not in 2-D; the time is that on the "
              "trace's axis, and a slice before 0 ms counts as one at 0 ms");
    table.Add("UseMedian", UseMedian, "hyperbolic smoothing takes the median, not the mean");
    table.Add("Use2DMedian", Use2DMedian, "2-D smoothing takes the median, not the mean");
    table.Add("UseWavelet", UseWavelet, "also divide by the trace's average wavelet");
    table.Add("LenSmooth", LenSmooth, "hyperbolic smoothing length, cells; below 3 it is 20").Count();
    table.Add("TimeSmoothMs", TimeSmoothMs, "2-D smoothing in time, ms; each sample of it counts as a slice")
        .AtLeast(20)
        .CheckedIf(!UseHyperbolic, "with UseHyperbolic off");
    table.Add("FreqSmoothHz", FreqSmoothHz, "2-D smoothing in frequency, Hz")
        .AtLeast(5)
        .CheckedIf(!UseHyperbolic, "with UseHyperbolic off");
    table.Add("WavSmoothHz", WavSmoothHz, "smoothing of the average wavelet, Hz")
        .AtLeast(0)
        .CheckedIf(UseWavelet, "with UseWavelet on");
}

// Windows further apart than about a third of their length overlap too little to rebuild the trace, and the
// highest frequency leaves room for a few increments below it.
QString SbGaborDeconvolution::InputObjection(const DatasetDescription&) const
{
    constexpr double mostSliceShare = 0.34;
    constexpr double leastIncrements = 5;
    // At the defaults the most is 0.34 x 125 = 42.5 ms, which 20 ms keeps to, and the least
    // MaximumFrequency is 5 x 2 = 10 Hz, well below 100.
    if (SliceInterval > mostSliceShare * WindowLength)
        return QString("SliceInterval must be no more than %1 of WindowLength, %2 ms, not %3")
            .arg(mostSliceShare)
            .arg(mostSliceShare * WindowLength)
            .arg(SliceInterval);
    if (leastIncrements * FrequencyIncrement > MaximumFrequency)
        return QString("MaximumFrequency must be at least %1 times FrequencyIncrement, %2 Hz, not %3")
            .arg(leastIncrements)
            .arg(leastIncrements * FrequencyIncrement)
            .arg(MaximumFrequency);
    return {};
}

bool SbGaborDeconvolution::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    GaborDeconvolver::Design design{.SamplesPerTrace = SamplesPerTrace(), .SampleInterval = SampleInterval()};
    // The member is replaced only after the design has succeeded, so a refusal leaves the
    // deconvolver as it was.
    if (!DesignTransform(design))
        return false;
    DesignSmoothing(design);
    m_deconvolver = GaborDeconvolver(design);
    return true;
}

bool SbGaborDeconvolution::DesignTransform(GaborDeconvolver::Design& design)
{
    // The interval is rounded to whole samples, so the slices may lie a little closer or further
    // apart than asked: at 4 ms, 20 ms gives 5 samples and 21 ms also 5. An interval of 1 ms
    // rounds to 0 and is refused, as the slices would not advance.
    design.SliceSamples = numerics::round_to(SliceInterval / SampleInterval());
    if (design.SliceSamples < 1)
        return Refuse(QString("SliceInterval must be at least half a sample interval, %1 ms, not %2")
                          .arg(SampleInterval() / 2)
                          .arg(SliceInterval));
    design.WindowSamples = StepsOver(WindowLength, SampleInterval());
    // StepsOver returns at least 1, so this catches every window up to one sample interval: at 4
    // ms, a window of 4 ms gives 1 and is refused, one of 5 ms gives 2.
    if (design.WindowSamples < 2)
        return Refuse(QString("WindowLength must be longer than one sample interval, %1 ms, not %2")
                          .arg(SampleInterval())
                          .arg(WindowLength));

    const float nyquist = NyquistFrequency(SampleInterval());
    // The transform must hold a window and also be long enough for the frequency spacing. At 4 ms
    // the Nyquist frequency is 125 Hz, and the defaults give the larger of 32 and 2 x 125 / 2 =
    // 125. The next even length is 126, and the bins lie 125 / 63 = 1.98 Hz apart, within the 2 Hz
    // asked for.
    const int shortest =
        std::max(design.WindowSamples, numerics::truncate_to(2 * nyquist / FrequencyIncrement));
    // This has to come before the length is looked up, since there is no transform length above
    // the longest.
    if (shortest > numerics::LongestPfaLength)
        return Refuse("WindowLength is too long, or FrequencyIncrement too small, for a transform");
    design.FftLength = numerics::pfa_valid_length_even(shortest);
    design.BinSpacing = nyquist / (static_cast<float>(design.FftLength) / 2);

    const float highestFrequency = std::min(MaximumFrequency, nyquist);
    // The count of bins kept is itself a transform length, and no more than the FftLength / 2 + 1
    // bins from 0 to Nyquist. With 1.98 Hz bins, 100 Hz gives 50, and the next even length is 52.
    // At 125 Hz the next length, 66, would exceed the 64 bins there are, so 60 are kept.
    design.Frequencies = TransformLengthWithin(numerics::truncate_to(highestFrequency / design.BinSpacing),
                                               design.FftLength / 2 + 1);
    return true;
}

void SbGaborDeconvolution::DesignSmoothing(GaborDeconvolver::Design& design) const
{
    using enum GaborDeconvolver::Smoothing;
    if (UseHyperbolic) {
        design.Method = UseMedian ? HyperbolicMedian : HyperbolicMean;
        // A length below ShortestLenSmooth is replaced, not refused: 2 becomes 20, while 3 stays
        // 3.
        design.PathLength = LenSmooth < ShortestLenSmooth ? FallbackLenSmooth : LenSmooth;
    } else {
        design.Method = Use2DMedian ? BoxMedian : BoxMean;
        // Rows are slices, yet flows give this length as if they were samples.
        design.BoxRows = StepsOver(TimeSmoothMs, SampleInterval());
        design.BoxColumns = StepsOver(FreqSmoothHz, design.BinSpacing);
    }
    // WaveletColumns is the only field of the design that tells whether UseWavelet is on. When it
    // is, the count is at least 1, even for a WavSmoothHz of 0; when it is off, the design's own
    // default stays.
    if (UseWavelet)
        design.WaveletColumns = StepsOver(WavSmoothHz, design.BinSpacing);
}

bool SbGaborDeconvolution::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Skip, [this](std::span<float> samples, const SeismicTrace& trace) {
        // The deconvolver keeps the start time between calls, so it must be set before each Apply;
        // otherwise a trace would be smoothed along the constant time x frequency curves of the
        // trace before it.
        m_deconvolver.PlaceOn(trace.Header.StartTime);
        m_deconvolver.Apply(samples);
    });
}
