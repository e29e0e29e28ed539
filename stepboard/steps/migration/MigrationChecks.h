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

/// The page's paragraphs on the times that the migrations from 0 ms image, and on the interval
/// velocities that their cards give.
#define STEPBOARD_FROM_ZERO_TIMES_HTML                                                                       \
    "<p>Times are times on the traces' own axis: sample i stands for the trace's delay plus i intervals. A " \
    "trace that starts after 0 ms is migrated as if it held zeros from 0 ms to its first sample, so that "   \
    "the transforms account for them, and the samples of a trace that starts before 0 ms that lie before 0 " \
    "ms are above the surface: they are not migrated and come out 0. The output keeps the input's delay, "   \
    "interval and length. The migration is set up on the delay of the input dataset's traces, and a record " \
    "whose traces start at another delay is refused.</p>\n"
#define STEPBOARD_INTERVAL_CARD_HTML                                                                         \
    "<p>The migration velocities are interval velocities in time. A card gives them whatever kind of "       \
    "velocity it holds, as its first line says: an interval card (\"13 KAJ 3.0 Interval Velocity File\") "   \
    "as it stands, and an RMS card (\"13 KAJ 3.0 RMS (Stacking) Velocity File\", such as the stacking "      \
    "velocities that the rest of a processing road uses) or an average card turned into interval "           \
    "velocities by Dix's equation. The stacking velocity card of the road can therefore be linked as it "    \
    "is; <code>VelocityScalar</code> scales the velocities after that conversion, for example to migrate "   \
    "at a share of them.</p>\n"

/// What mends a stacked line without a distance between its traces, for a step with the rows
/// ItSpecifiesSpacing and TraceSpacing.
QString SpacingRemedy();
/// The same for a step that takes the distance only from the dataset's CMP interval.
QString CmpIntervalRemedy();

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
