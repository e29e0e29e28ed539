/*
 * Describes the index viewer's window as a tree of nested form pieces, which IndexViewerClass
 * returns. Small functions give one block each, and widgets that need their own set-up come from
 * factories handed to Custom. Object names tie the pieces to the code behind them, so a renamed
 * widget must be renamed wherever it is looked up. The range rows and the names of the sort-key
 * lists come from tables in the header, and clicks on Previous, Next and Copy go to IndexViewer's
 * slots.
 */
#include "tools/index/IndexViewerForm.h"

#include "tools/index/IndexViewer.h"
#include "widgets/Spreadsheet.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QHeaderView>

namespace Ui {
namespace {

constexpr int ListWidth = 180;
constexpr int PlotHeight = 100;

Form RangesGroup()
{
    std::vector<Form> rows{Row{Heading("Trace header").Named("label"), Heading("Minimum").Named("label_4"),
                               Heading("Maximum").Named("label_5")}};
    // One grid row per table entry, in table order, so an entry added to HeaderRangeRows appears
    // here by itself. The maximum has an empty label because the caption comes with the minimum:
    // the first row is "Trace number", Trace_Num_Min, Trace_Num_Max, under the three headings.
    for (const RangeRow& row : HeaderRangeRows)
        rows.push_back(Row{Text(row.Minimum, row.Text).LabelNamed(row.Label), Text(row.Maximum, "")});
    return Group{"Trace header ranges", Scroll{Grid{rows}}.Named("scrollArea_2")}.Named("groupBox");
}

// The height is fixed while the width may grow, so extra height goes to the table below, which
// expands both ways.
QWidget* MakePlotView()
{
    auto* const view = new QGraphicsView;
    view->setMinimumWidth(570);
    view->setFixedHeight(PlotHeight);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return view;
}

QWidget* MakeTable()
{
    auto* const table = new Spreadsheet;
    table->setMinimumSize(560, 420);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->horizontalHeader()->setDefaultSectionSize(120);
    table->horizontalHeader()->setMinimumSectionSize(40);
    table->verticalHeader()->setDefaultSectionSize(35);
    table->verticalHeader()->setMinimumSectionSize(18);
    return table;
}

// The factory keeps its own copy of `entries`: a reference would dangle if the factory ran after
// this call, as the default argument is a temporary.
Form List(Words name, Words label, Words labelName, const QStringList& entries = {})
{
    return Custom(name, label,
                  [entries] {
                      auto* const list = new QComboBox;
                      list->setFixedWidth(ListWidth);
                      list->addItems(entries);
                      return list;
                  })
        .LabelNamed(labelName);
}

Form SortKeyGrid()
{
    // The position in this list is the entry number of a rule, so reordering the texts changes
    // what a number means. The first four follow the sort levels 0 to 3; "Each trace" is 4 and
    // "Last trace" is 5.
    const QStringList rules{"Change in primary",    "Change in secondary", "Change in tertiary",
                            "Change in quaternary", "Each trace",          "Last trace"};
    return Grid{Row{List(SortKeyLists[0], "Primary sort key", "RecordSelectionText_2")},
                Row{List(SortKeyLists[1], "Seconday sort key", "RecordSelectionText_3")},
                Row{List(SortKeyLists[2], "Tertiary sort key", "RecordSelectionText_4")},
                Row{List(SortKeyLists[3], "Quaternary sort key", "RecordSelectionText_5")},
                Row{List("RecordCreation", "Create record at", "RecordSelectionText_6", rules)}};
}

Form RecordSelection()
{
    const auto selector = [] {
        auto* const list = new QComboBox;
        list->setFixedWidth(101);
        return list;
    };
    return Column{
        Heading("Record selection").Named("RecordSelectionText"),
        Row{ToolButton("Previous", "", ":/Resources/previous.png").OnClick(&IndexViewer::on_Previous_clicked),
            Custom("RecordSelector", "", selector),
            ToolButton("Next", "", ":/Resources/next.png").OnClick(&IndexViewer::on_Next_clicked)}};
}

/// Only Sort and Copy do anything.
Form ToolGrid()
{
    const auto inert = [](Words name) { return Button(name, "...").Tool(); };
    return Grid{Row{ToolButton("Sort", "", ":/Resources/arrow_refresh.png"),
                    ToolButton("Calculator", "", ":/Resources/calculator.png")},
                Row{ToolButton("Copy", "Copy data in selected column.", ":/Resources/copy.png", "Ctrl+C")
                        .OnClick(&IndexViewer::on_Copy_clicked),
                    inert("toolButton_5")},
                Row{inert("toolButton_3"), inert("toolButton_6")},
                Row{inert("toolButton_4"), inert("toolButton_7")}};
}

Form ValuesGroup()
{
    return Group{"Trace header values", Custom("HeaderView", "", MakePlotView),
                 Custom("TheTable", "", MakeTable),
                 Row{SortKeyGrid(), RecordSelection(), ToolGrid(), Stretch()}}
        .Named("groupBox_2");
}

} // namespace

Form IndexViewerClass()
{
    return Column{Row{RangesGroup(), ValuesGroup()},
                  Buttons{Button("OK", "OK").OnClick(&QDialog::accept), Button("Cancel", "Close")}};
}

} // namespace Ui
