// The record in which an index and its backup keep the dataset's description. One list of its fields
// serves for writing it and for reading every version.
#pragma once

#include "voklib/seismic/DatasetDescription.h"

#include <QDataStream>

struct IndexProperties
{
    /// Version 13 records, after the reserved values, the size and time of change of the data file that the
    /// index was built from; its properties are those of version 12. Version 14 says after that whether the
    /// rows stand in the order of the sort keys, and then holds the starts of the records after the rows.
    /// Version 15 says after that whether rows that do not stand in that order are followed by it: the
    /// traces in the order of the sort keys, then the starts of its records.
    static constexpr int CurrentVersion = 15;
    static constexpr int FirstVersionWithDataStamp = 13;
    static constexpr int FirstVersionWithFileOrder = 14;
    static constexpr int FirstVersionWithStoredOrder = 15;

    DatasetDescription Description;
    int FewestTraces = 0; ///< In any record.
    int MostTraces = 0;
    bool EndsInPartialTrace = false;
    int Unused = 0; ///< Written back as read.

    /// What the record does not hold stays as it is.
    void Read(QDataStream& stream, int version);
    void Write(QDataStream& stream) const;

    /// Whether the counts and sizes can be those of any SEG-Y file.
    bool IsSound(int traceHeaderSize) const;
};
