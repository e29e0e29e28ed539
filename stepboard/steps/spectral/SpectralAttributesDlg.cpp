/*
 * Builds the form for a spectral attribute's time and frequency limits and opens it when the
 * step's parameters are edited.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/SpectralAttributes.h"

namespace Ui {

Form SpectralAttributeUi(SpectralAttributeStep& step)
{
    // The layout does not depend on the attribute kind; only the form's name is taken from it.
    return Column{
        Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime),
        Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime),
        Number("FirstFrequency", "Analysis start frequency (Hz)", step.StartFrequency),
        Number("LastFrequency", "Analysis end frequency (Hz)", step.EndFrequency),
    }
        .Named(step.AttributeKind().FormName);
}

} // namespace Ui

class SpectralAttributeDlg : public StepDialog
{
public:
    explicit SpectralAttributeDlg(SpectralAttributeStep& step)
        : StepDialog(step, Ui::SpectralAttributeUi(step))
    {}
};

void SpectralAttributeStep::EditParameters() { SpectralAttributeDlg(*this).exec(); }
