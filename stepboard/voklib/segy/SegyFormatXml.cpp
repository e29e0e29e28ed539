#include "voklib/segy/SegyFormatXml.h"

#include "voklib/segy/SegySamples.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace {

constexpr const char* VersionText = "2.0.1";
constexpr const char* DataTypeTexts[SegyDataTypeCount] = {"1-byte integer", "2-byte integer",
                                                          "4-byte integer", "IBM Float", "IEEE Float"};

constexpr const char* SampleFormatName = "Sample format";
constexpr const char* SampleIntervalName = "Sample interval";
constexpr const char* SamplesPerTraceName = "Samples per trace";

constexpr const char* OrderFromDataText = "Get from data";
constexpr const char* BigEndianText = "Big endian";
constexpr const char* LittleEndianText = "Little endian";

// A header word's attributes are taken by position. Both kinds have five, except that a trace header
// word of the first version has no abbreviation.
constexpr int WordAttributeCount = 5;

QString BoolText(bool value) { return value ? "true" : "false"; }

void ReadBool(const QString& text, bool& value)
{
    if (text == BoolText(!value))
        value = !value;
}

bool IsName(const QString& text, const char* name)
{
    return name && text.compare(name, Qt::CaseInsensitive) == 0;
}

std::optional<SegyWordLocation> ReadLocation(const QString& startByte, const QString& dataType)
{
    for (int type = 0; type < SegyDataTypeCount; ++type) {
        if (dataType == DataTypeTexts[type])
            return SegyWordLocation{startByte.toInt(), SegyDataType{type}};
    }
    return std::nullopt;
}

QString EndianOrderText(const SegyFormat& format)
{
    if (format.ByteOrderFromData)
        return OrderFromDataText;
    return format.ByteOrder == SegyByteOrder::BigEndian ? BigEndianText : LittleEndianText;
}

void StartElement(QXmlStreamWriter& writer, const QString& name,
                  std::initializer_list<XmlAttribute> attributes)
{
    writer.writeStartElement(name);
    for (const XmlAttribute& attribute : attributes)
        writer.writeAttribute(attribute.Name, attribute.Value);
}

template <typename Value>
void WriteBinaryWord(QXmlStreamWriter& writer, const char* name, const SegyBinaryWord<Value>& word,
                     const QString& value)
{
    StartElement(writer, "HeaderWord",
                 {{"Name", name},
                  {"StartByte", QString::number(word.Location.StartByte)},
                  {"DataType", SegyFormatXml::DataTypeText(word.Location.DataType)},
                  {"Override", BoolText(word.Override)},
                  {"OverrideValue", value}});
    writer.writeEndElement();
}

