// The maps of a display link: stations that collect attribute values, and maps of one point a trace.
#include "base/VokConsole.h"
#include "project/KajProject.h"
#include "steps/display/DisplayLinkProduct.h"
#include "steps/display/SbDisplayStep.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SpsPointCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr float Unset = 1e9F;

bool IsStationMap(int kind) { return kind >= 7 && kind <= 9; }

void Widen(ValueRange& range, double value)
{
    range.Minimum = std::min(range.Minimum, value);
    range.Maximum = std::max(range.Maximum, value);
}

void WidenArea(MapData::Area& area, double horizontal, double vertical)
{
    area[0] = std::min(area[0], horizontal);
    area[1] = std::max(area[1], horizontal);
    area[2] = std::min(area[2], vertical);
    area[3] = std::max(area[3], vertical);
}

float Header(const SeismicTrace& trace, int key) { return trace.HeaderValue(static_cast<TraceHeaderKey>(key)); }

void Stars(VokConsole* console, const QString& text)
{
    const QString stars(69, '*');
    console->Message("\n" + stars, Qt::red);
    console->Message(text, Qt::red);
    console->Message(stars + "\n", Qt::red);
}

// The station statistic over the values that a station has gathered; single precision throughout.
float Statistic(int code, DisplayLink::Product::StationValues& values)
{
    const int n = values.Count;
    switch (code) {
    case 0: return std::sqrt(values.SumOfSquares / static_cast<float>(n));
    case 1: return values.SumOfMagnitudes / static_cast<float>(n);
    case 2: {
        std::vector<float>& v = values.Magnitudes;
        const auto middle = v.begin() + n / 2;
        std::nth_element(v.begin(), middle, v.end());
        if (n % 2 == 1)
            return *middle;
        return (*std::max_element(v.begin(), middle) + *middle) / 2;
    }
    default: return values.Largest;
    }
}

} // namespace

bool DisplayLink::SetUpMap(const SbDisplayStep& display)
{
    Product& product = *m_product;
    const bool horizontalGiven = display.SetHorizontalManually || display.SetHorizontalFromFile;
    const bool verticalGiven = display.SetVerticalManually || display.SetVerticalFromFile;
    HorizontalMinimum = horizontalGiven ? display.HorizontalMinimum : Unset;
    HorizontalMaximum = horizontalGiven ? display.HorizontalMaximum : -Unset;
    VerticalMinimum = verticalGiven ? display.VerticalMinimum : Unset;
    VerticalMaximum = verticalGiven ? display.VerticalMaximum : -Unset;

    if (MapKind == 11) {
        if (!horizontalGiven && !SetHorizontalLocations) {
            Stars(m_console, "For real time display user must specify horizontal range manually or use a SPS file.");
            return false;
        }
        if (!verticalGiven && !SetVerticalLocations) {
            Stars(m_console, "For real time display user must specify vertical range manually or use a SPS file.");
            return false;
        }
        // The data QC map lies in a folder of its own, named after the dataset, and starts empty.
        const QString file = m_source ? QFileInfo(m_source->ValidFileName()).fileName() : QString();
        const QString base = file.section('.', 0, 0);
        if (base.isEmpty()) {
            m_console->Warning(DisplayTitle + ": the data has no file name, so the data QC map has no file.");
            MapFileName.clear();
        } else {
            const QString folder = QDir(SurveyDirectory).filePath(base);
            QDir().mkpath(folder);
            MapFileName = QDir(folder).filePath(base);
            QFile(MapFileName).open(QIODevice::ReadWrite);
        }
    }

    if (IsStationMap(MapKind)) {
        StationKind = MapKind == 7 ? 0 : 1;
        HorizontalLabel = LineLabel;
        VerticalLabel = LocationLabel;
    }
    // An empty name is a map without a file; the link still keeps the map.
    if (!MapFileName.isEmpty() && !QFileInfo(MapFileName).absoluteDir().exists()) {
        m_console->Warning(QString("%1: the folder of the map file %2 does not exist; the map is not shown.")
                               .arg(DisplayTitle, MapFileName));
        return false;
    }

    if (IsStationMap(MapKind)) {
        auto map = std::make_unique<PointData>(m_console, MapFileName);
        map->MapFlag = Dimension == 3 && ReferenceSystem == 1 ? 1 : 0;
        if (UseBackgroundImage) {
            map->SetImageFile(ImageFileName);
            map->SetImageRect(ImagePixels);
            map->SetGeographicRect(ImageArea);
        }
        if (UseSps) {
            map->Easting = {display.HorizontalMinimum, display.HorizontalMaximum};
            map->Northing = {display.VerticalMinimum, display.VerticalMaximum};
        }
        product.Map = std::move(map);
        BuildStationsFromSps();
    } else if (MapKind == 10 || MapKind == 11) {
        auto map = std::make_unique<TraceData>(m_console, MapFileName);
        map->MapFlag = MapKind == 10 ? 1 : 0;
        map->AreaValues = {HorizontalMinimum, HorizontalMaximum, VerticalMinimum, VerticalMaximum};
        map->TraceFlag = true;
        product.Map = std::move(map);
    } else {
        return false;
    }

    MapData& map = *product.Map;
    map.MapKind = MapKind;
    map.Dimension = Dimension;
    map.MapOption1 = ReferenceSystem;
    map.MapOption2 = ScaleType;
    map.GridWidth = HorizontalPixels;
    map.GridHeight = VerticalPixels;
    map.Title = Title;
    map.HeaderKey1 = HorizontalKey;
    map.HeaderKey2 = VerticalKey;
    map.HeaderKey3 = AttributeKey;
    map.Value = MapData::EmptyRealRange;
    return true;
}

