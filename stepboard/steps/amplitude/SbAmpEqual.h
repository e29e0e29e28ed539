// Scales each trace, or each record as a whole, to a given RMS amplitude in one time window, and clips the
// result. Dead traces are zeroed.
#pragma once

#include "engine/SbProcessingStep.h"

class SbAmpEqual : public SbProcessingStep
{
public:
    enum class Scope { Trace = 0, Record = 1 };

    static const StepInfo Info;

    float WindowStart = 0;
    float WindowLength = 1000;
    float RmsLevel = 20000;
    float Clipping = 32767;
    Scope Method = Scope::Trace;
    bool ApplyMoveout = true;
    float MoveoutVelocity = 7000;

    SbAmpEqual() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    double WindowPower(std::span<const float> samples, const TraceHeaderValues& header);
    void WarnOfAWindowOutsideTheTraces();
    float RecordRms();

    int m_windowSamples = 0;
};
