/*
 * Builds the offset binning form and exchanges bin settings between the step, the form and the
 * project's survey record. One button copies the survey's settings into step and form, the other
 * puts the form's settings into the survey in memory. Signed bins are held back for a defined 3D
 * survey, both when the form is built and when settings are taken from the project. The exchange
 * finds its controls by name, so the names given in the form must match those used in the two
 * transfer functions.
 */
#include "project/KajProject.h"
#include "steps/geometry/SbOffsetBinning.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

namespace {

constexpr const char* NoBinSize = "Please set the offset bin size to a non-zero value\n";

void Warn(const QString& text)
{
    Prompt().Show(nullptr, {.Icon = PromptBox::Kind::Warning, .Title = "Offset Binning", .Text = text});
}

bool HasDefined3DSurvey(const KajProject* project)
{
    return project && project->SurveyDimension == SurveyType::ThreeD && project->Survey().SurveyIsDefined;
}

// The offset bins of the survey in memory, into the step and the form.
void TakeBinsFromProject(SbOffsetBinning& step, Controls& controls)
{
    // Without a defined survey there is nothing to take, and step and form keep their settings.
    if (!step.Project() || !step.Survey().SurveyIsDefined)
        return;
    const SurveyRecord survey = step.Survey();
    step.offsetsBinSize = survey.OffsetBinSize;
    // A 3D survey may carry the signed flag, but the step does not take it over, in line with the
    // disabled choice in the form.
    step.useSignedOffsetBins = survey.SignedOffsetBins && !HasDefined3DSurvey(step.Project());
    step.BoundariesAtZero = survey.OffsetBinBoundaryAtZero;
    // The step is already set; these calls bring the visible controls into line with it. The two
    // radio groups take a bool because their buttons stand for true and false.
    controls.SetValue("offsetsBinSize", step.offsetsBinSize);
    controls.SetValue("OffsetsType", step.useSignedOffsetBins);
    controls.SetValue("BinReference", step.BoundariesAtZero);
}

// The offset bins of the form into the survey in memory, for the binning steps that follow.
void GiveBinsToProject(SbOffsetBinning& step, Controls& controls)
{
    step.offsetsBinSize = controls.Value<double>("offsetsBinSize");
    // The negated comparison also turns away a NaN. The survey is left untouched, since a bin size
    // that is not positive would make later binning do nothing.
    if (!(step.offsetsBinSize > 0)) {
        Warn(NoBinSize);
        return;
    }
    if (!step.Project())
        return;
    const bool signedBins = controls.IsOn("OffsetsType");
    const bool boundariesAtZero = controls.IsOn("BinReference");
    // The three values change in one call, so that the survey does not end up with a new bin size
    // beside an old boundary rule.
    step.Project()->ChangeSurvey([&](SurveyRecord& survey) {
        survey.OffsetBinSize = step.offsetsBinSize;
        survey.OffsetBinBoundaryAtZero = boundariesAtZero;
        survey.SignedOffsetBins = signedBins;
    });
}

} // namespace

Form SbOffsetBinningUi(SbOffsetBinning& step)
{
    // Signed bins are cleared before the radio group is built from the flag, so that the disabled
    // group shows absolute values.
    const bool is3D = HasDefined3DSurvey(step.Project());
    if (is3D)
        step.useSignedOffsetBins = false;
    const Form offsetsType = RadioGroup{
        "Offsets type", step.useSignedOffsetBins,
        Radio("absoluteValues", "Absolute values", false).Tip("Absolute values of offsets selected. "),
        Radio("useSignedOffsetBins", "Signed offsets", true)
            .Tip("Separate bins for +ve and -ve offsets selected. ")
            .OnClick([&step](Controls& controls) {
                // Tests the project again at the moment of the click, whereas the group is
                // disabled according to its state when the form was built. The handler only warns
                // and leaves the choice as it is.
                if (controls.IsOn("useSignedOffsetBins") && HasDefined3DSurvey(step.Project()))
                    Warn("Signed offsets are not valid with 3D data.\n");
            })}.Named("OffsetsType");
    // With a bin size of 50, an offset of 80 falls into bin 1 with centre 75 when boundaries lie
    // at zero, and into bin 2 with centre 100 when mid-points do.
    return Column{
        RadioGroup{"Offsets bin specification", step.BoundariesAtZero,
                   Radio("binCorners", "Bin boundaries zero-offset based", true)
                       .Tip("Set bin boundaries to start at zero offset."),
                   Radio("binCenters", "Bin mid-points zero-offset based", false)
                       .Tip("Set bin mid-points to start at zero offset.")}
            .Named("BinReference"),
        Number("offsetsBinSize", "Bin size", step.offsetsBinSize)
            .Tip("Enter the offset bin size to be used.")
            .Require([](double size) { return size > 0; }, NoBinSize),
        is3D ? offsetsType.Disabled() : offsetsType,
        Check("ResetToBinCenterOffset", "Set offsets to bin center offset", step.ResetToBinCenterOffset),
        Group{"Project updates",
              Row{Button("UpdateProject", "Update project")
                      .Tool()
                      .Tip("Select to update the project with the set details of offset binning. ")
                      .OnClick([&step](Controls& controls) { GiveBinsToProject(step, controls); }),
                  Button("UpdateFromProject", "Update from project")
                      .Tool()
                      .Tip("Select to read the current offset binning details from the project. ")
                      .OnClick([&step](Controls& controls) { TakeBinsFromProject(step, controls); })}},
    };
}

} // namespace Ui

class SbOffsetBinningDlg : public StepDialog
{
public:
    explicit SbOffsetBinningDlg(SbOffsetBinning& step) : StepDialog(step, Ui::SbOffsetBinningUi(step)) {}
};

void SbOffsetBinning::EditParameters() { SbOffsetBinningDlg(*this).exec(); }
