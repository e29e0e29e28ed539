// Warnings of a port that gives less than the user may think. Each comes once a job, and the job goes on.
#pragma once

class KajCardData;
class SbProcessingStep;
struct AuxiliaryPort;

/// A port that is in use without a link counts as off.
void WarnIfUnlinked(SbProcessingStep& step, const AuxiliaryPort& port);
/// `card` is the one behind the port, or null.
void WarnIfEmpty(SbProcessingStep& step, const AuxiliaryPort& port, const KajCardData* card);
