#include "steps/vsp/SbVspWavefieldSeparation.h"

#include "numerics/OrderStatistics.h"
#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "numerics/Smoothing.h"
#include "steps/kit/PanelExtension.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

const StepInfo SbVspWavefieldSeparation::Info{
    .Code = 2208,
    .Title = "VSP Wavefield Separation",
    .Help = "VSPSteps.html#VSPWavefieldSeparation",
    .Summary = "Separates the flattened downgoing wavefield of each VSP record from the upgoing one.",
    .Details =
        "<p>The f-k filter (<code>FilterMethod</code> 2) keeps, as the downgoing wavefield, the apparent "
        "velocities between <code>MinVelocity</code> and <code>MaxVelocity</code> in the length unit of the "
        "trace spacing per second, with raised-cosine flanks of 10 frequency samples where the band ends "
        "inside the spectrum. A flattened downgoing wave lies at wavenumber 0, where the apparent velocity "
        "exceeds twice the frequency over the wavenumber step: it is kept at the frequencies up to "
        "<code>MaxVelocity</code> times half the wavenumber step, so that the band holds it whole only when "
        "<code>MaxVelocity</code> is very large. A band from 0 to such a velocity keeps the whole "
        "record.</p>\n"
        "<p>Before the transform the record is extended with zero samples by a quarter of its length, and "
        "with zero traces as far as <code>MaxVelocity</code> reaches in the traces' time, at least half as "
        "many traces as it holds (five at least) and 4096 at most, so that what the band spreads beyond the "
        "record's end or its last trace dies away there rather than coming round at its start or its first "
        "trace. The traces are balanced before the transform by the reciprocal of their running mean "
        "amplitude, and the gain is taken off after; where a trace holds nothing the estimate is 0.</p>\n"
        "<p>The gain's window is a tenth of the traces' own transform length (their samples taken to the "
        "next length that the transform takes), and the flanks count the frequency samples of that length: "
        "in ms and Hz they are a tenth of the traces' time and ten over it, and so follow the trace length. "
        "Zeros added to the traces by hand lengthen the window and narrow the flanks; they also change the "
        "gain of the traces' first and last half window, which holds the window of the first or last "
        "samples where it would slide into the zeros. On a record of 96 levels of 2 s at 4 ms, one unit "
        "apart, with 25 Hz Ricker wavelets flat at 8, 40 and 1990 ms, one dipping 4 ms a level down from "
        "200 ms and one rising 4 ms a level from 1400 ms, through its first and last levels, the f-k filter "
        "at its defaults gives an output that differs from that of the same record with 1 s of zeros after "
        "it by 0.28 of the padded record's largest output on the record's own levels and times, with 1 s "
        "before it by 0.16, and with both and 48 zero traces at each side by 0.35; with the zero traces "
        "alone, by 0.006. At 2 ms each holds within 0.01 of itself, the last within 0.0002, while all follow "
        "the wavelet and the events' times, which set what the first and last half windows hold. The "
        "upgoing wavefield is the trace less that estimate, so that what the zero traces change in the "
        "estimate stands in it at the scale of the residual, the more at a trace much stronger than its "
        "neighbours, whose estimate the balancing gain takes off again.</p>\n"
        "<p>The moving average and the median take their window across the traces that the record holds: "
        "at its first and last traces the window holds fewer of them, where zero traces added by hand "
        "would vote in it. On the record above, at the default window of 5 levels, the moving average "
        "(<code>FilterMethod</code> 0) gives its first level 0.41 and its second 0.20 of the padded record's "
        "largest output on the record's own levels and times off those of the record with 2 zero traces at "
        "each side, about what a flat event's "
        "mean over 3 and 4 levels against one over 5 gives (0.4 and 0.2 of its height), and its last two "
        "levels the same; the median (<code>FilterMethod</code> 1) gives its first two levels and its last "
        "0.26 and its last but one 0.14; from the third level to the third from last both give what the "
        "padded record gives. With the events 10 % later each holds within 0.02, and the moving average's "
        "also at 2 ms and for wavelets of 20 and 30 Hz, while the median's follow the wavelet and the sample "
        "interval. A window of more levels than the record holds takes all of them at every level, where as "
        "many zero traces added by hand would outnumber them: the record's flat events then stand whole in "
        "its estimate, where the padded record's estimate, a median or a mean of mostly zeros, holds little "
        "of them.</p>",
};

