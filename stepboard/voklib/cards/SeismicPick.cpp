/*
 * Converts picks between their named fields, the trace header keys and the four sort key values.
 * FieldOf maps a header key to a member, and Value, SetKeyValue and UpdateKeys work through that
 * map. Key1 to Key4 are copies: after a field or SortKeys changes, UpdateKeys has to run, or
 * sorting and searching go by old values. The constructor and the From functions make picks from
 * traces, cards, stations and statics.
 */
#include "voklib/cards/SeismicPick.h"

#include "base/Undefined.h"
#include "numerics/CheckedConversion.h"
#include "voklib/cards/KajCardData.h"
#include "voklib/seismic/SeismicTrace.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using Key = TraceHeaderKey;
using Pick = SeismicPick;

// SetKeyValue can set these two fields through their header keys, but Value does not read them,
// and KeyField admits them only in its two special cases.
bool IsWriteOnly(const PickField& field)
{
    return field == PickField(&Pick::Static) || field == PickField(&Pick::TraceIndex);
}

/// The field that gives a key value; `level` counts from 0.
std::optional<PickField> KeyField(Key key, int level)
{
    // TraceNumber counts as a key field only at the primary level, and Gain only at the tertiary.
    // TraceNumber as the secondary key gives nothing, so UpdateKeys leaves Key2 as it is.
    if ((key == Key::TraceNumber && level == 0) || (key == Key::Gain && level == 2))
        return Pick::FieldOf(key);
    const std::optional<PickField> field = Pick::FieldOf(key);
    // Azimuth and PickTime do have fields, but a key value for them is never refreshed from the
    // field.
    const bool neverAKey = key == Key::Azimuth || key == Key::PickTime || (field && IsWriteOnly(*field));
    return neverAKey ? std::nullopt : field;
}

bool IsSourceKey(Key key) { return key == Key::SourceLine || key == Key::SourceLocation; }
bool IsReceiverKey(Key key) { return key == Key::ReceiverLine || key == Key::ReceiverLocation; }
bool IsPlotAxisKey(Key key) { return key == Key::Offset || key == Key::PickTime; }

} // namespace

// Time stands in for the third key, so picks alike in the first two run in order of time: (1, 5,
// 200) comes before (1, 5, 300).
bool SeismicPick::LessByKeysAndTime(const SeismicPick& first, const SeismicPick& second)
{
    return LessByThreeKeys(KeyValues{first.Key1, first.Key2, first.Time},
                           KeyValues{second.Key1, second.Key2, second.Time});
}

bool SeismicPick::LessByTraceIndex(const SeismicPick& first, const SeismicPick& second)
{
    return first.TraceIndex < second.TraceIndex;
}

SeismicPick::SeismicPick(const SeismicTrace& trace, const DataSortKeys& sortKeys, AuxiliaryType type)
    : SeismicPick(sortKeys, type)
{
    const TraceHeaderValues& header = trace.Header;
    // The key values come straight from the header, so a key for which a pick has no field gets
    // its value too. UpdateKeys could not supply it later.
    Key1 = header.Value(sortKeys.Primary);
    Key2 = header.Value(sortKeys.Secondary);
    Key3 = header.Value(sortKeys.Tertiary);
    Key4 = header.Value(sortKeys.Quaternary);
    // For stack panels UserDefined1 takes the place of both values, whatever the secondary and
    // quaternary sort keys are.
    if (type == AuxiliaryType::VelocityStackPanels)
        Key2 = Key4 = header.UserDefined1;

    TraceNumber = TraceIndex = header.TraceNumber;
    FieldFile = header.FieldFile;
    Channel = header.Channel;
    SourceLine = header.SourceLine;
    SourceLocation = header.SourceLocation;
    SourceEasting = header.SourceEasting;
    SourceNorthing = header.SourceNorthing;
    SourceElevation = header.SourceElevation;
    SourceDepth = header.ShotDepth;
    SourceUphole = header.UpholeTime;
    ReceiverLine = header.ReceiverLine;
    ReceiverLocation = header.ReceiverLocation;
    ReceiverEasting = header.ReceiverEasting;
    ReceiverNorthing = header.ReceiverNorthing;
    ReceiverElevation = header.ReceiverElevation;
    ReceiverDepth = header.ReceiverDepth;
    CmpLine = numerics::truncate_to(header.CmpLine);
    CmpLocation = header.CmpLocation;
    CmpEasting = header.CmpEasting;
    CmpNorthing = header.CmpNorthing;
    CmpElevation = header.CmpElevation;

    // When a depth is the tertiary key, Offset holds that depth. Key3 must therefore be set before
    // this step.
    const bool sortedByDepth =
        sortKeys.Tertiary == Key::VspMeasuredDepth || sortKeys.Tertiary == Key::VspTrueDepth;
    Offset = sortedByDepth ? Key3 : header.Offset;
}

