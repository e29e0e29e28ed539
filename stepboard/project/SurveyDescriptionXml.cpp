/*
 * Reads and writes the survey file, and answers questions about its parameters, from one set of
 * section functions. Each section names its keys and members to whatever visitor it is given: one
 * stores texts in the record, one produces XML elements, one collects help entries, and one hands
 * each member to a callback. The comparison and filtering functions are built on the last and on
 * the writer. Several keys may stand for one member, so code that must recognise a member goes by
 * its address, not by its key.
 */
#include "project/SurveyDescriptionXml.h"

#include "base/FlatXml.h"
#include "project/SurveyRecord.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <ranges>
#include <set>

namespace {

constexpr const char* RootName = "SurveyDescription";
constexpr const char* ParameterName = "Parameter";
constexpr const char* Unassigned = "Unassigned";
constexpr int AllDigits = QLocale::FloatingPointShortest;

// One text gives the first value, and every other text the second.
template <typename Value>
struct TwoWay
{
    Value First;
    const char* FirstText;
    Value Second;
    const char* SecondText;
};

constexpr TwoWay<bool> Flag{true, "true", false, "false"};
constexpr TwoWay<bool> Handedness{true, "RightHanded", false, "LeftHanded"};
constexpr TwoWay<BinReference> BinChoice{BinReference::Center, "BinCenter", BinReference::Corner,
                                         "BinCorner"};

constexpr CodeTexts<LayoutMethod, 3> OrientationTexts{
    .Rows = {{{LayoutMethod::OriginAndInlineAzimuth, "Origin+InlineAzimuth"},
              {LayoutMethod::OriginAndCrosslineAzimuth, "Origin+CrosslineAzimuth"},
              {LayoutMethod::ThreeCorners, "ThreeCorners"}}},
    .OtherText = ""};
// Shares its codes with the table above: 0 is "WeightedSum" here and "Origin+InlineAzimuth" there.
// Which text is right depends on the key being written. Code 2 has no row here and gives an empty
// text, which the reader ignores.
constexpr CodeTexts<LayoutMethod, 2> LineFitTexts{
    .Rows = {{{LayoutMethod::WeightedSum, "WeightedSum"}, {LayoutMethod::ManualLinear, "ManualLinear"}}},
    .OtherText = ""};

// The sections of the file, in written order, with the decimals of their reals, their units and their
// meanings: the one table of the survey's parameters, from which the reader, the writer and the help page
// all take them. `file` is the reader, the writer or a describer below.

constexpr const char* Length = "project units";
constexpr const char* Degrees = "degrees";
constexpr const char* NoUnit = "";

// `file` can be any class with these method names, and `survey` may be const or not. A parameter
// added to a section reaches the reader, the writer and the help at once. A new kind of parameter
// needs its method in each visitor. Keys are saved in files, so renaming one makes older files
// lose that value on reading.
void General(auto& file, auto& survey)
{
    file.Text("ProjectName", survey.ProjectName, "the project's name");
    file.Folder("ProjectRootDirectory", survey.ProjectRootDirectory, "the project's root folder");
    file.Folder("SurveyRootDirectory", survey.SurveyRootDirectory, "the survey's root folder");
    file.Text("SpsBaseMap", survey.SpsBaseMap, "the SPS base map file");
    file.Text("SpsElevationMap", survey.SpsElevationMap, "the SPS elevation map file");
    file.Text("SpsFoldMap", survey.SpsFoldMap, "the SPS fold map file");
    file.Text("SpsOffsetMap", survey.SpsOffsetMap, "the SPS offset map file");
    file.Text("SpsAzimuthMap", survey.SpsAzimuthMap, "the SPS azimuth map file");
    file.List("SpsSourceRecord", survey.SpsSourceRecord, "an SPS source (point) record file");
    file.List("VspSpsSourceRecord", survey.VspSpsSourceRecord, "a VSP SPS source record file");
    file.List("SpsReceiverRecord", survey.SpsReceiverRecord, "an SPS receiver (point) record file");
    file.List("VspSpsReceiverRecord", survey.VspSpsReceiverRecord, "a VSP SPS receiver record file");
    file.List("SpsRelationRecord", survey.SpsRelationRecord, "an SPS relation record file");
    file.List("VspSpsRelationRecord", survey.VspSpsRelationRecord, "a VSP SPS relation record file");
    file.Choice("SurveyIsDefined", survey.SurveyIsDefined, Flag,
                "the survey has been described; reading a survey file always sets it");
    file.Code("SurveyOrientationMethod", survey.SurveyOrientationMethod, OrientationTexts,
              "how the 3-D grid is laid out");
    file.Choice("BinDefinition", survey.BinDefinition, BinChoice,
                "whether the grid's origin is the centre or the corner of its first bin");
    file.Choice("CoordinateOrientation", survey.CoordinateOrientation, Handedness,
                "the handedness of the grid's inline and crossline directions");
    file.Code("SurveyDimension", survey.SurveyDimension, SurveyTypeTexts,
              "the kind of survey; the project description's dimension takes its place when the project "
              "opens");
    file.Choice("DefinesTomoModel", survey.DefinesTomoModel, Flag, "a tomography model is described");
}

void LineEnds(auto& file, auto& survey)
{
    file.Real("StartLineEasting", survey.StartLineEasting, 4, Length,
              "easting of the line's start; also sets OriginEasting, where the file does not give it");
    file.Real("StartLineNorthing", survey.StartLineNorthing, 4, Length,
              "northing of the line's start; also sets OriginNorthing, where the file does not give it");
    file.Real("EndLineEasting", survey.EndLineEasting, 4, Length, "easting of the line's end");
    file.Real("EndLineNorthing", survey.EndLineNorthing, 4, Length, "northing of the line's end");
}

void OffsetRange(auto& file, auto& survey)
{
    file.Real("MinimumOffset", survey.MinimumOffset, 2, Length, "the smallest offset of the survey");
    file.Real("MaximumOffset", survey.MaximumOffset, 2, Length, "the largest offset of the survey");
}

void StraightLine(auto& file, auto& survey)
{
    LineEnds(file, survey);
    // The same member as "FirstInline" in the grid section, just as "FirstMidpoint" below is the
    // grid's "FirstCrossline". Changing one changes the other.
    file.Integer("LineNumber", survey.FirstInline, "the line's number");
    file.Real("LineAzimuth", survey.LineAzimuth, 6, Degrees,
              "the line's azimuth; where the file does not give them, also sets InlineSine to 1 and "
              "InlineCosine to 0");
    file.Integer("FirstMidpoint", survey.FirstCrossline, "the number of the first CMP (midpoint) bin");
    file.Integer("MidpointIncrement", survey.MidpointIncrement, "the increment of the CMP numbers");
    file.Real(
        "MidpointDimension", survey.MidpointDimension, 2, Length,
        "the CMP bin size along the line; where the file does not give them, also sets InlineBinSize to the "
        "same and CrosslineBinSize to 0");
    OffsetRange(file, survey);
    file.Real("InlineSine", survey.InlineSine, 6, NoUnit, "sine of the inline direction");
    file.Real("InlineCosine", survey.InlineCosine, 6, NoUnit, "cosine of the inline direction");
}

void CrookedLine(auto& file, auto& survey)
{
    file.Text("LineDefinition", survey.LineDefinition,
              "the line-definition card of the crooked line, relative to the project folder");
    LineEnds(file, survey);
    // Goes to the member that General() also writes as "SurveyOrientationMethod". A line fitted
    // with ManualLinear, code 1, is therefore written first as "Origin+CrosslineAzimuth" and here
    // as "ManualLinear"; both texts read back as code 1.
    file.Code("LineFitMethod", survey.SurveyOrientationMethod, LineFitTexts,
              "how the crooked line is fitted");
    file.Integer("NumberOfPoints", survey.NumberOfPoints, "line fit: the number of points");
    file.Integer("NumberOfSplineNodes", survey.NumberOfSplineNodes, "line fit: the number of spline nodes");
    file.Real("SpreadWeight", survey.SpreadWeight, 2, NoUnit, "line fit: the spread weight");
    file.Real("InlineDimension", survey.InlineDimension, 2, Length, "the bin size along the crooked line");
    // With 'g' the 6 counts significant digits, not decimals, and trailing zeros are dropped: 12.5
    // is written as "12.5", not "12.500000".
    file.Real("CrosslineDimension", survey.CrosslineDimension, 6, Length,
              "the bin size across the crooked line", 'g');
    file.Integer("LineNumber", survey.FirstInline, "the line's number");
    file.Integer("FirstCrossline", survey.FirstCrossline, "the number of the first bin along the line");
    file.Integer("CrosslineIncrement", survey.CrosslineIncrement, "the increment of the bin numbers");
    OffsetRange(file, survey);
}

void Grid(auto& file, auto& survey)
{
    file.Real("OriginEasting", survey.OriginEasting, 4, Length,
              "easting of the grid's origin, its corner one");
    file.Real("OriginNorthing", survey.OriginNorthing, 4, Length, "northing of the grid's origin");
    file.Real("CornerTwoEasting", survey.CornerTwoEasting, 4, Length,
              "easting of corner two: crossline numbers grow from the origin towards it");
    file.Real("CornerTwoNorthing", survey.CornerTwoNorthing, 4, Length, "northing of corner two");
    file.Real("CornerThreeEasting", survey.CornerThreeEasting, 4, Length,
              "easting of corner three: inline numbers grow from the origin towards it");
    file.Real("CornerThreeNorthing", survey.CornerThreeNorthing, 4, Length, "northing of corner three");
    file.Real("CornerFourEasting", survey.CornerFourEasting, 4, Length, "easting of corner four");
    file.Real("CornerFourNorthing", survey.CornerFourNorthing, 4, Length, "northing of corner four");
    file.Real("InlineAzimuth", survey.InlineAzimuth, 6, Degrees, "azimuth from the origin to corner two");
    file.Real("InlineRange", survey.InlineRange, 4, Length,
              "the grid's extent from the origin to corner two");
    file.Real("InlineOffset", survey.InlineOffset, 4, Length, "the grid's offset along the inlines");
    file.Real("CrosslineAzimuth", survey.CrosslineAzimuth, 6, Degrees,
              "azimuth from the origin to corner three");
    file.Real("CrosslineRange", survey.CrosslineRange, 4, Length,
              "the grid's extent from the origin to corner three");
    file.Real("CrosslineOffset", survey.CrosslineOffset, 4, Length, "the grid's offset along the crosslines");
    file.Real("InlineBinSize", survey.InlineBinSize, 4, Length,
              "the bin size along an inline, from one crossline to the next");
    file.Integer("FirstInline", survey.FirstInline,
                 "the number of the first inline, the one through the origin");
    file.Integer("InlineIncrement", survey.InlineIncrement, "the increment of the inline numbers");
    file.Real("CrosslineBinSize", survey.CrosslineBinSize, 4, Length,
              "the bin size along a crossline, from one inline to the next");
    file.Integer("FirstCrossline", survey.FirstCrossline,
                 "the number of the first crossline, the one through the origin");
    file.Integer("CrosslineIncrement", survey.CrosslineIncrement, "the increment of the crossline numbers");
    file.Real("InlineSine", survey.InlineSine, 6, NoUnit, "sine of the inline direction");
    file.Real("InlineCosine", survey.InlineCosine, 6, NoUnit, "cosine of the inline direction");
    OffsetRange(file, survey);
}

void Well(auto& file, auto& survey)
{
    // An empty well name is written as "Unassigned"; the other texts are written empty.
    file.Text("WellName", survey.WellName, "the VSP well's name", Unassigned);
    file.Integer("WellNumber", survey.WellNumber, "the VSP well's number");
    file.Real("WellEasting", survey.WellEasting, 4, Length, "easting of the well");
    file.Real("WellNorthing", survey.WellNorthing, 4, Length, "northing of the well");
    file.Real("KellyBushing", survey.KellyBushing, 4, Length, "elevation of the kelly bushing");
    file.Real("GroundElevation", survey.GroundElevation, 4, Length, "elevation of the ground at the well");
    file.Real("SeismicReferenceDatum", survey.SeismicReferenceDatum, 4, Length,
              "the seismic reference datum");
    file.Real("MeanSeaLevel", survey.MeanSeaLevel, 4, Length, "the mean sea level");
}

void Tomography(auto& file, auto& survey)
{
    file.Text("FirstBreaks", survey.FirstBreaks, "the tomography model's first-break file");
    file.Text("LayerDefinition", survey.LayerDefinition, "the tomography model's layer definition file");
    file.Text("SourceStatics", survey.SourceStatics, "the tomography model's source statics file");
    file.Text("ReceiverStatics", survey.ReceiverStatics, "the tomography model's receiver statics file");
    file.Real("TomoModelCornerOneEasting", survey.TomoModelCornerOneEasting, 2, Length,
              "easting of the model's corner one");
    file.Real("TomoModelCornerOneNorthing", survey.TomoModelCornerOneNorthing, 2, Length,
              "northing of the model's corner one");
    file.Real("TomoModelCornerTwoEasting", survey.TomoModelCornerTwoEasting, 2, Length,
              "easting of the model's corner two");
    file.Real("TomoModelCornerTwoNorthing", survey.TomoModelCornerTwoNorthing, 2, Length,
              "northing of the model's corner two");
    file.Real("TomoModelCornerThreeEasting", survey.TomoModelCornerThreeEasting, 2, Length,
              "easting of the model's corner three");
    file.Real("TomoModelCornerThreeNorthing", survey.TomoModelCornerThreeNorthing, 2, Length,
              "northing of the model's corner three");
    file.Real("TomoModelCornerFourEasting", survey.TomoModelCornerFourEasting, 2, Length,
              "easting of the model's corner four");
    file.Real("TomoModelCornerFourNorthing", survey.TomoModelCornerFourNorthing, 2, Length,
              "northing of the model's corner four");
    file.Real("TomoModelInlineLength", survey.TomoModelInlineLength, 2, Length,
              "the model's length along the inlines");
    file.Real("TomoModelCrosslineLength", survey.TomoModelCrosslineLength, 2, Length,
              "the model's length along the crosslines");
    file.Real("TomoModelDepth", survey.TomoModelDepth, 2, Length, "the model's depth");
    file.Real("TomoModelDepthDimension", survey.TomoModelDepthDimension, 2, Length,
              "the model's cell height");
    file.Real("TomoModelInlineDimension", survey.TomoModelInlineDimension, 2, Length,
              "the model's cell size along the inlines");
    file.Real("TomoModelCrosslineDimension", survey.TomoModelCrosslineDimension, 2, Length,
              "the model's cell size along the crosslines");
}

// Written only when they are assigned.
void Optional(auto& file, auto& survey)
{
    file.Integer("FirstBin", survey.FirstBin, "the first bin number");
    file.Integer("BinInterval", survey.BinInterval, "the bin number interval");
    file.Real("TomoModelDatum", survey.TomoModelDatum, AllDigits, Length, "the tomography model's datum");
    file.Real("TomoModelWeatheringVelocity", survey.TomoModelWeatheringVelocity, AllDigits,
              "project units a second", "the tomography model's weathering velocity");
}

class ParameterReader
{
public:
    // Visiting the sections here reads nothing; it registers one setter for each key. The setters
    // hold references into the record, so the record must outlive the reader and stay in place.
    // Sections of all survey kinds are registered, whatever the record's dimension, because that
    // may itself come from the file. A key that occurs in several sections is registered again,
    // which is harmless while it names the same member each time.
    explicit ParameterReader(SurveyRecord& survey) : m_survey(survey)
    {
        General(*this, survey);
        StraightLine(*this, survey);
        CrookedLine(*this, survey);
        Grid(*this, survey);
        Well(*this, survey);
        Tomography(*this, survey);
        Optional(*this, survey);
    }

