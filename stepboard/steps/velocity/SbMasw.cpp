#include "steps/velocity/SbMasw.h"

#include "numerics/Pfa.h"
#include "steps/kit/ScanStep.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/TrialValues.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using numerics::complex;
using numerics::dcomplex;
using numerics::truncate_to;

namespace {

constexpr double RadiansPerCycle = 2 * std::numbers::pi;

complex PhaseOf(complex value)
{
    const double magnitude = std::abs(dcomplex(value));
    return magnitude > 0 ? complex(dcomplex(value) / magnitude) : complex();
}

float MeanOf(const SeismicRecord& record, double TraceHeaderValues::*field)
{
    double sum = 0;
    for (const SeismicTrace& trace : record)
        sum += trace.Header.*field;
    return static_cast<float>(sum / record.TraceCount());
}

} // namespace

const StepInfo SbMasw::Info{
    .Code = 2014,
    .Title = "Multichannel Analysis of Surface Wave",
    .Help = "VelocitiesSteps.html#MASWCalculation",
    .Summary = "Turns each record into a dispersion image: a trace for each frequency, which Attribute holds "
               "plus 1, with samples that run down in phase velocity.",
    .SharesRecordWork = true,
};

void SbMasw::Describe(ParameterTable& table)
{
    table.Add("MinFrequency", MinFrequency, "lowest frequency of the image, Hz").AtLeast(0);
    table.Add("MaxFrequency", MaxFrequency, "highest frequency of the image, Hz")
        .AtLeast("MinFrequency")
        .Needs("above MinFrequency by a frequency of the padded traces' spectrum");
    table.Add("FrequencyIncrement", FrequencyIncrement,
              "only noted in the output's description; the spacing is that of the padded spectrum");
    table.Add("FirstVelocity", FirstVelocity, "lowest phase velocity, offset units per second; 0 counts as 1")
        .AtLeast(0);
    table.Add("LastVelocity", LastVelocity,
              "highest phase velocity, offset units per second; that of every trace's first sample");
    table
        .Add("VelocityIncrement", VelocityIncrement, "step between phase velocities, offset units per second")
        .Above(0);
    table.Add("Coherencyfactor", Coherencyfactor, "traces are padded to this multiple of their length")
        .Count()
        .AtLeast(1);
    table.Add("Normalize", Normalize, "use only the phases of the spectra");
}

bool SbMasw::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    using enum TraceHeaderKey;
    SetOutputRule(OutputRule::Shaped);
    SeismicData& image = DescribeOutput();
    if (!ChooseVelocities(image) || !ChooseFrequencies(image))
        return false;

    image.Kind = DatasetKind::DispersionImage;
    image.SortKeys = {SourceLocation, ReceiverLocation, Attribute, None, RecordFlag::OnSecondary};
    image.TracesPerRecord = m_binCount;
    image.TotalTraces = truncate_to(static_cast<double>(InputData().NumberOfRecords()) * m_binCount);
    image.CopyHeaderKeys(InputData().HeaderKeys);

    for (int trace = 0; trace < m_binCount; ++trace) {
        if (AttributeOf(trace) != std::trunc(AttributeOf(trace)))
            WarnOfFractionalAttribute(*this);
    }
    m_gatherIndex = 0;
    return true;
}

TrialValues SbMasw::Velocities() const
{
    return {static_cast<float>(FirstVelocity == 0 ? 1 : FirstVelocity), static_cast<float>(LastVelocity),
            VelocityIncrement, TrialValues::Counting::OneMoreThenTruncated};
}

bool SbMasw::ChooseVelocities(SeismicData& image)
{
    const TrialValues velocities = Velocities();
    if (!velocities.Check(*this, "velocity"))
        return false;

    image.SetSamplesPerTrace(velocities.Count());
    image.SampleInterval = VelocityIncrement;
    image.PanelAxisFirst = velocities.First;
    image.PanelAxisLast = image.SliceSpacing = velocities.Last;
    return true;
}