SeismicPick SeismicPick::FromCard(const KajCardData& card, AuxiliaryType type)
{
    constexpr double axisReference = 1'000'000;

    SeismicPick pick(card.SortKeys(), type);
    const std::span<const SeismicPick> shown = card.CurrentRows();
    // A card that shows no rows gives a pick with just its sort keys and its type.
    if (shown.empty())
        return pick;

    const SeismicPick& first = shown.front();
    // Source and receiver keys take the value of the first shown row, an offset or pick time key
    // becomes 1, and any other 0.
    const auto keyValue = [&](Key key) {
        return IsSourceKey(key) || IsReceiverKey(key) ? first.Value(key) : IsPlotAxisKey(key) ? 1 : 0;
    };
    const Key primary = pick.SortKeys.Primary;
    pick.Key1 = keyValue(primary);
    pick.Key2 = keyValue(pick.SortKeys.Secondary);
    // The reference point follows the primary key: the position of the first row's source or
    // receiver, or a fixed value for a plot axis. For other keys it stays as constructed.
    if (IsSourceKey(primary))
        std::tie(pick.ReferenceX, pick.ReferenceY) = std::tie(first.SourceEasting, first.SourceNorthing);
    else if (IsReceiverKey(primary))
        std::tie(pick.ReferenceX, pick.ReferenceY) = std::tie(first.ReceiverEasting, first.ReceiverNorthing);
    else if (IsPlotAxisKey(primary))
        pick.ReferenceX = pick.ReferenceY = axisReference;
    return pick;
}

SeismicPick SeismicPick::FromStation(int line, int location, double value, const DataSortKeys& sortKeys,
                                     AuxiliaryType type)
{
    SeismicPick pick(sortKeys, type);
    // The arguments go into the fields, and UpdateKeys then derives the key values from them. With
    // Azimuth as the secondary key, the field Azimuth is set but Key2 is not.
    pick.SetKeyValue(sortKeys.Primary, line);
    pick.SetKeyValue(sortKeys.Secondary, location);
    pick.SetKeyValue(sortKeys.Tertiary, value);
    pick.UpdateKeys();
    return pick;
}

SeismicPick SeismicPick::FromTraceStatic(double traceIndex, double staticTime, const DataSortKeys& sortKeys,
                                         AuxiliaryType type)
{
    SeismicPick pick(sortKeys, type);
    pick.TraceNumber = pick.TraceIndex = numerics::truncate_to(traceIndex);
    pick.Static = staticTime;
    pick.SetKeyValue(sortKeys.Primary, traceIndex);
    // Key1 is the whole index, whatever the primary key is: a traceIndex of 12.7 gives 12 in
    // TraceNumber, TraceIndex and Key1.
    pick.Key1 = pick.TraceIndex;
    return pick;
}

