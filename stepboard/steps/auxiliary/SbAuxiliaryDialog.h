// The editor of the cards that are lists of functions. It shows one function at a time, as a sheet and as a
// plot. A kind with a plot of its own derives from it.
#pragma once

#include "steps/auxiliary/CardEditor.h"
#include "widgets/SpreadsheetInfo.h"
#include "widgets/plot/CardPlot.h"

class SbAuxiliaryDialog : public CardEditor
{
public:
    static constexpr QSize PlotSize{581, 421};

    explicit SbAuxiliaryDialog(CardStep& step);

    void on_FormatSelection_currentIndexChanged();
    void on_AddRows_clicked();
    void on_DeleteRow_clicked();
    void on_AddSheet_clicked();
    void on_EditSheet_clicked();
    void on_DeleteSheet_clicked();
    void on_Copy_clicked() { Sheet().Copy(SheetController::CopyShape::CellPerLine); }
    void on_Paste_clicked() { Sheet().Paste(); }
    void on_ClearCells_clicked() { Sheet().ClearCells(); }
    void on_FillColumn_clicked() { Sheet().FillColumn(Step().GetFileTitle()); }
    void on_Calculator_clicked();
    /// For Cancel: forgets the edits, and the file and format that were chosen since the last save.
    void DiscardChanges();

protected:
    struct PlotLimits
    {
        ValueRange X;
        ValueRange Y;
    };

    void ShowCard() override;

    // These are asked only while there is a card; the first two only while it has rows.

    virtual PlotLimits Limits() const;
    /// Draws what stands inside the frame.
    virtual void PlotFunction(CardPlot& plot) const;
    virtual FunctionKind KindOfFunctions() const { return {}; }
    virtual void SetKindOfFunctions(FunctionKind) {}

    /// The rows of the current function, by the card's x and y columns.
    QPolygonF CurrentPoints() const;

private:
    void ShowChanges() override;
    void AfterSaving() override;

    void SetupTable();
    void ShowFunction();
    void UpdateFunctionNavigator();
    void DrawPlot();
    /// Null, after the warning if there is no file, when there is no card to edit.
    KajCardData* CardToEdit(const QString& noFileWarning);
    void FinishFunctionEdit();

    QString m_keptFileName;
    CardColumnLayout m_keptLayout;
};
