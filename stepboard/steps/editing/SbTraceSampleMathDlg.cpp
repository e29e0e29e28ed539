/*
 * Offers the formulas of SbTraceSampleMath as one group of radio buttons, with the constants a and
 * b below it. The group is given the step's OperationType, and each button carries the Formula
 * value it stands for.
 */
#include "steps/editing/SbTraceSampleMath.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbTraceSampleMathUi(SbTraceSampleMath& step)
{
    using enum SbTraceSampleMath::Formula;
    // Go by the Formula value at the end of each Radio, not by the control's name: IntegralButton
    // is the sum of neighbours, RunningSumIntegrationButton the running sum, and the Quadratic
    // buttons take any exponent a. Both constants are shown for every formula, also for those that
    // use neither, such as Difference or Magnitude.
    return Column{
        RadioGroup{"Math operation", step.OperationType,
                   Grid{Row{Radio("SignedQuadraticButton", "Y[t] = X[t]**a + b (retain sign)", SignedPower)
                                .Otherwise(),
                            Radio("ExponentialButton", "Y[t] = exp ( ( a * X[t] ) + b )", Exponential)},
                        Row{Radio("UnsignedQuadraticButton", "Y[t] = X[t]**a + b", UnsignedPower),
                            Radio("DifferentialButton", "Y[t] = X[t+1] - X[t]", Difference)},
                        Row{Radio("LinearGainButton", "Y[t] = ( a * X[t] ) + b", LinearGain),
                            Radio("IntegralButton", "Y[t] = X[t+1] + X[t]", NeighbourSum)},
                        Row{Radio("LinearGainTwoButton", "Y[t] = a * ( X[t] + b )", ShiftedGain),
                            Radio("RunningSumIntegrationButton", "Running sum integration", RunningSum)},
                        Row{Radio("NaturalLogButton", "Y[t] = ln ( ( a * X[t] ) + b )", Logarithm),
                            Radio("AbsoluteValueButton", "Absolute value", Magnitude)},
                        Row{Radio("RemoveGatherAverageButton", "Remove gather average from each trace",
                                  RemoveAverage)}}},
        Number("ValueOfA", "Value of a", step.OperatorA),
        Number("ValueOfB", "Value of b", step.OperatorB),
    };
}
} // namespace Ui

class SbTraceSampleMathDlg : public StepDialog
{
public:
    explicit SbTraceSampleMathDlg(SbTraceSampleMath& step) : StepDialog(step, Ui::SbTraceSampleMathUi(step))
    {}
};

void SbTraceSampleMath::EditParameters() { SbTraceSampleMathDlg(*this).exec(); }
