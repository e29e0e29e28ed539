// Whether the traces that a step places on the survey's 3-D grid lie in the bins that their CMP line and
// location name there. A dataset binned on another grid (another bin size, another origin) keeps right
// numbers and coordinates of its own, and a step that takes the survey's grid would place every bin
// somewhere else, silently; this says so at the start of the job.
#pragma once

#include <QString>

#include <optional>

/// The survey parameters that SurveyGridAgreement reads, for the Info of the steps that use it.
#define STEPBOARD_SURVEY_GRID_AGREEMENT_READS                                                                \
    "InlineBinSize CrosslineBinSize OriginEasting OriginNorthing CornerTwoEasting CornerTwoNorthing "        \
    "CornerThreeEasting CornerThreeNorthing FirstInline FirstCrossline InlineIncrement CrosslineIncrement "  \
    "BinDefinition"

class SbProcessingStep;
class SeismicRecord;
struct SurveyRecord;

/// A step that places traces by their CMP line and location on the survey's 3-D grid, or by its bin sizes,
/// holds one and calls Check at the start of each record. The first record that holds live traces with CMP
/// coordinates is judged, bin by bin: the step warns, once a job, where the midpoints of a bin's traces
/// centre more than a bin outside the bin that their numbers name. A flex binning's copies lie in a bin
/// beside the one that they are copied into, and the bins at the edge of its data hold nothing else. A
/// survey that does not place its grid judges nothing.
class SurveyGridAgreement
{
public:
    void Check(SbProcessingStep& step);

private:
    bool m_judged = false;
};

/// What the traces of `record` show against the survey's grid: empty where they agree with it, or where the
/// survey does not place it; nothing where the record holds no trace to judge.
std::optional<QString> SurveyGridContradiction(const SurveyRecord& survey, const SeismicRecord& record);
