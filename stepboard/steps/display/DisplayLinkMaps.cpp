// The maps of a display link: stations that collect attribute values, and maps of one point a trace.
#include "base/VokConsole.h"
#include "project/KajProject.h"
#include "steps/display/DisplayLinkProduct.h"
#include "steps/display/SbDisplayStep.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/SpsPointCard.h"
#include "voklib/maps/ImageConfigurationFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Marks a range side that has no value yet. A minimum starts at 1e9 and a maximum at -1e9, so the
// first value widened in replaces both: 250 gives 250 to 250.
constexpr float Unset = 1e9F;

void Widen(ValueRange& range, double value)
{
    range.Minimum = std::min(range.Minimum, value);
    range.Maximum = std::max(range.Maximum, value);
}

// The area holds horizontal minimum, horizontal maximum, vertical minimum and vertical maximum, in
// that order; FillAttributeMap fills it the same way.
void WidenArea(MapData::Area& area, double horizontal, double vertical)
{
    area[0] = std::min(area[0], horizontal);
    area[1] = std::max(area[1], horizontal);
    area[2] = std::min(area[2], vertical);
    area[3] = std::max(area[3], vertical);
}

// Takes a plain number, so keys that come from the link's settings and fixed header numbers go
// through the same call. The result is single precision, which holds whole numbers exactly up to
// 16,777,216.
float Header(const SeismicTrace& trace, int key)
{
    return trace.HeaderValue(static_cast<TraceHeaderKey>(key));
}

void Stars(VokConsole* console, const QString& text)
{
    const QString stars(69, '*');
    console->Message("\n" + stars, Qt::red);
    console->Message(text, Qt::red);
    console->Message(stars + "\n", Qt::red);
}

// The station statistic over the values that a station has gathered; single precision throughout.
float StationStatistic(int code, DisplayLink::Product::StationValues& values)
{
    // Must not be zero, since the mean and the root mean square divide by it;
    // ComputeStationAttributes skips stations with no values.
    const int n = values.Count;
    switch (code) {
    // The values 3 and -4 give a sum of squares of 25, and the square root of 25 / 2 is about
    // 3.54. The mean magnitude of the same pair is 3.5 and the largest is 4.
    case 0: return std::sqrt(values.SumOfSquares / static_cast<float>(n));
    case 1: return values.SumOfMagnitudes / static_cast<float>(n);
    case 2: {
        // Filled by UpdateStations only while the statistic is 2, so the median covers every value
        // of the station only if that setting held from its first trace on. The partial sort below
        // reorders the list in place, which does no harm because no other step depends on its
        // order.
        std::vector<float>& v = values.Magnitudes;
        const auto middle = v.begin() + n / 2;
        std::nth_element(v.begin(), middle, v.end());
        if (n % 2 == 1)
            return *middle;
        // For an even count the lower middle value is the largest one left of the upper middle.
        // With 4, 1, 3, 2 the upper middle is 3, the largest before it is 2, and the median is
        // 2.5.
        return (*std::max_element(v.begin(), middle) + *middle) / 2;
    }
    default: return values.Largest;
    }
}

constexpr const char* HorizontalRangeMissing =
    "For real time display user must specify horizontal range manually or use a SPS file.";
constexpr const char* VerticalRangeMissing =
    "For real time display user must specify vertical range manually or use a SPS file.";

// The one ordering key for stations. Sorting, removing repeats and the binary search in
// UpdateStations all use it, so a change here must suit all three.
auto LineAndLocation(const MapStationRecord& point)
{
    return std::pair(point.PointValue2, point.PointValue3);
}

} // namespace

// The ranges of the maps of one point a trace: those that the display gives, or the extremes that the
// first trace narrows.
void DisplayLink::TakeRanges()
{
    const SbDisplayStep& display = *DisplayStep;
    const bool horizontalGiven = display.SetHorizontalManually || display.SetHorizontalFromFile;
    const bool verticalGiven = display.SetVerticalManually || display.SetVerticalFromFile;
    // A side that is not given starts inverted, with its minimum above its maximum, so that the
    // first trace sets both ends. A given side is only a starting point too: traces outside it
    // still widen the map's area.
    HorizontalMinimum = horizontalGiven ? display.HorizontalMinimum : Unset;
    HorizontalMaximum = horizontalGiven ? display.HorizontalMaximum : -Unset;
    VerticalMinimum = verticalGiven ? display.VerticalMinimum : Unset;
    VerticalMaximum = verticalGiven ? display.VerticalMaximum : -Unset;
}

