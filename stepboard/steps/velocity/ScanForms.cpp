/*
 * Builds groups of controls that several scan dialogs place in their forms. Each function takes
 * the step, or the single value, by reference and binds the controls to it, so the caller's object
 * must live as long as the form. Conditions between controls go by the names given as their first
 * arguments.
 */
#include "steps/velocity/ScanForms.h"

#include "steps/velocity/EtaScanStep.h"
#include "steps/velocity/VelocityScanStep.h"

namespace Ui {

Form VelocityRangeGroup(VelocityScanStep& step)
{
    return Group{"Velocity range",
                 Number("FirstVelocity", "First velocity", step.FirstVelocity)
                     .LabelNamed("firstVelocityTx")
                     .Tip("Enter the lowest trial velocity."),
                 Number("LastVelocity", "Last velocity", step.LastVelocity)
                     .LabelNamed("lastVelTx")
                     .Tip("Enter the highest trial velocity."),
                 Number("VelocityIncrement", "Velocity increment", step.VelocityIncrement)
                     .LabelNamed("numVelsTx")
                     .Tip("Enter the step between trial velocities.")}
        .Named("groupBox")
        .Tip("Every gather is moved out with each of these velocities.");
}

// Takes the bare value and not a step, so that scans of unrelated classes can use the group.
Form SemblanceWindowGroup(float& length)
{
    return Group{"Semblance window",
                 Number("SemblanceLength", "Semblance length (ms)", length).LabelNamed("PercentStretchTxt_2")}
        .Named("groupBox_4");
}

Form ReferenceVelocityGroup(EtaScanStep& step, bool offersSeismicVelocity)
{
    // True as soon as either file source is ticked. It switches two things in opposite directions:
    // the constant velocity is disabled and the scale field is enabled.
    const Condition fromFile = AnyOf({"UseCardVelocity", "UseSeismicVelocity"});
    const Form seismic =
        Check("UseSeismicVelocity", "Use velocity field from seismic file", step.UseSeismicVelocity)
            .Tip("If checked, the velocity field from a seismic file will be used.");

    // The constant's number field answers to two conditions: its own check box must be ticked, and
    // the column around it must not be disabled by a file source. With UseCardVelocity and
    // UseConstantVelocity both ticked, it stays disabled. A seismic source that is not offered is
    // still shown, but greyed out.
    return Group{"P-wave velocity field definition",
                 Check("UseCardVelocity", "Use velocity field from data file", step.VelocityPort.InUse)
                     .Tip("If checked, the velocity functions from a data file will be used."),
                 offersSeismicVelocity ? seismic : seismic.Disabled(),
                 Column{Check("UseConstantVelocity", "Use constant velocity", step.UseConstantVelocity)
                            .Tip("If checked, a constant velocity will be used."),
                        Number("ConstantVelocityValue", "Constant velocity", step.ConstantVelocityValue)
                            .EnabledBy("UseConstantVelocity")
                            .Tip("Enter the short-spread P-wave NMO velocity.")}
                     .DisabledBy(fromFile),
                 Number("VelocityScalarValue", "Scale input velocities by (%)", step.VelocityScalarValue)
                     .LabelNamed("velocityScalarValueTx")
                     .EnabledBy(fromFile)
                     .Tip("The value is kept with the flow; the velocities are not scaled.")}
        .Named("groupBox_7");
}

} // namespace Ui
