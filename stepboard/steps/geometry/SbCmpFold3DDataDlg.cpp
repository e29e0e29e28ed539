/*
 * Builds the form for the step's parameters and opens it from EditParameters. The controls are
 * given the step's own fields, and small predicates test the entered offset and azimuth ranges.
 * Each predicate passes while its range is switched off, so values in a disabled group cannot hold
 * the user up.
 */
#include "project/KajProject.h"
#include "steps/geometry/SbCmpFold3DData.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
namespace {

// Qt wraps the lines of a rich-text tip but not those of a plain one. The text is inserted as it
// is, so characters special to HTML must already be escaped.
QString Rich(const QString& text) { return QString("<html><head/><body><p>%1</p></body></html>").arg(text); }

// The comparison is strict: equal offsets, such as the defaults of 0 and 0, pass only while the
// range is off.
bool IsOffsetRange(const Controls& controls)
{
    return !controls.IsOn("UseOffsetRange") ||
           controls.Value("MinimumOffset") < controls.Value("MaximumOffset");
}

// The caller gives the lowest value because the two ends differ: the minimum may go down to -180
// for a range across north, while the maximum starts at 0. Both stop at 360.
bool IsAzimuthIn(const Controls& controls, const char* name, double lowest)
{
    const double azimuth = controls.Value(name);
    return !controls.IsOn("UseAzimuthRange") || (azimuth >= lowest && azimuth <= 360);
}

// A minimum above the maximum is allowed, since 330 to 30 runs across north. 0 and 360 also pass,
// and TakesAzimuth treats them as a whole turn.
bool AreAzimuthsApart(const Controls& controls)
{
    return !controls.IsOn("UseAzimuthRange") ||
           controls.Value("MinimumAzimuth") != controls.Value("MaximumAzimuth");
}

} // namespace

// The controls are linked by name: the predicates, EnabledBy and the browse button look them up by
// the strings given here, so a control must be renamed in all those places together.
Form SbCmpFold3DDataUi(SbCmpFold3DData& step)
{
    // The step can be edited without a project; browsing then gets no starting folder.
    const QString surveyFolder = step.Project() ? step.Project()->GetSurveyDirectory() : QString();
    const auto number = [](const char* name, const char* label, float& value, const char* tip) {
        return Number(name, label, value).Tip(Rich(tip));
    };
    // The file name field is disabled, so the name comes from the browse button beside it. The two
    // map area buttons share one flag, false for the survey and true for the data.
    return Column{
        Group{"",
              Row{Text("FileName", "Output Bin fold file name", step.FileName)
                      .LabelNamed("Title")
                      .Disabled()
                      .Tip(Rich(
                          "The CMP Fold - Data step extracts CMP fold from the seismic data trace headers. "
                          "Enter the bin fold file name and browse to select a place for the file you wish "
                          "to create.")),
                  BrowseToSave("FileBrowse", "File Browse...", "FileName",
                               {.Caption = "Select a Bin Fold file",
                                .Start = surveyFolder,
                                .Filter = "Survey files (*.bsf)",
                                .ConfirmsOverwrite = false})}}
            .Named("groupBox"),
        Check("UseOffsetRange", "Specify an offset range", step.UseOffsetRange)
            .Tip(Rich("Tick this box to include only data within the specified offset range")),
        Group{"Offset range specification",
              number("MinimumOffset", "Minimum offset", step.MinimumOffset,
                     "Enter the minimum offset for data to be included in the output fold file."),
              number("MaximumOffset", "Maximum offset", step.MaximumOffset,
                     "Enter the maximum offset for data to be included in the output fold file.")
                  .Require(IsOffsetRange, "The specified offset range is invalid.\n")}
            .Named("OffsetsBox")
            .EnabledBy("UseOffsetRange"),
        Check("UseAzimuthRange", "Specify an azimuth range", step.UseAzimuthRange)
            .Tip(Rich("Tick this box to include only data within the specified azimuth range")),
        Group{
            "Azimuth range specification",
            number("MinimumAzimuth", "Minimum azimuth (deg.)", step.MinimumAzimuth,
                   "Enter the minimum azimuth for data to be included in the output fold file.")
                .Require(
                    [](const Controls& controls) { return IsAzimuthIn(controls, "MinimumAzimuth", -180); },
                    "The specified minimum azimuth is invalid - must be in the range 0 - 360.\n"),
            number("MaximumAzimuth", "Maximum azimuth (deg.)", step.MaximumAzimuth,
                   "Enter the maximum azimuth for data to be included in the output fold file.")
                .Require([](const Controls& controls) { return IsAzimuthIn(controls, "MaximumAzimuth", 0); },
                         "The specified maximum azimuth is invalid - must be in the range 0 - 360.\n")
                .Require(AreAzimuthsApart,
                         "Azimuths are set equal - the specified azimuth range is invalid.\n")}
            .Named("AzimuthsBox")
            .EnabledBy("UseAzimuthRange")
            .Tip(
                "<html><head/><body><p>Azimuths are defined in degrees with North as zero and increasing in a "
                "clockwise direction.</p><p>Example: 0 - 90 defines the Source-Receiver orientation being in the "
                "North-East quadrant.</p><p>Example: -30 - 30 defines a 60 degree arc centred on "
                "North.</p></body></html>"),
        RadioGroup{
            "Map area", step.UseDataExtent,
            Radio("UseSurveyExtent", "Survey", false)
                .Otherwise()
                .Tip(Rich("Set to specify that the fold map will cover the entire survey area.")),
            Radio("UseDataExtent", "Data", true)
                .Tip(
                    Rich("Set to specify that the fold map will include just the area covered by the current "
                         "data and within the offset and azimuth ranges, if specified."))}
            .Named("MapAreaBox")
            .Tip(Rich(
                "Specify whether the fold map will include the entire survey area, or just the area of the data "
                "used for the current job.")),
    };
}

} // namespace Ui

// Adds nothing to StepDialog but the form, so the rules on what may be entered are those of the
// form's predicates.
class SbCmpFold3DDataDlg : public StepDialog
{
public:
    explicit SbCmpFold3DDataDlg(SbCmpFold3DData& step) : StepDialog(step, Ui::SbCmpFold3DDataUi(step)) {}
};

// Waits until the dialog is closed and then sets the label from the file name. The dialog's result
// is not looked at, so this happens after a cancel too.
void SbCmpFold3DData::EditParameters()
{
    SbCmpFold3DDataDlg(*this).exec();
    LabelAfterFile();
}
