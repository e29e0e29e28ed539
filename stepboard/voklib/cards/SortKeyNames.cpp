#include "voklib/cards/SortKeyNames.h"

#include <array>

namespace {

constexpr std::array FlagNames = {"On Primary Sort Key",    "On Secondary Sort Key", "On Tertiary Sort Key",
                                  "On Quaternary Sort Key", "On Each Trace",         "On Last Trace"};

bool SameText(const QString& first, const QString& second)
{
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

} // namespace

QString CardText::HeaderKeyName(TraceHeaderKey key)
{
    using enum TraceHeaderKey;
    if (!IsKnownKey(key) || IsOriginalStationKey(key) || key == None || key == ReceiverDepth ||
        key == VspComponent || key == AvaComponent)
        return "Undefined";
    if (key == PickTime)
        return "Pick time";
    return key == WeatheringDepth ? TraceHeaderKeyName(key) : TraceHeaderKeyLabel(key);
}

TraceHeaderKey CardText::HeaderKeyCode(const QString& name)
{
    for (const TraceHeaderKeyInfo& info : TraceHeaderKeys()) {
        if (info.Key != TraceHeaderKey::PickTime && SameText(name, HeaderKeyName(info.Key)))
            return info.Key;
    }
    return TraceHeaderKey::None;
}

QString CardText::RecordFlagName(RecordFlag flag)
{
    const auto code = static_cast<std::size_t>(flag);
    return code < FlagNames.size() ? FlagNames[code] : "";
}

RecordFlag CardText::RecordFlagCode(const QString& name)
{
    for (int code = 0; code < std::ssize(FlagNames); ++code) {
        if (SameText(name, FlagNames[code]))
            return RecordFlag{code};
    }
    return RecordFlag::OnPrimary;
}