// A map that cannot scale itself needs its range: a side counts as given when it is set manually or
// from a file, or, on the data QC map, when the display sets the number of its locations.
bool DisplayLink::RequireRange(bool horizontal, bool vertical)
{
    const SbDisplayStep& display = *DisplayStep;
    // The horizontal side is tested first and returns at once, so a map that lacks both ranges
    // shows only the horizontal message.
    if (horizontal && !display.SetHorizontalManually && !display.SetHorizontalFromFile &&
        !(MapKind == 11 && SetHorizontalLocations)) {
        Stars(m_console, HorizontalRangeMissing);
        return false;
    }
    if (vertical && !display.SetVerticalManually && !display.SetVerticalFromFile &&
        !(MapKind == 11 && SetVerticalLocations)) {
        Stars(m_console, VerticalRangeMissing);
        return false;
    }
    return true;
}

// An empty name is a map without a file; the link still keeps the map.
bool DisplayLink::MapFolderExists() const
{
    // Only the folder has to exist, not the file itself. A relative name is resolved against the
    // current directory.
    if (MapFileName.isEmpty() || QFileInfo(MapFileName).absoluteDir().exists())
        return true;
    m_console->Warning(QString("%1: the folder of the map file %2 does not exist; the map is not shown.")
                           .arg(DisplayTitle, Printable(MapFileName)));
    return false;
}

bool DisplayLink::ConfigureTraceAttribute()
{
    // Must come before the fill, which copies the link's four range values into the map's area.
    TakeRanges();
    if (!MapFolderExists())
        return false;
    m_product->MapObject = std::make_unique<TraceData>(m_console, MapFileName);
    FillTraceAttributeMap();
    return true;
}

bool DisplayLink::ConfigureDataQC()
{
    if (!RequireRange(true, true))
        return false;
    TakeRanges();
    // The data QC map lies in a folder of its own, named after the dataset.
    const QString file = SourceData ? QFileInfo(SourceData->SourceFileName()).fileName() : QString();
    // Everything before the first dot: "line12.raw.sgy" gives "line12". A name that begins with a
    // dot gives an empty base and so a map without a file.
    const QString base = file.section('.', 0, 0);
    if (base.isEmpty() || SurveyDirectory.isEmpty()) {
        m_console->Warning(DisplayTitle + ": the data has no file name, so the data QC map has no file.");
        // With the name cleared, MapFolderExists lets the map through, so it is still built and
        // shown, just without a file.
        MapFileName.clear();
    } else {
        const QString folder = QDir(SurveyDirectory).filePath(base);
        // The result is not looked at here; if the folder could not be made, MapFolderExists below
        // warns and stops the map.
        QDir().mkpath(folder);
        // The base name serves for both folder and file: "line12" gives line12/line12 under the
        // survey directory.
        MapFileName = QDir(folder).filePath(base);
        // Opening for reading and writing creates the file when it is absent and keeps the
        // contents of one that is there. The temporary object closes it again at the end of the
        // statement.
        QFile(MapFileName).open(QIODevice::ReadWrite);
    }
    if (!MapFolderExists())
        return false;
    m_product->MapObject = std::make_unique<TraceData>(m_console, MapFileName);
    FillDataQCMap();
    return true;
}

bool DisplayLink::ConfigureQCStatistics()
{
    // No vertical range is asked of the user, because this map sets its own below.
    if (!RequireRange(true, false))
        return false;
    TakeRanges();
    // Has to follow TakeRanges, which would otherwise put the display's vertical range back in
    // place of 0 to 6.
    VerticalMinimum = 0, VerticalMaximum = 6;
    PlotAverage = PlotMode = PlotMedian = false;
    if (!MapFolderExists())
        return false;
    m_product->MapObject = std::make_unique<QCStatData>(m_console, MapFileName);
    FillQCStatisticsMap();
    return true;
}

