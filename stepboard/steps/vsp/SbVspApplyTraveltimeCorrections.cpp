#include "steps/vsp/SbVspApplyTraveltimeCorrections.h"

#include <cmath>
#include <numbers>

const StepInfo SbVspApplyTraveltimeCorrections::Info{
    .Code = 2201,
    .Title = "Apply VSP Traveltimes",
    .Help = "VSPSteps.html#ApplyVSPTraveltimes",
    .Summary =
        "Shifts each trace so that its first arrival moves to a constant, the pick, or a vertical time.",
};

namespace {

/// Samples over which each end of a trace rises from 0.
constexpr int TaperSamples = 10;

/// Of a Hann taper that is 0 at the trace's end sample and 1 from TaperSamples samples inside it on.
double EndWeight(int fromEnd)
{
    if (fromEnd == 0)
        return 0;
    if (fromEnd >= TaperSamples)
        return 1;
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (TaperSamples - fromEnd) / TaperSamples);
}

} // namespace

void SbVspApplyTraveltimeCorrections::Describe(ParameterTable& table)
{
    table.Add("CoarseOrFineGrained", CoarseOrFineGrained,
              "101 fractional shift in the frequency domain, 102 whole samples");
    table.Add("ApplyNegativeStatic", ApplyNegativeStatic, "reverse the sign of the shift");
    table.Add("BulkShift", BulkShift, "ms added to every shift; the target time of a constant correction");
    table.Add(
        "CorrectionType", CorrectionType,
        "the first arrival moves to: 0 a constant time, 1 the pick, 2 the one-way vertical time from ground "
        "level, 3 from the datum, 4 the two-way vertical time from ground level, 5 from the datum");
}

bool SbVspApplyTraveltimeCorrections::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    using enum numerics::ShiftMode;
    if (CoarseOrFineGrained != Fractional && CoarseOrFineGrained != WholeSamples)
        return Refuse("CoarseOrFineGrained must be 101 (fine) or 102 (coarse)");
    m_samples.resize(static_cast<std::size_t>(SamplesPerTrace()));
    m_shifted.resize(m_samples.size());
    return true;
}

void SbVspApplyTraveltimeCorrections::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::StaticTime);
}

namespace {

// The static time holds milliseconds, as in every SEG-Y file and in every other step; the step's own
// arithmetic is in seconds.
double StaticSeconds(const TraceHeaderValues& header) { return header.StaticTime / 1000.0; }
float StaticTimeOf(double seconds) { return static_cast<float>(seconds * 1000); }

} // namespace

double SbVspApplyTraveltimeCorrections::ShiftOf(const TraceHeaderValues& header) const
{
    const auto reference = [&]() -> double {
        switch (CorrectionType) {
        case Reference::DirectArrival: return header.VspOneWayTime;
        case Reference::OneWayFromGround: return header.VspOneWayTimeGround;
        case Reference::OneWayFromDatum: return header.VspOneWayTimeDatum;
        case Reference::TwoWayFromGround: return header.VspTwoWayTimeGround;
        case Reference::TwoWayFromDatum: return header.VspTwoWayTimeDatum;
        default: return 0;
        }
    };
    return -1000.0 * StaticSeconds(header) - header.VspOneWayTime + reference() + BulkShift;
}

void SbVspApplyTraveltimeCorrections::TaperEnds(std::span<float> samples) const
{
    const int count = static_cast<int>(samples.size());
    for (int k = 0; k < count; ++k)
        samples[k] = static_cast<float>(samples[k] * EndWeight(k) * EndWeight(count - 1 - k));
}

bool SbVspApplyTraveltimeCorrections::ProcessRecord()
{
    const double interval = SampleInterval();
    for (SeismicTrace& trace : Output()) {
        trace.GetSamples(m_samples);
        TaperEnds(m_samples);

        double shift = ShiftOf(trace.Header) / interval; // in samples
        if (ApplyNegativeStatic)
            shift = -shift;
        std::ranges::fill(m_shifted, 0.0F);
        if (numerics::fft_shift(m_samples, shift, m_shifted, CoarseOrFineGrained) != 0)
            Console()->Message(
                "**** WARNING ****  Illegal static for trace.  Static is larger than the number of "
                "samples in the trace.");

        trace.Header.StaticTime = StaticTimeOf(interval * shift / 1000);
        trace.SetSamples(m_shifted);
    }
    return true;
}
