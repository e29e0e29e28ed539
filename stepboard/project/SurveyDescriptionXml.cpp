#include "project/SurveyDescriptionXml.h"

#include "base/FlatXml.h"
#include "project/SurveyRecord.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <functional>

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
constexpr CodeTexts<LayoutMethod, 2> LineFitTexts{
    .Rows = {{{LayoutMethod::WeightedSum, "WeightedSum"}, {LayoutMethod::ManualLinear, "ManualLinear"}}},
    .OtherText = ""};

// The sections of the file, in written order and with the decimals of their reals. `file` is the
// reader or the writer below.

void General(auto& file, auto& survey)
{
    file.Text("ProjectName", survey.ProjectName);
    file.Folder("ProjectRootDirectory", survey.ProjectRootDirectory);
    file.Folder("SurveyRootDirectory", survey.SurveyRootDirectory);
    file.Text("SpsBaseMap", survey.SpsBaseMap);
    file.Text("SpsElevationMap", survey.SpsElevationMap);
    file.Text("SpsFoldMap", survey.SpsFoldMap);
    file.Text("SpsOffsetMap", survey.SpsOffsetMap);
    file.Text("SpsAzimuthMap", survey.SpsAzimuthMap);
    file.List("SpsSourceRecord", survey.SpsSourceRecord);
    file.List("VspSpsSourceRecord", survey.VspSpsSourceRecord);
    file.List("SpsReceiverRecord", survey.SpsReceiverRecord);
    file.List("VspSpsReceiverRecord", survey.VspSpsReceiverRecord);
    file.List("SpsRelationRecord", survey.SpsRelationRecord);
    file.List("VspSpsRelationRecord", survey.VspSpsRelationRecord);
    file.Choice("SurveyIsDefined", survey.SurveyIsDefined, Flag);
    file.Code("SurveyOrientationMethod", survey.SurveyOrientationMethod, OrientationTexts);
    file.Choice("BinDefinition", survey.BinDefinition, BinChoice);
    file.Choice("CoordinateOrientation", survey.CoordinateOrientation, Handedness);
    file.Code("SurveyDimension", survey.SurveyDimension, SurveyTypeTexts);
    file.Choice("DefinesTomoModel", survey.DefinesTomoModel, Flag);
}

void LineEnds(auto& file, auto& survey)
{
    file.Real("StartLineEasting", survey.StartLineEasting, 4);
    file.Real("StartLineNorthing", survey.StartLineNorthing, 4);
    file.Real("EndLineEasting", survey.EndLineEasting, 4);
    file.Real("EndLineNorthing", survey.EndLineNorthing, 4);
}

void OffsetRange(auto& file, auto& survey)
{
    file.Real("MinimumOffset", survey.MinimumOffset, 2);
    file.Real("MaximumOffset", survey.MaximumOffset, 2);
}

void StraightLine(auto& file, auto& survey)
{
    LineEnds(file, survey);
    file.Integer("LineNumber", survey.FirstInline);
    file.Real("LineAzimuth", survey.LineAzimuth, 6);
    file.Integer("FirstMidpoint", survey.FirstCrossline);
    file.Integer("MidpointIncrement", survey.MidpointIncrement);
    file.Real("MidpointDimension", survey.MidpointDimension, 2);
    OffsetRange(file, survey);
    file.Real("InlineSine", survey.InlineSine, 6);
    file.Real("InlineCosine", survey.InlineCosine, 6);
}

void CrookedLine(auto& file, auto& survey)
{
    file.Text("LineDefinition", survey.LineDefinition);
    LineEnds(file, survey);
    file.Code("LineFitMethod", survey.SurveyOrientationMethod, LineFitTexts);
    file.Integer("NumberOfPoints", survey.NumberOfPoints);
    file.Integer("NumberOfSplineNodes", survey.NumberOfSplineNodes);
    file.Real("SpreadWeight", survey.SpreadWeight, 2);
    file.Real("InlineDimension", survey.InlineDimension, 2);
    file.Real("CrosslineDimension", survey.CrosslineDimension, 6, 'g');
    file.Integer("LineNumber", survey.FirstInline);
    file.Integer("FirstCrossline", survey.FirstCrossline);
    file.Integer("CrosslineIncrement", survey.CrosslineIncrement);
    OffsetRange(file, survey);
}