    // The names of the attributes do not count: one that holds a key is followed by its value.
    void Read(const std::vector<XmlAttribute>& attributes)
    {
        // Stops one short of the end, so a key always has a value after it, and an empty list is
        // left at once. Both shapes that the writer makes fit: Name and Value for a single value,
        // Type and Name for a list item.
        for (std::size_t index = 0; index + 1 < attributes.size(); ++index) {
            const QString& key = attributes[index].Value;
            if (!m_setters.contains(key))
                continue;
            // Steps over the value, so that a text which happens to equal a key is not taken for
            // one. In Name="ProjectName" Value="LineNumber", the second text is just the project's
            // name.
            const QString& text = attributes[++index].Value;
            // The setter runs before the implied members are set, since they copy what it has just
            // stored: a "MidpointDimension" of 12.5 must be in the record before it can become the
            // "InlineBinSize".
            m_setters[key](text);
            // A key whose value is "Unassigned" does not count as given. It implies nothing for
            // other members and does not stop a later key from implying a value for it.
            if (text != Unassigned) {
                m_given.insert(key);
                SetImpliedMembers(key);
            }
        }
    }

    void Text(const char* key, QString& member, const char*, const char* = "")
    {
        m_setters[key] = [&member](const QString& text) { member = text; };
    }