// The two plots take the display's ranges and plot options; their vertical range starts unset.
void DisplayLink::TakePlotSettings()
{
    TakeRanges();
    // Replaces whatever vertical range TakeRanges took from the display, so the plot's vertical
    // extent comes from the data alone.
    VerticalMinimum = Unset, VerticalMaximum = -Unset;
    PlotAverage = DisplayStep->PlotAverage;
    PlotMode = DisplayStep->PlotMode;
    PlotMedian = DisplayStep->PlotMedian;
}

bool DisplayLink::ConfigureQCStatLinePlot()
{
    if (!RequireRange(true, false))
        return false;
    TakePlotSettings();
    if (!MapFolderExists())
        return false;
    // The type matters: FillQCStatLinePlotMap and UpdateQCStatLinePlot cast to it without a check.
    // The same holds for the other Configure methods and their own map types, so the object made
    // and the methods used on it must change together.
    m_product->MapObject = std::make_unique<TraceQCStatData>(m_console, MapFileName);
    FillQCStatLinePlotMap();
    return true;
}

bool DisplayLink::ConfigureAmplitudeSpectrum()
{
    // No range is demanded first, because UpdateAmplitudeSpectra works out the horizontal extent
    // itself, from zero to the last sample index.
    TakePlotSettings();
    if (!MapFolderExists())
        return false;
    m_product->MapObject = std::make_unique<QCStatData>(m_console, MapFileName);
    FillAmplitudeSpectrumMap();
    return true;
}

bool DisplayLink::ConfigureStationMap()
{
    // Set before the fill, since every station built from an SPS file or from a trace carries this
    // number. Kind 7 uses the first-kind lists of the map, the other kinds the second-kind lists.
    StationKind = MapKind == 7 ? 0 : 1;
    if (!MapFolderExists())
        return false;
    if (UseBackgroundImage) {
        // The image's own configuration gives its extent.
        ImageConfigurationFormat configuration(ImageFileName);
        // A failed read leaves an empty extent and a warning but does not stop the map. The extent
        // must be known before FillStationMap, which passes it on to the map.
        const bool placed = configuration.Read();
        ImageArea = placed ? configuration.Extent : QRectF();
        if (!QFileInfo::exists(ImageFileName))
            m_console->Warning(
                QString("%1: the background image %2 does not exist; the map is shown without it.")
                    .arg(DisplayTitle, Printable(ImageFileName)));
        else if (!placed)
            m_console->Warning(
                QString("%1: the background image %2 has no configuration that reads, so it has "
                        "no place on the map.")
                    .arg(DisplayTitle, Printable(ImageFileName)));
    }
    m_product->MapObject = std::make_unique<PointData>(m_console, MapFileName);
    FillStationMap();
    return true;
}

// Succeeds even without receivers: BuildSpreadReceivers then only warns, and UpdateReceiverSpread
// skips every trace because none finds its receiver.
bool DisplayLink::ConfigureReceiverSpread()
{
    StationKind = 1;
    m_product->MapObject = std::make_unique<SpreadData>(m_console, MapFileName);
    FillSpreadMap();
    return true;
}

// The header that every map has.
void DisplayLink::FillMapHeader(MapData& map) const
{
    map.MapKind = MapKind;
    map.Dimension = Dimension;
    map.MapOption1 = ReferenceSystem;
    map.MapOption2 = ScaleType;
    map.MapOption3 = MapDataOption;
    map.GridWidth = HorizontalPixels;
    map.GridHeight = VerticalPixels;
    map.Title = Title;
    map.Label = AttributeLabel;
    map.HeaderKey1 = HorizontalKey;
    map.HeaderKey2 = VerticalKey;
    map.HeaderKey3 = AttributeKey;
    // The range of the data is reset here and grows again as the Update and Compute methods widen
    // it.
    map.Value = MapData::EmptyRealRange;
}

