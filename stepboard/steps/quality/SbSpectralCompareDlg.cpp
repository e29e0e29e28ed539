/*
 * Builds the parameter dialog of the spectral comparison step and runs it. A builder function lays
 * out the controls and binds them by reference to the step's fields, so the step has to outlive
 * the dialog. The dialog class then wires the volume slider and the test button, which it looks up
 * by the names given in the layout. EditParameters settles the alarm path in the step first,
 * because the form shows that text, and opens the dialog last.
 */
#include "base/VokConsole.h"
#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbSpectralCompare.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QSlider>

namespace Ui {

namespace {

/// The DC switches are integers in the flow.
NumberBinding Switch(int& flag)
{
    // The binding keeps a reference, so the integer must live as long as the form. Any nonzero
    // value reads as on, but only 1 or 0 is written: a flag of 5 shows as checked and becomes 1
    // once the binding writes on.
    return {[&flag] { return flag != 0; }, [&flag](bool on) { flag = on ? 1 : 0; }};
}

// The label gets a name of its own, made from the field's: StartTime is labelled by StartTimeTxt.
// The filter fields below follow the same pattern by hand.
Form Field(const QString& name, Words label, const NumberBinding& value)
{
    return Number(name, label, value).LabelNamed(name + "Txt");
}

} // namespace

// The quoted names tie the form together: EnabledBy refers to a check box or radio button by its
// name, and the dialog class finds VolumeSlider, VolumeTest and AlarmFileName the same way.
// Renaming a control means changing each of these places.
Form SbSpectralCompareUi(SbSpectralCompare& step)
{
    using enum SbSpectralCompare::Pilot;
    using enum LevelEstimator;
    // Without a project the file request simply starts from an empty path.
    const QString program = step.Project() ? step.Project()->GetProgramFolder() : QString();
    // The request goes to a browse-to-save button, yet the file is picked to be played, not
    // written, so the question about overwriting an existing file is turned off.
    const FileRequest alarmRequest{.Caption = "Select Audio Alarm File",
                                   .Start = program,
                                   .Filter = "Alarm files (*.mp3)",
                                   .ConfirmsOverwrite = false};
    // The pilot dataset's port is in use in the modes that read it.
    const NumberBinding pilot{[&step] { return step.SignatureType; },
                              [&step](SbSpectralCompare::Pilot type) {
                                  // The type and the port change together: choosing ChannelMean
                                  // sets InUse to false, and choosing MatchingHeader sets it to
                                  // true again. Code that assigns SignatureType directly bypasses
                                  // this and has to set the port itself. The constructor's InUse
                                  // of true matches the default type, DatasetTrace.
                                  step.SignatureType = type;
                                  step.PilotPort.InUse = type == DatasetTrace || type == MatchingHeader;
                              }};
    // Enabling is nested in the DC part: DCMinTime follows DCCalcDCWindow, while the group around
    // both follows UseRemoveDCBias.
    return Column{
        Row{RadioGroup{
                "Pilot trace", pilot,
                Radio("OneAuxSignaturePerDatasetType", "One auxiliary signature per dataset", DatasetTrace),
                Radio("HeaderSignatureType", "Auxiliary signature matched by header", MatchingHeader),
                Combo("HeaderLocSignature", "Header key", step.HeaderLocSignature, HeaderKeys())
                    .LabelNamed("HeaderLocSignatureTxt")
                    .EnabledBy("HeaderSignatureType"),
                Radio("OneDataSignatureType", "One signature from the data", RecordChannel),
                Field("SignatureChannelNumber", "Channel number", step.SignatureChannelNumber)
                    .EnabledBy("OneDataSignatureType"),
                Radio("MeanDataSignatureType", "Mean signature from the data", ChannelMean),
                Row{Field("MinSignatureChannelNumber", "First channel", step.MinSignatureChannelNumber),
                    Field("MaxSignatureChannelNumber", "Last channel", step.MaxSignatureChannelNumber)}
                    .EnabledBy("MeanDataSignatureType"),
                Radio("WindowOfPriorTraces", "Rolling window of prior traces", PriorTraces),
                Field("NumberOfPriorTracesInWindow", "Traces in window", step.NumberOfPriorTracesInWindow)
                    .EnabledBy("WindowOfPriorTraces"),
                Radio("UseCommonRCV", "Traces of the same receiver line", ReceiverLine)}
                .Named("PilotType"),
            Column{
                Group{"Windows", Field("StartTime", "Analysis window start (ms)", step.StartTime),
                      Field("EndTime", "Analysis window end (ms)", step.EndTime),
                      Field("StartTimeSignature", "Signature window start (ms)", step.StartTimeSignature),
                      Field("EndTimeSignature", "Signature window end (ms)", step.EndTimeSignature),
                      Field("SpectralSembCutoff", "Spectral semblance cutoff (%)", step.SpectralSembCutoff),
                      Field("PercentFailedTrace", "Failed trace limit (%)", step.PercentFailedTrace),
                      Check("UseScaleSpectra", "Compare only above the baseline", step.UseScaleSpectra),
                      Field("ScaleSpectraValue", "Baseline (dB)", step.ScaleSpectraValue)
                          .EnabledBy("UseScaleSpectra")},
                Group{"Output headers",
                      Combo("HeaderLocSpecSemblance", "Spectral semblance", step.HeaderLocSpecSemblance,
                            HeaderKeys()),
                      Combo("HeaderLocFlag", "Quality flag", step.HeaderLocFlag, HeaderKeys())}
                    .Named("AttribMethod")}},
        Row{Group{"Filters", Check("ApplyLowCut", "Apply low-cut filter", step.ApplyLowCut),
                  Number("LowCutFrequency", "Low-cut frequency (Hz)", step.LowCutFrequency)
                      .LabelNamed("LowCutFrequencyTxt")
                      .EnabledBy("ApplyLowCut"),
                  Number("LowCutRolloff", "Low-cut rolloff (dB/oct)", step.LowCutRolloff)
                      .LabelNamed("LowCutRolloffTxt")
                      .EnabledBy("ApplyLowCut"),
                  Check("ApplyHighCut", "Apply high-cut filter", step.ApplyHighCut),
                  Number("HighCutFrequency", "High-cut frequency (Hz)", step.HighCutFrequency)
                      .LabelNamed("HighCutFrequencyTxt")
                      .EnabledBy("ApplyHighCut"),
                  Number("HighCutRolloff", "High-cut rolloff (dB/oct)", step.HighCutRolloff)
                      .LabelNamed("HighCutRolloffTxt")
                      .EnabledBy("ApplyHighCut")}
                .Named("FilterBox"),
            Column{Check("UseRemoveDCBias", "Remove DC bias", step.UseRemoveDCBias),
                   RadioGroup{"DC bias", step.DCBiasType, Radio("DCMedianMethod", "Median", Median),
                              Radio("DCMeanMethod", "Mean", Mean),
                              Radio("DCMinMaxAvgMethod", "(Minimum + maximum) / 2", MidRange).Otherwise()}
                       .Named("DCBiasTypeBox")
                       .EnabledBy("UseRemoveDCBias"),
                   Group{"", Check("DCCalcDCWindow", "Calculate DC in a window", Switch(step.DCCalcDCWindow)),
                         Field("DCMinTime", "Window start (ms)", step.DCMinTime).EnabledBy("DCCalcDCWindow"),
                         Field("DCMaxTime", "Window end (ms)", step.DCMaxTime).EnabledBy("DCCalcDCWindow")}
                       .Named("DCCalcWinBox")
                       .EnabledBy("UseRemoveDCBias"),
                   Group{"",
                         Check("DCUseRunningAverage", "Running average across channels",
                               Switch(step.DCUseRunningAverage)),
                         Field("DCChannelsToAverage", "Channels", step.DCChannelsToAverage)
                             .EnabledBy("DCUseRunningAverage")}
                       .Named("DCChannelAvgBox")
                       .EnabledBy("UseRemoveDCBias"),
                   Group{"",
                         Check("DCUseGatherAverage", "Average over prior records",
                               Switch(step.DCUseGatherAverage)),
                         Field("DCGathersToAverage", "Records", step.DCGathersToAverage)
                             .EnabledBy("DCUseGatherAverage")}
                       .Named("DCGatherBox")
                       .EnabledBy("UseRemoveDCBias")}},
        Group{"Audio alarm",
              Row{Label("Alarm volume").Named("VolumeText"), Label("Low").Named("LowText"),
                  Custom("VolumeSlider", "",
                         [] {
                             // No binding is passed for this control, so its value and its signal
                             // are connected in the dialog's constructor.
                             auto* slider = new QSlider(Qt::Horizontal);
                             // The range of a new QSlider ends at 99, so full volume could not be
                             // reached without this.
                             slider->setRange(0, 100);
                             // An arrow key moves the volume by 5, which makes 20 steps from
                             // silent to full.
                             slider->setSingleStep(5);
                             return slider;
                         }),
                  Label("High").Named("HighText"),
                  Button("VolumeTest", "...").Icon(":/Resources/sound.png").Tool(),
                  Label("Volume test").Named("VolumeTestTxt")},
              Row{BrowseToSave("AlarmBrowse", "Alarm Browse...", "AlarmFileName", alarmRequest),
                  Text("AlarmFileName", "", step.AlarmFileName)
                      .ReadOnly()
                      .Width(360)
                      .OnChange([&step](Controls& controls) {
                          // The box cannot be typed in; its text comes from the browse button,
                          // which names it as its target. Each change is copied straight into the
                          // step.
                          step.AlarmFileName = controls.TextOf("AlarmFileName");
                      })}},
        Group{
            "Report file", Check("OutputReport", "Write the quality log", step.OutputReport),
            Row{Check("AppendToReport", "Append to existing file", step.AppendToReport)
                    .EnabledBy("OutputReport"),
                Check("DisplayReportWindow", "Display report in separate window", step.DisplayReportWindow)}}
            .Named("reportFile"),
    };
}

} // namespace Ui

