#include "steps/velocity/SbMasw.h"

#include "numerics/Pfa.h"
#include "steps/kit/ScanStep.h"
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
};

void SbMasw::Describe(ParameterTable& table)
{
    table.Add("MinFrequency", MinFrequency, "lowest frequency of the image, Hz").AtLeast(0);
    table.Add("MaxFrequency", MaxFrequency, "highest frequency of the image, Hz")
        .Needs("above MinFrequency by a frequency of the padded traces' spectrum");
    table.Add("FrequencyIncrement", FrequencyIncrement,
              "only noted in the output's description; the spacing is that of the padded spectrum");
    table.Add("FirstVelocity", FirstVelocity, "lowest phase velocity, offset units per second; 0 counts as 1")
        .AtLeast(0);
    table.Add("LastVelocity", LastVelocity,
              "highest phase velocity, offset units per second; that of every trace's first sample");
    table.Add("VelocityIncrement", VelocityIncrement,
              "step between phase velocities, offset units per second");
    table.Add("Coherencyfactor", Coherencyfactor, "traces are padded to this multiple of their length")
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

bool SbMasw::ChooseVelocities(SeismicData& image)
{
    const TrialValues velocities{static_cast<float>(FirstVelocity == 0 ? 1 : FirstVelocity),
                                 static_cast<float>(LastVelocity), VelocityIncrement,
                                 TrialValues::Counting::OneMoreThenTruncated};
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

bool SbMasw::ProcessRecord()
{
    AddImageTraces();
    TransformLiveTraces();
    const int samples = Output().SamplesPerTrace();
    int sample = 0;
    for (; sample + VelocitiesTogether <= samples; sample += VelocitiesTogether)
        SumPlaneWavesTogether(sample);
    for (; sample < samples; ++sample)
        SumPlaneWaves(sample);
    return true;
}

void SbMasw::AddImageTraces()
{
    const TraceHeaderValues& first = Input()[0].Header;
    const float cmpLocation = MeanOf(Input(), &TraceHeaderValues::CmpLocation);
    const float receiverLocation = MeanOf(Input(), &TraceHeaderValues::ReceiverLocation);
    ++m_gatherIndex;

    for (int trace = 0; trace < m_binCount; ++trace) {
        TraceHeaderValues& header = Output().AddTrace().Header;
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
    m_bins = numerics::WorkArray<complex, 2>(Input().TraceCount(), m_binCount);
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        trace.GetSamples(m_padded);
        numerics::pfa_r2c(1, m_padded, m_spectrum);
        for (int bin = 0; bin < m_binCount; ++bin) {
            const complex value = m_spectrum[m_firstBin + bin];
            m_bins[bin][m_distances.size()] = Normalize ? PhaseOf(value) : value;
        }
        m_distances.push_back(std::abs(trace.Header.Offset));
    }
}

float SbMasw::VelocityAt(int imageSample) const
{
    return static_cast<float>(LastVelocity) - static_cast<float>(imageSample) * VelocityIncrement;
}

// The phase that undoes a trace's traveltime grows by the same angle from each bin to the next.
std::vector<numerics::Phasor> SbMasw::PhasorsAt(int imageSample) const
{
    const float velocity = VelocityAt(imageSample);
    std::vector<numerics::Phasor> phasors;
    phasors.reserve(m_distances.size());
    for (const double distance : m_distances) {
        const double turn = -distance / velocity * m_angularStep;
        phasors.emplace_back(numerics::from_polar(1, turn * m_firstBin), turn);
    }
    return phasors;
}

void SbMasw::SumPlaneWaves(int imageSample)
{
    m_phasors = PhasorsAt(imageSample);
    for (int bin = 0; bin < m_binCount; ++bin) {
        const std::span<const complex> values = m_bins[bin];
        dcomplex sum;
        for (std::size_t trace = 0; trace < m_phasors.size(); ++trace)
            sum += numerics::product(dcomplex(values[trace]), m_phasors[trace].next());
        Output()[bin].Samples()[imageSample] = std::sqrt(numerics::squared_magnitude(sum));
    }
}

// Several velocities side by side, two to a register: each lane takes the steps of SumPlaneWaves in
// their order, so that the image has the same bits, while the lanes' sums, each a chain of additions
// that waits for the one before, overlap in the processor.
void SbMasw::SumPlaneWavesTogether(int firstSample)
{
    using LanePair = double __attribute__((vector_size(16)));
    constexpr int pairs = VelocitiesTogether / 2;
    static_assert(sizeof(m_lanes[0]) == pairs * 4 * sizeof(LanePair));
    const std::size_t traces = m_distances.size();
    // For each trace and pair: the value's real and imaginary parts, then the turn's.
    m_lanes.resize(traces);
    for (int lane = 0; lane < VelocitiesTogether; ++lane) {
        const std::vector<numerics::Phasor> phasors = PhasorsAt(firstSample + lane);
        const int pair = lane / 2;
        const int half = lane % 2;
        for (std::size_t trace = 0; trace < traces; ++trace) {
            double* const state = m_lanes[trace].data() + pair * 8;
            state[half] = phasors[trace].value().real();
            state[2 + half] = phasors[trace].value().imag();
            state[4 + half] = phasors[trace].turn().real();
            state[6 + half] = phasors[trace].turn().imag();
        }
    }

    for (int bin = 0; bin < m_binCount; ++bin) {
        const std::span<const complex> values = m_bins[bin];
        LanePair sumReal[pairs] = {};
        LanePair sumImag[pairs] = {};
        for (std::size_t trace = 0; trace < traces; ++trace) {
            const double real = values[trace].real();
            const double imag = values[trace].imag();
            const LanePair valueReal = {real, real};
            const LanePair valueImag = {imag, imag};
            double* const state = m_lanes[trace].data();
            for (int pair = 0; pair < pairs; ++pair) {
                LanePair phasorReal, phasorImag, turnReal, turnImag;
                std::memcpy(&phasorReal, state + pair * 8, sizeof phasorReal);
                std::memcpy(&phasorImag, state + pair * 8 + 2, sizeof phasorImag);
                std::memcpy(&turnReal, state + pair * 8 + 4, sizeof turnReal);
                std::memcpy(&turnImag, state + pair * 8 + 6, sizeof turnImag);
                sumReal[pair] += valueReal * phasorReal - valueImag * phasorImag;
                sumImag[pair] += valueImag * phasorReal + valueReal * phasorImag;
                const LanePair nextReal = phasorReal + (phasorReal * turnReal - phasorImag * turnImag);
                const LanePair nextImag = phasorImag + (phasorImag * turnReal + phasorReal * turnImag);
                std::memcpy(state + pair * 8, &nextReal, sizeof nextReal);
                std::memcpy(state + pair * 8 + 2, &nextImag, sizeof nextImag);
            }
        }
        std::span<double> image = Output()[bin].Samples();
        for (int lane = 0; lane < VelocitiesTogether; ++lane) {
            const double real = sumReal[lane / 2][lane % 2];
            const double imag = sumImag[lane / 2][lane % 2];
            image[firstSample + lane] = std::sqrt(real * real + imag * imag);
        }
    }
}

// What it gives follows from its velocities and frequencies, which only the job's start settles.
bool SbMasw::DescribeGiven(DatasetDescription&) const { return false; }
