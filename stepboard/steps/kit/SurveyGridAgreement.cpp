#include "steps/kit/SurveyGridAgreement.h"

#include "engine/SbProcessingStep.h"
#include "project/SurveyRecord.h"
#include "steps/kit/SurveyBinGrid.h"

#include <cmath>
#include <map>

namespace {

/// Metres. The header words may hold coordinates in whole units: a midpoint may lie this much beyond the
/// place where it was binned.
constexpr double RoundingAllowance = 1;

/// Beyond a bin's edge, in bins, where its traces may centre: a flex binning copies traces into the bins
/// around their own.
constexpr double FlexReach = 1;

/// The steps of one bin along the lines and across them, in metres along and across the survey's axes.
struct GridSteps
{
    double AlongAlong = 0, AlongAcross = 0;
    double AcrossAlong = 0, AcrossAcross = 0;

    double Along() const { return std::hypot(AlongAlong, AlongAcross); }
    double Across() const { return std::hypot(AcrossAlong, AcrossAcross); }
};

/// One direction of the grid: along the lines (from location to location) or across them.
struct GridAxis
{
    double BinSize = 0; ///< Metres.
    int First = 0;
    int Increment = 1;
    double CentreShift = 0; ///< Of the numbers, from a bin's number to its centre, in bins.

    /// Metres from corner 1, where the numbering starts, signed as the numbers grow.
    double FromOrigin(double number) const { return (number - First) / Increment * BinSize; }
    double CentreOf(double binNumber) const { return FromOrigin(binNumber) + CentreShift * BinSize; }
};

/// The least-squares steps of the grid that binned the traces, from the survey's origin and first numbers:
/// a bin's mean midpoint, in metres along and across the survey's axes from corner 1, is taken as u A + w B,
/// with u and w the bin's centre in bins from the origin as the survey numbers them, and A and B the steps
/// of one bin along and across the lines, whatever their direction.
struct StepFit
{
    double Uu = 0, Uw = 0, Ww = 0;
    double UAlong = 0, UAcross = 0, WAlong = 0, WAcross = 0;
    double Weight = 0, Squares = 0;

    /// `along` and `across` are the sums of `traces` midpoints in one bin.
    void Add(double along, double across, double u, double w, double traces)
    {
        Uu += traces * u * u;
        Uw += traces * u * w;
        Ww += traces * w * w;
        UAlong += u * along;
        UAcross += u * across;
        WAlong += w * along;
        WAcross += w * across;
    }
    /// After every bin is added, its mean and trace count again, for the misfit.
    void AddMisfit(const GridSteps& steps, double along, double across, double u, double w, double traces)
    {
        const double alongMiss = along - (u * steps.AlongAlong + w * steps.AcrossAlong);
        const double acrossMiss = across - (u * steps.AlongAcross + w * steps.AcrossAcross);
        Weight += traces;
        Squares += traces * (alongMiss * alongMiss + acrossMiss * acrossMiss);
    }
    std::optional<GridSteps> Steps() const
    {
        const double determinant = Uu * Ww - Uw * Uw;
        if (!(determinant > 1e-9 * (Uu * Uu + Ww * Ww)))
            return std::nullopt;
        return GridSteps{.AlongAlong = (UAlong * Ww - WAlong * Uw) / determinant,
                         .AlongAcross = (UAcross * Ww - WAcross * Uw) / determinant,
                         .AcrossAlong = (WAlong * Uu - UAlong * Uw) / determinant,
                         .AcrossAcross = (WAcross * Uu - UAcross * Uw) / determinant};
    }
};

/// The traces of one bin: sums of their midpoints, in metres from corner 1 and on the map.
struct BinMidpoints
{
    int Traces = 0;
    double Along = 0;
    double Across = 0;
    double Easting = 0;
    double Northing = 0;
};

/// A bin whose traces' midpoints centre more than a bin outside it.
struct Misplaced
{
    double Line = 0;
    double Location = 0;
    BinMidpoints Mean;
    double Along = 0;  ///< Metres from the bin's centre, as the locations grow.
    double Across = 0; ///< As the lines grow.
    double Bins = 0;   ///< The larger of the two beyond the reach of the bin, in bins.
};

bool HasMidpoint(const TraceHeaderValues& header)
{
    const double easting = header.CmpEasting, northing = header.CmpNorthing;
    return std::isfinite(easting) && std::isfinite(northing) && IsDefinedDouble(easting) &&
           IsDefinedDouble(northing) && (easting != 0 || northing != 0);
}

bool NumbersTheGrid(const SurveyRecord& survey)
{
    return IsDefinedInt(survey.FirstInline) && IsDefinedInt(survey.FirstCrossline) &&
           IsDefinedInt(survey.InlineIncrement) && IsDefinedInt(survey.CrosslineIncrement) &&
           survey.InlineIncrement != 0 && survey.CrosslineIncrement != 0;
}

/// To a tenth; a negative zero is none.
QString Metres(double value) { return QString::number(std::round(value * 10) / 10 + 0.0, 'g', 12); }

QString FittingSizes(const std::optional<MidpointBinSizes>& sizes)
{
    if (!sizes)
        return {};
    return " From the survey's origin and first numbers, the midpoints fit bins of " + Metres(sizes->Along) +
           " m along the lines and " + Metres(sizes->Across) + " m across them.";
}

} // namespace

