// A port that a step cannot run without: what it links to is opened, and where nothing is linked the job
// fails with the step's own words.
#pragma once

#include "engine/SbProcessingStep.h"

#include <QString>

/// `opened`, as the link's Open or Load gave it, and the link there; where nothing is linked the step fails
/// with `missing`.
template <class Link>
bool OpenedAndLinked(SbProcessingStep& step, bool opened, const Link& link, const QString& missing)
{
    return opened && (static_cast<bool>(link) || step.Fail(missing));
}
