// What the two PSPI migrations share of their settings: the groups of their forms. Both steps hold these
// settings under one set of names.
#pragma once

#include "widgets/form/Form.h"

#include <QString>

namespace Ui {

/// Ticking the box unticks the other.
inline Form Excluding(const Form& box, const char* name, const char* other)
{
    // The handler acts only when the click leaves the box on, so unticking it changes nothing else
    // and both boxes may be off. `name` must be the key under which `box` itself was made, or the
    // test reads another control. The lambda copies the two pointers, not their characters, so the
    // strings must outlive the form, as literals do.
    return box.OnClick([=](Controls& controls) {
        if (controls.IsOn(name))
            controls.SetValue(other, false);
    });
}

/// The velocity port's in-use flag as a check box.
template <class Step>
NumberBinding PortInUse(Step& step)
{
    // The flag lies inside the port, so a getter and a setter stand in for a plain field; the
    // setter touches InUse alone. Both hold `step` by reference, so the step must outlive the
    // binding.
    return {[&step] { return step.VelocityPort.InUse; }, [&step](bool on) { step.VelocityPort.InUse = on; }};
}

/// Time or depth, and the output's extent.
template <class Step>
Form PspiModeGroup(Step& step)
{
    // The extents follow DepthMigration alone, as the migration does: ticking depth clears the
    // time box, disables MaxTime and enables MaxDepth and DzOut. With both boxes off, MaxTime
    // stays enabled, since that is a time migration. The control names serve as keys for Excluding
    // and EnabledBy, so renaming one means renaming it in those calls too.
    return Group{"Migration mode",
                 Excluding(Check("TimeMigration", "Time migration", step.TimeMigration)
                               .Tip("Check to perform Time Migration."),
                           "TimeMigration", "DepthMigration"),
                 Excluding(Check("DepthMigration", "Depth migration", step.DepthMigration)
                               .Tip("Check to perform migration to depth."),
                           "DepthMigration", "TimeMigration"),
                 Number("MaxTime", "Output maximum time (ms)", step.MaxTime)
                     .EnabledBy(Not("DepthMigration"))
                     .Tip("Specify the maximum migration time to be output."),
                 Number("MaxDepth", "Output maximum depth(ft/m)", step.MaxDepth)
                     .EnabledBy("DepthMigration")
                     .Tip("Specify the maximum migration depth to be output."),
                 Number("DzOut", "Output depth sampling (ft/m)", step.DzOut)
                     .EnabledBy("DepthMigration")
                     .Tip("Specify the migration depth step to be output.")}
        .Named("modeBox");
}

/// The velocity card or a constant velocity, and the scalar on either.
template <class Step>
Form PspiVelocityControls(Step& step)
{
    // The constant's field is enabled by its own box, but with no card loaded LoadVelocity falls
    // back on that value whichever box is ticked. The scalar has no such condition because it
    // applies to card and constant alike: 2000 with a scalar of 0.9 is checked as 1800.
    return Column{
        Excluding(Check("UseAuxiliaryVelocityField", "Use velocity field from data file", PortInUse(step))
                      .Tip("Link a velocity card with picked velocities"),
                  "UseAuxiliaryVelocityField", "UseConstantVelocity"),
        Excluding(Check("UseConstantVelocity", "Use constant migration velocity", step.UseConstantVelocity)
                      .Tip("Use a constant velocity migration"),
                  "UseConstantVelocity", "UseAuxiliaryVelocityField"),
        Number("ConstantVelocityValue", "Constant migration velocity", step.ConstantVelocityValue)
            .EnabledBy("UseConstantVelocity")
            .Tip("This constant velocity value will be used as the migration velocity if no velocity "
                 "cards are linked."),
        Number("VelocityScalar", "Scale input velocities by", step.VelocityScalar)
            .Tip("Input velocities will be multiplied by this number.  This scalar is used for adjusting "
                 "the input velocities in the case that they were derived using Dix's equation, and are "
                 "not true interval velocities.")};
}

/// The damping of evanescent energy and the padding, whose unit the step names.
template <class Step>
Form PspiAliasGroup(Step& step, const QString& paddingLabel)
{
    // The damping factor scales the decay exponent of PhaseShiftOperator: with 0.5, sqrt(K) of
    // 0.02 and a dz of 40, the amplitude falls to exp(−0.4), about 0.67, in one step. Its range,
    // above 0 and at most 1, is checked by the parameter table, not here. The caller passes the
    // padding's label because the same field is counted in each step's own unit.
    return Group{"Alias energy removal",
                 Number("DampingFactor", "Evanescent damping factor", step.DampingFactor)
                     .LabelNamed("DampingFactor_Tx")
                     .Tip("Specify a value greater than zero to control the rate at which evanescant energy "
                          "is damped."),
                 Number("Padding", paddingLabel, step.Padding)
                     .LabelNamed("PaddingTxt")
                     .Tip("Specify the number extra traces added to reduce the effect of edge migration "
                          "smiles.")}
        .Named("AliasEnergyRemovalBox");
}

/// The four corners of the band.
template <class Step>
Form PspiFrequencyGroup(Step& step)
{
    // The corners must rise in the order shown, which DescribeBandEnd checks and the form does
    // not. With the defaults 0, 5, 50 and 75 Hz, frequencies from 5 to 50 keep full weight, those
    // between 0 and 5 and between 50 and 75 are tapered, and 0 Hz itself is not migrated.
    return Group{"Frequency filtering",
                 Number("LowCutFrequency", "Low cut Frequency (Hz.)", step.LowCutFrequency)
                     .LabelNamed("LowCutFrequencyTxt")
                     .Tip("Enter the lowest frequency in Hertz to be included in the migration."),
                 Number("LowPassFrequency", "Low Pass Frequency (Hz.)", step.LowPassFrequency)
                     .LabelNamed("LowPassFrequencyTxt")
                     .Tip("Enter the low pass frequency in Hertz."),
                 Number("HighPassFrequency", "High Pass Frequency (Hz.)", step.HighPassFrequency)
                     .LabelNamed("HighPassFrequencyTxt")
                     .Tip("Enter the high pass frequency Hertz."),
                 Number("HighCutFrequency", "High Cut Frequency (Hz.)", step.HighCutFrequency)
                     .LabelNamed("HighCutFrequencyTxt")
                     .Tip("Enter the highest frequency in Hertz to be included in the migration.")}
        .Named("frequencyFilteringGroup");
}

} // namespace Ui
