// Turns each gather into two traces: at every time, the intercept and the gradient of the least-squares line
// of amplitude against the squared sine of the angle of incidence.
#pragma once

#include "numerics/WorkArray.h"
#include "steps/amplitude/SbAngleAnalysis.h"

class SbAmpVsAngle : public SbAngleAnalysis
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    enum class Approximation { Shuey = 0, AkiAndRichards = 1 };

    static const StepInfo Info;

    Approximation ZoeppritzApproximation = Approximation::Shuey;
    float GardnerExponent = 0.25; ///< Only the dialog knows it.

    SbAmpVsAngle() : SbAngleAnalysis(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void GetParameters(StepParameterList& parameters) const override;
    void EditParameters() override;

private:
    /// Over the points that have entered the fit at one time.
    struct FitSums
    {
        double Count, SquaredSines, SquaredSineSquares, Amplitudes, Products;
    };

    void Describe(ParameterTable& table) override;
    void AddToFit(const SeismicTrace& trace);
    void FitInterceptGradient(std::span<double> intercepts, std::span<double> gradients) const;

    float m_smallestAngle = 0, m_largestAngle = 0; ///< Radians.
    numerics::WorkArray<FitSums> m_sums;
};
