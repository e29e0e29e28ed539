/*
 * Builds the parameter dialog of the binning step, binding each control to a member of the step,
 * and runs it when the step is asked to edit its parameters. Gamma and velocity share one builder,
 * which offers a data file or a constant for either.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/SbMcDynCrookedLineCcpBinning.h"

namespace Ui {
namespace {

// A card switched on stands for the constant, and switched off gives way to it again.
Form CardOrConstant(Words title, Words quantity, AuxiliaryPort& port, bool& useConstant, float& constant)
{
    // Control names and captions both derive from the quantity: "Gamma" gives UseGammaFile,
    // UseConstantGamma and ConstantGamma, and the caption "Use gamma field from data file". Two
    // groups in one form therefore need different quantities.
    const QString word = QString(quantity), lower = word.toLower();
    const QString card = "Use" + word + "File", constantBox = "UseConstant" + word;
    // The click handler runs after this function has returned, so it captures the control names by
    // value.
    return Group{
        title,
        Check(card, QString("Use %1 field from data file").arg(lower), port.InUse)
            .OnClick([=](Controls& controls) { controls.SetValue(constantBox, !controls.IsOn(card)); }),
        Check(constantBox, QString("Use constant %1").arg(lower), useConstant),
        Number("Constant" + word, QString("Constant %1").arg(lower), constant)
            .LabelNamed("Constant" + word + "Txt")
            .DisabledBy(card)};
}

} // namespace

Form SbMcDynCrookedLineCcpBinningUi(SbMcDynCrookedLineCcpBinning& step)
{
    return Column{
        CrookedLineSpacing(step.Line),
        Number("BinSize", "Offset bin size", step.OffsetBinSize).LabelNamed("SurveyOrientationTxt_3"),
        CardOrConstant("Gamma", "Gamma", step.GammaPort, step.UseConstantGamma, step.ConstantGamma)
            .Named("groupBox_3"),
        CardOrConstant("Compressional-wave velocity", "Velocity", step.VelocityPort, step.UseConstantVelocity,
                       step.ConstantVelocity)
            .Named("groupBox_4"),
        CrookedLineChoices(step.Line),
    };
}

} // namespace Ui

class SbMcDynCrookedLineCcpBinningDlg : public StepDialog
{
public:
    explicit SbMcDynCrookedLineCcpBinningDlg(SbMcDynCrookedLineCcpBinning& step)
        : StepDialog(step, Ui::SbMcDynCrookedLineCcpBinningUi(step))
    {}
};

void SbMcDynCrookedLineCcpBinning::EditParameters() { SbMcDynCrookedLineCcpBinningDlg(*this).exec(); }