namespace {

/// The survey's grid, and the record's traces in the bins that their numbers name there.
struct JudgedBins
{
    GridAxis Lines, Locations;
    std::map<std::pair<double, double>, BinMidpoints> Bins;
};

/// Nothing where the survey does not place and number its grid; no bins where the record holds no trace to
/// judge.
std::optional<JudgedBins> BinsOf(const SurveyRecord& survey, const SeismicRecord& record)
{
    if (!SurveyBinGridFault(survey, SurveyType::ThreeD).isEmpty() || !NumbersTheGrid(survey))
        return std::nullopt;
    const BinGrid grid = *SurveyBinGrid(survey, SurveyType::ThreeD);
    // Bins named by their corners have their centres half a bin on.
    const double centreShift = survey.BinDefinition == BinReference::Corner ? 0.5 : 0;
    JudgedBins judged{
        .Lines = {std::abs(grid.LineSpacing), survey.FirstInline, survey.InlineIncrement, centreShift},
        .Locations = {std::abs(grid.LocationSpacing), survey.FirstCrossline, survey.CrosslineIncrement,
                      centreShift}};
    for (const SeismicTrace& trace : record) {
        const TraceHeaderValues& header = trace.Header;
        if (trace.IsDead() || !HasMidpoint(header) || (header.CmpLine == 0 && header.CmpLocation == 0))
            continue;
        const BinPosition midpoint = ConvertToBinGrid(header.CmpEasting, header.CmpNorthing, grid);
        BinMidpoints& bin = judged.Bins[{header.CmpLine, header.CmpLocation}];
        ++bin.Traces;
        bin.Along += judged.Locations.FromOrigin(midpoint.Location);
        bin.Across += judged.Lines.FromOrigin(midpoint.Line);
        bin.Easting += header.CmpEasting;
        bin.Northing += header.CmpNorthing;
    }
    return judged;
}

std::optional<MidpointBinSizes> SizesOf(const JudgedBins& judged)
{
    StepFit fit;
    const auto centres = [&](double line, double location) {
        return std::pair{judged.Locations.CentreOf(location) / judged.Locations.BinSize,
                         judged.Lines.CentreOf(line) / judged.Lines.BinSize};
    };
    for (const auto& [numbers, sums] : judged.Bins) {
        const auto [u, w] = centres(numbers.first, numbers.second);
        fit.Add(sums.Along, sums.Across, u, w, sums.Traces);
    }
    const std::optional<GridSteps> steps = fit.Steps();
    if (!steps)
        return std::nullopt;
    for (const auto& [numbers, sums] : judged.Bins) {
        const auto [u, w] = centres(numbers.first, numbers.second);
        fit.AddMisfit(*steps, sums.Along / sums.Traces, sums.Across / sums.Traces, u, w, sums.Traces);
    }
    // Midpoints strewn evenly over their bins lie this far from the centres, as a root mean square; farther,
    // they fit no grid of the survey's origin.
    const MidpointBinSizes sizes{steps->Along(), steps->Across()};
    const double spread = std::sqrt((sizes.Along * sizes.Along + sizes.Across * sizes.Across) / 12);
    const double misfit = std::sqrt(fit.Squares / fit.Weight);
    if (!(sizes.Along > 0 && sizes.Across > 0 && misfit <= spread))
        return std::nullopt;
    return sizes;
}

} // namespace

