/*
 * Rebuilds a trace after raising its wavelet coefficients toward an envelope taken over the trace
 * and its harmonics. Recompose drives the work: it decomposes the cut window, lets
 * MeasureFundamental start the envelope, merges one harmonic after another into it, turns it into
 * gains and puts out either one trace or the gains by frequency. The coefficient and envelope
 * tables are members sized in InitializeJob and overwritten for each trace, so one object cannot
 * work on two traces at once. Scale 0 has the highest frequency, which falls as the index grows.
 */
#include "steps/spectral/SbWaveletRecomposition.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/RowResampling.h"
#include "steps/kit/TraceAxis.h"
#include "steps/spectral/ScaleLadder.h"
#include "voklib/seismic/SeismicData.h"

#include <cmath>
#include <numbers>

using numerics::complex;

const StepInfo SbWaveletRecomposition::Info{
    .Code = 1610,
    .Title = "Wavelet Recomposition",
    .Help = "waveletrecomposition.html",
    .Summary = "Rebuilds every trace from its wavelet transform with each scale's amplitude raised to the "
               "largest among the trace and its harmonics.",
    .MultiThread = true,
    .Details =
        "<p>The harmonic of order m is the envelope times the cosine of m times the instantaneous phase, so "
        "it turns m times as fast as any change of the phase: with 16 harmonics, the last of order 17, a "
        "change of the phase as small as a longer transform of the trace brings, as that of the trace "
        "padded with zeros, turns the last harmonic by its order times as much, and moves the rebuilt trace "
        "with it. The scalar model is one trace per whole "
        "frequency in Hz, not a trace on the record's time axis.</p>",
    .SpansPanel = true,
};

namespace {

/// The scale of the largest magnitude, the first of equal ones; none for a column of zeros.
std::optional<int> PeakScale(numerics::MatrixView<const complex> rows, int column)
{
    float largest = 0;
    std::optional<int> peak;
    for (int scale = 0; scale < rows.rows(); ++scale) {
        // A NaN magnitude never compares as larger, so it is passed over.
        if (const float magnitude = numerics::complex_abs(rows[scale][column]); magnitude > largest) {
            largest = magnitude;
            peak = scale;
        }
    }
    return peak;
}

/// The cubic through two points with the slopes given at both ends, at x.
class EndSlopeCubic
{
public:
    // The two x values must differ, since their distance is a divisor, but either may be the
    // larger. The curvatures c1 and c2 solve 2 c1 + c2 = 6 / h (secant - slope1) and c1 + 2 c2 = 6
    // / h (slope2 - secant), which gives the curve its end slopes.
    EndSlopeCubic(float x1, float y1, float x2, float y2, float slope1, float slope2)
        : m_x1(x1), m_x2(x2), m_y1(y1), m_y2(y2), m_h(x2 - x1)
    {
        const float secant = (y2 - y1) / m_h;
        const float u = 3 / m_h * (secant - slope1);
        const float un = 3 / m_h * (slope2 - secant);
        // The divisor is 0.75. From (0, 0) to (1, 1) with both slopes 0, u is 3 and un is -3, so
        // the curvatures are -6 at the second point and 6 at the first. The second has to be found
        // before the first.
        m_curvature2 = (un - 0.5F * u) / (0.5F * -0.5F + 1);
        m_curvature1 = -0.5F * m_curvature2 + u;
    }

    float operator()(float x) const
    {
        // The weights a and b add up to 1, and the cubic terms vanish at both ends, so the curve
        // passes through both points. Between (0, 0) and (1, 1) with level ends, x = 0.25 gives
        // 0.15625.
        const float a = (m_x2 - x) / m_h;
        const float b = (x - m_x1) / m_h;
        return static_cast<float>(a * m_y1 + b * m_y2 +
                                  ((a * a * a - a) * m_curvature1 + (b * b * b - b) * m_curvature2) * m_h *
                                      m_h / 6.0);
    }

private:
    float m_x1, m_x2, m_y1, m_y2, m_h;
    float m_curvature1 = 0, m_curvature2 = 0;
};

} // namespace