namespace {

// A template because both the trace maps and the signal-to-noise maps take the same area, though
// they are different types. The ranges are copied, so later traces widen the map's area and not
// the link's own values.
template <class Map>
void FillAttributeMap(Map& map, const DisplayLink& link)
{
    map.AreaValues = {link.HorizontalMinimum, link.HorizontalMaximum, link.VerticalMinimum,
                      link.VerticalMaximum};
    map.TraceFlag = true;
}

// Must run after FillMapHeader, which puts the attribute key in the third header key; here the
// power key replaces it.
void FillSignalToNoiseKeys(MapData& map, const DisplayLink& link)
{
    map.HeaderKey3 = link.PowerKey;
    map.HeaderKey4 = link.RmsKey;
    map.HeaderKey5 = link.AbsKey;
}

// The station maps and the receiver spread: coordinates when the display reads them, and the
// background image.
void FillStationFrame(StationMapData& map, const DisplayLink& link, const SbDisplayStep& display)
{
    map.MapFlag = link.Dimension == 3 && link.ReferenceSystem == 1 ? 1 : 0;
    map.GroupInterval = link.GroupInterval;
    if (link.UseSps) {
        // The display's ranges seed the coordinates only when SPS files are used.
        // BuildStationsFromSps widens them afterwards, so this frame has to be filled before the
        // stations are built.
        map.Easting = {display.HorizontalMinimum, display.HorizontalMaximum};
        map.Northing = {display.VerticalMinimum, display.VerticalMaximum};
    }
    if (link.UseBackgroundImage) {
        map.SetImageFile(link.ImageFileName);
        map.SetImageRect(link.ImagePixels);
        map.SetGeographicRect(link.ImageArea);
    }
}

} // namespace

void DisplayLink::FillTraceAttributeMap()
{
    auto& map = static_cast<TraceData&>(*m_product->MapObject);
    FillMapHeader(map);
    map.MapFlag = 1;
    FillAttributeMap(map, *this);
}

void DisplayLink::FillDataQCMap()
{
    auto& map = static_cast<TraceData&>(*m_product->MapObject);
    FillMapHeader(map);
    // Zero stands for a link without source data.
    map.TracesPerRecord = SourceData ? SourceData->TracesPerRecord : 0;
    FillAttributeMap(map, *this);
    map.QcOptions = {.SaveToBaf = SaveToBaf,
                     .SaveToImage = SaveToImage,
                     .SaveToNImage = SaveToNImage,
                     .SaveNImage = SaveNImage,
                     .SetHorizontalLocations = SetHorizontalLocations,
                     .SetVerticalLocations = SetVerticalLocations,
                     .VerticalLocations = VerticalLocations,
                     .HorizontalLocations = HorizontalLocations};
}

// Also the base of the two plot fills below. It reaches the map as QCStatData, which works for the
// line plot because TraceQCStatData derives from that type.
void DisplayLink::FillQCStatisticsMap()
{
    auto& map = static_cast<QCStatData&>(*m_product->MapObject);
    FillMapHeader(map);
    FillSignalToNoiseKeys(map, *this);
    map.TracesPerRecord = SourceData ? SourceData->TracesPerRecord : 0;
    FillAttributeMap(map, *this);
}

void DisplayLink::FillQCStatLinePlotMap()
{
    auto& map = static_cast<TraceQCStatData&>(*m_product->MapObject);
    FillQCStatisticsMap();
    map.PlotAverage = PlotAverage, map.PlotMode = PlotMode, map.PlotMedian = PlotMedian;
    // The running curves grow with the records, so no window is set aside for them.
    map.TracesWindow = TracesWindow;
}

void DisplayLink::FillAmplitudeSpectrumMap()
{
    auto& map = static_cast<QCStatData&>(*m_product->MapObject);
    FillQCStatisticsMap();
    map.PlotAverage = PlotAverage, map.PlotMode = PlotMode, map.PlotMedian = PlotMedian;
}

void DisplayLink::FillStationMap()
{
    auto& map = static_cast<PointData&>(*m_product->MapObject);
    FillMapHeader(map);
    FillStationFrame(map, *this, *DisplayStep);
    map.ValueRanges.fill(MapData::EmptyRealRange);
    // The result is not needed: without SPS stations the lists start empty, and UpdateStations
    // adds each station when its first trace arrives.
    BuildStationsFromSps();
}

void DisplayLink::FillSpreadMap()
{
    auto& map = static_cast<SpreadData&>(*m_product->MapObject);
    FillMapHeader(map);
    FillStationFrame(map, *this, *DisplayStep);
    BuildSpreadReceivers();
}