// Missing or unreadable files are named; the map goes on with the stations of the others.
bool DisplayLink::BuildStationsFromSps()
{
    if (!UseSps || SpsFiles.isEmpty())
        return false;
    auto& map = static_cast<PointData&>(*m_product->Map);
    auto& stations = MapKind == 7 ? map.FirstKindPoints : map.SecondKindPoints;
    auto& values = MapKind == 7 ? m_product->FirstValues : m_product->SecondValues;
    const SurveyFileKind kind = MapKind == 7 ? SurveyFileKind::Sources : SurveyFileKind::Receivers;

    m_console->InitProgress("Building real time display link...", SpsFiles.size(), false);
    for (int index = 0; const QString& name : SpsFiles) {
        const QString path = QDir(SurveyDirectory).absoluteFilePath(name);
        m_console->UpdateProgress(++index);
        if (!QFileInfo(path).isFile()) {
            m_console->Warning(QString("%1: the SPS file %2 does not exist.").arg(DisplayTitle, path));
            continue;
        }
        SurveyColumnLayout layout = SurveyColumnLayout().SetSpsPointDefaults();
        SpsFormat(path, kind).ReadPointFormat(layout);
        SpsPointCard card(m_console, kind, path, layout);
        if (!card.Load())
            continue; // the card has said why
        for (const SpsPointRecord& point : card.Records()) {
            if (point.LineName == UndefinedInt || point.PointNumber == UndefinedInt)
                continue;
            Widen(map.Easting, point.PointEasting);
            Widen(map.Northing, point.PointNorthing);
            Widen(map.PointRangeA, point.SurfaceElevation);
            Widen(MapKind == 7 ? map.FirstKindLine : map.SecondKindLine, point.LineName);
            Widen(MapKind == 7 ? map.FirstKindLocation : map.SecondKindLocation, point.PointNumber);
            stations.push_back({.PointValue1 = StationKind,
                                .PointValue2 = point.LineName,
                                .PointValue3 = point.PointNumber,
                                .PointDouble1 = point.PointEasting,
                                .PointDouble2 = point.PointNorthing,
                                .PointDouble3 = point.SurfaceElevation});
        }
    }
    m_console->ClearProgress();

    // Sorted by line and location, a station that two files name kept once.
    const auto key = [](const PointRecord& point) { return std::pair(point.PointValue2, point.PointValue3); };
    std::ranges::stable_sort(stations, {}, key);
    const auto repeated = std::ranges::unique(stations, {}, key);
    stations.erase(repeated.begin(), repeated.end());
    values.assign(stations.size(), {});
    return true;
}

