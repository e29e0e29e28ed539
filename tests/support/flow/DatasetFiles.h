// Datasets in memory as indexed SEG-Y files of a temporary project, and back. Names count from the
// project's Seismic folder, as a file step's FileName does. Both throw when they fail.
#pragma once

#include "support/flow/TestData.h"
#include "support/project/TemporaryProject.h"

/// In the standard layout, dead traces too, indexed by the description's header keys and sort keys. The
/// file holds samples as floats and most header words as integers. Gives its path.
QString SaveDataset(const TemporaryProject& project, const QString& name, TestData data);

/// The records in the order of the index.
TestData ReadDataset(const TemporaryProject& project, const QString& name);