// Missing or unreadable files are named; the map goes on with the stations of the others. The
// stations go into the map sorted by line and location, a station that two files name kept once.
bool DisplayLink::BuildStationsFromSps()
{
    if (!UseSps || SpsFiles.isEmpty())
        return false;
    auto& map = static_cast<StationMapData&>(*m_product->MapObject);
    std::vector<MapStationRecord> stations;
    const bool sources = MapKind == 7;
    const SurveyFileKind kind = sources ? SurveyFileKind::Sources : SurveyFileKind::Receivers;

    m_console->InitProgress("Building real time display link...", SpsFiles.size(), false);
    for (int index = 0; const QString& name : SpsFiles) {
        const QString path = QDir(SurveyDirectory).absoluteFilePath(name);
        // Counted before the file is checked, so a file that is passed over still moves the
        // progress on.
        m_console->UpdateProgress(++index);
        if (!QFileInfo(path).isFile()) {
            m_console->Warning(
                QString("%1: the SPS file %2 does not exist.").arg(DisplayTitle, Printable(path)));
            continue;
        }
        // The default columns go in first, then the format read from the file itself may adjust
        // them before the card is loaded with the result.
        SurveyColumnLayout layout = SurveyColumnLayout().SetSpsPointDefaults();
        SpsFormat(path, kind).ReadPointFormat(layout);
        auto card = std::make_unique<SpsPointCard>(m_console, kind, path, layout);
        if (!card->Load())
            continue; // the card has said why
        for (const SpsPointRecord& point : card->Records()) {
            // A point without a line or a number cannot be placed, and its undefined marker would
            // stretch the ranges of the map if it were widened in.
            if (point.LineName == UndefinedInt || point.PointNumber == UndefinedInt)
                continue;
            // The ranges take in every point read, before repeats are removed, so the coordinates
            // of a dropped duplicate count as well.
            Widen(map.Easting, point.PointEasting);
            Widen(map.Northing, point.PointNorthing);
            Widen(map.PointRangeA, point.SurfaceElevation);
            Widen(sources ? map.FirstKindLine : map.SecondKindLine, point.LineName);
            Widen(sources ? map.FirstKindLocation : map.SecondKindLocation, point.PointNumber);
            stations.push_back({.PointValue1 = StationKind,
                                .PointValue2 = point.LineName,
                                .PointValue3 = point.PointNumber,
                                .PointDouble1 = point.PointEasting,
                                .PointDouble2 = point.PointNorthing,
                                .PointDouble3 = point.SurfaceElevation});
        }
        // The link keeps the card from here on. The move empties the local pointer, so it has to
        // follow the loop that reads the records.
        SpsCards.push_back(std::move(card));
    }
    m_console->ClearProgress();

    std::ranges::stable_sort(stations, {}, LineAndLocation);
    const auto repeated = std::ranges::unique(stations, {}, LineAndLocation);
    stations.erase(repeated.begin(), repeated.end());

    // One empty set of gathered values for each station, at the same index. The size has to be
    // taken before the next line moves the stations out of the vector.
    if (auto* const points = dynamic_cast<PointData*>(&map)) {
        (sources ? m_product->FirstValues : m_product->SecondValues).assign(stations.size(), {});
        (sources ? points->FirstKindPoints : points->SecondKindPoints) = std::move(stations);
    } else {
        // A spread map keeps its own receiver records, so the sorted stations wait here until
        // BuildSpreadReceivers converts and clears them.
        m_product->SpreadStations = std::move(stations);
    }
    return true;
}

void DisplayLink::BuildSpreadReceivers()
{
    auto& map = static_cast<SpreadData&>(*m_product->MapObject);
    if (!BuildStationsFromSps())
        m_console->Warning(StepName + ": the receiver spread has no SPS receivers, so no trace is shown.");
    // The receivers keep the order of the stations, by line and then location, which the binary
    // search in UpdateReceiverSpread relies on.
    for (const MapStationRecord& station : m_product->SpreadStations)
        map.Receivers.push_back({.Line = station.PointValue2,
                                 .Location = station.PointValue3,
                                 .Easting = station.PointDouble1,
                                 .Northing = station.PointDouble2,
                                 .Elevation = station.PointDouble3});
    map.StationCount = static_cast<int>(m_product->SpreadStations.size());
    m_product->SpreadStations.clear();
}

