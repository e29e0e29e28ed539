// What the pre-stack Kirchhoff migrations share: checks of job start, and where the depths of a depth
// migration lie in its tables and how its output traces are made.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraveltimeTables.h"
#include "voklib/seismic/SeismicTrace.h"

#include <optional>
#include <span>
#include <vector>

/// The window of ConstantStartTime and ConstantEndTime, in seconds, against the record length.
bool CheckTimeWindow(SbProcessingStep& step, bool startOn, float start, bool endOn, float end,
                     float recordLength);

/// A depth migration's output trace: the header of `trace` and the sums, sample k at `firstDepth` plus k
/// times `increment` metres.
void SetDepthTrace(SeismicTrace& out, const SeismicTrace& trace, int firstDepth, float increment,
                   std::span<const double> sums);

/// Where each output depth of a depth migration lies among the samples of its traveltime tables: the two
/// table samples around it and the weight of the deeper one, the same for every table trace.
struct TableDepths
{
    std::vector<float> Depth;
    std::vector<char> Inside; ///< Within the tables and not below the last depth.
    std::vector<int> Below;
    std::vector<int> Above;
    std::vector<float> Weight; ///< Of the sample Above; 0 where both are the same.
};

/// The output's depths from FirstDepth up to LastDepth, which is left out, every DepthIncrement metres; none,
/// refused, where more than a count holds.
std::optional<int> DepthCount(SbProcessingStep& step, double firstDepth, double lastDepth, double increment);

/// `count` depths from `firstDepth` every `increment`, none below `lastDepth`, in the tables of `grid`.
void PlaceDepths(const TableGrid& grid, int firstDepth, float increment, int lastDepth, int count,
                 TableDepths& depths);
