// The table of trace headers in the index viewer: a row for each trace, and the 79 columns that
// TraceHeaderNameList names. Edits change only the model's own entries.
#pragma once

#include "voklib/cards/RecordTableModel.h"
#include "voklib/seismic/TraceHeaderValues.h"

/// A trace's header, and what the table shows beside it.
struct TraceHeaderEntry : TraceHeaderValues
{
    int FileNumber = 0;     ///< Follows the byte position, in a column that the viewer hides.
    int SequenceNumber = 0; ///< Of the entry in its index.
    int SampleCount = 0;
};

class TraceHeaderModel : public RecordTableModel<TraceHeaderEntry>
{
public:
    explicit TraceHeaderModel(QObject* parent = nullptr);
};
