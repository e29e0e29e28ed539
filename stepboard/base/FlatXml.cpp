#include "base/FlatXml.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

XmlElement CurrentElement(const QXmlStreamReader& reader)
{
    XmlElement element{.Name = reader.name().toString()};
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.Attributes.push_back({attribute.name().toString(), attribute.value().toString()});
    return element;
}

void WriteAttributes(QXmlStreamWriter& writer, const XmlElement& element)
{
    for (const XmlAttribute& attribute : element.Attributes)
        writer.writeAttribute(attribute.Name, attribute.Value);
}

} // namespace

FileResult FlatXml::Read(const QString& path, const QString& rootName, const QString& wrongRootText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::Failure(path + ": " + file.errorString());

    QXmlStreamReader reader(&file);
    FlatXml document;
    if (reader.readNextStartElement()) {
        document.Root = CurrentElement(reader);
        if (document.Root.Name != rootName)
            reader.raiseError(wrongRootText);
    }
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            document.Elements.push_back(CurrentElement(reader));
    }
    if (reader.hasError()) {
        return FileResult::Failure(
            QString("%1, line %2: %3").arg(path, QString::number(reader.lineNumber()), reader.errorString()));
    }

    *this = std::move(document);
    return {};
}

FileResult FlatXml::Write(const QString& path) const
{
    const FileResult result = ReplaceFile(path, [this](QIODevice& file) {
        file.setTextModeEnabled(true);
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(Root.Name);
        WriteAttributes(writer, Root);
        for (const XmlElement& element : Elements) {
            writer.writeEmptyElement(element.Name);
            WriteAttributes(writer, element);
        }
        writer.writeEndDocument();
        return !writer.hasError();
    });
    return result ? result : FileResult::Failure(path + ": " + result.Reason);
}