namespace {

/// Frequency samples over which the f-k pass band rises and falls.
constexpr int FKTaperLength = 10;

/// The zero traces that the f-k panel has at least beyond the record.
constexpr int FKTracePadding = 5;
/// The zero traces that the f-k panel has at most beyond the record.
constexpr int FKMostZeroTraces = 4096;

/// The zero traces beyond the record across which the band spreads an event that ends inside it: as far
/// as its highest velocity reaches in the record's time, and half as many as the record's traces where
/// that is more.
int FKZeroTraces(int traces, float highestVelocity, double recordTime, float spacing)
{
    const int reach = MigrationReach(2.0 * highestVelocity, recordTime, spacing);
    return std::min(std::max({FKTracePadding, (traces + 1) / 2, reach}), FKMostZeroTraces);
}

} // namespace

void SbVspWavefieldSeparation::Describe(ParameterTable& table)
{
    // A filter of one trace estimates each trace by itself, and leaves no upgoing wave; one of a thousand
    // levels and more spans every level of a well many times over, and sorts that many at every sample.
    table.Add("WindowSamples", WindowSamples, "filter length in traces; an even count is raised by one")
        .Between(2, 999)
        .Count()
        .CheckedIf(FilterMethod != Filter::FK, "without the f-k filter, FilterMethod 2");
    table.Add("QuantileValue", QuantileValue, "percentage that sets the limits of the quantile median");
    table.Add("UseQuantileMethod", UseQuantileMethod,
              "the median keeps a trace's own sample where it lies within the quantile limits");
    table.Add("SubtractionMethod", SubtractionMethod,
              "0 subtracts the estimate, any other code the estimate scaled to the trace's RMS amplitude");
    table.Add("FilterMethod", FilterMethod, "0 moving average, 2 f-k velocity filter, any other the median");
    table.Add("Downgoing", Downgoing, "write the downgoing wavefield, the estimate");
    table.Add("Upgoing", Upgoing, "write the upgoing wavefield, the residual; Downgoing wins");
    // A band of no width passes the flanks of its edges alone.
    table
        .Add("MinVelocity", MinVelocity,
             "least apparent velocity that the f-k filter passes, depth units per second")
        .AtLeast(0)
        .CheckedIf(FilterMethod == Filter::FK, "with the f-k filter, FilterMethod 2");
    table
        .Add("MaxVelocity", MaxVelocity,
             "greatest apparent velocity that the f-k filter passes, depth units per second")
        .Above("MinVelocity")
        .CheckedIf(FilterMethod == Filter::FK, "with the f-k filter, FilterMethod 2");
}

bool SbVspWavefieldSeparation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!Downgoing && !Upgoing)
        return Refuse("Downgoing or Upgoing must be chosen");
    if (!IsCopy()) {
        const int filter = static_cast<int>(FilterMethod), subtraction = static_cast<int>(SubtractionMethod);
        if (filter < 0 || filter > 2)
            Console()->Warning(
                QString("FilterMethod %1 is no filter's code: the median, 1, is used").arg(filter));
        if (subtraction < 0 || subtraction > 1)
            Console()->Warning(
                QString("SubtractionMethod %1 is no subtraction's code: the scaled subtraction, 1, is used")
                    .arg(subtraction));
    }

    SeismicData& output = DescribeOutput();
    output.SortKeys = {TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                       TraceHeaderKey::VspComponent, TraceHeaderKey::ReceiverLocation,
                       RecordFlag::OnSecondary};
    m_traceSpacing = InputData().GroupInterval != 0 ? InputData().GroupInterval : 1.0F;
    m_paddedSamples = numerics::pfa_valid_length_even(SamplesPerTrace());
    // What the band spreads beyond the traces' end dies away in a quarter of their length of zeros, rather
    // than coming round to their start.
    m_extendedSamples = ExtendedLength(SamplesPerTrace(), (SamplesPerTrace() + 3) / 4, TransformParity::Even);
    if (FilterMethod == Filter::FK && m_extendedSamples == 0)
        return Refuse("the traces are too long for the transform");
    return true;
}

void SbVspWavefieldSeparation::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::VspComponent);
}

