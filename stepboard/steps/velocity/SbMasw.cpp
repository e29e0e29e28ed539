#include "steps/velocity/SbMasw.h"

#include "numerics/Pfa.h"
#include "steps/kit/ScanStep.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/TrialValues.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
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
    // FirstVelocity 0 counts as 1, so the last is at least 1 too.
    table
        .Add("LastVelocity", LastVelocity,
             "highest phase velocity, offset units per second; that of every trace's first sample")
        .AtLeast(1)
        .AtLeast("FirstVelocity");
    table
        .Add("VelocityIncrement", VelocityIncrement, "step between phase velocities, offset units per second")
        .Above(0)
        .Needs(TrialValues::MostTrialsNeeds);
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
    return {static_cast<float>(FirstVelocity == 0 ? 1 : FirstVelocity),
            static_cast<float>(LastVelocity),
            VelocityIncrement,
            TrialValues::Counting::OneMoreThenTruncated,
            {"FirstVelocity", "LastVelocity", "VelocityIncrement"}};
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
    m_bins = numerics::WorkArray<dcomplex, 2>(m_binCount, Input().TraceCount());
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        trace.GetSamples(m_padded);
        numerics::pfa_r2c(1, m_padded, m_spectrum);
        const std::span<dcomplex> bins = m_bins[m_distances.size()];
        for (int bin = 0; bin < m_binCount; ++bin) {
            const complex value = m_spectrum[m_firstBin + bin];
            // Widened from its parts as single-precision values: GCC 12 at -O2 drops the rounding of a
            // complex value that is narrowed from double and widened again at once.
            const complex term = Normalize ? PhaseOf(value) : value;
            float parts[2];
            std::memcpy(parts, &term, sizeof parts);
            bins[bin] = {parts[0], parts[1]};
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
[[gnu::always_inline]] inline void AddTerm(Sums& sum, const numerics::dcomplex& value, Phasors& phasor)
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

/// Where a group's moduli go: its first velocity's sample in every bin's trace of the image, and how many of
/// the lanes hold velocities of the image.
struct ImageColumn
{
    double* const* Traces;
    int FirstSample;
    int Width;
};

// The modulus of each lane's sum, sqrt(re * re + im * im), into the bin's trace.
template <class Sums>
[[gnu::always_inline]] inline void WriteModuli(const Sums& sum, const ImageColumn& image, std::size_t bin)
{
    const auto squares = sum.Real * sum.Real + sum.Imag * sum.Imag;
    double* const samples = image.Traces[bin] + image.FirstSample;
    if (image.Width == WidthOf<Sums>) {
        for (int slot = 0; slot < WidthOf<Sums>; ++slot)
            samples[slot] = std::sqrt(squares[slot]);
    } else {
        for (int slot = 0; slot < image.Width; ++slot)
            samples[slot] = std::sqrt(squares[slot]);
    }
}

constexpr int TracesAPass = 4;

// One pass over the bins with up to four traces, whose phasors stay in registers for all of them. The first
// pass starts every bin's sums at 0, and the last writes their moduli into the image, so that the sums go
// through memory only between passes.
template <bool First, bool Last, int Traces, class Phasors, class Sums>
[[gnu::always_inline]] inline void AddTermsOfPass(const Phasors* starts,
                                                  const numerics::dcomplex* const* values,
                                                  std::span<Sums> sums, const ImageColumn& image)
{
    static_assert(Traces >= 1 && Traces <= TracesAPass);
    // Named one by one, so that they are registers and not an array in memory.
    Phasors first = starts[0];
    Phasors second = starts[Traces > 1 ? 1 : 0];
    Phasors third = starts[Traces > 2 ? 2 : 0];
    Phasors fourth = starts[Traces > 3 ? 3 : 0];
    const numerics::dcomplex* const firstValues = values[0];
    const numerics::dcomplex* const secondValues = values[Traces > 1 ? 1 : 0];
    const numerics::dcomplex* const thirdValues = values[Traces > 2 ? 2 : 0];
    const numerics::dcomplex* const fourthValues = values[Traces > 3 ? 3 : 0];
    for (std::size_t bin = 0; bin < sums.size(); ++bin) {
        Sums sum{};
        if constexpr (!First)
            sum = sums[bin];
        AddTerm(sum, firstValues[bin], first);
        if constexpr (Traces > 1)
            AddTerm(sum, secondValues[bin], second);
        if constexpr (Traces > 2)
            AddTerm(sum, thirdValues[bin], third);
        if constexpr (Traces > 3)
            AddTerm(sum, fourthValues[bin], fourth);
        if constexpr (Last)
            WriteModuli(sum, image, bin);
        else
            sums[bin] = sum;
    }
}

template <bool First, bool Last, class Phasors, class Sums>
[[gnu::always_inline]] inline void AddTermsOfPassOf(int traces, const Phasors* starts,
                                                    const numerics::dcomplex* const* values,
                                                    std::span<Sums> sums, const ImageColumn& image)
{
    static_assert(TracesAPass == 4);
    switch (traces) {
    case 1: AddTermsOfPass<First, Last, 1>(starts, values, sums, image); break;
    case 2: AddTermsOfPass<First, Last, 2>(starts, values, sums, image); break;
    case 3: AddTermsOfPass<First, Last, 3>(starts, values, sums, image); break;
    default: AddTermsOfPass<First, Last, 4>(starts, values, sums, image); break;
    }
}

// Adds each trace's terms to the sums of every bin, the traces in their order, and turns its phasors from
// bin to bin: each lane takes the steps of its velocity summed alone, in their order, so that the image has
// its bits. Four traces go together, so that a bin's sums are loaded once for all of them. The moduli of the
// sums go to the image; `sums` is the scratch between passes.
template <class Phasors, class Sums>
[[gnu::always_inline]] inline void AddTermsOfTracesIn(std::span<const Phasors> starts,
                                                      const numerics::WorkArray<numerics::dcomplex, 2>& bins,
                                                      std::span<Sums> sums, const ImageColumn& image)
{
    const std::size_t traces = starts.size();
    if (traces == 0) {
        for (std::size_t bin = 0; bin < sums.size(); ++bin)
            WriteModuli(Sums{}, image, bin);
        return;
    }
    for (std::size_t trace = 0; trace < traces;) {
        // The traces left over from the fours go first, so that the last pass, which also takes the moduli,
        // has the most arithmetic beside its square roots.
        const std::size_t leftOver = traces % TracesAPass;
        const int together = static_cast<int>(trace == 0 && leftOver != 0 ? leftOver : TracesAPass);
        const numerics::dcomplex* values[TracesAPass];
        for (int member = 0; member < together; ++member)
            values[member] = bins[trace + static_cast<std::size_t>(member)].data();
        const Phasors* const first = starts.data() + trace;
        const bool isFirst = trace == 0, isLast = trace + together == traces;
        if (isFirst && isLast)
            AddTermsOfPassOf<true, true>(together, first, values, sums, image);
        else if (isFirst)
            AddTermsOfPassOf<true, false>(together, first, values, sums, image);
        else if (isLast)
            AddTermsOfPassOf<false, true>(together, first, values, sums, image);
        else
            AddTermsOfPassOf<false, false>(together, first, values, sums, image);
        trace += static_cast<std::size_t>(together);
    }
}

// The same, built for registers of four or eight doubles; there are no fused products either way.
__attribute__((target("avx2"))) void
AddTermsOfTracesWide(std::span<const LanePhasors4> starts,
                     const numerics::WorkArray<numerics::dcomplex, 2>& bins, std::span<LaneSums4> sums,
                     const ImageColumn& image)
{
    AddTermsOfTracesIn(starts, bins, sums, image);
}

__attribute__((target("avx512f"))) void
AddTermsOfTracesWidest(std::span<const LanePhasors8> starts,
                       const numerics::WorkArray<numerics::dcomplex, 2>& bins, std::span<LaneSums8> sums,
                       const ImageColumn& image)
{
    AddTermsOfTracesIn(starts, bins, sums, image);
}

void AddTermsOfTraces(std::span<const LanePhasors4> starts,
                      const numerics::WorkArray<numerics::dcomplex, 2>& bins, std::span<LaneSums4> sums,
                      const ImageColumn& image)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        AddTermsOfTracesWide(starts, bins, sums, image);
    else
        AddTermsOfTracesIn(starts, bins, sums, image);
}

} // namespace

