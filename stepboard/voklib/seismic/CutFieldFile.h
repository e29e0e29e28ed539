// What a field file holds that a recorder stopped writing, against what its headers declare: said in one
// wording by every reader of such files, so that a cut shot reads alike whichever way it enters a dataset.
#pragma once

#include <QString>

#include <optional>

struct CutFieldFile
{
    /// Where the first trace gives it; without it the file is named alone.
    std::optional<int> FieldFile;
    QString FileName;
    int WholeTraces = 0;
    /// Of the whole traces, those that are data traces, where the reader tells them from the others.
    std::optional<int> DataTraces;
    /// The data traces that the file's headers declare; 0 where they declare none.
    int DeclaredDataTraces = 0;
    /// Of the trace that the file ends inside, and the length of a whole one.
    qint64 CutBytes = 0;
    qint64 TraceLength = 0;
    int RecordTraces = 0;

    /// Whether the file holds fewer data traces than it declares, or ends inside a trace.
    bool IsCut() const;
    /// The warning, empty for a file that is not cut.
    QString Text() const;
};
