/*
 * Edits the pilot source and the correlation options of a SbVibroseisCorr step. Most controls are
 * given a field of the step directly, but the pilot choice goes through a pair of functions,
 * because it must also switch PilotPort on or off.
 */
#include "steps/editing/SbVibroseisCorr.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbVibroseisCorrUi(SbVibroseisCorr& step)
{
    using enum SbVibroseisCorr::Pilot;
    // The port follows the choice of the pilot: it is in use for a pilot from the linked dataset.
    const NumberBinding pilot{[&step] { return int(step.PilotType); },
                              [&step](int code) {
                                  // The type is stored first, since the next line reads it back.
                                  // The step is captured by reference and so must outlive the
                                  // form.
                                  step.PilotType = SbVibroseisCorr::Pilot(code);
                                  // FromRecord takes the sweep from the input and leaves the port
                                  // unused; PerDataset and PerRecord put it in use. Code that sets
                                  // PilotType directly must set InUse as well.
                                  step.PilotPort.InUse = step.PilotType != FromRecord;
                              }};
    // The names given to EnabledBy are those of other controls in this form, so renaming a control
    // means changing them too: the sweep and kill trace numbers hang on OneDataPilotType, the
    // output length on ExtendedCorrelation and the pre-whitening on MinPhaseComp. The pilot length
    // depends on none of them.
    return Column{
        RadioGroup{
            "Signature Input Options", pilot,
            Radio("OneAuxPilotPerDatasetType", "One pilot per dataset from auxiliary seismic file",
                  PerDataset),
            Radio("OneAuxPilotPerRecordType", "One pilot per record from auxiliary seismic file", PerRecord),
            Radio("OneAuxPilotPerTraceType", "One pilot per trace from auxiliary seismic file", PerTrace)
                .Disabled(),
            Radio("OneDataPilotType", "One pilot per record from input data file", FromRecord).Otherwise(),
            Column{Number("SweepTrace", "Sweep trace number  ", step.SweepTrace).LabelNamed("SweepTraceTxt"),
                   Number("FirstKilledTrace", "First trace to kill  ", step.FirstKilledTrace)
                       .LabelNamed("FirstKilledTraceTxt"),
                   Number("LastKilledTrace", "Last trace to kill  ", step.LastKilledTrace)
                       .LabelNamed("LastKilledTraceTxt")}
                .EnabledBy("OneDataPilotType"),
            Radio("HeaderDefinedPilot", "Read pilot from auxiliary seismic using trace header", HeaderDefined)
                .Disabled()}
            .Named("PilotType")
            .Tip("Select the method of accessing the Vibroseis pilot sweep."),
        Group{"Correlation options",
              Check("ExtendedCorrelation", "Extended correlation", step.ExtendedCorrelation),
              Number("OutputTraceLength", "Output trace length (ms)", step.OutputTraceLength)
                  .LabelNamed("OutputTraceLengthTxt")
                  .EnabledBy("ExtendedCorrelation"),
              Check("MinPhaseComp", "Minimum phase compensate data", step.MinPhaseComp),
              Number("PreWhitening", "Pre-whitening (%)", step.PercentWhitening)
                  .LabelNamed("PreWhiteningTxt")
                  .EnabledBy("MinPhaseComp"),
              Check("UseSweepLibrary", "Use a sweep library", step.UseSweepLibrary).Disabled(),
              Number("PilotLength", "Pilot length (ms)", step.PilotLength).LabelNamed("PilotLengthTxt")}
            .Named("groupBox"),
    };
}
} // namespace Ui

class SbVibroseisCorrDlg : public StepDialog
{
public:
    explicit SbVibroseisCorrDlg(SbVibroseisCorr& step) : StepDialog(step, Ui::SbVibroseisCorrUi(step)) {}
};

// The dialog lasts only for this statement, so the references to the step held by its form end
// before the step does.
void SbVibroseisCorr::EditParameters() { SbVibroseisCorrDlg(*this).exec(); }
