/*
 * Describes the analyser's window as a tree of rows, groups and tabs, and ties its controls to the
 * slots of SegyAnalysis. Edits in the layout column call slots that try the new layout, while the
 * tabs hold the tables, text and frames in which the dialog shows the result. The two sides meet
 * only through control names, many of them put together from a stem and a suffix such as
 * "_StartByte", so a name changed here must change in the dialog as well. Where several handlers
 * hang on one control, their order matters, because the later ones use values that the earlier
 * ones have put right.
 */
#include "tools/segy/SegyAnalyzerForm.h"

#include "tools/segy/FormatPage.h"
#include "tools/segy/SegyAnalysis.h"
#include "tools/segy/TraceDisplayParameters.h"
#include "tools/segy/WordTableModel.h"

#include <QFrame>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Ui {
namespace {

constexpr int LargestTraceNumber = 99'999'999;
constexpr int LayoutWidth = 530;
constexpr QSize PlotSize(781, 445);
constexpr int TextHeaderColumns = 80;

// Adapts a function on SegyAnalysis to the general handler type. The cast is to a reference, so
// using the form with another kind of dialog throws std::bad_cast when the handler runs. The
// function is copied into the handler, which outlives this call.
Action Analyzer(auto action)
{
    return [action](Controls& controls) { action(dynamic_cast<SegyAnalysis&>(controls)); };
}

// ---- The layout being tried -------------------------------------------------------------------------

Form BinaryWordRow(const QString& name, Words label, const Form& value)
{
    const Items types{{"2-byte int", SegyDataType::Int16}, {"4-byte int", SegyDataType::Int32}};
    // The start byte and the type share one slot, as either of them changes where or how the word
    // is read. The override box has its own slot.
    return Row{
        WholeNumber(name + "_StartByte", label).OnEditingFinished(&SegyAnalysis::on_BinaryWord_changed),
        Combo(name + "_DataType", "", Initially(SegyDataType::Int16), types)
            .OnChange(&SegyAnalysis::on_BinaryWord_changed),
        Check(name + "_Override", "").OnChange(&SegyAnalysis::on_Override_changed), value};
}

Form BinaryHeaderGroup()
{
    // The texts carry no codes, so their order is what ties them to the sample formats. The format
    // viewer passes its own wording in the same order.
    const Items sampleFormats =
        SampleFormatItems({"4-byte IBM float", "4-byte integer", "2-byte integer", "4-byte fixed point",
                           "4-byte IEEE float", "1-byte integer"});
    // The number of traces has no start byte or type to choose. Its label spans two columns, so
    // that its box and value still stand under the right headings.
    return Group{
        "Binary header", HeaderSize("BinaryHeader_Size"),
        Grid{BinaryWordHeadings(),
             BinaryWordRow("SamplesPerTrace", "               Samples per trace",
                           WholeNumber("SamplesPerTrace")),
             BinaryWordRow("SampleInterval", "Sample interval", Number("SampleInterval", "").Decimals(1)),
             BinaryWordRow("SampleFormat", "Sample format",
                           Combo("SampleFormat", "", Initially(SampleFormat::IbmFloat), sampleFormats)
                               .OnChange(&SegyAnalysis::on_SampleFormat_changed)),
             Row{Custom<QWidget>("NumberOfTraces_Gap", "   Number of traces").Span(2),
                 Check("NumberOfTraces_Override", ""), WholeNumber("NumberOfTraces")}}};
}

Form TraceWordRow(const HeaderWordRow& row)
{
    const QString stem = row.Analyzer.Stem;
    const QString rangeStem = row.Analyzer.RangeStem;
    // The start byte counts only when editing ends, so typing 189 does not try bytes 1 and 18 on
    // the way. A choice of type acts at once. The range boxes are named by a stem of their own and
    // have no handler, since they show results.
    return Row{WholeNumber(stem + "_StartByte", row.Analyzer.Label)
                   .OnEditingFinished(&SegyAnalysis::on_TraceWord_changed),
               WordTypeCombo(stem).OnChange(&SegyAnalysis::on_TraceWord_changed),
               Number(rangeStem + "_Min", ""), Number(rangeStem + "_Max", "")};
}

Form TraceHeaderGroup()
{
    const Row headings{Heading("Header name"), Heading("Start byte"), Heading("Data type"),
                       Heading("Minimum"), Heading("Maximum")};
    return Group{"Trace header", HeaderSize("TraceHeader_Size"),
                 Scroll{Grid{headings, FormatPage::Analyzer.Rows(TraceWordRow)}}};
}

Form LayoutColumn()
{
    return Column{Row{Group{"Endian order", ByteOrderRadios().OnChange(&SegyAnalysis::on_ByteOrder_changed)},
                      TextHeaderGroup(&SegyAnalysis::on_TextCode_changed)},
                  BinaryHeaderGroup(), TraceHeaderGroup(), ExportFullHeaderCheck(true)}
        .Named("Layout")
        .Width(LayoutWidth);
}

// ---- What the file holds ----------------------------------------------------------------------------

/// Shows a card image of 3200 bytes as its 40 lines.
QWidget* MakeTextHeaderBox()
{
    auto* const box = new QTextEdit;
    QFont font("Courier", 9);
    // Where Courier is not installed, the hint makes Qt choose another fixed-width font, which
    // keeps the columns aligned.
    font.setStyleHint(QFont::Monospace);
    box->setFont(font);
    box->setLineWrapMode(QTextEdit::FixedColumnWidth);
    box->setLineWrapColumnOrWidth(TextHeaderColumns);
    // Wrapping at word boundaries would carry a word over to the next line and shift the rest of
    // the text. Breaking at exactly 80 characters gives 3200 / 80 = 40 lines without any line
    // breaks in the text.
    box->setWordWrapMode(QTextOption::WrapAnywhere);
    return box;
}

Form WordTableTabs(std::span<const WordTablePage> pages)
{
    std::vector<Form> tabs;
    for (const WordTablePage& page : pages) {
        // The type is copied into the function that makes the view, so that function does not
        // depend on the loop variable.
        tabs.push_back(Tab{page.Title, Custom(page.View, "", [type = page.Type] {
                               auto* const view = new QTableView;
                               // setModel() does not take ownership. The view is passed as the
                               // model's parent so that the model is deleted along with it.
                               view->setModel(new WordTableModel(type, view));
                               return view;
                           })});
    }
    return tabs;
}

/// White until it gets a view.
QFrame* MakeViewFrame()
{
    // The frame must have a layout from the start, even while empty: SegyAnalysis::ShowView()
    // dereferences it and replaces its first item. Without margins the view fills the whole frame.
    auto* const frame = new QFrame;
    frame->setBackgroundRole(QPalette::Base);
    // A background role alone paints nothing on a plain child widget; the automatic fill makes it
    // visible.
    frame->setAutoFillBackground(true);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    (new QVBoxLayout(frame))->setContentsMargins({});
    return frame;
}

QFrame* MakePlotFrame()
{
    QFrame* const frame = MakeViewFrame();
    frame->setFrameStyle(static_cast<int>(QFrame::StyledPanel) | QFrame::Sunken);
    // The fixed size overrides the expanding policy set by MakeViewFrame(), so plots keep their
    // size when the window grows.
    frame->setFixedSize(PlotSize);
    return frame;
}

Spin TraceSpin(Words name, Words label, int initial)
{
    return Spin(name, label, Initially(initial)).Range(1, LargestTraceNumber);
}

/// When one end of a range of traces passes the other, it takes that along.
Action Push(const QString& moved, const QString& other, bool movedIsFirst)
{
    // Moving the first trace to 5 while the last is 3 gives an excess of 2, and the last becomes
    // 5. Moving the last to 2 while the first is 5 gives -3, and the first becomes 2. The ends are
    // then equal, so the other control's own Push finds an excess of 0 and the exchange stops.
    return [=](Controls& controls) {
        const int excess = controls.Value<int>(moved) - controls.Value<int>(other);
        if (movedIsFirst ? excess > 0 : excess < 0)
            controls.SetValue(other, controls.Value(moved));
    };
}

/// The controls are named after `plot`. `afterEditing` follows the change of any of the four bounds.
Form PlotPage(const QString& plot, const Action& create, const Action& afterEditing)
{
    const QString first = plot + "_FirstTrace";
    const QString last = plot + "_LastTrace";
    const QString word = plot.toLower();
    const Action checkStart =
        Analyzer([plot](SegyAnalysis& analyzer) { analyzer.on_StartTime_editingFinished(plot); });
    const Action checkEnd =
        Analyzer([plot](SegyAnalysis& analyzer) { analyzer.on_EndTime_editingFinished(plot); });
    // The frame's name must be `plot` plus "Widget", as the dialog looks it up to place the
    // picture. On the time fields the check is attached before `afterEditing`, so that a picture
    // made by the latter uses the corrected times.
    return Column{Custom(plot + "Widget", "", MakePlotFrame),
                  Grid{Row{TraceSpin(first, "Trace range for " + word, 1)
                               .OnChange(Push(first, last, true))
                               .OnEditingFinished(afterEditing),
                           TraceSpin(last, "  to ", 11)
                               .OnChange(Push(last, first, false))
                               .OnEditingFinished(afterEditing),
                           Button("Create" + plot, "Create " + word).OnClick(create), Stretch()},
                       Row{Number(plot + "_StartTime", "Time range for " + word)
                               .OnEditingFinished(checkStart)
                               .OnEditingFinished(afterEditing),
                           Number(plot + "_EndTime", "  to ")
                               .OnEditingFinished(checkEnd)
                               .OnEditingFinished(afterEditing),
                           Button("Export" + plot, "Export image")}}};
}

Form BinaryHeaderTab()
{
    // The histogram is made anew after each edit of its bounds as well as by its button. The
    // spectra get an empty action instead and change only on the button.
    const Action createHistogram = &SegyAnalysis::on_CreateHistogram_clicked;
    const Tabs plots{
        Tab{"Spectral analysis", PlotPage("Spectra", &SegyAnalysis::on_CreateSpectra_clicked, [] {})},
        Tab{"Histogram analysis", PlotPage("Histogram", createHistogram, createHistogram)}};
    return Tab{"Binary header", Tabs{WordTableTabs(BinaryHeaderTables),
                                     Tab{"Sample format analysis", plots.Named("tabWidget")}}
                                    .Named("BinaryHeader_WordDump")};
}

Form TraceHeaderTab()
{
    // Unlike the other trace ranges, this one has no Push; its two slots decide what follows from
    // a change.
    return Tab{
        "Trace header", Tabs{WordTableTabs(TraceHeaderTables)}.Named("TraceHeader_WordDump"),
        Row{TraceSpin("FirstTraceInRange", "Trace scan range", 1)
                .OnChange(&SegyAnalysis::on_FirstTraceInRange_valueChanged),
            TraceSpin("LastTraceInRange", "to", 11).OnChange(&SegyAnalysis::on_LastTraceInRange_valueChanged),
            Stretch()}};
}

Form SeismicViewTab()
{
    QStringList keys;
    for (const TraceLabelKey& key : TraceLabelKeys)
        keys << key.Name;
    const Action redraw = &SegyAnalysis::ShowImage;
    const auto header = [&](Words name, Words label) {
        return Combo(name, label, Initially(0), keys).OnChange(redraw).Span(3);
    };
    const auto increment = [&](Words name, Words label, int largest, int step) {
        return Spin(name, label, Initially(1)).Range(1, largest).Step(step).OnChange(redraw);
    };
    const auto scale = [&](Words name, Words label) {
        return Spin(name, label, Initially(1.0)).Range(1, 1000).OnChange(redraw);
    };

    // Push comes before the redraw so that the picture gets an ordered range. The last trace goes
    // through its own slot, which limits it to the file. With 120 traces, setting the first to 150
    // takes the last to 150, the slot lowers that to 120, and its Push brings the first back to
    // 120.
    return Tab{"Seismic view", Custom("SeismicWidget", "", MakeViewFrame),
               Grid{Row{header("PrimaryHeaderLabel", "Primary header"),
                        increment("PrimaryHorizontalAnnotation", "Annotation increment", 100'000, 1),
                        scale("HorizontalScale", "Horizontal scale")},
                    Row{header("SecondaryHeaderLabel", "Secondary header"),
                        increment("SecondaryHorizontalAnnotation", "Annotation increment", 100'000, 10),
                        scale("VerticalScale", "Vertical scale")},
                    Row{TraceSpin("FirstDisplayTrace", "Trace range", 1)
                            .OnChange(Push("FirstDisplayTrace", "LastDisplayTrace", true))
                            .OnChange(redraw),
                        TraceSpin("LastDisplayTrace", "to", 101)
                            .OnChange(Push("LastDisplayTrace", "FirstDisplayTrace", false))
                            .OnChange(&SegyAnalysis::on_LastDisplayTrace_valueChanged),
                        increment("VerticalAnnotation", "Vertical annotation", 10'000, 100),
                        Spin("Gain", "Gain (dB)", Initially(0.0)).Range(-128, 128).OnChange(redraw)}}};
}

} // namespace

Form SegyAnalyzerClass()
{
    // Custom() is given functions that make the widgets, not widgets, so describing the form
    // creates none of them yet.
    const Tabs pages{Tab{"Text header", Custom("TextHeader", "", MakeTextHeaderBox)}, BinaryHeaderTab(),
                     TraceHeaderTab(), SeismicViewTab()};
    return Column{
        Row{LayoutColumn(), pages.Named("HeaderTab")},
        Buttons{Button("OK", "OK").OnClick(&QDialog::accept),
                Button("FileBrowse", "File Browse...").OnClick(&SegyAnalysis::onFileBrowse),
                Button("CreateFormatFile", "Create format file").OnClick(&SegyAnalysis::onCreateFormat),
                Button("Help", "Help")}};
}

} // namespace Ui
