/*
 * Tells a parameter table which settings of a display step a flow keeps and how each is read and
 * written. Describe walks the names from StoredSettings: SPS rows, image values and paths can get
 * entries of their own, and the rest go through AddSetting, which finds member, meaning and limits
 * in the Settings table. Entries refer to the step's own members, so the step must outlive their
 * use. The order of the names matters, because some image values are taken only after
 * UseBackgroundImage has been read as true. Map file paths are resolved and display links made
 * here too.
 */
#include "steps/display/SbDisplayStep.h"

#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/display/DisplayLink.h"
#include "voklib/seismic/TraceHeaderKey.h"

#include <QDir>
#include <QRegularExpression>

#include <variant>

namespace {

// The eight rectangle values, stored as doubles and kept to single precision.
struct RectangleValue
{
    const char* Name;
    // Picks the pixel or the geographic rectangle through a member pointer, so the table can be
    // constant and serve any step.
    QRectF DisplaySettings::*Rectangle;
    int Side; ///< x, y, width, height
};

// Four rows for each rectangle, in the order of the side codes. MinimumImageNorthing, for example,
// is side 1 of ImageGeographicRect, so it is read and set as that rectangle's y.
constexpr RectangleValue RectangleValues[] = {
    {"PixelX0", &DisplaySettings::ImagePixelRect, 0},
    {"PixelY0", &DisplaySettings::ImagePixelRect, 1},
    {"PixelWidth", &DisplaySettings::ImagePixelRect, 2},
    {"PixelHeight", &DisplaySettings::ImagePixelRect, 3},
    {"MinimumImageEasting", &DisplaySettings::ImageGeographicRect, 0},
    {"MinimumImageNorthing", &DisplaySettings::ImageGeographicRect, 1},
    {"GeographicImageWidth", &DisplaySettings::ImageGeographicRect, 2},
    {"GeographicImageHeight", &DisplaySettings::ImageGeographicRect, 3},
};

double Side(const QRectF& rectangle, int side)
{
    switch (side) {
    case 0: return rectangle.x();
    case 1: return rectangle.y();
    case 2: return rectangle.width();
    default: return rectangle.height();
    }
}

// x and y are moved, which keeps the size, where QRectF::setLeft would shift one edge and change
// the width: with x 0 and width 100, moveLeft(20) leaves the width at 100, while setLeft(20) would
// cut it to 80. So the four values can arrive in any order without spoiling one another.
void SetSide(QRectF& rectangle, int side, double value)
{
    switch (side) {
    case 0: rectangle.moveLeft(value); break;
    case 1: rectangle.moveTop(value); break;
    case 2: rectangle.setWidth(value); break;
    default: rectangle.setHeight(value); break;
    }
}

// A name whose pieces between digits include "File", as the SPS rows are.
bool IsSpsFileRow(const QString& name)
{
    // Each digit is a separator, and a piece must equal File exactly: File12Name gives File, an
    // empty piece and Name, and matches, whereas MapFileName has no digit, stays whole and does
    // not. The pattern is static so that it is compiled once, not for each name.
    static const QRegularExpression digits("\\d");
    return name.split(digits).contains("File");
}

bool IsImageValue(const QString& name)
{
    // Compares the text, case included. Describe relies on this test before it looks the name up a
    // second time and dereferences the result.
    return std::ranges::any_of(RectangleValues,
                               [&](const RectangleValue& value) { return name == value.Name; });
}

using Member = std::variant<QString DisplaySettings::*, bool DisplaySettings::*, int DisplaySettings::*,
                            float DisplaySettings::*>;

/// What a setting takes, on its row, where not every value of its type means something.
using TakesRule = void (*)(ParameterTable::Entry&);

// The rule functions share one signature so that a row of Settings can hold any of them as a plain
// pointer; each narrows the entry it is given.
void HeaderKey(ParameterTable::Entry& entry) { entry.Key(); }
void TwoCodes(ParameterTable::Entry& entry) { entry.OneOf({0, 1}); }
void ThreeCodes(ParameterTable::Entry& entry) { entry.OneOf({0, 1, 2}); }
void FourCodes(ParameterTable::Entry& entry) { entry.OneOf({0, 1, 2, 3}); }
void SixCodes(ParameterTable::Entry& entry) { entry.OneOf({0, 1, 2, 3, 4, 5}); }
// The sizes that the dialogs offer for a map, but for 0, which would make a map of no pixels.
void MapPixels(ParameterTable::Entry& entry) { entry.Between(1, 32000); }
// A count of records or a channel, whose values below 1 the display reads in a way of its own and warns of.
void EveryNth(ParameterTable::Entry& entry) { entry.Count(); }

// One row ties a stored name to a member of DisplaySettings, so a new plain setting needs a
// member, a row here and its name in StoredSettings, with no code in Describe.
struct Setting
{
    const char* Name;
    // A variant over four member types lets one table hold texts, flags, whole numbers and floats;
    // a member of another type needs a further alternative.
    Member Field;
    const char* Meaning;
    // Null means that AddSetting puts no value rule on the entry.
    TakesRule Takes = nullptr;
};

// Every stored setting but the SPS rows and the image rectangles.
const Setting Settings[] = {
    {"Title", &DisplaySettings::Title, "title of the display's window"},
    {"AttributeLabel", &DisplaySettings::AttributeLabel,
     "label of the attribute that the map or plot shows, after the title"},
    {"UniqueTabName", &DisplaySettings::UniqueTabName,
     "name of the display's own tab, where AddDisplayTab is on"},
    {"ColorScaleName", &DisplaySettings::ColorScaleName, "colour-scale file of the display"},
    {"MapFileName", &DisplaySettings::MapFileName, "map file (*.baf) that the map or plot is saved to"},
    {"ImageFileName", &DisplaySettings::ImageFileName, "background image file of the map"},
    {"SignalWindowFileName", &DisplaySettings::SignalWindowFileName,
     "window definition file of the signal window that PlotSNWindows draws"},
    {"NoiseWindowFileName", &DisplaySettings::NoiseWindowFileName,
     "window definition file of the noise window that PlotSNWindows draws"},
    {"AddDisplayTab", &DisplaySettings::AddDisplayTab,
     "show the display on a tab of its own, named UniqueTabName"},
    {"IsExpanding", &DisplaySettings::IsExpanding,
     "the map grows along the axis that its scale type does not fit: on for scale types 2 and 3"},
    {"MarkDeadTraces", &DisplaySettings::MarkDeadTraces, "mark the dead traces"},
    {"OnlyDisplayKilledRecords", &DisplaySettings::OnlyDisplayKilledRecords,
     "show only the records that the processing killed"},
    {"AlsoDisplayKilledRecords", &DisplaySettings::AlsoDisplayKilledRecords,
     "show the killed records as well as the others"},
    {"CaptureImages", &DisplaySettings::CaptureImages,
     "save a picture of the display as an image file every CaptureIncrement-th record shown, in CaptureFormat at CaptureQuality; the picture is drawn by a display host's window, and a job without a host captures none"},
    {"SendImageViaFtp", &DisplaySettings::SendImageViaFtp, "send each captured picture by FTP"},
    {"CaptureColorBar", &DisplaySettings::CaptureColorBar, "include the colour bar in the captured pictures"},
    {"PlotSNWindows", &DisplaySettings::PlotSNWindows,
     "draw the signal and noise windows of SignalWindowFileName and NoiseWindowFileName over the traces"},
    {"SetHorizontalManually", &DisplaySettings::SetHorizontalManually,
     "the horizontal range is HorizontalMinimum to HorizontalMaximum as typed"},
    {"SetHorizontalFromFile", &DisplaySettings::SetHorizontalFromFile,
     "the horizontal range was taken from SPS files into HorizontalMinimum and HorizontalMaximum"},
    {"SetVerticalManually", &DisplaySettings::SetVerticalManually,
     "the vertical range is VerticalMinimum to VerticalMaximum as typed"},
    {"SetVerticalFromFile", &DisplaySettings::SetVerticalFromFile,
     "the vertical range was taken from SPS files into VerticalMinimum and VerticalMaximum"},
    {"UseSPS", &DisplaySettings::UseSPS,
     "place the points at their locations in the SPS files of the File rows"},
    {"LoadBackgroundImage", &DisplaySettings::LoadBackgroundImage, "show a background image under the map"},
    {"UseBackgroundImage", &DisplaySettings::UseBackgroundImage,
     "the background image of ImageFileName is loaded and placed by the pixel and geographic rectangles"},
    {"PlotAverage", &DisplaySettings::PlotAverage, "plot the average of the statistic"},
    {"PlotMode", &DisplaySettings::PlotMode, "plot the mode of the statistic"},
    {"PlotMedian", &DisplaySettings::PlotMedian, "plot the median of the statistic"},
    {"SetSaveToImage", &DisplaySettings::SetSaveToImage, "save the map as an image (*.jpg)"},
    {"SetSaveToBaf", &DisplaySettings::SetSaveToBaf, "save the map in the map file format (*.baf)"},
    {"SetSaveToNImage", &DisplaySettings::SetSaveToNImage,
     "save the figure at every SaveNImage-th field file"},
    {"SetNumberOfHorizontalLocations", &DisplaySettings::SetNumberOfHorizontalLocations,
     "the horizontal range runs from the input's smallest value over NumberOfHorizontalLocations locations"},
    {"SetNumberOfVerticalLocations", &DisplaySettings::SetNumberOfVerticalLocations,
     "the vertical range runs from the input's smallest value over NumberOfVerticalLocations locations"},
    {"TraceType", &DisplaySettings::TraceType, "0 variable-area wiggles, 1 variable density", TwoCodes},
    {"AmplitudeType", &DisplaySettings::AmplitudeType,
     "0 true amplitudes, 1 relative, 2 automatic gain control over WindowLength", ThreeCodes},
    {"TracePolarity", &DisplaySettings::TracePolarity, "0 normal, 1 reversed", TwoCodes},
    {"TraceOrientation", &DisplaySettings::TraceOrientation, "0 right to left, 1 left to right", TwoCodes},
    {"PrimaryAnnotationIncr", &DisplaySettings::PrimaryAnnotationIncr,
     "annotation increment; kept in the flow, it has no effect on any display"},
    {"SecondaryAnnotationIncr", &DisplaySettings::SecondaryAnnotationIncr,
     "annotation increment; kept in the flow, it has no effect on any display"},
    {"TertiaryAnnotationIncr", &DisplaySettings::TertiaryAnnotationIncr,
     "annotation increment; kept in the flow, it has no effect on any display"},
    {"DisplayIncrement", &DisplaySettings::DisplayIncrement,
     "show every n-th record; below 1 it is taken as 1, with a warning", EveryNth},
    {"NearOffsetChannel", &DisplaySettings::NearOffsetChannel,
     "channel of the near trace, from 1; any value, one that names no channel of a record being "
     "warned of"},
    {"CaptureIncrement", &DisplaySettings::CaptureIncrement,
     "capture every n-th record shown, where CaptureImages is on; below 1 it is taken as 1, with a "
     "warning",
     EveryNth},
    {"CaptureQuality", &DisplaySettings::CaptureQuality,
     "quality of the captured pictures: 0 high, 1 medium, 2 low", ThreeCodes},
    {"CaptureFormat", &DisplaySettings::CaptureFormat, "format of the captured pictures: 0 BMP, 1 JPG, 2 PNG",
     ThreeCodes},
    {"AttributeHeader", &DisplaySettings::AttributeHeader,
     "header key of the attribute shown; of the receiver spread, the status header that it watches",
     HeaderKey},
    {"HorizontalAxisKey", &DisplaySettings::HorizontalAxisKey, "header key along the horizontal axis",
     HeaderKey},
    {"VerticalAxisKey", &DisplaySettings::VerticalAxisKey, "header key along the vertical axis", HeaderKey},
    {"LineKey", &DisplaySettings::LineKey, "header key of the mapped points' line", HeaderKey},
    {"LocationKey", &DisplaySettings::LocationKey, "header key of the mapped points' location", HeaderKey},
    {"EastingKey", &DisplaySettings::EastingKey, "header key of the mapped points' easting", HeaderKey},
    {"NorthingKey", &DisplaySettings::NorthingKey, "header key of the mapped points' northing", HeaderKey},
    {"ElevationKey", &DisplaySettings::ElevationKey, "header key of the mapped points' elevation", HeaderKey},
    {"ItsReferenceSystem", &DisplaySettings::ItsReferenceSystem,
     "0 acquisition axes (line and location), 1 geographic axes (easting and northing)", TwoCodes},
    {"ItsScaleType", &DisplaySettings::ItsScaleType,
     "0 fit the view, 1 fit HorizontalPixels by VerticalPixels, 2 fit the vertical, 3 fit the horizontal",
     FourCodes},
    {"IsExpanding", &DisplaySettings::IsExpanding,
     "the map grows along the axis that its scale type does not fit: on for scale types 2 and 3"},
    {"VerticalPixels", &DisplaySettings::VerticalPixels, "height of the map in pixels, for scale type 1",
     MapPixels},
    {"HorizontalPixels", &DisplaySettings::HorizontalPixels, "width of the map in pixels, for scale type 1",
     MapPixels},
    {"ItsAttributeType", &DisplaySettings::ItsAttributeType,
     "statistic of each point's traces: 0 RMS amplitude, 1 average magnitude, 2 median magnitude, 3 largest magnitude",
     FourCodes},
    {"ItsAcceptanceType", &DisplaySettings::ItsAcceptanceType,
     "how a receiver's status header is compared with ItsAcceptanceValue: 0 >, 1 >=, 2 <, 3 <=, 4 =, 5 !=",
     SixCodes},
    {"SNAvgPowHeader", &DisplaySettings::SNAvgPowHeader, "header key of the signal-to-noise average power",
     HeaderKey},
    {"SNAvgRMSHeader", &DisplaySettings::SNAvgRMSHeader, "header key of the signal-to-noise RMS value",
     HeaderKey},
    {"SNAvgAbsHeader", &DisplaySettings::SNAvgAbsHeader,
     "header key of the signal-to-noise average absolute value", HeaderKey},
    {"NumberOfTracesWindow", &DisplaySettings::NumberOfTracesWindow,
     "records in the moving window of the line plot; below 1 it is taken as 1, with a warning", EveryNth},
    {"SaveNImage", &DisplaySettings::SaveNImage,
     "n of SetSaveToNImage: a figure every n-th field file; below 1 it is taken as 1, with a warning",
     EveryNth},
    {"NumberOfHorizontalLocations", &DisplaySettings::NumberOfHorizontalLocations,
     "locations of the horizontal range, where SetNumberOfHorizontalLocations is on; kept in the flow, it "
     "has no effect on what the display shows"},
    {"NumberOfVerticalLocations", &DisplaySettings::NumberOfVerticalLocations,
     "locations of the vertical range, where SetNumberOfVerticalLocations is on; kept in the flow, it has "
     "no effect on what the display shows"},
    {"WindowLength", &DisplaySettings::WindowLength,
     "gain-control window, ms, for AmplitudeType 2; kept in the flow, it has no effect on what the display shows"},
    {"DisplayGain", &DisplaySettings::DisplayGain,
     "gain of the display; kept in the flow, it has no effect on what the display shows"},
    {"TraceExcursion", &DisplaySettings::TraceExcursion,
     "excursion of the wiggles; kept in the flow, it has no effect on what the display shows"},
    {"HorizontalScale", &DisplaySettings::HorizontalScale,
     "traces per length unit across a trace display; kept in the flow, it has no effect on what the display shows"},
    {"VerticalScale", &DisplaySettings::VerticalScale,
     "length units per second down a trace display; kept in the flow, it has no effect on what the display shows"},
    {"MapScale", &DisplaySettings::MapScale,
     "scale of the axis that the scale type does not fit; kept in the flow, it has no effect on what the display shows"},
    {"ItsAcceptanceValue", &DisplaySettings::ItsAcceptanceValue,
     "value that a receiver's status header is compared with; any value"},
    {"HorizontalMinimum", &DisplaySettings::HorizontalMinimum,
     "start of the horizontal range; 1e9 where it is not set"},
    {"HorizontalMaximum", &DisplaySettings::HorizontalMaximum,
     "end of the horizontal range; -1e9 where it is not set"},
    {"VerticalMinimum", &DisplaySettings::VerticalMinimum,
     "start of the vertical range; 1e9 where it is not set"},
    {"VerticalMaximum", &DisplaySettings::VerticalMaximum,
     "end of the vertical range; -1e9 where it is not set"},
};

void AddSetting(ParameterTable& table, DisplaySettings& settings, const QString& name)
{
    const auto found =
        std::ranges::find_if(Settings, [&](const Setting& setting) { return name == setting.Name; });
    // The name must have a row in Settings: `found` is dereferenced below, and Q_ASSERT checks
    // this in debug builds alone. A name added to StoredSettings that Describe does not handle
    // itself therefore needs its row at the same time.
    Q_ASSERT(found != std::end(Settings));
    // The visitor is compiled once for each member type, so Add receives the real member with its
    // real type and no switch on types is needed.
    std::visit(
        [&](auto field) {
            ParameterTable::Entry& entry = table.Add(name, settings.*field, found->Meaning);
            // NumberOfHorizontalLocations and NumberOfVerticalLocations are declared as Float
            // whatever the type of their members. Both ends of the name are tested, because
            // NumberOfTracesWindow starts the same way and must keep its own type.
            if (name.startsWith("NumberOf") && name.endsWith("Locations"))
                entry.As(ParameterType::Float);
            if (found->Takes)
                found->Takes(entry);
        },
        found->Field);
}

} // namespace