SeismicPick& SeismicPick::SetUndefined(AuxiliaryType type)
{
    *this = SeismicPick({}, type);
    // The assignment above has replaced the whole pick, sort keys included, so earlier contents
    // are lost. Members not listed from here on, such as Time and Attribute, keep the value of a
    // new pick.
    Key1 = Key2 = Key3 = Key4 = UndefinedDouble;
    TraceNumber = TraceIndex = FieldFile = Channel = StaticCount = UndefinedInt;
    SourceLine = ReceiverLine = CmpLine = ExtraInt1 = ExtraInt2 = UndefinedInt;
    SourceLocation = ReceiverLocation = CmpLocation = UndefinedFloat;
    SetPosition({UndefinedDouble, UndefinedDouble});
    SourceElevation = SourceDepth = SourceUphole = ReceiverElevation = ReceiverDepth = CmpElevation =
        UndefinedDouble;
    Offset = VspDepth = Amplitude = Azimuth = Correction = Static = ReferenceX = ReferenceY = UndefinedDouble;
    Extra1 = Extra2 = Extra3 = Extra4 = UndefinedDouble;
    return *this;
}

double SeismicPick::Get(PickField field) const
{
    // The variant holds a pointer to an int or a double member; the visit reads either, and gives
    // an int as a double.
    return std::visit([this](auto member) -> double { return this->*member; }, field);
}

void SeismicPick::Set(PickField field, double value)
{
    // A value for an integer field loses its fraction: SourceLine set to 7.9 holds 7. Where get_if
    // finds no integer member, the field is taken to be a double.
    if (const auto* integer = std::get_if<int Pick::*>(&field))
        this->*(*integer) = numerics::truncate_to(value);
    else
        this->*std::get<double Pick::*>(field) = value;
}

// Several keys can share a field: Gain and the static keys all lead to Static, so setting one
// changes what the others refer to. A field given here need not be readable or fit for sorting;
// Value and KeyField decide that.
std::optional<PickField> SeismicPick::FieldOf(TraceHeaderKey key)
{
    switch (key) {
    case Key::FieldFile: return &Pick::FieldFile;
    case Key::Channel: return &Pick::Channel;
    case Key::Cmp:
    case Key::CmpLocation: return &Pick::CmpLocation;
    case Key::CmpLine: return &Pick::CmpLine;
    case Key::SourceLine: return &Pick::SourceLine;
    case Key::SourceLocation: return &Pick::SourceLocation;
    case Key::ReceiverLine: return &Pick::ReceiverLine;
    case Key::ReceiverLocation: return &Pick::ReceiverLocation;
    case Key::Offset: return &Pick::Offset;
    case Key::Azimuth: return &Pick::Azimuth;
    // The key TraceNumber leads to the member TraceIndex, and not to the member of its own name.
    case Key::TraceNumber: return &Pick::TraceIndex;
    case Key::Gain:
    case Key::StaticTime:
    case Key::SourceStatic:
    case Key::ReceiverStatic: return &Pick::Static;
    case Key::UpholeTime: return &Pick::SourceUphole;
    case Key::ShotDepth: return &Pick::SourceDepth;
    case Key::CmpEasting: return &Pick::CmpEasting;
    case Key::CmpNorthing: return &Pick::CmpNorthing;
    case Key::CmpElevation: return &Pick::CmpElevation;
    case Key::SourceEasting: return &Pick::SourceEasting;
    case Key::SourceNorthing: return &Pick::SourceNorthing;
    case Key::SourceElevation: return &Pick::SourceElevation;
    case Key::ReceiverEasting: return &Pick::ReceiverEasting;
    case Key::ReceiverNorthing: return &Pick::ReceiverNorthing;
    case Key::ReceiverElevation: return &Pick::ReceiverElevation;
    case Key::Attribute: return &Pick::Attribute;
    case Key::VspMeasuredDepth: return &Pick::VspDepth;
    case Key::PickTime: return &Pick::Time;
    default: return std::nullopt;
    }
}

double SeismicPick::Value(TraceHeaderKey key) const
{
    if (const std::optional<PickField> field = FieldOf(key); field && !IsWriteOnly(*field))
        return Get(*field);
    // Reached by keys without a field and by those whose field is write-only. The keys named here,
    // and unknown ones, read as 0; the rest are undefined, so that a caller can tell them from a
    // real 0.
    const bool readsAsZero = !IsKnownKey(key) || key == Key::None || key == Key::ReceiverDepth ||
                             key == Key::VspComponent || key == Key::AvaComponent;
    return readsAsZero ? 0 : UndefinedDouble;
}

