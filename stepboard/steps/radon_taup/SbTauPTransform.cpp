#include "steps/radon_taup/SbTauPTransform.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <cmath>
#include <numbers>

using numerics::complex;
using numerics::dcomplex;

const StepInfo SbTauPTransform::Info{
    .Code = 644,
    .Title = "Tau-P Transform",
    .Help = "FilteringSteps.html#TauPTransform",
    .Summary = "Slant-stacks each offset gather into linear or parabolic tau-p traces over a frequency band.",
    .MultiThread = true,
    .Details =
        "<p>Each tau-p trace is the plain sum of the live input traces along its line or parabola, band-passed "
        "by the window of the four filter frequencies: an event that lies on the trace's ray parameter stacks "
        "to the number of live traces times its amplitude. The sum is not weighted; Tau-P Inverse Transform "
        "undoes its blurring by least squares and gives the gather back at its own amplitude.</p>"
        "<p>A tau-p trace is as long as the input traces. Where, for some ray parameter of the range, an event "
        "would stack at a time before 0 or after the end of the trace (an early event and a large ray "
        "parameter, or a late one and a large negative one), that part of the stack is lost, and the inverse "
        "gives the event back weaker at the offsets that it reaches farthest. Events whose moveout lies "
        "outside the range, or in the gap that <code>SplitSpread</code> leaves around 0, are not held by the "
        "transform and do not come back.</p>",
};

SbTauPTransform::SbTauPTransform() : SbProcessingStep(Info) {}

void SbTauPTransform::Describe(ParameterTable& table)
{
    table.Add("ParabolicTransform", ParabolicTransform, "parabolic transform; false: linear");
    table.Add("SplitSpread", SplitSpread,
              "a ray-parameter axis symmetric about 0, without the values below the minimum magnitude");
    table.Add("MinVelocity", MinVelocity, "lowest velocity of the range, offset units per second")
        .NotZero()
        .CheckedIf(UseVelocityRange);
    table.Add("MaxVelocity", MaxVelocity, "highest velocity of the range, offset units per second")
        .NotZero()
        .AtLeast("MinVelocity")
        .CheckedIf(UseVelocityRange);
    table.Add("ReferenceTime", ReferenceTime, "zero-offset time at which velocities become moveouts, s")
        .Above(0)
        .CheckedIf(ParabolicTransform);
    table.Add("MinTime", MinTime,
              "lower end of the slope range (linear, ms per 100 offset units) or of the moveout range "
              "(parabolic, ms at the reference offset)");
    table
        .Add("MaxTime", MaxTime,
             "upper end of that range, in MinTime's unit: ms per 100 offset units (linear) or ms at the "
             "reference offset (parabolic)")
        .AtLeast("MinTime");
    table
        .Add("MaxRefOffset", MaxRefOffset,
             "offset at which parabolic moveouts are measured; 0: the input's largest absolute offset")
        .AtLeast(0)
        .CheckedIf(ParabolicTransform);
    table.Add("MinLiveTraces", MinLiveTraces, "records with fewer live traces are passed over")
        .AtLeast(0)
        .Count();
    table.Add("FilterLowCut", FilterLowCut, "band-pass corner, Hz: the weight starts to rise").AtLeast(0);
    table.Add("FilterLowPass", FilterLowPass, "band-pass corner, Hz: the weight reaches 1");
    table.Add("FilterHighPass", FilterHighPass, "band-pass corner, Hz: the weight starts to fall");
    table.Add("FilterHighCut", FilterHighCut, "band-pass corner, Hz: the weight reaches 0")
        .Needs("at most the input's Nyquist frequency");
    table.Rising({"FilterLowCut", "FilterLowPass", "FilterHighPass", "FilterHighCut"});
    table
        .Add("NumberOfRayParameters", NumberOfRayParameters,
             "ray-parameter values before the split-spread selection")
        .Count()
        .AtLeast(2);
    table.Add("UseVelocityRange", UseVelocityRange,
              "the ray parameters come from the velocity range; false: from MinTime and MaxTime");
    table.Copy(LinearMinTime);
    table.Copy(LinearMaxTime);
    table.Copy(ParabolicMinTime);
    table.Copy(ParabolicMaxTime);
    table.AfterReading([this] { RememberRange(); });
}

