/*
 * Builds the dialog of the gain step. Most controls work directly on a field of the step, but the
 * two gain curve ports are shown as one switch and one choice of source. UsesCurves and
 * CurvesAreSeismic read that pair from the ports, and SetCurves writes it back.
 */
#include "steps/amplitude/SbApplyGain.h"
#include "steps/kit/StepDialog.h"

namespace {

// One check box and a pair of radio buttons stand for the two ports of gain curves.

bool UsesCurves(const SbApplyGain& step) { return step.GainSeismicPort.InUse || step.GainFunctionPort.InUse; }

// While a port is on, the ports decide, and the seismic file wins if both are. With both off, the
// remembered preference answers.
bool CurvesAreSeismic(const SbApplyGain& step)
{
    return UsesCurves(step) ? step.GainSeismicPort.InUse : step.PrefersSeismicFile;
}

void SetCurves(SbApplyGain& step, bool used, bool seismic)
{
    // Kept even when the curves are off, as the ports then no longer tell which source was chosen.
    step.PrefersSeismicFile = seismic;
    step.GainSeismicPort.InUse = used && seismic;
    step.GainFunctionPort.InUse = used && !seismic;
}

} // namespace

namespace Ui {

Form SbApplyGainUi(SbApplyGain& step)
{
    // The present source is read before the ports change, so switching the curves off and on again
    // returns to it.
    const NumberBinding useCurves{[&step] { return UsesCurves(step); },
                                  [&step](bool on) { SetCurves(step, on, CurvesAreSeismic(step)); }};
    const NumberBinding fromSeismicFile{
        [&step] { return CurvesAreSeismic(step); },
        [&step](bool seismic) { SetCurves(step, UsesCurves(step), seismic); }};

    // Changing the source also clears the check box of the gain curves.
    return Column{
        Number("Gain", "Constant gain multiplier", step.ConstantGain),
        Check("ApplyDBPerSecond", "Apply dB/sec gain", step.ApplyDBPerSecondGain),
        Number("DecibelsPerSecond", "dB/sec gain", step.DBPerSecond).EnabledBy("ApplyDBPerSecond"),
        Check("UseSourceGains", "Apply source gain corrections", step.SourcePort.InUse),
        Check("UseReceiverGains", "Apply receiver gain corrections", step.ReceiverPort.InUse),
        Check("UseOffsetGains", "Apply offset gain corrections", step.OffsetPort.InUse),
        Check("UseGainCurves", "Apply gain curves", useCurves),
        RadioGroup{"", fromSeismicFile, Radio("GainFromSeismicFile", "from seismic file", true),
                   Radio("GainFromDataFile", "from KAJ format data file", false)}
            .Named("GainSource")
            .OnChange([](Controls& controls) { controls.SetValue("UseGainCurves", false); }),
        RadioGroup{"", step.RemoveGain, Radio("ApplyGain", "Apply any gain specified", false),
                   Radio("RemoveGain", "Remove any gain specified", true)}
            .Named("amplitudeGroup"),
    };
}

} // namespace Ui

class SbApplyGainDlg : public StepDialog
{
public:
    explicit SbApplyGainDlg(SbApplyGain& step) : StepDialog(step, Ui::SbApplyGainUi(step)) {}
};

void SbApplyGain::EditParameters() { SbApplyGainDlg(*this).exec(); }
