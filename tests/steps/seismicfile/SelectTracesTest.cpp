/*
 * Runs SbSelectTraces over small gathers, where traces that are not selected are killed but stay
 * in their records. A selection is a list of rows with three levels, each a header key and a range
 * that includes its ends. A trace lives on if some row holds for it, and within a row the levels
 * that have a key must agree. Rows turns such a list into settings, and LiveTraces runs them and
 * returns the first samples of the survivors.
 */
#include "FileJob.h"
#include "steps/seismicfile/SbSelectTraces.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/Refusals.h"
#include "support/widgets/Driver.h"
#include "voklib/cards/EditCard.h"

using enum TraceHeaderKey;

namespace {

struct Range
{
    TraceHeaderKey Key = None;
    double Start = 0, Stop = 0;
};

// Names count rows from 1, while the level indexes SortLevelNames from 0: the first level of row 2
// gives PrimaryHeader2, PrimaryRangeStart2 and PrimaryRangeStop2. Levels left out of the braces
// are written as None with the range 0 to 0.
Settings Rows(const std::vector<std::array<Range, 3>>& rows)
{
    Settings settings = {{"NumberOfRows", int(rows.size())}};
    for (int number = 1; const auto& row : rows) {
        for (int level = 0; const Range& range : row) {
            const auto name = [&](const char* part) {
                return QString(SortLevelNames[level]) + part + QString::number(number);
            };
            settings.insert(settings.end(), {{name("Header"), range.Key},
                                             {name("RangeStart"), range.Start},
                                             {name("RangeStop"), range.Stop}});
            ++level;
        }
        ++number;
    }
    return settings;
}

std::vector<double> LiveTraces(const Settings& rows)
{
    JobOutput output = RunStep<SbSelectTraces>(FileJob::Gathers(3, 3), rows);
    EXPECT_THAT(TraceCounts(output), ElementsAre(3, 3, 3));
    // The counts are checked before this, while the killed traces are still there. A trace is
    // taken out only if both header words are 34, so one marked in a single word would show up in
    // the result.
    for (SeismicRecord& record : output.Records)
        record.RemoveTracesIf([](const SeismicTrace& trace) {
            return trace.Header.TraceType == 34 && trace.Header.UserDefined6 == 34;
        });
    return FirstSamples(output);
}

} // namespace

TEST(SelectTraces, KeepsTheTracesForWhichSomeRowHolds)
{
    EXPECT_THAT(LiveTraces(Rows({})), ElementsAre());
    // The first row has no key at its primary level and so selects nothing, although its secondary
    // range covers the three channels.
    EXPECT_THAT(LiveTraces(Rows({{{{}, {Channel, 1, 3}}}, {{{FieldFile, 9, 9}}}})), ElementsAre());
    EXPECT_THAT(LiveTraces(Rows({{{{FieldFile, 1.5, 2}}}})), ElementsAre(201, 202, 203));
    // A level of no key between two others is passed over: field files 1 and 2 at offset 100 give
    // 102 and 202. The second row adds channel 3 of field file 3.
    EXPECT_THAT(LiveTraces(Rows(
                    {{{{FieldFile, 1, 2}, {}, {Offset, 100, 100}}}, {{{Channel, 3, 3}, {FieldFile, 3, 9}}}})),
                ElementsAre(102, 202, 303));
    EXPECT_THAT(TryStep<SbSelectTraces>(FileJob::Gathers(1, 1), {{"NumberOfRows", 1}}).Console,
                HasSubstr("the flow gives fewer"));
}

// A job of which no live trace lies in a range says so, naming the step; one that keeps a trace says nothing.
TEST(SelectTraces, AJobThatKeepsNoTraceSaysWhy)
{
    const auto console = [](const Settings& rows) {
        return RunStep<SbSelectTraces>(FileJob::Gathers(3, 3), rows, 2).Console;
    };
    EXPECT_THAT(
        console(Rows({{{{FieldFile, 9, 9}}}})),
        HasSubstr("Select List of Traces: every live trace of the job (9) was killed: no trace's header "
                  "values lie in any of the listed ranges"));
    EXPECT_THAT(console(Rows({{{{FieldFile, 3, 3}}}})), Not(HasSubstr("every live trace")));
}

