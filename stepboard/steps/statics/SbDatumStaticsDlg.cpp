/*
 * Lays out the datum statics parameters in two columns and keeps the midpoint statics output
 * switched on whenever the floating datum is chosen. Controls refer to one another by name, and
 * conditions are evaluated on the controls as they stand in the dialog. The floating datum rule is
 * held in three places: the Floating datum button ticks the output box, the box's own click
 * handler ticks it again, and a requirement on the output group covers what the two clicks do not.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbDatumStatics.h"

namespace Ui {

// Control names are not the names in the step's parameter table: SmoothingRadius edits
// RadiusOfSmoothing, and OutputRegionalStatics edits the InUse flag of the port the table lists as
// OutputCmpStatic. A renamed control must also be renamed in the EnabledBy, SetValue, IsOn, Is and
// Require strings that mention it.
Form SbDatumStaticsUi(SbDatumStatics& step)
{
    using Reference = SbDatumStatics::Reference;
    // "groupBox" is the name given to the Reference datum radio group below, not to a box of its
    // own. The condition is used to enable the floating datum group, in the click handler of the
    // output box and, negated, in the requirement.
    const Condition floating = Is("groupBox", Reference::Floating);
    // The value is taken by reference so that the control is given the step's own field; by value,
    // it would be given a parameter that is gone once the lambda returns.
    const auto velocity = [](const char* name, const char* label, const char* labelName, float& value,
                             const char* tip) {
        return Number(name, label, value).LabelNamed(labelName).Tip(tip);
    };
    // Starts in lower case because the source and receiver tips each put their own opening, such
    // as "If checked, source ", in front of it.
    constexpr const char* outputTip =
        "statics will be output as calculated from the surface to the flat datum.";

    // The floating datum choices 0, 1 and 2 are the codes the parameter table gives for
    // ItsFloatingDatum. The table lists that choice, the multiplier, the exponent and the shear
    // velocity as without effect, so these controls only store their values. The midpoint output
    // is off in a new step, which is why choosing the floating datum has to tick it.
    return Row{
        Column{
            RadioGroup{
                "Reference datum", step.ItsReferenceDatum,
                Radio("FinalDatumStatics", "Final datum", Reference::Flat).Tip("Select final datum."),
                Radio("FloatingDatumStatics", "Floating datum", Reference::Floating)
                    .Tip("Select floating datum")
                    .OnClick([](Controls& controls) { controls.SetValue("OutputRegionalStatics", true); })}
                .Named("groupBox")
                .Tip("Specify datum preference."),
            Group{
                "Datum definition",
                Number("FinalDatumElevation", "Final datum elevation", step.FinalDatumElevation)
                    .LabelNamed("FlatDatumElevationTxt")
                    .Tip("Enter a constant value for the elevation of the flat datum."),
                RadioGroup{
                    "Floating datum", step.ItsFloatingDatum,
                    Radio("MeanDatumStatic", "Mean datum static", 0)
                        .Tip(
                            "If selected an average operator for calculating the datum static will be used to "
                            "define the datum."),
                    Radio("MedianDatumStatic", "Median datum static", 1)
                        .Tip(
                            "If selected a median smoothing operator for calculating the datum static will be "
                            "used to define the datum."),
                    Radio("OffsetWeightedDatumStatic", "Offset weighted datum static", 2)
                        .Tip("If selected, a weighted CMP elevation function of the form weight = "
                             "multiplier*(offset **exponent ) will be used to define the datum."),
                    Column{Number("Multiplier", "Multiplier", step.Multiplier)
                               .LabelNamed("MultiplierText")
                               .Tip("Enter the multiplier of the weighting function."),
                           Number("Exponent", "Exponent", step.Exponent)
                               .LabelNamed("ExponentText")
                               .Tip("Enter the exponent of the weighting function.")}
                        .EnabledBy("OffsetWeightedDatumStatic"),
                    Check("ApplySpatialSmoothing", "Apply spatial smoothing", step.ApplySpatialSmoothing)
                        .Tip("Check the box to apply spatial smoothing to the floating datum."),
                    Number("SmoothingRadius", "Radius of smoothing", step.RadiusOfSmoothing)
                        .LabelNamed("SmoothingRadiusText")
                        .Tip("Enter the radius of smoothing.")
                        .EnabledBy("ApplySpatialSmoothing")}
                    .Named("FloatingDatumGroup")
                    .Tip("Define the parameters for a floating datum function.")
                    .EnabledBy(floating)}
                .Named("groupBox_5")
                .Tip("Specify parameters that define your datum preference."),
        },
        Column{
            Group{"Weathering correction"}
                .Named("groupBox_3")
                .Tip("Specify parameters that adjust for the weathering velocity."),
            Group{"Elevation correction",
                  velocity("CompressionalReplacementVelocity", "Replacement velocity (Vp)",
                           "ConsolPVelocityTxt", step.PwaveReplacementVelocity,
                           "Enter a constant value to correct the traces to the final datum using the "
                           "consolidated p-wave velocity."),
                  velocity("ShearReplacementVelocity", "Replacement velocity (Vs)", "ConsolSVelocityTxt",
                           step.SwaveReplacementVelocity,
                           "Enter a constant value to correct the traces to the final datum using the "
                           "consolidated s-wave velocity.")}
                .Named("groupBox_4")
                .Tip("Specify replacement velocities to correct the elevation."),
            Group{"Upholes", Check("DoUpholes", "Apply uphole time", step.DoUpholes)
                                 .Tip("If checked, the uphole static will be applied.")}
                .Named("groupBox_6")
                .Tip("Specify whether to apply the uphole time."),
            Group{"Static output",
                  Check("OutputSourceStatics", "Output source statics file", step.SourcePort.InUse)
                      .Tip(QString("If checked, source ") + outputTip),
                  Check("OutputReceiverStatics", "Output receiver statics file", step.ReceiverPort.InUse)
                      .Tip(QString("If checked, receiver ") + outputTip),
                  // A floating datum is always written.
                  Check("OutputRegionalStatics", "Output midpoint statics file", step.CmpPort.InUse)
                      .Tip("If checked, CMP statics will be output as zero.")
                      .OnClick([floating](Controls& controls) {
                          // Unticking the box under a floating datum is undone at once, while
                          // under the final datum it stands. The condition is captured by value,
                          // since the handler is called after the function that built the form has
                          // returned. Parameters that arrive with a floating datum and the output
                          // off pass through no click, and are left to the requirement below.
                          if (floating.Holds(controls, {}) && !controls.IsOn("OutputRegionalStatics"))
                              controls.SetValue("OutputRegionalStatics", true);
                      })}
                .Named("groupBox_2")
                .Tip("Specify how to output flat datum statics.")
                .Require(AnyOf({Not(floating), "OutputRegionalStatics"}),
                         "A floating datum needs the midpoint statics file."),
        },
    };
}

} // namespace Ui

// Only joins the form above to StepDialog.
class SbDatumStaticsDlg : public StepDialog
{
public:
    // The same step must go to the base and to the form, and has to live as long as the dialog.
    explicit SbDatumStaticsDlg(SbDatumStatics& step) : StepDialog(step, Ui::SbDatumStaticsUi(step)) {}
};

// The temporary dialog lasts until exec returns, so nothing of it is kept between edits.
void SbDatumStatics::EditParameters() { SbDatumStaticsDlg(*this).exec(); }
