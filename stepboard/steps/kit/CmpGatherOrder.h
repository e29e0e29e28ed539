// The order of input that a step working on CMP gathers needs: CMP line first, then CMP location.
#pragma once

#include "voklib/seismic/DataSortKeys.h"

#include <QString>

struct CmpGatherOrder
{
    /// How the step's message names the secondary key.
    const char* SecondaryName = "CMP Location";
    /// Whether records must also be made at each change of the secondary key.
    bool RecordAtSecondary = false;
};

/// True when `keys` give CMP gathers, the secondary key being CMP location or CMP. Otherwise `message`
/// says what the step named `stepName` requires.
bool CheckCmpGatherOrder(DataSortKeys keys, const QString& stepName, CmpGatherOrder order, QString& message);
