/*
 * Moves a SEG-Y format into the controls of a page and back, and builds the form parts that two
 * pages share. Controls are found by name, a stem plus a suffix; a FormatPage holds only what
 * differs between the pages, its choice of stems and one suffix. Show() and Read() walk the same
 * words, so a name changed in one must change in the other. Show() has to come first, since it
 * fills the type combos: with an empty combo, Read() takes the word for a 4-byte integer.
 */
#include "tools/segy/FormatPage.h"

#include <QComboBox>
#include <QCoreApplication>

// The same data type control is "SampleFormat_DataType" on this page and "SampleFormat_Type" on
// the other.
const FormatPage FormatPage::Analyzer([](const HeaderWordRow& row) { return row.Analyzer.Stem; },
                                      "_DataType");
const FormatPage FormatPage::Viewer([](const HeaderWordRow& row) { return row.Viewer.Stem; }, "_Type");

Ui::Form FormatPage::Rows(Ui::Form (*makeRow)(const HeaderWordRow&)) const
{
    std::vector<Ui::Form> rows;
    for (const HeaderWordRow& row : HeaderWordRows()) {
        // A null stem means that the page lacks the row. A row without a Word still gets its part
        // here, though Show() and Read() pass it by.
        if (m_stem(row))
            rows.push_back(makeRow(row));
    }
    return rows;
}

void FormatPage::Show(const SegyFormat& format, Ui::Controls& controls) const
{
    controls.SetValue("ExportFullHeader", format.ExportFullHeader);
    // A byte order found in the data shows as "Get from data", whatever it turned out to be.
    // Read() turns that choice back into ByteOrderFromData.
    controls.SetValue("ByteOrder", format.ByteOrderFromData ? SegyByteOrder::NotSet : format.ByteOrder);
    controls.SetValue("TextCode", format.TextHeaderCode);
    controls.SetValue("TextHeader_Size", format.TextHeaderSize);
    controls.SetValue("BinaryHeader_Size", format.BinaryHeaderSize);
    controls.SetValue("TraceHeader_Size", format.TraceHeaderSize);

    ForEachBinaryWord(format, [&](const QString& name, const auto& word) {
        controls.SetValue(name + "_StartByte", word.Location.StartByte);
        controls.SetValue(name + m_binaryTypeSuffix, word.Location.DataType);
    });
    for (const HeaderWordRow& row : HeaderWordRows()) {
        if (row.Word && m_stem(row))
            ShowWord(row, format.Word(*row.Word), controls);
    }
}

void FormatPage::ShowWord(const HeaderWordRow& row, SegyWordLocation word, Ui::Controls& controls) const
{
    const QString type = Stem(row) + "_Type";
    // The entries go in once, before the value is set; without the count, each further Show()
    // would append them again.
    if (auto& types = controls.Widget<QComboBox>(type); types.count() == 0) {
        types.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        types.addItems(DataTypeNames());
    }
    controls.SetValue(type, word.DataType);
    controls.SetValue(Stem(row) + "_StartByte", word.StartByte);
}

SegyFormat FormatPage::Read(const Ui::Controls& controls) const
{
    SegyFormat format;
    format.ExportFullHeader = controls.IsOn("ExportFullHeader");
    format.ByteOrder = controls.Value<SegyByteOrder>("ByteOrder");
    format.ByteOrderFromData = format.ByteOrder == SegyByteOrder::NotSet;
    format.TextHeaderCode = controls.Value<SegyTextCode>("TextCode");
    format.TextHeaderSize = controls.Value<int>("TextHeader_Size");
    format.BinaryHeaderSize = controls.Value<int>("BinaryHeader_Size");
    format.TraceHeaderSize = controls.Value<int>("TraceHeader_Size");

    // Value is deduced from the word, so each value control is read as its word's own type. Unlike
    // Show(), this covers the overrides.
    ForEachBinaryWord(format, [&]<class Value>(const QString& name, SegyBinaryWord<Value>& word) {
        word = {{controls.Value<int>(name + "_StartByte"),
                 controls.Value<SegyDataType>(name + m_binaryTypeSuffix)},
                controls.IsOn(name + "_Override"),
                controls.Value<Value>(name)};
    });
    // "Undefined" is no format to override with, so it becomes IEEE float, even while the override
    // is off.
    if (format.SampleFormatWord.OverrideValue == SampleFormat::Unknown)
        format.SampleFormatWord.OverrideValue = SampleFormat::IeeeFloat;

    for (const HeaderWordRow& row : HeaderWordRows()) {
        if (row.Word && m_stem(row))
            format.Word(*row.Word) = ReadWord(row, controls);
    }
    return format;
}

SegyWordLocation FormatPage::ReadWord(const HeaderWordRow& row, const Ui::Controls& controls) const
{
    // The combo holds names without codes, so the type goes by its text.
    return {controls.Value<int>(Stem(row) + "_StartByte"),
            DataTypeCode(controls.TextOf(Stem(row) + "_Type"))};
}

void UseSmallFont(QWidget& dialog)
{
    constexpr int pointSize = 8;
    QFont font = dialog.font();
    font.setPointSize(pointSize);
    dialog.setFont(font);

    // A combo box keeps the least size that it had in the old font until its style changes.
    QEvent styleChange(QEvent::StyleChange);
    // sendEvent() delivers before it returns, so one event on the stack serves all the boxes.
    for (QComboBox* const box : dialog.findChildren<QComboBox*>())
        QCoreApplication::sendEvent(box, &styleChange);
}

namespace Ui {

Form ByteOrderRadios()
{
    return Radios(Initially(SegyByteOrder::NotSet),
                  Radio("GetEndian", "Get from data", SegyByteOrder::NotSet),
                  Radio("IsBigEndian", "Big endian", SegyByteOrder::BigEndian),
                  Radio("IsLittleEndian", "Little endian", SegyByteOrder::LittleEndian))
        .Named("ByteOrder");
}

Form TextHeaderGroup(const Action& onTextCode)
{
    const Row codes{Label("Text format"), Radio("IsEBCDIC", "EBCDIC", SegyTextCode::Ebcdic),
                    Radio("IsASCII", "ASCII", SegyTextCode::Ascii), Stretch()};
    return Group{"Text header", HeaderSize("TextHeader_Size"),
                 Radios(Initially(SegyTextCode::Ebcdic), codes).Named("TextCode").OnChange(onTextCode)};
}

Form HeaderSize(Words name) { return Row{WholeNumber(name, "Header size in bytes   "), Stretch()}; }

Form BinaryWordHeadings()
{
    return Row{Gap(), Heading("Start byte"), Heading("Data type"), Heading("Override"), Heading("Value")};
}

Form ExportFullHeaderCheck(bool on)
{
    return Check("ExportFullHeader", "Export full input trace header", Initially(on));
}

Form WholeNumber(Words name, Words label) { return Number(name, label).Decimals(0); }

Form WordTypeCombo(const QString& stem) { return Combo(stem + "_Type", "", {}, {}); }

Items SampleFormatItems(const QStringList& names)
{
    using enum SampleFormat;
    Items items;
    // The size of the list so far picks the name: IbmFloat gets entry 0 of names and Int8 entry 5.
    // So names needs at least six entries.
    for (const SampleFormat code : {IbmFloat, Int32, Int16, FixedPointWithGain, IeeeFloat, Int8})
        items.List.emplace_back(names.at(static_cast<int>(items.List.size())), code);
    items.List.emplace_back("Undefined", Unknown);
    return items;
}

} // namespace Ui
