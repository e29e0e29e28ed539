/*
 * Resolves the card file's path, checks the step's link and spaces the card editor's grid lines.
 */
#include "engine/SbAuxiliary.h"

#include "project/KajProject.h"

#include <cmath>

namespace {

// A range of 350 has the logarithm 2.54, floored to 2, so the step is 100. The range must be above
// zero.
double PowerOfTenWithin(double range) { return std::pow(10.0, std::floor(std::log10(range))); }

} // namespace

QString SbAuxiliary::GetFileName() const { return AbsolutePath(ProjectFolder::Auxiliary, FileName); }

bool SbAuxiliary::CheckConnections(QString& message) const
{
    return InputOnly ? RequireInputLink(message) : RequireOutputLink(message);
}

double SbAuxiliary::GetHorizontalStep(double minimum, double maximum) const
{
    return PowerOfTenWithin(maximum - minimum);
}

double SbAuxiliary::GetVerticalStep(double minimum, double maximum) const
{
    return PowerOfTenWithin(maximum - minimum);
}
