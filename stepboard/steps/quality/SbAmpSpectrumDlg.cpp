/*
 * Lays out the dialog of the amplitude spectrum step as one column of groups, each control tied to
 * a field of the step. Controls refer to each other by their name strings, and the dialog class
 * only hands the finished form to its base.
 */
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbAmpSpectrum.h"

namespace Ui {

// The strings in EnabledBy are the names given to the check boxes, so renaming a box means
// changing each control that depends on it. The moveout velocity needs two boxes at once,
// SpecifyTraceWindow and UseVelocity.
Form SbAmpSpectrumUi(SbAmpSpectrum& step)
{
    using enum SbAmpSpectrum::Scale;
    // Not every control changes the result. The step reads the window's start and length whether
    // or not SpecifyTraceWindow is checked, and ZerodBAmp counts only in decibels with UsedBValue
    // on. EPlus and the averaging fields are kept with the flow but do not enter the spectra.
    // Absolute is the button marked Otherwise, in keeping with ProcessRecord, which treats a
    // ScaleType other than 0 as absolute.
    return Column{
        Group{"Trace window",
              Check("SpecifyTraceWindow", "Specify trace window", step.SpecifyTraceWindow)
                  .Tip("If checked, the specified trace window will be used for calculating the amplitude "
                       "spectrum."),
              Number("StartTime", "Start time (ms)", step.StartTime)
                  .LabelNamed("StartTimeTxt")
                  .Tip("Enter the start time of the window to use in milliseconds.")
                  .EnabledBy("SpecifyTraceWindow"),
              Number("WindowLength", "Length (ms)", step.WindowLength)
                  .LabelNamed("LengthTxt")
                  .Tip("Enter the length of the trace window to use in milliseconds.")
                  .EnabledBy("SpecifyTraceWindow"),
              Check("UseVelocity", "Apply LMO to window start time", step.UseVelocity)
                  .Tip("If checked, a linear moveout will be applied to the start time of the trace window.")
                  .EnabledBy("SpecifyTraceWindow"),
              Number("LmoVelocity", "Linear moveout velocity", step.LmoVelocity)
                  .LabelNamed("LmoVelocityTxt")
                  .Tip("If linear moveout is to be applied, specify the moveout velocity.")
                  .EnabledBy(AllOf({"SpecifyTraceWindow", "UseVelocity"}))}
            .Named("traceWindow")
            .Tip("A trace window may be used to calculate the amplitude spectrum."),
        RadioGroup{"Amplitude scale", step.ScaleType,
                   Row{Radio("DBDownType", "dB down ", DecibelsDown)
                           .Tip("Select decibels down for the amplitude scale."),
                       Radio("AbsoluteAmpType", "Absolute amplitude", Absolute)
                           .Otherwise()
                           .Tip("Select absolute amplitude for the amplitude scale.")}}
            .Named("AnalysisType")
            .Tip("Select the amplitude scale in dB down or in absolute amplitude."),
        Group{"dB scale control",
              Check("UsedBValue", "Use this value as the 0 dB value", step.UsedBValue)
                  .Tip("If checked, the value entered will be used to control the dB scale."),
              Row{Number("ZerodBAmp", "Zero dB amplitude", step.ZerodBAmp)
                      .LabelNamed("ZerodBAmpTxt")
                      .Tip("Specify the zero decibel amplitude.")
                      .EnabledBy("UsedBValue"),
                  Number("EPlus", "e+", step.EPlus)
                      .LabelNamed("EPlusTxt")
                      .Tip("Enter the exponent (the number of tens) desired for multiplying the zero decibel "
                           "value.")
                      .EnabledBy("UsedBValue")}}
            .Named("timeGroup_3")
            .Tip("Control the decibel scale by specifying a zero decibel value."),
        Group{"Spectrum averaging",
              Check("AverageTraces", "Average spectra", step.AverageTraces)
                  .Tip("If checked, the spectrums of the specified traces will be averaged."),
              Number("FirstTrace", "First trace", step.FirstTrace)
                  .LabelNamed("FirstTraceTxt")
                  .Tip("Enter the first trace number in the window to be averaged.")
                  .EnabledBy("AverageTraces"),
              Number("NumberOfTraces", "Number of traces", step.NumberOfTraces)
                  .LabelNamed("NumberOfTracesTxt")
                  .Tip("Enter the number of traces to average.")
                  .EnabledBy("AverageTraces")}
            .Named("timeGroup_2")
            .Tip("Average the spectrums of the specified traces."),
    };
}

} // namespace Ui

class SbAmpSpectrumDlg : public StepDialog
{
public:
    // The form is made from the step's own fields, so the step must outlive the dialog.
    explicit SbAmpSpectrumDlg(SbAmpSpectrum& step) : StepDialog(step, Ui::SbAmpSpectrumUi(step)) {}
};

// The dialog is a temporary that lives until exec returns, which is when the user closes it; the
// step outlasts it, being the object this is called on.
void SbAmpSpectrum::EditParameters() { SbAmpSpectrumDlg(*this).exec(); }