bool SbVspWavefieldSeparation::ProcessRecord()
{
    const int traces = Output().TraceCount();
    const int samples = SamplesPerTrace();
    Panel input(m_paddedSamples, traces);
    Panel estimate(m_paddedSamples, traces);
    for (int i = 0; i < traces; ++i)
        Output()[i].GetSamples(input[i].first(samples));

    if (FilterMethod == Filter::FK) {
        if (!EstimateFK(input, estimate))
            return Refuse("a record has too many traces for the transform");
    } else if (!EstimateAcross(input, estimate))
        return false;

    for (int i = 0; i < traces; ++i) {
        SeismicTrace& trace = Output()[i];
        const std::span<const float> own = input[i].first(samples);
        const std::span<float> estimated = estimate[i].first(samples);
        if (Downgoing) {
            trace.Header.VspComponent = 2;
            trace.SetSamples(estimated);
            continue;
        }
        float scale = 1;
        if (SubtractionMethod != Subtraction::Standard) {
            const auto energy = [](std::span<const float> values) {
                return std::inner_product(values.begin(), values.end(), values.begin(), 0.0F);
            };
            // An estimate without energy has nothing to subtract.
            const float estimateEnergy = energy(estimated);
            scale = estimateEnergy > 0 ? std::sqrt(energy(own) / static_cast<float>(samples)) /
                                             std::sqrt(estimateEnergy / static_cast<float>(samples))
                                       : 0;
        }
        std::vector<float> residual(own.begin(), own.end());
        for (int k = 0; k < samples; ++k)
            residual[k] -= scale * estimated[k];
        trace.Header.VspComponent = 1;
        trace.SetSamples(residual);
    }
    return true;
}

// Each window is centred on a trace, and continued past the first and the last trace by repeating it.
bool SbVspWavefieldSeparation::EstimateAcross(const Panel& input, Panel& estimate) const
{
    const int length = WindowSamples + (WindowSamples % 2 == 0 ? 1 : 0);
    const int half = length / 2;
    const int traces = input.rows();
    const int limit =
        std::clamp(static_cast<int>(static_cast<long long>(length) * QuantileValue / 100.0) - 1, 0, half);

    std::vector<float> extended(static_cast<std::size_t>(traces) + 2 * static_cast<std::size_t>(half));
    std::vector<float> window(static_cast<std::size_t>(length));
    for (int sample = 0; sample < SamplesPerTrace(); ++sample) {
        // A long filter sorts a window at every trace of every sample: a stop is felt between the samples.
        if (GivesUpRecord())
            return false;
        for (int p = 0; p < std::ssize(extended); ++p)
            extended[p] = input[std::clamp(p - half, 0, traces - 1)][sample];

        for (int i = 0; i < traces; ++i) {
            const std::span<const float> own(extended.data() + i, window.size());
            float& value = estimate[i][sample];
            if (FilterMethod == Filter::MovingAverage) {
                std::ranges::copy(own, window.begin());
                std::ranges::sort(window);
                value =
                    std::accumulate(window.begin(), window.end(), 0.0F) * (1.0F / static_cast<float>(length));
            } else if (UseQuantileMethod) {
                value = numerics::window_median(own, limit, length - 1 - limit);
            } else {
                // The repeated traces count for less, in proportion to their distance from the end.
                for (int k = 0; k < length; ++k) {
                    const int p = i + k;
                    const float weight = p < half ? static_cast<float>(p + 1) / static_cast<float>(length)
                                         : p >= traces + half ? static_cast<float>(p - (traces + half) + 1) /
                                                                    static_cast<float>(length)
                                                              : 1.0F;
                    window[k] = own[k] * weight;
                }
                std::ranges::sort(window);
                value = window[half];
            }
        }
    }
    return true;
}

