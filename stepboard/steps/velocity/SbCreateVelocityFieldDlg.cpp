/*
 * Builds the parameter dialog of the velocity field step as a tree of form elements tied to the
 * step's public fields. Three builders make the value, output and geometry groups, and
 * SbCreateVelocityFieldUi sets them beside the header choices and the layer table. Elements switch
 * each other on, off or into view through their name strings, also across groups, so a renamed
 * element must be renamed in each EnabledBy, DisabledBy, ShownBy, CountedBy and SetValue that
 * mentions it. EditParameters runs the finished dialog.
 */
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbCreateVelocityField.h"

namespace Ui {
namespace {

Form ValuesGroup(SbCreateVelocityField& step)
{
    // One radio pair drives two members. Choosing the cake model sets UseCakelayeredModel and
    // takes VelocityPort out of use, and choosing the card does the reverse, so after a choice the
    // port is in use exactly when the card supplies the values.
    const NumberBinding fromCake{[&step] { return step.UseCakelayeredModel; },
                                 [&step](bool cake) {
                                     step.UseCakelayeredModel = cake;
                                     step.VelocityPort.InUse = !cake;
                                 }};
    return Group{
        "Velocity parameters",
        Radios{fromCake, Radio("UseVelocitypicks", "Interpolate from velocity card file", false),
               Radio("UseCakelayeredModel", "Use a layer cake velocity model", true)},
        Spin("NbrOfCakeLayers", "Number of layers", step.NbrOfCakeLayers).EnabledBy("UseCakelayeredModel"),
        Number("LateralSmoothingOperator", "Lateral smoothing parameter", step.LateralSmoothingOperator)
            .DisabledBy("UseCakelayeredModel"),
        Number("DepthSmoothingOperator", "Depth smoothing parameter", step.DepthSmoothingOperator),
        Number("ScaleVelocities", "Scale velocities by factor", step.ScaleVelocities)}
        .Named("GeomBox_2");
}

// Enabling runs in a chain: the AuxiliaryGeometry radio of GeometryGroup enables the depth check
// box, which in turn enables the interval and maximum depth. The group as a whole is disabled
// while the cake model is chosen.
Form OutputGroup(SbCreateVelocityField& step)
{
    return Group{
        "Output velocities",
        FlagRadio("IntervalVel", "Interval velocity", step.IntervalVel),
        FlagRadio("RMSVel", "RMS (Stacking) velocity", step.RMSVel),
        FlagRadio("AverageVel", "Average velocity", step.AverageVel),
        Check("OutputVelocityinDepth", "Output velocity in Depth", step.OutputVelocityinDepth)
            .EnabledBy("AuxiliaryGeometry"),
        Number("SimpleDepthInterval", "Depth interval (m)", step.SimpleDepthInterval)
            .EnabledBy("OutputVelocityinDepth"),
        Number("MaximumDepth", "Maximum Depth (m)", step.MaximumDepth).EnabledBy("OutputVelocityinDepth")}
        .Named("groupBox_2")
        .DisabledBy("UseCakelayeredModel");
}

Form GeometryGroup(SbCreateVelocityField& step)
{
    // The port flag is the inverse of the manual flag: manual geometry true gives
    // GeometryPort.InUse false. Setting one without the other would leave the port out of step
    // with the choice shown.
    const NumberBinding manual{[&step] { return step.UseManualGeometry; },
                               [&step](bool isManual) {
                                   step.UseManualGeometry = isManual;
                                   step.GeometryPort.InUse = !isManual;
                               }};
    // The depth axis hangs from the stations of a dataset; a new choice of geometry starts without it.
    const Action inTime = [](Controls& controls) { controls.SetValue("OutputVelocityinDepth", false); };
    // Extending the field is on offer only with an auxiliary file, so going manual clears that
    // option as well as the depth output. ExtraLocs keeps its value.
    const Action toManual = [](Controls& controls) {
        controls.SetValue("OutputVelocityinDepth", false);
        controls.SetValue("ExtendVelocityField", false);
    };
    const auto manualField = [](Form field) { return field.EnabledBy("ManualGeometry"); };
    return Group{
        "Velocity model geometry",
        Radios{
            manual,
            Radio("AuxiliaryGeometry", "Get geometry from an auxiliary seismic file", false).OnClick(inTime),
            Check("ExtendVelocityField", "Extend velocity field based on Src/Rec positions",
                  step.ExtendVelocityField)
                .EnabledBy("AuxiliaryGeometry"),
            Number("ExtraLocs", "Extend extra locations", step.ExtraLocs)
                .LabelNamed("ExtraLocsTxt")
                .EnabledBy("AuxiliaryGeometry"),
            Radio("ManualGeometry", "Manually define the model geometry", true).OnClick(toManual)},
        manualField(Number("FirstDepthSample", "First depth sample", step.FirstDepthSample)),
        manualField(Number("DepthInterval", "Depth interval", step.DepthInterval)),
        manualField(Number("NbrOfDepthSamples", "Number of depth samples", step.NbrOfDepthSamples)),
        manualField(Number("FirstLateralSample", "First lateral sample", step.FirstLateralSample)),
        manualField(Number("LateralInterval", "Lateral interval", step.LateralInterval)),
        manualField(Number("NbrOfLateralSamples", "Number of lateral samples", step.NbrOfLateralSamples))}
        .Named("groupBox");
}

} // namespace

// The layer table is shown only with the cake model, and its row count follows the NbrOfCakeLayers
// box in ValuesGroup. A row is one layer taken from two parallel vectors; the defaults give a
// single row with depth sample 0 and velocity 1500.
Form SbCreateVelocityFieldUi(SbCreateVelocityField& step)
{
    return Row{
        Column{ValuesGroup(step), OutputGroup(step)},
        Column{GeometryGroup(step),
               Group{"Headers update", FlagRadio("UseCMPLine", "Use CMP Line", step.UseCMPLine),
                     FlagRadio("UseCMPLoc", "Use CMP Location", step.UseCMPLoc)}
                   .Named("groupBox_3")
                   .EnabledBy("ManualGeometry")},
        Column{Label("Cake layered velocity model").Named("CakeLayerModelTx"),
               Table{"Table", RowNumbers("Id"), NumberColumn("Depth sample", step.CakeDepthSamples),
                     NumberColumn("Velocity", step.CakeVelocities).Decimals(2)}
                   .CountedBy("NbrOfCakeLayers")}
            .ShownBy("UseCakelayeredModel"),
    };
}

} // namespace Ui

class SbCreateVelocityFieldDlg : public StepDialog
{
public:
    explicit SbCreateVelocityFieldDlg(SbCreateVelocityField& step)
        : StepDialog(step, Ui::SbCreateVelocityFieldUi(step))
    {}
};

// The dialog is a temporary that lives until exec() returns. Its bindings hold a reference to this
// step, which therefore has to outlive it.
void SbCreateVelocityField::EditParameters() { SbCreateVelocityFieldDlg(*this).exec(); }
