/*
 * Lays out the parameter dialog of the rotation step and runs it on request. The form ties its
 * controls to the step's members, and one condition, the fixed orientation button, decides whether
 * the angles or the header fields can be edited.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/SbMcHorizontalRotations.h"

namespace Ui {
namespace {

// The label's object name is passed separately because it cannot be derived from the field's:
// InlineOrientationTxt_2, for one, belongs to the vertical component value.
Form ComponentValue(const char* name, const char* label, const char* labelName, int& value)
{
    return Number(name, label, value).LabelNamed(labelName);
}

} // namespace

Form SbMcHorizontalRotationsUi(SbMcHorizontalRotations& step)
{
    using Layout = SbMcHorizontalRotations::Layout;
    // The condition refers to the radio button by name, so this text has to match the one given to
    // that button below. It enables the two angles and disables the header key and its units, in
    // line with AngleOf, which reads either the fixed angle or the header.
    const Condition fixed = "FixedOrientation";
    // The items of the units list stand in the order of AngleUnits, Degrees 0 and Radians 1. The
    // crossline angle can be edited, but the rotation uses the inline angle alone.
    return Column{
        RadioGroup{"Input type", step.NumberOfComponents,
                   Row{Radio("ThreeInputComponents", "Three components", Layout::ThreeComponents),
                       Radio("TwoInputComponents", "Two horizontal components  ", Layout::TwoHorizontal)
                           .Otherwise()}}
            .Named("groupBox_2"),
        RadioGroup{"Orientation type", step.IsFixedOrientation,
                   Row{Radio("FixedOrientation", "Fixed orientation", true),
                       Radio("HeaderOrientation", "Orientation defined in header", false).Otherwise()}}
            .Named("groupBox"),
        Group{
            "Orientation angles",
            Column{
                Number("InlineOrientation", "Orientation of inline component (deg)", step.InlineOrientation)
                    .LabelNamed("InlineOrientationTxt")
                    .Tip("Enter the azimuth of the field orientation of the inline component receiver."),
                Number("XlineOrientation", "Orientation of crossline component (deg)", step.XlineOrientation)
                    .LabelNamed("XlineOrientationTxt")
                    .Tip("Enter the azimuth of the field orientation of the crossline component "
                         "receiver.")}
                .EnabledBy(fixed),
            Column{
                Combo("OrientationHeader", "Orientation trace header", step.OrientationHeader, HeaderKeys())
                    .LabelNamed("OrientationHeaderTxt"),
                Combo("OrientationUnits", "Orientation units", step.ItsOrientationUnits,
                      Items{"Degrees", "Radians"})
                    .LabelNamed("OrientationUnitsTxt")}
                .DisabledBy(fixed)}
            .Named("groupBox_4"),
        Group{"Component labels",
              ComponentValue("VerticalLabel", "Vertical component value", "InlineOrientationTxt_2",
                             step.VerticalLabel),
              ComponentValue("InlineLabel", "Inline component value", "InlineOrientationTxt_3",
                             step.InlineLabel),
              ComponentValue("CrosslineLabel", "Crossline component value", "InlineOrientationTxt_4",
                             step.CrosslineLabel),
              ComponentValue("RadialLabel", "Radial component value", "InlineOrientationTxt_5",
                             step.RadialLabel),
              ComponentValue("TransverseLabel", "Transverse component value", "InlineOrientationTxt_6",
                             step.TransverseLabel)}
            .Named("groupBox_3"),
    };
}

} // namespace Ui

class SbMcHorizontalRotationsDlg : public StepDialog
{
public:
    explicit SbMcHorizontalRotationsDlg(SbMcHorizontalRotations& step)
        : StepDialog(step, Ui::SbMcHorizontalRotationsUi(step))
    {}
};

// The dialog is a temporary that lasts for the exec call, so it does not outlive the step it
// refers to.
void SbMcHorizontalRotations::EditParameters() { SbMcHorizontalRotationsDlg(*this).exec(); }
