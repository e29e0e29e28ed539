/*
 * Builds the form for the well's datums and the near-surface model, and runs it when the step's
 * parameters are edited. Two buttons carry the four datums between the step and the project's
 * survey: one fills the step and then the controls from the survey, the other writes the step's
 * values into the survey. Both do nothing in a project that is not a VSP project.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspCalculateTraveltimes.h"
#include "steps/vsp/VspForms.h"

namespace Ui {

namespace {

// Takes its values from the step, so the step has to be up to date before the call. The names must
// match those given to the number fields of the form.
void UpdateWellLocationFields(const SbVspCalculateTraveltimes& step, Controls& controls)
{
    controls.SetValue("KellyBushing", step.KellyBushing);
    controls.SetValue("GroundElevation", step.GroundElevation);
    controls.SetValue("SeismicReferenceDatum", step.SeismicReferenceDatum);
    controls.SetValue("MeanSeaLevel", step.MeanSeaLevel);
}

// The well's datums of the project's survey, into the step and the form.
void TakeDatumsFromProject(SbVspCalculateTraveltimes& step, Controls& controls)
{
    if (!IsVspProject(step.Project()))
        return;
    // With no survey defined, the step and the form keep the values they have.
    const SurveyRecord survey = step.Survey();
    if (!survey.SurveyIsDefined)
        return;
    // The step itself changes as soon as the button is pressed.
    step.KellyBushing = static_cast<float>(survey.KellyBushing);
    step.GroundElevation = static_cast<float>(survey.GroundElevation);
    step.SeismicReferenceDatum = static_cast<float>(survey.SeismicReferenceDatum);
    step.MeanSeaLevel = static_cast<float>(survey.MeanSeaLevel);
    // Follows the assignments, because the controls are filled from the step and not from the
    // survey.
    UpdateWellLocationFields(step, controls);
}

// The step's stored datums, not what has been typed since, into the survey in memory.
void GiveDatumsToProject(const SbVspCalculateTraveltimes& step)
{
    if (!IsVspProject(step.Project()))
        return;
    // Only these four datums are assigned; the rest of the survey stays as it was.
    step.Project()->ChangeSurvey([&step](SurveyRecord& survey) {
        survey.KellyBushing = step.KellyBushing;
        survey.GroundElevation = step.GroundElevation;
        survey.SeismicReferenceDatum = step.SeismicReferenceDatum;
        survey.MeanSeaLevel = step.MeanSeaLevel;
    });
}

} // namespace

Form SbVspCalculateTraveltimesUi(SbVspCalculateTraveltimes& step)
{
    // The value is taken by reference so that the number field is tied to the step's member and
    // not to a copy.
    const auto field = [](Words name, Words label, float& value, Words labelName) {
        return Number(name, label, value).LabelNamed(labelName);
    };
    // The button handlers hold a reference to the step, which must therefore outlive the form. The
    // fluid velocity can be edited only with the marine box on, the same condition under which
    // Describe checks it.
    return Column{
        Group{"Well location",
              field("KellyBushing", "Kelly bushing", step.KellyBushing, "SurveyOrientationTxt_4"),
              field("GroundElevation", "Ground elevation", step.GroundElevation, "SurveyOrientationTxt_5"),
              field("SeismicReferenceDatum", "Seismic reference datum", step.SeismicReferenceDatum,
                    "SurveyOrientationTxt_6"),
              field("MeanSeaLevel", "Mean sea level", step.MeanSeaLevel, "SurveyOrientationTxt_7")}
            .Named("groupBox"),
        Group{"Project updates",
              ProjectButton("UpdateFromProject", "Update from project", "CrosslineIncrementTxt_2",
                            ":/Resources/transmit_blue.png",
                            [&step](Controls& controls) { TakeDatumsFromProject(step, controls); }),
              ProjectButton("UpdateProject", "Update project", "CrosslineIncrementTxt_3",
                            ":/Resources/transmit.png", [&step] { GiveDatumsToProject(step); })}
            .Named("groupBox_4"),
        Group{"Near surface model",
              field("WeatheringDepth", "Weathering depth", step.WeatheringDepth, "SurveyOrientationTxt_12"),
              field("WeatheringVelocity", "Weathering velocity", step.WeatheringVelocity,
                    "SurveyOrientationTxt_10"),
              field("ReplacementVelocity", "Replacement velocity", step.ReplacementVelocity,
                    "SurveyOrientationTxt_13"),
              Check("MarineVsp", "Marine VSP", step.IsMarineVsp),
              field("FluidVelocity", "Fluid velocity", step.FluidVelocity, "FluidVelocityTxt")
                  .EnabledBy("MarineVsp")}
            .Named("groupBox_2"),
    };
}

} // namespace Ui

class SbVspCalculateTraveltimesDlg : public StepDialog
{
public:
    explicit SbVspCalculateTraveltimesDlg(SbVspCalculateTraveltimes& step)
        : StepDialog(step, Ui::SbVspCalculateTraveltimesUi(step))
    {}
};

void SbVspCalculateTraveltimes::EditParameters() { SbVspCalculateTraveltimesDlg(*this).exec(); }
