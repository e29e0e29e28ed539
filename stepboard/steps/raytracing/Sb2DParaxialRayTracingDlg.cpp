/*
 * Builds the parameter dialog of the ray tracing step and runs it when the step is edited. A form
 * is described as three nested groups whose controls are bound to the step's own fields, and the
 * dialog class passes that form with the step to the shared step dialog. Controls refer to one
 * another by name, so a check box and whatever it enables must use the same string. The bindings
 * refer to the step's fields, so the step must outlive the form.
 */
#include "steps/kit/StepDialog.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"

namespace Ui {

namespace {

/// A line edit with its label named after it.
Form Field(const QString& name, const char* label, const NumberBinding& value, const char* tip)
{
    // The label's name is derived from the control's, so NbrOfRays gets a label named NbrOfRaysTx.
    // Renaming a control therefore renames its label too.
    return Number(name, label, value).LabelNamed(name + "Tx").Tip(tip);
}

/// The flow holds the angles as whole degrees.
NumberBinding WholeDegrees(double& angle)
{
    // The cast drops any fraction toward zero: a stored 22.7 is read as 22, and writing that 22
    // back replaces the 22.7. Both lambdas capture the angle by reference, so the binding must not
    // outlive the step that owns it.
    return {[&angle] { return static_cast<int>(angle); }, [&angle](int degrees) { angle = degrees; }};
}

} // namespace

Form Sb2DParaxialRayTracingUi(Sb2DParaxialRayTracing& step)
{
    // The four grid fields sit in a column of their own so that one EnabledBy covers them all
    // while the check box stays outside it. The group asks for first samples and intervals, not
    // for sample counts.
    const Form tables =
        Group{
            "Travel time tables",
            Check("TimeTabGeom", "Set up travel time tables geometry", step.TimeTabGeom)
                .Tip(
                    "Check to define the travel time tables geometry. If not checked, the input velocity file "
                    "information is used."),
            Column{
                Field("FirstLateralSampleInTime", "First lateral sample", step.FirstLateralSampleInTime,
                      "Enter the first lateral sample in the travel time table."),
                Field("FirstDepthSampleInTime", "First depth sample", step.FirstDepthSampleInTime,
                      "Enter the first depth sample in the travel time table."),
                Field("LateralIntervalInTime", "Lateral interval", step.LateralIntervalInTime,
                      "Enter the lateral interval in the travel time table."),
                Field("DepthIntervalInTime", "Depth interval", step.DepthIntervalInTime,
                      "Enter the depth interval in the travel time table."),
            }
                .EnabledBy("TimeTabGeom")}
            .Named("GeomBox")
            .Tip("Specify information for the travel time tables.");

    // The first angle, ray count and increment together set the fan: with the defaults, 60 rays
    // from -60 degrees in steps of 2 end at -60 + 59 * 2 = 58 degrees, before the surface dip is
    // added. Likewise 4000 time samples of 0.002 s cover about 8 s. ApertureX and CmpInterval call
    // Number directly with an empty label because the check box beside each already carries the
    // caption.
    const Form rays =
        Group{
            "Ray tracing parameters",
            Field("TimeSampleInterval", " Time sample interval (Sec)", step.TimeSampleInterval,
                  "Enter the time sample interval in ray tracing."),
            Field("NumberOfTimeSamples", "Number of time samples", step.NumberOfTimeSamples,
                  "Enter the number of time samples in ray tracing."),
            Field("FirstTakeOffAngle", "First take-off angle of rays (deg)", step.FirstTakeOffAngle,
                  "Enter the first take-off angle of the rays in degrees."),
            Field("NbrOfRays", "Number of rays", step.NbrOfRays, "Enter the number of rays."),
            Field("IncTakeOffAngle", "Increment of take-off angle (deg)", step.IncTakeOffAngle,
                  "Enter the increment of the take-off angle."),
            Field("MinEmergenceAngle", "Minimum emergence angle (deg)", WholeDegrees(step.MinEmergenceAngle),
                  "Enter the minimum emergence angle."),
            Field("MaxEmergenceAngle", "Maximum emergence angle (deg)", WholeDegrees(step.MaxEmergenceAngle),
                  "Enter the maximum emergence angle."),
            Field("RadiusFactor", "Extrapolation radius factor", step.RadiusFactor,
                  "Enter the factor to determine the radius for extrapolation."),
            Row{Check("SetApertureX", "Set in-line aperature (m)", step.SetApertureX)
                    .Tip(
                        "Define the setting for the in-line aperature. If not checked, the maximum aperature is "
                        "used, which may require more compute time."),
                Number("ApertureX", "", step.ApertureX)
                    .Tip("Enter the ray tracing aperature for the in-line direction.")
                    .EnabledBy("SetApertureX")},
            Check("Eikonal", "Solve eikonal equation in shadow zones ", step.Eikonal)
                .Tip("Check to implement the eikonal equation in the shadow zones."),
            Row{Check("SetCmpInterval", "Overwrite CMP interval (m)", step.SetCmpInterval)
                    .Tip(
                        "Check to define the travel time tables geometry. If not checked, the input velocity "
                        "file information is used."),
                Number("CmpInterval", "", step.CmpInterval)
                    .Tip("Enter the in-line increment of the sources.")
                    .EnabledBy("SetCmpInterval")}}
            .Named("RaytracingBox")
            .Tip("Specify the ray tracing parameters.");

    // Source and receiver tracing are two separate flags in the step, not one choice, and both are
    // false in a new step. The elevation combo names its label by hand, following the same Tx
    // ending that Field adds.
    const Form positions =
        Group{
            "Source/Receiver parameters",
            Check("RecordSurface", "Use recording surface other than zero", step.RecordSurface)
                .Tip(
                    "Enable only if the recording surface is other than zero. If disabled the program assumes "
                    "that the recording surface is actually at the zero level."),
            Combo("SrcElevationHeader", "Source elevation", step.SrcElevationHeaderValue, HeaderKeys())
                .LabelNamed("SrcElevationHeaderTx")
                .Tip("Choose the header value containing your recording surface information (must be a "
                     "positive value).")
                .EnabledBy("RecordSurface"),
            FlagRadio("RayTraceSources", "Run a source ray tracing", step.RayTraceSources),
            FlagRadio("RayTraceReceivers", "Run a receiver ray tracing", step.RayTraceReceivers)}
            .Named("SrcBox")
            .Tip("Specify the source parameters.");

    // The order here, not the order in which the groups are built above, decides their place in
    // the column.
    return Column{positions, tables, rays};
}

} // namespace Ui

class Sb2DParaxialRayTracingDlg : public StepDialog
{
public:
    // Emergence angles the wrong way round are kept: the job takes them as the range between them.
    explicit Sb2DParaxialRayTracingDlg(Sb2DParaxialRayTracing& step)
        : StepDialog(step, Ui::Sb2DParaxialRayTracingUi(step))
    {}
};

void Sb2DParaxialRayTracing::EditParameters()
{
    // The constructor sets this flag as well; setting it again before the dialog is built means
    // the velocity port is in use at each edit, whatever the flag held before.
    VelocityPort.InUse = true;
    // The dialog is a temporary that lives until exec returns, so its references to this step end
    // with the statement. The result of exec is dropped, so nothing here depends on how the dialog
    // was closed.
    Sb2DParaxialRayTracingDlg(*this).exec();
}
