/*
 * Builds the dialogs of the four analytic-trace steps and opens them. EditParameters makes a
 * StepDialog on its own step, with the form that the step's Ui function lays out, and returns once
 * the user has closed it.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/AnalyticTraceSteps.h"

namespace Ui {
namespace {

// The two fields that all four forms share. The base class is enough here, since both times are
// members of AnalyticTraceStep.
Form WindowFields(AnalyticTraceStep& step)
{
    return Column{
        Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime),
        Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime),
    };
}

} // namespace

Form SbInstAmplitudeUi(SbInstAmplitude& step) { return WindowFields(step); }

Form SbInstPhaseUi(SbInstPhase& step) { return WindowFields(step); }

Form SbInstFrequencyUi(SbInstFrequency& step)
{
    // The shared fields form a nested form above the one field that only this step has.
    return Column{
        WindowFields(step),
        Number("SmoothingSamples", "Number of samples to average", step.NumberOfSmoothingSamples),
    };
}

Form SbResponsePhaseUi(SbResponsePhase& step) { return WindowFields(step); }

} // namespace Ui

class SbInstAmplitudeDlg : public StepDialog
{
public:
    explicit SbInstAmplitudeDlg(SbInstAmplitude& step) : StepDialog(step, Ui::SbInstAmplitudeUi(step)) {}
};

class SbInstPhaseDlg : public StepDialog
{
public:
    explicit SbInstPhaseDlg(SbInstPhase& step) : StepDialog(step, Ui::SbInstPhaseUi(step)) {}
};

class SbInstFrequencyDlg : public StepDialog
{
public:
    explicit SbInstFrequencyDlg(SbInstFrequency& step) : StepDialog(step, Ui::SbInstFrequencyUi(step)) {}
};

class SbResponsePhaseDlg : public StepDialog
{
public:
    explicit SbResponsePhaseDlg(SbResponsePhase& step) : StepDialog(step, Ui::SbResponsePhaseUi(step)) {}
};

void SbInstAmplitude::EditParameters() { SbInstAmplitudeDlg(*this).exec(); }

void SbInstPhase::EditParameters() { SbInstPhaseDlg(*this).exec(); }

void SbInstFrequency::EditParameters() { SbInstFrequencyDlg(*this).exec(); }

void SbResponsePhase::EditParameters() { SbResponsePhaseDlg(*this).exec(); }
