/*
 * Shows a SEG-Y format on a page where it can be edited, and writes the result as an XML format
 * file. FillFromFormat() puts a format into the controls and CollectFormat() reads them back, so a
 * property handled in one needs its counterpart in the other. The CMP datum travels past the
 * controls in a member. Edits of trace header words are checked for overlapping bytes, except
 * while the page is being filled.
 */
#include "tools/segy/SegyFormatViewer.h"

#include "base/Prompts.h"
#include "tools/segy/FormatFile.h"
#include "tools/segy/FormatPage.h"
#include "voklib/segy/SegyFormatXml.h"

#include <QDir>
#include <QScopedValueRollback>

#include <map>

namespace Ui {
namespace {

Form BinaryWordRow(const QString& name, Words label, const Form& value)
{
    // Takes the first three names, so the integer types must stay at the front of DataTypeNames().
    constexpr int integerTypes = 3;
    const QString overrideBox = name + "_Override";
    return Row{WholeNumber(name + "_StartByte", label),
               Combo(name + "_Type", "", {}, QStringList(DataTypeNames().mid(0, integerTypes))),
               Check(overrideBox, ""), value.EnabledBy(overrideBox)};
}

Form BinaryHeaderGroup()
{
    const Items sampleFormats = SampleFormatItems(
        {"IBM float", "4-byte int", "2-byte int", "4-byte fixed", "IEEE float", "1-byte int"});
    return Group{
        "Binary header", HeaderSize("BinaryHeader_Size"),
        Grid{BinaryWordHeadings(),
             BinaryWordRow("SampleInterval", " Samples interval", Number("SampleInterval", "").Decimals(4)),
             BinaryWordRow("SamplesPerTrace", "Samples per trace", WholeNumber("SamplesPerTrace")),
             BinaryWordRow("SampleFormat", "Sample format",
                           Combo("SampleFormat", "", Initially(SampleFormat::IbmFloat), sampleFormats))}};
}

/// The scalars are only found by the check of another word.
bool ChecksOverlap(const HeaderWordRow& row)
{
    // Word is dereferenced without a test, so a row that has an OverlapName must have a Word too.
    return row.Viewer.OverlapName && KeyWordInfo(*row.Word).Key != TraceHeaderKey::None;
}

Form TraceWordRow(const HeaderWordRow& row)
{
    const QString stem = row.Viewer.Stem;
    // The row is held by reference and must outlive the form. CheckOverlap() also recognises the
    // changed row by its address, so with a copy a word would be found to overlap itself.
    const Action check = [&row](Controls& viewer) {
        if (ChecksOverlap(row))
            dynamic_cast<SegyFormatViewer&>(viewer).CheckOverlap(row);
    };
    return Row{WholeNumber(stem + "_StartByte", row.Viewer.Label).OnEditingFinished(check),
               WordTypeCombo(stem).OnChange(check), Check(row.Viewer.UseBox, "")};
}

Form TraceHeaderGroup()
{
    const Row headings{Heading("Header name"), Heading("Start byte"), Heading("Data type"),
                       Heading("Use").Named("ApplyText")};
    return Group{"Trace header", HeaderSize("TraceHeader_Size"),
                 Scroll{Grid{headings, FormatPage::Viewer.Rows(TraceWordRow)}}};
}

Form SegyFormatViewerClass()
{
    const Column general{Text("FormatName", "Format name"),
                         Text("FormatDescription", "Format description"),
                         Row{Check("AddToSegyFormatList", "Add to format list", Initially(true)),
                             Check("SetAsDefault", "Set as default format")},
                         Group{"Endian order", ByteOrderRadios()},
                         TextHeaderGroup(),
                         ExportFullHeaderCheck(false)};
    return Column{Row{general, Column{BinaryHeaderGroup(), TraceHeaderGroup()}},
                  Buttons{Button("Open", "Open Format"),
                          Button("Save", "Save Format").OnClick(&SegyFormatViewer::on_Save_clicked),
                          Button("OK", "OK").OnClick(&QDialog::accept), Button("Cancel", "Cancel")}};
}

} // namespace
} // namespace Ui

SegyFormatViewer::SegyFormatViewer(QWidget* parent)
    : FormDialog({"SegyFormatViewerClass", "SEGY Format Viewer"}, Ui::SegyFormatViewerClass(), parent)
{
    UseSmallFont(*this);
    resize(972, 491);
}

SegyFormatViewer::SegyFormatViewer(Purpose purpose, Use use, const QString& formatFile, QWidget* parent)
    : SegyFormatViewer(parent)
{
    SetText("ApplyText", use == Use::Write ? "Write" : "Read");
    if (purpose == Purpose::View)
        SetText("Save", "Save Format as");

    const FormatFile file(formatFile, parent);
    // Without a valid format the page keeps its initial values, and name and description stay
    // empty.
    if (!file.Format.IsValid())
        return;
    // A missing file can still come with a valid format, which is then shown. When viewing, the
    // name field says that it is not the requested one; for other purposes the name and
    // description from FormatFile are kept.
    const bool isMissed = !file.Exists && purpose == Purpose::View;
    SetText("FormatName", isMissed ? "Requested file not found!!!" : file.Name);
    SetText("FormatDescription", isMissed ? "SEG Standard SEGY" : file.Description);
    FillFromFormat(file.Format);
}

