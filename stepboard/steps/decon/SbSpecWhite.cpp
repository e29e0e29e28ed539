#include "steps/decon/SbSpecWhite.h"

#include "numerics/Reductions.h"
#include "numerics/Smoothing.h"
#include "steps/decon/DeconOperator.h"
#include "steps/kit/EarlyMute.h"
#include "steps/kit/Units.h"

const StepInfo SbSpecWhite::Info{
    .Code = 2308,
    .Title = "Spectral Whitening",
    .Help = "WaveletShapingSteps.html#SpectralWhitening",
    .Summary = "Flattens each trace's spectrum by balancing its frequency bands in time and summing them.",
    .MultiThread = true,
    .Details =
        "<p>Each trace is filtered into its bands over twice its length, with zeros after it, so that what a "
        "band rings beyond the trace's end, or before its start, is not brought round to the other end. The "
        "bands are summed over the trace's live samples alone, from its first sample that is not 0 to its "
        "last: what a band rings into the zeros before or after them is no signal of the trace, and the "
        "balance would raise it to the level of its events.</p>"
        "<p>Each band is balanced by the reciprocal of its mean absolute value over a window of "
        "<code>AGCLength</code> centred on each sample, and the first and last half-window of a trace take "
        "the gain of its first and last whole window, so that the same events recorded at another delay, "
        "with other zeros before or after them, are balanced otherwise within half a window of the trace's "
        "ends: 25 Hz Ricker wavelets of height 1 at 40, 1000 and 1960 ms on a trace of 2 s at 2 ms come out, "
        "at the defaults, up to 0.22 of the padded output's largest magnitude from what the same trace padded "
        "with 500 ms of zeros at each end gives, the same within 0.015 at 1 ms, a figure that follows the "
        "wavelet's frequency and how near the events lie to the trace's ends. The output takes the input's energy, both measured more than half a window inside the live "
        "samples (over all of them where they hold no more than a window), so that those ends do not change "
        "the scale of the rest of the trace.</p>",
};

SbSpecWhite::SbSpecWhite() : SbProcessingStep(Info), Weights(NumberOfBands, 1)
{
    for (const BandCorners& band : DefaultBands(NumberOfBands, StartFrequency, EndFrequency)) {
        LowCuts.push_back(static_cast<float>(band.LowCut));
        LowPasses.push_back(static_cast<float>(band.LowPass));
        HighPasses.push_back(static_cast<float>(band.HighPass));
        HighCuts.push_back(static_cast<float>(band.HighCut));
    }
}

std::vector<BandCorners> SbSpecWhite::DefaultBands(int count, int startFrequency, int endFrequency)
{
    const double range = static_cast<double>(endFrequency) - startFrequency;
    const double flank = 0.1 * range / std::max(count - 1, 1);
    const double pass = count > 1 ? (range + flank) / count - flank : range;

    std::vector<BandCorners> bands;
    double lowPass = startFrequency == 0 ? 0.0001 : startFrequency;
    double lowCut = 0.8 * lowPass;
    for (int band = 0; band < count; ++band) {
        bands.push_back({lowCut, lowPass, lowPass + pass, lowPass + pass + flank});
        lowCut = bands.back().HighPass;
        lowPass = bands.back().HighCut;
    }
    return bands;
}

void SbSpecWhite::Describe(ParameterTable& table)
{
    table.Add("NumberOfBands", NumberOfBands, "number of frequency bands").Between(1, 10);
    table.Add("AGCLength", AGCLength, "window over which each band is balanced, ms")
        .Needs("at least two sample intervals of the input");
    table.Add("StartFrequency", StartFrequency, "where the dialog's layout of the bands starts, Hz")
        .Between(1, 1000)
        .Below("EndFrequency");
    table.Add("EndFrequency", EndFrequency, "where it ends, Hz").AtMost(1000);
    // A band that a flow leaves out is the one that the default layout gives it.
    const auto layout = [this](double BandCorners::*corner) {
        return [this, corner](int row) {
            if (row >= NumberOfBands || NumberOfBands > ParameterTable::MostFilledRows)
                return QVariant();
            return QVariant(
                static_cast<float>(DefaultBands(NumberOfBands, StartFrequency, EndFrequency)[row].*corner));
        };
    };
    const QString rule =
        "its band in the layout of NumberOfBands bands of equal width from StartFrequency to "
        "EndFrequency, with shared flanks";
    const struct
    {
        const char* Name;
        std::vector<float>& Rows;
        const char* Meaning;
        double BandCorners::*Corner;
    } corners[] = {
        {"LowCut", LowCuts, "foot of the band's rising flank, Hz", &BandCorners::LowCut},
        {"LowPass", LowPasses, "start of its flat pass, Hz", &BandCorners::LowPass},
        {"HighPass", HighPasses, "end of its flat pass, Hz", &BandCorners::HighPass},
        {"HighCut", HighCuts, "foot of its falling flank, Hz", &BandCorners::HighCut},
    };
    // Each corner at least the one before it in the same band, and the band wider than nothing.
    const char* before = nullptr;
    for (const auto& [name, rows, meaning, corner] : corners) {
        ParameterTable::Entry& entry =
            table.AddRows(QString(name) + "%1", rows, meaning).LeftOut("NumberOfBands", layout(corner), rule);
        if (before)
            entry.AtLeast(QString(before) + "%1");
        else
            entry.AtLeast(0);
        if (corner == &BandCorners::HighCut)
            entry.Above("LowCut%1");
        before = name;
    }

    table.AddRows("Weights%1", Weights, "its relative weight in the sum").LeftOut("NumberOfBands", 1.0F);
}

