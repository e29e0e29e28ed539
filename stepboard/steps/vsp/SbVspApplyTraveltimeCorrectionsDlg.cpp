/*
 * Builds the parameter form of the traveltime correction and runs it when the step's parameters
 * are edited. The controls are tied to the step's own fields, and a change of the correction type
 * also rewords the label of the one number field, whose value has two meanings.
 */
#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspApplyTraveltimeCorrections.h"

namespace Ui {

namespace {

// Both the building of the form and the radio group's change handler take their wording from here,
// so the label reads the same whichever of them set it.
QString ShiftLabel(bool constantTime) { return constantTime ? "Constant Time (ms)" : "Bulk Shift (ms)"; }

} // namespace

Form SbVspApplyTraveltimeCorrectionsUi(SbVspApplyTraveltimeCorrections& step)
{
    using enum SbVspApplyTraveltimeCorrections::Reference;
    using enum numerics::ShiftMode;
    return Column{
        RadioGroup{
            "Correct first arrival traveltime to...", step.CorrectionType,
            Radio("ConstantTime", "Constant time", ConstantTime),
            Radio("OneWayDirectArrivalTime", "One-way direct arrival time", DirectArrival),
            Radio("OneWayVerticalTimeGL", "One-way vertical time from Ground level", OneWayFromGround),
            Radio("OneWayVerticalTimeSRD", "One-way vertical time from Seismic datum", OneWayFromDatum),
            Radio("TwoWayVerticalTimeGL", "Two-way vertical time from Ground level", TwoWayFromGround),
            Radio("TwoWayVerticalTimeSRD", "Two-way vertical time from Seismic datum", TwoWayFromDatum)}
            .Named("groupBox")
            .OnChange([](Controls& controls) {
                // Both controls are looked up by name: "ConstantTime" and "ConstantShiftTxt" must
                // stay the names given to the radio button and to the number's label in this form.
                controls.SetText("ConstantShiftTxt", ShiftLabel(controls.IsOn("ConstantTime")));
            }),
        RadioGroup{"Application mode", step.CoarseOrFineGrained,
                   Radio("CoarseGrainMode", "Coarse grain", WholeSamples),
                   Radio("FineGrainMode", "Fine grain", Fractional).Otherwise()}
            .Named("Group1")
            .Tip("Select the mode of statics application."),
        Check("ApplyNegative", "Apply negative of static shifts", step.ApplyNegativeStatic),
        Number("ConstantShift", ShiftLabel(step.CorrectionType == ConstantTime), step.BulkShift)
            .LabelNamed("ConstantShiftTxt"),
    };
}

} // namespace Ui

class SbVspApplyTraveltimeCorrectionsDlg : public StepDialog
{
public:
    explicit SbVspApplyTraveltimeCorrectionsDlg(SbVspApplyTraveltimeCorrections& step)
        : StepDialog(step, Ui::SbVspApplyTraveltimeCorrectionsUi(step))
    {}
};

// The dialog is a temporary that lives until exec() returns.
void SbVspApplyTraveltimeCorrections::EditParameters() { SbVspApplyTraveltimeCorrectionsDlg(*this).exec(); }