bool SbMasw::ChooseFrequencies(SeismicData& image)
{
    if (Coherencyfactor > numerics::LongestPfaLength / SamplesPerTrace())
        return Refuse(QString("Coherencyfactor pads the traces to more than %1 samples")
                          .arg(numerics::LongestPfaLength));

    const int length = numerics::pfa_valid_length_even(Coherencyfactor * SamplesPerTrace());
    const int spectrumLength = length / 2 + 1;
    m_padded = numerics::WorkArray<float>(length);
    m_spectrum = numerics::WorkArray<complex>(spectrumLength);
    m_angularStep = static_cast<float>(RadiansPerCycle / length / (SampleInterval() / 1000.0));

    const auto binAt = [this](double hertz) {
        return numerics::round_to(hertz * RadiansPerCycle / m_angularStep);
    };
    auto highest = static_cast<float>(MaxFrequency);
    const int endBin = std::min(binAt(MaxFrequency + 1.0), spectrumLength);
    if (const float nyquist = NyquistFrequency(SampleInterval()); highest > nyquist) {
        WarnOnce(QString("Maximum frequency exceeds Nyquist frequency.\n  it will be set equal to %1 Hz.\n")
                     .arg(nyquist));
        highest = std::trunc(nyquist - 1);
    }

    m_firstBin = binAt(MinFrequency);
    if (endBin <= m_firstBin)
        return Refuse("there are no frequencies from MinFrequency to MaxFrequency");
    m_binCount = endBin - m_firstBin;
    image.SetFrequencyRange(static_cast<float>(MinFrequency), highest);
    image.FrequencyIncrement = FrequencyIncrement;
    return true;
}

float SbMasw::AttributeOf(int imageTrace) const
{
    return static_cast<float>((m_firstBin + imageTrace) * double{m_angularStep} / RadiansPerCycle + 1);
}

void SbMasw::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key : {SourceLine, SourceLocation, ReceiverLine, ReceiverLocation, CmpLine,
                                     CmpLocation, Attribute, GatherIndex})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

void SbMasw::AddImageTraces()
{
    const TraceHeaderValues& first = Input()[0].Header;
    const float cmpLocation = MeanOf(Input(), &TraceHeaderValues::CmpLocation);
    const float receiverLocation = MeanOf(Input(), &TraceHeaderValues::ReceiverLocation);
    ++m_gatherIndex;

    // Every sample of the image is written by the sums, so its traces are not cleared first.
    Output().ResizeForOverwrite(m_binCount);
    for (int trace = 0; trace < m_binCount; ++trace) {
        Output()[trace].ResetHeader();
        TraceHeaderValues& header = Output()[trace].Header;
        header.SourceLine = first.SourceLine;
        header.SourceLocation = first.SourceLocation;
        header.ReceiverLine = first.ReceiverLine;
        header.ReceiverLocation = receiverLocation;
        header.CmpLine = first.CmpLine;
        header.SetValue(TraceHeaderKey::CmpLocation, cmpLocation);
        header.Attribute = AttributeOf(trace);
        header.GatherIndex = m_gatherIndex;
    }
}

void SbMasw::TransformLiveTraces()
{
    m_distances.clear();
    m_bins = numerics::WorkArray<complex, 2>(m_binCount, Input().TraceCount());
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        trace.GetSamples(m_padded);
        numerics::pfa_r2c(1, m_padded, m_spectrum);
        const std::span<complex> bins = m_bins[m_distances.size()];
        for (int bin = 0; bin < m_binCount; ++bin) {
            const complex value = m_spectrum[m_firstBin + bin];
            bins[bin] = Normalize ? PhaseOf(value) : value;
        }
        m_distances.push_back(std::abs(trace.Header.Offset));
    }
}

float SbMasw::VelocityAt(int imageSample) const
{
    return static_cast<float>(LastVelocity) - static_cast<float>(imageSample) * VelocityIncrement;
}

// The phase that undoes a trace's traveltime grows by the same angle from each bin to the next.
numerics::Phasor SbMasw::PhasorOf(double distance, float velocity) const
{
    const double turn = -distance / velocity * m_angularStep;
    return {numerics::from_polar(1, turn * m_firstBin), turn};
}

std::vector<numerics::Phasor> SbMasw::PhasorsAt(int imageSample) const
{
    const float velocity = VelocityAt(imageSample);
    std::vector<numerics::Phasor> phasors;
    phasors.reserve(m_distances.size());
    for (const double distance : m_distances)
        phasors.push_back(PhasorOf(distance, velocity));
    return phasors;
}

void SbMasw::SumPlaneWaves(int imageSample)
{
    std::vector<numerics::Phasor> phasors = PhasorsAt(imageSample);
    std::vector<dcomplex> sums(m_binCount);
    for (std::size_t trace = 0; trace < phasors.size(); ++trace) {
        const std::span<const complex> values = m_bins[trace];
        for (int bin = 0; bin < m_binCount; ++bin)
            sums[bin] += numerics::product(dcomplex(values[bin]), phasors[trace].next());
    }
    for (int bin = 0; bin < m_binCount; ++bin)
        Output()[bin].Samples()[imageSample] = std::sqrt(numerics::squared_magnitude(sums[bin]));
}

