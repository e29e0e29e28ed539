/*
 * Reads a colour scale file into picks and settings, writes such a file, and turns picks into a
 * gradient for painting. The constructor has FlatXml parse the file and hands the elements one by
 * one to ReadElement, which fills the members by element name. Write is static and touches no
 * instance: it adjusts its own copy of the picks, builds the elements and leaves the output to
 * FlatXml. Element and attribute names must stay the same in both directions, or a written scale
 * loses data when read back.
 */
#include "widgets/ColorScaleDescription.h"

#include "base/FlatXml.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString RootName = "ColorScaleDescription";
/// The number sizes a table, and comes from a file.
constexpr int MostColors = 1 << 20;

ColorPick ReadPick(const XmlElement& element)
{
    // QColor is invalid when a level lies outside 0 to 255, so 300 is read as 255 and -5 as 0.
    // Text that is not a number also gives 0.
    const auto level = [&](const char* name) { return std::clamp(element.Value(name).toInt(), 0, 255); };
    return {static_cast<float>(element.Value("Pixel").toInt()), element.Value("ColorIndex").toInt(),
            element.Value("AbsoluteValue").toFloat(), QColor(level("Red"), level("Green"), level("Blue"))};
}

// QString::number keeps six significant digits by default, so 1234.5678 goes into the file as
// 1234.57.
XmlAttribute Real(const char* name, float value) { return {name, QString::number(value)}; }
XmlAttribute Integer(const char* name, int value) { return {name, QString::number(value)}; }

XmlElement ScaleTypeElement(const ColorScaleValues& values)
{
    // An automatic scale is written with undefined limits, whatever numbers the caller passed
    // along.
    const ColorScaleValues written = values.IsManual ? values : ColorScaleValues();
    return {"ScaleType",
            {{"Type", values.IsManual ? "ManualScale" : "AutoScale"},
             Real("MinValue", written.Minimum),
             Real("MaxValue", written.Maximum)}};
}

// Contour limits are narrowed to the scale's own range: with a range of 0 to 100, contours from
// -20 to 150 are written as 0 to 100. An increment of zero or less is written as undefined, and
// without contours all three numbers are.
XmlElement ContouringElement(const ColorScaleValues& values)
{
    const ColorScaleValues written = values.HasContours ? values : ColorScaleValues();
    return {"Contouring",
            {{"Type", values.HasContours ? "UseContour" : "NoUseContour"},
             Real("ContourInc", written.ContourIncrement > 0 ? written.ContourIncrement : UndefinedFloat),
             Real("ContourMinValue", std::max(written.Minimum, written.ContourMinimum)),
             Real("ContourMaxValue", std::min(written.Maximum, written.ContourMaximum))}};
}

XmlElement PickElement(const ColorPick& pick)
{
    return {"ColorPick",
            {Real("Pixel", pick.Pixel), Integer("ColorIndex", pick.ColorIndex),
             Integer("Red", pick.Color.red()), Integer("Green", pick.Color.green()),
             Integer("Blue", pick.Color.blue()), Real("AbsoluteValue", pick.AbsoluteValue)}};
}

/// The picks that have a value get those values in ascending order; the last gets the maximum.
void FitValuesToRange(std::vector<ColorPick>& picks, float minimum, float maximum)
{
    // With a range of 0 to 20, picks holding 30, undefined and 10 sort to 10 and 30, and end up as
    // 10, undefined and 20.
    std::vector<float> sorted;
    for (const ColorPick& pick : picks) {
        if (IsDefinedFloat(pick.AbsoluteValue))
            sorted.push_back(pick.AbsoluteValue);
    }
    std::ranges::sort(sorted);

    auto next = sorted.begin();
    for (ColorPick& pick : picks) {
        if (!IsDefinedFloat(pick.AbsoluteValue))
            continue;
        // Cannot run past the end, since both loops skip the same picks.
        const float value = *next++;
        // Stays defined when the minimum exceeds the maximum, which std::clamp does not allow.
        pick.AbsoluteValue = value > maximum ? maximum : std::max(value, minimum);
    }
    if (!picks.empty())
        picks.back().AbsoluteValue = maximum;
}

} // namespace

