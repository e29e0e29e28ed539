// Lays out a bin grid from its corners, or from the project's survey. ConvertToBinGrid then gives the line
// and location of any point on the map. A crooked-line survey has its line definition instead.
#pragma once

#include "project/ProjectCodes.h"
#include "voklib/seismic/BinGrid.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

/// The survey parameters that SurveyBinGrid and SurveyBinGridFault read for a line, and for a grid, and
/// those that SurveyCrookedLine reads: for the Info of the steps that call them.
#define STEPBOARD_SURVEY_LINE_READS                                                                          \
    "MidpointDimension StartLineEasting StartLineNorthing EndLineEasting EndLineNorthing InlineSine "        \
    "InlineCosine LineNumber FirstMidpoint InlineIncrement CrosslineIncrement"
#define STEPBOARD_SURVEY_GRID_READS                                                                          \
    "InlineBinSize CrosslineBinSize OriginEasting OriginNorthing CornerTwoEasting CornerTwoNorthing "        \
    "CornerThreeEasting CornerThreeNorthing FirstInline FirstCrossline InlineIncrement CrosslineIncrement"
#define STEPBOARD_SURVEY_CROOKED_LINE_READS "LineDefinition InlineDimension FirstCrossline"

class LineDefinition;
class SbProcessingStep;
struct SurveyRecord;

/// Eastings and northings.
struct GridCorners
{
    QPointF Origin;
    QPointF AlongLocations; ///< Location numbers grow towards this corner.
    QPointF AcrossLines;    ///< Line numbers grow towards the side on which this one lies.
};

/// `grid` comes with its numbering and the magnitudes of its spacings. It gets its origin and rotation, and
/// the signs of the spacings.
BinGrid OrientBinGrid(BinGrid grid, const GridCorners& corners);

/// Along the line of a 2-D survey, or over the area of a 3-D one. A line runs from its start towards its end
/// or, where the survey has no end, in the direction that the survey gives it (its inline sine and cosine,
/// as the geometry of a line writes them). Nothing for any other survey, and for one that SurveyBinGridFault
/// finds fault with for want of a bin size. A grid that has its bin sizes but that the survey does not place
/// still has its spacings and numbering, for a step that needs no more, with an origin and a rotation that
/// are not numbers: a step that bins asks SurveyBinGridFault first.
std::optional<BinGrid> SurveyBinGrid(const SurveyRecord& survey, SurveyType dimension);

/// Why the survey gives no bin grid of `dimension`, naming what it lacks, in words that a step can refuse
/// the job with; empty when it gives one. No coordinate that the survey leaves unassigned is taken for a
/// point of the grid.
QString SurveyBinGridFault(const SurveyRecord& survey, SurveyType dimension);

/// The step's input is 3-D data: its dataset says so or, where the dataset gives no dimension, the
/// project's survey is 3-D.
bool HoldsThreeDData(const SbProcessingStep& step);

/// The line of a crooked-line survey: the card that the survey names, resampled from FirstCrossline every
/// InlineDimension. It is loaded once a job and the step's copies share it. Null, with the job failed, when
/// the survey names none or it does not load.
std::shared_ptr<const LineDefinition> SurveyCrookedLine(SbProcessingStep& step);
