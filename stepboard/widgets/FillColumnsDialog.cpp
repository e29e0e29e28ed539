/*
 * Lays out the choice of method beside its values, disabling the fields a method does not use, and
 * turns the input into the three public results when the form is stored.
 */
#include "widgets/FillColumnsDialog.h"

#include "widgets/ApplyButtons.h"

namespace Ui {
Form FillColumnsDialogUi()
{
    // The same field serves all three methods, so only its label changes with the choice.
    const auto relabel = [](Controls& controls) {
        controls.SetText("ValueText", controls.IsOn("ConstantFill") ? "Constant value" : "Starting value");
    };
    return Column{
        Row{Group{"Fill method", FlagRadio("ConstantFill", "Constant", Initially(true)).OnChange(relabel),
                  FlagRadio("SeriesFill", "Series"), FlagRadio("PatternFill", "Pattern")}
                .Named("groupBox"),
            Group{
                "Fill values", Number("Value", "Constant value").LabelNamed("ValueText"),
                Number("Increment", "Increment value").LabelNamed("IncrementText").DisabledBy("ConstantFill"),
                Number("Pattern", "# of items in pattern").LabelNamed("PatternText").EnabledBy("PatternFill")}
                .Named("groupBox_2")},
        ApplyButtons()};
}
} // namespace Ui

FillColumnsDialog::FillColumnsDialog(QWidget* parent)
    : FormDialog({.Name = "FillColumnsDialogUi", .Title = "Fill Columns", .Help = "fillcolumnsdialog.html"},
                 Ui::FillColumnsDialogUi(), parent)
{}

void FillColumnsDialog::AfterStoring()
{
    // With 10, 5 and 3 entered, Constant gives 10, 0, 0; Series gives 10, 5, 0; Pattern gives 10,
    // 5, 3.
    FillValue = Value("Value");
    FillIncrement = IsOn("ConstantFill") ? 0 : Value("Increment");
    PatternItems = IsOn("PatternFill") ? TextOf("Pattern").toInt() : 0;
}