// A crossed range at a level with a key would keep nothing; at a level of no key it is not read.
TEST(SelectTraces, RefusesACrossedRangeOfAKey)
{
    const Refusal refused[] = {
        {[] {
             return TryStep<SbSelectTraces>(FileJob::Gathers(1, 3), Rows({{{{FieldFile, 20, 10}}}}));
         },
         "Select List of Traces: PrimaryRangeStop1 must be at least PrimaryRangeStart1, at 20, not 10"},
        {[] {
             return TryStep<SbSelectTraces>(FileJob::Gathers(1, 3),
                                            Rows({{{{FieldFile, 1, 1}, {}, {Channel, 3, 1}}}}));
         },
         "TertiaryRangeStop1 must be at least TertiaryRangeStart1, at 3, not 1"},
    };
    ExpectRefused(refused);
    const Taken taken[] = {
        {[] {
             return TryStep<SbSelectTraces>(FileJob::Gathers(1, 3), Rows({{{{FieldFile, 1, 1}}}}));
         },
         ""},
        {[] {
             return TryStep<SbSelectTraces>(FileJob::Gathers(1, 3),
                                            Rows({{{{FieldFile, 1, 1}, {None, 3, 1}}}}));
         },
         ""},
    };
    ExpectTaken(taken);
}

// A code that is no key would select by no key at all.
TEST(SelectTraces, RefusesAKeyCodeThatIsNoKey)
{
    for (const int code : {999, -1}) {
        const JobOutput output =
            TryStep<SbSelectTraces>(FileJob::Gathers(1, 3), Rows({{{{TraceHeaderKey{code}, 1, 2}}}}));
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console,
                    HasSubstr(QString("PrimaryHeader1 must be the code of a header key, from 0 to 74, not %1")
                                  .arg(code)
                                  .toStdString()));
    }
    EXPECT_THAT(LiveTraces(Rows({{{{FieldFile, 1, 3}}}})), testing::SizeIs(9));
}

// Header values beyond 2^24 are whole numbers apart, and so are the bounds that pick them.
TEST(SelectTraces, ABoundBeyondTwoToTheTwentyFourthPicksItsOwnCmp)
{
    constexpr int FirstCmp = 150'000'001;
    TestData input = FileJob::Gathers(1, 4);
    // Channel 3 gets FirstCmp + 2. Near 150 million a 32-bit float moves in steps of 16, so
    // 150000001 to 150000004 would all round to 150000000 and the range would keep four traces
    // instead of one.
    input.Change([](SeismicTrace& trace) { trace.Header.Cmp = FirstCmp + trace.Header.Channel - 1; });
    JobOutput output = RunStep<SbSelectTraces>(input, Rows({{{{Cmp, FirstCmp + 2, FirstCmp + 2}}}}));
    std::vector<double> kept;
    for (const SeismicRecord& record : output.Records)
        for (const SeismicTrace& trace : record)
            if (!trace.Header.IsDead())
                kept.push_back(trace.Header.Cmp);
    EXPECT_THAT(kept, ElementsAre(FirstCmp + 2));

    SbSelectTraces step;
    // A whole bound is written back as an integer and one with a fraction as a float, each with
    // its full value.
    step.SetParameters({{"NumberOfRows", 1},
                        {"PrimaryHeader1", static_cast<int>(Cmp)},
                        {"PrimaryRangeStart1", FirstCmp},
                        {"PrimaryRangeStop1", FirstCmp + 0.5}});
    StepParameterList parameters;
    step.GetParameters(parameters);
    const auto written = [&](const QString& name) {
        return *std::ranges::find(parameters, name, &StepParameter::Name);
    };
    EXPECT_EQ(written("PrimaryRangeStart1").Value.toInt(), FirstCmp);
    EXPECT_EQ(written("PrimaryRangeStart1").Type, ParameterType::Integer);
    EXPECT_EQ(written("PrimaryRangeStop1").Value.toDouble(), FirstCmp + 0.5);
    EXPECT_EQ(written("PrimaryRangeStop1").Type, ParameterType::Float);
}

