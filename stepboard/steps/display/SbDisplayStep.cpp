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
    QRectF DisplaySettings::*Rectangle;
    int Side; ///< x, y, width, height
};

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
    static const QRegularExpression digits("\\d");
    return name.split(digits).contains("File");
}

bool IsImageValue(const QString& name)
{
    return std::ranges::any_of(RectangleValues,
                               [&](const RectangleValue& value) { return name == value.Name; });
}

using Member = std::variant<QString DisplaySettings::*, bool DisplaySettings::*, int DisplaySettings::*,
                            float DisplaySettings::*>;

struct Setting
{
    const char* Name;
    Member Field;
};

// Every stored setting but the SPS rows and the image rectangles.
const Setting Settings[] = {
    {"Title", &DisplaySettings::Title},
    {"AttributeLabel", &DisplaySettings::AttributeLabel},
    {"UniqueTabName", &DisplaySettings::UniqueTabName},
    {"ColorScaleName", &DisplaySettings::ColorScaleName},
    {"MapFileName", &DisplaySettings::MapFileName},
    {"ImageFileName", &DisplaySettings::ImageFileName},
    {"SignalWindowFileName", &DisplaySettings::SignalWindowFileName},
    {"NoiseWindowFileName", &DisplaySettings::NoiseWindowFileName},
    {"AddDisplayTab", &DisplaySettings::AddDisplayTab},
    {"IsExpanding", &DisplaySettings::IsExpanding},
    {"MarkDeadTraces", &DisplaySettings::MarkDeadTraces},
    {"OnlyDisplayKilledRecords", &DisplaySettings::OnlyDisplayKilledRecords},
    {"AlsoDisplayKilledRecords", &DisplaySettings::AlsoDisplayKilledRecords},
    {"CaptureImages", &DisplaySettings::CaptureImages},
    {"SendImageViaFtp", &DisplaySettings::SendImageViaFtp},
    {"CaptureColorBar", &DisplaySettings::CaptureColorBar},
    {"PlotSNWindows", &DisplaySettings::PlotSNWindows},
    {"SetHorizontalManually", &DisplaySettings::SetHorizontalManually},
    {"SetHorizontalFromFile", &DisplaySettings::SetHorizontalFromFile},
    {"SetVerticalManually", &DisplaySettings::SetVerticalManually},
    {"SetVerticalFromFile", &DisplaySettings::SetVerticalFromFile},
    {"UseSPS", &DisplaySettings::UseSPS},
    {"LoadBackgroundImage", &DisplaySettings::LoadBackgroundImage},
    {"UseBackgroundImage", &DisplaySettings::UseBackgroundImage},
    {"PlotAverage", &DisplaySettings::PlotAverage},
    {"PlotMode", &DisplaySettings::PlotMode},
    {"PlotMedian", &DisplaySettings::PlotMedian},
    {"SetSaveToImage", &DisplaySettings::SetSaveToImage},
    {"SetSaveToBaf", &DisplaySettings::SetSaveToBaf},
    {"SetSaveToNImage", &DisplaySettings::SetSaveToNImage},
    {"SetNumberOfHorizontalLocations", &DisplaySettings::SetNumberOfHorizontalLocations},
    {"SetNumberOfVerticalLocations", &DisplaySettings::SetNumberOfVerticalLocations},
    {"TraceType", &DisplaySettings::TraceType},
    {"AmplitudeType", &DisplaySettings::AmplitudeType},
    {"TracePolarity", &DisplaySettings::TracePolarity},
    {"TraceOrientation", &DisplaySettings::TraceOrientation},
    {"PrimaryAnnotationIncr", &DisplaySettings::PrimaryAnnotationIncr},
    {"SecondaryAnnotationIncr", &DisplaySettings::SecondaryAnnotationIncr},
    {"TertiaryAnnotationIncr", &DisplaySettings::TertiaryAnnotationIncr},
    {"DisplayIncrement", &DisplaySettings::DisplayIncrement},
    {"NearOffsetChannel", &DisplaySettings::NearOffsetChannel},
    {"CaptureIncrement", &DisplaySettings::CaptureIncrement},
    {"CaptureQuality", &DisplaySettings::CaptureQuality},
    {"CaptureFormat", &DisplaySettings::CaptureFormat},
    {"AttributeHeader", &DisplaySettings::AttributeHeader},
    {"HorizontalAxisKey", &DisplaySettings::HorizontalAxisKey},
    {"VerticalAxisKey", &DisplaySettings::VerticalAxisKey},
    {"LineKey", &DisplaySettings::LineKey},
    {"LocationKey", &DisplaySettings::LocationKey},
    {"EastingKey", &DisplaySettings::EastingKey},
    {"NorthingKey", &DisplaySettings::NorthingKey},
    {"ElevationKey", &DisplaySettings::ElevationKey},
    {"ItsReferenceSystem", &DisplaySettings::ItsReferenceSystem},
    {"ItsScaleType", &DisplaySettings::ItsScaleType},
    {"IsExpanding", &DisplaySettings::IsExpanding},
    {"VerticalPixels", &DisplaySettings::VerticalPixels},
    {"HorizontalPixels", &DisplaySettings::HorizontalPixels},
    {"ItsAttributeType", &DisplaySettings::ItsAttributeType},
    {"ItsAcceptanceType", &DisplaySettings::ItsAcceptanceType},
    {"SNAvgPowHeader", &DisplaySettings::SNAvgPowHeader},
    {"SNAvgRMSHeader", &DisplaySettings::SNAvgRMSHeader},
    {"SNAvgAbsHeader", &DisplaySettings::SNAvgAbsHeader},
    {"NumberOfTracesWindow", &DisplaySettings::NumberOfTracesWindow},
    {"SaveNImage", &DisplaySettings::SaveNImage},
    {"NumberOfHorizontalLocations", &DisplaySettings::NumberOfHorizontalLocations},
    {"NumberOfVerticalLocations", &DisplaySettings::NumberOfVerticalLocations},
    {"WindowLength", &DisplaySettings::WindowLength},
    {"DisplayGain", &DisplaySettings::DisplayGain},
    {"TraceExcursion", &DisplaySettings::TraceExcursion},
    {"HorizontalScale", &DisplaySettings::HorizontalScale},
    {"VerticalScale", &DisplaySettings::VerticalScale},
    {"MapScale", &DisplaySettings::MapScale},
    {"ItsAcceptanceValue", &DisplaySettings::ItsAcceptanceValue},
    {"HorizontalMinimum", &DisplaySettings::HorizontalMinimum},
    {"HorizontalMaximum", &DisplaySettings::HorizontalMaximum},
    {"VerticalMinimum", &DisplaySettings::VerticalMinimum},
    {"VerticalMaximum", &DisplaySettings::VerticalMaximum},
};

