/*
 * Describes the SEG-D viewer's window: file choice and header groups on the left, four tabs on the
 * right. The header groups are generated from the same field tables that SegdAnalyzer walks to
 * fill them, so the object names agree by construction. The other controls are tied to
 * SegdAnalyzer by names written out in both places, and these must be changed together. The
 * starting values and limits here hold only until the dialog sets its display parameters and opens
 * a file.
 */
#include "tools/segd/SegdAnalyzer.h"
#include "tools/segd/SegdHeaderPages.h"

#include <QFrame>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Ui {
namespace {

// SegdAnalyzer caps the file size at the same number before it sets the limits of the hex
// controls, so the two should change together.
constexpr int LargestCount = 99'999'999;
// Characters per line of the external header. The fixed-pitch font in MakeExternalHeader keeps
// them in columns.
constexpr int ExternalBlockColumns = 32;

Form ValueField(const char* name, const char* label, const char* tip)
{
    return Text(name, label, Initially(QString())).ReadOnly().Width(74).Tip(tip);
}

// A field without a Value function has no text to show and gets a disabled button in its place.
// ShowGeneralHeader skips such fields by the same test, so it does not try to set text on a
// button.
Form HeaderCell(const SegdHeaderField& field)
{
    if (!field.Value)
        return Row{Label(field.Label), Button(field.Name, "View").Disabled().Tip(field.Tip)};
    return ValueField(field.Name, field.Label, field.Tip);
}

// Lays the fields out two to a row. With five fields the rows hold 0 and 1, 2 and 3, then 4 with
// an empty form beside it; the bounds test keeps an odd count from reading past the end.
Form HeaderRows(std::span<const SegdHeaderField> fields)
{
    std::vector<Form> rows;
    for (std::size_t index = 0; index < fields.size(); index += 2)
        rows.push_back(Row{HeaderCell(fields[index]),
                           index + 1 < fields.size() ? HeaderCell(fields[index + 1]) : Form()});
    return Form(rows);
}

// The lower limit is 1 because traces, bytes and channel sets are numbered from 1 here. The upper
// limit is provisional: SegdAnalyzer narrows it to what the open file holds.
Form CountSpin(const char* name, const char* label, int initial)
{
    return Spin(name, label, Initially(initial)).Range(1, LargestCount);
}

QTextEdit* MakeHexDump()
{
    auto* const text = new QTextEdit;
    text->setReadOnly(true);
    // Wrapping would break up the rows of HexDumpText. At offset width 5 a full row takes 80
    // characters: 5 and 3 blanks for the offset, 64 hex digits, and a blank after each of the 8
    // groups of four bytes.
    text->setLineWrapMode(QTextEdit::NoWrap);
    text->setFont(QFont("Courier New", 8));
    return text;
}

QTextEdit* MakeExternalHeader()
{
    auto* const text = new QTextEdit;
    text->setReadOnly(true);
    text->setFont(QFont("Courier New", 10));
    text->setLineWrapMode(QTextEdit::FixedColumnWidth);
    text->setLineWrapColumnOrWidth(ExternalBlockColumns);
    return text;
}

QFrame* MakeDisplay()
{
    auto* const frame = new QFrame;
    frame->setMinimumSize(691, 600);
    // ShowTraceDisplay adds its view through frame.layout() without a null test, so the frame must
    // have a layout from the start. Zero margins let the picture fill the frame.
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    (new QVBoxLayout(frame))->setContentsMargins({});
    return frame;
}

Form FileArea()
{
    return Column{
        Row{Button("DirBrowse", "Directory...").OnClick(&SegdAnalyzer::on_DirBrowse_clicked),
            Combo("SegdType", "SEGD type", Initially(0), Items{"Sercel 408/428"})},
        Combo("FileList", "File name", Initially(0), Items{})
            .LabelNamed("FileNameTx")
            .OnChange(&SegdAnalyzer::on_FileList_currentIndexChanged),
        Text("DirName", "Dataset directory", Initially(QString())).LabelNamed("FileNameTx_2").ReadOnly()};
}

Form GeneralHeaderGroup()
{
    return Group{"General header", Scroll{Grid{HeaderRows(GeneralHeaderFields())}, Heading("Extended header"),
                                          Grid{HeaderRows(ExtendedHeaderFields())}}
                                       .Named("GenHdrScrollArea")}
        .Named("GenHdrGroup");
}

Form ScanHeaderGroup()
{
    // The same pairing as in HeaderRows, written again because channel set fields are of another
    // type. Only the cells are built here; on_ChannelSet_valueChanged fills them for the chosen
    // set.
    std::vector<Form> rows;
    const std::span<const SegdChannelSetField> fields = ChannelSetFields();
    for (std::size_t index = 0; index < fields.size(); index += 2) {
        const auto cell = [](const SegdChannelSetField& field) {
            return ValueField(field.Name, field.Label, field.Tip);
        };
        rows.push_back(
            Row{cell(fields[index]), index + 1 < fields.size() ? cell(fields[index + 1]) : Form()});
    }
    return Group{
        "Scan header",
        Row{Text("NumChanSets", "Number of channel sets", Initially(QString()))
                .ReadOnly()
                .Width(53)
                .Tip("number of channel sets in the file"),
            CountSpin("ChannelSet", "Channel set", 1).OnChange(&SegdAnalyzer::on_ChannelSet_valueChanged)},
        Group{"", Grid{Form(rows)}}.Named("ChanSetGroup")}
        .Named("ScanHdrGroup");
}

Form Pages()
{
    // One action serves both trace numbers, both scales and the gain, since on_Display_changed
    // reads all five controls whichever of them changed.
    const Action redraw = &SegdAnalyzer::on_Display_changed;
    // The starting scales given below, 24 and 4, are replaced by 12 and 5 when
    // InitDisplayParameters runs in the dialog's constructor. To change what the user first sees,
    // change them there.
    const auto scale = [&](const char* name, const char* label, double initial) {
        return Spin(name, label, Initially(initial)).Range(1, 1000).Decimals(2).Step(1).OnChange(redraw);
    };
    return Tabs{
        Tab{"Hex dump", Custom("HexDump", "", MakeHexDump),
            Row{Button("HexRefresh", "Refresh").OnClick(&SegdAnalyzer::on_HexRefresh_clicked),
                CountSpin("HexStartByte", "Starting byte", 1)
                    .OnChange(&SegdAnalyzer::on_HexStartByte_valueChanged),
                CountSpin("HexNumBytes", "Bytes to dump", 2048),
                Label("0  bytes in file").Named("FileSizeTx"), Stretch()}}
            .Named("HexDumpPage"),
        Tab{"External header", Custom("ExternalHeader", "", MakeExternalHeader)}.Named("ExtHdrPage"),
        Tab{"Trace header", Custom<QTableView>("TraceHeaderTable"),
            Row{Button("OutputToFile", "Output to File...").OnClick(&SegdAnalyzer::on_OutputToFile_clicked),
                CountSpin("FirstDumpTrace", "First trace", 1)
                    .OnChange(&SegdAnalyzer::on_FirstDumpTrace_valueChanged),
                CountSpin("DumpTraceCount", "Number of traces", 100)
                    .OnChange(&SegdAnalyzer::on_DumpTraceCount_valueChanged),
                Label("0  traces in record").Named("TraceCountTx"), Stretch()}}
            .Named("TrcHdrPage"),
        Tab{"Seismic view", Custom("Display", "", MakeDisplay),
            Grid{Row{CountSpin("FirstDisplayTrace", "First trace", 1).OnChange(redraw),
                     scale("HorizontalScale", "Horizontal scale", 24)},
                 Row{CountSpin("LastDisplayTrace", "Last trace", 101).OnChange(redraw),
                     scale("VerticalScale", "Vertical scale", 4)},
                 Row{Gap(), Gap(),
                     Spin("Gain", "Gain (dB)", Initially(0.0))
                         .Range(-128, 128)
                         .Decimals(2)
                         .Step(1)
                         .OnChange(redraw)}}
                .Named("gridLayout")}
            .Named("DisplayPage")}
        .Named("ViewsTab");
}

} // namespace

Form SegdAnalyzerUi()
{
    return Column{Row{Column{FileArea(), GeneralHeaderGroup(), ScanHeaderGroup()}, Pages()},
                  Buttons{Button("OK", "Close").OnClick(&QDialog::accept), Button("Help", "Help")}};
}

} // namespace Ui
