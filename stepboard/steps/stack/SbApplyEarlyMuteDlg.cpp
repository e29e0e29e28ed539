/*
 * Builds the parameter form of the early mute step and shows it as a dialog. The form is put
 * together from group functions that are handed the step's own members, and its controls switch
 * one another on and off by names given as strings. Those names must match: a control that is
 * renamed loses its dependants unless the EnabledBy and DisabledBy calls follow. EditParameters is
 * the way in, and it builds the form afresh on each call.
 */
#include "steps/kit/SbApplyMuteDlg.h"
#include "steps/stack/SbApplyEarlyMute.h"

namespace Ui {
namespace {

Form RecordInterpolationGroup(SbApplyEarlyMute& step)
{
    return Group{"Mute record interpolation",
                 Column{
                     FlagRadio("FieldFileOrder", "Field File order", step.FieldFileOrder)
                         .Tip("Interpolate using field file numbers."),
                     FlagRadio("SourceOrder", "Source order", step.SourceOrder)
                         .Tip("Interpolate using source line, source location numbers."),
                     FlagRadio("ReceiverOrder", "Receiver order", step.ReceiverOrder)
                         .Tip("Interpolate using receiver line, receiver location numbers."),
                     FlagRadio("CmpOrder", "CMP order", step.CmpOrder)
                         .Tip("Interpolate using CMP line, CMP location numbers."),
                 }}
        .Named("TaperType_2");
}

Form MuteDefinitionGroup(SbApplyEarlyMute& step)
{
    const char* const picksTip = "Use a first break picked function for the mute definition.";
    const char* const shiftTip = "Samples above (-) or below (+) the first break pick to apply the mute.";
    // The choices of the mute file and of the two arrival files are tied to their port's InUse, so
    // picking a definition also says which linked file counts. The two shifts belong to the picks
    // and open when either arrival choice is on.
    return Group{
        "Mute definition",
        FlagRadio("UsesVelocity", "Velocity", step.UsesVelocity)
            .Tip("Use a constant velocity for the mute definition."),
        FlagRadio("UseMuteFile", "Early mute file", step.MutePort.InUse)
            .Tip("Use an early mute text file for the mute definition."),
        FlagRadio("UseFirstBreaksFile", "First arrivals files", step.FirstBreakPort.InUse).Tip(picksTip),
        FlagRadio("UseVSPFirstBreaksFile", "VSP first arrivals files", step.VspFirstBreakPort.InUse)
            .Tip(picksTip),
        FlagRadio("UseHeader", "Apply value from header", step.UseHeader),
        MuteVelocity(step),
        Column{
            Number("SampleShiftZeroOffset", "Samples shift at zero offset", step.SampleShiftZeroOffset)
                .LabelNamed("SampleShiftTxt")
                .Tip(shiftTip),
            Number("SampleShiftMaxOffset", "Samples shift at maximum offset", step.SampleShiftMaxOffset)
                .LabelNamed("SampleShiftMaxOffseTxtx")
                .Tip(shiftTip),
        }
            .EnabledBy(AnyOf({"UseFirstBreaksFile", "UseVSPFirstBreaksFile"})),
        Combo("MuteHeader", "Mute header", step.MuteHeader, HeaderKeys()).EnabledBy("UseHeader")}
        .Named("TaperType_3");
}

} // namespace

Form SbApplyEarlyMuteUi(SbApplyEarlyMute& step)
{
    // Record interpolation needs InterpolationMute on and UsesVelocity off, since a constant
    // velocity has no functions to interpolate between. The taper length is closed while NoneTaper
    // is chosen.
    return Column{
        Row{MuteTaperType(step),
            RecordInterpolationGroup(step).EnabledBy("InterpolationMute").DisabledBy("UsesVelocity")},
        MuteTaperLength(step).DisabledBy("NoneTaper"),
        MuteInterpolationCheck(step, "Mute interpolation between input records").DisabledBy("UsesVelocity"),
        MuteDefinitionGroup(step),
        MuteOffsetScaler(step),
    };
}

} // namespace Ui

class SbApplyEarlyMuteDlg : public SbApplyMuteDlg
{
public:
    explicit SbApplyEarlyMuteDlg(SbApplyEarlyMute& step) : SbApplyMuteDlg(step, Ui::SbApplyEarlyMuteUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so nothing may keep a pointer to it.
void SbApplyEarlyMute::EditParameters() { SbApplyEarlyMuteDlg(*this).exec(); }
