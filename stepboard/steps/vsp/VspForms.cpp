/*
 * Supplies form pieces for the VSP dialogs and the test for a VSP project.
 */
#include "steps/vsp/VspForms.h"

#include "project/KajProject.h"
#include "steps/vsp/CorridorStep.h"

namespace Ui {

bool IsVspProject(const KajProject* project)
{
    // The null check comes first, so a caller without a project gets false.
    return project && project->SurveyDimension == SurveyType::Vsp;
}

Form ProjectButton(Words name, Words label, Words labelName, Words icon, const Action& action)
{
    return Row{Label(label).Named(labelName),
               Button(name, "...").Icon(icon).Tool().Tip("Propagate velocity range").OnClick(action)};
}

Form CorridorFields(CorridorStep& step, const Form& duplicates)
{
    // The caller's form goes between the corridor length and the trace count; the other fields
    // write to the step.
    return Column{
        Number("CorridorLength", "Corridor length (ms)", step.CorridorLength),
        duplicates,
        Number("NumberOfFullTraces", "Number of full length traces", step.NumberOfFullLengthTraces),
        Number("LineNumber", "CMP line number", step.LineNumber),
        Number("LocationNumber", "CMP location number", step.LocationNumber),
    };
}

} // namespace Ui