void SeismicPick::SetKeyValue(TraceHeaderKey key, double value)
{
    // A key without a field is passed over in silence, so FromStation and FromTraceStatic accept
    // any sort keys.
    if (const std::optional<PickField> field = FieldOf(key))
        Set(*field, value);
}

std::optional<PickField> SeismicPick::SortKeyField(TraceHeaderKey key, int level)
{
    return KeyField(key, level);
}

void SeismicPick::UpdateKeys()
{
    const std::array values = {&Key1, &Key2, &Key3, &Key4};
    for (int level = 0; level < SortLevelCount; ++level) {
        // A level without a key field keeps its present value, such as one taken from a trace
        // header. Code that changes SortKeys must itself clear a value that no longer applies.
        if (const std::optional<PickField> field = KeyField(SortKeys.Keys()[level], level))
            *values[level] = Get(*field);
    }
}

std::optional<QPointF> SeismicPick::KeyedPosition() const
{
    const auto isSortKey = [keys = SortKeys.Keys()](Key key) {
        return std::ranges::find(keys, key) != keys.end();
    };
    // The order of the tests decides when several locations are sort keys: source comes before
    // receiver, and receiver before CMP.
    if (isSortKey(Key::SourceLocation))
        return QPointF(SourceEasting, SourceNorthing);
    if (isSortKey(Key::ReceiverLocation))
        return QPointF(ReceiverEasting, ReceiverNorthing);
    if (isSortKey(Key::CmpLocation) || isSortKey(Key::Cmp))
        return QPointF(CmpEasting, CmpNorthing);
    return std::nullopt;
}

void SeismicPick::SetPosition(QPointF position)
{
    // All three positions are set, so whichever of them KeyedPosition picks, it gives this point.
    SourceEasting = ReceiverEasting = CmpEasting = position.x();
    SourceNorthing = ReceiverNorthing = CmpNorthing = position.y();
}

QPointF SeismicPick::PlotPoint() const
{
    using Type = AuxiliaryType;
    // The type of the card decides which members are x and y. For gains and statics x is Key2, so
    // it follows the sort keys and is current only after UpdateKeys.
    switch (CardType) {
    case Type::VelocityStackPanels:
    case Type::Eta:
    case Type::Gamma:
    case Type::Velocity: return {Attribute, Time};
    case Type::EarlyMute:
    case Type::FirstBreak:
    case Type::LinearVelocity:
    case Type::Mute:
    case Type::SurgicalMute:
    case Type::TailMute:
    case Type::Polygon:
    case Type::Window: return {Offset, Time};
    case Type::FKMute: return {Offset, Attribute};
    case Type::ExclusionZone: return {SourceEasting, SourceNorthing};
    case Type::GainCorrection:
    case Type::OffsetGain:
    case Type::Statics: return {Key2, Static};
    case Type::GainCurve: return {Static, Time};
    case Type::LineDefinition: return {CmpEasting, CmpNorthing};
    case Type::VspFirstArrival: return {Time, ReceiverDepth};
    // The cast is needed because a braced initializer does not let an int variable narrow to a
    // double.
    case Type::TraceStatics: return {static_cast<double>(TraceIndex), Static};
    default: return {};
    }
}

// Time and Static are not compared, so picks that differ in these alone are equal.
bool SeismicPick::operator==(const SeismicPick& other) const
{
    constexpr double offsetTolerance = 0.005;
    const auto exactPart = [](const SeismicPick& pick) {
        return std::tie(pick.Key1, pick.Key2, pick.Key3, pick.Key4, pick.SourceLine, pick.SourceLocation,
                        pick.ReceiverLine, pick.ReceiverLocation);
    };
    // The tolerance is a share of this pick's offset: at 2000, an offset up to 10 away still
    // matches, and at 0 only 0 does.
    return exactPart(*this) == exactPart(other) &&
           std::abs(Offset - other.Offset) <= offsetTolerance * std::abs(Offset);
}
