// What steps ask of a velocity, gamma or eta card.
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/kernels/trigrid.h"
#include "voklib/seismic/BinGrid.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

/// There are two midpoints to a station.
constexpr double MidpointsPerStation = 2;

// Zero, negative numbers and NaN all fail. The upper limit is exclusive: 9,999,999 passes and
// 10,000,000 does not. Fractions are not refused.
bool IsBinNumber(double number)
{
    // Whole numbers below this limit are exact in a float, the type in which SetGridVertices
    // stores them.
    constexpr double pastLargest = 1e7;
    return number > 0 && number < pastLargest;
}

/// Whether the first and the last function say in which bins they lie.
bool AreNumbered(const CardFunctionEntry& first, const CardFunctionEntry& last, SurveyType survey)
{
    // On a line only Key2 counts. The first function may lie at location 0, but the last must have
    // a positive one, so a card with a single function at 0 is not numbered.
    if (survey == SurveyType::TwoD)
        return (first.Key2 == 0 || IsBinNumber(first.Key2)) && IsBinNumber(last.Key2);
    // In an area a single key out of range is enough to have all functions placed by their
    // coordinates instead.
    return std::ranges::all_of(std::array{first.Key1, first.Key2, last.Key1, last.Key2}, IsBinNumber);
}

bool BothDefined(double first, double second) { return IsDefinedDouble(first) && IsDefinedDouble(second); }

std::optional<BinGrid> GridOfArea(const SurveyRecord& survey)
{
    // The smallest of the four decides, so an origin coordinate at or below 0 refuses the survey
    // just as a missing bin size does.
    if (std::min({survey.OriginEasting, survey.OriginNorthing, survey.InlineBinSize,
                  survey.CrosslineBinSize}) <= 0 ||
        !BothDefined(survey.InlineSine, survey.InlineCosine))
        return std::nullopt;
    // The bin sizes cross over: neighbouring lines are a crossline bin size apart, and locations
    // along a line an inline bin size apart.
    return BinGrid{.OriginEasting = survey.OriginEasting,
                   .OriginNorthing = survey.OriginNorthing,
                   .Sine = survey.InlineSine,
                   .Cosine = survey.InlineCosine,
                   .LineSpacing = survey.CrosslineBinSize,
                   .LocationSpacing = survey.InlineBinSize,
                   .FirstLine = survey.FirstInline,
                   .FirstLocation = survey.FirstCrossline,
                   .LineIncrement = survey.InlineIncrement,
                   .LocationIncrement = static_cast<float>(survey.CrosslineIncrement)};
}

/// Locations advance from the start of the line towards its end or, where the survey has no end, in the
/// direction that it gives the line (its inline sine and cosine, as the geometry of a line writes them). An
/// unassigned coordinate is no point of the line.
std::optional<BinGrid> GridOfLine(const SurveyRecord& survey)
{
    // SetGridVertices hands only the locations to the grid of a 2-D survey, so the line numbers
    // that this spacing yields are not used there.
    constexpr double lineWidth = 1000;
    if (!BothDefined(survey.StartLineEasting, survey.StartLineNorthing))
        return std::nullopt;
    const bool hasEnd = BothDefined(survey.EndLineEasting, survey.EndLineNorthing);
    if (!hasEnd && !(survey.SurveyIsDefined && BothDefined(survey.InlineSine, survey.InlineCosine)))
        return std::nullopt;
    // East takes the negated sine here and is negated again below, so a survey without an end gets
    // its own sine and cosine back, scaled to unit length. With an end 300 east and 400 north of
    // the start, the length is 500, the sine -0.6 and the cosine 0.8.
    const double east = hasEnd ? survey.EndLineEasting - survey.StartLineEasting : -survey.InlineSine;
    const double north = hasEnd ? survey.EndLineNorthing - survey.StartLineNorthing : survey.InlineCosine;
    const double length = std::hypot(east, north);
    // The length is 0 where start and end coincide, or where sine and cosine are both 0. Dividing
    // by it would leave the grid without a direction.
    if (length == 0 || survey.MidpointDimension <= 0)
        return std::nullopt;
    return BinGrid{.OriginEasting = survey.StartLineEasting,
                   .OriginNorthing = survey.StartLineNorthing,
                   .Sine = -east / length,
                   .Cosine = north / length,
                   .LineSpacing = lineWidth,
                   .LocationSpacing = survey.MidpointDimension,
                   .FirstLine = survey.FirstInline,
                   .FirstLocation = survey.FirstCrossline,
                   .LineIncrement = 1,
                   .LocationIncrement = static_cast<float>(
                       IsDefinedInt(survey.MidpointIncrement) ? survey.MidpointIncrement : 1)};
}

} // namespace

