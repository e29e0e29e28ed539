// The order of a dataset's traces: up to four header keys, and where one record ends and the next begins.
#pragma once

#include "voklib/seismic/TraceHeaderKey.h"

#include <QString>

#include <array>

/// A new record begins when a sort value at or above the named level changes.
enum class RecordFlag : qint32 {
    OnPrimary = 0,
    OnSecondary = 1,
    OnTertiary = 2,
    OnQuaternary = 3,
    OnEachTrace = 4,
    OnLastTrace = 5, ///< All traces form one record.
    Undefined = 6,
};

inline constexpr int SortLevelCount = 4;

/// Sort values that lie closer together than this are the same.
inline constexpr double SortTolerance = 0.0001F;

QString RecordFlagName(RecordFlag flag);

/// How many sort levels, from the primary on, identify a record: all four where every trace is a
/// record, none where all traces form one.
int RecordLevelCount(RecordFlag flag);

struct DataSortKeys
{
    // None leaves a level unused.
    TraceHeaderKey Primary = TraceHeaderKey::None;
    TraceHeaderKey Secondary = TraceHeaderKey::None;
    TraceHeaderKey Tertiary = TraceHeaderKey::None;
    TraceHeaderKey Quaternary = TraceHeaderKey::None;
    RecordFlag Flag = RecordFlag::Undefined;

    std::array<TraceHeaderKey, SortLevelCount> Keys() const
    {
        return {Primary, Secondary, Tertiary, Quaternary};
    }

    bool operator==(const DataSortKeys&) const = default;
};
