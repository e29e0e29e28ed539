/*
 * Lays out the parameter form for tracing rays from sources or receivers and opens it on the step.
 * The controls are bound to the step's own public fields, so the form needs no code to copy values
 * in or out, and EditParameters has nothing to do after the dialog closes.
 */
#include "steps/kit/StepDialog.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"

namespace Ui {

Form SbFiniteDifferencesRayTracingUi(SbFiniteDifferencesRayTracing& step)
{
    // The spacing field follows its own check box, while the elevation header and the mute both
    // depend on RecordSurface, as they have a meaning only with a recording surface away from
    // zero.
    return Column{Group{
        "Source/Receiver parameters",
        FlagRadio("RayTraceSources", "Run a source ray tracing", step.RayTraceSources),
        FlagRadio("RayTraceReceivers", "Run a receiver ray tracing", step.RayTraceReceivers),
        Check("DefineGridSpacing", "Define travel time computation grid spacing", step.DefineGridSpacing)
            .Tip("Define the grid spacing used during the computation"),
        Number("DefinedGridSpacing", "Travel time grid spacing (m)", step.DefinedGridSpacing)
            .LabelNamed("DefineGridSpacingTx")
            .Tip("Enter the output travel time grid spacing in meter")
            .EnabledBy("DefineGridSpacing"),
        Check("RecordSurface", "Use recording surface other than zero", step.RecordSurface)
            .Tip("Enable only if the recording surface is other than zero. If disabled the program assumes "
                 "that the recording surface is actually at the zero level."),
        Combo("SrcElevationHeader", "Source/Receiver elevation", step.SrcElevationHeaderValue, HeaderKeys())
            .LabelNamed("SrcElevationHeaderTx")
            .Tip("Choose the header value containing your recording surface information (must be a "
                 "positive value).")
            .EnabledBy("RecordSurface"),
        Check("Mute", "Mute above source/receiver depth", step.Mute)
            .Tip("Mute above the source/Receiver elevation")
            .EnabledBy("RecordSurface")}
                      .Named("SrcBox")
                      .Tip("Specify the source parameters.")};
}

} // namespace Ui

void SbFiniteDifferencesRayTracing::EditParameters()
{
    // The form has no control for this port, so it is switched on here before the dialog opens.
    VelocityPort.InUse = true;
    StepDialog(*this, Ui::SbFiniteDifferencesRayTracingUi(*this)).exec();
}
