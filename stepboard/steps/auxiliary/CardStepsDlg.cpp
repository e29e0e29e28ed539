// The card editors that have a plot of their own.
#include "steps/auxiliary/CardSteps.h"
#include "steps/auxiliary/SbAuxiliaryDialog.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/geometry/ExclusionZone.h"

#include <cmath>

/// The function as RMS velocities in blue, and as a staircase of interval velocities in red.
class SbVelocityFunctionDlg : public SbAuxiliaryDialog
{
public:
    using SbAuxiliaryDialog::SbAuxiliaryDialog;

private:
    // The cast is unchecked, so this needs a loaded card that really is a VelocityFunction;
    // callers test Card() first or run only while a card is shown.
    VelocityFunction& Velocities() const { return static_cast<VelocityFunction&>(*Card()); }

    void ShowCard() override
    {
        // The base class copes with a missing card by showing an empty plot, but the title reads
        // the kind from the card, hence the test that follows.
        SbAuxiliaryDialog::ShowCard();
        if (Card())
            ShowKindInTitle();
    }

    void ShowKindInTitle()
    {
        const QStringList names = {"Interval Velocity", "Average Velocity", "RMS Velocity"};
        const FunctionKind kind = KindOfFunctions();
        // QStringList::value gives an empty string for an index outside 0 to 2, so an unknown
        // velocity type leaves the name blank instead of failing.
        setWindowTitle(names.value(kind.VelocityType) + " - " + (kind.InDepth ? "Depth" : "two-way-time"));
    }

    FunctionKind KindOfFunctions() const override
    {
        return {static_cast<int>(Velocities().InputKind()), Velocities().InputInDepth()};
    }

    void SetKindOfFunctions(FunctionKind kind) override
    {
        // The card must change first, because ShowKindInTitle reads the kind back from it.
        Velocities().SetInputKindAndDepth(VelocityKind{kind.VelocityType}, kind.InDepth);
        ShowKindInTitle();
    }

    /// With room for the interval velocities, which are the higher.
    PlotLimits Limits() const override
    {
        PlotLimits limits = SbAuxiliaryDialog::Limits();
        // Only the upper end moves: an axis from 1000 to 3000 becomes 1000 to 6000.
        limits.X.Maximum *= 2;
        return limits;
    }

    QPolygonF Converted(VelocityKind kind) const
    {
        QPolygonF points;
        // Values go on the horizontal axis and times on the vertical. The conversion stays in the
        // domain of the input, depth or time.
        for (const CurvePoint& point : Velocities().ConvertCurrentFunction(kind, Velocities().InputInDepth()))
            points << QPointF(point.Value, point.Time);
        return points;
    }

    void PlotFunction(CardPlot& plot) const override
    {
        const QPolygonF rms = Converted(VelocityKind::Rms);
        // The first point is part of the line but gets no marker.
        plot.AddMarkers(rms.mid(1));
        plot.AddLines(rms);

        QPolygonF stairs;
        // Each point is preceded by a corner at its own x and the previous y. Points (1500, 0) and
        // (2000, 1) give (1500, 0) twice, then (2000, 0) and (2000, 1). The first point has no
        // predecessor, so value() falls back to the point itself.
        for (const QPointF& point : Converted(VelocityKind::Interval))
            stairs << QPointF(point.x(), stairs.value(stairs.size() - 1, point).y()) << point;
        plot.AddLines(stairs, Qt::red);
    }
};

/// Each pair of picks is one event.
class SbLinearVelocityFunctionDlg : public SbAuxiliaryDialog
{
public:
    using SbAuxiliaryDialog::SbAuxiliaryDialog;

private:
    void PlotFunction(CardPlot& plot) const override
    {
        const QPolygonF points = CurrentPoints();
        // Five points give the pairs 0-1 and 2-3; a last point without a partner is not drawn.
        for (int first = 0; first + 1 < points.size(); first += 2) {
            plot.AddMarkers(points.mid(first, 2));
            plot.AddLines(points.mid(first, 2));
        }
    }
};

/// A map, with nearly the same scale on both axes.
class SbLineDefinitionDlg : public SbAuxiliaryDialog
{
public:
    using SbAuxiliaryDialog::SbAuxiliaryDialog;

private:
    static ValueRange InWholeSteps(const ValueRange& range, double step)
    {
        // The upper end goes to the next step even when it already lies on one: with a step of
        // 100, 120 to 480 becomes 100 to 500, and a maximum of 500 becomes 600.
        return {std::floor(range.Minimum / step) * step, (std::floor(range.Maximum / step) + 1) * step};
    }

    PlotLimits Limits() const override
    {
        ValueRange x = Card()->XAxisLimits();
        ValueRange y = Card()->YAxisLimits();
        // The ranges are fitted before the steps are chosen, since the steps depend on them.
        // Rounding each axis by its own step afterwards is why the scales are only nearly equal.
        FitEqualScale(x, y, PlotSize);
        return {InWholeSteps(x, Step().GetHorizontalStep(x.Minimum, x.Maximum)),
                InWholeSteps(y, Step().GetVerticalStep(y.Minimum, y.Maximum))};
    }
};

/// A map of the current zone.
class SbExclusionDlg : public SbAuxiliaryDialog
{
public:
    using SbAuxiliaryDialog::SbAuxiliaryDialog;

private:
    void PlotFunction(CardPlot& plot) const override
    {
        // An empty zone has no first row to read the shape and width from.
        if (Card()->CurrentRows().empty())
            return;
        const SeismicPick& zone = Card()->CurrentRows().front();
        // The width follows the scale of the X axis, and the added 1 keeps a zone of zero width
        // one pixel wide.
        const double widthInPixels = zone.Extra1 * plot.Frame().XScale() + 1;
        const QPolygonF points = CurrentPoints();

        using enum ExclusionZone::ZoneShape;
        switch (ExclusionZone::ZoneShape{zone.ExtraInt2}) {
        case Circle:
            // A circle needs only its centre, the first point; further rows are ignored.
            plot.AddMarkers(points.mid(0, 1));
            plot.AddCircle(points.front(), widthInPixels);
            break;
        case Line:
            plot.AddMarkers(points);
            plot.AddLines(points, Qt::blue, widthInPixels);
            break;
        case Polygon: SbAuxiliaryDialog::PlotFunction(plot); break;
        }
    }
};

/// Only a function with four corners is a window.
class SbWindowDefinitionDlg : public SbAuxiliaryDialog
{
public:
    using SbAuxiliaryDialog::SbAuxiliaryDialog;

private:
    void PlotFunction(CardPlot& plot) const override
    {
        constexpr int markerSize = 5;
        const QPolygonF corners = CurrentPoints();
        if (corners.size() != 4)
            return;
        plot.AddMarkers(corners, markerSize);
        // The first corner is repeated at the end to close the outline.
        plot.AddLines(corners + corners.mid(0, 1));
    }
};

void SbVelocityFunction::EditParameters() { RunEditor<SbVelocityFunctionDlg>(); }
void SbLinearVelocityFunction::EditParameters() { RunEditor<SbLinearVelocityFunctionDlg>(); }
void SbLineDefinition::EditParameters() { RunEditor<SbLineDefinitionDlg>(); }
void SbExclusion::EditParameters() { RunEditor<SbExclusionDlg>(); }
void SbWindowDefinition::EditParameters() { RunEditor<SbWindowDefinitionDlg>(); }
