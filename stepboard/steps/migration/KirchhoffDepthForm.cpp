#include "steps/migration/KirchhoffDepthForm.h"

#include "steps/migration/MigrationForms.h"

namespace Ui {

Form KirchhoffDepthUi(KirchhoffDepthStep& step, const Form& firstLimit, bool enableLimitValues,
                      const Form& antiAliasScale)
{
    return Column{
        Group{"Input dataset", Combo("InputDataType", "Dataset type", step.InputDataType,
                                     Items{"Streamer or Land Data", "OBS Data"})
                                   .LabelNamed("InputGathersTxt")}
            .Named("InputRangeGroupBox"),
        Group{"Migration limits", firstLimit,
              SummationLimitRows({step.LimitDip, step.LimitDipValue, step.MinOffset, step.MinOffsetValue,
                                  step.MaxOffset, step.MaxOffsetValue},
                                 "", enableLimitValues)}
            .Named("MigLimitsGroupBox"),
        Group{"Anti-alias filtering and Amplitude correction",
              Check("TrueAmplitude", "True amplitude", step.TrueAmplitude),
              Check("ApplyAntiAlias", "Apply anti-alias function", step.ApplyAntiAlias), antiAliasScale}
            .Named("groupBox_3"),
        Group{
            "Migration grid parameters",
            Number("FirstDepth", "Starting depth point", step.FirstDepth).LabelNamed("FirstDepthTxt"),
            Number("DepthIncrement", "Depth increment", step.DepthIncrement).LabelNamed("DepthIncrementTxt"),
            Number("LastDepth", "Maximum depth", step.LastDepth).LabelNamed("LastDepthTxt")}
            .Named("TraveltimeClac"),
    };
}

} // namespace Ui
