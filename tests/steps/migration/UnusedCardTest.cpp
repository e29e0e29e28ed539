// A velocity card linked to a migration whose flag leaves the card unused is warned of at the job's start,
// and the migration runs at its constant velocity; with the flag on, or without a card, nothing is said.
#include "StackedDiffraction.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "support/cards/CardFiles.h"

#include <gmock/gmock.h>

using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace {

/// 3000 m/s everywhere; the diffraction's velocity is 2000 m/s.
QString FastCard(TestJob& job)
{
    // Two equal points, at 0 and at 4000, make the card a constant function.
    return job.Project.Write("Auxiliary/v.txt",
                             CardHead("13 KAJ 3.0 Interval Velocity File", "CMP") +
                                 NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 3000}, {4000, 3000}}));
}

// The step is a type argument, so the caller chooses between two instantiations at run time. The
// job comes by reference because the caller reads the warnings from its console after the run.
template <class Step>
JobOutput Migrate(TestJob& job, const Settings& settings, bool linksCard)
{
    job.Input(Diffraction(101, 50, 0.4)).Then<Step>(settings);
    if (linksCard)
        job.Flow.Link<SbVelocityFunction>({{"FileName", FastCard(job)}});
    return RequireCompleted(job.Run());
}

} // namespace

TEST(UnusedCard, IsWarnedOfForEitherMigrationWhoseFlagIsOffAndTheConstantVelocityMigrates)
{
    // Each row pairs a step with the flag that turns its velocity input on, and with settings that
    // fix 2000 m/s, the velocity at which the diffraction focuses.
    const struct
    {
        const char* Step;
        bool Stolt;
        const char* Flag;
        Settings Constant;
    } migrations[] = {
        {"Stolt Migration",
         true,
         "UseAuxiliaryVelocity",
         {{"BackgroundVelocity", 2000}, {"StretchFactor", 1}}},
        {"Phase Shift Migration", false, "UseFileVelocity", {{"ConstantVelocity", 2000}}},
    };
    for (const auto& [name, stolt, flag, constant] : migrations) {
        for (const bool inUse : {false, true}) {
            // Two migrations, two flag states and two card states make eight runs, of which the
            // two with the flag off and a card must warn.
            for (const bool linksCard : {true, false}) {
                SCOPED_TRACE(testing::Message() << name << (inUse ? ", flag on" : ", flag off")
                                                << (linksCard ? ", card" : ", no card"));
                // A copy, since the flag is appended to it and the row's settings serve four runs.
                Settings settings = constant;
                settings.emplace_back(flag, inUse);
                // A new job for each run keeps the warnings of one out of the count of the next.
                TestJob job(SurveyType::TwoD);
                const JobOutput image = stolt ? Migrate<SbStoltMigration>(job, settings, linksCard)
                                              : Migrate<SbPhaseShftMig>(job, settings, linksCard);
                const QStringList unused = job.Console.Warnings().filter("is not used");
                // Leaving here also skips the focus check, which holds for the constant 2000 m/s
                // and not for the 3000 m/s of a card in use.
                if (inUse || !linksCard) {
                    EXPECT_THAT(unused, IsEmpty());
                    continue;
                }
                // This must stop the test on failure, because unused[0] is read next and an empty
                // list has no such element.
                ASSERT_EQ(unused.size(), 1) << image.Console;
                EXPECT_THAT(
                    unused[0].toStdString(),
                    StartsWith(QString("%1: the card 'Velocity Function' (").arg(name).toStdString()));
                EXPECT_THAT(
                    unused[0].toStdString(),
                    EndsWith(QString(") is linked to the Velocity Function input, but %1 is off.  The "
                                     "card is not used.")
                                 .arg(flag)
                                 .toStdString()));
                // The card's 3000 m/s would leave the diffraction's 2000 m/s unfocused.
                ExpectFocus(image, 50, 100, 3);
                if (stolt) {
                    EXPECT_THAT(image.Console, HasSubstr("Constant velocity Stolt migration"));
                }
            }
        }
    }
}
