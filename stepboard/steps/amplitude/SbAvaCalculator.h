// Combines each CMP's intercept trace A and gradient trace B, as SbAmpVsAngle makes them, into one attribute.
#pragma once

#include "engine/SbProcessingStep.h"

#include <map>

class SbAvaCalculator : public SbProcessingStep
{
public:
    enum class Attribute {
        Intercept = 0,
        Gradient = 1,
        Product = 2,
        Quotient = 3,
        SignedGradient = 4,
        HalfSum = 5,
        HalfDifference = 6,
        Rotation = 7
    };

    static const StepInfo Info;

    Attribute AttributeType = Attribute::Product;
    double RotationAngleInDegrees = 0;

    SbAvaCalculator() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void EditParameters() override;

private:
    /// The traces of one CMP, in the order of the record.
    using AvaTraceGroup = std::vector<const SeismicTrace*>;

    void Describe(ParameterTable& table) override;
    void AddToGroup(const SeismicTrace& trace);
    void CombinePair(const SeismicTrace& first, const SeismicTrace& second);
    float AttributeOf(float intercept, float gradient) const;
    static float GradientBySignOfIntercept(float intercept, float gradient);
    float RotateInterceptGradient(float intercept, float gradient) const;

    std::map<std::pair<int, int>, AvaTraceGroup> m_groups; ///< By CMP line and location.
    float m_cosine = 1, m_sine = 0;
    bool m_metTraces = false; ///< The step runs on one worker.
    bool m_madeTrace = false;
};
