/*
 * Builds the parameter dialog of the signal-to-noise step as one tree of controls bound to the
 * step's public fields. EditParameters first fills in a missing report path, then creates the
 * dialog, whose constructor has the form built from the step. Four radio buttons choose the
 * method, and the grid under each is enabled through that button's name, so a condition string
 * such as "SpecifyVelocity" must match the name given to its FlagRadio. The bindings hold
 * references and not copies, so the step must outlive the form.
 */
#include "project/KajProject.h"
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbSignal2NoiseAttribute.h"

#include <cmath>

namespace Ui {

namespace {

/// A field of whole channels, shown with decimals.
NumberBinding Channels(int& member)
{
    // Both lambdas refer to the caller's integer itself, which therefore has to live as long as
    // the binding. The control works in doubles, and a fraction is cut off on the way back: 12.9
    // typed for a channel is stored as 12.
    return {[&member] { return static_cast<double>(member); },
            [&member](double value) { member = numerics::truncate_to(value); }};
}

// One labelled number of a window grid. The condition is the name of the radio button that enables
// it. Float members can be passed directly, while the integer channel members go through Channels
// so that they are truncated on entry.
Form Field(const QString& name, const QString& label, Words text, const NumberBinding& value,
           const char* condition)
{
    return Number(name, text, value).LabelNamed(label).EnabledBy(condition);
}

const char* const StartTip = "Enter the starting time of the analysis window on the trace data.";
const char* const KeyTip =
    "Indicate the trace header field to store the results of the signal to noise calculation.";

// Four of the six header choices pass false for spectralToo and are greyed out when the spectra
// are compared. Only the power key and its flag stay editable then, so a new key must say here
// whether the spectral method uses it.
Form KeyCombo(const QString& name, const QString& label, Words text, int& key, bool spectralToo)
{
    const Form combo = Combo(name, text, key, HeaderKeys()).LabelNamed(label).Tip(KeyTip);
    return spectralToo ? combo : combo.DisabledBy("UseSpectrum");
}

} // namespace

// Each parameter group is built first as a local form, and the return statement puts them in their
// places. The forms write straight into the step through its references, so no separate transfer
// of values is coded here.
Form SbSignal2NoiseAttributeUi(SbSignal2NoiseAttribute& step)
{
    using enum SbSignal2NoiseAttribute::Calculation;
    // A step without a project gives an empty start folder instead of reading through a null
    // pointer. Choosing an existing file raises no overwrite question, which lets a report be
    // picked for the append option further down.
    const FileRequest request{.Caption = "Select Output file",
                              .Start = step.Project() ? step.Project()->GetReportDirectory() : QString(),
                              .Filter = "Report files (*.txt)",
                              .ConfirmsOverwrite = false};
    // The auxiliary mode and the noise port go together.
    const NumberBinding auxiliary{[&step] { return step.UseAuxiliaryNoise; },
                                  [&step](bool on) { step.UseAuxiliaryNoise = step.NoisePort.InUse = on; }};
    // Times stand on the left and channels on the right, with the start paired to the lowest
    // channel and the end to the highest. The signal window takes the first two rows and the noise
    // window the last two.
    const Form userWindows =
        Grid{Row{Field("SignalStartTime", "SignalWindowStartTx", "Signal window start time (ms)",
                       step.SignalStartTime, "SpecifyWindows")
                     .Tip(StartTip),
                 Field("SignalMinChannel", "SignalWindowMinChTx", "Signal window minimum channel group",
                       Channels(step.SignalMinChannel), "SpecifyWindows")},
             Row{Field("SignalEndTime", "SignalWindowEndTimeTx", "Signal window end time (ms)",
                       step.SignalEndTime, "SpecifyWindows"),
                 Field("SignalMaxChannel", "SignalWindowMaxChTx", "Signal window maximum channel group",
                       Channels(step.SignalMaxChannel), "SpecifyWindows")},
             Row{Field("NoiseStartTime", "NoiseWindowStartTx", "Noise window start time (ms)",
                       step.NoiseStartTime, "SpecifyWindows")
                     .Tip(StartTip),
                 Field("NoiseMinChannel", "NoiselWindowMinChTx", "Noise window minimum channel group",
                       Channels(step.NoiseMinChannel), "SpecifyWindows")},
             Row{Field("NoiseEndTime", "NoiseWindowEndTimeTx", "Noise window end time (ms)",
                       step.NoiseEndTime, "SpecifyWindows"),
                 Field("NoiseMaxChannel", "NoiseWindowMaxChTx", "Noise window maximum channel group",
                       Channels(step.NoiseMaxChannel), "SpecifyWindows")}};
    // These windows are entered as start and length, not start and end as in the other grids. With
    // the default noise start of 50 and length of 100, the window runs from 50 to 150 ms below the
    // moveout time. The two gaps in the first row fill the cells of a second field.
    const Form velocity = Grid{
        Row{Field("VelocitySignal", "VelocitySignalTx", "Reference velocity", step.VelocitySignal,
                  "SpecifyVelocity"),
            Gap(), Gap()},
        Row{Field("VelSignalStart", "VelSignalStartTx", "Signal window start time below velocity (ms)",
                  step.VelSignalStart, "SpecifyVelocity")
                .Tip(StartTip),
            Field("VelNoiseStart", "VelNoiseStartTx", "Noise window start time below velocity (ms)",
                  step.VelNoiseStart, "SpecifyVelocity")
                .Tip(StartTip)},
        Row{Field("VelSignalLength", "VelSignalLengthTx", "Signal window length (ms)", step.VelSignalLength,
                  "SpecifyVelocity"),
            Field("VelNoiseLength", "VelNoiseLengthTx", "Noise window length (ms)", step.VelNoiseLength,
                  "SpecifyVelocity")},
        Row{Field("VelSignalWindowMinCh", "VelSignalWindowMinChTx", "Signal window minimum channel group",
                  Channels(step.VelSignalWindowMinCh), "SpecifyVelocity"),
            Field("VelNoiseWindowMinCh", "VelNoiseWindowMinChTx", "Noise window minimum channel group",
                  Channels(step.VelNoiseWindowMinCh), "SpecifyVelocity")},
        Row{Field("VelSignalWindowMaxCh", "VelSignalWindowMaxChTx", "Signal window maximum channel group",
                  Channels(step.VelSignalWindowMaxCh), "SpecifyVelocity"),
            Field("VelNoiseWindowMaxCh", "VelNoiseWindowMaxChTx", "Noise window maximum channel group",
                  Channels(step.VelNoiseWindowMaxCh), "SpecifyVelocity")}};
    // Just one window is entered here, because the noise comes from the record on NoisePort. Its
    // channel limits are float members, so they are bound without Channels and are not truncated
    // on entry.
    const Form auxiliaryWindows =
        Grid{Row{Field("AuxiliaryWindowStart", "AuxiliaryWindowStartTx", "Signal window start time (ms)",
                       step.AuxiliaryWindowStart, "UseAuxiliaryNoise")
                     .Tip(StartTip),
                 Field("AuxiliaryMinChannel", "AuxiliaryMinChannelTx", "Signal window minimum channel group",
                       step.AuxiliaryMinChannel, "UseAuxiliaryNoise")},
             Row{Field("AuxiliaryWindowEnd", "AuxiliaryWindowEndTx", "Signal window end time (ms)",
                       step.AuxiliaryWindowEnd, "UseAuxiliaryNoise"),
                 Field("AuxiliaryMaxChannel", "AuxiliaryMaxChannelTx", "Signal window maxmum channel group",
                       step.AuxiliaryMaxChannel, "UseAuxiliaryNoise")}};
    // The spectral method has its own window members, so editing them leaves the times and
    // channels of the user windows untouched. The gaps in the second row keep the maximum
    // frequency under the minimum.
    const Form spectrum = Grid{
        Row{Field("OverlappingArea", "OverlappingAreaTx", "% of overlapping area", step.OverlappingArea,
                  "UseSpectrum"),
            Field("MinimumFrequency", "MinimumFrequencyTx", "Minimum frequency (Hz)", step.MinimumFrequency,
                  "UseSpectrum")},
        Row{Gap(), Gap(),
            Field("MaximumFrequency", "MaximumFrequencyTx", "Maximum frequency (Hz)", step.MaximumFrequency,
                  "UseSpectrum")},
        Row{Field("FreqSignalStartTime", "FreqSignalWindowStartTx", "Signal window start time (ms)",
                  step.FreqSignalStartTime, "UseSpectrum")
                .Tip(StartTip),
            Field("FreqSignalMinChannel", "FreqSignalWindowMinChTx", "Signal window minimum channel group",
                  Channels(step.FreqSignalMinChannel), "UseSpectrum")},
        Row{Field("FreqSignalEndTime", "FreqSignalWindowEndTimeTx", "Signal window end time (ms)",
                  step.FreqSignalEndTime, "UseSpectrum"),
            Field("FreqSignalMaxChannel", "FreqSignalWindowMaxChTx", "Signal window maxmum channel group",
                  Channels(step.FreqSignalMaxChannel), "UseSpectrum")},
        Row{Field("FreqNoiseStartTime", "FreqNoiseWindowStartTx", "Noise window start time (ms)",
                  step.FreqNoiseStartTime, "UseSpectrum"),
            Field("FreqNoiseMinChannel", "FreqNoiselWindowMinChTx", "Noise window minimum channel group",
                  Channels(step.FreqNoiseMinChannel), "UseSpectrum")},
        Row{Field("FreqNoiseEndTime", "FreqNoiseWindowEndTimeTx", "Noise window end time (ms)",
                  step.FreqNoiseEndTime, "UseSpectrum"),
            Field("FreqNoiseMaxChannel", "FreqNoiseWindowMaxChTx", "Noise window maxmum channel group",
                  Channels(step.FreqNoiseMaxChannel), "UseSpectrum")}};
    // The mutes and the minimum ratio carry no condition, so they stay editable whichever method
    // is chosen. The rows pair each measure's header key with the key of its flag.
    const Form outputs = Group{
        "Output headers",
        Grid{
            Row{Number("TopMute", "Top mute length (ms)", step.TopMute).LabelNamed("TopMuteTx"),
                Number("BottomMute", "Bottom mute length (ms)", step.BottomMute).LabelNamed("BottomMuteTx")},
            Row{Number("MinimumSNRatio", "Minimum S/N ratio", step.MinimumSNRatio)
                    .LabelNamed("MinimumSNRatioTx")
                    .Tip("Minimum signal-to-noise ratio that a record must have to be conisdered live."),
                Gap(), Gap()},
            Row{KeyCombo("HeaderSpacePower", "AveragePowerTx", "Output average power header",
                         step.HeaderSpacePower, true),
                KeyCombo("HeaderSpaceAvgPowFlag", "HeaderSpaceAvgPowFlagTx", "Output average power Flag",
                         step.HeaderSpaceAvgPowFlag, true)},
            Row{KeyCombo("HeaderSpaceRMS", "AverageRMSTx", "Output average RMS header", step.HeaderSpaceRMS,
                         false),
                KeyCombo("HeaderSpaceAvgRMSFlag", "HeaderSpaceAvgRMSFlagTx", "Output average RMS Flag",
                         step.HeaderSpaceAvgRMSFlag, false)},
            Row{KeyCombo("HeaderSpaceAbsolute", "AverageAbsoluteTx", "Output average absolute header",
                         step.HeaderSpaceAbsolute, false),
                KeyCombo(
                    "HeaderSpaceAvgAbsFlag", "HeaderSpaceAvgAbsFlagTx", "Output average absolute Flag",
                    step.HeaderSpaceAvgAbsFlag,
                    false)}}}.Named("OutputHeaderBox");
    // The method is held in four separate flags, one for each radio button. The auxiliary button
    // goes through the binding above, which also switches NoisePort on or off; code that sets
    // UseAuxiliaryNoise elsewhere must set NoisePort.InUse as well. ChangeNoiseWindow is disabled
    // for the velocity and auxiliary methods, and the whole calculation group for the spectral
    // one, so among the four methods it can be edited only with user windows.
    return Column{
        Group{
            "Parameterization method",
            Row{Column{
                    FlagRadio("SpecifyWindows", "Specify windows", step.SpecifyWindows), userWindows,
                    FlagRadio("UseAuxiliaryNoise", "Use auxiliary noise record", auxiliary), auxiliaryWindows,
                    FlagRadio("UseSpectrum", "Compare S/N ratio in the frequency domain", step.UseSpectrum),
                    spectrum},
                Column{
                    FlagRadio("SpecifyVelocity", "Specify velocity", step.SpecifyVelocity)
                        .Tip(
                            "Specify velocity of the signal direct arrival. Windows for signal and noise will be "
                            "referenced relative to this linear velocity."),
                    velocity, outputs}}}
            .Named("Method"),
        Row{RadioGroup{
                "Calculation method", step.CalculationMethod,
                Radio("RecordBasedCalculation", "Record basis", RecordBasis).Otherwise(),
                Radio("TraceBasedCalculation", "Trace by trace", TraceByTrace),
                Check("ChangeNoiseWindow", "Change noise window at each record", step.ChangeNoiseWindow)
                    .DisabledBy(AnyOf({"SpecifyVelocity", "UseAuxiliaryNoise"}))}
                .Named("applyMode_2")
                .DisabledBy("UseSpectrum"),
            Group{"Report file",
                  Row{BrowseToSave("ReportFileBrowse", "File Browse...", "ReportFileName", request),
                      Text("ReportFileName", "", step.ReportFileName)
                          .ReadOnly()
                          .Width(360)
                          .OnChange([&step](Controls& controls) {
                              // The field is read-only, so its text comes from the browse button
                              // that names it as target. The handler copies each new path into the
                              // step.
                              step.ReportFileName = controls.TextOf("ReportFileName");
                          })},
                  Check("AppendToReport", "Append to existing file", step.AppendToReport)}
                .Named("reportFile")},
    };
}

} // namespace Ui

class SbSignal2NoiseAttributeDlg : public StepDialog
{
public:
    // The form is built before the base class is constructed, so whatever it needs from the step
    // must be set before the dialog is created.
    explicit SbSignal2NoiseAttributeDlg(SbSignal2NoiseAttribute& step)
        : StepDialog(step, Ui::SbSignal2NoiseAttributeUi(step))
    {}
};

void SbSignal2NoiseAttribute::EditParameters()
{
    // A path already chosen is kept. Without a project there is no folder to build a default from,
    // and the name stays empty. The assignment has to come before the dialog so that the form can
    // show the path.
    if (ReportFileName.isEmpty() && Project())
        ReportFileName = Project()->GetReportDirectory() + "/" + DefaultReport;
    SbSignal2NoiseAttributeDlg(*this).exec();
}
