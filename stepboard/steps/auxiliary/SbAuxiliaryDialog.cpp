/*
 * Edits a card one function at a time, as a sheet beside a plot, with a navigator to choose the
 * function. ShowCard refills all three, while choosing a function or editing cells redraws less.
 * Derived dialogs change the drawing through Limits and PlotFunction, which DrawPlot calls. The
 * actions that change functions share a path: CardToEdit finishes typing and returns the card, the
 * action changes it, and FinishFunctionEdit updates the navigator and the sheet. The step's file
 * name and column layout are kept from opening or from the last save, so that Cancel can put them
 * back.
 */
#include "steps/auxiliary/SbAuxiliaryDialog.h"

#include "numerics/CheckedConversion.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "widgets/FixedView.h"
#include "widgets/FunctionNavigator.h"
#include "widgets/Spreadsheet.h"

#include <QAbstractButton>
#include <QHeaderView>

namespace Ui {
namespace {

using Dialog = SbAuxiliaryDialog;

Form Tools()
{
    return Row{
        ToolButton("AddSheet", "Add new function", ":/Resources/page_add.png", "Ctrl+=")
            .OnClick(&Dialog::on_AddSheet_clicked),
        ToolButton("EditSheet", "Edit current function's line and location", ":/Resources/page_edit.png")
            .OnClick(&Dialog::on_EditSheet_clicked),
        ToolButton("DeleteSheet", "Remove current function", ":/Resources/page_delete.png",
                   "Backspace, Ctrl+-")
            .OnClick(&Dialog::on_DeleteSheet_clicked),
        ToolButton("AddRows", "Insert new row in function", ":/Resources/table_row_insert.png")
            .OnClick(&Dialog::on_AddRows_clicked),
        ToolButton("DeleteRow", "Delete selected row from function", ":/Resources/table_row_delete.png")
            .OnClick(&Dialog::on_DeleteRow_clicked),
        ToolButton("Copy", "Copy selected column or row", ":/Resources/copy.png", "Ctrl+C")
            .OnClick(&Dialog::on_Copy_clicked),
        ToolButton("Paste", "Paste contents of clipboard", ":/Resources/paste.png", "Ctrl+V")
            .OnClick(&Dialog::on_Paste_clicked),
        ToolButton("ClearCells", "Clear selected cells", ":/Resources/clear_all.png")
            .OnClick(&Dialog::on_ClearCells_clicked),
        ToolButton("FillColumn", "", ":/Resources/fill.png").OnClick(&Dialog::on_FillColumn_clicked),
        ToolButton("Calculator", "Cell math calculator", ":/Resources/calculator.png")
            .OnClick(&Dialog::on_Calculator_clicked),
        ToolButton("InterpolateCells", "Piece-wise linear column incterpolation",
                   ":/Resources/arrow_refresh.png"),
        Stretch()};
}

} // namespace

Form SbAuxiliaryDialogUi(const CardStep& step)
{
    // The view has the fixed PlotSize, which derived dialogs can also use to fit their scales to
    // the plot.
    const auto makeView = [] { return new FixedView(Dialog::PlotSize, QFrame::StyledPanel); };
    return Column{Row{FileGroup(step.GetFileTitle(), step.GetFileNameLabel()).Named("FileNameGroup"),
                      Group{"Format", Combo("FormatSelection", "Format type",
                                            Initially(step.ColumnLayout.FormatType), step.GetFileFormats())
                                          .LabelNamed("Title_2")
                                          .OnChange(&Dialog::on_FormatSelection_currentIndexChanged)}
                          .Named("FormatGroup")},
                  Tools(),
                  Row{Column{Custom<FunctionNavigator>("Functions"), Custom<Spreadsheet>("Table").Width(400)},
                      Custom("View", "", makeView)},
                  Buttons{Button("Ok", "OK"), SaveButton("Save"),
                          Button("Cancel", "Cancel").OnClick(&Dialog::DiscardChanges),
                          Button("Help", "Help").Disabled()}};
}

} // namespace Ui

