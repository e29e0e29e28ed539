/*
 * Builds the parameter form of the velocity-guided Butterworth filter and runs it as a modal
 * dialog, with the cone's own settings placed ahead of the groups shared with the plain
 * Butterworth step.
 */
#include "steps/filter/SbBwFilterDlg.h"
#include "steps/filter/SbVelocityGuidedBwFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbVelocityGuidedBwFilterUi(SbVelocityGuidedBwFilter& step)
{
    using enum SbVelocityGuidedBwFilter::Region;
    // At a velocity of 2000 and a start time of 0 ms, a trace at offset 1000 meets the cone at 500
    // ms: "inside" filters from there on, "outside" what comes before.
    return Column{
        Group{
            "Velocity cone",
            Number("LinearMoveoutVelocity", "Linear moveout velocity of filter", step.LinearMoveoutVelocity)
                .LabelNamed("MoveoutTxt"),
            Number("BulkShift", "Start time at zero-offset (ms)", step.BulkShift).LabelNamed("StartTimeTxt")}
            .Named("groupBox"),
        RadioGroup{"Filter type", step.FilterType, Radio("InteriorFilter", "Apply inside cone", InsideCone),
                   Radio("ExteriorFilter", "Apply outside cone", OutsideCone).Otherwise()}
            .Named("groupBox_2"),
        ButterworthGroups(step, "Txt"),
    };
}

} // namespace Ui

class SbVelocityGuidedBwFilterDlg : public StepDialog
{
public:
    explicit SbVelocityGuidedBwFilterDlg(SbVelocityGuidedBwFilter& step)
        : StepDialog(step, Ui::SbVelocityGuidedBwFilterUi(step))
    {}
};

void SbVelocityGuidedBwFilter::EditParameters() { SbVelocityGuidedBwFilterDlg(*this).exec(); }
