// Resampling of a time-frequency plane, one row for each frequency, onto evenly spaced frequencies.
// Where the input rows run out, the outermost one stands for those beyond.
#pragma once

#include "numerics/ArrayView.h"

namespace numerics {

/// Lowest, Lowest + Step ... up to Highest, in Hz: one output row each.
struct FrequencySteps
{
    int Lowest;
    int Highest;
    int Step;
};

/// Linear, from rows that fall from `topFrequency` by an octave every `voices` rows.
void resample_log_scales(FrequencySteps frequencies, float topFrequency, int voices,
                         MatrixView<const float> rows, MatrixView<float> resampled);

/// Cubic, from rows that rise from 0 by `spacing`.
void resample_rows_cubic(FrequencySteps frequencies, float spacing, MatrixView<const float> rows,
                         MatrixView<float> resampled);

} // namespace numerics