SbDisplayStep::SbDisplayStep(const StepInfo& info) : SbDisplay(info)
{
    HeaderNames = TraceHeaderShortNames();
    // The first name is replaced, not removed, so the other names keep their positions and an
    // index into the list still means the same header. An empty list has no first entry to
    // replace.
    if (!HeaderNames.isEmpty())
        HeaderNames[0] = "Byte position";
}

QString SbDisplayStep::GetMapFileName() const
{
    // The stored text is returned as it is when the step has no map file, the name is empty or
    // absolute, or there is no project to resolve it against. Otherwise maps/qc.baf becomes a path
    // in the project's survey folder, while the member itself stays relative. An empty name is
    // returned early, so that ShownMapFile can tell that there is no file.
    if (!HasMapFile() || MapFileName.isEmpty() || QDir::isAbsolutePath(MapFileName) || !Project())
        return MapFileName;
    return Project()->MakeAbsolute(ProjectFolder::Survey, MapFileName);
}

std::shared_ptr<DisplayLink> SbDisplayStep::MakeLink(const SeismicData* source) const
{
    auto link = std::make_shared<DisplayLink>(Console(), *this, source);
    // An invalid link is released here and the caller gets null, so callers must test the pointer
    // before use.
    return link->IsValid() ? link : nullptr;
}

