/*
 * Chooses the axis limits from the settings or the card, then has DrawPicks place the picks that a
 * filter lets through. Limits on the axes also decide which picks are shown. A fitted line with
 * two labels can be added later through on_SlopeIntercept.
 */
#include "widgets/plot/FirstBreakScene.h"

#include <QFontMetrics>
#include <QGraphicsLineItem>

#include <algorithm>
#include <cmath>

namespace {

// Folding makes the axis start at 0 and reach the larger magnitude: -300 to 200 becomes 0 to 300.
ValueRange OffsetLimits(const KajCardData& card, const SeismicDisplaySettings& settings)
{
    const ValueRange limits =
        settings.UseXRange ? ValueRange{settings.XRangeMinimum, settings.XRangeMaximum} : card.XAxisLimits();
    return settings.AbsoluteOffsets
               ? ValueRange{0, std::max(std::abs(limits.Minimum), std::abs(limits.Maximum))}
               : limits;
}

ValueRange TimeLimits(const KajCardData& card, const SeismicDisplaySettings& settings)
{
    return settings.UseYRange ? ValueRange{settings.YRangeMinimum, settings.YRangeMaximum}
                              : card.YAxisLimits();
}

} // namespace

FirstBreakScene::FirstBreakScene(VokConsole* console, const KajCardData& card,
                                 const SeismicDisplaySettings& settings, QObject* parent)
    : AuxiliaryScene(card, settings, OffsetLimits(card, settings), TimeLimits(card, settings),
                     PlotFrame::Direction::Up, parent)
{
    DrawPicks(console, [&](const SeismicPick& pick) -> std::optional<QPointF> {
        // The offset is tested with its sign, before it is folded. With limits of 100 and 500, a
        // pick at -300 passes if XRangeByMagnitude is set.
        if (!InXRange(pick.X()) || !InYRange(pick.Y()))
            return std::nullopt;
        return QPointF(settings.AbsoluteOffsets ? std::abs(pick.X()) : pick.X(), pick.Y());
    });
}

bool FirstBreakScene::InXRange(double offset) const
{
    const auto compared = [&](double value) {
        return Settings().XRangeByMagnitude ? std::abs(value) : value;
    };
    return !Settings().UseXRange ||
           IsWithin(compared(offset), compared(Settings().XRangeMinimum), compared(Settings().XRangeMaximum));
}

bool FirstBreakScene::InYRange(double time) const
{
    return !Settings().UseYRange || IsWithin(time, Settings().YRangeMinimum, Settings().YRangeMaximum);
}

void FirstBreakScene::on_SlopeIntercept(const SeismicPick& first, const SeismicPick& second)
{
    const double intercept = first.Key2;
    const auto timeAt = [&](double offset) { return std::abs(offset) * first.Key1 + intercept; };
    // A negative time is mirrored, so an intercept of -20 is drawn at 20.
    const auto endAt = [&](double offset) { return Frame().ToPixel({offset, std::abs(timeAt(offset))}); };
    const bool negativeSide = first.Offset < 0;

    constexpr double aboveEverything = 99;
    // With slope 0.5 and intercept 20, a first offset of -400 gives a line from 0 at 20 to -400 at
    // 220.
    const QLineF line(endAt(0), endAt(negativeSide ? first.Offset : second.Offset));
    addLine(line, QPen(Qt::cyan, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin))->setZValue(aboveEverything);

    const QFont font("Times", 9);
    // The line leaves offset 0 to the left on the negative side, so the intercept stands to the
    // right of that point, clear of the line.
    const Qt::Alignment side = (negativeSide ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom;
    const double middle = (first.Offset + second.Offset) / 2;
    const QPoint belowMiddle =
        Frame().ToPixel({middle, timeAt(middle)}) + QPoint(0, QFontMetrics(font).height());
    PlotFrame::DrawText(*this, QString::number(intercept, 'f', 1) + " ms", font, line.p1(), side);
    PlotFrame::DrawText(*this, QString::number(first.Attribute) + " m/s", font, belowMiddle, side);
}
