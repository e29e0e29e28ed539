// Removes multiples from each gather by a least-squares parabolic Radon transform: the model traces whose
// moveout at the reference offset exceeds the least multiple moveout are modelled back at the offsets of
// the live traces, and are either the output or taken from the input. An AGC may be applied before and
// removed after.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/radon_taup/RadonDemultiple.h"

class SbRadonDemultiple : public SbProcessingStep
{
public:
    enum class Result { Primaries = 101, Multiples = 102 };
    enum class StartTimes { Constant = 201, Horizon = 202 };

    static const StepInfo Info;

    // The time window and the horizon are kept for the flow and shown, but every record is processed over
    // its whole length.
    bool LimitTimes = false;
    StartTimes StartTimeType = StartTimes::Constant;
    float StartTime = 0;
    AuxiliaryPort HorizonPort = AuxiliaryPort::Card("Velocity Function", HorizonPicksCode);
    float HorizonTimeMultiplier = 1.0;
    float HorizonTaperLength = 200;

    bool DefineReference = false;
    float MaxOffset = 3000;
    bool DoAGC = false;
    float AgcLength = 500;
    float FilterLowCut = 2;
    float FilterLowPass = 5;
    float FilterHighPass = 45;
    float FilterHighCut = 65;
    float MinMoveout = -32;
    float MaxMoveout = 500;
    float MinMultipleMoveout = 100;
    bool SetNumberOfRayParameters = false;
    int NumberOfRayParameters = 200;
    Result OutputType = Result::Primaries;
    float PercentPreWhiten = 20;
    int MinLiveTraces = 5;

    SbRadonDemultiple();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void GetParameters(StepParameterList& parameters) const override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    RadonDesign m_design;
    float m_multipleOffset = 0; ///< Where MinMultipleMoveout is measured.
    int m_agcSamples = 0;
    RadonForCount m_radon;
    RadonRecordRows m_rows;
};