SegyFormatViewer::SegyFormatViewer(const SegyFormat& format, QWidget* parent) : SegyFormatViewer(parent)
{
    FillFromFormat(format);
}

void SegyFormatViewer::FillFromFormat(const SegyFormat& format)
{
    // Setting controls sets off the overlap checks. Halfway through, new positions stand beside
    // old ones and would give false warnings. The guard restores the flag on any way out,
    // exceptions included.
    const QScopedValueRollback filling(m_filling, true);
    FormatPage::Viewer.Show(format, *this);
    ForEachBinaryWord(format, [this](const QString& name, const auto& word) {
        SetValue(name, word.OverrideValue);
        SetValue(name + "_Override", word.Override);
    });
    m_cmpDatum = format.Word(SegyKeyWord::CmpDatum);
}

SegyFormat SegyFormatViewer::CollectFormat() const
{
    SegyFormat format = FormatPage::Viewer.Read(*this);
    format.Name = TextOf("FormatName");
    // Put back from the member, so that the datum that came with the format survives the trip
    // through the page.
    format.Word(SegyKeyWord::CmpDatum) = m_cmpDatum;

    // The map sorts the fields by their place in the file, whatever the order of the rows. Places
    // must be distinct, since a later row with the same place would replace the earlier one.
    std::map<int, SegyHeaderField> fieldsByPlace;
    for (const HeaderWordRow& row : HeaderWordRows()) {
        if (!row.Word)
            continue;
        const SegyKeyWordInfo& info = KeyWordInfo(*row.Word);
        const SegyWordLocation word = format.Word(info.Word);
        // Words with controls on this page are saved even at their default position. The others
        // are saved only if they differ from it.
        if (row.Viewer.Stem || word != info.Default)
            fieldsByPlace[row.Saved.Place] = {info.NameInFormatFiles, row.Saved.ShortName, word};
    }
    // Emptied first, so that the format ends up with just the collected fields, in their order.
    format.ClearFields();
    for (const auto& [place, field] : fieldsByPlace)
        format.AddField(field);
    return format;
}

bool SegyFormatViewer::on_Save_clicked()
{
    const QString path = Prompt().ChooseFileToSave(
        this, {"Assign SEGY format file", QDir::currentPath() + "/SegyFormats/" + TextOf("FormatName"),
               "SEGY format files (*.xml)"});
    // Cancelling returns false without a message, while a failed write reports its error. In both
    // cases m_formatFileName keeps its earlier value.
    if (path.isEmpty())
        return false;

    SegyFormatXml file(path);
    if (!file.Write(CollectFormat(), TextOf("FormatDescription")))
        return Refuse("Cannot write format file " + file.ErrorText(), FormatFile::WarningTitle);
    m_formatFileName = path;
    return true;
}

void SegyFormatViewer::CheckOverlap(const HeaderWordRow& changed)
{
    if (m_filling)
        return;
    for (const HeaderWordRow& other : HeaderWordRows()) {
        // The name is tested before the positions, so rows without an OverlapName are never read
        // from the page here.
        if (&other == &changed || !other.Viewer.OverlapName || !WordsOverlap(changed, other))
            continue;
        Prompt().Warning(
            this, FormatFile::WarningTitle,
            QString(
                "The byte positions of %1 and %2 overlap!\n  If the overlap is not resolved, the output SEGY header may be incomplete.")
                .arg(changed.Viewer.OverlapName, other.Viewer.OverlapName));
        // One warning is enough for an edit, even if the word overlaps several others. The values
        // stay as entered.
        return;
    }
}

bool SegyFormatViewer::WordsOverlap(const HeaderWordRow& one, const HeaderWordRow& other) const
{
    // A word of one byte counts as four.
    const auto end = [](SegyWordLocation word) {
        // The end is the first byte after the word. It is computed in 64 bits because a start near
        // the largest int would overflow.
        return qint64{word.StartByte} + (word.DataType == SegyDataType::Int16 ? 2 : 4);
    };
    // Both words come from the controls, so the check sees edits that are not saved yet.
    const SegyWordLocation first = FormatPage::Viewer.ReadWord(one, *this);
    const SegyWordLocation second = FormatPage::Viewer.ReadWord(other, *this);
    // Touching words do not overlap: a 2-byte word at 115 ends at 117, so a 4-byte word at 117
    // passes, whereas one at 116 is reported.
    return first.StartByte < end(second) && second.StartByte < end(first);
}
