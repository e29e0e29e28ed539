/*
 * Turns a column layout into XML elements and back. Reading takes the elements in their order and
 * copies what they name into a layout that the caller already holds, so a field that no element
 * names keeps its columns. Writing builds a start element and a record element with a child for
 * each field. FieldElement and ApplyField must agree on the order of the attributes, since the
 * reader goes by position.
 */
#include "voklib/cards/ColumnFormat.h"

namespace {

QString FlagText(bool flag) { return flag ? "true" : "false"; }
// Takes the exact lower-case word; "True" and "1" count as not set.
bool IsSet(const QString& text) { return text == "true"; }

} // namespace

ColumnFormat::Contents::Outcome ColumnFormat::ApplyFile(const QString& path, const Dialect& dialect,
                                                        SurveyColumnLayout& layout)
{
    const Contents contents = ReadElements(path, dialect.FileRoot);
    for (const XmlElement& element : contents.Elements) {
        if (element.Name == "StartOfFile")
            ApplyStartOfFile(element, layout);
        else if (element.Name == dialect.FieldElement)
            ApplyField(element, dialect, layout);
    }
    return contents.Result;
}

bool ColumnFormat::ReadLayout(const Dialect& dialect, SurveyColumnLayout& layout)
{
    ClearError();
    return ApplyFile(FileName(), dialect, layout) == Contents::Outcome::Read;
}

bool ColumnFormat::WriteLayout(const Dialect& dialect, const SurveyColumnLayout& layout,
                               const QString& description)
{
    XmlElement start{.Name = "StartOfFile"};
    if (dialect.Attributes != FieldAttributes::StartAndWidth)
        start.Attributes.push_back({"ReadPointId", FlagText(layout.ReadPointId())});
    start.Attributes.push_back({"FirstLine", QString::number(layout.FirstLine)});

    XmlElement record{.Name = dialect.RecordElement};
    for (const SurveyColumnLayout::Field& field : layout.Fields)
        record.Children.push_back(FieldElement(field, dialect));
    return WriteElements(dialect.FileRoot, FileName(), description, {start, record});
}

void ColumnFormat::ApplyStartOfFile(const XmlElement& element, SurveyColumnLayout& layout)
{
    // Null where the layout has no such field; "ReadPointId" is then passed over.
    SurveyColumnLayout::Field* pointId = layout.Find(SurveyColumnLayout::PointIdName);
    for (const auto& [name, value] : element.Attributes) {
        if (name == "FirstLine")
            layout.FirstLine = value.toInt();
        else if (name == "ReadPointId" && pointId)
            pointId->Load = IsSet(value);
    }
}

void ColumnFormat::ApplyField(const XmlElement& element, const Dialect& dialect, SurveyColumnLayout& layout)
{
    const std::vector<XmlAttribute>& attributes = element.Attributes;
    const bool mayHaveLoad = dialect.Attributes == FieldAttributes::LoadStartAndEnd;
    // Two numbers follow the name, and with load flags a flag may stand between. Too few
    // attributes, or a fifth beside a load flag, leave the field as it was; the other dialects
    // ignore what follows the third.
    if (attributes.size() < 3 || (mayHaveLoad && attributes.size() > 4))
        return;
    SurveyColumnLayout::Field* field = layout.Find(attributes[0].Value);
    if (!field)
        return;

    const bool hasLoad = mayHaveLoad && attributes.size() == 4;
    // With Name, Load, StartColumn and EndColumn the start is at 2 and the end at 3; without Load
    // they are at 1 and 2. Text that is no number gives 0 from toInt.
    const std::size_t start = hasLoad ? 2 : 1;
    const int last = attributes[start + 1].Value.toInt();
    field->StartColumn = attributes[start].Value.toInt();
    if (dialect.Attributes == FieldAttributes::StartAndWidth)
        field->SetWidth(last);
    else
        field->EndColumn = last;

    // A "Point ID" field without a flag keeps its Load unless the dialect says otherwise, so what
    // "ReadPointId" set earlier in the file stands. Dialects without load flags do not touch Load
    // here.
    if (hasLoad)
        field->Load = IsSet(attributes[1].Value);
    else if (mayHaveLoad && (field->Name != SurveyColumnLayout::PointIdName || dialect.PointIdImpliesReading))
        field->Load = true;
}

XmlElement ColumnFormat::FieldElement(const SurveyColumnLayout::Field& field, const Dialect& dialect)
{
    XmlElement element{dialect.FieldElement, {{"Name", field.Name}}};
    if (dialect.Attributes == FieldAttributes::LoadStartAndEnd)
        element.Attributes.push_back({"Load", FlagText(field.Load)});
    element.Attributes.push_back({"StartColumn", QString::number(field.StartColumn)});
    if (dialect.Attributes == FieldAttributes::StartAndWidth)
        element.Attributes.push_back({"ColumnWidth", QString::number(field.Width())});
    else
        element.Attributes.push_back({"EndColumn", QString::number(field.EndColumn)});
    return element;
}
