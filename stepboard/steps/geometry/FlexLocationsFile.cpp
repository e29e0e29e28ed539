/*
 * Adds a computed entry to a step's parameter table that names the linked flex locations card's
 * file; its setter ignores what it is given.
 */
#include "steps/geometry/FlexLocationsFile.h"

#include "engine/ParameterTable.h"
#include "engine/SbAuxiliary.h"
#include "engine/SbProcessingStep.h"
#include "project/KajProject.h"

void DescribeFlexLocationsFile(ParameterTable& table, const SbProcessingStep& step,
                               const AuxiliaryPort& flexPort)
{
    table
        .AddComputed<QString>(
            "FlexLocations",
            [&step, &flexPort] {
                // The step and port are captured by reference and must outlive the entry. Without
                // a project the path is empty.
                const SbAuxiliary* const linked = step.LinkedCardStep(flexPort);
                return linked && step.Project()
                           ? step.Project()->MakeSurveyPathRelative(linked->GetFileName())
                           : QString();
            },
            [](const QString&) {}, "the linked flex locations file, for the flow editor")
        .OnlyWritten()
        .WrittenIf(step.LinkedCardStep(flexPort) != nullptr);
}
