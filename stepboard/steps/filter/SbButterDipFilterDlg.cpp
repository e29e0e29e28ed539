/*
 * Builds the parameter dialog of the dip filter and checks its entries. The form hands each
 * control a field of the step and a name, and CheckValues finds the controls by those names, so a
 * name must change in both places. The selected dip specification decides which pair of limits is
 * enabled and which is checked.
 */
#include "steps/filter/SbButterDipFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbButterDipFilterUi(SbButterDipFilter& step)
{
    using Step = SbButterDipFilter;
    return Column{
        RadioGroup{"Filter type", step.FilterType,
                   Row{Radio("PassFilter", "Pass", Step::Action::Pass).Otherwise(),
                       Radio("RejectFilter", "Reject", Step::Action::Reject)}},
        RadioGroup{"Dip specification", step.DipType,
                   Radio("msPerTraceFilter", "Milliseconds per trace", Step::DipUnit::MsPerTrace).Otherwise(),
                   Number("lowMsTrDip", "Minimum dip", step.lowMsTrDip).EnabledBy("msPerTraceFilter"),
                   Number("highMsTrDip", "Maximum dip", step.highMsTrDip).EnabledBy("msPerTraceFilter"),
                   Radio("velocityFilter", "Velocity", Step::DipUnit::Velocity),
                   Number("lowVelocity", "Minimum velocity", step.lowVelocity).EnabledBy("velocityFilter"),
                   Number("highVelocity", "Maximum velocity", step.highVelocity).EnabledBy("velocityFilter")},
        RadioGroup{"Amplitude selection", step.AmplitudeType,
                   Row{Radio("RelativeAmplitudeFilter", "Relative amplitude", Step::Amplitudes::Relative),
                       Radio("TrueAmplitudeFilter", "True amplitude", Step::Amplitudes::True).Otherwise()}},
        Group{"Frequency range", Number("maxFrequency", "Maximum frequency", step.maxFrequency)},
        Group{"Poles", Number("LoCutPoles", "Number of poles", step.LoCutPoles)},
    };
}

} // namespace Ui

class SbButterDipFilterDlg : public StepDialog
{
public:
    explicit SbButterDipFilterDlg(SbButterDipFilter& step) : StepDialog(step, Ui::SbButterDipFilterUi(step))
    {}

private:
    // Only the pair in use is read, so a bad value left in the disabled pair does not count
    // against the entries.
    bool CheckValues() override
    {
        const bool velocities = IsOn("velocityFilter");
        const double low = Value(velocities ? "lowVelocity" : "lowMsTrDip");
        const double high = Value(velocities ? "highVelocity" : "highMsTrDip");
        const int poles = Value<int>("LoCutPoles");
        // Each row pairs a condition that must not hold with its message. Equal limits pass, and
        // the maximum needs no sign test of its own: a minimum above zero and not above the
        // maximum makes both positive. Poles of 1 to 19 pass, the range that Describe sets.
        return NoneApplies({
            {velocities && low <= 0, "Minimum velocity must be greater than zero.\n"},
            {velocities && low > high, "Specified Maximum velocity less than Minimum velocity.\n"},
            {!velocities && low <= 0, "Minimum dip must be greater than zero.\n"},
            {!velocities && low > high, "Specified Maximum dip less than Minimum dip.\n"},
            {poles < 1, "The number of poles specified must be at least one.\n"},
            {poles >= 20, "The number of poles specified must be less than twenty.\n"},
        });
    }
};

// The dialog is a temporary that lives until exec returns, and the result of exec is not used.
void SbButterDipFilter::EditParameters() { SbButterDipFilterDlg(*this).exec(); }
