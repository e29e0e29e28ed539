/*
 * Builds map frames whose two axes share a scale, and draws their grid and numbers.
 */
#include "widgets/plot/MapFrame.h"

ValueRange PaddedExtent(const ValueRange& range)
{
    const double padding = range.IsEmpty() ? 0 : 0.025 * range.Width();
    return {range.Minimum - padding, range.Maximum + padding};
}

PlotFrame MapFrame(QSize sceneSize, QSize margins, ValueRange easting, ValueRange northing)
{
    // This first frame only supplies the size of the area, which depends on the scene and margins,
    // not on the ranges.
    FitEqualScale(easting, northing, PlotFrame(sceneSize, margins, easting, northing).Area().size());
    return {sceneSize, margins, easting, northing};
}

void DrawMapGrid(QGraphicsScene& scene, const PlotFrame& frame, int cells, int decimals)
{
    frame.DrawGrid(scene, {cells, cells});
    frame.DrawXLabels(scene, cells, {'f', decimals});
    frame.DrawYLabels(scene, cells, {'f', decimals});
}
