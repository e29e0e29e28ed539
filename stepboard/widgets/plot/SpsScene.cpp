/*
 * Shows survey points as a map or, for an attribute of a 2D or crooked line, as a profile against
 * distance. The constructor only prepares the map frame; SetPlotType clears the scene and builds
 * one of three pictures. The table of attributes links a plot type to its name, its value and its
 * colour scale. Markers carry the index of their point in m_points, by which RecolorPoints finds
 * the value again, so the order of the points has to stay as it is.
 */
#include "widgets/plot/SpsScene.h"

#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "widgets/ColorScaleDescription.h"
#include "widgets/plot/AttributeItem.h"
#include "widgets/plot/DotImage.h"
#include "widgets/plot/MapFrame.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

constexpr QSize Margins(72, 36);
constexpr int GridCells = 7;
constexpr double DiscRadius = 1.5;
constexpr float MarkerSize = 2;
constexpr int PointsPerProgressReport = 1000;

// ScaleFile is the default when no scale was chosen. It is null for the base map, for which
// ColorsOf returns before reading it.
struct Attribute
{
    const char* Name;
    double (*Of)(const SpsPointRecord&);
    const char* ScaleFile;
};

// Makes a plain function for each member, so that it fits the pointer Attribute::Of, and converts
// the member to double.
template <auto Member>
double Field(const SpsPointRecord& point)
{
    return point.*Member;
}

// The position in this table is the number of the plot type and the place in PlotTypeNames, so a
// new entry must keep all three in step.
constexpr std::array<Attribute, 9> Attributes{{
    {"Basemap", [](const SpsPointRecord&) { return 0.0; }, nullptr},
    {"Elevation", Field<&SpsPointRecord::SurfaceElevation>, "elevation.xml"},
    {"Static correction", Field<&SpsPointRecord::StaticTime>, "static.xml"},
    {"Depth", Field<&SpsPointRecord::PointDepth>, "depth.xml"},
    {"Datum", Field<&SpsPointRecord::SeismicDatum>, "elevation.xml"},
    {"Uphole", Field<&SpsPointRecord::UpholeTime>, "depth.xml"},
    {"Water depth", Field<&SpsPointRecord::WaterDepth>, "depth.xml"},
    {"Day of shot", Field<&SpsPointRecord::DayOfYear>, "time.xml"},
    {"Time of day", Field<&SpsPointRecord::TimeOfDay>, "time.xml"},
}};

/// A number that is no plot type, such as the -1 of an empty list, stands for the base map.
const Attribute& AttributeOf(SpsPlotType plotType)
{
    // As an unsigned number -1 becomes huge, so the one comparison below catches both ends.
    const auto index = static_cast<std::size_t>(plotType);
    return Attributes[index < Attributes.size() ? index : 0];
}

// Comparing addresses also covers the numbers that AttributeOf maps to the first entry.
bool IsBasemap(SpsPlotType plotType) { return &AttributeOf(plotType) == &Attributes.front(); }

QPointF Position(const SpsPointRecord& point) { return {point.PointEasting, point.PointNorthing}; }

ValueRange RangeOf(const std::vector<SpsPointRecord>& points, const Attribute& attribute)
{
    ValueRange range;
    for (const SpsPointRecord& point : points)
        range.Widen(attribute.Of(point));
    return range;
}

/// The first colour for no value, and where all values are the same.
QRgb ColorOf(double value, const ValueRange& range, const ColorTable& colors)
{
    if (!ValueRange::IsValue(value) || range.Width() <= 0)
        return colors.At(0);
    // With 10 colours for 0 to 100, a value of 55 gets index 5. The maximum gets 10, which equals
    // Size(), and is passed to At like that.
    return colors.At(numerics::truncate_to((value - range.Minimum) * colors.Size() / range.Width()));
}

