/*
 * Turns picks of time and gain in dB into amplitude factors, one a sample. The lookup at a point
 * asks the base card for weighted functions and the average takes them all alike; both first fill
 * the factors, then let BuildCurve add each function's weighted curve to them. The trace lookup
 * goes through the point lookup.
 */
#include "voklib/cards/GainCurve.h"

#include "numerics/CheckedConversion.h"
#include "voklib/cards/TimeCurve.h"
#include "voklib/seismic/SeismicTrace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DecibelsPerDecade = 20;

CardKind GainKind()
{
    return {
        .Type = AuxiliaryType::GainCurve,
        .HeaderText = "20 KAJ 3.0 Gains File",
        .HeaderWord = "Gain",
        .OpenError = "cannot open gains file %1: %2",
        .WrongKindError = "%1 is not a gain function file.  The file will not be loaded.",
        .SortKeyLines = CardKind::KeyLines::None,
        .FunctionsAreBins = true,
        .ValueLine = {{CardField::Time, &SeismicPick::Time}, {CardField::Value, &SeismicPick::Static}},
        .Key3 = &SeismicPick::Time,
        .Key4 = &SeismicPick::Static,
        .Index = CardKind::Grouping::ByFunctionLine,
        .Picks = CardKind::PickEditing::WrittenAtOnce,
        .XAxis = {CardColumn::Static, "Gain (dB)", CardAxis::Limits::RoundedOut},
        .YAxis = TwoWayTimeAxis,
    };
}

} // namespace

GainCurve::GainCurve(VokConsole* console, QString fileName, CardColumnLayout layout)
    : KajCardData(console, std::move(fileName), GainKind(), std::move(layout))
{}

void GainCurve::BuildCurve(int function, float interval, double weight, std::span<double> factors,
                           float start) const
{
    TimeCurve curve = CurveOf(FunctionRows(function), &SeismicPick::Static);
    SortByTime(curve);
    // A pick stands at the sample at or above it.
    for (CurvePoint& pick : curve) {
        // With start 100 and interval 4, a pick at 250 ms gives 37.5 and so stands at sample 37.
        pick.Time = numerics::truncate_to((pick.Time - start) / interval);
        // 0 dB becomes 1 and 20 dB becomes 10. Converting before the sampling is what makes the
        // curve linear in amplitude: halfway between these two it is 5.5, not the 3.16 of 10 dB.
        pick.Value = std::pow(10.0, pick.Value / DecibelsPerDecade);
    }
    LimitToSamples(curve);
    AddSampledCurve(curve, CurveShape::Linear, 1, weight, factors);
}

void GainCurve::GainAtPoint(double line, double location, int dimension, float interval,
                            std::span<double> factors, float start) const
{
    SeismicPick probe;
    probe.Key1 = line;
    probe.Key2 = location;
    // BuildCurve adds to what is there, so the factors must start from 0; the 1 leaves amplitudes
    // as they are when the card has no functions.
    std::ranges::fill(factors, FunctionCount() == 0 ? 1 : 0);
    for (const auto& [function, weight] : WeightsAt(probe, dimension)) {
        if (weight > 0)
            BuildCurve(function, interval, weight, factors, start);
    }
}

void GainCurve::GainAtTrace(const SeismicTrace& trace, int dimension, float interval,
                            std::span<double> factors) const
{
    GainAtPoint(trace.Header.CmpLine, trace.Header.CmpLocation, dimension, interval, factors,
                trace.Header.StartTime);
}

void GainCurve::AverageCurve(float interval, std::span<double> factors) const
{
    std::ranges::fill(factors, FunctionCount() == 0 ? 1 : 0);
    // The weights add up to 1, and with no functions the loop, and so the division, is not
    // reached. Amplitudes are averaged, not decibels: constant curves of 0 and 20 dB give 5.5.
    for (int function = 0; function < FunctionCount(); ++function)
        BuildCurve(function, interval, 1.0 / FunctionCount(), factors);
}

bool GainCurve::DeletePick(const SeismicPick& pick)
{
    // A missing pick ends the test with true, so the base's deletion, which gives false for one,
    // runs only for a pick that was found.
    return !FindPick(pick, PickKeyCount()) || KajCardData::DeletePick(pick);
}
