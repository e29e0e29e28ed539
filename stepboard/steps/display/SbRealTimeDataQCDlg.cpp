/*
 * Builds and runs the dialog that edits the data quality map. Each of the two axes is described by
 * an AxisRange of references into the step, from which one shared function makes the mode radios,
 * the count and the two range ends. The step's three flags per axis appear as a single mode and
 * are written back with exactly one set. After the base dialog has stored the fields, the derived
 * one fixes the reference system.
 */
#include "base/NumberText.h"
#include "steps/display/DisplayPanels.h"
#include "steps/display/MapPanels.h"
#include "steps/display/SbRealTimeDataQC.h"
#include "steps/display/TraceDisplays.h"

namespace Ui {

namespace {

// These numbers are both the values of the radios and the ones tested by the Is() conditions that
// enable the fields, so a new mode needs its radio, its flag and its conditions together.
enum RangeMode { NumberOfLocations = 0, Manually = 1, FromFile = 2 };

// Holds references into one step for one axis, so a copy still reads and writes that step's
// members. The step must outlive any form whose bindings hold such a copy.
struct AxisRange
{
    const char* Axis; ///< "Horizontal" or "Vertical".
    bool& ByNumber;
    bool& ByHand;
    bool& ByFile;
    int& Locations;
    float& Minimum;
    float& Maximum;
    RangeMode Otherwise; ///< Shown when no flag is set.
};

/// One of the three ways of giving an axis its range. Of several flags set, the number of locations wins
/// over the file and the file over the typed-in range.
NumberBinding Mode(const AxisRange& range)
{
    // The range is captured by value because the caller's AxisRange is a local that ends when the
    // form has been built; the references in the copy stay bound to the step. With the file and
    // hand flags both set, for instance, this gives FromFile, 2.
    return {[range] {
                return range.ByNumber ? NumberOfLocations
                       : range.ByFile ? FromFile
                       : range.ByHand ? Manually
                                      : range.Otherwise;
            },
            [range](int mode) {
                // All three flags are written together, so one and only one stays set: mode 2
                // leaves ByFile true and clears the other two. A step that came with several flags
                // set is thereby reduced to the mode that was shown.
                range.ByNumber = mode == NumberOfLocations;
                range.ByHand = mode == Manually;
                range.ByFile = mode == FromFile;
            }};
}

/// A whole number of locations, read as the flow reads it, whose fraction it drops; an emptied field gives
/// 1000.
TextBinding Locations(int& member)
{
    return {[&member] { return QString::number(member); },
            [&member](const QString& text) {
                // Trimming makes a field of mere blanks count as empty, so it too gives 1000,
                // while 12.7 gives 12.
                member = text.trimmed().isEmpty()
                             ? 1000
                             : Code(ReadNumberText(text, NumberKind::Single).Value).As<int>();
            }};
}

// Makes the range controls of one axis. The control names are composed from the axis word, so
// Vertical yields NumberOfVerticalLocations and VerticalMinimum; code that looks controls up by
// name depends on this spelling.
Form RangeGroup(SbRealTimeDataQC& step, const AxisRange& range, const QString& numberTip,
                const QString& fileTip)
{
    const QString axis = range.Axis;
    const QString lower = axis.toLower();
    // This name ties the radios to the fields they govern: Named(mode) and the Is(mode, ...)
    // conditions below must use the same string, or the conditions would refer to no group.
    const QString mode = axis + "Range";
    const QString minimum = axis + "Minimum", maximum = axis + "Maximum";
    // Depends on the exact word in AxisRange::Axis. It affects only tips and the full stop in the
    // labels, not how the range works.
    const bool horizontal = axis == "Horizontal";
    // The count is open in mode 0 and the file button in mode 2, while the two range ends are open
    // in both 1 and 2, so values can still be typed over after the file mode is chosen.
    return Group{
        axis + " range",
        Radios{
            Mode(range),
            Row{Radio("SetNumberOf" + axis + "Locations", "Manually set number of locations",
                      NumberOfLocations)
                    .Tip(numberTip),
                NumberOrEmpty(Text("NumberOf" + axis + "Locations", "", Locations(range.Locations)),
                              "NumberOf" + axis + "Locations", "Manually set number of locations")
                    .EnabledBy(Is(mode, NumberOfLocations))},
            Radio("Set" + axis + "RangeManually", "Manually set " + lower + " range", Manually)
                .Tip(horizontal
                         ? "If selected, the horizontal range is defined manually as set in Horizontal "
                           "axis min. and Horizontal axis max."
                         : ""),
            Row{Radio("Set" + axis + "RangeFromFile", "Set range from SPS file(s)", FromFile)
                    .Tip(horizontal ? "If selected, horizontal range is defined using an auxiliary SPS file"
                                    : ""),
                Button(axis + "FileSelection", "Select file")
                    .Tool()
                    .Tip(fileTip)
                    .OnClick(PickSpsRange(step, minimum, maximum))
                    .EnabledBy(Is(mode, FromFile))}}
            .Named(mode),
        Column{NumberOrEmpty(Text(minimum, axis + (horizontal ? " axis min." : " axis min"),
                                  RangeEnd(range.Minimum, SbDisplayStep::UnsetMinimum))
                                 .LabelNamed(minimum + "Text")
                                 .Tip("Minimum value for " + lower + " axis."),
                             minimum, axis + " axis min."),
               NumberOrEmpty(Text(maximum, axis + (horizontal ? " axis max." : " axis max"),
                                  RangeEnd(range.Maximum, SbDisplayStep::UnsetMaximum))
                                 .LabelNamed(maximum + "Text")
                                 .Tip("Maximum value for " + lower + " axis."),
                             maximum, axis + " axis max.")}
            .DisabledBy(Is(mode, NumberOfLocations))};
}

// Places the choice of the axis header above a range group that is already built. The key is
// passed by reference, so the combo box can work on the step's member and not on a copy.
Form AxisGroup(const SbRealTimeDataQC& step, Words title, const char* name, int& key, Words tip,
               const Form& range)
{
    return Group{title, DisplayPanels::HeaderCombo(name, "Trace header", key, step).Tip(tip), range};
}

} // namespace

Form SbRealTimeDataQCUi(SbRealTimeDataQC& step)
{
    // With no flag set this axis opens by number of locations and the vertical one on its typed-in
    // range, the same modes that the flags set in the step's constructor lead to.
    const AxisRange horizontal{"Horizontal",
                               step.SetNumberOfHorizontalLocations,
                               step.SetHorizontalManually,
                               step.SetHorizontalFromFile,
                               step.NumberOfHorizontalLocations,
                               step.HorizontalMinimum,
                               step.HorizontalMaximum,
                               NumberOfLocations};
    const AxisRange vertical{"Vertical",
                             step.SetNumberOfVerticalLocations,
                             step.SetVerticalManually,
                             step.SetVerticalFromFile,
                             step.NumberOfVerticalLocations,
                             step.VerticalMinimum,
                             step.VerticalMaximum,
                             Manually};
    // The interval can be edited only while its own check box is on. Saving the image and saving
    // at every nth FFID are separate flags, and setting one does not clear the other.
    const Form outputs =
        Group{"Map outputs", Check("SetSaveToBaf", "Save output KAJ map format (*.baf)", step.SetSaveToBaf),
              Check("SetSaveToImage", "Save output map to image (*.jpg)", step.SetSaveToImage),
              Row{Check("SetSaveToNImage", "Save figure at each nth FFID", step.SetSaveToNImage),
                  Number("SaveNImage", "each nth FFID:", step.SaveNImage).EnabledBy("SetSaveToNImage")}};
    return Column{
        Row{AxisGroup(
                step, "Trace header containing horizontal coordinate", "HorizontalAxis",
                step.HorizontalAxisKey, "Select trace header to be displayed as the horizontal axis. ",
                RangeGroup(step, horizontal,
                           "Horizontal range is defined automatically from the minimum of input data plus "
                           "the number of user-defined locations.",
                           "Select SPS file to be used to be defined as horizontal range.")),
            AxisGroup(step, "Trace header containing vertical coordinate", "VerticalAxis",
                      step.VerticalAxisKey, "Select trace header to be displayed as the vertical axis. ",
                      RangeGroup(step, vertical,
                                 "Vertical range is defined automatically from zero to the number of "
                                 "user-defined locations.",
                                 "Select SPS file to be used to be defined as vertical range."))},
        Row{MapScaleGroup(step, false),
            Column{Group{"Trace header containing attribute for display",
                         DisplayPanels::HeaderCombo("AttributeHeader", "Trace header", step.AttributeHeader,
                                                    step)
                             .Tip("Select trace header to be displayed as color scale bar. ")},
                   Group{"Map title", Text("MapTitle", "", step.Title).Tip("Insert map title.")},
                   ColorScaleGroup(step, "Attribute color scale", false, DisplayPanels::SelectScaleTip)}},
        DisplayTabGroup(step, DisplayPanels::AddTabTip, "Define the unique tab name to plot the map"),
        Group{"Attribute label",
              Text("AttributeLabel", "", step.AttributeLabel).Tip("Insert attribute name do be displayed.")},
        outputs,
        DisplayPanels::OkHelpCancel(true)};
}

} // namespace Ui