// The pass band of one wavenumber over the frequencies, with raised-cosine flanks at its ends. Wavenumber 0
// stands for the half step about it, so that the events flatter than any other wavenumber can hold pass
// where the band reaches their velocities. A band that reaches 0 Hz or the last frequency has no flank
// there, so that a band of every velocity passes everything.
std::vector<float> SbVspWavefieldSeparation::FKMask(int wavenumber, int columns, float wavenumberStep,
                                                    int taper) const
{
    const int entries = columns / 2;
    const float frequencyStep = 1 / (static_cast<float>(columns) * SampleInterval() / 1000);
    const float along = static_cast<float>(wavenumber) * wavenumberStep;
    const float lowest = std::abs(along * MinVelocity) / frequencyStep;
    const float highest =
        std::abs((wavenumber == 0 ? wavenumberStep / 2 : along) * MaxVelocity) / frequencyStep;
    const int high = std::min(static_cast<int>(std::min(highest, 1e9F)), entries - 1);
    const int low = std::min(static_cast<int>(std::min(lowest, 1e9F)), high);
    const bool fromZero = low == 0;
    const bool toTop = high == entries - 1;

    const int start = std::max(low - taper / 2, 0);
    int end = high - taper / 2;
    if (end + taper > entries)
        end = entries - taper - 1;
    const int middle = std::max(start, end);
    const int width = std::clamp(middle - start, 1, taper);
    const auto rise = [width](int i) {
        return static_cast<float>((1 - std::cos(2 * std::numbers::pi * i / (2.0 * width))) / 2);
    };

    std::vector<float> pass(static_cast<std::size_t>(entries));
    if (!fromZero && !toTop) {
        // Room past the end for the flank that the band's top may lay there; only `entries` are read.
        std::vector<float> reject(static_cast<std::size_t>(entries + 2 * taper + 2), 1.0F);
        for (int i = 0; i <= width; ++i) {
            reject[start + i] = 1 - rise(i);
            reject[middle + i] = rise(i);
        }
        for (int i = start + width + 1; i < middle; ++i)
            reject[i] = 0;
        for (int i = 0; i < entries; ++i)
            pass[i] = 1 - reject[i];
        return pass;
    }
    for (int i = 0; i < entries; ++i) {
        const float up = fromZero || i > start + width ? 1.0F : i < start ? 0.0F : rise(i - start);
        const float down = toTop || i < middle ? 1.0F : i > middle + width ? 0.0F : 1 - rise(i - middle);
        pass[i] = std::min(up, down);
    }
    return pass;
}

// The traces are balanced by an automatic gain before the transform, and the gain is taken off after.
bool SbVspWavefieldSeparation::EstimateFK(const Panel& input, Panel& estimate) const
{
    const int traces = input.rows();
    const int samples = SamplesPerTrace();
    const int columns = m_extendedSamples;
    const int across = std::max(traces, TracesPerRecord());
    const double recordTime = static_cast<double>(samples) * SampleInterval() / 1000;
    const int rows = ExtendedLength(across, FKZeroTraces(across, MaxVelocity, recordTime, m_traceSpacing),
                                    TransformParity::Even);
    if (rows == 0)
        return false;
    const float wavenumberStep = 1 / (static_cast<float>(rows) * m_traceSpacing);

    numerics::WorkArray<numerics::complex, 2> panel(columns, rows);
    Panel gains(samples, traces);
    // The gain's window and the flanks of the band are sized on the traces' own transform, and keep their
    // length in ms and Hz on the extended one.
    const int gainLength = m_paddedSamples / 10;
    const int taper =
        static_cast<int>(std::lround(FKTaperLength * static_cast<double>(columns) / m_paddedSamples));
    for (int i = 0; i < traces; ++i) {
        numerics::running_abs_mean(input[i].first(samples), gainLength, gainLength, gains[i]);
        for (int k = 0; k < samples; ++k)
            panel[i][k] = input[i][k] * gains[i][k];
    }

    numerics::pfa_2d_complex(1, numerics::Along::Rows, panel);
    numerics::pfa_2d_complex(1, numerics::Along::Columns, panel);
    for (int row = 0; row < rows; ++row) {
        const int wavenumber = row <= rows / 2 ? row : row - rows;
        const std::vector<float> pass = FKMask(std::abs(wavenumber), columns, wavenumberStep, taper);
        for (int column = 0; column < columns; ++column) {
            if (column != columns / 2)
                panel[row][column] *= pass[column < columns / 2 ? column : columns - column];
        }
    }
    numerics::pfa_2d_complex(-1, numerics::Along::Columns, panel);
    numerics::pfa_2d_complex(-1, numerics::Along::Rows, panel);
    numerics::pfa_scale(panel.span());

    for (int i = 0; i < traces; ++i) {
        for (int k = 0; k < samples; ++k)
            estimate[i][k] = gains[i][k] != 0 ? panel[i][k].real() * (1 / gains[i][k]) : 0;
    }
    return true;
}

bool SbVspWavefieldSeparation::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::Vsp;
    return true;
}