bool DisplayLink::IsAccepted(float value) const
{
    // Both sides are compared in single precision, and types 4 and 5 compare exactly, with no
    // tolerance. A value that is not a number passes only type 5, and an unknown type accepts
    // nothing.
    const float a = AcceptanceValue;
    switch (AcceptanceType) {
    case 0: return value > a;
    case 1: return value >= a;
    case 2: return value < a;
    case 3: return value <= a;
    case 4: return value == a;
    case 5: return value != a;
    default: return false;
    }
}

// Each value enters its station once; kind 9 keeps its CMPs as kind 8 keeps receivers.
void DisplayLink::UpdateStations(const SeismicRecord& record)
{
    Product& product = *m_product;
    auto& map = static_cast<PointData&>(*product.MapObject);
    auto& stations = MapKind == 7 ? map.FirstKindPoints : map.SecondKindPoints;
    auto& values = MapKind == 7 ? product.FirstValues : product.SecondValues;
    for (const SeismicTrace& trace : record) {
        const int line = static_cast<int>(Header(trace, LineKey));
        const int location = static_cast<int>(Header(trace, LocationKey));
        const float value = Header(trace, AttributeKey);
        Widen(MapKind == 7 ? map.FirstKindLine : map.SecondKindLine, line);
        Widen(MapKind == 7 ? map.FirstKindLocation : map.SecondKindLocation, location);
        const auto place = std::ranges::lower_bound(stations, std::pair(line, location), {}, LineAndLocation);
        // Taken before the insertion, which may move the list and make the iterator useless. With
        // stations (1,10) and (1,12), a trace at (1,11) gives index 1, and both lists receive
        // their new entry there.
        const auto index = place - stations.begin();
        if (place == stations.end() || place->PointValue2 != line || place->PointValue3 != location) {
            // A new station shows the signed value of this trace until ComputeStationAttributes
            // puts a statistic in its place. A station that is already there, for example from an
            // SPS file, keeps its own coordinates.
            stations.insert(place, {.PointValue1 = StationKind,
                                    .PointValue2 = line,
                                    .PointValue3 = location,
                                    .PointDouble1 = Header(trace, EastingKey),
                                    .PointDouble2 = Header(trace, NorthingKey),
                                    .PointDouble3 = Header(trace, ElevationKey),
                                    .PointDouble4 = value});
            // Has to mirror the insertion above. If the two lists fell out of step, every later
            // station would collect the values of its neighbour.
            values.insert(values.begin() + index, Product::StationValues{});
        }
        MapStationRecord& station = stations[index];
        Product::StationValues& gathered = values[index];
        const float magnitude = std::abs(value);
        // The square is formed and added in double precision and rounded to single only when
        // stored.
        gathered.SumOfSquares =
            static_cast<float>(gathered.SumOfSquares + static_cast<double>(value) * value);
        gathered.SumOfMagnitudes += magnitude;
        // Tests for a count of zero, so the count may be raised only after this line.
        gathered.Largest = gathered.Count == 0 ? magnitude : std::max(gathered.Largest, magnitude);
        if (AttributeStatistic == 2)
            gathered.Magnitudes.push_back(magnitude);
        ++gathered.Count;
        // Marks the station for the next ComputeStationAttributes, which works only on stations
        // that gained a value since its last run.
        gathered.Updated = true;
        station.PointFlag = true;
        Widen(map.Easting, Header(trace, EastingKey));
        Widen(map.Northing, Header(trace, NorthingKey));
        Widen(map.PointRangeA, Header(trace, ElevationKey));
    }
}

void DisplayLink::ComputeStationAttributes()
{
    // With any other code the stations keep the value of their first trace, or what they had, and
    // the value range is not widened.
    if (AttributeStatistic < 0 || AttributeStatistic > 3)
        return;
    Product& product = *m_product;
    auto& map = static_cast<PointData&>(*product.MapObject);
    auto& stations = MapKind == 7 ? map.FirstKindPoints : map.SecondKindPoints;
    auto& values = MapKind == 7 ? product.FirstValues : product.SecondValues;
    for (std::size_t index = 0; index < stations.size(); ++index) {
        Product::StationValues& gathered = values[index];
        if (!gathered.Updated || gathered.Count == 0)
            continue;
        stations[index].PointDouble4 = StationStatistic(AttributeStatistic, gathered);
        // The sums and the list of magnitudes are kept, so the next statistic covers all values
        // since the start and not just the new ones.
        gathered.Updated = false;
        // The range only grows: a station whose mean falls from 9 to 5 leaves the maximum at 9 or
        // above.
        Widen(map.Value, stations[index].PointDouble4);
    }
}

