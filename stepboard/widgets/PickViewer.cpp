/*
 * Builds a modal dialog from a declarative form, then fills its named controls from one card: the
 * table shows the model of the card's current function, and choosing a function in the list makes
 * the card show that one. The card is held by reference, also in the click handler, so it must
 * outlive the dialog.
 */
#include "widgets/PickViewer.h"

#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/cards/KajCardData.h"
#include "widgets/FunctionNavigator.h"
#include "widgets/Spreadsheet.h"

#include <QHeaderView>

namespace Ui {
Form PickViewerUi()
{
    return Column{Group{"File", Text("FileName", "").ReadOnly()}.Named("FileNameGroup"),
                  Custom<FunctionNavigator>("Functions"), Custom<Spreadsheet>("Table"),
                  Buttons{Button("Ok", "OK"), Button("Help", "Help"), Button("Cancel", "Cancel")}};
}
} // namespace Ui

PickViewer::PickViewer(KajCardData& card, QWidget* parent)
    : FormDialog({.Name = "PickViewerUi", .Title = "Pick File ", .Help = "pickviewer.html"},
                 Ui::PickViewerUi(), parent)
{
    constexpr int columnWidth = 90;
    resize(270, 605);
    SetText("FileName", card.FileName());

    auto& table = Widget<Spreadsheet>("Table");
    // The model is set first, because ShowOnlyColumns() walks the sections of the header, and
    // without a model there are none.
    table.setModel(card.ShowCurrentFunction());
    table.ShowOnlyColumns({card.XColumn(), card.YColumn()}, columnWidth);
    table.horizontalHeader()->setStretchLastSection(true);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto& functions = Widget<FunctionNavigator>("Functions");
    functions.FillFunctionList(&card);
    connect(&functions, &FunctionNavigator::FunctionChosen, this, [&card] { card.ShowCurrentFunction(); });
}

void OpenPickViewer(KajCardData& card) { PickViewer(card).exec(); }