TEST(SelectTraces, WritesRowByRowAndKeepsFractions)
{
    SbSelectTraces step;
    // The number in a name does not choose the row: values of the same name, its number aside,
    // fill the rows in the order they come. PrimaryHeader12 is the first header, so 10 goes to row
    // 1, and PrimaryHeader after it puts 1 into row 2; the starts 2.5 and -3 fall likewise.
    // Writing numbers the rows anew.
    step.SetParameters({{"NumberOfRows", 2},
                        {"PrimaryHeader12", 10},
                        {"PrimaryRangeStart", 2.5},
                        {"PrimaryHeader", 1},
                        {"PrimaryRangeStart1", -3}});
    StepParameterList parameters;
    step.GetParameters(parameters);

    QStringList written;
    for (const StepParameter& parameter : parameters)
        written << parameter.Name + (parameter.Type == ParameterType::Integer ? "=" : "~") +
                       parameter.Value.toString();
    EXPECT_EQ(
        written.join(' '),
        "NumberOfRows=2 PrimaryHeader1=10 PrimaryRangeStart1~2.5 PrimaryHeader2=1 PrimaryRangeStart2=-3");
}

TEST(SelectTraces, TheDialogEditsAndImportsRows)
{
    FileJob job;
    TraceSelectCard card(&job.Console, job.Project.Path("Auxiliary/select.txt"));
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    for (const int channel : {24, 25}) {
        SeismicPick pick;
        pick.TraceIndex = pick.Channel = channel;
        pick.FieldFile = 1001;
        card.AddPick(pick);
    }
    ASSERT_TRUE(card.SaveWithBackup());

    for (const char* button : {"Cancel", "Ok"}) {
        ScriptedPrompts prompts;
        prompts.Paths = QStringList{job.Path("missing.txt"), job.Project.Path("Auxiliary/select.txt")};
        SbSelectTraces step;
        step.SetDefaults(&job.Console, {});
        InModalDialog([&] { step.EditParameters(); },
                      [&](const Driver& dialog) {
                          // The first DeleteRow meets an empty table. Three rows added and one
                          // deleted leave two, of which the first is then filled in by hand.
                          for (const char* click : {"DeleteRow", "AddRow", "AddRow", "AddRow", "DeleteRow"})
                              dialog.Click(click);
                          dialog.Choose("Table_0_0", TraceHeaderShortNames()[KeyCode(Offset)]);
                          dialog.Type("Table_0_1", "12.5");
                          dialog.Type("Table_0_2", "1.5e6");
                          // Two paths are prepared for three attempts: the missing file brings the
                          // error, the card brings its picks, and the third attempt adds nothing.
                          for (int attempt = 0; attempt < 3; ++attempt)
                              dialog.Click("Load");
                          QCoreApplication::processEvents();
                          SavePicture(dialog.Window(), "select-traces");
                          dialog.Click(button);
                      });
        EXPECT_THAT(job.Console.ErrorText(),
                    HasSubstr("missing.txt does not exist at the specified location"));
        // Cancel must leave the step as it was, though the dialog had taken in the rows.
        if (button == QString("Cancel")) {
            EXPECT_EQ(step.NumberOfRows, 0);
            continue;
        }
        // The typed row and one for each pick make three, so the row left blank does not remain. A
        // pick becomes a field file range of 1001 to 1001 at the primary level and its channel at
        // the secondary.
        EXPECT_EQ(step.NumberOfRows, 3);
        EXPECT_THAT(step.Levels[0].Keys, ElementsAre(Offset, FieldFile, FieldFile));
        EXPECT_THAT(step.Levels[0].Starts, ElementsAre(12.5, 1001, 1001));
        EXPECT_THAT(step.Levels[0].Stops, ElementsAre(1.5e6, 1001, 1001));
        EXPECT_THAT(step.Levels[1].Keys, ElementsAre(None, Channel, Channel));
        EXPECT_THAT(step.Levels[1].Stops, ElementsAre(0, 24, 25));
        EXPECT_THAT(step.Levels[2].Keys, ElementsAre(None, None, None));
    }
}