namespace {

// Four or eight doubles, held at any address of a double, so that the arrays of them need no allocator of
// their own.
using Lanes4 = double __attribute__((vector_size(4 * sizeof(double)), aligned(alignof(double))));
using Lanes8 = double __attribute__((vector_size(8 * sizeof(double)), aligned(alignof(double))));

/// The phasors of one trace for several velocities: their values and their turns.
struct LanePhasors4
{
    Lanes4 Real, Imag, TurnReal, TurnImag;
};
struct LanePhasors8
{
    Lanes8 Real, Imag, TurnReal, TurnImag;
};

/// The sums of one bin for several velocities.
struct LaneSums4
{
    Lanes4 Real, Imag;
};
struct LaneSums8
{
    Lanes8 Real, Imag;
};

template <class Sums>
constexpr int WidthOf = static_cast<int>(sizeof(Sums::Real) / sizeof(double));

// The term of a trace's value at the present phasors, and the phasors turned once, with the operations of
// numerics::product and numerics::Phasor::next in their order.
template <class Sums, class Phasors>
[[gnu::always_inline]] inline void AddTerm(Sums& sum, numerics::complex value, Phasors& phasor)
{
    using Lanes = decltype(phasor.Real + phasor.Imag);
    const double real = value.real();
    const double imag = value.imag();
    Lanes valueReal{}, valueImag{};
    for (int slot = 0; slot < WidthOf<Sums>; ++slot) {
        valueReal[slot] = real;
        valueImag[slot] = imag;
    }
    const Lanes phasorReal = phasor.Real, phasorImag = phasor.Imag;
    sum.Real += valueReal * phasorReal - valueImag * phasorImag;
    sum.Imag += valueImag * phasorReal + valueReal * phasorImag;
    phasor.Real = phasorReal + (phasorReal * phasor.TurnReal - phasorImag * phasor.TurnImag);
    phasor.Imag = phasorImag + (phasorImag * phasor.TurnReal + phasorReal * phasor.TurnImag);
}

// Adds each trace's terms to the sums of every bin, the traces in their order, and turns its phasors from
// bin to bin: each lane takes the steps of SumPlaneWaves in their order, so that the image has its bits.
// Two traces go together, so that a bin's sums are loaded once for both, and their phasors stay in
// registers for all the bins.
template <class Phasors, class Sums>
[[gnu::always_inline]] inline void AddTermsOfTracesIn(std::span<const Phasors> starts,
                                                      const numerics::WorkArray<numerics::complex, 2>& bins,
                                                      std::span<Sums> sums)
{
    std::size_t trace = 0;
    for (; trace + 2 <= starts.size(); trace += 2) {
        Phasors first = starts[trace], second = starts[trace + 1];
        const numerics::complex* firstValues = bins[trace].data();
        const numerics::complex* secondValues = bins[trace + 1].data();
        for (std::size_t bin = 0; bin < sums.size(); ++bin) {
            Sums sum = sums[bin];
            AddTerm(sum, firstValues[bin], first);
            AddTerm(sum, secondValues[bin], second);
            sums[bin] = sum;
        }
    }
    for (; trace < starts.size(); ++trace) {
        Phasors phasor = starts[trace];
        const numerics::complex* values = bins[trace].data();
        for (std::size_t bin = 0; bin < sums.size(); ++bin)
            AddTerm(sums[bin], values[bin], phasor);
    }
}

// The same, built for registers of four or eight doubles; there are no fused products either way.
__attribute__((target("avx2"))) void
AddTermsOfTracesWide(std::span<const LanePhasors4> starts,
                     const numerics::WorkArray<numerics::complex, 2>& bins, std::span<LaneSums4> sums)
{
    AddTermsOfTracesIn(starts, bins, sums);
}

__attribute__((target("avx512f"))) void
AddTermsOfTracesWidest(std::span<const LanePhasors8> starts,
                       const numerics::WorkArray<numerics::complex, 2>& bins, std::span<LaneSums8> sums)
{
    AddTermsOfTracesIn(starts, bins, sums);
}

void AddTermsOfTraces(std::span<const LanePhasors4> starts,
                      const numerics::WorkArray<numerics::complex, 2>& bins, std::span<LaneSums4> sums)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        AddTermsOfTracesWide(starts, bins, sums);
    else
        AddTermsOfTracesIn(starts, bins, sums);
}

