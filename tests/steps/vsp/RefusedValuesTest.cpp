/*
 * Checks the limits that the VSP steps put on their parameters, from both sides. One table pairs
 * each refused setting with the message it must give, the next holds neighbouring values that must
 * run, and a last test reads the limit from the parameter table itself. A change to a range
 * therefore usually touches both tables.
 */
#include "engine/ParameterTable.h"
#include "steps/vsp/SbVspCalculateTraveltimes.h"
#include "steps/vsp/SbVspCdpTransform.h"
#include "steps/vsp/SbVspCorridorStack.h"
#include "steps/vsp/SbVspDecon.h"
#include "steps/vsp/SbVspExtractCorridor.h"
#include "steps/vsp/SbVspGeometry.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(VspSteps, RefuseValuesOutsideTheirRanges)
{
    // Some limits depend on other settings, so those cases set them too: FluidVelocity is tested
    // with IsMarineVsp on, and the velocity band with FilterMethod 2. Equal velocities are refused
    // like reversed ones, as the band between them is empty. The count 16777216 is inside its own
    // range, but times 500 samples it makes 8388608000, over the 268435456 allowed and too large
    // for 32 bits; 536870 traces would be the most. A corridor of 1 ms is above 0, yet shorter
    // than the 2 ms between samples.
    const Refusal cases[] = {
        {Try<SbVspCalculateTraveltimes>({{"WeatheringVelocity", 0}}),
         "WeatheringVelocity must be above 0, not 0."},
        {Try<SbVspCalculateTraveltimes>({{"IsMarineVsp", true}, {"FluidVelocity", -1}}),
         "FluidVelocity must be above 0, not -1."},
        {Try<SbVspCdpTransform>({{"BinSize", 0}}), "BinSize must be above 0, not 0."},
        {Try<SbVspCdpTransform>({{"OutputSampleInterval", -2}}),
         "OutputSampleInterval must be above 0, and at most 32.767, not -2."},
        {Try<SbVspCorridorStack>({{"NumberOfDuplicateTraces", -1}}),
         "NumberOfDuplicateTraces must be from 0 to 16777216, and few enough that a record of as many traces of "
         "the input's length holds at most 268435456 samples, not -1."},
        {Try<SbVspCorridorStack>({{"NumberOfDuplicateTraces", 16777216}}),
         "NumberOfDuplicateTraces 16777216 of traces of the input's 500 samples make a record of 16777216 "
         "traces of 500 samples"},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", -1}}),
         "WindowSamples must be from 2 to 999, not -1."},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", 1}}),
         "WindowSamples must be from 2 to 999, not 1."},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", 1000}}),
         "WindowSamples must be from 2 to 999, not 1000."},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", 2147483647}}),
         "WindowSamples must be from 2 to 999, not 2147483647."},
        {Try<SbVspWavefieldSeparation>({{"FilterMethod", 2}, {"MinVelocity", 0}, {"MaxVelocity", 0}}),
         "MaxVelocity must be above MinVelocity, at 0, not 0."},
        {Try<SbVspWavefieldSeparation>({{"FilterMethod", 2}, {"MinVelocity", 900}, {"MaxVelocity", 400}}),
         "MaxVelocity must be above MinVelocity, at 900, not 400."},
        {Try<SbVspWavefieldSeparation>({{"FilterMethod", 2}, {"MinVelocity", -400}}),
         "MinVelocity must be at least 0, not -400."},
        {Try<SbVspDecon>({{"PrewhitenPercent", -50}}), "PrewhitenPercent must be at least 0, not -50."},
        {Try<SbVspGeometry>({{"NominalSpacing", 0}}), "NominalSpacing must be above 0, not 0."},
        {Try<SbVspGeometry>({{"NominalSpacing", -25}}), "NominalSpacing must be above 0, not -25."},
        {Try<SbVspCorridorStack>({{"CorridorLength", -100}}), "CorridorLength must be above 0"},
        {Try<SbVspExtractCorridor>({{"CorridorLength", 0}}), "CorridorLength must be above 0"},
        {Try<SbVspExtractCorridor>({{"CorridorLength", 1}}), "CorridorLength of 1 ms holds no samples"},
    };
    // Each Try has already run by now, while the table was being built; this only compares the
    // outcomes.
    ExpectRefused(cases);
}

// Beside the refused values: a band, a filter and a corridor that mean something run, and a code out of
// the list says how it is read.
TEST(VspSteps, TakeTheValuesBesideTheRefusedOnes)
{
    // Where a range has two ends, both are taken: WindowSamples 2 and 999 run, while 1 and 1000
    // are refused above. An unknown code does not stop the job but falls back to a default and
    // says so. 1000 duplicates make 500000 samples, well under the limit.
    const Taken cases[] = {
        {Try<SbVspWavefieldSeparation>({{"FilterMethod", 2}, {"MinVelocity", 0}, {"MaxVelocity", 900}}), ""},
        // The median reads no velocity, the f-k filter no window.
        {Try<SbVspWavefieldSeparation>({{"FilterMethod", 1}, {"MinVelocity", 0}, {"MaxVelocity", 0}}), ""},
        {Try<SbVspWavefieldSeparation>({{"FilterMethod", 2}, {"WindowSamples", 1}}), ""},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", 2}}), ""},
        {Try<SbVspWavefieldSeparation>({{"WindowSamples", 999}}), ""},
        {Try<SbVspWavefieldSeparation>({{"FilterMethod", 7}}),
         "FilterMethod 7 is no filter's code: the median, 1, is used"},
        {Try<SbVspWavefieldSeparation>({{"SubtractionMethod", -1}}),
         "SubtractionMethod -1 is no subtraction's code: the scaled subtraction, 1, is used"},
        {Try<SbVspCorridorStack>({{"CorridorLength", 2}}), ""},
        {Try<SbVspCorridorStack>({{"NumberOfDuplicateTraces", 1000}}), ""},
        {Try<SbVspDecon>({{"PrewhitenPercent", 0}}), ""},
    };
    ExpectTaken(cases);
}

// A row that only a mode reads says so on its page.
TEST(VspSteps, APageSaysWhenARowIsRead)
{
    // No job is needed, since a step that has just been constructed can already describe its
    // parameters.
    SbVspCalculateTraveltimes traveltimes;
    const ParameterTable table = traveltimes.Parameters();
    const auto fluid =
        std::ranges::find(table.Entries(), QString("FluidVelocity"), &ParameterTable::Entry::Name);
    // Must stop the test, because the line after it dereferences the iterator.
    ASSERT_NE(fluid, table.Entries().end());
    // The text gives the range and then the condition, which matches the refusal above that needed
    // IsMarineVsp on.
    EXPECT_EQ(fluid->Takes(), "above 0, with IsMarineVsp on");
}