    void Folder(const char* key, QString& member, const char*)
    {
        m_setters[key] = [&member](QString text) { member = text.replace('\\', '/'); };
    }

    void List(const char* key, QStringList& member, const char*)
    {
        // Adds to the list, so repeated elements build it up in file order. Items already in the
        // record stay in front.
        m_setters[key] = [&member](const QString& text) { member << text; };
    }

    void Integer(const char* key, int& member, const char*)
    {
        // Text that is not a whole number, such as "12.5", becomes 0 and not the undefined value.
        // Only the exact word "Unassigned" gives that.
        m_setters[key] = [&member](const QString& text) {
            member = text == Unassigned ? UndefinedInt : text.toInt();
        };
    }

    void Real(const char* key, double& member, int, const char*, const char*, char = 'f')
    {
        m_setters[key] = [&member](const QString& text) {
            const double number = text == Unassigned ? UndefinedDouble : text.toDouble();
            member = std::isfinite(number) ? number : 0;
        };
    }

    void Choice(const char* key, auto& member, const auto& choice, const char*)
    {
        // The choice is captured by value and the member by reference. Any text but the first one
        // selects the second value, so "True" reads as false for a flag.
        m_setters[key] = [&member, choice](const QString& text) {
            member = text == choice.FirstText ? choice.First : choice.Second;
        };
    }