void Grid(auto& file, auto& survey)
{
    file.Real("OriginEasting", survey.OriginEasting, 4);
    file.Real("OriginNorthing", survey.OriginNorthing, 4);
    file.Real("CornerTwoEasting", survey.CornerTwoEasting, 4);
    file.Real("CornerTwoNorthing", survey.CornerTwoNorthing, 4);
    file.Real("CornerThreeEasting", survey.CornerThreeEasting, 4);
    file.Real("CornerThreeNorthing", survey.CornerThreeNorthing, 4);
    file.Real("CornerFourEasting", survey.CornerFourEasting, 4);
    file.Real("CornerFourNorthing", survey.CornerFourNorthing, 4);
    file.Real("InlineAzimuth", survey.InlineAzimuth, 6);
    file.Real("InlineRange", survey.InlineRange, 4);
    file.Real("InlineOffset", survey.InlineOffset, 4);
    file.Real("CrosslineAzimuth", survey.CrosslineAzimuth, 6);
    file.Real("CrosslineRange", survey.CrosslineRange, 4);
    file.Real("CrosslineOffset", survey.CrosslineOffset, 4);
    file.Real("InlineBinSize", survey.InlineBinSize, 4);
    file.Integer("FirstInline", survey.FirstInline);
    file.Integer("InlineIncrement", survey.InlineIncrement);
    file.Real("CrosslineBinSize", survey.CrosslineBinSize, 4);
    file.Integer("FirstCrossline", survey.FirstCrossline);
    file.Integer("CrosslineIncrement", survey.CrosslineIncrement);
    file.Real("InlineSine", survey.InlineSine, 6);
    file.Real("InlineCosine", survey.InlineCosine, 6);
    OffsetRange(file, survey);
}

void Well(auto& file, auto& survey)
{
    file.Text("WellName", survey.WellName, Unassigned);
    file.Integer("WellNumber", survey.WellNumber);
    file.Real("WellEasting", survey.WellEasting, 4);
    file.Real("WellNorthing", survey.WellNorthing, 4);
    file.Real("KellyBushing", survey.KellyBushing, 4);
    file.Real("GroundElevation", survey.GroundElevation, 4);
    file.Real("SeismicReferenceDatum", survey.SeismicReferenceDatum, 4);
    file.Real("MeanSeaLevel", survey.MeanSeaLevel, 4);
}

void Tomography(auto& file, auto& survey)
{
    file.Text("FirstBreaks", survey.FirstBreaks);
    file.Text("LayerDefinition", survey.LayerDefinition);
    file.Text("SourceStatics", survey.SourceStatics);
    file.Text("ReceiverStatics", survey.ReceiverStatics);
    file.Real("TomoModelCornerOneEasting", survey.TomoModelCornerOneEasting, 2);
    file.Real("TomoModelCornerOneNorthing", survey.TomoModelCornerOneNorthing, 2);
    file.Real("TomoModelCornerTwoEasting", survey.TomoModelCornerTwoEasting, 2);
    file.Real("TomoModelCornerTwoNorthing", survey.TomoModelCornerTwoNorthing, 2);
    file.Real("TomoModelCornerThreeEasting", survey.TomoModelCornerThreeEasting, 2);
    file.Real("TomoModelCornerThreeNorthing", survey.TomoModelCornerThreeNorthing, 2);
    file.Real("TomoModelCornerFourEasting", survey.TomoModelCornerFourEasting, 2);
    file.Real("TomoModelCornerFourNorthing", survey.TomoModelCornerFourNorthing, 2);
    file.Real("TomoModelInlineLength", survey.TomoModelInlineLength, 2);
    file.Real("TomoModelCrosslineLength", survey.TomoModelCrosslineLength, 2);
    file.Real("TomoModelDepth", survey.TomoModelDepth, 2);
    file.Real("TomoModelDepthDimension", survey.TomoModelDepthDimension, 2);
    file.Real("TomoModelInlineDimension", survey.TomoModelInlineDimension, 2);
    file.Real("TomoModelCrosslineDimension", survey.TomoModelCrosslineDimension, 2);
}

// Written only when they are assigned.
void Optional(auto& file, auto& survey)
{
    file.Integer("FirstBin", survey.FirstBin);
    file.Integer("BinInterval", survey.BinInterval);
    file.Real("TomoModelDatum", survey.TomoModelDatum, AllDigits);
    file.Real("TomoModelWeatheringVelocity", survey.TomoModelWeatheringVelocity, AllDigits);
}