VelocityLocation VelocityFunction::LocationOf(const SeismicTrace& trace, int dimension) const
{
    const TraceHeaderValues& header = trace.Header;
    // The fields left out stay 0, so comparing two locations looks at the position alone here, and
    // at the two keys alone in dimension 2.
    if (dimension != 2)
        return {.Dimension = dimension, .Easting = header.CmpEasting, .Northing = header.CmpNorthing};

    const TraceHeaderKey secondary = SortKeys().Secondary;
    const bool byStation =
        secondary == TraceHeaderKey::SourceLocation || secondary == TraceHeaderKey::ReceiverLocation;
    // For a card sorted by source or receiver location the CMP location is brought to the scale of
    // stations: CMP 205 lies at 102.5, halfway between stations 102 and 103.
    return {dimension, header.Value(SortKeys().Primary),
            byStation ? header.CmpLocation / MidpointsPerStation : header.Value(secondary)};
}

void VelocityFunction::FunctionAtTrace(const SeismicTrace& trace, int dimension,
                                       const VelocitySampling& sampling, std::span<float> samples) const
{
    FunctionAtKeys(LocationOf(trace, dimension), sampling, samples);
}

// The result is a weighted sum of functions that are each converted first. Two functions that
// convert to 2000 and 2400 at a sample, with weights 0.25 and 0.75, give 2300.
void VelocityFunction::FunctionAtKeys(const VelocityLocation& location, const VelocitySampling& sampling,
                                      std::span<float> samples) const
{
    SeismicPick probe;
    probe.Key1 = location.Key1;
    probe.Key2 = location.Key2;
    probe.SetPosition({location.Easting, location.Northing});

    const VelocityConversion conversion = ConversionTo(sampling.Kind, sampling.InDepth);
    // The loop adds to the samples, so whatever the caller left in them must go first. A card
    // without functions gives the constant for gamma and eta too.
    std::ranges::fill(samples, FunctionCount() == 0 ? NoMoveoutVelocity : 0);
    for (const auto& [function, weight] : WeightsAt(probe, location.Dimension)) {
        if (weight > 0)
            conversion.ConvertAndSample(FunctionRows(function), sampling.Interval, weight, samples,
                                        sampling.Start);
    }
    // Smoothing comes once, after the last function has been added, and so works on the
    // interpolated curve.
    conversion.Smooth(samples);
}

void VelocityFunction::AverageFunction(float interval, std::span<float> samples) const
{
    // Summed in double precision, because a card may have many thousands of functions.
    std::vector<double> sums(samples.size());
    // The caller's samples serve as scratch space for one function at a time. They are cleared on
    // each pass because ConvertAndSample adds to what it finds; otherwise earlier functions would
    // be counted again.
    for (int function = 0; function < FunctionCount(); ++function) {
        std::ranges::fill(samples, 0);
        m_conversion.ConvertAndSample(FunctionRows(function), interval, 1, samples);
        std::ranges::transform(sums, samples, sums.begin(), std::plus());
    }
    // The test of the count keeps an empty card from dividing 0 by 0.
    std::ranges::transform(sums, samples.begin(), [count = FunctionCount()](double sum) {
        return count == 0 ? NoMoveoutVelocity : static_cast<float>(sum / count);
    });
    m_conversion.Smooth(samples);
}

