// Whether the traces that a step places on the survey's 3-D grid lie in the bins that their CMP line and
// location name there. A dataset binned on another grid (another bin size, another origin) keeps right
// numbers and coordinates of its own, and a step that takes the survey's grid would place every bin
// somewhere else, silently; this says so at the start of the job.
#pragma once

#include <QString>

#include <atomic>
#include <functional>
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
/// holds one, calls Begin in InitializeJob and Check at the start of each record. The first record in the
/// dataset's order that holds live traces with CMP coordinates is judged, at any thread count, bin by bin:
/// the step warns, once a job, where the midpoints of a bin's traces centre more than a bin outside the bin
/// that their numbers name. A flex binning's copies lie in a bin beside the one that they are copied into,
/// and the bins at the edge of its data hold nothing else. A survey that does not place its grid judges
/// nothing.
class SurveyGridAgreement
{
public:
    /// Shares the judgement with the step's copies.
    void Begin(SbProcessingStep& step);
    /// `waitForTurn` is the step's own WaitForTurn: until the judgement is made, a record that holds traces
    /// to judge waits for the earlier records, and the caller must hold no lock. False where the job failed
    /// meanwhile.
    [[nodiscard]] bool Check(SbProcessingStep& step, const std::function<bool()>& waitForTurn);

private:
    struct Judgement
    {
        std::atomic<bool> Made = false;
    };
    Judgement* m_judgement = nullptr;
};

/// The sizes of the bins that the traces' midpoints fit, from the survey's origin and first numbers, measured
/// along and across the axes of the grid that binned them, whatever its direction.
struct MidpointBinSizes
{
    double Along = 0;  ///< From location to location, metres.
    double Across = 0; ///< From line to line.
};

/// Nothing where the survey does not place its grid, the record holds no trace to judge, or the midpoints
/// fit no grid of the survey's origin and numbers.
std::optional<MidpointBinSizes> MidpointBinSizesOf(const SurveyRecord& survey, const SeismicRecord& record);

/// What the traces of `record` show against the survey's grid: empty where they agree with it, or where the
/// survey does not place it; nothing where the record holds no trace to judge.
std::optional<QString> SurveyGridContradiction(const SurveyRecord& survey, const SeismicRecord& record);
