// Datasets in memory as indexed SEG-Y files of a temporary project, and back. Names count from the
// project's Seismic folder, as a file step's FileName does. Both throw when they fail.
#pragma once

#include "support/flow/TestData.h"
#include "support/project/TemporaryProject.h"

/// In the standard layout, dead traces too, indexed by the description's header keys and sort keys. The
/// file holds samples as floats and most header words as integers; a sample that is not a number stays
/// one, as a foreign writer leaves it. Gives its path.
QString SaveDataset(const TemporaryProject& project, const QString& name, TestData data);

/// The records in the order of the index.
TestData ReadDataset(const TemporaryProject& project, const QString& name);

/// Puts a sample that is not a number into a file that SaveDataset wrote, as a foreign writer might: a job's
/// writers never write one. `fileTrace` counts the traces from 0 in the order of the file, `sample` from 0.
/// The file's time of change stays, so that its index still stands for it. IEEE floats only.
void WriteNotANumber(const TemporaryProject& project, const QString& name, qint64 fileTrace, int sample);
