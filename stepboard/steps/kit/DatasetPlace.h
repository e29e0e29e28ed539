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
};
