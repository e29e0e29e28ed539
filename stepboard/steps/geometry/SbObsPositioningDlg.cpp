/*
 * Builds the parameter form of the receiver positioning step and opens it. The controls are tied
 * to the step's own public members, with the velocity limits and the header key enabled by the
 * switches that make them matter.
 */
#include "steps/geometry/SbObsPositioning.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbObsPositioningUi(SbObsPositioning& step)
{
    // FirstArrivalsFromHeader and ArrivalsPort.InUse are two separate flags behind the two radio
    // buttons. Where both are set, the step reads the header, and with neither it fails at the
    // start of the job.
    return Column{
        Group{"Velocity check",
              Check("CheckRange", "Check range of the computed water velocity", step.CheckRange),
              Number("MinimumVelocity", "Minimum velocity", step.MinimumVelocity).EnabledBy("CheckRange"),
              Number("MaximumVelocity", "Maximum velocity", step.MaximumVelocity).EnabledBy("CheckRange")},
        Group{
            "First arrival picks",
            Combo("FirstArrivalsHeader", "First arrivals value (ms)", step.FirstArrivalsHeaderValue,
                  HeaderKeys())
                .EnabledBy("FirstArrivalsFromHeader"),
            FlagRadio("FirstArrivalsFromHeader", "Use first arrivasl from header word",
                      step.FirstArrivalsFromHeader),
            FlagRadio("FirstArrivalsFromCard", "Use first arrivals from card data", step.ArrivalsPort.InUse)},
        Group{"Receiver / Sources parameters",
              Check("CteSrcDepth", "Sources are mainly at the same depth", step.CteSrcDepth)},
    };
}

} // namespace Ui

class SbObsPositioningDlg : public StepDialog
{
public:
    explicit SbObsPositioningDlg(SbObsPositioning& step) : StepDialog(step, Ui::SbObsPositioningUi(step)) {}
};

void SbObsPositioning::EditParameters() { SbObsPositioningDlg(*this).exec(); }
