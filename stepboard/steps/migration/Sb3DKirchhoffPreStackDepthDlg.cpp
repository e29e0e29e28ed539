#include "steps/kit/StepDialog.h"
#include "steps/migration/MigrationForms.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"

namespace Ui {

Form Sb3DKirchhoffPreStackDepthUi(Sb3DKirchhoffPreStackDepth& step)
{
    return Column{
        Group{"Input dataset", Combo("InputDataType", "Dataset type", step.InputDataType,
                                     Items{"Streamer or Land Data", "OBS Data"})
                                   .LabelNamed("InputGathersTxt")}
            .Named("InputRangeGroupBox"),
        Group{"Migration limits",
              SummationLimitRows({step.LimitDip, step.LimitDipValue, step.MinOffset, step.MinOffsetValue,
                                  step.MaxOffset, step.MaxOffsetValue},
                                 "", false)}
            .Named("MigLimitsGroupBox"),
        Group{"Anti-alias filtering and Amplitude correction",
              Check("TrueAmplitude", "True amplitude", step.TrueAmplitude),
              Check("ApplyAntiAlias", "Apply anti-alias function", step.ApplyAntiAlias),
              Number("SpacialScale", "Spatial freq. scale factor (%)", step.SpacialScale)
                  .Decimals(3)
                  .LabelNamed("SpacialScaleTxt")}
            .Named("groupBox_3"),
        Group{"Migration grid parameters",
              Number("FirstDepth", "Starting depth point", step.FirstDepth).LabelNamed("FirstDepthTxt"),
              Number("DepthIncrement", "Depth increment", step.DepthIncrement)
                  .Decimals(1)
                  .LabelNamed("DepthIncrementTxt"),
              Number("LastDepth", "Maximum depth", step.LastDepth).LabelNamed("LastDepthTxt")}
            .Named("TraveltimeClac"),
    };
}

} // namespace Ui

class Sb3DKirchhoffPreStackDepthDlg : public StepDialog
{
public:
    explicit Sb3DKirchhoffPreStackDepthDlg(Sb3DKirchhoffPreStackDepth& step)
        : StepDialog(step, Ui::Sb3DKirchhoffPreStackDepthUi(step))
    {}
};

void Sb3DKirchhoffPreStackDepth::EditParameters() { Sb3DKirchhoffPreStackDepthDlg(*this).exec(); }
