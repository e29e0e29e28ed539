// Where a dataset goes: its data file and its index, each an OutputPlace resolved once, when a job claims the
// output, and handed on to every part of writing it: the check against the segment's other datasets, the
// lock, the removal of what a killed job left, the temporary names and the renames.
#pragma once

#include "base/OutputPlace.h"

struct DatasetPlace
{
    explicit DatasetPlace(const QString& name);

    OutputPlace Data;
    /// Beside the name, even where the name is a link.
    OutputPlace Index;

    /// Whether the file that the name leads to has an index place of its own, apart from the name's: where
    /// the name is a link to a file of another folder or name, not where only a folder on the way is one.
    /// An index there would be taken for that file's.
    bool TargetIndexIsApart() const;
};

/// A new dataset that a job's files have reserved (JobOutputFiles::Reserve): the place of the output that it
/// is to replace, resolved when the job began the file, and the free names beside the target under which
/// its writer makes it and its index. The job's files put both in place.
struct ReservedDataset
{
    DatasetPlace Place;
    QString Data;
    QString Index;
};