void SbDisplayStep::Describe(ParameterTable& table)
{
    // The lambdas below capture `s` and `rectangle` by reference, which binds them to the step's
    // members and not to these local names, so they stay usable after Describe returns, as long as
    // the step lives.
    DisplaySettings& s = *this;
    for (const char* const stored : StoredSettings()) {
        const QString name = stored;
        // The SPS rows are one name in StoredSettings but may be several rows in a flow, so their
        // entry carries a test for row names.
        if (name == SpsFileRows) {
            table.AddPathRows(name, s.SpsFileNames, ProjectFolder::Survey, "SPS point file")
                .Matching(IsSpsFileRow);
            continue;
        }
        if (IsImageValue(name)) {
            // The lookup cannot miss, because IsImageValue has just searched the same table for
            // the same name; that is why the result is dereferenced without a check.
            const auto& value = *std::ranges::find_if(
                RectangleValues, [&](const RectangleValue& candidate) { return name == candidate.Name; });
            QRectF& rectangle = s.*value.Rectangle;
            const int side = value.Side;
            // Where the image is not limited to being in use, the rectangles are read and written
            // whatever UseBackgroundImage says; otherwise both depend on it.
            const bool always = !ImageOnlyWhenUsed();
            table
                .AddComputed<double>(
                    name, [&rectangle, side] { return Side(rectangle, side); },
                    [&s, &rectangle, side, always](double read) {
                        // The flag is tested when a value is read, so UseBackgroundImage must come
                        // before the rectangles in StoredSettings where they depend on it; until
                        // it is true, a value read is dropped. The cast rounds to single
                        // precision: 5500000.3 becomes 5500000.5, because floats of that size are
                        // 0.5 apart.
                        if (always || s.UseBackgroundImage)
                            SetSide(rectangle, side, static_cast<float>(read));
                    },
                    "background image rectangle")
                .WrittenIf(always || s.UseBackgroundImage);
            continue;
        }
        // Read only once UseBackgroundImage, which comes before it, has been read as true.
        if (name == "ImageFileName" && ImageOnlyWhenUsed()) {
            // WrittenIf takes the flag as it stands when Describe runs, while the setter looks at
            // it anew for each value read.
            table
                .AddComputed<QString>(
                    name, [&s] { return s.ImageFileName; },
                    [&s](const QString& read) {
                        if (s.UseBackgroundImage)
                            s.ImageFileName = read;
                    },
                    "background image file")
                .WrittenIf(s.UseBackgroundImage);
            continue;
        }
        // A step with relative colour scales gets a path entry tied to the colour-scale folder;
        // for others the condition fails and the name reaches AddSetting as plain text.
        if (name == "ColorScaleName" && HasRelativeColorScale()) {
            table.AddPath(name, s.ColorScaleName, ProjectFolder::ColorScale, "colour scale file");
            continue;
        }
        // Same condition as in GetMapFileName, so a name kept relative to the survey folder is
        // also resolved against it.
        if (name == "MapFileName" && HasMapFile()) {
            table.AddPath(name, s.MapFileName, ProjectFolder::Survey, "output map file");
            continue;
        }
        // The special cases above must come first: ColorScaleName, MapFileName and ImageFileName
        // have rows in Settings too and would otherwise be entered as plain text.
        AddSetting(table, s, name);
    }
}
