/*
 * Turns the result of the project's save into the step's outcome.
 */
#include "steps/geometry/SurveyDescription.h"

#include "engine/SbProcessingStep.h"
#include "project/KajProject.h"

bool SaveSurveyDescription(SbProcessingStep& step, const std::function<bool()>& endsStopped)
{
    const FileResult saved = step.Project()->SaveSurvey();
    if (saved)
        return true;
    // Calling an empty std::function throws, so it is tested before it is asked.
    if (endsStopped && endsStopped())
        return false;
    return step.Fail(
        QString("%1: the survey description is not saved: %2").arg(step.GetName(), saved.Reason));
}
