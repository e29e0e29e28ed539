// What the two steps that take a surgical mute card have in common.
#pragma once

#include "engine/AuxiliaryPort.h"
#include "steps/kit/MuteGate.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/seismic/SeismicRecord.h"

// Offers the port through which a step receives its surgical mute card, and the loop that applies
// such a card to a record in place.
inline AuxiliaryPort SurgicalMutePort() { return AuxiliaryPort::Card("Surgical Mute Function", 313); }

inline void ApplySurgicalMute(const SurgicalMuteCard& card, const MuteGate& gate, SeismicRecord& record)
{
    for (SeismicTrace& trace : record) {
        // The window and the axis are both taken anew for each trace, as the card's times must
        // become sample indices on that trace's own axis.
        const auto [top, bottom] = card.MuteWindowAtTrace(trace);
        const TraceAxis axis = TraceAxis::Of(trace);
        gate.ApplyWindow(trace.Samples(), axis.SampleAtOrBefore(top), axis.SampleAtOrBefore(bottom),
                         axis.NearestSample(0));
    }
}
