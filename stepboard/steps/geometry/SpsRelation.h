// What the SPS geometry steps read from a relation record: the spread of channels and receivers that it
// gives, and the receiver station of a channel on it.
#pragma once

#include "engine/AuxiliaryPort.h"
#include "voklib/geometry/SpsObserverCard.h"

#include <optional>

struct SpsPorts
{
    static AuxiliaryPort Sources() { return InUse(AuxiliaryPort::Card("SPS Source Locations", 309)); }
    static AuxiliaryPort Receivers() { return InUse(AuxiliaryPort::Card("SPS Receiver Locations", 302)); }
    static AuxiliaryPort Relations() { return InUse(AuxiliaryPort::Card("SPS Observer Notes", 210)); }

private:
    static AuxiliaryPort InUse(AuxiliaryPort port)
    {
        port.InUse = true;
        return port;
    }
};

/// The channels of a relation record and the receivers that they recorded.
struct RelationSpread
{
    int FirstChannel = 0;
    int LastChannel = 0;
    int ChannelIncrement = 1; ///< At least 1.
    int ChannelSteps = 0;     ///< From the first channel to the last, truncated.
    int FirstReceiver = 0;
    int LastReceiver = 0; ///< The record's, or where the channel steps end when it gives 0.

    explicit RelationSpread(const SpsRelationRecord& relation);

    /// The receiver increment of this spread. A spread of one channel keeps the one before.
    int ReceiverIncrement(int previous) const;
    /// The number of channel increments from the first channel, times the receiver increment, from the
    /// first receiver. Nothing when it would not fit an integer.
    std::optional<int> Station(long long channel, int receiverIncrement) const;
};