void SbTauPTransform::RememberRange()
{
    (ParabolicTransform ? ParabolicMinTime : LinearMinTime) = MinTime;
    (ParabolicTransform ? ParabolicMaxTime : LinearMaxTime) = MaxTime;
}

void SbTauPTransform::RecallRange()
{
    MinTime = ParabolicTransform ? ParabolicMinTime : LinearMinTime;
    MaxTime = ParabolicTransform ? ParabolicMaxTime : LinearMaxTime;
}

QString SbTauPTransform::InputObjection(const DatasetDescription& input) const
{
    return HighCutObjection(FilterHighCut, input.SampleInterval);
}

bool SbTauPTransform::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval();

    m_scale = ParabolicTransform ? 0.001F : 0.01F / interval;
    m_minimumOffset = InputData().MinHeaderValue(TraceHeaderKey::Offset);
    m_maximumOffset = InputData().MaxHeaderValue(TraceHeaderKey::Offset);
    if (!SetRayParameterAxis())
        return false;

    m_fftLength = TaupFftLength(SamplesPerTrace());
    const float binSpacing = 1000 / (static_cast<float>(m_fftLength) * interval);
    m_band = MakeTaupBand(FilterLowCut, FilterLowPass, FilterHighPass, FilterHighCut, binSpacing);
    m_radiansPerBin = static_cast<float>(2 * std::numbers::pi / m_fftLength);

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    output.TracesPerRecord = static_cast<int>(m_rays.size());
    switch (output.SortKeys.Flag) {
    case RecordFlag::OnPrimary: output.SortKeys.Secondary = TraceHeaderKey::RayParameter; break;
    case RecordFlag::OnSecondary: output.SortKeys.Tertiary = TraceHeaderKey::RayParameter; break;
    case RecordFlag::OnTertiary: output.SortKeys.Quaternary = TraceHeaderKey::RayParameter; break;
    default: break;
    }
    return true;
}

bool SbTauPTransform::SetRayParameterAxis()
{
    const double intervalSeconds = SampleInterval() / 1000.0;
    if (ParabolicTransform) {
        const float reference =
            MaxRefOffset != 0 ? MaxRefOffset : std::max(std::abs(m_minimumOffset), std::abs(m_maximumOffset));
        if (reference == 0)
            return Refuse("the reference offset is 0: the input has no offsets, and MaxRefOffset is 0");
        const double squared = double(reference) * reference;
        const double time = ReferenceTime;
        const auto moveout = [&](float velocity) {
            return std::sqrt(squared / (double(velocity) * velocity) + time * time) - time;
        };
        const double first = UseVelocityRange ? moveout(MaxVelocity) : MinTime / 1000.0;
        const double last = UseVelocityRange ? moveout(MinVelocity) : MaxTime / 1000.0;
        const double unit = m_scale * intervalSeconds * squared;
        m_rayMinimum = static_cast<float>(first / unit);
        m_rayMaximum = static_cast<float>(last / unit);
    } else if (UseVelocityRange) {
        m_rayMinimum = static_cast<float>(1000.0 / (SampleInterval() * double(MaxVelocity) * m_scale));
        m_rayMaximum = static_cast<float>(1000.0 / (SampleInterval() * double(MinVelocity) * m_scale));
    } else {
        m_rayMinimum = MinTime;
        m_rayMaximum = MaxTime;
    }

    const int count = NumberOfRayParameters;
    m_rays.clear();
    if (SplitSpread) {
        const float step = (m_rayMaximum - (-m_rayMaximum)) / static_cast<float>(count - 1);
        for (int i = 0; i < count; ++i) {
            const float ray = static_cast<float>(i) * step - m_rayMaximum;
            if (std::abs(ray) >= m_rayMinimum)
                m_rays.push_back(ray);
        }
    } else {
        const float step = (m_rayMaximum - m_rayMinimum) / static_cast<float>(count - 1);
        for (int i = 0; i < count; ++i)
            m_rays.push_back(static_cast<float>(i) * step + m_rayMinimum);
    }
    if (m_rays.size() < 2)
        return Refuse("fewer than 2 ray parameters are left by the split-spread selection");
    return true;
}

