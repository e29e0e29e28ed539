// What the pre-stack Kirchhoff time migrations take from a record before they sum it: the wavelet filter
// for the way its receivers lie, and their spacing for the anti-alias filter.
#pragma once

#include "steps/migration/KirchhoffWaveletFilter.h"
#include "voklib/seismic/SeismicRecord.h"

#include <functional>
#include <vector>

namespace kirchhoff {

/// An area where the record is of 3-D data and its live receivers spread across their line by more than a
/// tenth of their spread along it; else a line.
KirchhoffWaveletFilter::Aperture SummedOver(const SeismicRecord& record, bool threeD);

/// The median distance from each live receiver to its nearest neighbour; 0 where fewer than two places
/// hold one.
float ReceiverSpacing(const SeismicRecord& record);

/// Runs `work(first, end)` over pieces of [0, count), as a step's ShareWork does.
using ShareTraces = std::function<void(int count, const std::function<void(int first, int end)>& work)>;

/// Filters every trace of the record into a row of `filtered`, a trace at a time on the pieces that `share`
/// hands out; a dead trace's row is zeros.
void FilterRecord(const SeismicRecord& record, const KirchhoffWaveletFilter& filter,
                  KirchhoffWaveletFilter::Aperture aperture, std::vector<std::vector<double>>& filtered,
                  const ShareTraces& share);

/// Said once a job where the dataset gives no group interval and the anti-alias filter is on.
inline constexpr const char* SpacingFromReceivers =
    "The input dataset gives no group interval: the anti-alias filter takes the receiver spacing of each "
    "record from its receivers' coordinates.";

} // namespace kirchhoff
