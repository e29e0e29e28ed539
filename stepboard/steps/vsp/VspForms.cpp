#include "steps/vsp/VspForms.h"

#include "project/KajProject.h"

namespace Ui {

bool IsVspProject(const KajProject* project)
{
    return project && project->SurveyDimension == SurveyType::Vsp;
}

Form ProjectButton(Words name, Words label, Words icon, const Action& action)
{
    return Row{Label(label),
               Button(name, "...").Icon(icon).Tool().Tip("Propagate velocity range").OnClick(action)};
}

} // namespace Ui