ColorScaleDescription::ColorScaleDescription(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        // A missing file is no error: the error text stays empty.
        SetDefaultScale();
        return;
    }
    FlatXml file;
    m_errorText = file.ReadUpToFault(path, RootName, "This is not a color scale description file").Reason;
    for (const XmlElement& element : file.Elements)
        ReadElement(element);
}

FileResult ColorScaleDescription::Write(const QString& path, std::vector<ColorPick> picks, int numberOfColors,
                                        const ColorScaleValues& values)
{
    if (values.IsManual) {
        FitValuesToRange(picks, values.Minimum, values.Maximum);
    } else {
        for (ColorPick& pick : picks)
            pick.AbsoluteValue = UndefinedFloat;
    }

    const QFileInfo place(path);
    FlatXml file{.Root = {RootName,
                          {{"Version", "1.0.0"},
                           {"Name", place.fileName()},
                           {"Location", place.path()},
                           {"Description", ""}}},
                 .Elements = {{"NumberOfColors", {Integer("Value", numberOfColors)}},
                              {"InterpolationType", {{"Value", "Linear"}}},
                              {"SegmentationType", {{"Value", "Continuous"}}},
                              ScaleTypeElement(values),
                              ContouringElement(values)}};
    // Picks keep their order through writing and reading. ColorTable depends on it, because it
    // joins each pick to the next.
    std::ranges::transform(picks, std::back_inserter(file.Elements), PickElement);
    return file.Write(path);
}

void ColorScaleDescription::SetDefaultScale()
{
    // Five picks 128 apart span the 512 colours. The last stands at 512, one past the highest
    // table index, so that the blend towards red runs up to index 511.
    m_numberOfColors = DefaultColorCount;
    m_interpolationType = "Linear";
    m_segmentationType = "Continuous";
    m_picks = {{0, 0, UndefinedFloat, QColor(15, 15, 255)},
               {0, 128, UndefinedFloat, QColor(15, 255, 255)},
               {0, 256, UndefinedFloat, QColor(30, 255, 30)},
               {0, 384, UndefinedFloat, QColor(255, 255, 15)},
               {0, 512, UndefinedFloat, QColor(255, 15, 15)}};
}

// An unknown name is passed over. A repeated setting replaces the earlier one, while each
// ColorPick element adds a pick.
void ColorScaleDescription::ReadElement(const XmlElement& element)
{
    if (element.Name == "NumberOfColors") {
        m_numberOfColors = std::clamp(element.Value("Value").toInt(), 0, MostColors);
    } else if (element.Name == "InterpolationType") {
        m_interpolationType = element.Value("Value");
    } else if (element.Name == "SegmentationType") {
        m_segmentationType = element.Value("Value");
    } else if (element.Name == "ScaleType") {
        m_values.IsManual = element.Value("Type") == "ManualScale";
        m_values.Minimum = element.Value("MinValue").toFloat();
        m_values.Maximum = element.Value("MaxValue").toFloat();
    } else if (element.Name == "Contouring") {
        m_values.HasContours = element.Value("Type") == "UseContour";
        m_values.ContourIncrement = element.Value("ContourInc").toFloat();
        m_values.ContourMinimum = element.Value("ContourMinValue").toFloat();
        m_values.ContourMaximum = element.Value("ContourMaxValue").toFloat();
    } else if (element.Name == "ColorPick") {
        m_picks.push_back(ReadPick(element));
    }
}

QLinearGradient ColorScaleGradient(const std::vector<ColorPick>& picks, int numberOfColors, QPointF start,
                                   QPointF end)
{
    QLinearGradient gradient(start, end);
    bool hasColor = false;
    for (const ColorPick& pick : picks) {
        // Gradient positions must lie between 0 and 1, and the division needs a count above zero.
        // Index 128 of 512 lands at 0.25.
        if (numberOfColors > 0 && IsWithin(pick.ColorIndex, 0, numberOfColors)) {
            gradient.setColorAt(static_cast<double>(pick.ColorIndex) / numberOfColors, pick.Color);
            hasColor = true;
        }
    }
    // A QGradient without stops paints from black to white, so white is set at both ends.
    if (!hasColor)
        gradient.setStops({{0, Qt::white}, {1, Qt::white}});
    return gradient;
}
