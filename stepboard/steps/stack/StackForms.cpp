/*
 * Builds the controls that the stacks' forms share. Each function takes the settings by reference
 * and hands their members to the controls, so a form works on the caller's own OffsetRange or
 * StackOptions. The functions are independent of each other, and a form can take just the parts it
 * needs.
 */
#include "steps/stack/StackForms.h"

namespace Ui {

Form OffsetRangeGroup(OffsetRange& offsets)
{
    using enum OffsetRange::Kind;
    // EnabledBy refers to two of the radio buttons by name, so renaming SignedOffsets or
    // UnsignedOffsets means changing that list too. The group itself goes by TaperType, although
    // its buttons choose a kind of offset range.
    return RadioGroup{
        "Offset range definition",
        offsets.Type,
        Radio("AllOffsets", "All offsets", All),
        Radio("NearOffsets", "Near offsets", Near),
        Radio("MidOffsets", "Mid offsets", Mid),
        Radio("FarOffsets", "Far offsets", Far),
        Radio("SignedOffsets", "Signed offsets", Signed).Otherwise(),
        Radio("UnsignedOffsets", "Unsigned offsets", Unsigned),
        Column{
            Number("MinimumOffset", "Minimum offset", offsets.Minimum).LabelNamed("MinimumOffsetTxt"),
            Number("MaximumOffset", "Maximum offset", offsets.Maximum).LabelNamed("MaximumOffsetTxt"),
        }
            .EnabledBy(AnyOf({"SignedOffsets", "UnsignedOffsets"}))}
        .Named("TaperType");
}

Form StackAmplitudeGroup(StackOptions& options)
{
    using enum StackOptions::Amplitudes;
    // The buttons stand in another order than the enum's values, which is harmless because each
    // button carries its own value.
    return RadioGroup{"Trace amplitude definition", options.AmplitudeType,
                      Radio("TrueAmplitudeStack", "Use true amplitude traces", True),
                      Radio("RelativeAmplitudeStack", "Use relative amplitude traces", Relative).Otherwise()}
        .Named("groupBox");
}

Form StackOptionControls(StackOptions& options)
{
    return Column{
        Number("NormalizationExponent", "Normalization exponent", options.NormalizationExponent)
            .LabelNamed("NormExpTxt"),
        Check("ReapplyMute", "Reapply early mute", options.ReapplyEarlyMute),
        Check("RemoveSampleMean", "Remove sample mean after stack", options.RemoveMeanAfterStack),
    };
}

Form OverrideFormatCheck(StackOptions& options)
{
    return Check("Override", "Override: Write 3D output to 2D format", options.OverrideFormat);
}

} // namespace Ui
