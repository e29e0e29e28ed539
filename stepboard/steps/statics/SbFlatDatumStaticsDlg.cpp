/*
 * Builds the form for the flat datum step's velocities, datum elevation, uphole switch and two
 * card outputs, and runs it as a dialog on the step itself.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbFlatDatumStatics.h"

namespace Ui {

Form SbFlatDatumStaticsUi(SbFlatDatumStatics& step)
{
    constexpr const char* velocityTip = "Enter the consolidated, or replacement velocity.";
    // Only the end of a sentence: each output check box puts its own beginning before it, as a
    // QString because two plain character pointers cannot be added.
    constexpr const char* outputTip =
        "statics will be output as calculated from the surface to the flat datum.";
    // The shear velocity can be edited but does not change the statics, which use the
    // compressional velocity alone. The last two boxes switch the InUse flags of the card ports.
    return Column{
        Number("CompressionalVelocity", "Consolidated P velocity", step.CompressionalVelocity)
            .LabelNamed("ConsolPVelocityTxt")
            .Tip(velocityTip),
        Number("ShearVelocity", "Consolidated S velocity", step.ShearVelocity)
            .LabelNamed("ConsolSVelocityTxt")
            .Tip(velocityTip),
        Number("FlatDatumElevation", "Flat datum elevation", step.FlatDatumElevation)
            .Tip("Enter the elevation of the flat datum to use."),
        Check("UseUpholeTimes", "Include uphole time", step.UseUpholes)
            .Tip("If checked, the uphole static will be included."),
        Check("OutputSourceStatics", "Output source statics file", step.SourcePort.InUse)
            .Tip(QString("If checked, source ") + outputTip),
        Check("OutputReceiverStatics", "Output receiver statics file", step.ReceiverPort.InUse)
            .Tip(QString("If checked, receiver ") + outputTip),
    };
}

} // namespace Ui

class SbFlatDatumStaticsDlg : public StepDialog
{
public:
    explicit SbFlatDatumStaticsDlg(SbFlatDatumStatics& step)
        : StepDialog(step, Ui::SbFlatDatumStaticsUi(step))
    {}
};

void SbFlatDatumStatics::EditParameters() { SbFlatDatumStaticsDlg(*this).exec(); }