    void Code(const char* key, auto& member, const auto& texts, const char*)
    {
        // Differs from Choice: a text that is not in the table leaves the member alone.
        m_setters[key] = [&member, texts](const QString& text) { texts.Read(text, member); };
    }

private:
    // A line is also a grid of one row. What the file gives itself stands, wherever it stands in the file.
    void SetImpliedMembers(const QString& key)
    {
        // Works for either order in the file. If "LineAzimuth" comes first, the sine becomes 1 and
        // a later "InlineSine" of 0.5 overwrites it. If "InlineSine" comes first, it is already in
        // m_given and the 1 is not stored.
        const auto imply = [this](const char* implied, double& member, double value) {
            if (!m_given.contains(implied))
                member = value;
        };
        if (key == "StartLineEasting") {
            imply("OriginEasting", m_survey.OriginEasting, m_survey.StartLineEasting);
        } else if (key == "StartLineNorthing") {
            imply("OriginNorthing", m_survey.OriginNorthing, m_survey.StartLineNorthing);
        } else if (key == "LineAzimuth") {
            imply("InlineSine", m_survey.InlineSine, 1);
            imply("InlineCosine", m_survey.InlineCosine, 0);
        } else if (key == "MidpointDimension") {
            imply("InlineBinSize", m_survey.InlineBinSize, m_survey.MidpointDimension);
            imply("CrosslineBinSize", m_survey.CrosslineBinSize, 0);
        }
    }

