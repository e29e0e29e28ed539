// The card of exclusion zones: circles, lines with a width and polygons on the survey map. It reads three
// file formats and writes none.
//
// A zone is a function of the card. Each of its rows has the zone's number in Key1 and ExtraInt1, its
// shape in ExtraInt2, its width or radius in Extra1, and a point as the source's position.
#pragma once

#include "voklib/cards/KajCardData.h"
#include "voklib/geometry/PolygonSet.h"

#include <QPolygonF>

#include <vector>

class ExclusionZone : public KajCardData
{
public:
    /// The layout's FormatType.
    enum class Format { Kaj = 0, Mesa = 1, Pikesa = 2 };
    /// A zone with any other code holds no point.
    enum class ZoneShape { Circle = 0, Line = 1, Polygon = 2 };

    ExclusionZone(VokConsole* console, const QString& fileName,
                  CardColumnLayout layout = CardColumnLayout().SetExclusionDefaults());

    bool ContainsPoint(const QPointF& point) const { return m_zoneSet.Contains(point); }
    /// The outline of each function.
    const std::vector<QPolygonF>& Zones() const { return m_zones; }

    /// A corner every ten degrees, at whole-number coordinates.
    static QPolygonF CirclePolygon(QPointF centre, float radius);
    /// The band that reaches `width` to either side of the line.
    static QPolygonF LinePolygon(const QPolygonF& points, float width);

    void BuildFunctionIndex() override;
    bool DeletePick(const SeismicPick&) override { return false; }
    bool ReplacePick(const SeismicPick&, SeismicPick) override { return false; }

    /// A square around the rows' points, with a margin.
    ValueRange XAxisLimits() const override { return SquareView(CardColumn::SourceEasting); }
    ValueRange YAxisLimits() const override { return SquareView(CardColumn::SourceNorthing); }
    /// Easting and northing enclose the whole outlines.
    ValueRange FieldRange(RangeField field) const override;

private:
    bool ReadContents(ColumnReader& reader) override;
    int ReadFunctionLine(ColumnReader& reader, SeismicPick& zone) override;
    void ReadValueLine(ColumnReader& reader, SeismicPick row) override;

    bool LoadMesaFormat(ColumnReader& reader);
    bool LoadPikesaFormat(ColumnReader& reader);
    bool ReadPikesaZone(ColumnReader& reader, int number);
    bool SkipToCountLine(ColumnReader& reader) const;
    void CheckZoneCount(int found, int announced) const;
    void ReportIncompleteLine(const ColumnReader& reader);

    SeismicPick ZoneRow(int number, int shape, double width) const;
    void BuildZones();
    ValueRange SquareView(int column) const;

    std::vector<QPolygonF> m_zones;
    PolygonSet m_zoneSet;
    bool m_metIncompleteLine = false;
};