void SbWaveletRecomposition::Describe(ParameterTable& table)
{
    table
        .Add("ProcessingStartTime", ProcessingStartTime,
             "start of the processing window and of the output, ms on the trace's axis")
        .InTrace();
    table
        .Add(
            "ProcessingEndTime", ProcessingEndTime,
            "end of the processing window, ms on the trace's axis; the window ends before the sample at or before it: 2000 holds traces of 2 ms from 0 to 1998 ms whole, 1998 leaves out their last sample")
        .Above("ProcessingStartTime")
        .Needs("with a sample of the traces between them");
    table.Add("ApplyGainLimit", ApplyGainLimit, "hold every scale's gain to DecibelGainLimit");
    table.Add("DecibelGainLimit", DecibelGainLimit, "largest gain of a scale, dB");
    table.Add("MotherWaveletFrequency", MotherWaveletFrequency, "centre frequency of the highest scale, Hz")
        .Above(0)
        .Needs(MotherBelowNyquistNeeds);
    // The bound concerns the scalar model alone and depends on the input's sample interval, so
    // InputObjection applies it.
    table.Add("LowestWaveletFrequency", LowestWaveletFrequency, "lowest frequency of the model traces, Hz")
        .Needs(
            "with the scalar model as OutputType, at least 1 Hz and at most the mother wavelet's frequency");
    table.Add("ApplyLoCutTaper", ApplyLoCutTaper,
              "taper each harmonic below the harmonic of the dominant scale");
    table.Add("LimitHiEndFrequency", LimitHiEndFrequency, "raise no scale above HiEndFrequency");
    // The value matters only while the limit is on, so a left-over one raises no objection
    // otherwise.
    table.Add("HiEndFrequency", HiEndFrequency, "highest frequency that is raised, Hz")
        .Above(0)
        .CheckedIf(LimitHiEndFrequency, "with LimitHiEndFrequency on");
    DescribeScaleLadder(table, *this, ReachWithinTransformNeeds);
    table.Add("NumberOfHarmonics", NumberOfHarmonics, "harmonics of orders 2 to this number + 1")
        .Count()
        .Between(0, MostHarmonics);
    // The refusal is worded from the OutputType held when Describe runs, which lets it tell the
    // phase model, a known value that is refused, from a number outside the list.
    table
        .Add("OutputType", OutputType,
             "0 enhanced trace, 1 last harmonic, 2 gains by frequency; 3, the phase model, is not computed")
        .OneOf({Product::EnhancedTrace, Product::Harmonic, Product::ScalarModel})
        .Otherwise(
            OutputType == Product::PhaseModel
                ? QString("the phase model is not computed; choose another OutputType")
                : QString("OutputType must be one of 0, 1, 2, not %1").arg(static_cast<int>(OutputType)));
}

float SbWaveletRecomposition::GainLimit() const
{
    // Decibels of amplitude, 20 to a factor of ten: 20 dB gives 10, and 6 dB gives about 2.
    return static_cast<float>(std::pow(10.0, DecibelGainLimit / 20.0F));
}

int SbWaveletRecomposition::ModelFrequencyCount() const
{
    // Both ends count and the mother frequency is cut to whole Hz: 60.7 Hz with a first frequency
    // of 5 gives 56 traces. InitializeJob announces this number and AddModelTraces adds as many,
    // so the two must keep sharing it.
    return static_cast<int>(MotherWaveletFrequency) - FirstModelFrequency() + 1;
}

QString SbWaveletRecomposition::InputObjection(const DatasetDescription& input) const
{
    if (QString objection = WaveletEnhancementStep::InputObjection(input); !objection.isEmpty())
        return objection;
    // The model is judged against the mother frequency that BelowNyquist gives for this sample
    // interval, not against the parameter as entered.
    const float mother = BelowNyquist(input.SampleInterval).MotherFrequency;
    // The last condition asks for at least one model frequency, counted in the same way as in
    // ModelFrequencyCount.
    if (!IsModel() ||
        (LowestWaveletFrequency >= 1 && static_cast<int>(mother) - FirstModelFrequency() + 1 >= 1))
        return {};
    return QString("LowestWaveletFrequency must be at least 1 Hz and not above the mother wavelet, at %1 Hz, "
                   "not %2")
        .arg(mother)
        .arg(LowestWaveletFrequency);
}

