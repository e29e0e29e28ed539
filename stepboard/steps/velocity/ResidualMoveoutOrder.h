// The order that the residual moveout steps need of their input: a record for each CMP of each line.
#pragma once

#include "voklib/seismic/DataSortKeys.h"

inline bool CheckResidualMoveoutOrder(DataSortKeys keys, const char* stepName, QString& message)
{
    using enum TraceHeaderKey;
    if (keys.Primary == CmpLine && (keys.Secondary == CmpLocation || keys.Secondary == Cmp) &&
        keys.Flag == RecordFlag::OnSecondary)
        return true;
    message = QString("%1 step requires that the\nsort keys of the input data file must be set to:\n\n"
                      "  Primary sort key - CMP Line\n  Secondary sort key - CMP or CMP Loc\n"
                      "  Create record at - Change in secondary")
                  .arg(stepName);
    return false;
}