    SurveyRecord& m_survey;
    // Keys that have had an assigned value so far. It has to last for the whole file, so one
    // reader must serve all the elements.
    QSet<QString> m_given;
    QHash<QString, std::function<void(const QString&)>> m_setters;
};

class ParameterWriter
{
public:
    std::vector<XmlElement> Elements;
    // Decides what becomes of an unassigned number: written as "Unassigned" when false, left out
    // when true. It affects the calls made after it is set.
    bool SkipsUnassigned = false;

    void Text(const char* key, const QString& text, const char* = "", const char* whenEmpty = "")
    {
        // The first attribute is called "Name" here and "Type" for a list item. The reader ignores
        // the difference, but SurveyParameterTexts uses it to tell the two apart.
        Elements.push_back({ParameterName, {{"Name", key}, {"Value", text.isEmpty() ? whenEmpty : text}}});
    }

    void Folder(const char* key, const QString& path, const char*) { Text(key, path); }

    void List(const char* key, const QStringList& items, const char*)
    {
        // One element for each item, so an empty list leaves no trace in the file.
        for (const QString& item : items)
            Elements.push_back({ParameterName, {{"Type", key}, {"Name", item}}});
    }

    void Integer(const char* key, int value, const char* = "") { Number(key, value, QString::number(value)); }

    /// With more digits than `precision` where the value needs them to be read back: a bin of 3.125 m
    /// must not become 3.13.
    void Real(const char* key, double value, int precision, const char*, const char*, char format = 'f')
    {
        QString text = QString::number(value, format, precision);
        // Compares what would be read back with the value itself. With 2 decimals, 12.5 gives
        // "12.50", which reads back equal and stays; 3.125 does not survive the rounding and is
        // written as "3.125". Values that are not finite are kept out, since NaN is unequal even
        // to itself.
        if (std::isfinite(value) && text.toDouble() != value)
            text = QString::number(value, format, AllDigits);
        Number(key, value, text);
    }

    void Choice(const char* key, auto value, const auto& choice, const char* = "")
    {
        Text(key, value == choice.First ? choice.FirstText : choice.SecondText);
    }

