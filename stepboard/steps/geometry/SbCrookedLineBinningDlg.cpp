/*
 * Builds the parameter dialog of the crooked line binning step and connects it to the survey of
 * the project. The form is tied to the step's line parameters and flex settings. Two buttons go
 * past the plain editing: one copies the bin size and first number from a defined crooked-line
 * survey into the step and the form, the other writes the step's values into the survey and saves
 * it. EditParameters creates the dialog for its own step and runs it.
 */
#include "project/KajProject.h"
#include "steps/geometry/SbCrookedLineBinning.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

namespace {

// The bin of a defined crooked-line survey, into the step and the form.
void TakeBinFromProject(SbCrookedLineBinning& step, Controls& controls)
{
    // Without a project, or with a survey of another type, the button does nothing; the same holds
    // below for a survey that is not yet defined.
    if (!step.Project() || step.Project()->SurveyDimension != SurveyType::CrookedLine)
        return;
    const SurveyRecord survey = step.Survey();
    if (!survey.SurveyIsDefined)
        return;
    // Inline dimension maps to the midpoint interval, crossline dimension to the line width and
    // first crossline to the first midpoint; GiveBinToProject makes the same pairs in reverse. The
    // step changes at the click, and the controls are then set from its fields, so the form shows
    // the values after the cast to float.
    step.Line.MidpointInterval = static_cast<float>(survey.InlineDimension);
    step.Line.LineWidth = static_cast<float>(survey.CrosslineDimension);
    step.Line.FirstMidpoint = survey.FirstCrossline;
    controls.SetValue("InlineDimension", step.Line.MidpointInterval);
    controls.SetValue("LineWidth", step.Line.LineWidth);
    controls.SetValue("FirstMidpoint", step.Line.FirstMidpoint);
}

// The step's stored bin, not what has been typed since, into the survey file.
void GiveBinToProject(const SbCrookedLineBinning& step)
{
    if (!step.Project())
        return;
    // The survey is changed first and saved afterwards, because SaveSurvey is given no values of
    // its own. A failed save brings up a warning, and nothing here takes the change back.
    step.Project()->ChangeSurvey([&step](SurveyRecord& survey) {
        survey.CrosslineDimension = step.Line.LineWidth;
        survey.InlineDimension = step.Line.MidpointInterval;
        survey.FirstCrossline = step.Line.FirstMidpoint;
    });
    if (const FileResult saved = step.Project()->SaveSurvey(); !saved)
        Prompt().Show(nullptr, {.Icon = PromptBox::Kind::Warning,
                                .Title = "Crooked Line Binning",
                                .Text = "The survey description is not saved: " + saved.Reason});
}

} // namespace

Form SbCrookedLineBinningUi(SbCrookedLineBinning& step)
{
    CrookedLineParameters& line = step.Line;
    // The names given to the controls are looked up elsewhere: TakeBinFromProject sets the first
    // three by name, and the flex percentage is enabled through "UseFlexBinning". Rename them in
    // both places.
    return Column{
        Number("InlineDimension", "Inline bin dimension", line.MidpointInterval)
            .Tip("Enter the inline bin dimension."),
        Number("LineWidth", "Line width", line.LineWidth).Tip("Enter the crossline bin dimension."),
        Number("FirstMidpoint", "Number of first midpoint", line.FirstMidpoint)
            .Tip("Enter the number of the first midpoint."),
        Group{
            "Source and receiver binning",
            Check("BinSourceLocations", "Bin source locations", line.BinSourceLocations)
                .Tip("Select to bin source locations.  With crooked line seismic data this is required for "
                     "the calculation of surface consistent gains and residual statics."),
            Check("BinReceiverLocations", "Bin receiver locations", line.BinReceiverLocations)
                .Tip("Select to bin receiver locations. With crooked line seismic data this is required for "
                     "the calculation of surface consistent gains and residual statics.")},
        Group{
            "Output data cmp coordinates",
            FlagRadio("UseLineCoordinates", "Bin coordinates", line.UseLineCoordinates)
                .Tip("Select to set trace cmp eastings and northings to the coordinates of the centre of the "
                     "crooked line bin in which it falls."),
            FlagRadio("UseMidpointCoordinates", "Source-receiver midpoints", line.UseMidpointCoordinates)
                .Tip("Select to set trace cmp eastings and northings to midpoint coordinates.")},
        Group{"Flex binning",
              Check("UseFlexBinning", "Use flex binning", step.FlexBin)
                  .Tip("If checked,flex binning will be used."),
              Number("BinFlexPcent", "Inline % flex", step.InlineFlexPcent)
                  .EnabledBy("UseFlexBinning")
                  .Tip("Enter the required percentage increase of the overlapping bins in the inline "
                       "direction.")},
        Group{"Project updates",
              Row{Button("UpdateFromProject", "Update from project")
                      .Tool()
                      .OnClick([&step](Controls& controls) { TakeBinFromProject(step, controls); }),
                  Button("UpdateProject", "Update project").Tool().OnClick([&step] {
                      // The lambda holds a reference to the step, which must outlive the form. It
                      // does, as EditParameters runs the dialog from within the step itself.
                      GiveBinToProject(step);
                  })}},
    };
}

} // namespace Ui

class SbCrookedLineBinningDlg : public StepDialog
{
public:
    explicit SbCrookedLineBinningDlg(SbCrookedLineBinning& step)
        : StepDialog(step, Ui::SbCrookedLineBinningUi(step))
    {}
};

void SbCrookedLineBinning::EditParameters() { SbCrookedLineBinningDlg(*this).exec(); }
