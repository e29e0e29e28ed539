/*
 * Builds the nodal step's parameter dialog and runs it. SbFairfieldInputUi lays out the controls
 * and ties some of them to members of the step; those made with Initially get a start value and no
 * member, so a choice made in them does not reach the step. The two slots serve the input group
 * and find its controls by the object names that the form gives, so a name changed in one place
 * has to change in the other. EditParameters, at the end, is the way in.
 */
#include "project/KajProject.h"
#include "steps/fieldinput/SbFairfieldInput.h"
#include "steps/kit/StepDialog.h"

#include <QPushButton>

// The input-source group and the summing options are the recorder's own and are not kept. The pilot
// choice sets the port's use, which Ok announces to the flow editor.
class SbFairfieldInputDlg : public StepDialog
{
public:
    explicit SbFairfieldInputDlg(SbFairfieldInput& step);

    bool on_Browse_clicked();
    void on_StartAt_toggled();

private:
    // Kept for on_Browse_clicked, which looks up the project's seismic folder through it.
    SbFairfieldInput& m_step;
};

namespace Ui {

// The form names the dialog's slots by member pointer, so the class has to be declared above it,
// while the constructor that calls this function stands below.
Form SbFairfieldInputUi(SbFairfieldInput& step)
{
    using Dialog = SbFairfieldInputDlg;
    using enum SbFairfieldInput::Pilot;
    // The radio group works with a number, so the binding converts the enumeration both ways. Both
    // functions hold a reference to the step, which has to outlive the dialog; it does, because
    // EditParameters runs the dialog inside a call on that step.
    const NumberBinding pilot{[&step] { return int(step.PilotType); },
                              [&step](int code) {
                                  // The cast checks no range; it relies on the codes being the
                                  // enumerators given to the radios below.
                                  step.PilotType = SbFairfieldInput::Pilot(code);
                                  // Only FromRecord finds the pilot in the record itself and needs
                                  // no linked pilot data. Choosing OneDataPilotType therefore
                                  // turns the port off, and each of the other four choices turns
                                  // it on.
                                  step.PilotPort.InUse = step.PilotType != FromRecord;
                              }};
    // Enabling is nested. The sweep and kill numbers need OneDataPilotType and lie in PilotType,
    // which needs DoVibCorrelation; PreWhitening needs MinPhaseComp inside groupBox, which needs
    // DoVibCorrelation as well.
    return Column{
        Check("StripAux", "Remove auxiliary traces", Initially(false))
            .Tip("Remove all traces identified as auxiliary traces."),
        Group{
            "Input source",
            FlagRadio("StartAtDirectory", "Specify input directory", Initially(true))
                .Tip("Select an input dirtectory. All files in the input directory will be read.")
                .OnClick(&Dialog::on_StartAt_toggled),
            FlagRadio("StartAtFile", "Specify starting input file", Initially(false))
                .Tip("Select an input seismic file. All files with a time stamp later than the selected file "
                     "will be read.")
                .OnClick(&Dialog::on_StartAt_toggled),
            Row{Button("Browse", "Input directory...")
                    .OnClick(&Dialog::on_Browse_clicked)
                    .Tip("Browse and select the input."),
                Text("InputName", "", Initially(QString())).ReadOnly().Tip("The input seismic.")},
            Check("RealTimeInput", "Real time input", Initially(false))
                .Tip("Input data in real time mode. Input continues to execute until the user presses the "
                     "EndJob button..")}
            .Named("InputGroup"),
        Check("DoVibCorrelation", "Correlate with vibroseis sweep", Initially(true))
            .Tip("Do vibroseis correlation."),
        Check("DoShotSumming", "Sum common shots on input", Initially(true))
            .Tip("Sum common shots as the data is input."),
        RadioGroup{
            "Signature Input Options", pilot,
            Radio("OneAuxPilotPerDatasetType", "One pilot per dataset from auxiliary seismic file",
                  PerDataset)
                .Otherwise()
                .Tip("Use one pilot for the entire dataset input from an auxiliary seismic file."),
            Radio("OneAuxPilotPerRecordType", "One pilot per source location from auxiliary seismic file",
                  PerRecord)
                .Tip("Use one pilot per source seismic location input from an auxiliary seismic file."),
            Radio("OneAuxPilotPerTraceType", "One pilot per trace from auxiliary seismic file", PerTrace)
                .Tip("Use one pilot pers seismic trace from an auxiliary seismic file."),
            Radio("OneDataPilotType", "One pilot per record from input data file", FromRecord)
                .Tip("Use one pilot per seismic record input from a specific channel trace number."),
            Radio("HeaderDefinedPilot", "Read pilot from auxiliary seismic using trace header", HeaderDefined)
                .Tip(
                    "Input multiple sweeps from an auxiliary seismic file using a trace header word to match "
                    "the sweeps to the seismic traces. As an example, a header word may contain a 1001 to "
                    "identify a sweep and 1002 to identify a different sweep."),
            Combo("PilotTraceHeader", "Trace header", Initially(40), HeaderKeys())
                .LabelNamed("PilotTraceHeaderTxt")
                .Tip("Trace header field to use for uniquely identifying sweeps.")
                .EnabledBy("HeaderDefinedPilot"),
            Grid{Number("SweepTrace", "Sweep trace number  ", step.SweepTrace)
                     .LabelNamed("SweepTraceTxt")
                     .Tip("Select the sweep trace number."),
                 Number("FirstKilledTrace", "First trace to kill  ", step.FirstKilledTrace)
                     .LabelNamed("FirstKilledTraceTxt")
                     .Tip("Select the first trace to kill. Usually auxiliary traces."),
                 Number("LastKilledTrace", "Last trace to kill  ", step.LastKilledTrace)
                     .LabelNamed("LastKilledTraceTxt")
                     .Tip("Select the last trace to kill. Usually auxiliary traces.")}
                .Named("gridLayout")
                .EnabledBy("OneDataPilotType")}
            .Named("PilotType")
            .Tip("Select the method of accessing the Vibroseis pilot sweep.")
            .EnabledBy("DoVibCorrelation"),
        Check("SumAfterVibCor", "Sum after correlation", Initially(true))
            .Tip("Do vibroseis correlation before summation of common shot traces.")
            .EnabledBy("DoShotSumming"),
        Group{"Correlation options",
              Check("MinPhaseComp", "Minimum phase compensate data", step.MinPhaseComp)
                  .Tip("Apply a minimum phase compensation filter to the data."),
              Number("PreWhitening", "Pre-whitening (%)", step.PercentWhitening)
                  .LabelNamed("PreWhiteningTxt")
                  .Tip("Enter the prewhitening percentage to stabilize the minimum phase filter.")
                  .EnabledBy("MinPhaseComp"),
              Number("PilotLength", "Pilot length (ms)", step.PilotLength)
                  .LabelNamed("PilotLengthTxt")
                  .Tip("Enter the length of the pilot sweep in milliseconds.")}
            .Named("groupBox")
            .EnabledBy("DoVibCorrelation")};
}

} // namespace Ui