QString SbSpecWhite::InputObjection(const DatasetDescription& input) const
{
    return ShorterThan("AGCLength", AGCLength, 2 * input.SampleInterval);
}

bool SbSpecWhite::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!HasRows("NumberOfBands", NumberOfBands, LowCuts, LowPasses, HighPasses, HighCuts, Weights))
        return false;
    const float weightSum = numerics::vec_sum(std::span(Weights).first(NumberOfBands));
    if (weightSum == 0)
        return Refuse(
            QString("the weights of the bands sum to 0: Weights1 to Weights%1 must have a sum other than 0")
                .arg(NumberOfBands));

    m_agcSamples = SamplesIn(AGCLength, SampleInterval());
    m_filter = SpectralFilter(2 * SamplesPerTrace());
    for (int row = 0; row < NumberOfBands; ++row)
        m_bands.push_back({DesignBandFilter(row), Weights[row] / weightSum});
    m_bandTrace = numerics::WorkArray<float>(SamplesPerTrace());
    m_agcGain = numerics::WorkArray<float>(SamplesPerTrace());
    return true;
}

numerics::WorkArray<float> SbSpecWhite::DesignBandFilter(int row) const
{
    // The bins are spaced for a transform of whole milliseconds.
    const float duration = std::trunc(static_cast<float>(m_filter.Length()) * SampleInterval());
    const float lowCut = LowCuts[row] == 0 ? 1 : LowCuts[row];
    numerics::WorkArray<float> gains(m_filter.BinCount());
    FillBandGains(gains, {lowCut, LowPasses[row], HighPasses[row], HighCuts[row]},
                  1000 / std::max(duration, 1.0F));
    PassPositiveFrequenciesOnly(gains);
    return gains;
}

// The output takes the input's energy, both measured more than half a window inside the trace's live
// samples (over all of them where the trace holds no more than a window): the trace's first and last
// half-windows are balanced by windows that the trace's ends cut, which zeros before or after it would
// balance otherwise, and the whole trace would take the difference.
bool SbSpecWhite::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Skip, [this](std::span<float> samples, const SeismicTrace& trace) {
        if (numerics::vec_sum_squares(samples) == 0)
            return;
        const auto live = [](float sample) { return sample != 0; };
        auto first = static_cast<std::size_t>(std::ranges::find_if(samples, live) - samples.begin());
        auto end = samples.size() -
                   static_cast<std::size_t>(std::ranges::find_if(samples.rbegin(), samples.rend(), live) -
                                            samples.rbegin());
        const auto half = static_cast<std::size_t>(m_agcSamples / 2);
        const std::span<const float> input(samples);
        m_input.assign(input.begin(), input.end());
        SumBalancedBands(samples, first, end);
        RestoreEarlyMute(samples, trace.Header);
        if (end - first > 2 * half + 1) {
            first += half;
            end -= half;
        }
        const float energy =
            numerics::vec_sum_squares(std::span<const float>(m_input).subspan(first, end - first));
        const float present = numerics::vec_sum_squares(samples.subspan(first, end - first));
        const float factor = std::sqrt(energy) / std::sqrt(present);
        if (std::isfinite(factor))
            for (float& sample : samples)
                sample *= factor;
    });
}

// What a band rings before the trace's first live sample and after its last is no signal of the trace: the
// balance would raise it to the level of the trace's events. The sum is held to the live samples, from
// `first` to before `end`, so that a trace with zeros before or after it, padded or muted, gives its events
// what the trace alone gives them.
void SbSpecWhite::SumBalancedBands(std::span<float> samples, std::size_t first, std::size_t end)
{
    m_filter.Load(samples);
    std::ranges::fill(samples, 0.0F);
    for (const Band& band : m_bands) {
        m_filter.Filter(band.Gains, m_bandTrace);
        numerics::running_abs_mean(m_bandTrace, m_agcSamples, m_agcSamples, m_agcGain);
        for (size_t sample = first; sample < end; ++sample)
            samples[sample] += band.Share * (m_bandTrace[sample] * m_agcGain[sample]);
    }
}