namespace {

// The editing controls are listed by object name and must match the names given to the buttons in
// the form.
CardEditor::Options OptionsFor(const CardStep& step)
{
    return {.Name = "SbAuxiliaryDialogUi",
            .Title = "Auxiliary Dialog",
            .BrowseCaption = QString("Select %1 file name").arg(step.GetCardName()),
            .EditingControls = {"AddSheet", "DeleteSheet", "Calculator", "FillColumn", "EditSheet", "AddRows",
                                "DeleteRow", "Copy", "Paste", "Save"},
            .SavingCloses = true};
}

/// A card that gives no limits is plotted over its values.
ValueRange LimitsOrValues(const ValueRange& limits, const KajCardData& card, int column)
{
    return limits.Width() > 0 ? limits : card.ColumnRange(column).RoundedOut();
}

void TakeKeys(KajCardData& card, const SpreadsheetInfo& info)
{
    card.SetSortKeys(info.SortKeys());
    // The primary key is cut to a whole number, so 12.7 becomes 12, while the secondary key is
    // taken as it is.
    card.EditKey1 = numerics::truncate_to(info.PrimaryValue());
    card.EditKey2 = info.SecondaryValue();
}

} // namespace

// The file name and layout are copied before anything can change them, for DiscardChanges to
// restore.
SbAuxiliaryDialog::SbAuxiliaryDialog(CardStep& step)
    : CardEditor(step, OptionsFor(step), Ui::SbAuxiliaryDialogUi(step)), m_keptFileName(step.FileName),
      m_keptLayout(step.ColumnLayout)
{
    // The scene is cleared and refilled at every redraw, so an index of its items would cost more
    // than it gives.
    Widget<FixedView>("View").scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    Sheet().View().horizontalHeader()->setStretchLastSection(true);
    // Both buttons are found by object name and used without a test, so the form must already
    // contain them.
    findChild<QAbstractButton*>("Previous")->setShortcut(Qt::Key_Left);
    findChild<QAbstractButton*>("Next")->setShortcut(Qt::Key_Right);
    connect(&Widget<FunctionNavigator>("Functions"), &FunctionNavigator::FunctionChosen, this,
            &SbAuxiliaryDialog::ShowFunction);
}

void SbAuxiliaryDialog::ShowCard()
{
    // All three steps accept a missing card, which leaves the navigator and the plot without
    // content.
    UpdateFunctionNavigator();
    SetupTable();
    DrawPlot();
}

