/*
 * Declares the parameters that mute steps share and turns mute times into sample numbers on a
 * trace's own axis. A time comes either from the constant velocity and the trace's offset or from
 * the card, and steps hold the resulting sample to the range -1 to the sample count. PrepareGate
 * builds the taper from the parameters as they stand at the call, so it belongs after they are
 * set.
 */
#include "steps/kit/SbApplyMute.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/seismic/SeismicTrace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Of the early, surgical and tail mute card steps.
constexpr int SurgicalMuteCode = 313;
constexpr std::array MuteCardCodes{203, SurgicalMuteCode, 314};

} // namespace

void SbApplyMute::Describe(ParameterTable& table)
{
    // The card port is chosen unless the velocity replaces it; a surgical mute keeps its card even
    // with UsesVelocity on.
    table.Add("UsesVelocity", UsesVelocity, "mute at a constant velocity; not for the surgical mute")
        .Chooses(MutePort, !UsesVelocity || MutePort.Code == SurgicalMuteCode);
    table.Add("UseMuteFile", MutePort, "a mute card is linked");
    DescribeVelocityAndTaper(table);
}

void SbApplyMute::DescribeVelocityAndTaper(ParameterTable& table)
{
    // The surgical mute has no velocity to mute at.
    table.Add("VelocityofMute", VelocityofMute, "the constant velocity, offset units per second")
        .Above(0)
        .CheckedIf(UsesVelocity && MutePort.Code != SurgicalMuteCode,
                   "with UsesVelocity on, but for the surgical mute");
    table.Add("TaperType", TaperType, "shape of the ramps: 0 Hanning, 1 Hamming, 2 Blackman, 3 no taper")
        .OneOf({numerics::WindowShape::Hanning, numerics::WindowShape::Hamming,
                numerics::WindowShape::Blackman, numerics::WindowShape::Zero});
    table
        .Add("TaperLength", TaperLength,
             "length of a ramp, samples. The ramp at a muted zone's top falls inside the zone from its "
             "top sample, which keeps its value, as a tail mute's does; the ramp at its bottom rises over "
             "the samples up to and including the bottom sample, which takes the ramp's last weight (0.976 "
             "for a Hanning ramp of 10), as an early mute's does")
        .Count()
        .AtLeast(0);
    table.Add("OffsetScaler", OffsetScaler, "no effect");
    table.Add("MuteInterpolation", MuteInterpolation, "no effect: a card is always interpolated");
}

void SbApplyMute::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* cardStep : GetAuxiliarySteps()) {
        if (std::ranges::count(MuteCardCodes, cardStep->GetTypeCode()) > 0)
            parameters.push_back({"MuteFileName", cardStep->GetFileName(), ParameterType::String});
    }
}

bool SbApplyMute::PrepareGate()
{
    m_gate = MuteGate(TaperType, TaperLength);
    return true;
}

int SbApplyMute::SampleAtVelocity(const SeismicTrace& trace) const
{
    // The factor 1000 turns seconds into milliseconds, and the offset's sign does not matter: an
    // offset of -800 at velocity 400 arrives at 2000 ms, which is sample 500 on a 4 ms axis that
    // starts at 0.
    const double arrival = std::abs(trace.Header.Offset) * 1000.0 / VelocityofMute;
    // Floored before the conversion, because truncation alone would move a position of -0.5 to
    // sample 0 instead of -1.
    return numerics::truncate_to(std::floor(TraceAxis::Of(trace).Position(arrival)));
}

int SbApplyMute::SampleAtTime(const SeismicTrace& trace, float milliseconds)
{
    return HeldToTrace(trace, TraceAxis::Of(trace).SampleAtOrBefore(milliseconds));
}

int SbApplyMute::HeldToTrace(const SeismicTrace& trace, std::int64_t sample)
{
    // Clamped while still 64 bits wide, so that the narrowing to int cannot overflow. On a trace
    // of 1000 samples, -5 becomes -1 and 5000 becomes 1000.
    return static_cast<int>(std::clamp<std::int64_t>(sample, -1, trace.SampleCount()));
}

void SbApplyMute::WarnOfTimesOutsideTheTraces(const KajCardData& card, const QString& what)
{
    const TraceAxis axis = TraceAxis::Of(InputData());
    if (axis.Samples <= 0)
        return;
    const std::vector<SeismicPick>& rows = card.GetPicks();
    // Names the first row that `outside` accepts and counts the others: with rows at 4100, 4200
    // and 4300 ms and a last sample at 4000 ms, the row at 4100 is named, "as do 2 more of its
    // lines".
    const auto warn = [&](auto outside, const QString& where, const QString& outcome) {
        const auto first = std::ranges::find_if(rows, outside);
        if (first == rows.end())
            return;
        const auto others = std::ranges::count_if(rows, outside) - 1;
        const QString more = others > 0 ? QString(", as do %1 more of its lines").arg(others) : QString();
        WarnOnce(QString("%1, line %2: the %3 %4 ms lies %5%6.  %7")
                     .arg(Printable(card.FileName()), QString::number(first->FileLine), what,
                          QString::number(first->Time), where, more, outcome));
    };
    const float last = axis.LastTime();
    // Written as a negation so that a time that is not a number counts as beyond the end too.
    warn([&](const SeismicPick& row) { return !(row.Time <= last); },
         QString("beyond the traces' last sample at %1 ms").arg(last),
         "The traces that it reaches are muted whole.");
    warn([&](const SeismicPick& row) { return row.Time < axis.Start; },
         QString("before the traces' first sample at %1 ms").arg(axis.Start),
         "Where it holds, the traces are not muted.");
}
