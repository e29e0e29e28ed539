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

/// The least-squares bin size through the survey's origin that places the midpoints at the centres of
/// the bins that their numbers name.
struct SizeFit
{
    double Products = 0;
    double Squares = 0;

    /// `midpoints` is the sum of `traces` midpoints in one bin.
    void Add(double midpoints, double centreInBins, double traces)
    {
        Products += midpoints * centreInBins;
        Squares += traces * centreInBins * centreInBins;
    }
    std::optional<double> Size() const
    {
        if (!(Squares > 0))
            return std::nullopt;
        return std::abs(Products / Squares);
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

QString FittingSizes(const SizeFit& along, const SizeFit& across)
{
    const std::optional<double> alongSize = along.Size(), acrossSize = across.Size();
    QStringList sizes;
    if (alongSize)
        sizes << Metres(*alongSize) + " m along the lines";
    if (acrossSize)
        sizes << Metres(*acrossSize) + " m across them";
    if (sizes.isEmpty())
        return {};
    return " From the survey's origin and first numbers, the midpoints fit bins of " + sizes.join(" and ") +
           ".";
}

} // namespace

std::optional<QString> SurveyGridContradiction(const SurveyRecord& survey, const SeismicRecord& record)
{
    if (!SurveyBinGridFault(survey, SurveyType::ThreeD).isEmpty() || !NumbersTheGrid(survey))
        return QString();
    const BinGrid grid = *SurveyBinGrid(survey, SurveyType::ThreeD);
    // Bins named by their corners have their centres half a bin on.
    const double centreShift = survey.BinDefinition == BinReference::Corner ? 0.5 : 0;
    const GridAxis lines{std::abs(grid.LineSpacing), survey.FirstInline, survey.InlineIncrement, centreShift};
    const GridAxis locations{std::abs(grid.LocationSpacing), survey.FirstCrossline, survey.CrosslineIncrement,
                             centreShift};

    std::map<std::pair<double, double>, BinMidpoints> bins;
    for (const SeismicTrace& trace : record) {
        const TraceHeaderValues& header = trace.Header;
        if (trace.IsDead() || !HasMidpoint(header) || (header.CmpLine == 0 && header.CmpLocation == 0))
            continue;
        const BinPosition midpoint = ConvertToBinGrid(header.CmpEasting, header.CmpNorthing, grid);
        BinMidpoints& bin = bins[{header.CmpLine, header.CmpLocation}];
        ++bin.Traces;
        bin.Along += locations.FromOrigin(midpoint.Location);
        bin.Across += lines.FromOrigin(midpoint.Line);
        bin.Easting += header.CmpEasting;
        bin.Northing += header.CmpNorthing;
    }
    if (bins.empty())
        return std::nullopt;

    int beyond = 0;
    std::optional<Misplaced> farthest;
    SizeFit alongFit, acrossFit;
    for (const auto& [numbers, sums] : bins) {
        const auto [line, location] = numbers;
        const double count = sums.Traces;
        const BinMidpoints mean{sums.Traces, sums.Along / count, sums.Across / count, sums.Easting / count,
                                sums.Northing / count};
        const double along = mean.Along - locations.CentreOf(location);
        const double across = mean.Across - lines.CentreOf(line);
        alongFit.Add(sums.Along, locations.CentreOf(location) / locations.BinSize, count);
        acrossFit.Add(sums.Across, lines.CentreOf(line) / lines.BinSize, count);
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
             Metres(farthest->Across), FittingSizes(alongFit, acrossFit));
}

void SurveyGridAgreement::Check(SbProcessingStep& step)
{
    if (m_judged)
        return;
    const std::optional<QString> contradiction = SurveyGridContradiction(step.Survey(), step.Input());
    if (!contradiction)
        return;
    m_judged = true;
    if (!contradiction->isEmpty())
        step.WarnOnce("traces off the survey's grid",
                      QString("%1: %2").arg(step.GetInfo().Title, *contradiction));
}
