// The map of the points of an SPS card. In a 3-D survey the points are coloured by one of their attributes;
// along a 2-D line that attribute is drawn as a profile instead.
#pragma once

#include "voklib/geometry/SpsPointCard.h"
#include "widgets/ColorTable.h"
#include "widgets/plot/PlotFrame.h"

#include <QGraphicsScene>

#include <optional>
#include <vector>

class KajProject;

/// In the order of SpsScene::PlotTypeNames.
enum class SpsPlotType {
    Basemap,
    Elevation,
    StaticCorrection,
    Depth,
    Datum,
    Uphole,
    WaterDepth,
    DayOfShot,
    TimeOfDay,
};

class SpsScene : public QGraphicsScene
{
public:
    /// Copies the points as they are now, and draws nothing before SetPlotType. Without a project it never
    /// draws. The console may be null.
    SpsScene(VokConsole* console, const SpsPointCard& card, const KajProject* project, QSize size,
             QObject* parent = nullptr);

    static QStringList PlotTypeNames();

    /// Replaces all that the scene shows.
    void SetPlotType(SpsPlotType plotType);
    /// From the next drawing on, this scale stands in for the attributes' own.
    void SetColorScale(const QString& fileName);
    /// Colours the markers of a 2-D line by an attribute, where they are. Needs a scale from SetColorScale.
    void RecolorPoints(SpsPlotType plotType);

private:
    ColorTable ColorsOf(SpsPlotType plotType) const;
    void BuildImageMap(SpsPlotType plotType);
    void BuildPointMap();
    void BuildProfile(SpsPlotType plotType);
    void AddMarker(int pointIndex, QPoint pixel);
    /// The pixel of a profile at which the point lies; 0 for a point without coordinates.
    int PointX(const SpsPointRecord& point, const PlotFrame& profile) const;
    void DrawPointNumbers(const PlotFrame& profile);

    VokConsole* m_console;
    const KajProject* m_project;
    std::vector<SpsPointRecord> m_points;
    PlotFrame m_map;
    std::optional<ColorTable> m_chosenColors;
};