bool SbWaveletRecomposition::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // This has to succeed before the tables below are sized from the scale count and the transform
    // length.
    if (!InitializeEnhancement())
        return false;

    // A falling squared cosine over seven scales: 1, 0.93, 0.75, 0.5, 0.25, 0.07 and 0. The scales
    // after them keep the 0 assigned here, so whatever lies beyond the slope is removed.
    m_loCutTaper.assign(ScaleCount(), 0);
    for (int scale = 0; scale < std::min(7, ScaleCount()); ++scale) {
        const double cosine = std::cos(scale * std::numbers::pi / 12);
        m_loCutTaper[scale] = static_cast<float>(cosine * cosine);
    }
    m_highEndTaper = LimitHiEndFrequency ? HighEndTaper(HiEndFrequency) : std::vector<float>(ScaleCount(), 1);
    m_trace = Coefficients(TransformLength(), ScaleCount());
    m_harmonic = Coefficients(TransformLength(), ScaleCount());
    m_envelope = numerics::WorkArray<float, 2>(TransformLength(), ScaleCount());
    // CheckInputSortKeys admits only one trace a record, so the model traces of one input trace
    // make up a whole output record.
    if (IsModel())
        Output().Dataset->TracesPerRecord = ModelFrequencyCount();
    return true;
}

void SbWaveletRecomposition::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    // Only the model turns one trace into several, which then need a key to tell them apart.
    if (!IsModel())
        return;
    const int dimension = Output().Dataset->Dimension;
    // Attribute holds a model trace's frequency, set in AddModelTraces, and so is declared
    // whatever the dimension. Two and three dimensions add the location keys, and two dimensions
    // Cmp as well.
    std::vector<TraceHeaderKey> keys{Attribute};
    if (dimension == 2)
        keys = {CmpLine, CmpLocation, Cmp, Attribute};
    else if (dimension == 3)
        keys = {CmpLine, CmpLocation, Attribute};
    for (const TraceHeaderKey key : keys)
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

bool SbWaveletRecomposition::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    if (keys.Flag == RecordFlag::OnEachTrace)
        return true;
    message = "Wavelet recomposition step requires that the\nsort keys of the input data file must be set "
              "to:\n\n  Create record at - Each trace.";
    return false;
}

bool SbWaveletRecomposition::ProcessRecord()
{
    for (const SeismicTrace& trace : Input()) {
        // A record's traces each take many transforms: a stop is felt between them.
        if (GivesUpRecord())
            return false;
        Recompose(trace);
    }
    return true;
}

void SbWaveletRecomposition::Recompose(const SeismicTrace& trace)
{
    // The vector starts as zeros, and the window is a view of its first samples. The part behind
    // the window stays zero as padding for the transform, and the rebuilt trace is later read
    // through the same view.
    std::vector<float> extended(ExtendedLength());
    const std::span<float> window = std::span(extended).first(Window().Length);
    const float startTime = CutWindow(trace, WindowStartTime(), window);
    Decompose(extended, m_trace);
    // This has to come before the harmonics, as it sets the envelope afresh from m_trace while
    // MergeHarmonic only raises it.
    Peaks peaks = MeasureFundamental();

    std::vector<float> harmonic(extended.size());
    // Sixteen harmonics are the orders 2 to 17, each made from the unchanged window and not from
    // the order before. Every turn overwrites m_harmonic and the harmonic peaks, so those of the
    // last order remain, while the envelope gathers all orders.
    for (int order = 2; order <= NumberOfHarmonics + 1; ++order) {
        Harmonic(extended, order, harmonic);
        Decompose(harmonic, m_harmonic);
        peaks.Harmonic = MergeHarmonic(order);
    }

    const int length = TransformLength();
    numerics::WorkArray<float, 2> gains(length, ScaleCount());
    std::vector<float> envelope(ScaleCount()), amplitudes(ScaleCount());
    for (int column = 0; column < length; ++column) {
        // The amplitudes are copied out before the loop below scales this column of m_trace in
        // place.
        for (int scale = 0; scale < ScaleCount(); ++scale) {
            envelope[scale] = m_envelope[scale][column];
            amplitudes[scale] = numerics::complex_abs(m_trace[scale][column]);
        }
        const std::vector<float> columnGains =
            ScaleGains(envelope, amplitudes, peaks.Fundamental[column], peaks.Harmonic[column]);
        for (int scale = 0; scale < ScaleCount(); ++scale) {
            gains[scale][column] = columnGains[scale];
            // The gains act on the trace only for the enhanced product. For the harmonic product
            // the last order's coefficients replace the trace's, and for the model m_trace stays
            // as it is.
            if (OutputType == Product::EnhancedTrace)
                m_trace[scale][column] *= columnGains[scale];
            else if (OutputType == Product::Harmonic)
                m_trace[scale][column] = m_harmonic[scale][column];
        }
    }

    if (IsModel()) {
        AddModelTraces(trace, gains);
        return;
    }
    // The result overwrites the extended buffer, so the window now shows the rebuilt samples.
    WaveletEnhancementStep::Recompose(m_trace, extended);
    SeismicTrace& rebuilt = Output().AddTrace();
    // The header is copied first, because its start time then gives way to that of the cut window.
    rebuilt.CopyHeader(trace);
    rebuilt.Header.StartTime = startTime;
    rebuilt.SetSampleCount(Window().Length);
    rebuilt.SetSamples(window);
}