void DisplayLink::UpdateTraceAttributes(const SeismicRecord& record)
{
    auto& map = static_cast<TraceData&>(*m_product->MapObject);
    for (const SeismicTrace& trace : record) {
        const double h = Header(trace, HorizontalKey), v = Header(trace, VerticalKey);
        const double a = Header(trace, AttributeKey);
        // Done for every trace, so a point outside the starting area enlarges the map instead of
        // being lost.
        WidenArea(map.AreaValues, h, v);
        Widen(map.Value, a);
        map.Records.push_back({h, v, a});
    }
}

namespace {

// The first five values of a signal-to-noise record, widening the map's ranges.
StatRecord SignalToNoise(QCStatData& map, const SeismicTrace& trace, const DisplayLink& link)
{
    StatRecord stat;
    auto& v = stat.StatValues;
    v[0] = Header(trace, link.HorizontalKey), v[1] = Header(trace, link.VerticalKey);
    v[2] = Header(trace, link.PowerKey), v[3] = Header(trace, link.RmsKey), v[4] = Header(trace, link.AbsKey);
    WidenArea(map.AreaValues, v[0], v[1]);
    // Power, RMS and absolute values share one value range; positions 0 and 1 are map coordinates
    // and stay out of it.
    for (int index = 2; index < 5; ++index)
        Widen(map.Value, v[index]);
    return stat;
}

} // namespace

void DisplayLink::UpdateQCStatistics(const SeismicRecord& record)
{
    auto& map = static_cast<QCStatData&>(*m_product->MapObject);
    for (const SeismicTrace& trace : record)
        map.Records.push_back(SignalToNoise(map, trace, *this));
    // Copied again with each record, so the map follows the link's current plot options.
    map.PlotAverage = PlotAverage, map.PlotMode = PlotMode, map.PlotMedian = PlotMedian;
}

void DisplayLink::UpdateQCStatLinePlot(const SeismicRecord& record)
{
    auto& map = static_cast<TraceQCStatData&>(*m_product->MapObject);
    // Each range of the two groups spans a pair of the six depth and time values.
    constexpr std::pair<int, int> first[] = {{5, 8}, {7, 10}, {6, 9}};
    constexpr std::pair<int, int> second[] = {{5, 8}, {6, 9}, {7, 10}};
    ValueRange* const groups[] = {&map.StatRange1, &map.StatRange2, &map.StatRange3,
                                  &map.StatRange4, &map.StatRange5, &map.StatRange6};
    for (const SeismicTrace& trace : record) {
        StatRecord stat = SignalToNoise(map, trace, *this);
        auto& v = stat.StatValues;
        // Has to come before the loop that widens the ranges, because that loop reads these six
        // positions.
        for (int index = 0; index < 6; ++index)
            v[5 + index] = Header(trace, 56 + index);
        for (int index = 0; index < 3; ++index) {
            Widen(*groups[index], v[first[index].first]);
            Widen(*groups[index], v[first[index].second]);
            Widen(*groups[3 + index], v[second[index].first]);
            Widen(*groups[3 + index], v[second[index].second]);
        }
        map.Records.push_back(stat);
    }
}

