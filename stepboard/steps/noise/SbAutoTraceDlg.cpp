/*
 * Builds the parameter form of SbAutoTrace and shows it. SbAutoTraceUi puts the choice of method
 * on top and, side by side below it, the semblance controls and the power controls, each tied to a
 * field of the step it is given. Controls refer to one another by name: a check box, or the radio
 * group called traceMethod, switches the groups that quote its name. EditParameters is the way in
 * and opens the dialog on the step it is called on.
 */
#include "steps/kit/StepDialog.h"
#include "steps/noise/SbAutoTrace.h"

namespace Ui {

namespace {

const char* const MoveoutTip =
    "If checked, the time of the windows will vary using the linear moveout velocity entered.";

Form SemblanceControls(SbAutoTrace& step)
{
    // The value is taken by reference so that the control gets the step's own field; a by-value
    // parameter would be gone once the lambda returns.
    const auto field = [](const char* name, const char* label, float& value) {
        return Number(name, label, value);
    };
    // EnabledBy quotes the name of a check box in this same column, so a box that is renamed must
    // be renamed there too. StartTime and EndTime carry no suffix here, which keeps them apart
    // from StartTimeTop and StartTimeBottom in the same form.
    return Column{
        field("SpectralSembCutoff", "Spectral semblance cutoff (percent)", step.SpectralSemblanceCutoff)
            .Tip(
                "If you choose the spectral semblance method, enter the minimum semblance value you expect for "
                "each trace’s power spectrum relative to the power spectrum for the gather."),
        Check("CalculateSemblanceOnReceiverLines", "Calculate spectral semblance on receiver line basis",
              step.SplitOnRecvLinesFlag),
        Check("UseTimeWindow", "Calculate spectral semblance using a time window", step.UseTimeWindow),
        Group{"Spectral semblance window",
              field("StartTime", "Start time in ms of the window", step.WindowStartTime)
                  .Tip("Enter the start time of the window in milliseconds."),
              field("EndTime", "End time in ms of the window", step.WindowEndTime)
                  .Tip("Enter the end time of the window in milliseconds.")}
            .Named("SembWindowBox")
            .EnabledBy("UseTimeWindow"),
        Group{"Filtering", Check("ApplyLowCut", "Apply low-cut filter", step.ApplyLowCut),
              Column{field("LowCutFrequency", "Low-cut corner frequency (Hz)", step.LowCutFrequency),
                     field("LowCutRolloff", "Low-cut rolloff rate (dB/oct)", step.LowCutRolloff)}
                  .EnabledBy("ApplyLowCut"),
              Check("ApplyHighCut", "Apply high-cut filter", step.ApplyHighCut),
              Column{field("HighCutFrequency", "High-cut corner frequency (Hz)", step.HighCutFrequency),
                     field("HighCutRolloff", "High-cut rolloff rate (dB/oct)", step.HighCutRolloff)}
                  .EnabledBy("ApplyHighCut")}
            .Named("FilterBox"),
    };
}

// Serves both power windows: which is joined into the control names and, in lower case, into the
// labels. With Top the names include DefineTopPowerWindow, StartTimeTop and TopWindowBox, and the
// first label reads "Define top window for power ratio". Two calls in one form need different
// values of which, or their names would collide.
Form PowerWindow(const char* which, const char* title, bool& define, float& start, float& end, bool& moveout,
                 float& velocity)
{
    const QString suffix(which);
    const QString lower = suffix.toLower();
    // The velocity depends on two boxes: its own EnabledBy follows the moveout box, and the group
    // around it follows the define box.
    return Column{
        Check("Define" + suffix + "PowerWindow", QString("Define %1 window for power ratio").arg(lower),
              define),
        Group{title,
              Number("StartTime" + suffix, QString("Start time in ms of the %1 window").arg(lower), start)
                  .Tip("Enter the start time of the window in milliseconds."),
              Number("EndTime" + suffix, QString("End time in ms of the %1 window").arg(lower), end)
                  .Tip("Enter the end time of the window in milliseconds."),
              Row{Check("UseMoveout" + suffix, "Apply moveout velocity", moveout).Tip(MoveoutTip),
                  Number("MoveVelocity" + suffix, "", velocity)
                      .Tip("Enter the linear moveout velocity.")
                      .EnabledBy("UseMoveout" + suffix)}}
            .Named(suffix + "WindowBox")
            .EnabledBy("Define" + suffix + "PowerWindow"),
    };
}

Form PowerControls(SbAutoTrace& step)
{
    // Start, end and velocity are all float references, and define and moveout both bool ones, so
    // swapping two of a kind in these calls still compiles and ties a control to the wrong field.
    return Column{
        Number("PowerRatioCutoff", "Power ratio decay cutoff (dB)", step.PowerRatioCutoff)
            .Tip(
                "If you choose the power ratio method, enter the minimum decay of trace energy in decibels that "
                "you expect between the first and second half of the trace."),
        PowerWindow("Top", "Top window power ratio parameters", step.DefineTopPowerWindow, step.StartTimeTop,
                    step.EndTimeTop, step.UseMoveoutTop, step.MoveVelocityTop),
        PowerWindow("Bottom", "Bottom window power ratio parameters", step.DefineBottomPowerWindow,
                    step.StartTimeBottom, step.EndTimeBottom, step.UseMoveoutBottom, step.MoveVelocityBottom),
    };
}

} // namespace

Form SbAutoTraceUi(SbAutoTrace& step)
{
    using enum SbAutoTrace::Method;
    // A column is disabled only when its measure plays no part: PowerRatio shuts the semblance
    // controls, SpectralSemblance the power controls, while Both and Either leave the two open.
    return Column{
        RadioGroup{
            "Trace edit method", step.TraceMethod,
            Radio("SpectralSembMethod", "Spectral semblance", SpectralSemblance)
                .Tip(
                    "The spectral semblance method uses the semblance between a single trace's power spectrum "
                    "and the average power spectrum of the gather as the basis for killing a trace."),
            Radio("PowerRatioMethod", "Power ratio", PowerRatio)
                .Tip(
                    "The power ratio method uses the ratio of trace energy in the upper part of a trace to that "
                    "in the lower part of a trace as the basis for killing a trace.  This is often an effective "
                    "means of editing traces that are contaminated with 60 Hz powerline noise, which does not "
                    "decay as a function of record time."),
            Radio("BothMethod", "Both methods", Both)
                .Tip("Traces will be killed only if they fail BOTH the power ratio test AND the spectral "
                     "semblance test."),
            Radio("EitherMethod", "Either method", Either)
                .Tip(
                    "Traces will be killed if they fail EITHER the power ratio test OR the spectral semblance "
                    "test.")}
            .Named("traceMethod")
            .Tip("Select the analysis method(s) to be used to determine if a trace will be killed.,"),
        Row{SemblanceControls(step).DisabledBy(Is("traceMethod", PowerRatio)),
            PowerControls(step).DisabledBy(Is("traceMethod", SpectralSemblance))},
        Check("OutputTraceEdits", "Output kills to Trace Edit auxiliary file")
            .Disabled()
            .Tip("If checked, the killed trace information will be output to a Trace Kills file."),
    };
}

} // namespace Ui

class SbAutoTraceDlg : public StepDialog
{
public:
    explicit SbAutoTraceDlg(SbAutoTrace& step) : StepDialog(step, Ui::SbAutoTraceUi(step)) {}
};

// The dialog is a temporary that ends with this statement, so it does not outlast the step whose
// fields it was given.
void SbAutoTrace::EditParameters() { SbAutoTraceDlg(*this).exec(); }
