// The names of header keys and record flags in the sort-key lines of a card file.
#pragma once

#include "voklib/seismic/DataSortKeys.h"

#include <QString>

namespace CardText {

/// "Undefined" for a key that card files cannot name.
QString HeaderKeyName(TraceHeaderKey key);
/// Letter case is ignored. "CMP location" reads as Cmp; "Pick time" and unknown names read as None.
TraceHeaderKey HeaderKeyCode(const QString& name);

/// Empty for an undefined flag.
QString RecordFlagName(RecordFlag flag);
/// Letter case is ignored. Unknown names read as OnPrimary.
RecordFlag RecordFlagCode(const QString& name);

} // namespace CardText