    void Code(const char* key, auto value, const auto& texts, const char* = "")
    {
        // A code without a row gives the table's OtherText. For an undefined survey dimension that
        // is "Undefined", which has no row either, so reading it back changes nothing.
        Text(key, texts.TextOf(value));
    }

private:
    void Number(const char* key, auto value, const QString& text)
    {
        // The overload of IsAssigned follows the type of the value, because int and double have
        // different undefined values. The word written here is the one that ParameterReader turns
        // back into the undefined value.
        if (SurveyDescriptionXml::IsAssigned(value))
            Text(key, text);
        else if (!SkipsUnassigned)
            Text(key, Unassigned);
    }
};

// Calls `each(key, member)` for every parameter, whatever its kind.
template <typename Each>
class EachParameter
{
public:
    explicit EachParameter(Each each) : m_each(std::move(each)) {}

    // The trailing pack swallows units, meanings and decimals, which differ between the kinds. The
    // member is passed on by reference, so a callback can take its address or, on a record that is
    // not const, assign to it.
    void Text(const char* key, auto& member, auto&&...) { m_each(key, member); }
    void Folder(const char* key, auto& member, auto&&...) { m_each(key, member); }
    void List(const char* key, auto& member, auto&&...) { m_each(key, member); }
    void Integer(const char* key, auto& member, auto&&...) { m_each(key, member); }
    void Real(const char* key, auto& member, auto&&...) { m_each(key, member); }
    void Choice(const char* key, auto& member, auto&&...) { m_each(key, member); }
    void Code(const char* key, auto& member, auto&&...) { m_each(key, member); }

private:
    Each m_each;
};

// Visits the sections of every survey kind, not just the one that the record has. Keys such as
// "MinimumOffset" therefore come up several times, and callers have to cope with the repeats. The
// order is fixed, and SurveyWithOnly counts on that.
void AllSections(auto& file, auto& survey)
{
    General(file, survey);
    StraightLine(file, survey);
    CrookedLine(file, survey);
    Grid(file, survey);
    Well(file, survey);
    Tomography(file, survey);
    Optional(file, survey);
}

template <typename Each>
void ForEachParameter(auto& survey, Each each)
{
    EachParameter<Each> visitor(std::move(each));
    AllSections(visitor, survey);
}

// What the help page tells of each parameter.
class Describer
{
public:
    std::vector<SurveyParameter> Parameters;
    // Has to be set before each section is visited; Add() files the parameter under it.
    QString Section;

    void Text(const char* key, const QString&, const char* meaning, const char* = "")
    {
        Add(key, "text", NoUnit, meaning);
    }
    void Folder(const char* key, const QString&, const char* meaning) { Add(key, "folder", NoUnit, meaning); }
    void List(const char* key, const QStringList&, const char* meaning)
    {
        Add(key, "list: one element for each item", NoUnit, meaning);
    }
    void Integer(const char* key, int, const char* meaning) { Add(key, "integer", NoUnit, meaning); }
    void Real(const char* key, double, int, const char* unit, const char* meaning, char = 'f')
    {
        Add(key, "real", unit, meaning);
    }
    void Choice(const char* key, auto, const auto& choice, const char* meaning)
    {
        Add(key, QString("\"%1\" or \"%2\"").arg(choice.FirstText, choice.SecondText), NoUnit, meaning);
    }
    void Code(const char* key, auto, const auto& texts, const char* meaning)
    {
        QStringList choices;
        for (const auto& row : texts.Rows)
            choices << QString("\"%1\"").arg(row.Text);
        Add(key, "one of " + choices.join(", "), NoUnit, meaning);
    }

private:
    void Add(const char* key, const QString& type, const char* unit, const char* meaning)
    {
        // A key met again only gains a section; its type, unit and meaning stay those of the
        // first. "MinimumOffset" is thus one entry, listed under "2D", "2.5D" and "3D".
        const auto known = std::ranges::find(Parameters, QString(key), &SurveyParameter::Key);
        if (known != Parameters.end()) {
            if (!known->Sections.contains(Section))
                known->Sections << Section;
            return;
        }
        Parameters.push_back(
            {.Key = key, .Type = type, .Unit = unit, .Meaning = meaning, .Sections = {Section}});
    }
};

std::vector<SurveyParameter> DescribeParameters()
{
    const SurveyRecord fresh;
    Describer describer;
    // The sections are templates, and the pointer type in this array selects their version for a
    // Describer and a const record.
    const std::pair<const char*, void (*)(Describer&, const SurveyRecord&)> sections[] = {
        {"every survey", General},
        {"2D", StraightLine},
        {"2.5D", CrookedLine},
        {"3D", Grid},
        {"VSP", Well},
        {"a tomography model", Tomography},
        {"every survey, where assigned", Optional}};
    for (const auto& [section, write] : sections) {
        describer.Section = section;
        write(describer, fresh);
    }

    // A fresh record's texts show what each parameter holds before a file sets it.
    const std::map<QString, QString> startTexts = SurveyParameterTexts(fresh);
    // Groups the keys by the address of their member. "LineNumber" and "FirstInline" land in one
    // group because both name FirstInline, and each then lists the other in SharesWith. The
    // addresses hold only for this one record, so the visit must use the same object throughout.
    std::map<const void*, QStringList> keysOfMember;
    ForEachParameter(fresh, [&](const char* key, const auto& member) {
        // Sections overlap, so the same key can come up again for a member.
        if (!keysOfMember[&member].contains(key))
            keysOfMember[&member] << key;
    });
    for (SurveyParameter& parameter : describer.Parameters) {
        // at() finds every key, since the describer and SurveyParameterTexts go through the same
        // sections.
        parameter.Unassigned = startTexts.at(parameter.Key);
        for (const QStringList& keys : keysOfMember | std::views::values) {
            if (!keys.contains(parameter.Key))
                continue;
            for (const QString& key : keys) {
                if (key != parameter.Key)
                    parameter.SharesWith << key;
            }
        }
    }
    return describer.Parameters;
}

} // namespace