void SbAuxiliaryDialog::SetupTable()
{
    if (!Card())
        return;
    Sheet().SetModel(Card()->ShowCurrentFunction());

    std::vector<int> columns = Card()->GetExtraColumns();
    Spreadsheet& table = Sheet().View();
    using enum QAbstractItemView::EditTrigger;
    // Cells can be typed into only if the card has no extra columns; with them the sheet is
    // read-only and its columns are narrower, 91 instead of 101.
    table.setEditTriggers(columns.empty() ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
    const int width = columns.empty() ? 101 : 91;
    // The extra columns come first in the list, then X and Y.
    columns.insert(columns.end(), {Card()->XColumn(), Card()->YColumn()});
    table.ShowOnlyColumns(columns, width);
}

void SbAuxiliaryDialog::UpdateFunctionNavigator()
{
    auto& functions = Widget<FunctionNavigator>("Functions");
    functions.FillFunctionList(Card());
    // The navigator is hidden while it has nothing to list.
    functions.setVisible(functions.ListedCount() > 0);
}

void SbAuxiliaryDialog::ShowFunction()
{
    // Finishes an open cell before the sheet moves to the chosen function.
    Sheet().View().FinishTyping();
    Card()->ShowCurrentFunction();
    DrawPlot();
}

void SbAuxiliaryDialog::ShowChanges() { DrawPlot(); }

void SbAuxiliaryDialog::DrawPlot()
{
    QGraphicsScene& scene = *Widget<FixedView>("View").scene();
    // Clearing deletes the old items, so a card that is missing or has no picks leaves a blank
    // plot.
    scene.clear();
    if (!Card() || Card()->GetPicks().empty())
        return;

    // Limits and PlotFunction are the points where derived dialogs take over. Both may use Card()
    // freely, since it has been tested above.
    const PlotLimits limits = Limits();
    using enum PlotFrame::Direction;
    CardPlot plot(scene, limits.X, limits.Y, Step().VerticalAxisDown() ? Down : Up);
    PlotFunction(plot);

    // The axis steps are taken from the ranges the frame really uses, not from the limits passed
    // in.
    const ValueRange& x = plot.Frame().XRange();
    const ValueRange& y = plot.Frame().YRange();
    plot.DrawPlotFrame();
    plot.DrawHorizontalAxis(Step().GetHorizontalStep(x.Minimum, x.Maximum), Card()->XAxisLabel());
    plot.DrawVerticalAxis(Step().GetVerticalStep(y.Minimum, y.Maximum), Card()->YAxisLabel());
}

SbAuxiliaryDialog::PlotLimits SbAuxiliaryDialog::Limits() const
{
    const KajCardData& card = *Card();
    return {LimitsOrValues(card.XAxisLimits(), card, card.XColumn()),
            LimitsOrValues(card.YAxisLimits(), card, card.YColumn())};
}

QPolygonF SbAuxiliaryDialog::CurrentPoints() const
{
    // The field that holds a column's value depends on the card type, so it is looked up once here
    // and then read from each row.
    const PickField x = DescribeColumn(Card()->XColumn(), Card()->CardType()).Field;
    const PickField y = DescribeColumn(Card()->YColumn(), Card()->CardType()).Field;
    QPolygonF points;
    for (const SeismicPick& row : Card()->CurrentRows())
        points << QPointF(row.Get(x), row.Get(y));
    return points;
}

void SbAuxiliaryDialog::PlotFunction(CardPlot& plot) const
{
    const QPolygonF points = CurrentPoints();
    plot.AddMarkers(points);
    plot.AddLines(points);
}

void SbAuxiliaryDialog::on_FormatSelection_currentIndexChanged()
{
    const int chosen = Value<int>("FormatSelection");
    // Also ends the call that follows when the list is set back below, since the values are then
    // equal.
    if (chosen == Step().ColumnLayout.FormatType)
        return;
    // The edits must be dealt with before the format changes. If that does not succeed, the step
    // keeps its format.
    const bool secured = SecureEdits();
    if (secured)
        Step().SetFormatType(chosen);
    // Shows the format the step now has, which is the old one if the change was refused.
    SetValue("FormatSelection", Step().ColumnLayout.FormatType);
    if (secured)
        LoadCard();
}

void SbAuxiliaryDialog::AfterSaving()
{
    // What was just saved becomes the state that a later Cancel returns to.
    m_keptFileName = Step().FileName;
    m_keptLayout = Step().ColumnLayout;
    SetValue("FormatSelection", m_keptLayout.FormatType);
}

void SbAuxiliaryDialog::DiscardChanges()
{
    // The sheet gives up its model and its modified mark before the step gets back its former file
    // name and layout.
    Sheet().SetModel(nullptr);
    Sheet().MarkSaved();
    Step().FileName = m_keptFileName;
    Step().ColumnLayout = m_keptLayout;
    ShowFileName();
}

KajCardData* SbAuxiliaryDialog::CardToEdit(const QString& noFileWarning)
{
    // The warning does not stop the action. Callers decide by the returned card, which may be
    // null.
    if (Step().GetFileName().isEmpty())
        Prompt().Warning(this, Step().GetFileTitle(), noFileWarning);
    Sheet().View().FinishTyping();
    return Card();
}

void SbAuxiliaryDialog::FinishFunctionEdit()
{
    // Called after the card has changed, since the navigator is refilled from the card's new
    // functions.
    UpdateFunctionNavigator();
    Card()->ShowCurrentFunction();
    Sheet().MarkModified();
}

void SbAuxiliaryDialog::on_AddRows_clicked()
{
    KajCardData* const card =
        CardToEdit("No file exists. Create a file before adding rows to a spreadsheet.");
    // Without a card nobody is asked, and the count of 0 ends the action below.
    const int count = card ? Sheet().AskRowCount() : 0;
    // Rows go in at the first selected row, or at the end if none is selected.
    if (count == 0 || Sheet().InsertRows(Sheet().FirstSelectedRow().value_or(Sheet().RowCount()), count))
        return;

    // An empty card has no function to put them in.
    if (card->GetPicks().empty()) {
        card->AddFunction(count);
        FinishFunctionEdit();
    }
}

void SbAuxiliaryDialog::on_DeleteRow_clicked()
{
    const KajCardData* const card =
        CardToEdit("No file exists. Create a file before deleting rows from a spreadsheet.");
    if (!card)
        return;
    // Counted beforehand because deleting rows can remove a whole function; only then does the
    // navigator need updating.
    const int functionCount = card->FunctionCount();
    Sheet().DeleteRows();
    if (card->FunctionCount() != functionCount)
        FinishFunctionEdit();
}

void SbAuxiliaryDialog::on_AddSheet_clicked()
{
    KajCardData* const card = CardToEdit("No file exists. Create a file before adding a spreadsheet.");
    if (!card)
        return;
    SpreadsheetInfo info(*card, SpreadsheetInfo::Mode::AddSheet, KindOfFunctions(), this);
    if (info.exec() != Accepted)
        return;

    // AddFunction receives only a row count, so the keys and the kind have to be in the card
    // before it is called.
    TakeKeys(*card, info);
    SetKindOfFunctions({info.OutputVelocityType(), info.IsDepthDomain()});
    card->CurrentRow = 0;
    card->AddFunction(info.RowsToAdd);
    FinishFunctionEdit();
}

void SbAuxiliaryDialog::on_EditSheet_clicked()
{
    KajCardData* const card = CardToEdit("No file exists. Create a file before editing a spreadsheet.");
    if (!card)
        return;
    SpreadsheetInfo info(*card, SpreadsheetInfo::Mode::EditKeys, KindOfFunctions(), this);
    // Reads the keys from the dialog itself, so the values before and after exec() are compared in
    // the same form, ahead of the truncation in TakeKeys.
    const auto keyValues = [&] { return std::pair(info.PrimaryValue(), info.SecondaryValue()); };
    const auto before = keyValues();
    if (info.exec() != Accepted)
        return;

    TakeKeys(*card, info);
    // Accepting the dialog with the same keys does not rewrite those of the function.
    if (keyValues() != before)
        card->SetFunctionKeys();
    FinishFunctionEdit();
}

void SbAuxiliaryDialog::on_DeleteSheet_clicked()
{
    KajCardData* const card = CardToEdit("No file exists. Create a file before deleting a spreadsheet.");
    // Without rows there is no current function to delete.
    if (!card || card->CurrentRows().empty())
        return;
    card->DeleteCurrentFunction();
    FinishFunctionEdit();
}

void SbAuxiliaryDialog::on_Calculator_clicked()
{
    if (const KajCardData* const card =
            CardToEdit("No file exists. Create a file before performing cell calculations.")) {
        // Pairs a column with its heading for the calculator, which is offered only the plotted X
        // and Y columns.
        const auto field = [&](int column) {
            return SheetField{card->GetColumnNames().value(column), column};
        };
        Sheet().Calculate({field(card->XColumn()), field(card->YColumn())});
    }
}

// The editor for steps that do not override EditParameters with one of their own.
void CardStep::EditParameters() { RunEditor<SbAuxiliaryDialog>(); }
