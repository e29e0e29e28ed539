// The tables of the two dataset dialogs, the SEG-Y import's and the Seismic File's: the boxes that say
// which header keys the index keeps, the keys that the key lists offer, and the rows of header ranges.
// They are one table, whose rows say where the two dialogs differ.
#pragma once

#include "steps/seismicfile/DatasetDialog.h"

#include <span>

enum class DatasetDialogKind { SegyImport, SeismicFile };

/// In the form's order. A box of key None is never set or read.
std::span<const IndexBox> IndexBoxesOf(DatasetDialogKind kind);
/// Those that the key lists offer when the index holds them.
std::span<const TraceHeaderKey> SortableKeysOf(DatasetDialogKind kind);
std::span<const HeaderRangeRow> HeaderRangeRowsOf(DatasetDialogKind kind);