void SbTauPTransform::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(TraceHeaderKey::RayParameter);
    keys.DeclareAddedKey(TraceHeaderKey::UserDefined1);
    keys.DeclareAddedKey(TraceHeaderKey::UserDefined2);
    keys.DeclareRemovedKey(TraceHeaderKey::Offset);
}

bool SbTauPTransform::ProcessRecord()
{
    // The transform combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const SeismicRecord& input = Input();
    const int samples = SamplesPerTrace();
    std::vector<float> offsets, coordinates;
    for (const SeismicTrace& trace : input) {
        if (trace.IsDead())
            continue;
        const float offset = trace.HeaderValue(TraceHeaderKey::Offset);
        offsets.push_back(offset);
        coordinates.push_back(ParabolicTransform ? offset * std::abs(offset) : offset);
    }
    const int live = static_cast<int>(offsets.size());
    if (live < MinLiveTraces || live == 0) {
        WarnOnce(QString("%1: records with fewer than %2 live traces are passed over without traces.")
                     .arg(Info.Title)
                     .arg(MinLiveTraces));
        return true;
    }

    numerics::WorkArray<float, 2> rows(samples, live);
    int row = 0;
    for (const SeismicTrace& trace : input)
        if (!trace.IsDead())
            trace.GetSamples(rows[row++]);
    const int bins = m_band.Length();
    const int rayCount = static_cast<int>(m_rays.size());
    numerics::WorkArray<complex, 2> spectra(bins, live);
    numerics::WorkArray<complex, 2> stacks(bins, rayCount);
    BandSpectra(rows, m_fftLength, m_band.FirstBin, spectra);
    ApplyWindow(m_band, spectra);
    SlantStack(coordinates, spectra, stacks);
    numerics::WorkArray<float, 2> taup(samples, rayCount);
    RowsFromBand(stacks, m_fftLength, m_band.FirstBin, taup);

    const float offsetInterval = OffsetInterval(offsets);
    const SeismicTrace& lead = *input.FirstTrace();
    const qint64 before = qint64(CurrentRecordNumber() - 1) * rayCount;
    Output().Reset(rayCount);
    for (int i = 0; i < rayCount; ++i) {
        SeismicTrace& trace = Output()[i];
        trace.CopyHeader(lead);
        TraceHeaderValues& header = trace.Header;
        header.RayParameter = m_rays[i];
        header.UserDefined2 = i == 0 ? m_minimumOffset : m_maximumOffset;
        header.UserDefined1 = offsetInterval;
        header.TraceType = std::abs(m_rays[i]) < m_rayMinimum ? DeadTraceType : LiveTraceType;
        header.SetValue(TraceHeaderKey::TraceNumber, static_cast<double>(before + i + 1));
        trace.SetSamples(taup[i]);
    }
    return true;
}

// U(p, ω) = Σ_j e^(-iωτ_j) S_j(ω), τ_j = x_j p s samples: the data stacked along t = tau + τ_j. The
// phases go along the band by recurrence, in double.
void SbTauPTransform::SlantStack(const std::vector<float>& coordinates,
                                 numerics::MatrixView<const complex> spectra,
                                 numerics::MatrixView<complex> stacks) const
{
    const int bins = m_band.Length();
    const double firstFrequency = m_band.Frequency(0, m_radiansPerBin);
    for (std::size_t i = 0; i < m_rays.size(); ++i) {
        const std::span<complex> stack = stacks[static_cast<std::ptrdiff_t>(i)];
        std::fill(stack.begin(), stack.end(), complex());
        for (std::size_t j = 0; j < coordinates.size(); ++j) {
            const double shift = double(coordinates[j] * m_rays[i]) * m_scale;
            dcomplex phase = std::polar(1.0, -firstFrequency * shift);
            const dcomplex step = std::polar(1.0, -double(m_radiansPerBin) * shift);
            const std::span<const complex> spectrum = spectra[static_cast<std::ptrdiff_t>(j)];
            for (int k = 0; k < bins; ++k) {
                stack[k] += complex(phase) * spectrum[k];
                phase *= step;
            }
        }
    }
}
