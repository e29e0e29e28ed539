#include "steps/stack/SbApplyEarlyMute.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/PortWarnings.h"
#include "steps/kit/TraceAxis.h"
#include "steps/stack/MuteSortKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

const StepInfo SbApplyEarlyMute::Info{
    .Code = 1101,
    .Title = "Apply Early Mute",
    .Help = "MutesSteps.html#ApplyEarlyMute",
    .Summary = "Zeroes every trace above a time from a velocity, a mute card, picks or a header.",
    .MultiThread = true,
    .Details =
        "<p>The ramp at the foot of the mute rises only where the mute sample lies more than "
        "<code>TaperLength</code> samples above the trace's last sample: nearer the end the cut is hard, so "
        "that with a ramp of 10 samples a trace whose mute falls 8 samples above its end zeroes the 10 samples "
        "above the mute that a longer trace lets in through the ramp. A mute that lies beyond the trace's "
        "last sample mutes the trace whole, however long the ramp: one longer than the trace, which the trace "
        "continued with zeros would let in over all of its samples, lets nothing in.</p>"
        "<p>A mute applied again over a muted trace weights the ramp's samples again: the weights multiply, so "
        "that twice with a Hanning ramp each sample of the ramp is weighted by the square of its weight, a "
        "ramp steeper than one mute's, while above the mute and below the ramp nothing changes. Without a ramp a mute applied twice gives "
        "what it gives once.</p>",
};

namespace {

// Linear in the sort key that varies within a record, and level beyond the outermost picks. `picks` are in
// the order of that key, and of their lines where two give one value: the first of those holds, as the card
// warns. Where no key varies, the first pick holds.
float PickTimeAt(const SeismicTrace& trace, std::span<const SeismicPick> picks, const DataSortKeys& sortKeys)
{
    static constexpr std::array pickKeys{&SeismicPick::Key1, &SeismicPick::Key2, &SeismicPick::Key3,
                                         &SeismicPick::Key4};
    if (sortKeys.Flag < RecordFlag::OnPrimary || sortKeys.Flag > RecordFlag::OnTertiary)
        return static_cast<float>(picks.front().Time);

    const int level = RecordLevelCount(sortKeys.Flag);
    const auto key = pickKeys[level];
    const double value = trace.HeaderValue(sortKeys.Keys()[level]);
    const auto after = std::ranges::lower_bound(picks, value, {}, key);
    if (after == picks.begin() || after == picks.end())
        return static_cast<float>(after == picks.begin() ? picks.front().Time : picks.back().Time);

    const SeismicPick& before = *std::ranges::lower_bound(picks, (*std::prev(after)).*key, {}, key);
    const double share = (value - before.*key) / ((*after).*key - before.*key);
    return static_cast<float>(std::lerp(before.Time, after->Time, share));
}

} // namespace

SbApplyEarlyMute::SbApplyEarlyMute() : SbApplyMute(Info, AuxiliaryPort::Card("Early Mute Function", 203))
{
    UsesVelocity = true;
    VelocityofMute = 1600;
    TaperLength = 10;
}

void SbApplyEarlyMute::Describe(ParameterTable& table)
{
    // The velocity goes before a card, and a card or the header before picks.
    const bool hasCard = HasCard(MutePort);
    table.Add("UsesVelocity", UsesVelocity, "mute at a constant velocity; switch off for any other source")
        .Chooses(MutePort, !UsesVelocity)
        .Chooses(FirstBreakPort, !UsesVelocity)
        .Chooses(VspFirstBreakPort, !UsesVelocity);
    table.Add("UseMuteFile", MutePort, "mute by the linked early mute card")
        .Chooses(FirstBreakPort, !hasCard)
        .Chooses(VspFirstBreakPort, !hasCard);
    table.Add("UseFirstBreaks", FirstBreakPort, "mute by the linked first-break picks");
    table.Add("UseVSPFirstBreaks", VspFirstBreakPort, "mute by the linked VSP first-arrival picks");
    table.Add("UseHeader", UseHeader, "mute by a trace header")
        .Chooses(FirstBreakPort, !UseHeader)
        .Chooses(VspFirstBreakPort, !UseHeader);
    table.Add("MuteHeader", MuteHeader, "key of the header that holds the mute time, ms on the trace's axis");
    table
        .Add("SampleShiftZeroOffset", SampleShiftZeroOffset,
             "samples added to the pick at the dataset's least offset, or VSP depth")
        .Count();
    table.Add("SampleShiftMaxOffset", SampleShiftMaxOffset, "samples added to the pick at the greatest")
        .Count();
    DescribeVelocityAndTaper(table);
    table.Add("FieldFileOrder", FieldFileOrder, "no effect");
    table.Add("SourceOrder", SourceOrder, "no effect");
    table.Add("ReceiverOrder", ReceiverOrder, "no effect");
    table.Add("CmpOrder", CmpOrder, "no effect");
    table.Add("SortOrderForRecordInterpolation", SortOrderForRecordInterpolation, "no effect");
}