void VelocityFunction::SampleFunctions(const VelocitySampling& sampling, int sampleCount,
                                       KAJmat<float>& functions) const
{
    const VelocityConversion conversion = ConversionTo(sampling.Kind, sampling.InDepth);
    functions = KAJmat<float>(FunctionCount(), sampleCount);
    // With no samples to a row the loop ends before it asks for a row's span. An empty card gives
    // a matrix without rows, not one filled with NoMoveoutVelocity.
    for (int function = 0; function < FunctionCount() && sampleCount > 0; ++function) {
        conversion.ConvertAndSample(FunctionRows(function), sampling.Interval, 1, functions.rowSpan(function),
                                    sampling.Start);
        conversion.Smooth(functions.rowSpan(function));
    }
}

bool VelocityFunction::SetGridVertices(const KajProject& project, trigrid& grid) const
{
    const std::vector<CardFunctionEntry>& index = GetFunctionIndex();
    const bool isLine = project.SurveyDimension == SurveyType::TwoD;
    if (index.empty() || (!isLine && project.SurveyDimension != SurveyType::ThreeD))
        return false;

    const SurveyRecord survey = project.Survey();
    const bool numbered = AreNumbered(index.front(), index.back(), project.SurveyDimension);
    const std::optional<BinGrid> bins = isLine ? GridOfLine(survey) : GridOfArea(survey);
    // Numbered functions do without a bin grid, so a survey that yields none fails only those that
    // must be placed by coordinates.
    if (numbered ? isLine && MinimumLine() != MaximumLine() : !bins)
        return false;

    // Adding a half before rounding down gives the nearest bin: 12.7 becomes 13. Where bins are
    // counted from their corner, 12.7 is still inside bin 12 and nothing is added.
    const double rounding = numbered || survey.BinDefinition == BinReference::Corner ? 0 : 0.5;
    KAJvec<float> locations(FunctionCount());
    KAJvec<float> lines(FunctionCount());
    for (int function = 0; function < FunctionCount(); ++function) {
        // The first row stands for its whole function, whose rows share one place.
        const SeismicPick& row = FunctionRows(function).front();
        const BinPosition bin = numbered ? BinPosition{row.Key1, row.Key2}
                                         : ConvertToBinGrid(row.CmpEasting, row.CmpNorthing, *bins);
        // Rounded down, so that a grid whose numbers start below 0 keeps every function at its own bin.
        locations[function] = static_cast<float>(numerics::floor_to(bin.Location + rounding));
        lines[function] = static_cast<float>(numerics::floor_to(bin.Line + rounding));
    }

    if (isLine)
        grid.setValues(locations);
    else
        grid.setVertices(locations, lines);
    return true;
}

std::vector<SeismicPick> VelocityFunction::PicksAtTrace(const SeismicRecord& record) const
{
    const DatasetKind kind = record.Dataset ? record.Dataset->Kind : DatasetKind::Unknown;
    const bool stacks = kind == DatasetKind::ConstantVelocityStacks;
    // An empty record must leave here, because the code below takes one of its traces. A record
    // without a dataset counts as Unknown and leaves too, so the dataset can be used below without
    // another test.
    if (record.IsEmpty() || (!stacks && kind != DatasetKind::ConstantVelocityMigration))
        return KajCardData::PicksAtTrace(record);

    // The trace is taken from the middle of the first panel: 240 traces in 8 panels make a width
    // of 30 and trace 15. An axis count of 0 is taken as one panel, and a count above the number
    // of traces gives width 0 and trace 0.
    const int panelWidth = record.TraceCount() / std::max(record.Dataset->AxisCount, 1);
    const SeismicPick middle(record[panelWidth / 2], record.Dataset->SortKeys,
                             stacks ? AuxiliaryType::VelocityStackPanels : AuxiliaryType::MigrationPanels);
    // The card's first key is matched with key 3 of the trace for stacks, but with key 1 for
    // migrations. Key 2 is the same for both.
    const auto rows =
        RowsWithKeys({stacks ? middle.Key3 : middle.Key1, middle.Key2}, SeismicPick::LessByKeys);
    return {rows.begin(), rows.end()};
}
