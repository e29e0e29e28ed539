/*
 * Builds the parameter form of the demultiple step and runs it as a dialog over the step's own
 * members. The form binds its controls to those members by reference, so what the dialog stores
 * goes into the step itself. One choice spans several members: whether traveltimes come from a
 * linked table dataset or are traced through a velocity field. The form edits it through the table
 * port's flag alone, and the dialog then brings the velocity port and the duplicate flag into
 * line.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"

namespace Ui {

// The strings in DisabledBy, EnabledBy and BrowseToSave refer to controls by their names in this
// form, so a control renamed here must be renamed there too. The "UseAuxiliaryTravelTimes" check
// edits TablePort.InUse, not the step's member of that name.
Form SbWaveEqDemultipleUi(SbWaveEqDemultiple& step)
{
    // A step without a project gives the file browser an empty start folder.
    const QString start = step.Project() ? step.Project()->GetSeismicDirectory() : QString();
    // The value is taken by reference so that Number receives the step's member; taken by value,
    // it would be a local that is gone once the lambda returns.
    const auto field = [](const char* name, const char* label, const char* labelName, float& value,
                          const char* tip) {
        return Number(name, label, value).LabelNamed(labelName).Tip(tip);
    };
    return Column{
        Group{
            "Datumming velocity",
            field("ConstantVelocity", "Reference velocity at the surface", "ConstantVelocityTxt",
                  step.ConstantVelocity,
                  "This constant velocity value will be used as the migration velocity if no velocity if no "
                  "velocity cards are linked."),
            field(
                "VelocityGradient", "Reference velocity vertical gradient", "VelocityGradientTx",
                step.VelocityGradient,
                "Input velocities will be multiplied by this number.  This scalar is used for adjusting the "
                "input velocities in the case that they were derived using Dix's equation, and are not true "
                "interval velocities.")}
            .Named("DemultipleGroupBox"),
        Group{"Line direction", FlagRadio("EastingDirection", "East-West", step.EastingDirection),
              FlagRadio("NorthingDirection", "North-South", step.NorthingDirection),
              FlagRadio("SeismicVolume", "3D survey").Disabled()}
            .Tip("Specify traveltime table parameters.")
            .Named("LineDirectionBox"),
        Group{
            "Traveltime calculation",
            Check("ExportTravelTimes", "Export intermediate travel times", step.ExportTravelTimes)
                .DisabledBy("UseAuxiliaryTravelTimes"),
            Row{Text("TravelTimeFileName", "File name:", step.TravelTimeFileName)
                    .ReadOnly()
                    .LabelNamed("TravelTimeFileTx")
                    .Tip("First break file name"),
                BrowseToSave("TravelTimeFileBrowse", "File Browse...", "TravelTimeFileName",
                             {.Caption = "Select output velocity file",
                              .Start = start,
                              .Filter = "SEGY files (*.sgy *.segy *.seg)"})
                    .Tip("Browse first break picks file to be used")}
                .EnabledBy(AllOf({"ExportTravelTimes", Not("UseAuxiliaryTravelTimes")})),
            Check("UseAuxiliaryTravelTimes", "Use auxiliary volume with travel times", step.TablePort.InUse)}
            .Named("TravelTimeCalculationGroupBox"),
        Group{"Migration parameters",
              field("MigrationFreqHighCut", "Frequency highcut", "FrequencyHighCuteTx",
                    step.MigrationFreqHighCut, "Enter the highcut frequency."),
              field("MigrationAbsOffset", "Maximum absolute offset", "MigrationMaxAbsOffset",
                    step.MigrationAbsOffset, "Enter the maximum absolute offset."),
              field("MigAngleAperture", "Migration angle aperture (deg)", "MigrationAngleApertureTx",
                    step.MigAngleAperture, "Enter the migration angle aperature in degrees."),
              field("MigrationLateralAperture", "Migration lateral aperature", "MigrationLateralApertureTx",
                    step.MigrationLateralAperture, "Enter the migration lateral aperature."),
              Check("UseAntiAliase", "Antialias filter", step.UseAntiAliase)
                  .Tip("Check to apply an antialias filter.")}
            .Tip("Specify the migration parameters.")
            .Named("MigrationFreqHighCutTx"),
    };
}

} // namespace Ui

// Tables from a linked dataset take the place of the velocity field's node.
class SbWaveEqDemultipleDlg : public StepDialog
{
public:
    explicit SbWaveEqDemultipleDlg(SbWaveEqDemultiple& step)
        : StepDialog(step, Ui::SbWaveEqDemultipleUi(step)), m_step(step)
    {}

private:
    // Both assignments derive from TablePort.InUse, so they must follow the storing of the form.
    // With the tables ticked, the member becomes true and VelocityPort.InUse false; unticked, the
    // reverse.
    void AfterStoring() override
    {
        m_step.UseAuxiliaryTravelTimes = m_step.TablePort.InUse;
        m_step.VelocityPort.InUse = !m_step.TablePort.InUse;
    }

    // Not owned: the step must outlive the dialog.
    SbWaveEqDemultiple& m_step;
};

// The dialog is a temporary that lives until exec returns, and its result is dropped, so callers
// don't learn how it was closed.
void SbWaveEqDemultiple::EditParameters() { SbWaveEqDemultipleDlg(*this).exec(); }
