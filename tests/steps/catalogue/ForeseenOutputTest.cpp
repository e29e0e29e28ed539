// What a job foresees that a step gives, before anything runs, is what the step's own start gives the
// steps after it: the kind of data, and the interval, start time and length of its traces. The job judges
// every later step against it, so a step that gave otherwise would have them judged on other traces.
#include "engine/SbProcessingStep.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/GivenDescription.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TestData Traces(float delay, float interval)
{
    TestData data =
        MakeGathers({.Records = 2, .Traces = 8, .Samples = 256, .SampleInterval = interval},
                    [](const TraceHeaderValues& header, double time) {
                        return Ricker(time - 300) + 0.1 * Noise(header.FieldFile, header.Channel, time);
                    });
    data.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
    data.Description.StartValue = delay;
    return data;
}

} // namespace

// Each step at its defaults, on traces that start at 0, after 500 ms and before 0, and at another interval.
// A step that cannot start at its defaults on such traces tells nothing, and one that says what it gives
// cannot be foreseen is not held to a prediction.
TEST(Catalogue, WhatTheJobForeseesThatAStepGivesIsWhatItsStartGives)
{
    const TestData inputs[] = {Traces(0, 4), Traces(500, 4), Traces(-100, 4), Traces(0, 2)};
    int compared = 0;
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> made = BuiltInSteps().Make(code);
        const auto* step = dynamic_cast<const SbProcessingStep*>(made.get());
        if (!step || !step->NeedsInputRecord() || step->GetInfo().Links == RequiredLinks::Output ||
            step->GetInfo().Dataset)
            continue;
        for (const TestData& input : inputs) {
            SCOPED_TRACE(testing::Message() << "step " << code << " on " << Given(input.Description));
            DatasetDescription foreseen = input.Description;
            if (!step->DescribeGiven(foreseen))
                continue;
            TestJob job;
            job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
            job.Input(input).Then(code);
            const JobOutput output = job.Run();
            if (!(output.Description.SampleInterval > 0))
                continue;
            ++compared;
            EXPECT_EQ(Given(output.Description), Given(foreseen)) << output.Console;
        }
    }
    // Most steps start at their defaults on such traces.
    EXPECT_GT(compared, 400);
}