// The slider and the button are fetched in the constructor's body because they exist only after
// the base class has taken the form.
class SbSpectralCompareDlg : public StepDialog
{
public:
    explicit SbSpectralCompareDlg(SbSpectralCompare& step)
        : StepDialog(step, Ui::SbSpectralCompareUi(step)), m_step(step)
    {
        // The volume changes as the slider moves, and stays when the dialog is cancelled.
        auto& slider = Widget<QSlider>("VolumeSlider");
        // Set before the signal is connected, so that opening the dialog does not alter the step.
        // A volume of 62.5 shows as 62 but stays 62.5 in the step until the slider is moved.
        slider.setValue(static_cast<int>(step.Volume));
        // With the dialog as the context object, the connection ends when the dialog is destroyed.
        connect(&slider, &QSlider::valueChanged, this, [&step](int volume) { step.Volume = volume; });
        // Reacts as the button goes down, not on its release. The path is read from the text box
        // and the volume from the step, which the slider has already updated. Without a console
        // nothing is played.
        connect(&Widget<QAbstractButton>("VolumeTest"), &QAbstractButton::pressed, this, [this] {
            if (VokConsole* console = m_step.Console())
                TestAlarmVolume(*this, *console, TextOf("AlarmFileName"), static_cast<int>(m_step.Volume));
        });
    }

private:
    // Not owned; the test button reads the current volume and the console through it.
    SbSpectralCompare& m_step;
};

// The path is completed in the step itself before the form is built, so a filled-in default or an
// expanded folder word remains even if the user then cancels.
void SbSpectralCompare::EditParameters()
{
    const QString program = Project() ? Project()->GetProgramFolder() : QString();
    if (AlarmFileName.isEmpty())
        AlarmFileName = program + "/" + DefaultAlarm;
    // The word stands for the program folder in a stored path. It has to be expanded before the
    // check below, which needs a real path.
    AlarmFileName.replace(ParameterTable::ProgramFolderWord, program);
    // A missing file is reported but does not stop the edit, since the dialog is where another one
    // can be chosen. A folder of that name counts as missing too.
    if (!QFileInfo(AlarmFileName).isFile() && Console())
        Console()->Error(
            QString("cannot read dead trace warning file %1. File does not exist").arg(AlarmFileName), true);
    // The dialog is a temporary that lives until exec returns, so its references to the step
    // cannot outlast this call.
    SbSpectralCompareDlg(*this).exec();
}