std::optional<MidpointBinSizes> MidpointBinSizesOf(const SurveyRecord& survey, const SeismicRecord& record)
{
    const std::optional<JudgedBins> judged = BinsOf(survey, record);
    if (!judged || judged->Bins.empty())
        return std::nullopt;
    return SizesOf(*judged);
}

std::optional<QString> SurveyGridContradiction(const SurveyRecord& survey, const SeismicRecord& record)
{
    const std::optional<JudgedBins> judged = BinsOf(survey, record);
    if (!judged)
        return QString();
    const auto& [lines, locations, bins] = *judged;
    if (bins.empty())
        return std::nullopt;

    int beyond = 0;
    std::optional<Misplaced> farthest;
    for (const auto& [numbers, sums] : bins) {
        const auto [line, location] = numbers;
        const double count = sums.Traces;
        const BinMidpoints mean{sums.Traces, sums.Along / count, sums.Across / count, sums.Easting / count,
                                sums.Northing / count};
        const double along = mean.Along - locations.CentreOf(location);
        const double across = mean.Across - lines.CentreOf(line);
        const double outside = std::max((std::abs(along) - RoundingAllowance) / locations.BinSize,
                                        (std::abs(across) - RoundingAllowance) / lines.BinSize) -
                               0.5 - FlexReach;
        if (outside <= 0)
            continue;
        ++beyond;
        if (!farthest || outside > farthest->Bins)
            farthest = Misplaced{line, location, mean, along, across, outside};
    }
    if (!farthest)
        return QString();
    return QString(
               "the traces' CMP coordinates do not lie in the bins that their CMP line and location name "
               "on the survey's 3-D grid, whose bins are %1 m along the lines (InlineBinSize) and %2 m "
               "across them (CrosslineBinSize): the midpoints of %3 of the %4 bins of record %5 centre "
               "more than a bin outside them. Those of CMP line %6 and location %7 centre at easting %8 and northing %9, "
               "%10 m along the lines and %11 m across them from the centre of that bin.%12 The step "
               "places the traces as the survey's grid does: bin them on that grid, or give the survey "
               "the grid that binned them.")
        .arg(Metres(locations.BinSize), Metres(lines.BinSize))
        .arg(beyond)
        .arg(bins.size())
        .arg(record.RecordNumber)
        .arg(farthest->Line)
        .arg(farthest->Location)
        .arg(Metres(farthest->Mean.Easting), Metres(farthest->Mean.Northing), Metres(farthest->Along),
             Metres(farthest->Across), FittingSizes(SizesOf(*judged)));
}

void SurveyGridAgreement::Begin(SbProcessingStep& step) { m_judgement = &step.Shared<Judgement>(); }

bool SurveyGridAgreement::Check(SbProcessingStep& step, const std::function<bool()>& waitForTurn)
{
    if (m_judgement->Made)
        return true;
    const std::optional<QString> contradiction = SurveyGridContradiction(step.Survey(), step.Input());
    if (!contradiction)
        return true;
    // The record judged is the first of the dataset's order to hold traces to judge: one that comes
    // before it judges first, and then this one judges nothing.
    if (!waitForTurn())
        return false;
    if (m_judgement->Made)
        return true;
    m_judgement->Made = true;
    if (!contradiction->isEmpty())
        step.WarnOnce("traces off the survey's grid",
                      QString("%1: %2").arg(step.GetInfo().Title, *contradiction));
    return true;
}
