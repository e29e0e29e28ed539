/*
 * Moves a project's general attributes between a KajProject and a flat XML file. Reading sends
 * each attribute of the root and of the elements to a function that picks the member by element
 * and attribute name, and passes over names it does not know. Writing builds the same elements
 * from the same text and flag tables, so both directions share one spelling. The order of the
 * elements matters in one place: the SEGY "UseDefault" flag has to be read before the format file.
 */
#include "project/ProjectDescriptionXml.h"

#include "base/FlatXml.h"
#include "project/KajProject.h"

#include <QFileInfo>

namespace {

constexpr const char* RootName = "ProjectDescription";
constexpr const char* StandardSegyFormat = "SEGY Standard.xml";

constexpr CodeTexts<LengthUnits, 2> UnitsTexts{
    {{{LengthUnits::Meters, "Meters"}, {LengthUnits::Feet, "Feet"}}}};
constexpr CodeTexts<Acquisition, 3> AcquisitionTexts{{{{Acquisition::Land, "Land"},
                                                       {Acquisition::Marine, "Marine"},
                                                       {Acquisition::Transition, "Transition"}}}};
constexpr CodeTexts<DataComponents, 4> ComponentTexts{{{{DataComponents::One, "1-C"},
                                                        {DataComponents::Two, "2-C"},
                                                        {DataComponents::Three, "3-C"},
                                                        {DataComponents::Four, "4-C"}}}};

// Ties an element name to a flag by a pointer to member. Reader and writer both loop over the
// table below, so one new row serves both.
struct DirectoryFlag
{
    const char* Element;
    bool ProjectAttributes::*Member;
};

constexpr DirectoryFlag DirectoryFlags[] = {
    {"FlowDirectory", &ProjectAttributes::HasFlowDirectory},
    {"SeismicDirectory", &ProjectAttributes::HasSeismicDirectory},
    {"SurveyDirectory", &ProjectAttributes::HasSurveyDirectory},
    {"AuxiliaryDirectory", &ProjectAttributes::HasAuxiliaryDirectory},
    {"LogDirectory", &ProjectAttributes::HasLogDirectory},
    {"ImageDirectory", &ProjectAttributes::HasImageDirectory},
    {"ReportDirectory", &ProjectAttributes::HasReportDirectory},
};

QString FlagText(bool flag) { return flag ? "true" : "false"; }

void ReadRootAttribute(const XmlAttribute& attribute, KajProject& project)
{
    // A copy, because replace() changes the text in place. Backslashes become slashes before
    // QFileInfo sees the path, since outside Windows a backslash is an ordinary character of a
    // name. An empty location stays empty, and OpenProjectFile refuses such a project.
    QString text = attribute.Value;
    if (attribute.Name == "Name")
        project.Name = text;
    else if (attribute.Name == "Location")
        project.RootDirectory = text.isEmpty() ? text : QFileInfo(text.replace('\\', '/')).absoluteFilePath();
}

void ReadProjectAttribute(const XmlAttribute& attribute, KajProject& project)
{
    // A coded text that its table does not list leaves the member as it was, while an identifier
    // that is not a number becomes 0.
    const auto& [name, text] = attribute;
    if (name == "SurveyDimension")
        SurveyTypeTexts.Read(text, project.SurveyDimension);
    else if (name == "ProjectIdentifier")
        project.Identifier = text.toLongLong();
    else if (name == "Units")
        UnitsTexts.Read(text, project.Units);
    else if (name == "AcquisitionType")
        AcquisitionTexts.Read(text, project.AcquisitionType);
    else if (name == "DataComponentType")
        ComponentTexts.Read(text, project.DataComponentType);
}

void ReadAttribute(const QString& element, const XmlAttribute& attribute, KajProject& project)
{
    const auto& [name, text] = attribute;
    // Only the exact text "true" sets a flag; "True" and "1" count as false.
    const bool flag = text == FlagText(true);
    if (element == "ProjectAttributes") {
        ReadProjectAttribute(attribute, project);
    } else if (element == "SegyFormat" && name == "UseDefault") {
        // Has to be stored before "FormatFile" arrives, because that branch reads it. With the
        // flag false, whatever file is named is replaced by the standard format.
        project.SegyUseDefault = flag;
    } else if (element == "SegyFormat" && name == "FormatFile") {
        // "UseDefault" means that the named file is the project's default format.
        project.SegyFormatFile = project.SegyUseDefault ? text : StandardSegyFormat;
    } else if (element == "ColorScaleFormat" && name == "UseDefault") {
        project.ColorScaleUseDefault = flag;
    } else if (element == "ColorScaleFormat" && name == "FormatFile") {
        // Unlike the SEGY format, the named file is kept whatever the flag says.
        project.ColorScaleFormatFile = text;
    } else if (name == "Exists") {
        // An element that is not in the table sets nothing.
        for (const DirectoryFlag& directory : DirectoryFlags) {
            if (element == directory.Element)
                project.*directory.Member = flag;
        }
    }
}

} // namespace

FileResult ProjectDescriptionXml::Read(KajProject& project) const
{
    FlatXml document;
    // A failed read returns here, before any member of the project has been touched.
    if (const FileResult read = document.Read(m_path, RootName, "This is not a project description file");
        !read)
        return read;

    for (const XmlAttribute& attribute : document.Root.Attributes)
        ReadRootAttribute(attribute, project);
    // Attributes are applied in document order, and a repeated one overwrites the earlier value.
    for (const XmlElement& element : document.Elements) {
        for (const XmlAttribute& attribute : element.Attributes)
            ReadAttribute(element.Name, attribute, project);
    }
    return {};
}

FileResult ProjectDescriptionXml::Write(const KajProject& project) const
{
    // The name comes from GetNameFromFile(), not from the Name member that reading fills.
    FlatXml document{.Root = {RootName,
                              {{"Version", Version()},
                               {"Name", project.GetNameFromFile()},
                               {"Location", project.GetRootDirectory()},
                               {"Description", ""}}}};
    std::vector<XmlElement>& elements = document.Elements;
    elements.push_back({"ProjectAttributes",
                        {{"SurveyDimension", project.GetSurveyDimensionText()},
                         {"ProjectIdentifier", QString::number(project.Identifier)},
                         {"Units", UnitsTexts.TextOf(project.Units)},
                         {"AcquisitionType", AcquisitionTexts.TextOf(project.AcquisitionType)},
                         {"DataComponentType", ComponentTexts.TextOf(project.DataComponentType)}}});
    for (const DirectoryFlag& directory : DirectoryFlags)
        elements.push_back({directory.Element, {{"Exists", FlagText(project.*directory.Member)}}});
    // The flag goes out ahead of the file name, in an element of its own, which is the order that
    // ReadAttribute depends on.
    elements.push_back({"SegyFormat", {{"UseDefault", FlagText(project.SegyUseDefault)}}});
    elements.push_back({"SegyFormat", {{"FormatFile", project.GetSegyFormatFile()}}});
    elements.push_back({"ColorScaleFormat", {{"UseDefault", FlagText(project.ColorScaleUseDefault)}}});
    elements.push_back({"ColorScaleFormat", {{"FormatFile", project.GetColorScaleFormatFile()}}});
    return document.Write(m_path);
}