// The form is made from the parameter, since m_step is not yet bound while the base is
// constructed.
SbFairfieldInputDlg::SbFairfieldInputDlg(SbFairfieldInput& step)
    : StepDialog(step, Ui::SbFairfieldInputUi(step)), m_step(step)
{
    setObjectName("SbFairfieldInputUi");
    setFixedSize(560, 650);
}

void SbFairfieldInputDlg::on_StartAt_toggled()
{
    // A folder chosen before does not fit the starting-file choice, nor a file the folder choice,
    // so the name is cleared.
    SetText("InputName", QString());
    // The caption follows StartAtFile, the same control that on_Browse_clicked asks when it picks
    // the file or the folder chooser.
    Widget<QPushButton>("Browse").setText(IsOn("StartAtFile") ? "First input file..." : "Input directory...");
}

bool SbFairfieldInputDlg::on_Browse_clicked()
{
    const QString seismic = m_step.Project() ? m_step.Project()->GetSeismicDirectory() : QString();
    const QString chosen =
        IsOn("StartAtFile")
            ? Prompt().ChooseFileToOpen(this, {.Caption = "Select starting input file",
                                               .Start = seismic,
                                               .Filter = "SEG-D file (*.sgd *.segd)"})
            : Prompt().ChooseFolder(this, {.Caption = "Select input directory", .Start = seismic});
    // An empty choice leaves the earlier name in place, and the function returns true in that case
    // too.
    if (!chosen.isEmpty())
        SetText("InputName", chosen);
    return true;
}

// Defined here because SbFairfieldInputDlg is declared in this source file.
void SbFairfieldInput::EditParameters() { SbFairfieldInputDlg(*this).exec(); }
