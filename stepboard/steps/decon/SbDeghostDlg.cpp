/*
 * Lets a user edit the deghosting parameters: a form is laid out over the step's own fields, shown
 * as a dialog, and its entries are judged together. The names in quotes tie the parts together,
 * since the form gives each control a name and the checks and the enabling rules look controls up
 * by it. Limits that span several fields, such as the design length against the filter and the
 * longest delay, are tested here too.
 */
#include "steps/decon/DeconTips.h"
#include "steps/decon/SbDeghost.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// The step is taken by non-const reference because the controls are made over its fields, so it
// has to outlive the form.
Form SbDeghostUi(SbDeghost& step)
{
    // A control renamed here must be renamed in CheckValues and in the EnabledBy calls as well.
    return Column{
        Group{"Overlapping deghosting windows",
              Number("WindowWidth", "Window width (traces)", step.WindowWidth)
                  .Tip("Enter the width in traces of the overlapping windows used for de-ghosting."),
              Number("WindowLength", "Window length (ms)", step.WindowLength)
                  .Tip("Enter the length in milliseconds of the overlapping windows used for de-ghosting.")}
            .Named("filterTypeGroup"),
        Group{"Filter design", Check("ApplyMoveout", "Apply moveout", step.ApplyMoveout),
              Number("MoveoutVelocity", "Moveout velocity", step.MoveoutVelocity).EnabledBy("ApplyMoveout"),
              Number("DesignStart", "Design window start (ms)", step.DesignStart),
              Number("DesignLength", "Design window length (ms)", step.DesignLength),
              Number("PcentWhiteNoise", "Percentage white noise", step.PcentWhiteNoise),
              Number("FilterLength", "Filter length (ms)", step.FilterLength)}
            .Named("filterDesignGroup"),
        Group{"Ghost delay range", Number("MinDelay", "Minimum ghost delay (ms)", step.MinDelay),
              Number("MaxDelay", "Maximum ghost delay (ms)", step.MaxDelay),
              Check("AllowUnfiltered", "Allow unfiltered data in output", step.AllowUnfiltered)
                  .Tip("If checked, unfiltered data may be selected over filtered data in some deghosting "
                       "windows.")}
            .Named("ghostDelayGroup"),
        Group{"Reverse operator",
              Check("ApplyReverseOperator", "Apply reverse operator", step.ApplyReverseOperator)
                  .Tip(ReverseOperatorTip),
              Number("GhostAmplitude", "Ghost amplitude", step.GhostAmplitude)
                  .EnabledBy("ApplyReverseOperator")}
            .Named("reverseOperatorGroup"),
    };
}

} // namespace Ui

class SbDeghostDlg : public StepDialog
{
public:
    explicit SbDeghostDlg(SbDeghost& step) : StepDialog(step, Ui::SbDeghostUi(step)) {}

private:
    // A window length or width of 0 or less is the job's to take: one window spans the trace or the record.
    bool CheckValues() override
    {
        // Shortens the lookups below, which go by control name rather than through the step's
        // fields.
        const auto value = [this](const char* name) { return Value<float>(name); };
        // Each condition describes a bad entry and is paired with its message. Equal delays pass
        // and leave a single delay to try. With the defaults the design needs 150 + 80 = 230 ms
        // and has 500. The moveout velocity and the ghost amplitude count only while their boxes
        // are ticked, so a value in a disabled field cannot hold up the user.
        return NoneApplies({
            {value("MinDelay") <= 0, "Minimum delay must be greater than zero.\n"},
            {value("MinDelay") > value("MaxDelay"), "Minimum delay must not exceed maximum delay.\n"},
            {value("PcentWhiteNoise") < 0, "Specified % white noise must be greater than zero.\n"},
            {value("PcentWhiteNoise") > 10, "Specified % white noise must be less than ten.\n"},
            {value("FilterLength") <= 0, "Filter length must be greater than zero.\n"},
            {value("DesignStart") < 0, "Design start time must not be negative.\n"},
            {value("FilterLength") + value("MaxDelay") > value("DesignLength"),
             "Design length must be at least the Filter length plus maximum delay.\n"},
            {IsOn("ApplyMoveout") && value("MoveoutVelocity") <= 0,
             "Moveout Velocity must be specified greater than zero.\n"},
            {IsOn("ApplyReverseOperator") && (value("GhostAmplitude") <= 0 || value("GhostAmplitude") > 1),
             "Ghost amplitude must be greater than zero and not exceed 1.\n"},
        });
    }
};

// The dialog is a temporary that lives until exec returns, so the step outlasts it.
void SbDeghost::EditParameters() { SbDeghostDlg(*this).exec(); }
