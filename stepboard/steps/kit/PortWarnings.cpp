/*
 * Warns, once for each problem, of a port that is switched on without a link or whose card is
 * empty.
 */
#include "steps/kit/PortWarnings.h"

#include "engine/SbProcessingStep.h"
#include "voklib/cards/KajCardData.h"

void WarnIfUnlinked(SbProcessingStep& step, const AuxiliaryPort& port)
{
    // A link to either a card or a dataset is enough.
    if (!port.InUse || step.LinkedCardStep(port) || step.LinkedDatasetStep(port))
        return;
    step.WarnOnce(QString("%1: the %2 input is switched on, but nothing is linked to it.  It counts as off.")
                      .arg(step.GetName(), port.Label.isEmpty() ? "card" : port.Label));
}

void WarnIfEmpty(SbProcessingStep& step, const AuxiliaryPort& port, const KajCardData* card)
{
    // A null card is passed over silently.
    if (card && card->FunctionCount() == 0)
        step.WarnOnce(QString("%1: the %2 card holds no functions.").arg(step.GetName(), port.Label));
}
