/*
 * One switch pairs the kinds of card with up to four trace-header keys and, for many of them, a
 * record flag. Kinds that share an ordering share one return, so a change to that line reaches its
 * whole group.
 */
#include "voklib/cards/AuxiliaryType.h"

// Both enumerations have a None, so only the header keys come in unqualified and the card types go
// through the alias.
DataSortKeys DefaultSortKeys(AuxiliaryType type)
{
    using enum TraceHeaderKey;
    using Type = AuxiliaryType;

    // A type without a case, such as Statics or ExclusionZone, gets a default DataSortKeys; a kind
    // that needs other keys names them in CardKind::SortKeys.
    switch (type) {
    case Type::EarlyMute:
    case Type::FirstBreak:
    case Type::FKMute:
    case Type::LinearVelocity:
    case Type::Mute:
    case Type::SurgicalMute:
    case Type::TailMute:
    case Type::Polygon:
    case Type::Window: return {SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary};
    case Type::Eta:
    case Type::Gamma:
    case Type::GainCurve:
    case Type::Velocity:
    case Type::VelocityListing: return {CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary};
    case Type::TraceEdit:
    case Type::TraceKill:
    case Type::TraceReversal: return {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    case Type::GainCorrection: return {SourceLine, SourceLocation, None, None, RecordFlag::OnPrimary};
    case Type::CmpStatics: return {CmpLine, CmpLocation, StaticTime};
    case Type::ReceiverStatics: return {ReceiverLine, ReceiverLocation, StaticTime};
    case Type::SourceStatics: return {SourceLine, SourceLocation, StaticTime};
    case Type::FieldFileStatics: return {SourceLine, FieldFile, StaticTime};
    case Type::TraceStatics: return {TraceNumber};
    case Type::OffsetGain: return {Offset, None, None, None, RecordFlag::OnPrimary};
    case Type::VspFirstArrival:
        return {SourceLine, SourceLocation, VspMeasuredDepth, None, RecordFlag::OnSecondary};
    case Type::MigrationPanels: return {CmpLine, CmpLocation, Attribute, Offset, RecordFlag::OnSecondary};
    default: return {};
    }
}