SbWaveletRecomposition::Peaks SbWaveletRecomposition::MeasureFundamental()
{
    const int length = TransformLength();
    Peaks peaks{std::vector<int>(length, 0), std::vector<int>(length, 0)};
    // Columns of zeros before the first nonzero one get scale 0.
    int peak = 0;
    for (int column = 0; column < length; ++column) {
        for (int scale = 0; scale < ScaleCount(); ++scale)
            m_envelope[scale][column] = numerics::complex_abs(m_trace[scale][column]);
        // A column of zeros keeps the peak of the one before.
        peak = PeakScale(m_trace, column).value_or(peak);
        peaks.Fundamental[column] = peak;
    }
    return peaks;
}

std::vector<int> SbWaveletRecomposition::MergeHarmonic(int order)
{
    const int length = TransformLength();
    std::vector<int> peaks(length, 0);
    int peak = 0;
    for (int column = 0; column < length; ++column) {
        if (ApplyLoCutTaper) {
            // The dominant scale is read from the trace's own coefficients, so the harmonics must
            // be merged before the gains change m_trace. The clamp keeps the index valid for
            // ScaleFrequency.
            const int dominant =
                std::clamp(kaj::peakScaleIndex(m_trace, ScaleFrequencies(), MotherWaveletFrequency,
                                               NumberOfTones, column),
                           0, ScaleCount() - 1);
            const double harmonicFrequency =
                ScaleFrequency(dominant) * (order - 1.0) + LowestWaveletFrequency;
            const int cut = ScaleBelow(0, harmonicFrequency / MotherWaveletFrequency);
            // The slope starts three scales before the cut, which puts the weight 0.5 on the cut
            // itself: a cut at scale 10 gives a first of 7, full weight up to scale 7 and nothing
            // from scale 13 on. A cut below 3 starts the slope at scale 0 instead.
            const int first = std::max(std::max(cut, 0) - 3, 0);
            for (int scale = first; scale < ScaleCount(); ++scale)
                m_harmonic[scale][column] *= m_loCutTaper[scale - first];
        }
        // The envelope and the peak are taken after the taper, so neither sees what it removed.
        for (int scale = 0; scale < ScaleCount(); ++scale)
            m_envelope[scale][column] =
                std::max(m_envelope[scale][column], numerics::complex_abs(m_harmonic[scale][column]));
        peak = PeakScale(m_harmonic, column).value_or(peak);
        peaks[column] = peak;
    }
    return peaks;
}

