// Shifts every trace of a VSP record so that its first arrival moves to a reference time: a constant, the
// pick itself, or a vertical one-way or two-way time from ground level or the datum. The trace's static time
// keeps its net shift from the recorded times, the earlier shifts with this one.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Phase.h"
#include "steps/kit/TraceShifter.h"

class SbVspApplyTraveltimeCorrections : public SbProcessingStep
{
public:
    enum class Reference {
        ConstantTime = 0,
        DirectArrival = 1,
        OneWayFromGround = 2,
        OneWayFromDatum = 3,
        TwoWayFromGround = 4,
        TwoWayFromDatum = 5,
    };

    static const StepInfo Info;

    numerics::ShiftMode CoarseOrFineGrained = numerics::ShiftMode::Fractional;
    bool ApplyNegativeStatic = false;
    float BulkShift = 100; ///< ms; with ConstantTime, the time to which the first arrivals move.
    Reference CorrectionType = Reference::ConstantTime;

    SbVspApplyTraveltimeCorrections() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

    /// The delay, in milliseconds, that brings the trace's first arrival to its reference time.
    double ShiftOf(const TraceHeaderValues& header) const;

private:
    void Describe(ParameterTable& table) override;

    TraceShifter m_shifter;
};
