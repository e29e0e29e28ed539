// The project's survey description, saved by the geometry steps once they have changed it.
#pragma once

#include <functional>

class SbProcessingStep;

/// Saves the description and gives true; where it cannot be saved, the step fails the job with the reason
/// and it gives false. `endsStopped`, where given, is asked after a save that failed: while it is true,
/// the job is being stopped, and ends so without failing. Where it is empty, every failed save fails the
/// job.
bool SaveSurveyDescription(SbProcessingStep& step, const std::function<bool()>& endsStopped);
