#include "steps/editing/SbSeismicResample.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbSeismicResampleUi(SbSeismicResample& step)
{
    return Column{
        Group{"Sample interval",
              Check("ApplyResample", "Change sample interval", step.ItResamples)
                  .Tip("If checked, the traces will be resampled to the specified sample interval."),
              Number("OutputSampleInterval", "Output sample interval (ms)", step.OutputSampleInterval)
                  .LabelNamed("OutputSampleIntervalTxt")
                  .EnabledBy("ApplyResample"),
              Group{"Anti-alias filter",
                    Check("ApplyAntiAliasFilter", "Apply anti-alias filter", step.ApplyAntiAliasFilter)
                        .EnabledBy("ApplyResample"),
                    Column{Number("NyquistCutoff", "Cutoff frequency (Hz)", step.NyquistCutoff)
                               .LabelNamed("NquistCutoffTxt"),
                           Number("Rolloff", "Rolloff (dB/octave)", step.Rolloff)
                               .LabelNamed("RolloffTxt")
                               .Tip("Enter the rolloff of the filter in dB/Octave.")}
                        .EnabledBy(AllOf({Is("ApplyResample", 1), Is("ApplyAntiAliasFilter", 1)}))}
                  .Named("AntiAliasFilterGroup")}
            .Named("SampleIntervalGroup"),
        Group{"Trace length",
              Check("ApplyChangeLength", "Change length", step.ItChangesLength)
                  .Tip("If checked, the traces will be truncated or extended to the specified length. "),
              Column{Number("StartTime", "Start time (ms)", step.StartTime)
                         .LabelNamed("StartTimeTxt")
                         .Tip("Enter the start time of the trace to output in milliseconds. "),
                     Number("Length", "Output trace length (ms)", step.OutputRecordLength)
                         .LabelNamed("LengthTxt")
                         .Tip("Enter the length of the trace to output in milliseconds ")}
                  .EnabledBy("ApplyChangeLength")}
            .Named("TraceLengthGroup"),
    };
}
} // namespace Ui

class SbSeismicResampleDlg : public StepDialog
{
public:
    explicit SbSeismicResampleDlg(SbSeismicResample& step) : StepDialog(step, Ui::SbSeismicResampleUi(step))
    {}
};

void SbSeismicResample::EditParameters() { SbSeismicResampleDlg(*this).exec(); }
