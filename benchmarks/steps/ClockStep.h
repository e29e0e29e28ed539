// A step that looks at the clock and hands its input on untouched: one before the step that a bench
// measures and one after it give the time that the records spend in that step.
#pragma once

#include "engine/ParameterTable.h"
#include "engine/SbProcessingStep.h"

#include <chrono>

using Clock = std::chrono::steady_clock;

/// The time that records spend between the two clock steps.
struct Stopwatch
{
    Clock::time_point Started;
    Clock::duration Total{};
};

class ClockStep : public SbProcessingStep
{
public:
    static constexpr int StartCode = 9201, StopCode = 9202;

    ClockStep(const StepInfo& info, Stopwatch& stopwatch) : SbProcessingStep(info), m_stopwatch(stopwatch) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        SetOutputRule(OutputRule::PassInput);
        ProcessEmptyRecords();
        return true;
    }

    bool ProcessRecord() override
    {
        if (GetTypeCode() == StartCode)
            m_stopwatch.Started = Clock::now();
        else
            m_stopwatch.Total += Clock::now() - m_stopwatch.Started;
        return true;
    }

    void EditParameters() override {}

    /// Adds both clocks to a registry, each telling `stopwatch`.
    template <class Registry>
    static void Register(Registry& registry, Stopwatch& stopwatch)
    {
        for (const int clock : {StartCode, StopCode}) {
            registry.Add(clock, [clock, &stopwatch] {
                static constexpr StepInfo start{.Code = StartCode, .MultiThread = true};
                static constexpr StepInfo stop{.Code = StopCode, .MultiThread = true};
                return std::make_unique<ClockStep>(clock == start.Code ? start : stop, stopwatch);
            });
        }
    }

private:
    void Describe(ParameterTable&) override {}

    Stopwatch& m_stopwatch;
};

/// A step that does nothing but what the engine does for every step whose output starts as a copy of its
/// input: that copy.
class CopyStep : public SbProcessingStep
{
public:
    static constexpr StepInfo Info{.Code = 9203, .Title = "Copy", .MultiThread = true};

    CopyStep() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

private:
    void Describe(ParameterTable&) override {}
};
