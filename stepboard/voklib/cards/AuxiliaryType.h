// The codes of the kinds of card, which rows and table models carry too.
#pragma once

#include "voklib/seismic/DataSortKeys.h"

enum class AuxiliaryType {
    None = 0,
    VelocityStackPanels = 30005, ///< A row made from a panel of constant-velocity stacks.
    EarlyMute = 30008,
    TraceEdit = 30009,
    Eta = 30010,
    ExclusionZone = 30011,
    FirstBreak = 30012,
    FKMute = 30013,
    GainCorrection = 30014,
    GainCurve = 30015,
    Gamma = 30016,
    LineDefinition = 30026,
    LinearVelocity = 30027,
    Mute = 30029,
    Statics = 30036,
    SurgicalMute = 30037,
    TailMute = 30038,
    TraceKill = 30043, ///< The selection list too.
    TraceReversal = 30044,
    Velocity = 30046,
    Polygon = 30047,
    Window = 30048,
    CmpStatics = 30050,
    ReceiverStatics = 30051,
    SourceStatics = 30052,
    OffsetGain = 30055,
    VspFirstArrival = 30056,
    TraceStatics = 30060,
    FieldFileStatics = 30061,
    MigrationPanels = 30062, ///< A row made from a panel of constant-velocity migrations.
    VelocityListing = 30063,
};

/// The keys of a card whose file names none.
DataSortKeys DefaultSortKeys(AuxiliaryType type);