void WriteHeaders(QXmlStreamWriter& writer, const SegyFormat& format)
{
    StartElement(writer, "TextHeader",
                 {{"Size", QString::number(format.TextHeaderSize)},
                  {"Format", format.TextHeaderCode == SegyTextCode::Ebcdic ? "EBCDIC" : "ASCII"}});
    writer.writeEndElement();

    StartElement(
        writer, "BinaryHeader",
        {{"Size", QString::number(format.BinaryHeaderSize)}, {"EndianOrder", EndianOrderText(format)}});
    WriteBinaryWord(writer, SampleFormatName, format.SampleFormatWord,
                    QString::number(static_cast<int>(format.SampleFormatWord.OverrideValue)));
    WriteBinaryWord(writer, SampleIntervalName, format.SampleIntervalWord,
                    QString::number(format.SampleIntervalWord.OverrideValue));
    WriteBinaryWord(writer, SamplesPerTraceName, format.SamplesPerTraceWord,
                    QString::number(format.SamplesPerTraceWord.OverrideValue));
    writer.writeEndElement();

    StartElement(writer, "TraceHeader",
                 {{"Size", QString::number(format.TraceHeaderSize)},
                  {"ExportFullHeader", BoolText(format.ExportFullHeader)}});
    for (const SegyHeaderField& field : format.Fields) {
        StartElement(writer, "HeaderWord",
                     {{"Name", field.LongName},
                      {"Abbreviation", field.ShortName},
                      {"StartByte", QString::number(field.Location.StartByte)},
                      {"DataType", SegyFormatXml::DataTypeText(field.Location.DataType)},
                      {"InIndexFile", BoolText(field.InIndexFile)}});
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace

SegyFormatXml::SegyFormatXml(const QString& fileName) : m_fileName(fileName) { m_format.Name = fileName; }

QString SegyFormatXml::DataTypeText(SegyDataType type)
{
    const int code = static_cast<int>(type);
    return code >= 0 && code < SegyDataTypeCount ? DataTypeTexts[code] : "";
}

bool SegyFormatXml::Read()
{
    FlatXml document;
    const FileResult result =
        document.Read(m_fileName, "SegyFormat",
                      QCoreApplication::translate("SegyFormatXml", "This is not a SEGY format file"));
    m_errorText = result.Reason;
    m_format.ClearFields();
    m_format.SetValid(result.Succeeded);
    if (result)
        ReadSegyFormat(document);
    return result.Succeeded;
}

void SegyFormatXml::ReadSegyFormat(const FlatXml& document)
{
    m_name = document.Root.Value("Name");
    m_description = document.Root.Value("Description");
    m_format.Name = document.Root.Value("Location") + '/' + m_name + ".xml";
    const bool hasAbbreviations = document.Root.Value("Version") == VersionText;

    for (const XmlElement& element : document.Elements) {
        if (element.Name == "TextHeader")
            ReadTextHeader(element);
        else if (element.Name == "BinaryHeader")
            ReadBinaryHeader(element);
        else if (element.Name == "TraceHeader")
            ReadTraceHeader(element);
        else if (element.Name == "HeaderWord")
            ReadHeaderWord(element, hasAbbreviations);
    }
}

void SegyFormatXml::ReadTextHeader(const XmlElement& element)
{
    for (const auto& [name, value] : element.Attributes) {
        if (name == "Size")
            m_format.TextHeaderSize = value.toInt();
        else if (name == "Format")
            m_format.TextHeaderCode = value == "EBCDIC" ? SegyTextCode::Ebcdic : SegyTextCode::Ascii;
    }
}

void SegyFormatXml::ReadBinaryHeader(const XmlElement& element)
{
    const auto setOrder = [this](SegyByteOrder order) {
        m_format.ByteOrder = order;
        m_format.ByteOrderFromData = order == SegyByteOrder::NotSet;
    };
    for (const auto& [name, value] : element.Attributes) {
        if (name == "Size")
            m_format.BinaryHeaderSize = value.toInt();
        else if (name == "EndianOrder" && value == OrderFromDataText)
            setOrder(SegyByteOrder::NotSet);
        else if (name == "EndianOrder" && value == BigEndianText)
            setOrder(SegyByteOrder::BigEndian);
        else if (name == "EndianOrder" && value == LittleEndianText)
            setOrder(SegyByteOrder::LittleEndian);
    }
}

void SegyFormatXml::ReadTraceHeader(const XmlElement& element)
{
    for (const auto& [name, value] : element.Attributes) {
        if (name == "Size")
            m_format.TraceHeaderSize = value.toInt();
        else if (name == "ExportFullHeader")
            ReadBool(value, m_format.ExportFullHeader);
    }
}

void SegyFormatXml::ReadHeaderWord(const XmlElement& element, bool hasAbbreviation)
{
    QStringList values;
    for (const XmlAttribute& attribute : element.Attributes)
        values << attribute.Value;
    if (values.isEmpty() || ReadBinaryWord(values))
        return;

    if (!hasAbbreviation)
        values.insert(1, QString());
    if (values.size() < WordAttributeCount)
        return;
    if (const std::optional<SegyWordLocation> location = ReadLocation(values[2], values[3]))
        ReadTraceWord({values[0], values[1], *location, values[4] == BoolText(true)});
}

/// False when the name is not that of a binary header word.
bool SegyFormatXml::ReadBinaryWord(const QStringList& values)
{
    const auto read = [&values](const char* name, auto& word, auto overrideValue) {
        if (!IsName(values[0], name))
            return false;
        const std::optional<SegyWordLocation> location = ReadLocation(values.value(1), values.value(2));
        if (location && values.size() >= WordAttributeCount) {
            word.Location = *location;
            ReadBool(values[3], word.Override);
            word.OverrideValue = overrideValue;
        }
        return true;
    };

    const QString value = values.value(4);
    const SampleFormat code{value.toInt()};
    return read(SampleFormatName, m_format.SampleFormatWord,
                SampleSize(code) > 0 ? code : m_format.SampleFormatWord.OverrideValue) ||
           read(SampleIntervalName, m_format.SampleIntervalWord, value.toFloat()) ||
           read(SamplesPerTraceName, m_format.SamplesPerTraceWord, value.toInt());
}

void SegyFormatXml::ReadTraceWord(const SegyHeaderField& field)
{
    const auto startByte = [](const SegyHeaderField& each) { return each.Location.StartByte; };
    const auto earlier = std::ranges::find(m_format.Fields, startByte(field), startByte);
    if (earlier == m_format.Fields.end())
        m_format.AddField(field);
    else
        *earlier = field;

    for (const SegyKeyWordInfo& info : SegyKeyWords()) {
        if (IsName(field.LongName, info.NameInFormatFiles))
            m_format.Word(info.Word) = field.Location;
    }
}

bool SegyFormatXml::Write(const SegyFormat& format, const QString& description)
{
    const FileResult result = ReplaceFile(m_fileName, [&](QIODevice& file) {
        file.setTextModeEnabled(true);
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        StartElement(writer, "SegyFormat",
                     {{"Version", VersionText},
                      {"Name", format.Name},
                      {"Location", "SegyFormats"},
                      {"Description", description}});
        WriteHeaders(writer, format);
        writer.writeEndElement();
        return !writer.hasError();
    });
    m_errorText = result ? QString() : m_fileName + ": " + result.Reason;
    return result.Succeeded;
}