const std::vector<SurveyParameter>& SurveyParameters()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    // Nothing that DescribeParameters calls may call this function, because it would enter the
    // initialisation again before it is complete.
    static const std::vector<SurveyParameter> parameters = DescribeParameters();
    return parameters;
}

bool IsSurveyParameter(const QString& key)
{
    // Both calls return the same vector, so the two iterators can be compared.
    return std::ranges::find(SurveyParameters(), key, &SurveyParameter::Key) != SurveyParameters().end();
}

std::map<QString, QString> SurveyParameterTexts(const SurveyRecord& survey)
{
    // SkipsUnassigned stays false, so optional numbers without a value appear as "Unassigned"
    // instead of being absent. The result has an entry for each key, whatever the kind of survey.
    ParameterWriter writer;
    AllSections(writer, survey);
    std::map<QString, QString> texts;
    ForEachParameter(survey, [&](const char* key, const auto&) { texts[key]; }); // An empty list has no item.
    for (const XmlElement& element : writer.Elements) {
        // Single values replace the entry, so a key written by several sections ends with one
        // text. List items are joined with line breaks: "a.sps" and "b.sps" become two lines of
        // one text. That works because the lists stand only in General(), which is visited once;
        // in a section visited again they would be doubled.
        const bool isItem = element.Attributes.front().Name == "Type";
        QString& text = texts[element.Attributes[0].Value];
        if (!isItem)
            text = element.Attributes[1].Value;
        else
            text += (text.isEmpty() ? "" : "\n") + element.Attributes[1].Value;
    }
    return texts;
}

SurveyRecord SurveyWithOnly(SurveyRecord survey, const QStringList& keys)
{
    // Holds addresses inside the by-value parameter, which is altered in place below. Going by
    // address protects a member under all its keys: keeping "LineNumber" also keeps it when the
    // grid section visits it as "FirstInline". Going by key, that later visit would reset it.
    std::set<const void*> kept;
    ForEachParameter(survey, [&](const char* key, const auto& member) {
        if (keys.contains(key) || std::ranges::find(SeenByEveryStep, QString(key)) != SeenByEveryStep.end())
            kept.insert(&member);
    });
    // The sections visit the members in the same order on both records.
    const SurveyRecord fresh(survey.FilePath);
    // One start value for each visit, not for each member, so a member visited three times has
    // three entries. std::any is needed because the members differ in type.
    std::vector<std::any> starts;
    ForEachParameter(fresh, [&](const char*, const auto& member) { starts.emplace_back(member); });
    std::size_t next = 0;
    ForEachParameter(survey, [&](const char*, auto& member) {
        // The counter advances for kept members too; otherwise the later values would go to the
        // wrong members. If the two visits got out of step, any_cast would throw wherever the
        // types differ.
        const std::any& start = starts[next++];
        if (!kept.contains(&member))
            member = std::any_cast<std::remove_cvref_t<decltype(member)>>(start);
    });
    return survey;
}

