#include "steps/geometry/SbCmpBin.h"
#include "steps/geometry/SbCoordinateConversion.h"
#include "steps/geometry/SbCrookedLineBinning.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/geometry/SbSimpleMarineStreamer.h"
#include "steps/geometry/SbUkooaGeometry.h"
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
TEST(GeometrySteps, RefuseValuesOutsideTheirRanges)
{
    const std::pair<std::function<JobOutput()>, const char*> cases[] = {
        {Try<SbSimpleMarineStreamer>({{"GroupInterval", 0}}), "GroupInterval must be above 0, not 0."},
        {Try<SbSimpleMarineStreamer>({{"ChannelIncrement", 0}}),
         "ChannelIncrement must be other than 0, not 0."},
        {Try<SbUkooaGeometry>({{"SourceInterval", -1}}), "SourceInterval must be above 0, not -1."},
        {Try<SbGeometry>({{"GroupInterval", 0}}), "GroupInterval must be above 0, not 0."},
        {Try<SbCrookedLineBinning>({{"LineWidth", 0}}), "LineWidth must be above 0, not 0."},
        {Try<SbCrookedLineBinning>({{"MidpointInterval", -5}}), "MidpointInterval must be above 0, not -5."},
        {Try<SbCrookedLineBinning>({{"InlineFlexPcent", -1}}), "InlineFlexPcent must be at least 0, not -1."},
        {Try<SbCmpBin>({{"ItsSurveyDimension", 4}}), "ItsSurveyDimension must be one of 2, 3, not 4."},
        {Try<SbCmpBin>({{"CoordinateDefinition", 2}}), "CoordinateDefinition must be one of 0, 1, not 2."},
        {Try<SbCmpBin>({{"CrosslineDimension", 0}}), "CrosslineDimension must be other than 0, not 0."},
        {Try<SbCoordinateConversion>({{"OutputCoordinateDefinition", 2}}),
         "OutputCoordinateDefinition must be one of 0, 1, 3, not 2."},
    };
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr(words));
    }
}
