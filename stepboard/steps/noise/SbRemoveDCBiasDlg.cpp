/*
 * Builds the form for the DC removal parameters and shows it. The form function ties each control
 * to a field of the step by reference, the dialog class hands that form to StepDialog, and
 * EditParameters runs the dialog on the step itself.
 */
#include "steps/kit/StepDialog.h"
#include "steps/noise/SbRemoveDCBias.h"

namespace Ui {

Form SbRemoveDCBiasUi(SbRemoveDCBias& step)
{
    using enum SbRemoveDCBias::Estimator;
    // EnabledBy finds its check box by the name given as the first argument of Check, so the two
    // strings must stay equal. The time fields, for example, follow "CalcDCWindow".
    return Column{
        RadioGroup{"DC calculation method", step.BiasType, Radio("MedianMethod", "Median", Median),
                   Radio("MeanMethod", "Mean", Mean),
                   Radio("MinMaxAvgMethod", "(Min+Max)/2", MidRange).Otherwise()},
        Group{"DC calculation window", Check("CalcDCWindow", "Calculate DC in a window", step.CalcDCWindow),
              Column{Number("MinTime", "Start time (ms)", step.MinTime),
                     Number("MaxTime", "End time (ms)", step.MaxTime)}
                  .EnabledBy("CalcDCWindow")},
        Group{"Channel average",
              Check("UseRunningAverage", "Use running average across channels", step.UseRunningAverage),
              Number("ChannelsToAverage", "Number of channels to average", step.ChannelsToAverage)
                  .EnabledBy("UseRunningAverage")},
        Group{"Gather average",
              Check("UseGatherAverage", "Use running average across prior gathers", step.UseGatherAverage),
              Number("GathersToAverage", "Maximum number of gathers to average", step.GathersToAverage)
                  .EnabledBy("UseGatherAverage")},
    };
}

} // namespace Ui

class SbRemoveDCBiasDlg : public StepDialog
{
public:
    explicit SbRemoveDCBiasDlg(SbRemoveDCBias& step) : StepDialog(step, Ui::SbRemoveDCBiasUi(step)) {}
};

void SbRemoveDCBias::EditParameters() { SbRemoveDCBiasDlg(*this).exec(); }
