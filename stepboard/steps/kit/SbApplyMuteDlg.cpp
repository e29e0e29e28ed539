/*
 * Builds the form of the mute steps from small functions, one for each control, which steps with
 * forms of their own can combine differently. Each control is bound to a field of the step that is
 * passed in by reference, so the step must outlive the form and its dialog. SbApplyMuteUi joins
 * the parts, and EditParameters shows the result as a modal dialog.
 */
#include "steps/kit/SbApplyMuteDlg.h"

namespace Ui {

// The second and third label name each other's shape. Stored flows hold the codes, so both stay.
Form MuteTaperType(SbApplyMute& step)
{
    using enum numerics::WindowShape;
    return RadioGroup{
        "Mute taper type",
        step.TaperType,
        Radio("HanningTaper", "Hanning", Hanning)
            .Tip("A Hanning taper is specified by the equation: x(n)=0.5 -0.5 *cos(2*pi*n/N)"),
        Radio("BlackmanTaper", "Blackman", Hamming)
            .Tip("A Blackman taper is specified by the equation: "
                 "x(n)=0.42 - 0.5 *cos(2*pi*n/N) + 0.08*cos(4*pi*n/N)"),
        Radio("HammingTaper", "Hamming", Blackman)
            .Tip("A Hamming taper is specified by the equation: x(n)=0.54 - 0.46 *cos(2*pi*n/N)"),
        Radio("NoneTaper", "No taper", Zero)
            .Otherwise()
            .Tip("No taper will be applied to the mute.  This may result in problems in later processing "
                 "steps due to Gibbs effect.")}
        .Named("TaperType")
        .Tip("Select the type of taper to use when applying the mute function.");
}

Form MuteTaperLength(SbApplyMute& step)
{
    return Number("TaperLength", "Mute taper length (samples)", step.TaperLength)
        .LabelNamed("taperLengthTx")
        .Tip("Enter the mute taper length in samples.  Longer taper lengths result in a smoother transition "
             "from the mute zone to the data zone.");
}

Form MuteOffsetScaler(SbApplyMute& step)
{
    return Number("OffsetScaler", "Scale input offsets by", step.OffsetScaler)
        .LabelNamed("offsetScalerTx")
        .Tip("Enter a value to scale the input offsets.");
}

// The caller gives the label, so that steps can word it differently; the control's name stays the
// same.
Form MuteInterpolationCheck(SbApplyMute& step, Words text)
{
    return Check("InterpolationMute", text, step.MuteInterpolation)
        .Tip("If checked, the  mutes will be interpolated between the control points where picks were made.");
}

Form MuteVelocity(SbApplyMute& step)
{
    return Number("VelocityofMute", "Velocity", step.VelocityofMute)
        .LabelNamed("velocityTxt")
        .Tip("Velocity of the mute.")
        .EnabledBy("UsesVelocity");
}

Form SbApplyMuteUi(SbApplyMute& step, VelocityControls velocityControls)
{
    // One check box drives two flags. Switching the velocity on takes the card's port out of use
    // and switching it off brings the port back, so after a change exactly one of the two is on.
    // Only UsesVelocity is read to show the box.
    const NumberBinding velocityInsteadOfCard{[&step] { return step.UsesVelocity; },
                                              [&step](bool on) {
                                                  step.UsesVelocity = on;
                                                  step.MutePort.InUse = !on;
                                              }};
    // The box's name is the one that MuteVelocity gives to EnabledBy; renaming either alone would
    // break the link between them.
    const Form velocity = Column{
        Check("UsesVelocity", "Use velocity", velocityInsteadOfCard).Tip("Use a velocity for the mute."),
        MuteVelocity(step),
    };
    // The velocity controls are part of the column in both cases, and are merely hidden where the
    // caller does not want them.
    return Column{
        MuteTaperType(step),
        MuteTaperLength(step),
        MuteOffsetScaler(step),
        MuteInterpolationCheck(step, "Mute interpolation"),
        velocityControls == VelocityControls::Shown ? velocity : velocity.Hidden(),
    };
}

} // namespace Ui

SbApplyMuteDlg::SbApplyMuteDlg(SbApplyMute& step, const Ui::Form& form) : StepDialog(step, form)
{
    setWindowTitle(step.GetName());
}

// The plain form leaves the velocity controls hidden. A step that offers them overrides this and
// passes a form with VelocityControls::Shown or one of its own.
void SbApplyMute::EditParameters()
{
    SbApplyMuteDlg(*this, Ui::SbApplyMuteUi(*this, Ui::VelocityControls::Hidden)).exec();
}
