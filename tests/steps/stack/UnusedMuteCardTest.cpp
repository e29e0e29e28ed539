// A mute card linked to a mute that mutes at its velocity is warned of at the job's start, and the job mutes
// at the velocity; a mute that takes the card says nothing.
#include "steps/auxiliary/CardSteps.h"
#include "steps/stack/SbApplyEarlyMute.h"
#include "steps/stack/SbApplyTailMute.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::IsEmpty;

// Both steps run with UsesVelocity on and off, four jobs in all, with the mute file asked for and
// linked in each. The runs without the velocity are the control: they show that the warning comes
// from the conflict and not from linking a card.
TEST(UnusedMuteCard, IsWarnedOfWhereTheMuteTakesItsVelocity)
{
    // The two cards share their keys and their one function, so only the title line put before
    // them tells an early mute from a tail mute.
    const QByteArray keysAndFunction = "Primary data sort key:    CMP line\n"
                                       "Secondary data sort key:  CMP location\n"
                                       "Tertiary data sort key:   Offset\n"
                                       "Quaternary data sort key: Undefined\n"
                                       "Record flag:              On Secondary Sort Key\n"
                                       "1\n"
                                       "1         1         1\n"
                                       "40.00     0.00\n";
    const std::pair<const char*, QByteArray> cards[] = {
        {"Apply Early Mute", "4 KAJ 3.0 Early Mute File\n" + keysAndFunction},
        {"Apply Tail Mute", "5 KAJ 3.0 Tail Mute File\n" + keysAndFunction}};
    for (const auto& [step, card] : cards) {
        // The step's name is a plain character pointer here; comparing it with a string_view
        // compares the text, where two pointers would compare addresses.
        const bool early = step == std::string_view("Apply Early Mute");
        for (const bool usesVelocity : {true, false}) {
            SCOPED_TRACE(testing::Message() << step << (usesVelocity ? ", at the velocity" : ""));
            TestJob job;
            FlowBuilder& flow =
                job.Input(MakeGathers({.Traces = 4, .Samples = 200}, [](auto&, double) { return 1.0; }));
            const Settings settings{{"UsesVelocity", usesVelocity}, {"UseMuteFile", true}};
            const QString file = job.Project.Write("Auxiliary/mute.txt", card);
            if (early)
                flow.Then<SbApplyEarlyMute>(settings).Link<SbEarlyMute>({{"FileName", file}});
            else
                flow.Then<SbApplyTailMute>(settings).Link<SbTailMute>({{"FileName", file}});
            // The job has to complete in both cases, so the unused card is a warning and not an
            // error.
            RequireCompleted(job.Run());
            const QStringList unused = job.Console.Warnings().filter("is not used");
            if (!usesVelocity) {
                EXPECT_THAT(unused, IsEmpty());
                continue;
            }
            // An assertion and not an expectation, since the lines below index the first warning.
            ASSERT_EQ(unused.size(), 1);
            EXPECT_THAT(unused[0].toStdString(), HasSubstr(QString("%1: the card ").arg(step).toStdString()));
            EXPECT_THAT(unused[0].toStdString(),
                        HasSubstr(", but UsesVelocity is on.  The card is not used."));
        }
    }
}
