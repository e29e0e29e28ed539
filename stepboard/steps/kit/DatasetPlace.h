// Where a dataset goes: its data file and its index, each an OutputPlace resolved once, when a job claims the
// output, and handed on to every part of writing it: the check against the segment's other datasets, the
// lock, the removal of what a killed job left, the temporary names and the renames.
#pragma once

#include "base/OutputPlace.h"

struct DatasetPlace
{
    explicit DatasetPlace(const QString& name);

    OutputPlace Data;
    /// Beside the file that the name leads to, where its readers find it.
    OutputPlace Index;

    /// Where the name is a link to a file of another folder or name (not where only a folder on the way is
    /// one), the place beside the name where an index of the dataset once lay; empty otherwise. An index left
    /// there would describe earlier data.
    QString IndexBesideLink() const;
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
