// Computes, from the first-arrival pick of each trace of a VSP record, the vertical one-way and two-way
// times from ground level and from the seismic reference datum, and the average, interval and RMS
// velocities down the well. Traces without a pick are left out.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedCard.h"
#include "voklib/cards/VspFirstArrivalTimes.h"

#include <atomic>

class SbVspCalculateTraveltimes : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort FirstArrivalPort = AuxiliaryPort::Card("VSP First Arrivals", 2203);
    bool IsMarineVsp = false;
    // Velocities in distance units per second; elevations and depths in distance units.
    float WeatheringVelocity = 2000;
    float ReplacementVelocity = 3500;
    float WeatheringDepth = 0;
    float FluidVelocity = 1500;
    float GroundElevation = 0;
    float KellyBushing = 0;
    float SeismicReferenceDatum = 0;
    float MeanSeaLevel = 0;

    SbVspCalculateTraveltimes();

    /// With the file of each linked first-arrival card step.
    void GetParameters(StepParameterList& parameters) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    /// Says how many traces had no pick, where some had none.
    void FinalizeJob() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    /// Where the record has got to, down the well.
    struct Running
    {
        float DatumTime = 0;
        float DepthBelowDatum = 0;
        float IntervalVelocity = 0;
        float TimeSum = 0;
        float WeightedSquares = 0;
    };

    void Describe(ParameterTable& table) override;
    void SetTimes(TraceHeaderValues& header, float pickTime, Running& running) const;
    /// Gives each key that the step writes and whose word cannot hold its value what `brought` holds,
    /// with a warning.
    void KeepUnheld(TraceHeaderValues& header, const TraceHeaderValues& brought);

    /// Of the job, over all copies.
    struct Counts
    {
        std::atomic<long long> Traces = 0;
        std::atomic<long long> Unpicked = 0;
    };

    LinkedCard<VspFirstArrivalTimes> m_picks;
    Counts* m_counts = nullptr;
};
