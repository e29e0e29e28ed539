#include "voklib/cards/FormatDescription.h"

#include "base/FileWriting.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

constexpr const char* WrittenVersion = "2.0.1";

FormatElement CurrentElement(const QXmlStreamReader& reader)
{
    FormatElement element{.Name = reader.name().toString()};
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.Attributes.push_back({attribute.name().toString(), attribute.value().toString()});
    return element;
}

void WriteElement(QXmlStreamWriter& writer, const FormatElement& element)
{
    writer.writeStartElement(element.Name);
    for (const FormatElement::Attribute& attribute : element.Attributes)
        writer.writeAttribute(attribute.Name, attribute.Value);
    for (const FormatElement& child : element.Children)
        WriteElement(writer, child);
    writer.writeEndElement();
}

} // namespace

std::optional<QString> FormatElement::Value(const QString& attributeName) const
{
    const auto found = std::ranges::find(Attributes, attributeName, &Attribute::Name);
    return found == Attributes.end() ? std::nullopt : std::optional(found->Value);
}

void FormatDescription::WarnOfError(VokConsole* console) const
{
    if (!m_errorText.isEmpty())
        console->Warning(m_errorText);
}

FormatDescription::Contents FormatDescription::ReadElements(const QString& path, const Root& root)
{
    using enum Contents::Outcome;

    QFile file(path);
    if (!file.exists())
        return {Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return Refuse(Unreadable, path, file.errorString());

    QXmlStreamReader reader(&file);
    if (reader.readNextStartElement() && reader.name() != QLatin1String(root.Name))
        return Refuse(WrongRoot, path, root.RefusalText);

    const FormatElement top = CurrentElement(reader);
    Contents contents;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            contents.Elements.push_back(CurrentElement(reader));
    }
    if (reader.hasError())
        return Refuse(Unreadable, path, QString("line %1: ").arg(reader.lineNumber()) + reader.errorString());

    Version = top.Value("Version").value_or(Version);
    DisplayName = top.Value("Name").value_or(DisplayName);
    Description = top.Value("Description").value_or(Description);
    return contents;
}

bool FormatDescription::WriteElements(const Root& root, const QString& displayName,
                                      const QString& description, std::vector<FormatElement> elements)
{
    const FormatElement top{root.Name,
                            {{"Version", WrittenVersion},
                             {"Name", displayName},
                             {"Location", "Survey"},
                             {"Description", description}},
                            std::move(elements)};

    const FileResult result = ReplaceFile(m_fileName, [&](QIODevice& file) {
        file.setTextModeEnabled(true);
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        WriteElement(writer, top);
        writer.writeEndDocument();
        return !writer.hasError();
    });
    m_errorText =
        result ? QString() : QString("cannot write format file %1: %2").arg(m_fileName, result.Reason);
    return result.Succeeded;
}

FormatDescription::Contents FormatDescription::Refuse(Contents::Outcome outcome, const QString& path,
                                                      const QString& reason)
{
    m_errorText = QString("format file %1 is not used: %2").arg(path, reason);
    return {outcome, {}};
}