bool SbApplyEarlyMute::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!PrepareGate())
        return false;
    if (UsesVelocity)
        return true;
    if (!LoadCards())
        return false;
    if (m_mutes)
        WarnOfTimesOutsideTheTraces(*m_mutes, "mute time");
    if (m_firstBreaks)
        WarnOfTimesOutsideTheTraces(*m_firstBreaks, "pick time");
    if (m_vspFirstBreaks)
        WarnOfTimesOutsideTheTraces(*m_vspFirstBreaks, "pick time");
    if (m_vspFirstBreaks && std::ranges::count(InputData().SortKeys.Keys(), TraceHeaderKey::VspTrueDepth) > 0)
        WarnOnce("VSP picks hold no true depth, so they cannot be matched to data sorted on it.  Sort on "
                 "VSP measured depth.");
    return m_mutes || m_firstBreaks || m_vspFirstBreaks || UseHeader ||
           Console()->Fail("Early Mute step requires an early mute file, a first break picks file or a VSP "
                           "first breaks picks file. Please select the appropriate file.");
}

bool SbApplyEarlyMute::LoadCards()
{
    const auto warnOfSortKeys = [this](EarlyMuteCard& card) {
        WarnOfSortKeys(card);
        return true;
    };
    const auto sortLikeTheData = [this](PickTimeCard& card) {
        if (!card.GivesEveryKey(InputData().SortKeys))
            return false;
        card.ChangeSortKeys(InputData().SortKeys);
        return true;
    };
    return m_mutes.Load(*this, MutePort, {.Prepare = warnOfSortKeys}) &&
           m_firstBreaks.Load(*this, FirstBreakPort, {.Prepare = sortLikeTheData}) &&
           m_vspFirstBreaks.Load(*this, VspFirstBreakPort, {.Prepare = sortLikeTheData});
}

// A card without functions has no keys to compare; it mutes nothing.
void SbApplyEarlyMute::WarnOfSortKeys(EarlyMuteCard& card)
{
    if (card.FunctionCount() == 0)
        return WarnIfEmpty(*this, MutePort, &card);
    if (card.SortKeys().Primary != InputData().SortKeys.Primary)
        Console()->Warning(PrimaryKeysDiffer, true);
    if (!MatchSecondaryKey(card, InputData().SortKeys))
        Console()->Warning(SecondaryKeysDiffer, true);
}

bool SbApplyEarlyMute::ProcessRecord()
{
    const std::vector<SeismicPick> picks = PicksOfRecord();
    // The mute zone runs from 0 ms, so that its ramp has the same room on a trace that starts later or
    // earlier, and may begin before the trace's first sample.
    // A mute that ends before the trace's first sample has its ramp before it too, and leaves the trace
    // whole, as it leaves the trace's samples after the first of a trace that starts earlier.
    for (SeismicTrace& trace : Output()) {
        const int mute = MuteSample(trace, picks);
        trace.Header.EarlyMuteTime = std::max(mute, 0);
        if (mute >= 0)
            Gate().Apply(trace.Samples(), 0, mute, TraceAxis::Of(trace).NearestSample(0));
    }
    return true;
}

std::vector<SeismicPick> SbApplyEarlyMute::PicksOfRecord() const
{
    if (m_vspFirstBreaks)
        return m_vspFirstBreaks->PicksAtTrace(Input());
    return m_firstBreaks ? m_firstBreaks->PicksForGather(Input()) : std::vector<SeismicPick>();
}

int SbApplyEarlyMute::MuteSample(const SeismicTrace& trace, std::span<const SeismicPick> picks) const
{
    if (UsesVelocity)
        return HeldToTrace(trace, SampleAtVelocity(trace));
    if (m_mutes)
        return SampleAtTime(trace, m_mutes->MuteTimeAtTrace(trace, InputData().Dimension));
    if (UseHeader)
        return SampleAtTime(trace, trace.HeaderValueFloat(MuteHeader));
    if (picks.empty())
        return -1;

    // At or before the pick, as the other mutes take their times, so that the shift counts from where the
    // trace with zeros in front has the pick.
    const std::int64_t picked =
        TraceAxis::Of(trace).SampleAtOrBefore(PickTimeAt(trace, picks, InputData().SortKeys));
    // A pick beyond the trace mutes it whole, and one before it none of it.
    return HeldToTrace(trace, picked + SampleShift(trace));
}

// Linear over the dataset's absolute offsets or, for VSP picks, its depths.
int SbApplyEarlyMute::SampleShift(const SeismicTrace& trace) const
{
    const TraceHeaderKey key = m_firstBreaks ? TraceHeaderKey::Offset : TraceHeaderKey::VspTrueDepth;
    const HeaderRange range = InputData().Ranges[key].Magnitudes();
    if (range.Maximum == range.Minimum)
        return SampleShiftZeroOffset;
    const double growth = static_cast<double>(SampleShiftMaxOffset) - SampleShiftZeroOffset;
    const double distance = std::abs(trace.HeaderValue(key)) - range.Minimum;
    return numerics::truncate_to(growth * distance / (range.Maximum - range.Minimum) + SampleShiftZeroOffset);
}
