// The frame of a map of survey points.
#pragma once

#include "widgets/plot/PlotFrame.h"

/// The range with 2.5 % of its width added at each end. An empty range stays empty.
ValueRange PaddedExtent(const ValueRange& range);

/// North is up, and both axes have one scale; see FitEqualScale.
PlotFrame MapFrame(QSize sceneSize, QSize margins, ValueRange easting, ValueRange northing);

/// A grid of `cells` by `cells`, with the value of each line at both its ends.
void DrawMapGrid(QGraphicsScene& scene, const PlotFrame& frame, int cells, int decimals);
