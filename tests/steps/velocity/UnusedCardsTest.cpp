// A card linked to a port that the step's flag or mode leaves unused is warned of at the job's start, and
// the job runs without it; a card that the step takes whatever its flag says is not.
#include "Gathers.h"
#include "steps/velocity/SbApplyLMO.h"
#include "steps/velocity/SbApplyNMO.h"
#include "steps/velocity/SbCreateVelocityField.h"

#include <gmock/gmock.h>

using namespace testing;

TEST(UnusedCards, ACardThatTheFlagLeavesUnusedIsWarnedOfAndTheConstantVelocityIsApplied)
{
    for (const bool useCard : {false, true}) {
        SCOPED_TRACE(useCard ? "card in use" : "card unused");
        TestJob job;
        job.Input(Reflection(Spread, 2000))
            .Then<SbApplyNMO>({{"UseCardVelocity", useCard}, {"ConstantMoveoutVelocity", 2000}});
        LinkVelocities(job, TwoFunctions(3000, 3000));
        const JobOutput output = RequireCompleted(job.Run(4));
        const QStringList unused = job.Console.Warnings().filter("is not used");
        // At the constant velocity the reflection is flat at 1 s; at the card's it is not.
        const std::vector<int> peaks = Peaks(output.Records[0]);
        if (useCard) {
            EXPECT_THAT(unused, IsEmpty());
            EXPECT_THAT(peaks, Not(Each(500)));
            continue;
        }
        ASSERT_EQ(unused.size(), 1) << output.Console;
        EXPECT_THAT(unused[0].toStdString(),
                    StartsWith("Apply Normal Moveout: the card 'Velocity Function' ("));
        EXPECT_THAT(unused[0].toStdString(),
                    EndsWith(") is linked to the Velocity Function input, but UseCardVelocity is off.  The "
                             "card is not used."));
        EXPECT_THAT(peaks, Each(500));
    }
}

TEST(UnusedCards, ACardThatTheModeLeavesUnusedIsWarnedOfByTheMode)
{
    TestJob job;
    job.NewFlow().Then<SbCreateVelocityField>({{"UseCakelayeredModel", true},
                                               {"NbrOfCakeLayers", 1},
                                               {"CakeDepthSample1", 0},
                                               {"CakeVelocity1", 1500.0},
                                               {"NbrOfLateralSamples", 4},
                                               {"NbrOfDepthSamples", 100},
                                               {"DepthSmoothingOperator", 0}});
    LinkVelocities(job, TwoFunctions(3000, 3000));
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_THAT(output.Samples(0, 0), Each(1500));
    EXPECT_THAT(
        job.Console.WarningText(),
        HasSubstr("is linked to the Velocity Function input, but UseCakelayeredModel is on.  The card "
                  "is not used."));
}

// Its flag only records the link.
TEST(UnusedCards, ACardThatTheStepTakesWhateverItsFlagSaysIsNotWarnedOf)
{
    TestJob job;
    job.Input(MakeGathers({.Traces = 12, .Samples = 1000, .OffsetInterval = -100},
                          [](auto& header, double time) {
                              return Ricker(time - 200 - std::abs(header.Offset) / 1.5);
                          }))
        .Then<SbApplyLMO>({{"UsingLinearVelocityCard", false}, {"LinearMoveoutVelocity", 3000}});
    LinkLinearVelocity(job, 1500);
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_THAT(Peaks(output.Records[0]), Each(100));
    EXPECT_THAT(job.Console.WarningText(), Not(HasSubstr("is not used")));
}
