#include "steps/kit/StepDialog.h"
#include "steps/migration/MigrationForms.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"

namespace Ui {

Form SbKirchhoffPreStackDepthUi(SbKirchhoffPreStackDepth& step)
{
    return Column{
        Group{"Input dataset", Combo("InputDataType", "Dataset type", step.InputDataType,
                                     Items{"Streamer or Land Data", "OBS Data"})
                                   .LabelNamed("InputGathersTxt")}
            .Named("InputRangeGroupBox"),
        Group{"Migration limits", Check("MigrateZeros", "Migrate zero samples", step.MigrateZeros),
              SummationLimitRows({step.LimitDip, step.LimitDipValue, step.MinOffset, step.MinOffsetValue,
                                  step.MaxOffset, step.MaxOffsetValue},
                                 "", true)}
            .Named("MigLimitsGroupBox"),
        Group{"Anti-alias filtering and Amplitude correction",
              Check("TrueAmplitude", "True amplitude", step.TrueAmplitude),
              Check("ApplyAntiAlias", "Apply anti-alias function", step.ApplyAntiAlias)}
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

class SbKirchhoffPreStackDepthDlg : public StepDialog
{
public:
    explicit SbKirchhoffPreStackDepthDlg(SbKirchhoffPreStackDepth& step)
        : StepDialog(step, Ui::SbKirchhoffPreStackDepthUi(step))
    {}
};

void SbKirchhoffPreStackDepth::EditParameters() { SbKirchhoffPreStackDepthDlg(*this).exec(); }