/// The modulus of each sum, as SumPlaneWaves takes it.
double ModulusOf(double real, double imag) { return std::sqrt(real * real + imag * imag); }

} // namespace

struct SbMasw::GroupWork
{
    std::vector<LanePhasors4> Starts;
    std::vector<LanePhasors8> WidestStarts;
    std::vector<LaneSums4> Sums, SecondSums;
    std::vector<LaneSums8> WidestSums;
};

// The phasors of velocity `slot` of the group into lane `lane` of each trace's starts.
template <class Starts>
void SbMasw::SetStarts(int imageSample, int slot, Starts& starts) const
{
    const float velocity = VelocityAt(imageSample);
    starts.resize(m_distances.size());
    for (std::size_t trace = 0; trace < m_distances.size(); ++trace) {
        const numerics::Phasor phasor = PhasorOf(m_distances[trace], velocity);
        auto& start = starts[trace];
        start.Real[slot] = phasor.value().real();
        start.Imag[slot] = phasor.value().imag();
        start.TurnReal[slot] = phasor.turn().real();
        start.TurnImag[slot] = phasor.turn().imag();
    }
}

// Several velocities side by side in registers of eight doubles or four, with the traces outermost so that
// a trace's phasors are loaded once for all the bins. Each bin's trace of the image then takes the group's
// velocities in one write.
void SbMasw::SumPlaneWavesTogether(int firstSample, GroupWork& work)
{
    static_assert(VelocitiesTogether == 8);
    static const bool widest = __builtin_cpu_supports("avx512f");
    const auto write = [&](const auto& realOf, const auto& imagOf) {
        for (int bin = 0; bin < m_binCount; ++bin) {
            double* const image = Output()[bin].Samples().data() + firstSample;
            for (int slot = 0; slot < VelocitiesTogether; ++slot)
                image[slot] = ModulusOf(realOf(bin, slot), imagOf(bin, slot));
        }
    };
    if (widest) {
        for (int slot = 0; slot < VelocitiesTogether; ++slot)
            SetStarts(firstSample + slot, slot, work.WidestStarts);
        work.WidestSums.assign(static_cast<std::size_t>(m_binCount), LaneSums8{});
        AddTermsOfTracesWidest(work.WidestStarts, m_bins, work.WidestSums);
        const auto& sums = work.WidestSums;
        write([&](int bin, int slot) { return sums[static_cast<std::size_t>(bin)].Real[slot]; },
              [&](int bin, int slot) { return sums[static_cast<std::size_t>(bin)].Imag[slot]; });
        return;
    }
    constexpr int laneWidth = WidthOf<LaneSums4>;
    for (auto* sums : {&work.Sums, &work.SecondSums}) {
        const int lane = sums == &work.Sums ? 0 : laneWidth;
        for (int slot = 0; slot < laneWidth; ++slot)
            SetStarts(firstSample + lane + slot, slot, work.Starts);
        sums->assign(static_cast<std::size_t>(m_binCount), LaneSums4{});
        AddTermsOfTraces(work.Starts, m_bins, *sums);
    }
    const auto sumOf = [&](int bin, int slot) -> const LaneSums4& {
        return (slot < laneWidth ? work.Sums : work.SecondSums)[static_cast<std::size_t>(bin)];
    };
    write([&](int bin, int slot) { return sumOf(bin, slot).Real[slot % laneWidth]; },
          [&](int bin, int slot) { return sumOf(bin, slot).Imag[slot % laneWidth]; });
}

// The traces' spectra are summed with the phases of their offsets, so they share one axis.
bool SbMasw::ProcessRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    AddImageTraces();
    TransformLiveTraces();
    // Each group of velocities is summed the same way whichever thread takes it.
    const int samples = Output().SamplesPerTrace();
    const int groups = samples / VelocitiesTogether;
    ShareWork(groups, [this](int first, int end) {
        GroupWork work;
        for (int group = first; group < end; ++group)
            SumPlaneWavesTogether(group * VelocitiesTogether, work);
    });
    for (int sample = groups * VelocitiesTogether; sample < samples; ++sample)
        SumPlaneWaves(sample);
    return true;
}

// A trace for each frequency, a sample for each trial velocity.
bool SbMasw::DescribeGiven(DatasetDescription& data) const
{
    const TrialValues velocities = Velocities();
    if (!velocities.IsSound())
        return false;
    data.Kind = DatasetKind::DispersionImage;
    data.SamplesPerTrace = velocities.Count();
    data.SampleInterval = VelocityIncrement;
    return true;
}