class ParameterReader
{
public:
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
        for (std::size_t index = 0; index + 1 < attributes.size(); ++index) {
            const QString& key = attributes[index].Value;
            if (!m_setters.contains(key))
                continue;
            const QString& text = attributes[++index].Value;
            m_setters[key](text);
            if (text != Unassigned)
                SetImpliedMembers(key);
        }
    }

    void Text(const char* key, QString& member, const char* = "")
    {
        m_setters[key] = [&member](const QString& text) { member = text; };
    }

    void Folder(const char* key, QString& member)
    {
        m_setters[key] = [&member](QString text) { member = text.replace('\\', '/'); };
    }

    void List(const char* key, QStringList& member)
    {
        m_setters[key] = [&member](const QString& text) { member << text; };
    }

    void Integer(const char* key, int& member)
    {
        m_setters[key] = [&member](const QString& text) {
            member = text == Unassigned ? UndefinedInt : text.toInt();
        };
    }

    void Real(const char* key, double& member, int, char = 'f')
    {
        m_setters[key] = [&member](const QString& text) {
            const double number = text == Unassigned ? UndefinedDouble : text.toDouble();
            member = std::isfinite(number) ? number : 0;
        };
    }

    void Choice(const char* key, auto& member, const auto& choice)
    {
        m_setters[key] = [&member, choice](const QString& text) {
            member = text == choice.FirstText ? choice.First : choice.Second;
        };
    }

    void Code(const char* key, auto& member, const auto& texts)
    {
        m_setters[key] = [&member, texts](const QString& text) { texts.Read(text, member); };
    }

private:
    // A line is also a grid of one row.
    void SetImpliedMembers(const QString& key)
    {
        if (key == "StartLineEasting") {
            m_survey.OriginEasting = m_survey.StartLineEasting;
        } else if (key == "StartLineNorthing") {
            m_survey.OriginNorthing = m_survey.StartLineNorthing;
        } else if (key == "LineAzimuth") {
            m_survey.InlineSine = 1;
            m_survey.InlineCosine = 0;
        } else if (key == "MidpointDimension") {
            m_survey.InlineBinSize = m_survey.MidpointDimension;
            m_survey.CrosslineBinSize = 0;
        }
    }

    SurveyRecord& m_survey;
    QHash<QString, std::function<void(const QString&)>> m_setters;
};

class ParameterWriter
{
public:
    std::vector<XmlElement> Elements;
    bool SkipsUnassigned = false;

    void Text(const char* key, const QString& text, const char* whenEmpty = "")
    {
        Elements.push_back({ParameterName, {{"Name", key}, {"Value", text.isEmpty() ? whenEmpty : text}}});
    }

    void Folder(const char* key, const QString& path) { Text(key, path); }

    void List(const char* key, const QStringList& items)
    {
        for (const QString& item : items)
            Elements.push_back({ParameterName, {{"Type", key}, {"Name", item}}});
    }

    void Integer(const char* key, int value) { Number(key, value, QString::number(value)); }

    /// With more digits than `precision` where the value needs them to be read back: a bin of 3.125 m
    /// must not become 3.13.
    void Real(const char* key, double value, int precision, char format = 'f')
    {
        QString text = QString::number(value, format, precision);
        if (std::isfinite(value) && text.toDouble() != value)
            text = QString::number(value, format, AllDigits);
        Number(key, value, text);
    }

    void Choice(const char* key, auto value, const auto& choice)
    {
        Text(key, value == choice.First ? choice.FirstText : choice.SecondText);
    }

    void Code(const char* key, auto value, const auto& texts) { Text(key, texts.TextOf(value)); }

private:
    void Number(const char* key, auto value, const QString& text)
    {
        if (SurveyDescriptionXml::IsAssigned(value))
            Text(key, text);
        else if (!SkipsUnassigned)
            Text(key, Unassigned);
    }
};

} // namespace

FileResult SurveyDescriptionXml::Read(SurveyRecord& survey) const
{
    FlatXml document;
    if (const FileResult read = document.Read(m_path, RootName, "This is not a survey description file");
        !read)
        return read;

    ParameterReader reader(survey);
    for (const XmlElement& element : document.Elements) {
        if (element.Name == ParameterName)
            reader.Read(element.Attributes);
    }
    survey.SurveyIsDefined = true;
    return {};
}

FileResult SurveyDescriptionXml::Write(const SurveyRecord& survey) const
{
    ParameterWriter writer;
    General(writer, survey);
    if (survey.SurveyDimension == SurveyType::TwoD)
        StraightLine(writer, survey);
    else if (survey.SurveyDimension == SurveyType::CrookedLine)
        CrookedLine(writer, survey);
    else if (survey.SurveyDimension == SurveyType::ThreeD)
        Grid(writer, survey);
    else if (survey.SurveyDimension == SurveyType::Vsp)
        Well(writer, survey);
    if (survey.DefinesTomoModel)
        Tomography(writer, survey);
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
    return IsDefinedDouble(value) && std::abs(value) != SurveyRecord::NoOffset;
}
