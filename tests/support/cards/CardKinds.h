// Every kind of card that a job loads, in one order: the cards' fuzz program chooses a kind by its input's
// first byte as an index into it, and its seeds are held to the kinds so chosen.
#pragma once

#include "voklib/cards/EditCard.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/GainCorrection.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/HorizonCard.h"
#include "voklib/cards/LinearVelocityCard.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/OffsetGainCorrection.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/geometry/ExclusionZone.h"
#include "voklib/geometry/LineDefinition.h"
#include "voklib/geometry/PolygonDefinition.h"
#include "voklib/geometry/WindowDefinition.h"

#include <type_traits>
#include <vector>

/// What `make` gives for each kind, in order. It is called with the kind's `std::type_identity` and the
/// arguments that its constructor takes after the console and the path.
template <class Make>
auto EveryCardKind(Make make)
{
    using std::type_identity;
    return std::vector{
        make(type_identity<VelocityFunction>{}),
        make(type_identity<GammaCard>{}),
        make(type_identity<EtaFunction>{}),
        make(type_identity<LinearVelocityCard>{}),
        make(type_identity<HorizonCard>{}),
        make(type_identity<GainCurve>{}),
        make(type_identity<OffsetGainCorrection>{}),
        make(type_identity<GainCorrection>{}, GainCorrection::Stations::Receivers),
        make(type_identity<CmpStaticCard>{}),
        make(type_identity<ReceiverStaticCard>{}),
        make(type_identity<SourceStaticCard>{}),
        make(type_identity<FieldFileStaticCard>{}),
        make(type_identity<UniqueTraceIdStaticCard>{}),
        make(type_identity<FirstBreakTimes>{}),
        make(type_identity<VspFirstArrivalTimes>{}),
        make(type_identity<EarlyMuteCard>{}),
        make(type_identity<TailMuteCard>{}),
        make(type_identity<SurgicalMuteCard>{}),
        make(type_identity<FKMuteCard>{}),
        make(type_identity<TraceKillCard>{}),
        make(type_identity<TraceReversalCard>{}),
        make(type_identity<TraceSelectCard>{}),
        make(type_identity<WindowDefinition>{}),
        make(type_identity<PolygonDefinition>{}),
        make(type_identity<ExclusionZone>{}),
        make(type_identity<LineDefinition>{}),
    };
}
