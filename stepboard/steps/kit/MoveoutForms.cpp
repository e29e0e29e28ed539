/*
 * Builds the mute, interpolation, amplitude and function-source controls of moveout dialogs, bound
 * to parameters that the caller passes in. Small builders make single controls, and the group
 * builders combine them and add titles and tips. Controls refer to each other by name strings, so
 * a name used in a rule has to match the one given to the check box it means.
 */
#include "steps/kit/MoveoutForms.h"

namespace Ui {
namespace {

constexpr const char* InterpolationTitle = "Interpolation type selection";
constexpr const char* InterpolationTip =
    "Select the interpolation type (linear or quadratic). The moveout function causes trace data samples to "
    "be moved in time to new locations. Since these new time locations of the data sample values are not "
    "usually exactly at the sample interval of the data, the data is interpolated to be evenly sampled at "
    "the correct sample interval.";
constexpr const char* LinearTip = "Linear interpolation uses the equation of a line (y = mx + b) to "
                                  "interpolate data values between or beyond existing data.";
constexpr const char* QuadraticTip =
    "Quadratic interpolation uses the equation of a quadratic (y = ax^2 + bx + c) to interpolate data values "
    "between or beyond existing data.";

} // namespace

// Sets no tip. StretchMuteFields adds it to the percentage it is given, so a dialog that places
// this number on its own has to add StretchPercentageTip itself.
Number StretchPercentage(Words name, const NumberBinding& percent) { return {name, "Percentage", percent}; }

Number MuteTaperLength(Words name, const NumberBinding& samples)
{
    return {name, "Taper length (samples)", samples};
}

Form StretchMuteSwitch(bool& on)
{
    return Check("ApplyStretchMute", "Apply stretch mute", on)
        .Tip("If checked, a stretch mute will be applied to the NMO corrected data. Stretch muting removes "
             "the stretching of the data due to the NMO correction.");
}

Form StretchMuteFields(const Form& percentage, const Form& taperLength)
{
    // The rule finds its box by name, so the dialog also needs the box from StretchMuteSwitch, or
    // another named "ApplyStretchMute".
    return Column{
        percentage.Tip(StretchPercentageTip),
        taperLength.Tip("Enter the mute taper length in samples. Longer taper lengths result in a smoother "
                        "transition from the mute zone to the data zone."),
    }
        .EnabledBy("ApplyStretchMute");
}

Form StretchMuteFields(MoveoutParameters& moveout)
{
    return StretchMuteFields(
        StretchPercentage("PercentStretch", moveout.PercentStretch).LabelNamed("PercentStretchTxt"),
        MuteTaperLength("MuteTaperLength", moveout.TaperLength).LabelNamed("MuteTaperLengthTxt"));
}

Form CardMuteSwitch(Words name, AuxiliaryPort& port)
{
    return Check(name, "Apply mute from data file", port.InUse)
        .Tip("If checked, a mute will be applied to the NMO corrected data from a data file.");
}

Form MuteGroup(const Column& controls)
{
    return Group{"Mute control", controls}.Tip("Set the parameters for the stretch mute definition.");
}

Form ScanMuteGroup(AuxiliaryPort& port, MoveoutParameters& moveout)
{
    // The two fields are spelled out here because the taper label is named "TaperLengthTxt", while
    // the StretchMuteFields overload that takes MoveoutParameters names it "MuteTaperLengthTxt".
    return MuteGroup(
               {CardMuteSwitch("ApplyMuteFromFile", port), StretchMuteSwitch(moveout.ApplyStretchMute),
                StretchMuteFields(
                    StretchPercentage("PercentStretch", moveout.PercentStretch)
                        .LabelNamed("PercentStretchTxt"),
                    MuteTaperLength("MuteTaperLength", moveout.TaperLength).LabelNamed("TaperLengthTxt"))})
        .Named("methodGroup");
}

Form InterpolationGroup(Words linearName, Words quadraticName, numerics::MoveoutInterpolation& type)
{
    using enum numerics::MoveoutInterpolation;
    // One enum value holds the choice here, whereas the overload below binds a separate bool to
    // each button.
    return RadioGroup{InterpolationTitle, type, Radio(linearName, "Linear", Linear).Tip(LinearTip),
                      Radio(quadraticName, "Quadratic", Quadratic).Otherwise().Tip(QuadraticTip)}
        .Tip(InterpolationTip);
}

Form InterpolationGroup(bool& useLinear, bool& useQuadratic, const QString& suffix)
{
    return Group{InterpolationTitle,
                 FlagRadio("UseLinearInterpolation", "Linear" + suffix, useLinear).Tip(LinearTip),
                 FlagRadio("UseQuadraticInterpolation", "Quadratic" + suffix, useQuadratic).Tip(QuadraticTip)}
        .Tip(InterpolationTip);
}

Form AmplitudeGroup(const Column& buttons)
{
    return Group{"Trace amplitude definition", buttons}
        .Named("referenceType")
        .Tip("Relative amplitude traces are each scaled to the same peak before they are summed.");
}

Form OneSourceOf(const QString& quantity, const Form& cardBox, const Form& seismicBox,
                 const Form& constantBox)
{
    // These names are the only link to the boxes passed in: for the quantity "Velocity" they are
    // "UseCardVelocity", "UseSeismicVelocity" and "UseConstantVelocity", and the boxes must be
    // named exactly so.
    const QString card = "UseCard" + quantity, seismic = "UseSeismic" + quantity,
                  constant = "UseConstant" + quantity;
    // Clears the other two boxes, but only when the changed box is now on. Ticking seismic thus
    // clears card and constant, while unticking it changes nothing and can leave all three off.
    // The names are captured by copy because the handlers outlive this call.
    const auto excluding = [=](const QString& own) {
        return [=](Controls& controls) {
            for (const QString& other : {card, seismic, constant}) {
                if (other != own && controls.IsOn(own))
                    controls.SetValue(other, false);
            }
        };
    };
    // Tied to the click and not to the change. Ticking seismic sets card to false, and a fallback
    // run by that change would turn the constant on, whose own handler would then clear seismic
    // again.
    const auto fallBackToConstant = [=](Controls& controls) {
        if (!controls.IsOn(card))
            controls.SetValue(constant, true);
    };

    return Column{cardBox.OnChange(excluding(card)).OnClick(fallBackToConstant),
                  seismicBox.OnChange(excluding(seismic)), constantBox.OnChange(excluding(constant))};
}

// The quantity keeps its case in the control names, as OneSourceOf needs, and is lowered only for
// the texts: "Velocity" gives "UseCardVelocity" with the text "Use velocity functions from data
// file". The card box is bound to the port's InUse flag, the other two to the caller's own flags.
Form SourceChecks(const QString& quantity, AuxiliaryPort& cardPort, bool& useSeismic, bool& useConstant)
{
    const QString word = quantity.toLower();
    return OneSourceOf(
        quantity,
        Check("UseCard" + quantity, QString("Use %1 functions from data file").arg(word), cardPort.InUse)
            .Tip(QString("If checked, the %1 functions from a data file will be used.").arg(word)),
        Check("UseSeismic" + quantity, QString("Use %1 field from seismic file").arg(word), useSeismic)
            .Tip(QString("If checked, the %1 field from a seismic file will be used.").arg(word)),
        Check("UseConstant" + quantity, QString("Use constant %1").arg(word), useConstant)
            .Tip(QString("If checked, a constant %1 will be used.").arg(word)));
}

Form VelocityScalar(Words label, float& scalar)
{
    return Number("VelocityScalar", label, scalar)
        .LabelNamed("velocityScalarTx")
        .Tip("Enter the amount by which the input velocities are scaled up or down.  A value of 1.0 does not "
             "alter the velocity field.");
}

// The flag is true for the inverse correction and false for the forward one, whatever text the
// caller gives the box.
Form InverseMoveoutSwitch(Words text, bool& on)
{
    return Check("InverseNMO", text, on)
        .Tip("If checked, the inverse NMO correction will be applied, instead of the usual forward NMO.");
}

} // namespace Ui
