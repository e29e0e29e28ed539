/*
 * Builds one form for both the receiver and the source position steps and opens it on the step
 * being edited. The form asks the step's End which of the two it is, so the dialog class and
 * EditParameters need no variant of their own.
 */
#include "steps/geometry/SbUpdatePositions.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbUpdatePositionsUi(SbUpdatePositions& step)
{
    using enum AzimuthOrigin;
    // DisabledBy and EnabledBy refer to other controls by the name given as their first argument,
    // so renaming a control means changing those strings too. The source step gets an empty form
    // in place of the receiver interval, which it does not use.
    return Column{
        Check("UseUnsignedOffsets", "Use unsigned offsets", step.UseUnsignedOffsets),
        Check("DefineSurveyOrientation", "Define survey orientation for signed offsets",
              step.DefineSurveyOrienation)
            .DisabledBy("UseUnsignedOffsets"),
        Number("SurveyOrientation", "Enter survey orientation", step.SurveyOrientation)
            .LabelNamed("SurveyOrientationTxt")
            .DisabledBy("UseUnsignedOffsets")
            .EnabledBy("DefineSurveyOrientation"),
        Check("UseUnsignedAzimuths", "Use unsigned azimuths", step.UseUnsignedAzimuths),
        RadioGroup{"Azimuth definition", step.AzimuthDefinition,
                   Radio("ZeroDegreesEast", "Zero degrees azimuth = East", ZeroEast),
                   Radio("ZeroDegreesNorth", "Zero degrees azimuth = North", ZeroNorth).Otherwise()}
            .Named("MethodGroup"),
        step.Which().IsReceiver ? Number("GroupInterval", "Nominal receiver interval", step.GroupInterval)
                                      .LabelNamed("WindowStartTx_2")
                                : Form(),
    };
}

} // namespace Ui

class SbUpdatePositionsDlg : public StepDialog
{
public:
    explicit SbUpdatePositionsDlg(SbUpdatePositions& step) : StepDialog(step, Ui::SbUpdatePositionsUi(step))
    {}
};

void SbUpdatePositions::EditParameters() { SbUpdatePositionsDlg(*this).exec(); }
