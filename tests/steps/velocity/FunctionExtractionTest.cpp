/*
 * Runs SbExtractFunctions on a field of three CMPs and checks the card file it writes, then the
 * cases in which it must fail. GammaField supplies values known at any time, and AllLocations the
 * settings that select its three locations. The output card is linked to the step like an input
 * card, so a test chooses the file, reads it back or blocks it. Refusals are recognised by their
 * text in the job's console.
 */
#include "Gathers.h"
#include "steps/velocity/SbExtractFunctions.h"

#include <QDir>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// Three CMPs of line 1, whose values rise from 2 at 0 ms to 3 at 1 s.
TestData GammaField()
{
    // 251 samples at 4 ms end exactly at 1000 ms, where the value is 3.
    TestData data = MakeGathers({.Records = 1, .Traces = 3, .Samples = 251, .SampleInterval = 4},
                                [](auto&, double time) { return 2 + time / 1000; });
    return data.Change([](SeismicTrace& trace) {
        trace.Header.CmpLocation = trace.Header.Cmp = static_cast<float>(trace.Header.Channel);
    });
}

Settings AllLocations(Settings settings = {})
{
    // Put in front of the caller's settings so that a caller's value for the same name comes later
    // and prevails, as the case with a LocationIncrement of 0 needs.
    settings.insert(settings.begin(), {{"FirstLocation", 1}, {"LastLocation", 3}, {"LocationIncrement", 1}});
    return settings;
}

} // namespace

TEST(FunctionExtraction, AGammaCardKeepsItsKindAndValues)
{
    TestJob job;
    const QString path = job.Project.Path("Auxiliary/gammas.txt");
    job.Input(GammaField())
        .Then<SbExtractFunctions>(AllLocations({{"UseFileVelocity", false},
                                                {"UseFileGamma", true},
                                                {"UseKneePoints", false},
                                                {"RegularInterval", 500}}))
        .Link<SbGammaFunction>({{"FileName", path}});
    RequireCompleted(job.Run(2));
    EXPECT_TRUE(job.Console.Warnings().isEmpty());
    EXPECT_TRUE(job.Project.Read("Auxiliary/gammas.txt").startsWith("15 KAJ 3.0 Gamma File"));

    // Read back through the card class, so the file has to be valid as a whole and not only in its
    // heading. An interval of 500 ms takes the values at 0, 500 and 1000 ms: 2, 2.5 and 3.
    GammaCard card(&job.Console, path);
    ASSERT_TRUE(card.Load());
    ASSERT_EQ(card.FunctionCount(), 3);
    std::vector<double> values;
    for (const SeismicPick& row : card.FunctionRows(2))
        values.push_back(row.Attribute);
    EXPECT_THAT(values, ElementsAre(2, 2.5, 3));
}

TEST(FunctionExtraction, ASaveThatFailsFailsTheJob)
{
    TestJob job;
    const QString path = job.Project.Write("Auxiliary/velocities.txt", "");
    // A directory that is not empty stands where the backup of the existing card would go, so no
    // file can take its place. The card itself must exist beforehand, or there would be nothing to
    // back up.
    ASSERT_TRUE(QDir().mkpath(path + ".bak/blocked"));
    job.Input(GammaField())
        .Then<SbExtractFunctions>(AllLocations())
        .Link<SbVelocityFunction>({{"FileName", path}});
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("no backup could be made"));
}

TEST(FunctionExtraction, RefusesWhatWouldNeverEndOrSelectNothing)
{
    // The field is sampled at 4 ms, so an interval of 1 ms lies below the limit of 2 ms. FirstLine
    // is 1 by default, which puts a LastLine of 0 before it.
    const std::pair<Settings, const char*> cases[] = {
        {{{"UseKneePoints", false}, {"RegularInterval", 1}}, "less than half the sample interval"},
        {{{"LocationIncrement", 0}}, "LocationIncrement must be above 0"},
        {{{"LineIncrement", -1}}, "LineIncrement must be above 0"},
        {{{"LastLine", 0}},
         "LastLine must be at least FirstLine, at 1, and with the other two, no more than 10000000 lines, not 0"},
        {{{"LastLine", 1e9}},
         "the line range holds too many lines: FirstLine 1 to LastLine 1000000000 in steps of LineIncrement 1"},
        {{{"UseFileVelocity", false}}, "An output card format parameter file must be specified"},
    };
    for (const auto& [settings, text] : cases) {
        TestJob job;
        job.Input(GammaField()).Then<SbExtractFunctions>(AllLocations(settings));
        // An empty card is enough for output. With it linked, the failure comes from the setting
        // under test and not from a missing card.
        LinkVelocities(job, NumberLines({{0}}));
        EXPECT_TRUE(job.Run().Failed()) << text;
        EXPECT_THAT(job.Console.ErrorText(), HasSubstr(text));
        EXPECT_THAT(job.Console.BlankError(), IsEmpty()) << text;
    }
}

TEST(FunctionExtraction, NamesThePortThatLacksItsCard)
{
    TestJob job;
    job.Input(GammaField()).Then<SbExtractFunctions>(AllLocations());
    EXPECT_TRUE(job.Run().Failed());
    // One message carries both parts: the port that lacks its card, and what has to be specified.
    EXPECT_THAT(job.Console.ErrorText(),
                HasSubstr("Extract Functions: the \"Velocity Function\" port is switched on, but no card is "
                          "linked to it.  An output card format parameter file must be specified."));
    EXPECT_THAT(job.Console.BlankError(), IsEmpty());
}

TEST(FunctionExtraction, OnlyALimitThatIsOnMustTakeInTheLines)
{
    TestData field = GammaField();
    RangeLimit& lines = field.Description.RangeLimits[0];
    lines = {.Minimum = 2, .Maximum = 5};
    TestJob job;
    job.Input(field).Then<SbExtractFunctions>(AllLocations());
    LinkVelocities(job, NumberLines({{0}}));
    RequireCompleted(job.Run());

    // The same job and the same limits as before: only the switch differs, so it alone causes the
    // failure.
    job.InputData.Description.RangeLimits[0].Limited = true;
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("range of input data lines input is insufficient"));
}
