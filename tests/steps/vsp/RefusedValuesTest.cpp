#include "steps/vsp/SbVspCalculateTraveltimes.h"
#include "steps/vsp/SbVspCdpTransform.h"
#include "steps/vsp/SbVspCorridorStack.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <functional>

using testing::HasSubstr;

namespace {

template <class Step>
std::function<JobOutput()> Try(const Settings& settings)
{
    return [settings] {
        return TryStep<Step>(
            MakeGathers({.Traces = 4}, [](auto&, double time) { return Ricker(time - 300); }), settings);
    };
}

} // namespace

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(VspSteps, RefuseValuesOutsideTheirRanges)
{
    const std::pair<std::function<JobOutput()>, const char*> cases[] = {
        {Try<SbVspCalculateTraveltimes>({{"WeatheringVelocity", 0}}),
         "WeatheringVelocity must be above 0, not 0."},
        {Try<SbVspCalculateTraveltimes>({{"IsMarineVsp", true}, {"FluidVelocity", -1}}),
         "FluidVelocity must be above 0, not -1."},
        {Try<SbVspCdpTransform>({{"BinSize", 0}}), "BinSize must be above 0, not 0."},
        {Try<SbVspCdpTransform>({{"OutputSampleInterval", -2}}),
         "OutputSampleInterval must be above 0, not -2."},
        {Try<SbVspCorridorStack>({{"NumberOfDuplicateTraces", -1}}),
         "NumberOfDuplicateTraces must be at least 0, not -1."},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", -1}}), "WindowSamples must be at least 0, not -1."},
    };
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr(words));
    }
}
