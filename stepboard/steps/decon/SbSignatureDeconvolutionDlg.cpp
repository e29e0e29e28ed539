/*
 * Builds the parameter dialog of the signature deconvolution from a declarative form. The form's
 * controls write straight into the step's public fields, except the choice of source, which goes
 * through a getter and a setter. EditParameters makes the dialog for its own step and runs it.
 */
#include "steps/decon/SbSignatureDeconvolution.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// The lambdas and the number controls refer to `step` itself, so the form must not outlive it.
Form SbSignatureDeconvolutionUi(SbSignatureDeconvolution& step)
{
    using Source = SbSignatureDeconvolution::Source;
    // A plain field binding would not do, since one choice changes two fields. LinkedPerTrace, for
    // instance, also puts the signature port in use, and SweepTrace takes it out of use. Code that
    // sets SignatureType elsewhere must keep InUse in step itself.
    const NumberBinding sourceAndPort{[&step] { return step.SignatureType; },
                                      [&step](Source source) {
                                          step.SignatureType = source;
                                          step.SignaturePort.InUse = source != Source::SweepTrace;
                                      }};
    // Derives the label's name from the control's, so SignatureTrace gets SignatureTraceTxt. The
    // name given to EnabledBy must stay that of the sweep trace radio button below, as these three
    // numbers apply to that source alone.
    const auto traceNumber = [](const QString& name, const char* label, int& number) {
        return Number(name, label, number).LabelNamed(name + "Txt").EnabledBy("OneDataSignatureType");
    };
    // The label's name is passed separately because it does not follow from the control's:
    // FilterLength, for example, has the label EndFreqTx.
    const auto real = [](const char* name, const char* labelName, const char* label, float& value) {
        return Number(name, label, value).LabelNamed(labelName);
    };

    return Column{
        RadioGroup{"Signature input options", sourceAndPort,
                   Radio("OneAuxSignaturePerDatasetType", "One signature per dataset from auxiliary file",
                         Source::LinkedPerDataset),
                   Radio("OneAuxSignaturePerRecordType",
                         "One signature per record from auxiliary seismic file", Source::LinkedPerRecord),
                   Radio("OneAuxSignaturePerTraceType", "One signature per trace from auxiliary seismic file",
                         Source::LinkedPerTrace),
                   Radio("OneDataSignatureType", "One signature per record from input data file",
                         Source::SweepTrace),
                   traceNumber("SignatureTrace", "Sweep trace number  ", step.SignatureTrace),
                   traceNumber("FirstKilledTrace", "First trace to kill  ", step.FirstKilledTrace),
                   traceNumber("LastKilledTrace", "Last trace to kill  ", step.LastKilledTrace)}
            .Named("PilotType")
            .Tip("Select the method of accessing the Vibroseis pilot sweep. "),
        Group{"Deconvolution parameters",
              real("WhiteNoisePercentage", "AGCLengthTx", "Pre-whitening (%)", step.PrewhiteningPercent),
              real("FilterLength", "EndFreqTx", "Inverse filter length (ms)", step.FilterLength),
              real("SignatureStartTime", "EndFreqTx_3", "Input signature start time (ms)",
                   step.SignatureStartTime),
              real("SignatureLength", "EndFreqTx_2", "Input signature length (ms)", step.SignatureLength),
              real("TimeShift", "timeShiftTx", "Time shift for output (ms)", step.TimeShift)}
            .Named("groupBox"),
    };
}

} // namespace Ui

class SbSignatureDeconvolutionDlg : public StepDialog
{
public:
    explicit SbSignatureDeconvolutionDlg(SbSignatureDeconvolution& step)
        : StepDialog(step, Ui::SbSignatureDeconvolutionUi(step))
    {}
};

// The temporary dialog lives until exec() returns, within the life of the step that it refers to.
void SbSignatureDeconvolution::EditParameters() { SbSignatureDeconvolutionDlg(*this).exec(); }
