// What the two steps that take a surgical mute card have in common.
#pragma once

#include "engine/AuxiliaryPort.h"
#include "steps/kit/MuteGate.h"
#include "steps/kit/Units.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/seismic/SeismicRecord.h"

inline AuxiliaryPort SurgicalMutePort() { return AuxiliaryPort::Card("Surgical Mute Function", 313); }

inline void ApplySurgicalMute(const SurgicalMuteCard& card, const MuteGate& gate, SeismicRecord& record)
{
    const auto sampleAt = [&](float time) {
        return SampleInTrace(time, record.SampleInterval(), record.SamplesPerTrace());
    };
    for (SeismicTrace& trace : record) {
        const auto [top, bottom] = card.MuteWindowAtTrace(trace);
        gate.Apply(trace.Samples(), sampleAt(top), sampleAt(bottom));
    }
}
