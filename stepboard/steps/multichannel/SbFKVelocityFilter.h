// Rejects or passes the fan of apparent velocities between two velocities in the F-K spectrum of each
// record, on both wavenumber sides or on one. An AGC may be applied before and removed after.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/multichannel/FkPanel.h"

class SbFKVelocityFilter : public SbProcessingStep
{
public:
    enum class Sides { Double = 0, Positive = 1, Negative = 2 };
    enum class Zone { Reject = 0, Pass = 1 };
    enum class Taper { Hanning = 0, Blackman = 1, Hamming = 2, None = 3 };

    static const StepInfo Info;

    float UserTraceSpacing = 25;
    float MinimumVelocity = 200;
    float MaximumVelocity = 1500;
    int TaperLength = 10;
    int SpecifyTraceSpacing = 0;
    Sides VelocityType = Sides::Double;
    Zone FilterType = Zone::Reject;
    Taper TaperType = Taper::Hanning;
    bool DoAGC = false;
    float AgcLength = 500;

    SbFKVelocityFilter() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void ApplyPositiveFan(FkPanel& panel) const;
    void ApplyNegativeFan(FkPanel& panel) const;
    void ApplyFan(FkPanel& panel, int column, int wavenumberIndex) const;

    float m_traceSpacing = 1;
    FkTimeAxis m_axis;
    FkPanel m_panel; ///< This worker's, kept from record to record.
};