namespace {

/// The sums of every bin between the passes over the traces. Each pass writes a bin's sums before the next
/// reads them, so they are not cleared.
template <class Sums>
class BinSums
{
public:
    std::span<Sums> Of(std::size_t bins)
    {
        if (m_count != bins) {
            m_sums = std::make_unique_for_overwrite<Sums[]>(bins);
            m_count = bins;
        }
        return {m_sums.get(), m_count};
    }

private:
    std::unique_ptr<Sums[]> m_sums;
    std::size_t m_count = 0;
};

} // namespace

struct SbMasw::GroupWork
{
    std::vector<LanePhasors4> Starts;
    std::vector<LanePhasors8> WidestStarts;
    BinSums<LaneSums4> Sums;
    BinSums<LaneSums8> WidestSums;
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
// a trace's phasors are loaded once for all the bins. The moduli go to the image as the last traces are
// added. A group at the end of the image may hold fewer velocities than lanes; the lanes left over repeat its
// last velocity and are not written.
void SbMasw::SumPlaneWavesTogether(int firstSample, int width, GroupWork& work)
{
    static_assert(VelocitiesTogether == 8);
    static const bool widest = __builtin_cpu_supports("avx512f");
    const auto setStarts = [&](int firstSlot, int count, auto& starts) {
        for (int slot = 0; slot < count; ++slot)
            SetStarts(firstSample + std::min(firstSlot + slot, width - 1), slot, starts);
    };
    const auto bins = static_cast<std::size_t>(m_binCount);
    if (widest) {
        setStarts(0, VelocitiesTogether, work.WidestStarts);
        AddTermsOfTracesWidest(work.WidestStarts, m_bins, work.WidestSums.Of(bins),
                               {m_imageTraces.data(), firstSample, width});
        return;
    }
    constexpr int laneWidth = WidthOf<LaneSums4>;
    const std::span<LaneSums4> sums = work.Sums.Of(bins);
    for (int lane = 0; lane < width; lane += laneWidth) {
        setStarts(lane, laneWidth, work.Starts);
        AddTermsOfTraces(work.Starts, m_bins, sums,
                         {m_imageTraces.data(), firstSample + lane, std::min(laneWidth, width - lane)});
    }
}

// The traces' spectra are summed with the phases of their offsets, so they share one axis.
bool SbMasw::ProcessRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    AddImageTraces();
    TransformLiveTraces();
    m_imageTraces.resize(static_cast<std::size_t>(m_binCount));
    for (int bin = 0; bin < m_binCount; ++bin)
        m_imageTraces[static_cast<std::size_t>(bin)] = Output()[bin].Samples().data();
    // Each group of velocities is summed the same way whichever thread takes it.
    const int samples = Output().SamplesPerTrace();
    const int groups = (samples + VelocitiesTogether - 1) / VelocitiesTogether;
    ShareWork(groups, [this, samples](int first, int end) {
        GroupWork work;
        for (int group = first; group < end; ++group) {
            const int firstSample = group * VelocitiesTogether;
            SumPlaneWavesTogether(firstSample, std::min(VelocitiesTogether, samples - firstSample), work);
        }
    });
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
