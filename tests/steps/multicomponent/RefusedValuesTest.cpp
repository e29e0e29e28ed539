/*
 * Checks that the multicomponent steps turn down parameter values they cannot work with. A single
 * table pairs a step type and the settings handed to it with the message expected, and one call at
 * the end checks the whole table. A row names just the settings it changes, so a coordinate that
 * appears in a message alone, such as X2 100000.00, comes from the values left as they were.
 */
#include "steps/multicomponent/Sb3CDynamicCCPBinning.h"
#include "steps/multicomponent/SbConstantGammaStacks.h"
#include "steps/multicomponent/SbMcApplyNHNMO.h"
#include "steps/multicomponent/SbMcCcpBinning.h"
#include "steps/multicomponent/SbMcCrookedLineCcpBinning.h"
#include "steps/multicomponent/SbMcDynCrookedLineCcpBinning.h"
#include "steps/multicomponent/SbMcReceiverStatics.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(MulticomponentSteps, RefuseValuesOutsideTheirRanges)
{
    // With Y2 100000 corner 2 falls on corner 1, at (100000, 100000), and with X3 100000 corner 3
    // does; Y3 300000 moves corner 3 off corner 1 but leaves it on the line, hence the other
    // ending. The numbering rows leave the range of a 32-bit key: 2147483600 + 4000 * 1 =
    // 2147487600 is too high, and 1000 + 4000 * -1000000 = -3999999000 too low. ConstantGamma
    // takes 0, so its row needs -1.
    const Refusal cases[] = {
        {Try<SbMcCcpBinning>({{"Gamma", 0}}), "Gamma must be above 0, not 0."},
        {Try<SbMcCcpBinning>({{"InlineDimension", 0}}), "InlineDimension must be other than 0, not 0."},
        {Try<SbMcCcpBinning>({{"Y2", 100000}}),
         "corner 2 (X2 100000.00, Y2 100000.00) must lie apart from corner 1, from which it gives the inline "
         "direction"},
        {Try<SbMcCcpBinning>({{"X3", 100000}}),
         "corner 3 (X3 100000.00, Y3 100000.00) must lie off the line through corners 1 and 2, towards the "
         "side on which lines are numbered: on corner 1 it gives the grid no area"},
        {Try<Sb3CDynamicCCPBinning>({{"X3", 100000}, {"Y3", 300000}}),
         "corner 3 (X3 100000.00, Y3 300000.00) must lie off the line through corners 1 and 2, towards the "
         "side on which lines are numbered: on that line it gives the grid no area"},
        // Corner 2 lies 4000 bins from corner 1, corner 3 4000 lines.
        {Try<SbMcCcpBinning>({{"FirstCrossline", 2147483600}}),
         "FirstCrossline 2147483600 and CrosslineIncrement 1 number the location of corner 2 2147487600, "
         "beyond the largest number that a header key holds, 2147483647"},
        {Try<Sb3CDynamicCCPBinning>({{"InlineIncrement", -1000000}}),
         "FirstInline 1000 and InlineIncrement -1000000 number the line of corner 3"},
        {Try<SbMcCcpBinning>({{"CrosslineIncrement", 0}}), "CrosslineIncrement must be other than 0, not 0."},
        {Try<Sb3CDynamicCCPBinning>({{"ItsSurveyDimension", 5}}),
         "ItsSurveyDimension must be one of 2, 3, 4, not 5."},
        {Try<Sb3CDynamicCCPBinning>({{"OffsetBinSize", 0}}), "OffsetBinSize must be above 0, not 0."},
        {Try<SbMcCrookedLineCcpBinning>({{"ConstantGamma", -1}}),
         "ConstantGamma must be at least 0, not -1."},
        {Try<SbMcDynCrookedLineCcpBinning>({{"ConstantVelocity", 0}}),
         "ConstantVelocity must be above 0, not 0."},
        {Try<SbMcReceiverStatics>({{"Sigma", 0}}), "Sigma must be above 0, not 0."},
        {Try<SbMcApplyNHNMO>({{"ApplyStretchMute", true}, {"PercentStretch", -1}}),
         "PercentStretch must be above 0, not -1."},
        {Try<SbConstantGammaStacks>({{"FirstGamma", 0}}), "FirstGamma must be above 0, not 0."},
        {Try<SbConstantGammaStacks>({{"ConstantVelocity", 0}}), "ConstantVelocity must be above 0, not 0."},
        {Try<SbConstantGammaStacks>({{"ConstantVelocity", -1}}), "ConstantVelocity must be above 0, not -1."},
        {Try<SbConstantGammaStacks>({{"LineIncrement", 0}}), "LineIncrement must be above 0, not 0."},
        {Try<SbConstantGammaStacks>({{"FirstLocation", 5}, {"LastLocation", 4}}),
         "LastLocation must be at least FirstLocation, at 5, and with the other two, no more than 1000000 analysis windows on a line, not 4."},
    };
    // A further range is covered by one more row above; a reworded message or a changed limit in a
    // step has to be followed in its row here.
    ExpectRefused(cases);
}