// The spectra of the latest record only; the copy of the record reuses its arrays.
void DisplayLink::UpdateAmplitudeSpectra(const SeismicRecord& record)
{
    Product& product = *m_product;
    auto& map = static_cast<QCStatData&>(*product.MapObject);
    // Records start afresh with each seismic record, while the area and the value range carry
    // over, so the vertical extent never shrinks from one record to the next.
    map.Records.clear();
    product.Record.CopyFrom(record);
    for (const SeismicTrace& trace : record) {
        const std::span<const double> samples = trace.Samples();
        const auto n = static_cast<double>(samples.size());
        // An unset minimum of 1e9 becomes 0 here. The maximum becomes the last sample index: 501
        // samples raise an unset -1e9 to 500.
        map.AreaValues[0] = std::min(std::trunc(map.AreaValues[0]), 0.0);
        map.AreaValues[1] = std::max(std::trunc(map.AreaValues[1]), n - 1);
        // A trace without samples has no largest value to read, but it still gets its own record
        // below.
        if (!samples.empty()) {
            const double largest = *std::ranges::max_element(samples);
            map.AreaValues[3] = std::max(map.AreaValues[3], largest);
            map.Value.Maximum = std::max(map.Value.Maximum, largest);
        }
        map.AreaValues[2] = 0;
        map.Value.Minimum = 0;
        StatRecord stat;
        stat.StatValues[0] = Header(trace, HorizontalKey);
        stat.StatValues[1] = Header(trace, VerticalKey);
        // Here the third value is the number of samples, not the power that SignalToNoise puts in
        // this position.
        stat.StatValues[2] = n;
        map.Records.push_back(stat);
    }
}

void DisplayLink::UpdateReceiverSpread(const SeismicRecord& record)
{
    auto& map = static_cast<SpreadData&>(*m_product->MapObject);
    for (const SeismicTrace& trace : record) {
        const int line = static_cast<int>(Header(trace, 8)), location = static_cast<int>(Header(trace, 9));
        const auto receiver = std::ranges::lower_bound(
            map.Receivers, std::pair(line, location), {},
            [](const SpreadReceiverRecord& r) { return std::pair(r.Line, r.Location); });
        // A trace whose receiver is not in the SPS files is left out altogether, and it widens no
        // range either.
        if (receiver == map.Receivers.end() || receiver->Line != line || receiver->Location != location)
            continue;
        // A shot is kept whether or not its value passes the acceptance test; the result is only
        // stored with it.
        const float value = Header(trace, AttributeKey);
        // Appended; the newest shot is the last.
        receiver->Shots.push_back({.FieldFile = static_cast<int>(Header(trace, 1)),
                                   .SourceLine = static_cast<int>(Header(trace, 6)),
                                   .SourceLocation = static_cast<int>(Header(trace, 7)),
                                   .SourceEasting = Header(trace, 26),
                                   .SourceNorthing = Header(trace, 27),
                                   .SourceElevation = Header(trace, 28),
                                   .Attribute = value,
                                   .Accepted = IsAccepted(value)});
        receiver->Active = true;
        Widen(map.FirstKindLine, receiver->Shots.back().SourceLine);
        Widen(map.FirstKindLocation, receiver->Shots.back().SourceLocation);
        Widen(map.SecondKindLine, line);
        Widen(map.SecondKindLocation, location);
        // The coordinates come from the receiver's SPS record, not from the trace headers, so the
        // area covers only receivers that have recorded a shot.
        Widen(map.Easting, receiver->Easting);
        Widen(map.Northing, receiver->Northing);
        Widen(map.PointRangeA, receiver->Elevation);
        Widen(map.Value, value);
    }
}

std::unique_ptr<MapData> DisplayLink::CopyMap() const
{
    if (!m_mapLink)
        return nullptr;
    // Held until the copy is complete. The caller owns the result and can use it without the lock.
    const std::lock_guard lock(m_lock);
    // The concrete type is found first because copying through the base type would lose the data
    // of the derived map. A map type that is not listed here gives null.
    if (const auto* points = dynamic_cast<const PointData*>(m_product->MapObject.get()))
        return std::make_unique<PointData>(*points);
    if (const auto* traces = dynamic_cast<const TraceData*>(m_product->MapObject.get()))
        return std::make_unique<TraceData>(*traces);
    // Must be tested before QCStatData: a line plot map also passes as its base type and would
    // then be copied without its six extra ranges.
    if (const auto* plot = dynamic_cast<const TraceQCStatData*>(m_product->MapObject.get()))
        return std::make_unique<TraceQCStatData>(*plot);
    if (const auto* stats = dynamic_cast<const QCStatData*>(m_product->MapObject.get()))
        return std::make_unique<QCStatData>(*stats);
    if (const auto* spread = dynamic_cast<const SpreadData*>(m_product->MapObject.get()))
        return std::make_unique<SpreadData>(*spread);
    return nullptr;
}