void DisplayLink::FoldMap(const SeismicRecord& record)
{
    Product& product = *m_product;
    if (IsStationMap(MapKind)) {
        auto& map = static_cast<PointData&>(*product.Map);
        auto& stations = MapKind == 7 ? map.FirstKindPoints : map.SecondKindPoints;
        auto& values = MapKind == 7 ? product.FirstValues : product.SecondValues;
        for (const SeismicTrace& trace : record) {
            const int line = static_cast<int>(Header(trace, LineKey));
            const int location = static_cast<int>(Header(trace, LocationKey));
            const float value = Header(trace, AttributeKey);
            Widen(MapKind == 7 ? map.FirstKindLine : map.SecondKindLine, line);
            Widen(MapKind == 7 ? map.FirstKindLocation : map.SecondKindLocation, location);
            const auto place = std::ranges::lower_bound(stations, std::pair(line, location), {},
                                                        [](const PointRecord& point) {
                                                            return std::pair(point.PointValue2, point.PointValue3);
                                                        });
            const auto index = place - stations.begin();
            if (place == stations.end() || place->PointValue2 != line || place->PointValue3 != location) {
                stations.insert(place, {.PointValue1 = StationKind,
                                        .PointValue2 = line,
                                        .PointValue3 = location,
                                        .PointDouble1 = Header(trace, EastingKey),
                                        .PointDouble2 = Header(trace, NorthingKey),
                                        .PointDouble3 = Header(trace, ElevationKey),
                                        .PointDouble4 = value});
                values.insert(values.begin() + index, Product::StationValues{});
            }
            PointRecord& station = stations[index];
            Product::StationValues& gathered = values[index];
            const float magnitude = std::abs(value);
            gathered.SumOfSquares = static_cast<float>(gathered.SumOfSquares + static_cast<double>(value) * value);
            gathered.SumOfMagnitudes += magnitude;
            gathered.Largest = gathered.Count == 0 ? magnitude : std::max(gathered.Largest, magnitude);
            if (AttributeStatistic == 2)
                gathered.Magnitudes.push_back(magnitude);
            ++gathered.Count;
            gathered.Updated = true;
            station.PointFlag = true;
            Widen(map.Easting, Header(trace, EastingKey));
            Widen(map.Northing, Header(trace, NorthingKey));
            Widen(map.PointRangeA, Header(trace, ElevationKey));
        }
        if (AttributeStatistic < 0 || AttributeStatistic > 3)
            return;
        for (std::size_t index = 0; index < stations.size(); ++index) {
            Product::StationValues& gathered = values[index];
            if (!gathered.Updated || gathered.Count == 0)
                continue;
            stations[index].PointDouble4 = Statistic(AttributeStatistic, gathered);
            gathered.Updated = false;
            Widen(map.Value, stations[index].PointDouble4);
        }
        return;
    }
    if (MapKind == 10 || MapKind == 11) {
        auto& map = static_cast<TraceData&>(*product.Map);
        for (const SeismicTrace& trace : record) {
            const double h = Header(trace, HorizontalKey), v = Header(trace, VerticalKey);
            const double a = Header(trace, AttributeKey);
            WidenArea(map.AreaValues, h, v);
            Widen(map.Value, a);
            map.Records.push_back({h, v, a});
        }
    }
}

std::unique_ptr<MapData> DisplayLink::CopyMap() const
{
    if (!m_mapLink)
        return nullptr;
    const std::lock_guard lock(m_lock);
    if (const auto* points = dynamic_cast<const PointData*>(m_product->Map.get()))
        return std::make_unique<PointData>(*points);
    if (const auto* traces = dynamic_cast<const TraceData*>(m_product->Map.get()))
        return std::make_unique<TraceData>(*traces);
    return nullptr;
}
