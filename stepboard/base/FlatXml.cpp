/*
 * Parses an XML file as a stream into a root and one flat list of elements, and writes such a pair
 * back. Read runs ReadUpToFault on a scratch document and takes the result over only on success,
 * so both share one parsing path and differ in what a failure leaves behind. Write hands
 * ReplaceFile a callback that produces the whole document.
 */
#include "base/FlatXml.h"

#include "base/VokConsole.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

XmlElement CurrentElement(const QXmlStreamReader& reader)
{
    // name() gives the local name, so a namespace prefix is dropped, here and for the attributes.
    XmlElement element{.Name = reader.name().toString()};
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.Attributes.push_back({attribute.name().toString(), attribute.value().toString()});
    return element;
}

void WriteElement(QXmlStreamWriter& writer, const XmlElement& element,
                  const std::vector<XmlElement>& children)
{
    writer.writeStartElement(element.Name);
    for (const XmlAttribute& attribute : element.Attributes)
        writer.writeAttribute(attribute.Name, attribute.Value);
    // Below the root the recursion follows Children; the root itself gets Elements, so
    // Root.Children is not written.
    for (const XmlElement& child : children)
        WriteElement(writer, child, child.Children);
    writer.writeEndElement();
}

} // namespace

QString XmlElement::Value(const QString& attributeName) const
{
    const auto found = std::ranges::find(Attributes, attributeName, &XmlAttribute::Name);
    return found != Attributes.end() ? found->Value : QString();
}

FileResult FlatXml::Read(const QString& path, const QString& rootName, const QString& wrongRootText)
{
    FlatXml document;
    const FileResult result = document.ReadUpToFault(path, rootName, wrongRootText);
    // A failed read leaves the earlier contents of this object untouched.
    if (result)
        *this = std::move(document);
    return result;
}

FileResult FlatXml::ReadUpToFault(const QString& path, const QString& rootName, const QString& wrongRootText)
{
    *this = {};
    if (const QString odd = NotARegularFile(path); !odd.isEmpty())
        return FileResult::Failure(odd);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::Failure(path + ": " + file.errorString());

    QXmlStreamReader reader(&file);
    if (reader.readNextStartElement()) {
        Root = CurrentElement(reader);
        // The raised error makes atEnd() true, so after a wrong root the loop does not run and
        // Elements stays empty.
        if (Root.Name != rootName)
            reader.raiseError(wrongRootText);
    }
    while (!reader.atEnd()) {
        // Depth is not recorded: with b inside a, and c after a, the list is a, b, c.
        if (reader.readNext() == QXmlStreamReader::StartElement)
            Elements.push_back(CurrentElement(reader));
    }
    if (reader.hasError()) {
        return FileResult::Failure(
            QString("%1, line %2: %3")
                .arg(Printable(path), QString::number(reader.lineNumber()), reader.errorString()));
    }
    return {};
}

FileResult FlatXml::Write(const QString& path) const
{
    const FileResult result = ReplaceFile(path, [this](QIODevice& file) {
        file.setTextModeEnabled(true);
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        WriteElement(writer, Root, Elements);
        writer.writeEndDocument();
        return !writer.hasError();
    });
    return result ? result : FileResult::Failure(path + ": " + result.Reason);
}