/// From 0 to a round number, or as far to both sides of 0. A single value lies in the middle.
ValueRange ProfileAxis(const ValueRange& values)
{
    if (values.IsEmpty())
        return {-1, 1};

    constexpr double leastReach = 1;
    const double magnitude = std::max(-values.Minimum, values.Maximum);
    // A single value of 5 gives 0 to 10, one of -5 gives -10 to 0, and 0 gives -1 to 1.
    if (values.Width() == 0) {
        const double reach = std::max(magnitude, leastReach);
        return {values.Minimum - reach, values.Maximum + reach};
    }
    const double bound = ValueRange{0, magnitude}.RoundedFromZero().Maximum;
    // Values from 20 to 80 start the axis at 0, -80 to -20 end it there, and -30 to 80 reach
    // equally far both ways.
    return {values.Minimum < 0 ? -bound : 0, values.Maximum < 0 ? 0 : bound};
}

} // namespace

// The silent console stands in for a null one, so the calls on m_console need no check.
SpsScene::SpsScene(VokConsole* console, const SpsPointCard& card, const KajProject* project, QSize size,
                   QObject* parent)
    : QGraphicsScene(QRectF({}, size), parent), m_console(console ? console : VokConsole::Silent()),
      m_project(project), m_points(card.Records()),
      m_map(MapFrame(size, Margins, PaddedExtent(card.FieldRange(RangeField::Easting)),
                     PaddedExtent(card.FieldRange(RangeField::Northing))))
{}

QStringList SpsScene::PlotTypeNames()
{
    QStringList names;
    for (const Attribute& attribute : Attributes)
        names << attribute.Name;
    return names;
}

void SpsScene::SetPlotType(SpsPlotType plotType)
{
    if (!m_project)
        return;

    // Deletes the items of the previous plot, so no pointer to one of them may be kept across this
    // call.
    clear();
    const SurveyType survey = m_project->SurveyDimension;
    if (survey != SurveyType::TwoD && survey != SurveyType::CrookedLine)
        BuildImageMap(plotType);
    else if (IsBasemap(plotType))
        BuildPointMap();
    else
        BuildProfile(plotType);
}

void SpsScene::SetColorScale(const QString& fileName)
{
    // Just stores the scale. What is on display changes with the next RecolorPoints or
    // SetPlotType.
    m_chosenColors = ColorTable(ColorScaleDescription(fileName));
}

void SpsScene::RecolorPoints(SpsPlotType plotType)
{
    if (!m_chosenColors)
        return;
    const Attribute& attribute = AttributeOf(plotType);
    const ValueRange range = RangeOf(m_points, attribute);
    // Reaches markers alone. In an image map the colours are painted into the picture, so that has
    // to be built again.
    for (QGraphicsItem* const item : items()) {
        if (auto* const marker = dynamic_cast<AttributeItem*>(item))
            marker->SetColor(ColorOf(attribute.Of(m_points[marker->PointIndex()]), range, *m_chosenColors));
    }
}

// The base map keeps the default table even when a scale was chosen. The project is used without a
// check, because SetPlotType returns early when there is none.
ColorTable SpsScene::ColorsOf(SpsPlotType plotType) const
{
    if (IsBasemap(plotType))
        return {};
    if (m_chosenColors)
        return *m_chosenColors;
    const QString file = m_project->GetColorScaleFormatDirectory() + '/' + AttributeOf(plotType).ScaleFile;
    return ColorTable(ColorScaleDescription(file));
}

void SpsScene::BuildImageMap(SpsPlotType plotType)
{
    const Attribute& attribute = AttributeOf(plotType);
    const ValueRange range = RangeOf(m_points, attribute);
    const ColorTable colors = ColorsOf(plotType);

    // If there is no memory for the image, the discs have no effect and the grid is still drawn.
    DotImage image(m_map.SceneSize(), m_console);
    m_console->InitProgress("Building map...", static_cast<int>(m_points.size()), false);
    for (int index = 0; index < std::ssize(m_points); ++index) {
        const SpsPointRecord& point = m_points[index];
        // Discs are painted in the order of the records, so a later point covers an earlier one.
        if (PlotFrame::IsPlottable(Position(point)))
            image.DrawDisc(m_map.ToPixel(Position(point)), DiscRadius,
                           ColorOf(attribute.Of(point), range, colors));
        if (index % PointsPerProgressReport == 0)
            m_console->UpdateProgress(index);
    }
    m_console->ClearProgress();

    image.AddTo(*this);
    DrawMapGrid(*this, m_map, GridCells, 1);
}

