/*
 * Lays out the choice of operation for the dataset arithmetic step as one radio group and shows it
 * as a dialog.
 */
#include "steps/editing/SbDatasetMath.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbDatasetMathUi(SbDatasetMath& step)
{
    using enum SbDatasetMath::Operation;
    // Builds one button from its name, its label, the word that completes the tip and the
    // enumerator it stands for.
    const auto operation = [](Words name, Words text, const char* verb, SbDatasetMath::Operation code) {
        return Radio(name, text, code)
            .Tip(QString("Select to perform %1 between the samples of the two datasets.").arg(verb));
    };
    // The group is bound to OperatorType, so one operation is chosen at a time. A new operation
    // needs a button here, an entry in the list that Describe accepts and a case in Combine.
    return Column{
        RadioGroup{"Operation", step.OperatorType, operation("Addition", "Addition", "addition", Addition),
                   operation("Subtraction", "Subtraction", "subtraction", Subtraction),
                   operation("Multiplication", "Multiplication", "multiplication", Multiplication),
                   operation("Division", "Division", "division", Division),
                   operation("AdaptiveSubtraction", "Adaptive subtraction", "adaptive subtraction",
                             AdaptiveSubtraction)}
            .Named("groupBox")
            .Tip("Select the math operation to perform between the samples of the two datasets."),
    };
}
} // namespace Ui

class SbDatasetMathDlg : public StepDialog
{
public:
    explicit SbDatasetMathDlg(SbDatasetMath& step) : StepDialog(step, Ui::SbDatasetMathUi(step)) {}
};

void SbDatasetMath::EditParameters() { SbDatasetMathDlg(*this).exec(); }
