/*
 * Gives the geometry steps parameter values that they must refuse and compares the messages with
 * the expected texts. Each entry of one table pairs a step and its settings with its message, and
 * a single call at the end checks them all, so a new case needs only a new entry.
 */
#include "steps/geometry/SbCmpBin.h"
#include "steps/geometry/SbCoordinateConversion.h"
#include "steps/geometry/SbCrookedLineBinning.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/geometry/SbObsPositioning.h"
#include "steps/geometry/SbSimpleMarineGeom.h"
#include "steps/geometry/SbSimpleMarineStreamer.h"
#include "steps/geometry/SbUkooaGeometry.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(GeometrySteps, RefuseValuesOutsideTheirRanges)
{
    // Most entries sit at the edge of what is allowed, such as 0 where a value must be above 0.
    // Some depend on several settings: a maximum velocity of 1400 is wrong only against the
    // minimum of 1500, and is given with CheckRange on. Corners 1 and 2 at (0, 0) and (100, 0)
    // span the line Y = 0, so a third corner at (-300, 0) encloses no area; one at (0, 0)
    // coincides with corner 1 and has its own wording. The output coordinate definition 2 lies in
    // a gap of the list 0, 1, 3, which a check of the lowest and highest value would let through.
    const Refusal cases[] = {
        {Try<SbSimpleMarineStreamer>({{"GroupInterval", 0}}),
         "GroupInterval must be above 0, and at most 10000, not 0."},
        {Try<SbSimpleMarineStreamer>({{"ChannelIncrement", 0}}),
         "ChannelIncrement must be other than 0, not 0."},
        {Try<SbSimpleMarineStreamer>({{"NumberOfChannels", 0}}),
         "NumberOfChannels must be from 1 to 16777216, not 0."},
        {Try<SbSimpleMarineStreamer>({{"NumberOfChannels", -1}}),
         "NumberOfChannels must be from 1 to 16777216, not -1."},
        {Try<SbUkooaGeometry>({{"SourceInterval", -1}}), "SourceInterval must be above 0, not -1."},
        {Try<SbGeometry>({{"GroupInterval", 0}}),
         "GroupInterval must be above 0, and wide enough that the gather index holds the class of the largest offset between the points, not 0."},
        {Try<SbCrookedLineBinning>({{"LineWidth", 0}}), "LineWidth must be above 0, not 0."},
        {Try<SbCrookedLineBinning>({{"MidpointInterval", -5}}), "MidpointInterval must be above 0, not -5."},
        {Try<SbCrookedLineBinning>({{"InlineFlexPcent", -1}}), "InlineFlexPcent must be at least 0, not -1."},
        {Try<SbCmpBin>({{"ItsSurveyDimension", 4}}), "ItsSurveyDimension must be one of 2, 3, not 4."},
        {Try<SbCmpBin>({{"CoordinateDefinition", 2}}), "CoordinateDefinition must be one of 0, 1, not 2."},
        {Try<SbCmpBin>({{"CrosslineDimension", 0}}), "CrosslineDimension must be other than 0, not 0."},
        {Try<SbCmpBin>({{"X1", 0}, {"Y1", 0}, {"X2", 100}, {"Y2", 0}, {"X3", -300}, {"Y3", 0}}),
         "corner 3 (X3 -300.00, Y3 0.00) must lie off the line through corners 1 and 2, towards the side on "
         "which lines are numbered: on that line it gives the grid no area"},
        {Try<SbCmpBin>({{"X1", 0}, {"Y1", 0}, {"X2", 100}, {"Y2", 0}, {"X3", 0}, {"Y3", 0}}),
         "corner 3 (X3 0.00, Y3 0.00) must lie off the line through corners 1 and 2, towards the side on "
         "which lines are numbered: on corner 1 it gives the grid no area"},
        {Try<SbSimpleMarineGeom>({{"NumberOfChannels", 0}}),
         "NumberOfChannels must be from 1 to 16777216, not 0."},
        {Try<SbSimpleMarineGeom>({{"NumberOfChannels", -1}}),
         "NumberOfChannels must be from 1 to 16777216, not -1."},
        {Try<SbObsPositioning>({{"CheckRange", true}, {"MinimumVelocity", 1500}, {"MaximumVelocity", 1400}}),
         "MaximumVelocity must be at least MinimumVelocity, at 1500, not 1400."},
        {Try<SbCoordinateConversion>({{"OutputCoordinateDefinition", 2}}),
         "OutputCoordinateDefinition must be one of 0, 1, 3, not 2."},
    };
    // The texts are written out in full, limits included, so whoever changes a range or the
    // wording of a message in a step has to change its entry above as well.
    ExpectRefused(cases);
}