// Works on one column, with both spans indexed by scale, and returns a factor for each scale. The
// envelope already includes the trace's own amplitudes, so a target that the cubic does not
// replace never asks for a gain below 1.
std::vector<float> SbWaveletRecomposition::ScaleGains(std::span<const float> envelope,
                                                      std::span<const float> amplitudes, int fundamentalPeak,
                                                      int harmonicPeak) const
{
    const int count = std::ssize(envelope);
    std::vector<float> targets(envelope.begin(), envelope.end());
    // The slopes read low + 1 and high - 1, so low is held to count - 2 and high to at least 1.
    // With 40 scales, a fundamental peak at 39 gives a low of 38, and a harmonic peak at 2 gives a
    // high of 1. A single scale makes low -1, but the test on high then fails before it is used as
    // an index.
    const int low = std::min(fundamentalPeak, count - 2);
    const int high = std::max(harmonicPeak - 3, 1);
    // Between the harmonic's peak and the fundamental's, the amplitudes follow the cubic that joins the
    // envelope at the fundamental's peak to that three scales above the harmonic's. Anchors that coincide
    // leave the envelope as it is.
    if (harmonicPeak < fundamentalPeak && low != high && high < count) {
        // Both slopes are taken just outside the bridged stretch, toward lower frequencies here
        // and toward higher ones at the other end, so that the cubic carries on the envelope's
        // trend.
        const float slope1 =
            (envelope[low] - envelope[low + 1]) / (ScaleFrequency(low) - ScaleFrequency(low + 1));
        const float slope2 =
            (envelope[high - 1] - envelope[high]) / (ScaleFrequency(high - 1) - ScaleFrequency(high));
        const EndSlopeCubic cubic(ScaleFrequency(low), envelope[low], ScaleFrequency(high), envelope[high],
                                  slope1, slope2);
        // Targets are replaced only from the harmonic's peak up to, but not including, the
        // fundamental's. The scales between the upper anchor and the harmonic's peak keep the
        // envelope, though the curve passes over them.
        for (int scale = harmonicPeak; scale < fundamentalPeak && scale < count; ++scale)
            targets[scale] = cubic(ScaleFrequency(scale));
    }

    std::vector<float> gains(count);
    for (int scale = 0; scale < count; ++scale) {
        // A zero amplitude cannot be divided by, and no factor would raise the coefficient, so its
        // gain is 1.
        float gain = amplitudes[scale] == 0 ? 1 : targets[scale] / amplitudes[scale];
        // The limit comes before the high-end weight: a gain of 10 under a limit of 4 and a weight
        // of 0.25 ends as 1 + 0.25 * 3 = 1.75.
        if (ApplyGainLimit)
            gain = std::min(gain, GainLimit());
        // Above the high end the trace keeps its own amplitudes.
        gains[scale] = LimitHiEndFrequency ? 1 + m_highEndTaper.at(scale) * (gain - 1) : gain;
    }
    return gains;
}

void SbWaveletRecomposition::AddModelTraces(const SeismicTrace& trace,
                                            const numerics::WorkArray<float, 2>& gains)
{
    // The model in the time order of the window.
    const int length = TransformLength();
    numerics::WorkArray<float, 2> inTime(Window().Length, ScaleCount());
    for (int scale = 0; scale < ScaleCount(); ++scale) {
        // The columns run backwards in time: with a length of 8, samples 0, 1 and 2 lie in columns
        // 0, 7 and 6. The remainder brings sample 0 back from column 8, which does not exist.
        for (int sample = 0; sample < Window().Length; ++sample)
            inTime[scale][sample] = gains[scale][(length - sample) % length];
    }
    numerics::WorkArray<float, 2> model(Window().Length, ModelFrequencyCount());
    // The rows change from scales to whole frequencies 1 Hz apart, ending at the mother frequency
    // cut to whole Hz, which matches the row count of the model.
    numerics::resample_log_scales({FirstModelFrequency(), static_cast<int>(MotherWaveletFrequency), 1},
                                  MotherWaveletFrequency, NumberOfTones, inTime, model);
    for (int row = 0; row < ModelFrequencyCount(); ++row) {
        SeismicTrace& output = Output().AddTrace();
        output.CopyHeader(trace);
        output.SetSampleCount(Window().Length);
        // The start is moved to the input trace's own sample at or before the window's start, so
        // it falls on that trace's time grid.
        output.Header.StartTime =
            TraceAxis::Of(trace).TimeOfSample(TraceAxis::Of(trace).SampleAtOrBefore(WindowStartTime()));
        // With a first frequency of 5, row 7 is marked 12. This has to follow CopyHeader, which
        // would put the input's values back.
        output.Header.Offset = output.Header.Attribute = FirstModelFrequency() + row;
        output.SetSamples(model[row]);
    }
}
