/*
 * Lays out the settings form of the residual statics step and runs it as a dialog. Most controls
 * work on a single field of the step; the pilot choice goes through a pair of functions, because
 * it has to set two fields together. EditParameters builds the dialog on the step itself and stays
 * in exec until it is closed.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbSCResidualStatics.h"
#include "steps/statics/StaticsForms.h"

namespace Ui {

Form SbSCResidualStaticsUi(SbSCResidualStatics& step)
{
    // The order matters: No stands at 0 and Yes at 1, the values that RefinePilot and OutputPilot
    // hold.
    const Items noYes{"No", "Yes"};
    // The choice is read from UsesSeismicPilot but written both there and to the port's InUse.
    // Setting the flag alone would leave the port as it was, and the link would not follow the
    // choice.
    const NumberBinding seismicPilot{[&step] { return step.UsesSeismicPilot; },
                                     [&step](bool on) {
                                         step.UsesSeismicPilot = on;
                                         step.PilotPort.InUse = on;
                                     }};
    // The window times are disabled while a seismic pilot or a window definition is chosen. The
    // two pilot combos are disabled outright, so the form shows RefinePilot and OutputPilot but
    // does not let the user change them.
    return Column{
        Group{"Pilot", PilotChoices(seismicPilot, step.UseWindowDefinition, step.UseFixedWindow),
              Column{Number("WindowStart", "Correlation window start time (ms)", step.WindowStart),
                     Number("WindowStop", "Correlation window stop time (ms)", step.WindowStop)}
                  .DisabledBy(AnyOf({"UseSeismicPilot", "UseWindowDefinition"})),
              Combo("RefinePilot", "Build refined pilot", step.RefinePilot, noYes)
                  .LabelNamed("label_4")
                  .Disabled(),
              Combo("OutputPilot", "Output pilot", step.OutputPilot, noYes).LabelNamed("label_7").Disabled()}
            .Named("groupBox"),
        Group{
            "Statics calculation",
            Number("MaximumStatic", "Maximum allowable static (ms)", step.MaximumStatic),
            Number("RmsDifference", "RMS error change for termination (ms)", step.RmsDifference)
                .LabelNamed("DampingFactorTx"),
            Number("MinimumFold", "Minimum allowable fold", step.MinimumFold).LabelNamed("DampingFactorTx_2"),
            TermRows({"ComputeSourceTerm", "Compute source term", "label_5", "SmoothSourceTerm",
                      "Smooth source term", "Source_RadiusOfSmoothing", "Source term smoothing radius"},
                     step.ComputeSource, step.SmoothSourceTerm, step.Source_RadiusOfSmoothing),
            TermRows({"ComputeReceiverTerm", "Compute receiver term", "label_6", "SmoothReceiverTerm",
                      "Smooth receiver term", "Receiver_RadiusOfSmoothing", "Receiver term smoothing radius"},
                     step.ComputeReceiver, step.SmoothReceiverTerm, step.Receiver_RadiusOfSmoothing),
            TermRows({"ComputeStructureTerm", "Compute structure term", "label", "SmoothStructureTerm",
                      "Smooth structure term", "Structure_RadiusOfSmoothing",
                      "Structure term smoothing radius"},
                     step.ComputeStructure, step.SmoothStructureTerm, step.Structure_RadiusOfSmoothing),
            TermRows({"ComputeMoveoutTerm", "Compute residual moveout (RNMO) term", "label_2",
                      "SmoothRNMOTerm", "Smooth RNMO term", "RNMO_RadiusOfSmoothing",
                      "RNMO smoothing radius"},
                     step.ComputeResidualMoveout, step.SmoothRNMOTerm, step.RNMO_RadiusOfSmoothing)}
            .Named("groupBox_2"),
    };
}

} // namespace Ui

class SbSCResidualStaticsDlg : public StepDialog
{
public:
    explicit SbSCResidualStaticsDlg(SbSCResidualStatics& step)
        : StepDialog(step, Ui::SbSCResidualStaticsUi(step))
    {}
};

void SbSCResidualStatics::EditParameters() { SbSCResidualStaticsDlg(*this).exec(); }
