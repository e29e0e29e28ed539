/*
 * Builds the parameter dialog of the residual moveout analysis and decides whether the entered
 * values may be accepted. Small functions each return one group of controls tied to the step's
 * fields, and SbResidualMoveoutAnalysisUi lays the groups out. Controls are known by string names,
 * through which the handlers, EnabledBy and the checks reach them, so a renamed control must be
 * renamed wherever its name occurs. EditParameters supplies a default report name and then runs
 * the dialog. CheckValues first adjusts some controls and stores the law and option flags in the
 * step, then tests the limits.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbResidualMoveoutAnalysis.h"

#include <cmath>

namespace Ui {
namespace {

// Shared by three controls of SemblanceGroup, so an edit here changes the tip on all of them.
const char* const RepeatedTip = "Enter the length of the smoothing filter in samples to be applied to the "
                                "semblance values before location of the maximum values. ";

Form CorrectionTypeGroup(SbResidualMoveoutAnalysis& step)
{
    // The handler reads the new state of its own box and writes the opposite into the other:
    // switching Standard off switches Long offsets on, which in turn enables the reference offsets
    // group.
    const auto on_UseStandard_toggled = [](Controls& controls) {
        controls.SetValue("UseLongOffsets", !controls.IsOn("UseStandard"));
    };
    // The same rule in the other direction. Clicking Long offsets while it is on turns it off and
    // Standard on, so a click cannot leave the step without a law.
    const auto on_UseLongOffset_toggled = [](Controls& controls) {
        controls.SetValue("UseStandard", !controls.IsOn("UseLongOffsets"));
    };
    return Group{"Moveout correction type",
                 Row{Check("UseStandard", "Standard", step.UseStandard)
                         .OnChange(on_UseStandard_toggled)
                         .Tip("If checked, the process will search for residual moveout errors proportional "
                              "to the square of the offset."),
                     Check("UseLongOffsets", "Long offsets", step.UseLongOffsets)
                         .OnClick(on_UseLongOffset_toggled)
                         .Tip("If checked, the process will search for residual moveout errors proportional "
                              "to the square of (x*(1-x/xref))^2 where x is offset, for each reference "
                              "offset 'xref' in the range specified.")}}
        .Named("groupBox")
        .Tip("Standard moveout correction depends on the square of the offset. Long offset depends "
             "additionally on the offset 4th power. Use standard to correct for errors including moveout "
             "velocity error. For moveout error at long offsets use the latter option.");
}

// These values matter only for the long offset law. With Standard chosen the group is disabled and
// CheckValues skips the tests on its range and count, so odd values left here do not block Ok.
Form ReferenceOffsetsGroup(SbResidualMoveoutAnalysis& step)
{
    return Group{
        "Reference offsets specification",
        Number("MinRefOffset", "Minimum Ref. offset", step.MinRefOffset)
            .Tip("Specify the minimum offset where the offset squared and offset fourth power "
                 "errors are assumed to cancel out. "),
        Number("MaxRefOffset", "Maximum Ref. offset", step.MaxRefOffset)
            .Tip("Specify the maximum offset where the offset squared and offset fourth power "
                 "errors are assumed to cancel out. "),
        Number("NumRefOffsets", "Number of Ref. offsets", step.NumRefOffsets)
            .Tip("Specify the number of reference offsets to be searched for the best fit to the "
                 "data. This must be between 1 and 10."),
        Check("UseHighShift", "Shift high offsets only", step.UseHighShift)
            .Tip("Check this box to apply correction shifts only to offsets greater than the current "
                 "reference offset.")}
        .Named("RefOffsetsGroup")
        .EnabledBy("UseLongOffsets")
        .Tip("For Long offsets moveout correction: A reference offset is where the offset 4th power term "
             "balances out the squared offset term. A search will be performed to find the best reference "
             "offset to use. The execution time depends on the number of trial reference offsets used.");
}

// MaxOffset and MaxShift belong together: the shift is the one reached at that offset, and the
// pair bounds the scan. The Advanced choice sits here, outside SemblanceGroup, because it is what
// enables that group; inside it, it could not be reached once switched off.
Form LimitsGroup(SbResidualMoveoutAnalysis& step)
{
    return Group{"Correction limits control",
                 Number("MaxOffset", "Maximum Offset", step.MaxOffset)
                     .Tip("Enter the likely Maximum offset. This is used in conjunction with the Max shift "
                          "at max offset to determine the limits to the semblance residual moveout "
                          "scanning."),
                 Number("MaxShift", "Maximum shift (ms.)", step.MaxShift)
                     .Tip("Enter the maximum residual moveout time shift that the data may be shifted at the "
                          "specified maximum offset."),
                 FlagRadio("UseAdvanced", "Advanced", step.UseAdvanced)
                     .Tip("Usethe Tukey fast edge-preserving  algorithm")}
        .Named("MaxShiftGroup")
        .Tip("Set to enable modification of advanced parameters.");
}

Form SemblanceGroup(SbResidualMoveoutAnalysis& step)
{
    return Group{
        "Semblance control",
        Grid{
            Row{Number("NumScans", "Scan width", step.NumScans)
                    .Tip("Enter the number of time shifts to use per semblance scan. One scan is performed "
                         "per gather (Standard option) or per Reference offset fir each gather (Long offset "
                         "option). This directly affects execution time."),
                Number("SemblanceWidth", "Semblance width (samps)", step.SemblanceWidth).Tip(RepeatedTip)},
            Row{Number("SmoothingWidth", "Smoothing width (# scans)", step.SmoothingWidth).Tip(RepeatedTip),
                Number("SmoothingLength", "Smoothing length (samps)", step.SmoothingLength).Tip(RepeatedTip)},
            Row{Number("MaxStretchPc", "Max % data stretch", step.MaxStretchPc)
                    .Tip("Enter the maximum allowed stretch or compression of the data at the maximum "
                         "offset. This is used to determine which semblance peaks are included in the "
                         "correction calculation."),
                Number("MaxPeaks", "Max initial peaks", step.MaxPeaks)
                    .Tip("Enter the maximum number of semblance peaks to initially include. The number used "
                         "in the correction calculation will depend on the amount of data stretch "
                         "permitted.")}}}
        .Named("SemblanceGroup")
        .EnabledBy("UseAdvanced")
        .Tip("Set to enable modification of advanced parameters.");
}

Form ReportGroup(SbResidualMoveoutAnalysis& step)
{
    // Project() may be null, so it is tested before its report directory is asked for. An existing
    // file is an ordinary choice here, since the report can be appended to it, and the file dialog
    // therefore asks for no confirmation.
    const FileRequest request{.Caption = "Select Output file",
                              .Start = step.Project() ? step.Project()->GetReportDirectory() : QString(),
                              .Filter = "Report files (*.txt)",
                              .ConfirmsOverwrite = false};
    // The MakeReport box stays outside the group that it enables, so that it can still be checked
    // while the group is disabled. The name field is read-only, which leaves the browse button as
    // the way to change the name in the dialog.
    return Column{
        Check("MakeReport", "Output report file", step.MakeReport)
            .Tip("Check this box to output a text report file"),
        Group{"Report file",
              Row{BrowseToSave("FileBrowse", "File Browse...", "FileName", request)
                      .Tip("Press to specify the output report file location "),
                  Text("FileName", "", step.FileName).ReadOnly().Width(360)},
              Row{Check("AppendToReport", "Append to existing file", step.AppendToReport)
                      .Tip("Check to append the report statistics to the specified file rather than deleting "
                           "any previous first."),
                  Number("ReportOffset", "Report Offset", step.ReportOffset)
                      .Tip("Set the offset to be used in reporting the time shifts in the output report "
                           "file.")}}
            .Named("ReportGroup")
            .EnabledBy("MakeReport"),
    };
}

} // namespace

// The groups must share one form, because some are enabled by a control of another: UseLongOffsets
// governs ReferenceOffsetsGroup, and UseAdvanced in LimitsGroup governs SemblanceGroup.
Form SbResidualMoveoutAnalysisUi(SbResidualMoveoutAnalysis& step)
{
    return Column{
        Row{CorrectionTypeGroup(step), ReferenceOffsetsGroup(step)},
        Row{LimitsGroup(step), SemblanceGroup(step)},
        ReportGroup(step),
    };
}

} // namespace Ui

// Joins the form to the step and adds the checks that span several controls. It keeps a reference
// to the step, which must outlive the dialog.
class SbResidualMoveoutAnalysisDlg : public StepDialog
{
public:
    // The form is built from the constructor's parameter, not from m_step, because the base class
    // is initialized before the members.
    explicit SbResidualMoveoutAnalysisDlg(SbResidualMoveoutAnalysis& step)
        : StepDialog(step, Ui::SbResidualMoveoutAnalysisUi(step)), m_step(step)
    {}

private:
    // The two choices of law and the two flags are kept even when Ok is refused. A stretch that the user
    // typed keeps whole percent only.
    // A single reference offset is the lowest, and the highest is then judged only against the report offset.
    bool CheckValues() override
    {
        // Reads the control, not the step, and reads it anew on each call, so a test further down
        // sees what SetValue has changed above it.
        const auto value = [this](const char* name) { return Value<float>(name); };
        // A typed 7.9 becomes 7 in the control, while a fractional value that the step already
        // holds, say 7.5, stays as it is when untouched. The limit test below uses the whole part
        // in both cases, so a typed 0.5 counts as 0 and is refused.
        const float stretch = std::trunc(value("MaxStretchPc"));
        if (stretch != value("MaxStretchPc") && value("MaxStretchPc") != m_step.MaxStretchPc)
            SetValue("MaxStretchPc", stretch);
        // The laws are stored before longOffsets is taken, so the tests follow the boxes as they
        // stand now and not the state in which the dialog was opened.
        m_step.UseStandard = IsOn("UseStandard");
        m_step.UseLongOffsets = IsOn("UseLongOffsets");
        const bool longOffsets = m_step.UseLongOffsets;
        // A highest offset of 0 below the lowest counts as not given and takes the lowest: 1000
        // and 0 become 1000 and 1000. This has to precede the tests, since both the range test and
        // the report offset test read the highest value.
        if (longOffsets && value("MinRefOffset") > value("MaxRefOffset") && value("MaxRefOffset") == 0)
            SetValue("MaxRefOffset", value("MinRefOffset"));
        m_step.UseAdvanced = IsOn("UseAdvanced");
        m_step.UseHighShift = IsOn("UseHighShift");

        // Both ends are allowed: 1 and 101 pass for NumScans, 0 and 102 do not. Quantities that
        // must be above zero but may be fractions are compared directly instead.
        const auto outside = [&](const char* name, float least, float most) {
            return value(name) < least || value(name) > most;
        };
        // Taken from the box because this method does not copy MakeReport into the step, whose
        // field may differ from what is shown.
        const bool reports = IsOn("MakeReport");
        const float reportOffset = value("ReportOffset");
        // Each entry pairs a condition for refusal with its message, so a true condition means a
        // bad value. The scan, smoothing, peak and stretch limits apply even while Advanced is
        // off. MaxOffset and MaxShift start at 0 in a new step, so both must be entered before Ok
        // is accepted. For long offsets with a highest reference of 3000 and a maximum offset of
        // 4000, a report offset of 3000 is refused and 4000 passes.
        return NoneApplies({
            {outside("NumScans", 1, 101),
             "The Number of semblance scans must be at least one and not exceed 101.\n"},
            {outside("SmoothingLength", 1, 500),
             "The Semblance smoothing length in samples must be greater than zero and not exceed 500.\n"},
            {value("MaxOffset") <= 0, "The Maximum Offset must be greater than zero\n"},
            {value("MaxShift") <= 0 || value("MaxShift") > 100,
             "The Maximum moveout shift must be greater than zero and not exceed 100 ms.\n"},
            {outside("MaxPeaks", 1, 100),
             "The Maximum initial semblance peaks must be greater than zero and not exceed 100\n"},
            {stretch <= 0 || stretch > 20,
             "The Maximum allowed data stretch must be greater than zero and not exceed 20%.\n"},
            {longOffsets && value("NumRefOffsets") != 1 && value("MinRefOffset") > value("MaxRefOffset"),
             "The specified Minimum and Maximum Reference Offsets specified are invalid.\n"},
            {longOffsets && outside("NumRefOffsets", 1, 10),
             "The number of Reference Offsets must be between 1 and 10.\n"},
            {reports && longOffsets &&
                 (reportOffset <= value("MaxRefOffset") || reportOffset > value("MaxOffset")),
             "The Report Offset must exceed the Maximum Reference Offset and not exceed the Maximum Offset.\n"},
            {reports && !longOffsets && (reportOffset <= 0 || reportOffset > value("MaxOffset")),
             "The Report Offset must be greater than Zero and not exceed the Maximum Offset.\n"},
        });
    }

    SbResidualMoveoutAnalysis& m_step;
};

void SbResidualMoveoutAnalysis::EditParameters()
{
    // The form is built from FileName when the dialog is constructed, so the default must be in
    // place before that. A name already set is kept.
    if (FileName.isEmpty())
        FileName = DefaultReportName();
    // The dialog is a temporary that lives until exec() returns, so its reference to this step
    // cannot outlast the call.
    SbResidualMoveoutAnalysisDlg(*this).exec();
}
