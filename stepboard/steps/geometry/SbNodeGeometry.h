// Gives each trace of autonomous-node recordings the node that was deployed when it was recorded, from a
// deployment table that the step carries: source line 100 and the node's number as source location.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/KilledTraces.h"

#include <span>

class SbNodeGeometry : public SbProcessingStep
{
public:
    static const StepInfo Info;

    /// One deployment, its window widened by 2 seconds at both ends.
    struct Deployment
    {
        int Node = 0;
        long long Start = 0; ///< Seconds from the start of day 0 of a day number.
        long long End = 0;
    };

    SbNodeGeometry();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

    /// The table's rows, in order of their windows.
    static std::span<const Deployment> Deployments();
    /// Day numbers are year x 1000 + day of the year; times hhmmss.
    static long long Moment(int dayNumber, int hours, int minutes, int seconds);

private:
    void Describe(ParameterTable&) override {}

    KilledTraces m_killed;
};