void AddSetting(ParameterTable& table, DisplaySettings& settings, const QString& name)
{
    const auto found =
        std::ranges::find_if(Settings, [&](const Setting& setting) { return name == setting.Name; });
    Q_ASSERT(found != std::end(Settings));
    std::visit(
        [&](auto field) {
            ParameterTable::Entry& entry = table.Add(name, settings.*field, "display setting");
            if (name.startsWith("NumberOf") && name.endsWith("Locations"))
                entry.As(ParameterType::Float);
        },
        found->Field);
}

} // namespace

SbDisplayStep::SbDisplayStep(const StepInfo& info) : SbDisplay(info)
{
    HeaderNames = TraceHeaderShortNames();
    if (!HeaderNames.isEmpty())
        HeaderNames[0] = "Byte position";
}

QString SbDisplayStep::GetMapFileName() const
{
    if (!HasMapFile() || MapFileName.isEmpty() || QDir::isAbsolutePath(MapFileName) || !Project())
        return MapFileName;
    return Project()->MakeAbsolute(ProjectFolder::Survey, MapFileName);
}

std::shared_ptr<DisplayLink> SbDisplayStep::MakeLink(const SeismicData* source) const
{
    auto link = std::make_shared<DisplayLink>(Console(), *this, source);
    return link->IsValid() ? link : nullptr;
}

void SbDisplayStep::Describe(ParameterTable& table)
{
    DisplaySettings& s = *this;
    for (const char* const stored : StoredSettings()) {
        const QString name = stored;
        if (name == SpsFileRows) {
            table.AddPathRows(name, s.SpsFileNames, ProjectFolder::Survey, "SPS point file")
                .Matching(IsSpsFileRow);
            continue;
        }
        if (IsImageValue(name)) {
            const auto& value = *std::ranges::find_if(
                RectangleValues, [&](const RectangleValue& candidate) { return name == candidate.Name; });
            QRectF& rectangle = s.*value.Rectangle;
            const int side = value.Side;
            const bool always = !ImageOnlyWhenUsed();
            table
                .AddComputed<double>(
                    name, [&rectangle, side] { return Side(rectangle, side); },
                    [&s, &rectangle, side, always](double read) {
                        if (always || s.UseBackgroundImage)
                            SetSide(rectangle, side, static_cast<float>(read));
                    },
                    "background image rectangle")
                .WrittenIf(always || s.UseBackgroundImage);
            continue;
        }
        // Read only once UseBackgroundImage, which comes before it, has been read as true.
        if (name == "ImageFileName" && ImageOnlyWhenUsed()) {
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
        if (name == "ColorScaleName" && HasRelativeColorScale()) {
            table.AddPath(name, s.ColorScaleName, ProjectFolder::ColorScale, "colour scale file");
            continue;
        }
        if (name == "MapFileName" && HasMapFile()) {
            table.AddPath(name, s.MapFileName, ProjectFolder::Survey, "output map file");
            continue;
        }
        AddSetting(table, s, name);
    }
}
