// What the pre-stack Kirchhoff migrations share: checks of job start, and where the depths of a depth
// migration lie in its tables and how its output traces are made.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraveltimeTables.h"
#include "voklib/seismic/SeismicTrace.h"

#include <optional>
#include <span>
#include <vector>

/// The time migration's window, ConstantStartTime to ConstantEndTime, in seconds.
struct MigrationTimeWindow
{
    bool& StartOn;
    bool& EndOn;
    float& Start;
    float& End;
};

/// The window's four rows, in their order in the flow: a start from 0, before the end where both are on.
void DescribeTimeWindow(ParameterTable& table, const MigrationTimeWindow& window, const QString& endMeaning);
/// The window against the record length, in seconds, where no end is given.
bool CheckTimeWindow(SbProcessingStep& step, const MigrationTimeWindow& window, float recordLength);

/// Whether every live trace of the record starts at the delay of its first live trace, and that delay is
/// `delay` ms where one is given: a migration combines the traces of a record sample by sample of one
/// time axis. Otherwise the job fails, naming the step and the record, and either the record's two delays
/// and the first trace of the other, or the record's delay and the one that the migration holds to.
bool OfOneDelay(SbProcessingStep& step, const SeismicRecord& record, std::optional<float> delay = {});

/// What mends a stacked line without a distance between its traces, for a step with the rows
/// ItSpecifiesSpacing and TraceSpacing.
QString SpacingRemedy();

/// A dip limit in degrees from the vertical, where `limited`.
ParameterTable::Entry& DescribeDipLimit(ParameterTable& table, bool limited, float& dip);

/// A refusal in the step's own words: "<words>: <name> must be <takes>, not <value>".
QString StepWords(const char* words, const char* name, double value, const char* takes);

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
