/*
 * Lays out the parameters of the geometry step as a form whose controls are bound directly to the
 * step's fields, and runs it as a dialog from EditParameters.
 */
#include "steps/geometry/SbGeometry.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbGeometryUi(SbGeometry& step)
{
    using enum AzimuthOrigin;
    // Controls refer to each other by the name given as first argument, so a renamed check box
    // must be renamed in DisabledBy and EnabledBy too. The orientation can be entered only while
    // signed offsets are in force and their orientation is to be defined. The boxes for undefined
    // traces and unsigned azimuths store their setting without changing the result.
    return Column{
        Check("KillUndefined", "Kill undefined traces and records", step.KillUndefinedTraces),
        Check("UseIndexNumbers", "Use source and receiver index numbers", step.UseIndexNumbers),
        Check("AssignStatics", "Assign trace header statics from sps files", step.AssignStatics),
        Check("UseUnsignedOffsets", "Use unsigned offsets", step.UseUnsignedOffsets),
        Check("DefineSurveyOrientation", "Define survey orientation for signed offsets",
              step.DefineSurveyOrienation)
            .DisabledBy("UseUnsignedOffsets"),
        Number("SurveyOrientation", "Enter survey orientation (degrees)", step.SurveyOrientation)
            .LabelNamed("SurveyOrientationTxt")
            .DisabledBy("UseUnsignedOffsets")
            .EnabledBy("DefineSurveyOrientation"),
        Check("UseUnsignedAzimuths", "Use unsigned azimuths", step.UseUnsignedAzimuths),
        RadioGroup{"Azimuth definition", step.AzimuthDefinition,
                   Radio("ZeroDegreesEast", "Zero degrees azimuth = East", ZeroEast),
                   Radio("ZeroDegreesNorth", "Zero degrees azimuth = North", ZeroNorth).Otherwise()}
            .Named("MethodGroup"),
        Number("GroupInterval", "Nominal receiver interval", step.GroupInterval)
            .LabelNamed("WindowStartTx_2"),
    };
}

} // namespace Ui

class SbGeometryDlg : public StepDialog
{
public:
    explicit SbGeometryDlg(SbGeometry& step) : StepDialog(step, Ui::SbGeometryUi(step)) {}
};

void SbGeometry::EditParameters() { SbGeometryDlg(*this).exec(); }
