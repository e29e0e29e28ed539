/*
 * Lays out and runs the parameter dialog of the Gabor deconvolution step. EditParameters opens the
 * dialog on the step itself, the form ties its entries to the step's fields, and CheckValues reads
 * entries back by their string names before judging them. Those names link the form to the checks,
 * so renaming an entry means changing both places.
 */
#include "steps/filter/SbGaborDeconvolution.h"
#include "steps/kit/StepDialog.h"

#include <cmath>

namespace Ui {

Form SbGaborDeconvolutionUi(SbGaborDeconvolution& step)
{
    // The two smoothing methods are one choice held in one field: the 2D radio shows UseHyperbolic
    // inverted, so no second flag can disagree with it. Each method's own settings are enabled by
    // the name of its radio.
    return Column{
        Group{"Gabor transform parameters", Number("WindowLength", "Window length (ms.)", step.WindowLength),
              Number("MaximumFrequency", "High cut frequency (Hz.)", step.MaximumFrequency),
              Number("FrequencyIncrement", "Maximum freq. increment (Hz.)", step.FrequencyIncrement),
              Number("SliceInterval", "Slice interval (ms.)", step.SliceInterval)},
        Group{"Attenuation function estimation",
              FlagRadio("UseHyperbolic", "Time-frequency hyperbolic smoothing", step.UseHyperbolic),
              RadioGroup{
                  "", step.UseMedian, Number("LenSmooth", "Smoothing length (samples)", step.LenSmooth),
                  Radio("UseBoxcar", "Boxcar smoothing", false), Radio("UseMedian", "Median smoothing", true)}
                  .Named("HyperbolicGroup")
                  .EnabledBy("UseHyperbolic"),
              FlagRadio("Use2DSmoothing", "2D time and freq. smoothing", Inverted(step.UseHyperbolic)),
              RadioGroup{"", step.Use2DMedian,
                         Number("TimeSmoothMs", "Time smoothing (ms.)", step.TimeSmoothMs),
                         Number("FreqSmoothHz", "Frequency smoothing (Hz.)", step.FreqSmoothHz),
                         Radio("Use2DBoxcar", "Boxcar smoothing", false),
                         Radio("Use2DMedian", "2D median smoothing", true)}
                  .Named("TwoDGroup")
                  .EnabledBy("Use2DSmoothing")},
        Check("UseWavelet", "Use trace average wavelet estimation", step.UseWavelet),
        Group{"", Number("WavSmoothHz", "Wavelet freq. smoothing (Hz.)", step.WavSmoothHz)}
            .Named("WaveletGroup")
            .EnabledBy("UseWavelet"),
    };
}

} // namespace Ui

class SbGaborDeconvolutionDlg : public StepDialog
{
public:
    explicit SbGaborDeconvolutionDlg(SbGaborDeconvolution& step)
        : StepDialog(step, Ui::SbGaborDeconvolutionUi(step))
    {}

private:
    // A hyperbolic smoothing length below the shortest is the job's to take: it smooths over 20 cells.
    bool CheckValues() override
    {
        const auto window = Value<float>("WindowLength");
        const auto slice = Value<float>("SliceInterval");
        const double increment = Value("FrequencyIncrement");
        const bool hyperbolic = IsOn("UseHyperbolic");
        // Each row pairs a failing condition with its message, so a new rule is written as the
        // case to refuse. A window of 100 ms takes slices up to 34 ms, and an increment of 2 Hz
        // needs a maximum frequency of 10 Hz or more. The 2D and wavelet limits count only while
        // their option is on, so a value left in a disabled group raises no objection.
        return NoneApplies({
            {window <= 0, "Specified Window Length must be greater than zero.\n"},
            {slice <= 0 || slice > 0.34 * window,
             "The specified Slice Interval must be positive and no more than one third the specified window length.\n"},
            {increment <= 0, "The specified frequency increment must be positive.\n"},
            {5 * increment > Value("MaximumFrequency"),
             "The specified Maximum Frequency must be exceed 5*frequency increment.\n"},
            {!hyperbolic && Value("TimeSmoothMs") < 20,
             "The specified time smoothing length must be at least 20ms.\n"},
            {!hyperbolic && Value("FreqSmoothHz") < 5,
             "The specified frequency smoothing length must be at least 5 Hz.\n"},
            {IsOn("UseWavelet") && Value("WavSmoothHz") < 0,
             "The specified Wavelet smoothing in Hz. is invalid.\n"},
        });
    }
};

void SbGaborDeconvolution::EditParameters() { SbGaborDeconvolutionDlg(*this).exec(); }
