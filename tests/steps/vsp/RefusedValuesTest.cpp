#include "steps/vsp/SbVspCalculateTraveltimes.h"
#include "steps/vsp/SbVspCdpTransform.h"
#include "steps/vsp/SbVspCorridorStack.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(VspSteps, RefuseValuesOutsideTheirRanges)
{
    const Refusal cases[] = {
        {Try<SbVspCalculateTraveltimes>({{"WeatheringVelocity", 0}}),
         "WeatheringVelocity must be above 0, not 0."},
        {Try<SbVspCalculateTraveltimes>({{"IsMarineVsp", true}, {"FluidVelocity", -1}}),
         "FluidVelocity must be above 0, not -1."},
        {Try<SbVspCdpTransform>({{"BinSize", 0}}), "BinSize must be above 0, not 0."},
        {Try<SbVspCdpTransform>({{"OutputSampleInterval", -2}}),
         "OutputSampleInterval must be above 0, not -2."},
        {Try<SbVspCorridorStack>({{"NumberOfDuplicateTraces", -1}}),
         "NumberOfDuplicateTraces must be at least 0, not -1."},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", -1}}),
         "WindowSamples must be from 0 to 16777216, not -1."},
        // A count bounded as every count is, so that no work array is sized past what an int holds.
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", 2147483647}}),
         "WindowSamples must be from 0 to 16777216, not 2147483647."},
    };
    ExpectRefused(cases);
}
