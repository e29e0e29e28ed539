/*
 * Builds the parameter form of the stack-power statics step and opens it when the step is asked to
 * edit its parameters. The form builder takes the step by reference and hands its fields to the
 * controls, while the use of the pilot port goes through a pair of functions. EditParameters makes
 * the dialog for the one call and drops it when exec returns, so no form outlives the step it
 * refers to.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbStackPowerOptimizationStatics.h"
#include "steps/statics/StaticsForms.h"

namespace Ui {

Form SbStackPowerOptimizationStaticsUi(SbStackPowerOptimizationStatics& step)
{
    // Both functions hold the step by reference, so the step has to live as long as the form that
    // calls them.
    const NumberBinding seismicPilot{[&step] { return step.PilotPort.InUse; },
                                     [&step](bool on) { step.PilotPort.InUse = on; }};
    // The entries of OutputPilotStacks stand in the order of the Stacks enumerators, from "No" for
    // None to "All Stacks" for All, so a kind added to one needs the same place in the other. The
    // window times are greyed out by either UseSeismicPilot or UseWindowDefinition.
    return Column{
        Group{"Pilot", PilotChoices(seismicPilot, step.UseWindowDefinition, step.UseFixedWindow),
              Column{Number("WindowStart", "Correlation window start time (ms)", step.WindowStart),
                     Number("WindowStop", "Correlation window stop time (ms)", step.WindowStop)}
                  .DisabledBy(AnyOf({"UseSeismicPilot", "UseWindowDefinition"})),
              Combo("OutputPilotStacks", "Output pilot stacks", step.PilotStackType,
                    {"No", "Midpoint Stack", "Source Stack", "Receiver Stack", "Source and Receiver Stacks",
                     "Midpoint and Source", "Midpoint and Receiver", "All Stacks"})
                  .LabelNamed("label_7")}
            .Named("groupBox"),
        Group{
            "Statics calculation",
            Number("MaximumStatic", "Maximum allowable static (ms)", step.MaximumStatic),
            Number("MaximumIterations", "Maximum number of iterations", step.MaximumIterations)
                .LabelNamed("DampingFactorTx"),
            Number("MinimumFold", "Minimum allowable fold", step.MinimumFold).LabelNamed("DampingFactorTx_2"),
            Number("PercentTermination", "Percent stack power change for termination",
                   step.TerminationPercentage)
                .LabelNamed("DampingFactorTx_3"),
            TermRows({"ComputeSourceTerm", "Compute source term", "label_5", "SmoothSourceTerm",
                      "Filter source term", "Source_RadiusOfSmoothing", "Source term filter radius"},
                     step.ComputeSource, step.SmoothSourceTerm, step.Source_RadiusOfSmoothing),
            TermRows({"ComputeReceiverTerm", "Compute receiver term", "label_6", "SmoothReceiverTerm",
                      "Filter receiver term", "Receiver_RadiusOfSmoothing", "Receiver term filter radius"},
                     step.ComputeReceiver, step.SmoothReceiverTerm, step.Receiver_RadiusOfSmoothing)}
            .Named("groupBox_2"),
    };
}

} // namespace Ui

class SbStackPowerOptimizationStaticsDlg : public StepDialog
{
public:
    // The step is needed twice: by the base dialog and by the builder that ties the controls to
    // its fields.
    explicit SbStackPowerOptimizationStaticsDlg(SbStackPowerOptimizationStatics& step)
        : StepDialog(step, Ui::SbStackPowerOptimizationStaticsUi(step))
    {}
};

void SbStackPowerOptimizationStatics::EditParameters() { SbStackPowerOptimizationStaticsDlg(*this).exec(); }
