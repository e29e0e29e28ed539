/*
 * Builds the geometry step's dialog and moves the well's description between the step and the
 * project's survey. The form is bound to the step's fields, and its two project buttons call
 * TakeWellFromProject and GiveWellToProject, which do nothing in a project that is not a VSP
 * project. EditParameters creates the dialog and runs it.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspGeometry.h"
#include "steps/vsp/VspForms.h"

namespace Ui {

namespace {

// The well of the project's survey, into the step and the form.
void TakeWellFromProject(SbVspGeometry& step, Controls& controls)
{
    if (!IsVspProject(step.Project()))
        return;
    const SurveyRecord survey = step.Survey();
    // An undefined survey leaves both the step and the form as they are, so that its values do not
    // replace a well already entered.
    if (!survey.SurveyIsDefined)
        return;
    // The step is changed at once along with the form, so that the two agree and a following
    // update of the project, which reads the step, sends these values.
    step.WellName = survey.WellName;
    step.WellNumber = survey.WellNumber;
    step.WellEasting = survey.WellEasting;
    step.WellNorthing = survey.WellNorthing;
    // The names must be those given to the controls in SbVspGeometryUi, as the controls are found
    // by name.
    controls.SetText("WellName", step.WellName);
    controls.SetValue("WellNumber", step.WellNumber);
    controls.SetValue("WellEasting", step.WellEasting);
    controls.SetValue("WellNorthing", step.WellNorthing);
}

// The step's stored well, not what has been typed since, into the survey in memory.
void GiveWellToProject(const SbVspGeometry& step)
{
    if (!IsVspProject(step.Project()))
        return;
    // Assigns the four well values only; whatever else the survey holds is left as it was.
    step.Project()->ChangeSurvey([&step](SurveyRecord& survey) {
        survey.WellName = step.WellName;
        survey.WellNumber = step.WellNumber;
        survey.WellEasting = step.WellEasting;
        survey.WellNorthing = step.WellNorthing;
    });
}

} // namespace

Form SbVspGeometryUi(SbVspGeometry& step)
{
    using enum SbVspGeometry::Azimuth;
    // The orientation can be entered only while DefineSurveyOrientation is on and
    // UseUnsignedOffsets is off, since an offset without sign has nothing for the orientation to
    // turn. The button actions hold the step by reference, so the form must not be used after the
    // step is gone.
    return Column{
        Check("KillUndefined", "Kill undefined traces and records", step.KillUndefinedTraces),
        Group{"Well description", Text("WellName", "Well name", step.WellName),
              Number("WellNumber", "Well number", step.WellNumber),
              Number("WellEasting", "Well easting", step.WellEasting).Decimals(2),
              Number("WellNorthing", "Well northing", step.WellNorthing).Decimals(2)}
            .Named("groupBox"),
        RadioGroup{"Azimuth definition", step.AzimuthDefinition,
                   Radio("ZeroDegreesEast", "Zero degrees azimuth = East", ZeroEast),
                   Radio("ZeroDegreesNorth", "Zero degrees azimuth = North", ZeroNorth).Otherwise(),
                   Check("UseUnsignedAzimuths", "Use unsigned azimuths", step.UseUnsignedAzimuths)}
            .Named("MethodGroup"),
        Group{"Offset definition",
              FlagRadio("UseUnsignedOffsets", "Use unsigned offsets", step.UseUnsignedOffsets),
              FlagRadio("DefineSurveyOrientation", "Define survey orientation for signed offsets",
                        step.DefineSurveyOrienation)
                  .DisabledBy("UseUnsignedOffsets"),
              Number("SurveyOrientation", "Orientation (degrees)", step.SurveyOrientation)
                  .LabelNamed("SurveyOrientationTxt")
                  .EnabledBy(AllOf({"DefineSurveyOrientation", Not("UseUnsignedOffsets")}))}
            .Named("groupBox_3"),
        Number("NominalSpacing", "Nominal receiver spacing", step.NominalSpacing),
        Check("ReverseVsp", "Reverse VSP (source in well)", step.IsReverseVSP),
        Group{"Project updates",
              ProjectButton("UpdateProject", "Update project", "UpdateProjectTxt", ":/Resources/transmit.png",
                            [&step] { GiveWellToProject(step); }),
              ProjectButton("UpdateFromProject", "Update from project", "UpdateFromProjectTxt",
                            ":/Resources/transmit_blue.png",
                            [&step](Controls& controls) { TakeWellFromProject(step, controls); })}
            .Named("groupBox_4"),
    };
}

} // namespace Ui

class SbVspGeometryDlg : public StepDialog
{
public:
    explicit SbVspGeometryDlg(SbVspGeometry& step) : StepDialog(step, Ui::SbVspGeometryUi(step)) {}
};

// The dialog is a temporary that lives until exec returns, so the references it holds to this step
// cannot outlast the call.
void SbVspGeometry::EditParameters() { SbVspGeometryDlg(*this).exec(); }