/// Ok also puts the map in acquisition terms.
class SbRealTimeDataQCDlg : public DisplayStepDialog
{
public:
    // The form is built first, bound to the caller's step, and then handed to the base dialog; no
    // options are passed, unlike in the multichannel attribute dialog.
    explicit SbRealTimeDataQCDlg(SbRealTimeDataQC& step)
        : DisplayStepDialog(step, Ui::SbRealTimeDataQCUi(step), {})
    {
        // The initial, least and greatest sizes are equal, so the window keeps one size; a taller
        // form needs all three changed.
        DisplayPanels::Shape(
            *this,
            {.Name = "SbRealTimeDataQCUi", .Initial = {880, 750}, .Least = {880, 750}, .Most = {880, 750}});
    }

private:
    void AfterStoring() override
    {
        // The base runs first, so the value set below stands whatever the base writes.
        DisplayStepDialog::AfterStoring();
        // 0 is the value of the Acquisition radio in the attribute map dialog. This form offers no
        // such choice, so a step that arrives with 1 leaves with 0 after Ok.
        m_step.ItsReferenceSystem = 0;
    }
};

// The dialog lives only for this modal run. Its result is not needed, since AfterStoring has done
// the last changes to the step by then.
void SbRealTimeDataQC::EditParameters() { SbRealTimeDataQCDlg(*this).exec(); }