namespace {

/// "A", "A and B", "A, B and C".
QString Listed(const QStringList& names)
{
    // Also covers an empty list, on which back() below must not be called.
    if (names.size() < 2)
        return names.join("");
    return names.mid(0, names.size() - 1).join(", ") + " and " + names.back();
}

} // namespace

QString SurveyParameterFaultText(const QStringList& parameters, const QString& standIn, const QString& file)
{
    // Chooses between "is", "it" and "its" and their plurals. The names, the verb and the file go
    // into one arg() call, so a "%1" inside a file name is not taken for a placeholder.
    const bool one = parameters.size() == 1;
    QString text =
        QString(
            "Survey parameter%1 %2 %3 unassigned or not positive. Give %4 in the project's survey file %5")
            .arg(one ? "" : "s", Listed(parameters), one ? "is" : "are", one ? "it" : "them", file);
    if (!standIn.isEmpty())
        text += QString(", or set the step's parameter %1 in %2 place").arg(standIn, one ? "its" : "their");
    return text + ".";
}

QStringList UnassignedOrNotPositive(std::initializer_list<std::pair<const char*, double>> values)
{
    QStringList names;
    for (const auto& [name, value] : values) {
        // Written as !(value > 0) and not as value <= 0, so that NaN is caught too. Zero counts as
        // a fault. The names keep the order in which the caller gave them, and the message lists
        // them in that order.
        if (!SurveyDescriptionXml::IsAssigned(value) || !(value > 0))
            names << name;
    }
    return names;
}

QStringList ChangedSurveyParameters(const SurveyRecord& before, const SurveyRecord& after)
{
    // Compares the written texts, which works alike for every kind of member. Close numbers are
    // still told apart, because the writer adds digits until a value reads back exactly. Both maps
    // hold the same keys, so at() finds each one. A changed member is reported under every key
    // that stands for it, in the sorted order of the map.
    const std::map<QString, QString> old = SurveyParameterTexts(before);
    QStringList changed;
    for (const auto& [key, text] : SurveyParameterTexts(after)) {
        if (old.at(key) != text)
            changed << key;
    }
    return changed;
}

FileResult SurveyDescriptionXml::Read(SurveyRecord& survey) const
{
    FlatXml document;
    if (const FileResult read = document.Read(m_path, RootName, "This is not a survey description file");
        !read)
        return read;

    // Made only after the file has been read successfully, so a failure leaves the record
    // untouched. Parameters that the file does not name keep the values they had, apart from those
    // implied by others.
    ParameterReader reader(survey);
    for (const XmlElement& element : document.Elements) {
        if (element.Name == ParameterName)
            reader.Read(element.Attributes);
    }
    // Comes after the elements, so that a "false" in the file does not stand.
    survey.SurveyIsDefined = true;
    return {};
}

FileResult SurveyDescriptionXml::Write(const SurveyRecord& survey) const
{
    ParameterWriter writer;
    General(writer, survey);
    // Only the section of the survey's own kind follows, so values that belong to other kinds are
    // not saved. An undefined dimension gets the general section alone.
    if (survey.SurveyDimension == SurveyType::TwoD)
        StraightLine(writer, survey);
    else if (survey.SurveyDimension == SurveyType::CrookedLine)
        CrookedLine(writer, survey);
    else if (survey.SurveyDimension == SurveyType::ThreeD)
        Grid(writer, survey);
    else if (survey.SurveyDimension == SurveyType::Vsp)
        Well(writer, survey);
    // Independent of the dimension: any kind of survey can carry a tomography model.
    if (survey.DefinesTomoModel)
        Tomography(writer, survey);
    // Must not be set earlier: unassigned numbers of the sections above are written as
    // "Unassigned", and only the optional ones are left out.
    writer.SkipsUnassigned = true;
    Optional(writer, survey);

    const FlatXml document{.Root = {RootName, {{"Version", Version()}, {"Description", ""}}},
                           .Elements = std::move(writer.Elements)};
    return document.Write(m_path);
}

bool SurveyDescriptionXml::IsAssigned(int value) { return IsDefinedInt(value); }
bool SurveyDescriptionXml::IsAssigned(float value) { return IsDefinedFloat(value); }

bool SurveyDescriptionXml::IsAssigned(double value)
{
    // NoOffset of either sign counts as unassigned, for each real parameter and not just for
    // offsets. Such a value is not written as a number.
    return IsDefinedDouble(value) && std::abs(value) != SurveyRecord::NoOffset;
}
