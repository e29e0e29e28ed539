/*
 * Names record flags and tells how many sort levels identify a record.
 */
#include "voklib/seismic/DataSortKeys.h"

QString RecordFlagName(RecordFlag flag)
{
    switch (flag) {
    case RecordFlag::OnPrimary: return "On primary sort key";
    case RecordFlag::OnSecondary: return "On secondary sort key";
    case RecordFlag::OnTertiary: return "On tertiary sort key";
    case RecordFlag::OnQuaternary: return "On quaternary sort key";
    case RecordFlag::OnEachTrace: return "On each trace";
    case RecordFlag::OnLastTrace: return "On last trace";
    case RecordFlag::Undefined: break;
    }
    // Also reached by a code outside the enumeration.
    return "Undefined";
}

int RecordLevelCount(RecordFlag flag)
{
    // Relies on the four level flags running from 0 in order, so that OnSecondary, 1, gives 2
    // levels.
    if (flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnQuaternary)
        return static_cast<int>(flag) + 1;
    return flag == RecordFlag::OnEachTrace ? SortLevelCount : 0;
}
