/*
 * Works out the spread of a relation record once, in the constructor, and then places channels on
 * it by integer arithmetic.
 */
#include "steps/geometry/SpsRelation.h"

#include <algorithm>
#include <climits>

namespace {

/// Station numbers of a damaged record must not overflow.
int Clamped(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

} // namespace

// The members are initialized in the order of their declaration, and later ones use earlier ones.
// Channels 1 to 9 with increment 2 make 4 steps, so from receiver 101 with no last receiver given,
// the spread ends at 105.
RelationSpread::RelationSpread(const SpsRelationRecord& relation)
    : FirstChannel(relation.FromChannel), LastChannel(relation.ToChannel),
      ChannelIncrement(std::max(relation.ChannelIncrement, 1)),
      ChannelSteps((LastChannel - FirstChannel) / ChannelIncrement), FirstReceiver(relation.FromReceiver),
      LastReceiver(relation.ToReceiver == 0 ? Clamped(static_cast<long long>(FirstReceiver) + ChannelSteps)
                                            : relation.ToReceiver)
{}

int RelationSpread::ReceiverIncrement(int previous) const
{
    return ChannelSteps > 0 ? Clamped((static_cast<long long>(LastReceiver) - FirstReceiver) / ChannelSteps)
                            : previous;
}

std::optional<int> RelationSpread::Station(long long channel, int receiverIncrement) const
{
    // The division truncates before the multiplication: with first channel 1 and increment 2,
    // channel 4 falls on the same station as channel 3.
    const long long station = (channel - FirstChannel) / ChannelIncrement * receiverIncrement + FirstReceiver;
    if (station < INT_MIN || station > INT_MAX)
        return std::nullopt;
    return static_cast<int>(station);
}
