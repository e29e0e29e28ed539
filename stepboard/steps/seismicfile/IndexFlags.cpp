/*
 * Ties flag names to trace header keys in one table and uses it in both directions.
 * DescribeIndexFlags turns the rows that suit a step, and then the numbered user keys, into
 * boolean parameters; IndexFlagName goes from a key back to the name. The flags hold no state of
 * their own: they read and write the caller's key map, which is the one record of what the index
 * keeps.
 */
#include "steps/seismicfile/IndexFlags.h"

#include "engine/ParameterTable.h"

#include <optional>

namespace {

using enum TraceHeaderKey;

struct IndexFlag
{
    const char* Name;
    TraceHeaderKey Key;
    // Empty means that both steps use the row: value_or(names) then yields names itself and the
    // test passes. A filled value passes for its own step alone.
    std::optional<IndexFlagNames> OnlyAmong = std::nullopt;
};

// The order of the rows counts where one step has two names for a key. For Import, Attribute
// stands under IndexFrequency and IndexVelocity; IndexFlagName returns the first, and as both
// flags ask the map for the same key, setting one makes the other read true.
constexpr IndexFlag Flags[] = {
    {"IndexBytePosition", None},
    {"IndexFieldFile", FieldFile},
    {"IndexChannelNumber", Channel},
    {"IndexSourceLineNumber", SourceLine},
    {"IndexSourceLocationNumber", SourceLocation},
    {"IndexReceiverLineNumber", ReceiverLine},
    {"IndexReceiverLocationNumber", ReceiverLocation},
    {"IndexCmpNumber", Cmp},
    {"IndexCmpLineNumber", CmpLine},
    {"IndexCmpLocationNumber", CmpLocation},
    {"IndexOffset", Offset},
    {"IndexAzimuth", Azimuth},
    {"IndexGatherIndex", GatherIndex, IndexFlagNames::SeismicFile},
    {"IndexSliceNumber", SliceNumber, IndexFlagNames::SeismicFile},
    {"GatherIndex", GatherIndex, IndexFlagNames::Import},
    {"IndexFrequency", Attribute, IndexFlagNames::Import},
    {"IndexTraceIndex", TraceNumber},
    {"IndexTraceType", TraceType},
    {"IndexCmpEasting", CmpEasting},
    {"IndexCmpNorthing", CmpNorthing},
    {"IndexCmpElevation", CmpElevation},
    {"IndexSourceEasting", SourceEasting},
    {"IndexSourceNorthing", SourceNorthing},
    {"IndexSourceElevation", SourceElevation},
    {"IndexReceiverEasting", ReceiverEasting},
    {"IndexReceiverNorthing", ReceiverNorthing},
    {"IndexReceiverElevation", ReceiverElevation},
    {"IndexReceiverComponent", ReceiverComponent},
    {"IndexReceiverOrientation", ReceiverOrientation},
    {"IndexAttribute", Attribute, IndexFlagNames::SeismicFile},
    {"IndexVelocity", Attribute, IndexFlagNames::Import},
    {"IndexCVSPanel", StackPanel},
};

void DescribeFlag(ParameterTable& table, const QString& name, TraceHeaderKeyMap& keys, TraceHeaderKey key)
{
    // The key is copied but the map is held by reference, so the map must still exist whenever the
    // table calls this or the getter below.
    const auto add = [&keys, key](bool wanted) {
        if (wanted)
            keys.AddKey(key);
    };
    const QString keyName = key == None ? QString("Byte position") : TraceHeaderKeyName(key);
    // Every index carries the keys of the default map, by which the jobs that read it find each trace's
    // place, field file, channel and kind; a false flag cannot take them out, and the page says so.
    const QString meaning =
        TraceHeaderKeyMap().Contains(key)
            ? QString("keep in the index: %1; every index keeps it, whatever this flag says, at 13 bytes a "
                      "trace, as the jobs that read the dataset need it")
                  .arg(keyName)
            : QString("keep in the index: %1, at 13 bytes a trace").arg(keyName);
    table.AddComputed<bool>(
        name, [&keys, key] { return keys.Contains(key); }, add, meaning);
}

} // namespace

QString IndexFlagName(TraceHeaderKey key, IndexFlagNames names)
{
    // GatherIndex gives IndexGatherIndex for SeismicFile and GatherIndex for Import. SliceNumber
    // has a row for SeismicFile only, so Import finds none here.
    for (const IndexFlag& flag : Flags) {
        if (flag.Key == key && flag.OnlyAmong.value_or(names) == names)
            return flag.Name;
    }
    for (int number = 1; number <= UserDefinedKeyCount; ++number) {
        if (UserDefinedKey(number) == key)
            return QString("IndexUserDef%1").arg(number);
    }
    return {};
}

void DescribeIndexFlags(ParameterTable& table, TraceHeaderKeyMap& keys, IndexFlagNames names)
{
    for (const IndexFlag& flag : Flags) {
        if (flag.OnlyAmong.value_or(names) == names)
            DescribeFlag(table, flag.Name, keys, flag.Key);
    }
    for (int number = 1; number <= UserDefinedKeyCount; ++number)
        DescribeFlag(table, QString("IndexUserDef%1").arg(number), keys, UserDefinedKey(number));
}