void SpsScene::BuildPointMap()
{
    for (int index = 0; index < std::ssize(m_points); ++index) {
        const QPointF position = Position(m_points[index]);
        // A point without a coordinate still gets its marker, at pixel 0 in that direction.
        AddMarker(index, {ValueRange::IsValue(position.x()) ? m_map.XToPixel(position.x()) : 0,
                          ValueRange::IsValue(position.y()) ? m_map.YToPixel(position.y()) : 0});
    }
    DrawMapGrid(*this, m_map, GridCells, 0);
}

void SpsScene::BuildProfile(SpsPlotType plotType)
{
    const Attribute& attribute = AttributeOf(plotType);
    // The diagonal of the map is the greatest distance a point inside it can have from a corner:
    // 3000 by 4000 gives an axis from 0 to 5000.
    const ValueRange distances{0, std::hypot(m_map.XRange().Width(), m_map.YRange().Width())};
    const PlotFrame profile(m_map.SceneSize(), Margins, distances, ProfileAxis(RangeOf(m_points, attribute)));
    // Height for the markers of points without a value. They stay out of the red line, which joins
    // their neighbours instead.
    const int middle = numerics::truncate_to(profile.Area().center().y());

    QPolygonF line;
    for (int index = 0; index < std::ssize(m_points); ++index) {
        const SpsPointRecord& point = m_points[index];
        const double value = attribute.Of(point);
        const bool hasValue = ValueRange::IsValue(value);
        const QPoint pixel(PointX(point, profile), hasValue ? profile.YToPixel(value) : middle);
        AddMarker(index, pixel);
        if (hasValue && PlotFrame::IsPlottable(Position(point)))
            line << pixel;
    }
    // A path leaves the line open; a polygon item would join its last point to the first.
    QPainterPath path;
    path.addPolygon(line);
    addPath(path, QPen(Qt::red));

    profile.DrawGrid(*this, {GridCells, GridCells});
    profile.DrawYLabels(*this, GridCells, {'f', 0});
    DrawPointNumbers(profile);
}

void SpsScene::AddMarker(int pointIndex, QPoint pixel)
{
    const SpsPointRecord& point = m_points[pointIndex];
    addItem(new AttributeItem(Qt::blue, pixel, MarkerSize, point.LineName, point.PointNumber, pointIndex));
}

int SpsScene::PointX(const SpsPointRecord& point, const PlotFrame& profile) const
{
    // Distances start at the top left corner of the map, not at the first point, so two points
    // equally far from that corner share an x.
    const QPointF northWest(m_map.XRange().Minimum, m_map.YRange().Maximum);
    const QPointF position = Position(point);
    return PlotFrame::IsPlottable(position) ? profile.XToPixel(QLineF(northWest, position).length()) : 0;
}

void SpsScene::DrawPointNumbers(const PlotFrame& profile)
{
    std::vector<SpsPointRecord> sorted;
    std::ranges::copy_if(m_points, std::back_inserter(sorted),
                         [](const SpsPointRecord& point) { return PlotFrame::IsPlottable(Position(point)); });
    // Needed before count - 1 below, which would wrap around for an empty list.
    if (sorted.empty())
        return;
    std::ranges::stable_sort(sorted, {}, &SpsPointRecord::PointNumber);

    const std::size_t count = sorted.size();
    // The set removes places that coincide in a short list: 10 points give 0, 3, 6 and 9, two give
    // 0 and 1, and a single one gives 0.
    for (const std::size_t place : std::set<std::size_t>{0, count / 3, 2 * count / 3, count - 1})
        profile.DrawXLabel(*this, PointX(sorted[place], profile), QString::number(sorted[place].PointNumber));
}
