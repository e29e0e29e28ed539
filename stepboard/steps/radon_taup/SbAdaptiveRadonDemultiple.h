// Removes multiples from each gather by a least-squares parabolic Radon transform and a subtraction of
// chosen strength: the model traces below the least multiple moveout are modelled back as primaries, and a
// share of the input less them is the multiple estimate, which can be limited to times below a start time.
// The moveouts may be given as velocities, converted at each record's largest offset.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraceAxis.h"
#include "steps/radon_taup/RadonDemultiple.h"

class SbAdaptiveRadonDemultiple : public SbProcessingStep
{
public:
    enum class Result { Primaries = 101, Multiples = 102 };
    enum class StartTimes { Constant = 201, Horizon = 202 };

    static const StepInfo Info;

    bool LimitTimes = false;
    StartTimes StartTimeType = StartTimes::Constant;
    float StartTime = 0;
    /// Kept for the flow, with the horizon's multiplier; no horizon is read.
    AuxiliaryPort HorizonPort = AuxiliaryPort::Card("Velocity Function", HorizonPicksCode);
    float HorizonTimeMultiplier = 1.0;
    float TaperLength = 200;
    bool DefineReference = false;
    float MaxOffset = 3000;
    bool DoAGC = false;
    float AgcLength = 500;
    float FilterLowCut = 2;
    float FilterLowPass = 5;
    float FilterHighPass = 45;
    float FilterHighCut = 65;
    bool UseDifferentialMoveout = true;
    float MinMoveout = -200;
    float MaxMoveout = 1800;
    float MinMultipleMoveout = 200;
    float ReferenceTime = 1.0;
    bool UseVelocity = false;
    float MinMoveoutVelocity = -8000;
    float MaxMoveoutVelocity = 8000;
    float MinMultipleMoveoutVelocity = 1000;
    bool SetNumberOfRayParameters = true;
    int NumberOfRayParameters = 200;
    Result OutputType = Result::Primaries;
    float PercentAddBack = 100;
    float PercentPreWhiten = 20;
    int MinLiveTraces = 5;

    SbAdaptiveRadonDemultiple();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void GetParameters(StepParameterList& parameters) const override;
    void EditParameters() override;

private:
    struct Moveouts
    {
        float Least, Greatest, LeastMultiple; ///< ms
    };

    void Describe(ParameterTable& table) override;
    Moveouts RecordMoveouts(float largestOffset) const;

    RadonDesign m_design;
    float m_multipleOffset = 0;
    int m_agcSamples = 0;
    /// The weight of the multiple estimate along the trace; empty for none.
    void PlaceTimeWeights(const TraceAxis& axis);

    int m_taperSamples = 1;
    std::vector<float> m_timeWeights; ///< On m_weightAxis.
    TraceAxis m_weightAxis;
    RadonForCount m_radon;
    RadonRecordRows m_rows;
};
