// The SEG-Y field files of one folder, and what their headers say of them.
#pragma once

#include "base/Undefined.h"
#include "voklib/segy/SegyFormat.h"

#include <QString>

#include <vector>

struct FieldFileScan
{
    struct File
    {
        QString Path;
        int TraceCount = 0;
    };

    /// In the order of their names' character codes.
    std::vector<File> Files;

    // Of the first file; undefined until there is one.
    DatasetDescription FirstFile{.SamplesPerTrace = UndefinedInt,
                                 .SampleInterval = UndefinedFloat,
                                 .SampleFormatCode = SampleFormat{UndefinedInt}};
    float RecordLength = UndefinedFloat; ///< From the first sample to the last, ms.
    /// The code of its text header, where its bytes say it, else the format's.
    SegyTextCode TextHeaderCode = SegyTextCode::Ebcdic;

    // The largest of any file.
    int TracesPerRecord = UndefinedInt;
    int SamplesPerTrace = UndefinedInt;

    FieldFileScan() = default;
    /// A file that does not open is reported, and counts as one without traces. Files that differ in their
    /// sampling get one warning for each kind of difference.
    FieldFileScan(VokConsole* console, const QString& folder, const SegyFormat& format);

    int FileCount() const { return static_cast<int>(Files.size()); }
    qint64 TotalTraces() const;
};
