#include "steps/stack/SbApplyEarlyMute.h"
#include "steps/stack/SbApplySurgMute.h"
#include "steps/stack/SbApplyTailMute.h"
#include "support/cards/MuteCards.h"
#include "support/flow/PaddedRecord.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

const Setting NoVelocity{"UsesVelocity", false};
const Setting HardEdges{"TaperLength", 0};

/// 2 ms, with a trace every 100 m from offset 0.
TestData Ones(int records = 1, int traces = 4)
{
    return MakeGathers({.Records = records, .Traces = traces, .Samples = 200},
                       [](auto&, double) { return 1.0; });
}

std::vector<int> MuteSamples(const TestData& data, int record = 0)
{
    std::vector<int> samples;
    for (const SeismicTrace& trace : data.Records.at(record))
        samples.push_back(trace.Header.EarlyMuteTime);
    return samples;
}

std::vector<int> ZeroCounts(const TestData& data, int record = 0)
{
    std::vector<int> counts;
    for (const SeismicTrace& trace : data.Records.at(record))
        counts.push_back(static_cast<int>(std::ranges::count(trace.Samples(), 0)));
    return counts;
}

/// Links a card with these times at traces of the first record.
template <class CardStep, class Card>
void LinkPicks(TestJob& job, const std::map<int, double>& timesByTrace)
{
    const QString path = job.Project.Path("Auxiliary/picks.txt");
    Card card(&job.Console, path);
    card.ChangeSortKeys(job.InputData.Description.SortKeys);
    std::vector<SeismicPick> picks;
    for (const auto& [trace, time] : timesByTrace) {
        SeismicPick& pick =
            picks.emplace_back(job.InputData.Trace(0, trace), card.SortKeys(), card.CardType());
        pick.Time = time;
        pick.VspDepth = pick.ReceiverDepth;
    }
    card.AddPicks(picks);
    ASSERT_TRUE(card.Write());
    job.Flow.Link<CardStep>({{"FileName", path}});
}

/// Two shots of six traces, ordered by `key`.
TestData Shots(TraceHeaderKey key)
{
    TestData shots = Ones(2, 6).Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = header.ReceiverLine = 1;
        header.SourceLocation = static_cast<float>(header.FieldFile);
        header.ReceiverLocation = static_cast<float>(header.Channel);
        header.VspMeasuredDepth = header.ReceiverDepth = 1000 + header.Offset;
        header.VspTrueDepth = header.VspMeasuredDepth - 20;
    });
    shots.Description.SortKeys = {TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation, key,
                                  TraceHeaderKey::None, RecordFlag::OnSecondary};
    return shots;
}

} // namespace

TEST(EarlyMute, ATraceOfOnesNeverDecreasesAndRisesWhereTheCardSays)
{
    for (const int length : {10, 60}) {
        TestJob job;
        job.Input(Ones(3)).Then<SbApplyEarlyMute>(
            {NoVelocity, {"UseMuteFile", true}, {"TaperLength", length}});
        LinkEarlyMute(job);
        const JobOutput output = RequireCompleted(job.Run(2));
        EXPECT_EQ(job.Console.WarningText(), "");
        EXPECT_THAT(MuteSamples(output, 0), ElementsAre(50, 55, 60, 65));
        EXPECT_THAT(MuteSamples(output, 1), ElementsAre(70, 75, 80, 85));
        for (const SeismicTrace& trace : output.Records[0]) {
            const int mute = trace.Header.EarlyMuteTime;
            EXPECT_TRUE(std::ranges::is_sorted(trace.Samples())) << length;
            EXPECT_EQ(std::ranges::count(trace.Samples(), 1), 199 - mute);
            EXPECT_NEAR(trace.Samples()[mute + 1 - std::min(length, mute) / 2], 0.5, 0.03);
        }
    }
}

TEST(EarlyMute, ByVelocityOrHeader)
{
    TestData input = Ones();
    input.Trace(0, 1).Header.Offset = -100;
    const JobOutput byVelocity = RunStep<SbApplyEarlyMute>(input, {{"VelocityofMute", 600}, HardEdges});
    EXPECT_THAT(MuteSamples(byVelocity), ElementsAre(0, 83, 166, 200));
    EXPECT_EQ(ZeroCounts(byVelocity), MuteSamples(byVelocity));

    input.Change([](SeismicTrace& trace) { trace.Header.UserDefined2 = 2 * trace.Header.Offset + 5; });
    const JobOutput byHeader =
        RunStep<SbApplyEarlyMute>(input, {NoVelocity, {"UseHeader", true}, {"MuteHeader", 41}});
    EXPECT_THAT(MuteSamples(byHeader), ElementsAre(2, 0, 200, 200));
}

// A mute applied again weights its ramp again: on ones, twice gives the square of once's weights; with hard
// edges, twice gives once.
TEST(EarlyMute, TwiceItsRampsWeightsMultiply)
{
    const Settings ramp{{"VelocityofMute", 600}, {"TaperLength", 20}};
    for (const Settings& settings : {ramp, Settings{{"VelocityofMute", 600}, HardEdges}}) {
        const JobOutput once = RunStep<SbApplyEarlyMute>(Ones(), settings);
        TestJob job;
        job.Input(Ones()).Then<SbApplyEarlyMute>(settings).Then<SbApplyEarlyMute>(settings);
        const JobOutput twice = RequireCompleted(job.Run());
        for (int trace = 0; trace < 4; ++trace) {
            const std::vector<double> weights = once.Samples(0, trace), squared = twice.Samples(0, trace);
            for (std::size_t k = 0; k < weights.size(); ++k)
                EXPECT_NEAR(squared[k], weights[k] * weights[k], 1e-6) << trace << " " << k;
        }
    }
}

TEST(EarlyMute, PicksAreInterpolatedBetweenTheTwoAroundATrace)
{
    const std::pair<std::map<int, double>, std::vector<int>> cases[] = {
        {{{1, 100}, {4, 160}}, {50, 52, 64, 76, 88, 90}},
        {{{0, 100}, {2, 200}, {5, 140}}, {50, 77, 104, 96, 88, 80}},
    };
    for (const auto& [picks, expected] : cases) {
        TestJob job;
        job.Input(Shots(TraceHeaderKey::Offset))
            .Then<SbApplyEarlyMute>({NoVelocity,
                                     {"UseFirstBreaks", true},
                                     {"SampleShiftZeroOffset", 0},
                                     {"SampleShiftMaxOffset", 10}});
        LinkPicks<SbFirstBreakTimes, FirstBreakTimes>(job, picks);
        const JobOutput output = RequireCompleted(job.Run(2));
        EXPECT_EQ(MuteSamples(output, 0), expected);
        EXPECT_THAT(MuteSamples(output, 1), Each(0));
    }
}

TEST(EarlyMute, FirstBreakPicksAreTimesOnTheTracesOwnAxis)
{
    TestData input = Shots(TraceHeaderKey::Offset);
    input.Description.StartValue = -100;
    input.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    TestJob job;
    job.Input(input).Then<SbApplyEarlyMute>(
        {NoVelocity, {"UseFirstBreaks", true}, {"SampleShiftZeroOffset", 0}, {"SampleShiftMaxOffset", 0}});
    LinkPicks<SbFirstBreakTimes, FirstBreakTimes>(job, {{1, 221}, {4, 221}});
    EXPECT_THAT(MuteSamples(RequireCompleted(job.Run())), Each(160));
}

// A pick from part of a sample before the first sample stands at the sample before it, as on the trace with
// zeros in front, and the sample shift counts from there, on traces from -100, 0 or 1500 ms.
TEST(EarlyMute, APickBeforeTheFirstSampleIsShiftedFromWhereTheTracePaddedInFrontHasIt)
{
    const auto shots = [](float delay, int zeros) {
        TestData input = Shots(TraceHeaderKey::Offset);
        input.Description.StartValue = delay - 2.0F * static_cast<float>(zeros);
        input.Change([&](SeismicTrace& trace) {
            trace.Header.StartTime = input.Description.StartValue;
            std::vector<float> samples(trace.Samples().size(), 1.0F);
            std::fill_n(samples.begin(), zeros, 0.0F);
            trace.SetSamples(samples);
        });
        return input;
    };
    // The pick's time after the first sample, and the mute sample with a shift of 10.
    const std::pair<double, int> rows[] = {{-1, 9}, {-3, 8}, {0, 10}, {5, 12}};
    for (const float delay : {-100.0F, 0.0F, 1500.0F}) {
        for (const auto& [after, muted] : rows) {
            SCOPED_TRACE(testing::Message() << "from " << delay << " ms, picked " << after << " ms after");
            std::vector<int> mutes, zeros;
            for (const int before : {0, 10}) {
                TestJob job;
                job.Input(shots(delay, before))
                    .Then<SbApplyEarlyMute>({NoVelocity,
                                             HardEdges,
                                             {"UseFirstBreaks", true},
                                             {"SampleShiftZeroOffset", 10},
                                             {"SampleShiftMaxOffset", 10}});
                LinkPicks<SbFirstBreakTimes, FirstBreakTimes>(job, {{1, delay + after}, {4, delay + after}});
                const JobOutput output = RequireCompleted(job.Run());
                mutes.push_back(MuteSamples(output)[2] - before);
                zeros.push_back(ZeroCounts(output)[2] - before);
            }
            EXPECT_THAT(mutes, Each(muted));
            EXPECT_EQ(zeros[0], zeros[1]);
        }
    }
}

TEST(EarlyMute, VspPicksAreShiftedByDepth)
{
    TestData input = Shots(TraceHeaderKey::VspMeasuredDepth);
    TestJob job;
    job.Input(input.Change([](SeismicTrace& trace) { trace.Header.Offset = 50; }))
        .Then<SbApplyEarlyMute>({NoVelocity, {"UseVSPFirstBreaks", true}});
    LinkPicks<SbVspFirstArrivalTimes, VspFirstArrivalTimes>(job, {{0, 100}, {5, 200}});
    EXPECT_THAT(MuteSamples(RequireCompleted(job.Run())), ElementsAre(60, 78, 96, 114, 132, 150));
    EXPECT_EQ(job.Console.WarningText(), "");

    job.InputData.Description.SortKeys.Tertiary = TraceHeaderKey::VspTrueDepth;
    EXPECT_THAT(job.Run(4).Console, HasSubstr("VSP picks hold no true depth"));
}

TEST(Mutes, ACardUnderOtherKeysWarnsTheEarlyMuteAndFailsTheTailMute)
{
    TestJob job;
    job.Input(Ones()).Then<SbApplyEarlyMute>({NoVelocity, {"UseMuteFile", true}});
    LinkEarlyMute(job, "Source");
    EXPECT_TRUE(job.Run(4).Completed());
    EXPECT_EQ(job.Console.Warnings().size(), 2);

    job.Input(Ones()).Then<SbApplyTailMute>({NoVelocity, {"UseMuteFile", true}});
    LinkTailMute(job, "Source");
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("primary sort keys do not match"));
}

// An early mute card for CMP 1 of line 1 as a user's editor leaves it: a time and an offset on each line.
QByteArray TypedEarlyMuteCard(const QByteArray& keys, const QByteArray& functions)
{
    return "4 KAJ 3.0 Early Mute File\n"
           "Primary data sort key:    " +
           keys + " line\n" + "Secondary data sort key:  " + keys + " location\n" +
           "Tertiary data sort key:   Offset\n"
           "Quaternary data sort key: Undefined\n"
           "Record flag:              On Secondary Sort Key\n" +
           functions;
}

TEST(EarlyMute, ATypedCardMutesDownItsLineOrFailsTheJobWhereALineLacksATime)
{
    const auto run = [](const QByteArray& card) {
        TestJob job;
        job.Input(Ones()).Then<SbApplyEarlyMute>({NoVelocity, {"UseMuteFile", true}, HardEdges});
        job.Flow.Link<SbEarlyMute>({{"FileName", job.Project.Write("Auxiliary/mute.txt", card)}});
        return job.Run(2);
    };
    const QByteArray function = "1\n"
                                "1         1         2\n"
                                "40.00     0.00\n";

    // From 40 ms at offset 0 to 160 ms at offset 300, linear in the offset, at 2 ms a sample.
    const JobOutput muted = RequireCompleted(run(TypedEarlyMuteCard("CMP", function + "160.00    300.00\n")));
    std::vector<int> expected;
    for (const SeismicTrace& trace : muted.Records[0])
        expected.push_back(static_cast<int>(std::lround((40 + 120 * trace.Header.Offset / 300) / 2)));
    EXPECT_EQ(MuteSamples(muted), expected);
    EXPECT_EQ(ZeroCounts(muted), expected);

    const JobOutput refused = run(TypedEarlyMuteCard("CMP", function + "          300.00\n"));
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("mute.txt, line 10: the offset 300.00 has no time in columns"));
}

// Ones of 200 samples at 2 ms reach 398 ms: a mute beyond that mutes every sample, and says so naming the
// card's line.
TEST(EarlyMute, ACardTimeBeyondTheTraceMutesItWholeAndSaysSo)
{
    TestJob job;
    job.Input(Ones()).Then<SbApplyEarlyMute>({NoVelocity, {"UseMuteFile", true}, HardEdges});
    const QByteArray card = TypedEarlyMuteCard("CMP", "1\n"
                                                      "1         1         2\n"
                                                      "99999.00  0.00\n"
                                                      "99999.00  1200.00\n");
    job.Flow.Link<SbEarlyMute>({{"FileName", job.Project.Write("Auxiliary/mute.txt", card)}});
    const JobOutput output = RequireCompleted(job.Run(2));
    EXPECT_THAT(MuteSamples(output), Each(200));
    EXPECT_THAT(ZeroCounts(output), Each(200));
    EXPECT_THAT(job.Console.WarningText(),
                HasSubstr("mute.txt, line 9: the mute time 99999 ms lies beyond the traces' last sample at "
                          "398 ms, as do 1 more of its lines.  The traces that it reaches are muted whole."));
}

namespace {

// The two shots of Shots(Offset), the first picked at 100 ms on its second trace (offset 100 m) and at
// 160 ms on its fifth (400 m), muted from the picks without shift or ramps: 2 ms a sample, level beyond the
// outer picks.
std::vector<int> SamplesOfPicksAt100And160(const TestData& input)
{
    std::vector<int> samples;
    for (const SeismicTrace& trace : input.Records[0]) {
        const double offset = std::clamp<double>(trace.Header.Offset, 100, 400);
        samples.push_back(static_cast<int>((100 + 60 * (offset - 100) / 300) / 2));
    }
    return samples;
}

/// Shots(Offset) muted with hard edges at the first-break picks of a card, with these picks in it.
void MuteByPicks(TestJob& job, const std::map<int, double>& picks)
{
    job.Input(Shots(TraceHeaderKey::Offset))
        .Then<SbApplyEarlyMute>({NoVelocity,
                                 {"UseFirstBreaks", true},
                                 {"SampleShiftZeroOffset", 0},
                                 {"SampleShiftMaxOffset", 0},
                                 HardEdges});
    LinkPicks<SbFirstBreakTimes, FirstBreakTimes>(job, picks);
}

/// The job of Shots(Offset) muted by a card of the picks, written as the system writes it and then changed
/// by `edit`, given its lines.
JobOutput MuteByEditedPicks(TestJob& job, const std::function<void(QList<QByteArray>&)>& edit)
{
    MuteByPicks(job, {{1, 100}, {4, 160}});
    QList<QByteArray> lines = job.Project.Read("Auxiliary/picks.txt").split('\n');
    edit(lines);
    job.Project.Write("Auxiliary/picks.txt", lines.join('\n'));
    return job.Run(2);
}

} // namespace

TEST(EarlyMute, PicksBeyondTheTraceMuteItWholeAndPicksBeforeItAreWarnedOf)
{
    const auto run = [](const std::map<int, double>& picks) {
        TestJob job;
        MuteByPicks(job, picks);
        JobOutput output = RequireCompleted(job.Run(2));
        return std::pair{std::move(output), job.Console.WarningText()};
    };
    for (const double beyond : {400.0, 99999.0}) {
        const auto [output, warnings] = run({{1, beyond}, {4, beyond}});
        EXPECT_THAT(MuteSamples(output), Each(200)) << beyond;
        EXPECT_THAT(ZeroCounts(output), Each(200)) << beyond;
        EXPECT_THAT(warnings, HasSubstr("picks.txt, line "));
        EXPECT_THAT(warnings, HasSubstr("ms lies beyond the traces' last sample at 398 ms"));
    }
    // Wider than the card's writer puts a time, as a user may type it.
    TestJob typed;
    const JobOutput widest = MuteByEditedPicks(typed, [](QList<QByteArray>& lines) {
        for (const int line : {9, 10})
            lines[line].replace(111, 8, "1e30    ");
    });
    ASSERT_TRUE(widest.Completed()) << widest.Console;
    EXPECT_THAT(MuteSamples(widest), Each(200));
    EXPECT_THAT(ZeroCounts(widest), Each(200));
    EXPECT_THAT(
        typed.Console.WarningText(),
        HasSubstr("picks.txt, line 10: the pick time 1e+30 ms lies beyond the traces' last sample at 398 "
                  "ms, as do 1 more of its lines.  The traces that it reaches are muted whole."));

    const auto [early, warnings] = run({{1, -50}, {4, -50}});
    EXPECT_THAT(MuteSamples(early), Each(0));
    EXPECT_THAT(warnings, HasSubstr("the pick time -50 ms lies before the traces' first sample at 0 ms"));
    EXPECT_THAT(warnings, HasSubstr("Where it holds, the traces are not muted."));
    EXPECT_EQ(run({{1, 100}, {4, 100}}).second, "");
}

// The data find their picks by source line, source location and offset. A pick line that leaves one of those
// blank is refused, naming it; one that leaves blank what the data do not look up by mutes as it stands.
TEST(EarlyMute, APickWithoutAKeyOfTheDataIsRefusedAndOneWithoutAnotherFieldMutes)
{
    struct Case
    {
        const char* Field;
        int Start, Width; // Of the default layout.
        const char* Refusal;
    };
    const Case cases[] = {
        {"receiver easting", 71, 11, nullptr},
        {"channel", 138, 8, nullptr},
        {"source location", 9, 8,
         "picks.txt, line 11: it holds no \"Source location\" in columns 9 to 16, by which the traces of the "
         "data find their picks.  Read as 0, the pick would be another trace's, or no trace's."},
        {"offset", 101, 11,
         "picks.txt, line 11: it holds no \"Offset\" in columns 101 to 111, by which the traces of the data "
         "find their picks."},
    };
    for (const Case& each : cases) {
        TestJob job;
        // Line 11 is the second pick line, at the fifth trace.
        const JobOutput output = MuteByEditedPicks(job, [&](QList<QByteArray>& lines) {
            lines[10].replace(each.Start - 1, each.Width, QByteArray(each.Width, ' '));
        });
        if (each.Refusal) {
            EXPECT_TRUE(output.Failed()) << each.Field;
            EXPECT_THAT(job.Console.ErrorText(), HasSubstr(each.Refusal)) << each.Field;
            continue;
        }
        ASSERT_TRUE(output.Completed()) << each.Field << output.Console;
        EXPECT_EQ(MuteSamples(output), SamplesOfPicksAt100And160(job.InputData)) << each.Field;
        EXPECT_EQ(ZeroCounts(output), SamplesOfPicksAt100And160(job.InputData)) << each.Field;
        EXPECT_THAT(MuteSamples(output, 1), Each(0)) << each.Field;
    }
}

// A trace picked on two lines is muted, and the traces beside it interpolated, by the first of them, as the
// warning says.
TEST(EarlyMute, ATracePickedTwiceMutesByItsFirstLine)
{
    TestJob job;
    const JobOutput output = MuteByEditedPicks(job, [](QList<QByteArray>& lines) {
        QByteArray again = lines[9];
        again.replace(111, 8, QByteArray("130.00  "));
        lines.insert(10, again);
    });
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_EQ(MuteSamples(output), SamplesOfPicksAt100And160(job.InputData));
    EXPECT_THAT(job.Console.WarningText(), HasSubstr("picks.txt, line 11: field file "));
    EXPECT_THAT(job.Console.WarningText(), HasSubstr("The pick of line 10 is used."));
}

// A card that cannot be read in the columns that the flow gives its card step is refused naming those rows
// and their values; the same card in its own columns runs.
TEST(EarlyMute, ACardUnreadableInTheFlowsColumnsNamesThem)
{
    const QByteArray card = TypedEarlyMuteCard("CMP", "1\n"
                                                      "1         1         2\n"
                                                      "40.00     0.00\n"
                                                      "160.00    300.00\n");
    const auto run = [&](const Settings& columns) {
        TestJob job;
        job.Input(Ones()).Then<SbApplyEarlyMute>({NoVelocity, {"UseMuteFile", true}});
        Settings linked = {{"FileName", job.Project.Write("Auxiliary/mute.txt", card)}};
        linked.insert(linked.end(), columns.begin(), columns.end());
        job.Flow.Link<SbEarlyMute>(linked);
        return job.Run();
    };
    const std::pair<Settings, const char*> refused[] = {
        {{{"NumberOfCommentLines", 0}}, "is read with the flow's NumberOfCommentLines 0 (1 by default)."},
        {{{"NumberOfCommentLines", 16777216}},
         "is read with the flow's NumberOfCommentLines 16777216 (1 by default)."},
        {{{"Time_Start_Column", 16777216}},
         "is read with the flow's Time_Start_Column 16777216 (1 by default)."},
        {{{"Offset_Start_Column", 16777216}, {"Offset_Column_Width", 12}},
         "is read with the flow's Offset_Start_Column 16777216 (11 by default), Offset_Column_Width 12 (9 by "
         "default)."},
    };
    for (const auto& [columns, says] : refused) {
        const JobOutput output = run(columns);
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console,
                    AllOf(HasSubstr("Early Mute: "), HasSubstr("mute.txt " + std::string(says))));
    }
    for (const Settings& columns :
         {Settings{{"NumberOfCommentLines", 1}}, Settings{{"Offset_Column_Width", 12}}}) {
        const JobOutput output = run(columns);
        EXPECT_TRUE(output.Completed()) << output.Console;
        EXPECT_THAT(output.Console, Not(HasSubstr("is read with")));
    }
}

TEST(EarlyMute, AnEmptyCardSaysSoInsteadOfComparingKeys)
{
    for (const QByteArray& card : {QByteArray(), TypedEarlyMuteCard("Source", "0\n")}) {
        TestJob job;
        job.Input(Ones()).Then<SbApplyEarlyMute>({NoVelocity, {"UseMuteFile", true}});
        job.Flow.Link<SbEarlyMute>({{"FileName", job.Project.Write("Auxiliary/mute.txt", card)}});
        const JobOutput output = RequireCompleted(job.Run(4));
        EXPECT_EQ(job.Console.Warnings(),
                  QStringList{"Apply Early Mute: the Early Mute Function card holds no functions."});
        EXPECT_THAT(ZeroCounts(output), Each(0));
    }

    TestJob job;
    job.Input(Ones()).Then<SbApplyTailMute>({NoVelocity, {"UseMuteFile", true}});
    job.Flow.Link<SbTailMute>({{"FileName", job.Project.Write("Auxiliary/mute.txt", "")}});
    job.Run();
    EXPECT_EQ(job.Console.Warnings(),
              QStringList{"Apply Tail Mute: the Tail Mute Function card holds no functions."});
}

TEST(Mutes, RefuseWhatTheyCannotMuteBy)
{
    const std::pair<JobOutput, const char*> cases[] = {
        {TryStep<SbApplyEarlyMute>(Ones(), {NoVelocity}), "requires an early mute file"},
        {TryStep<SbApplyTailMute>(Ones(), {NoVelocity}), "requires a tail mute file"},
        {TryStep<SbApplySurgMute>(Ones()), "requires a surgical mute file"},
        {TryStep<SbApplyEarlyMute>(Ones(), {{"VelocityofMute", 0}}), "VelocityofMute must be above 0"},
        {TryStep<SbApplyTailMute>(Ones(), {{"VelocityofMute", -1}}), "VelocityofMute must be above 0"},
        {TryStep<SbApplyTailMute>(Ones(), {{"TaperType", 4}}), "TaperType must be"},
        {TryStep<SbApplyEarlyMute>(Ones(), {{"TaperLength", -1}}),
         "Apply Early Mute: TaperLength must be from 0 to 16777216, not -1."},
        {TryStep<SbApplySurgMute>(Ones(), {{"TaperLength", -3}}),
         "TaperLength must be from 0 to 16777216, not -3."},
    };
    for (const auto& [output, text] : cases) {
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, HasSubstr(text));
    }
    // The velocity is no mute's where a card gives the times.
    EXPECT_THAT(TryStep<SbApplyTailMute>(Ones(), {NoVelocity, {"VelocityofMute", 0}}).Console,
                testing::Not(HasSubstr("VelocityofMute")));

    TestJob job;
    job.Input(Ones()).Then<SbApplySurgMute>();
    LinkEarlyMute(job);
    job.Flow.Link<SbSurgicalMute>({{"FileName", job.Project.Path("Auxiliary/mute.txt")}});
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("is not a surgical mute file"));
}

TEST(TailMute, ZeroesFromTheMuteTimeDown)
{
    EXPECT_THAT(ZeroCounts(RunStep<SbApplyTailMute>(Ones(), {{"VelocityofMute", 600}, HardEdges})),
                ElementsAre(200, 117, 34, 0));

    for (const TraceHeaderKey secondary : {TraceHeaderKey::Cmp, TraceHeaderKey::CmpLocation}) {
        TestJob job;
        job.Input(Ones()).Then<SbApplyTailMute>({NoVelocity});
        job.InputData.Description.SortKeys.Secondary = secondary;
        LinkTailMute(job);
        const JobOutput output = RequireCompleted(job.Run());
        EXPECT_THAT(ZeroCounts(output), ElementsAre(134, 129, 124, 119));
        EXPECT_TRUE(std::ranges::is_sorted(output.Samples(), std::greater()));
        EXPECT_NEAR(output.Samples()[58], 0.5, 1e-9);
    }
}

TEST(SurgicalMute, ZeroesInsideTheOutlineOnly)
{
    TestJob job;
    job.Input(Ones()).Then<SbApplySurgMute>({{"TaperLength", 4}});
    LinkSurgicalMute(job);
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_THAT(ZeroCounts(output), ElementsAre(0, 44, 44, 0));
    for (const auto& [sample, weight] :
         std::map<int, double>{{50, 1}, {52, 0.5}, {75, 0}, {99, 0.5}, {101, 1}})
        EXPECT_NEAR(output.Samples(0, 1)[sample], weight, 1e-9) << sample;
}

TEST(SurgicalMute, RampsAtTheTimesOfTheTraceWithZerosInFront)
{
    // The outline mutes 100 to 200 ms at the gather's offsets: its top lies within a ramp's length of 0 ms
    // and has no ramp, on a trace from 0 ms as on one from 50 ms, whose 40 ms event stands at 90 ms, and as
    // on either with 480 ms of zeros in front.
    const auto mute = [](TestData input) {
        TestJob job;
        job.Input(std::move(input)).Then<SbApplySurgMute>();
        LinkSurgicalMute(job, 1000);
        return RequireCompleted(job.Run());
    };
    for (const float start : {0.0F, 50.0F}) {
        SCOPED_TRACE(start);
        const PanelRecordShape shape{
            .Traces = 17, .Samples = 250, .Interval = 8, .Gather = true, .Start = start};
        const RecordPadding padding{.Before = 60};
        ExpectAsPadded(mute(PanelRecord(shape)), mute(PanelRecord(shape, padding)), shape, padding);
    }
}

TEST(SurgicalMute, NamesItsCardAmongItsParameters)
{
    SbSurgicalMute card;
    card.SetDefaults(VokConsole::Silent(), {.ID = SbSurgicalMute::Info.Code});
    card.SetFileName("/cards/mute.txt");
    SbApplySurgMute step;
    step.AttachServingStep(&card);

    StepParameterList parameters;
    step.GetParameters(parameters);
    EXPECT_EQ(parameters.back(), (StepParameter{"MuteFileName", "/cards/mute.txt"}));
}

TEST(MuteDialogs, TheChosenSourceSwitchesThePorts)
{
    SbApplyEarlyMute early;
    InModalDialog([&] { early.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("SampleShiftMaxOffset"));
                      dialog.Click("UseVSPFirstBreaksFile");
                      dialog.Type("SampleShiftMaxOffset", "7");
                      dialog.Click("CmpOrder");
                      dialog.Click("BlackmanTaper");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(early.AcceptsAuxiliaryStep(2203) && early.CmpOrder);
    EXPECT_FALSE(early.UsesVelocity || early.FieldFileOrder);
    EXPECT_EQ(static_cast<int>(early.TaperType), 1);

    SbApplyTailMute tail;
    InModalDialog([&] { tail.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("UsesVelocity");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(tail.AcceptsAuxiliaryStep(314));
    EXPECT_FALSE(tail.UsesVelocity);
}

// A ramp of 10 Hanning weights 0.5 + 0.5 cos(pi k / 10): an early mute's rises over the ten samples up to its
// mute sample, whose weight is that of k = 1; a tail mute's falls from its mute sample, which keeps 1.
TEST(Mutes, TheRampsEndAtTheMuteSample)
{
    const auto weight = [](int k) { return 0.5 + 0.5 * std::cos(std::numbers::pi * k / 10); };
    const Settings byVelocity{{"VelocityofMute", 2000}, {"TaperLength", 10}, {"TaperType", 0}};
    TestData input = Ones(1, 4);
    input.Change([](SeismicTrace& trace) { trace.Header.Offset *= 2; });
    // 600 m at 2000 m/s: 0.3 s, sample 150 at 2 ms.
    const JobOutput early = RunStep<SbApplyEarlyMute>(input, byVelocity);
    const std::vector<double> muted = early.Samples(0, 3);
    ASSERT_EQ(early.Trace(0, 3).Header.EarlyMuteTime, 150);
    for (int k = 1; k <= 10; ++k)
        EXPECT_NEAR(muted[151 - k], weight(k), 1e-6) << k;
    EXPECT_EQ(muted[140], 0);
    EXPECT_EQ(muted[151], 1);

    const std::vector<double> tail = RunStep<SbApplyTailMute>(input, byVelocity).Samples(0, 3);
    EXPECT_EQ(tail[149], 1);
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(tail[150 + k], weight(k), 1e-6) << k;
    EXPECT_EQ(tail[160], 0);
}

// A ramp's length is the row's wherever the trace ends: a tail mute 8 samples before the end of a trace of
// 200 samples, with a ramp of 256, lies within a ramp's length of 0 ms and cuts hard, as on a longer trace;
// the ramp is not shortened to the 8 samples left, which would make it fall there.
TEST(TailMute, ATracesEndDoesNotShortenTheRamp)
{
    // 300 m at 781.25 m/s: 384 ms, sample 192 of 200 at 2 ms.
    const Settings byVelocity{{"VelocityofMute", 781.25}, {"TaperType", 0}};
    Settings longRamp = byVelocity;
    longRamp.push_back({"TaperLength", 256});
    const std::vector<double> tail = RunStep<SbApplyTailMute>(Ones(), longRamp).Samples(0, 3);
    ASSERT_EQ(tail.size(), 200U);
    EXPECT_EQ(tail[191], 1);
    EXPECT_THAT(std::vector<double>(tail.begin() + 192, tail.end()), Each(0.0));

    // A ramp of 10 falls from the mute sample over the samples left, as its first 8 weights.
    const auto weight = [](int k) { return 0.5 + 0.5 * std::cos(std::numbers::pi * k / 10); };
    Settings shortRamp = byVelocity;
    shortRamp.push_back({"TaperLength", 10});
    const std::vector<double> ramped = RunStep<SbApplyTailMute>(Ones(), shortRamp).Samples(0, 3);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(ramped[192 + k], weight(k), 1e-6) << k;
}

namespace {

/// Ones() whose first samples stand at `delay` ms.
TestData DelayedOnes(float delay)
{
    TestData data = Ones();
    data.Description.StartValue = delay;
    data.Change([delay](SeismicTrace& trace) {
        trace.Header.StartTime = delay;
        trace.Header.UserDefined2 = 100 + trace.Header.Offset / 10;
    });
    return data;
}

/// The trace times of a trace's zeroed samples.
std::vector<float> ZeroedTimes(const SeismicTrace& trace)
{
    std::vector<float> times;
    for (int sample = 0; sample < trace.SampleCount(); ++sample) {
        if (trace.Samples()[sample] == 0)
            times.push_back(trace.Header.StartTime +
                            static_cast<float>(sample) * trace.Header.SampleInterval);
    }
    return times;
}

} // namespace

TEST(EarlyMute, RampsOnATraceThatStartsLateOrEarlyAsOnTheTraceWithZerosInFront)
{
    // At 1000 m/s the mutes of the gather's offsets of 50 to 2425 m fall from before the first sample of
    // a record from 1500 ms to inside it; one falls 6 samples into the trace, through the 8 ms event. A
    // mute that ends before the first sample leaves it whole, whatever the ramp's shape: without a taper,
    // whose ramp zeroes, as with a Hanning ramp.
    for (const int taper : {0, 3})
        for (const float start : {-100.0F, 1500.0F}) {
            SCOPED_TRACE(testing::Message() << "TaperType " << taper << ", from " << start << " ms");
            ExpectAsPadded<SbApplyEarlyMute>({.Gather = true, .Start = start}, {.Before = 60},
                                             {{"VelocityofMute", 1000}, {"TaperType", taper}});
        }
}

TEST(EarlyMute, AMuteThatEndsBeforeTheTracesFirstSampleLeavesItAsItIs)
{
    // On a record from 1500 ms the card's, the header's and the velocity's mutes all end by 300 ms.
    const auto with = [](Settings own, const Settings& more) {
        own.insert(own.end(), more.begin(), more.end());
        return own;
    };
    const std::pair<const char*, std::function<void(TestJob&, const Settings&)>> sources[] = {
        {"card",
         [&](TestJob& job, const Settings& taper) {
             job.Flow.Then<SbApplyEarlyMute>(with({NoVelocity, {"UseMuteFile", true}}, taper));
             LinkEarlyMute(job);
         }},
        {"header",
         [&](TestJob& job, const Settings& taper) {
             job.Flow.Then<SbApplyEarlyMute>(
                 with({NoVelocity, {"UseHeader", true}, {"MuteHeader", 41}}, taper));
         }},
        {"velocity",
         [&](TestJob& job, const Settings& taper) {
             job.Flow.Then<SbApplyEarlyMute>(with({{"VelocityofMute", 1000}}, taper));
         }},
    };
    for (const auto& [source, build] : sources) {
        for (const int taper : {0, 1, 2, 3}) {
            TestJob job;
            job.Input(DelayedOnes(1500));
            build(job, {{"TaperType", taper}, {"TaperLength", 10}});
            const JobOutput output = RequireCompleted(job.Run());
            for (const SeismicTrace& trace : output.Records[0]) {
                EXPECT_THAT(std::vector<float>(trace.Samples().begin(), trace.Samples().end()), Each(1.0F))
                    << source << ", TaperType " << taper << ", offset " << trace.Header.Offset;
                EXPECT_EQ(trace.Header.EarlyMuteTime, 0) << source;
            }
        }
    }
}

TEST(TailMute, RampsOnATraceThatStartsLateOrEarlyAsOnTheTraceWithZerosInFront)
{
    // At 1000 m/s the mutes of the gather's offsets of 50 to 2425 m fall from before the first sample of a
    // record from 1500 ms to inside it: those at 1475 and 1500 ms ramp through its 8 ms event, those at
    // 1525 and 1550 ms lie within a ramp's length of its first sample and ramp there all the same.
    for (const float start : {-100.0F, 0.0F, 1500.0F}) {
        SCOPED_TRACE(start);
        ExpectAsPadded<SbApplyTailMute>({.Gather = true, .Start = start}, {.Before = 125},
                                        {{"VelocityofMute", 1000}});
    }
}

TEST(Mutes, ActAtTheTimesOnTheTracesOwnAxis)
{
    // Each mutes every sample of a trace whose time is in [from, to) of its trace, times in ms.
    using Zone = std::function<std::pair<double, double>(const SeismicTrace&)>;
    const auto tenthOfOffset = [](const SeismicTrace& trace) { return 100 + trace.Header.Offset / 10.0; };
    const auto atVelocity = [](const SeismicTrace& trace) { return trace.Header.Offset * 1000.0 / 1250; };
    const auto surgical = [](const SeismicTrace& trace) {
        const bool inside = trace.Header.Offset > 1.5 && trace.Header.Offset < 250;
        return inside ? std::pair(100.0, 200.0) : std::pair(0.0, 0.0);
    };
    struct Case
    {
        const char* Name;
        std::function<void(TestJob&)> Build;
        Zone Muted;
    };
    const Case cases[] = {
        {"early mute card",
         [](TestJob& job) {
             job.Flow.Then<SbApplyEarlyMute>({NoVelocity, {"UseMuteFile", true}, HardEdges});
             LinkEarlyMute(job);
         },
         [&](const SeismicTrace& trace) { return std::pair(-1e9, tenthOfOffset(trace)); }},
        {"early mute header",
         [](TestJob& job) {
             job.Flow.Then<SbApplyEarlyMute>(
                 {NoVelocity, {"UseHeader", true}, {"MuteHeader", 41}, HardEdges});
         },
         [&](const SeismicTrace& trace) { return std::pair(-1e9, tenthOfOffset(trace)); }},
        {"early mute velocity",
         [](TestJob& job) {
             job.Flow.Then<SbApplyEarlyMute>({{"VelocityofMute", 1250}, HardEdges});
         },
         [&](const SeismicTrace& trace) { return std::pair(-1e9, atVelocity(trace)); }},
        {"tail mute card",
         [](TestJob& job) {
             job.Flow.Then<SbApplyTailMute>({NoVelocity, HardEdges});
             LinkTailMute(job);
         },
         [&](const SeismicTrace& trace) { return std::pair(tenthOfOffset(trace), 1e9); }},
        {"tail mute velocity",
         [](TestJob& job) {
             job.Flow.Then<SbApplyTailMute>({{"VelocityofMute", 1250}, HardEdges});
         },
         [&](const SeismicTrace& trace) { return std::pair(atVelocity(trace), 1e9); }},
        {"surgical mute card",
         [](TestJob& job) {
             job.Flow.Then<SbApplySurgMute>({HardEdges});
             LinkSurgicalMute(job);
         },
         surgical},
    };
    for (const Case& each : cases) {
        for (const float delay : {0.0F, 50.0F, -100.0F}) {
            TestJob job;
            job.Input(DelayedOnes(delay));
            each.Build(job);
            const JobOutput output = RequireCompleted(job.Run());
            for (const SeismicTrace& trace : output.Records[0]) {
                const auto [from, to] = each.Muted(trace);
                std::vector<float> expected;
                for (int sample = 0; sample < trace.SampleCount(); ++sample) {
                    const float time = delay + 2.0F * static_cast<float>(sample);
                    if (time >= from && time < to)
                        expected.push_back(time);
                }
                EXPECT_EQ(ZeroedTimes(trace), expected)
                    << each.Name << " from " << delay << " ms at offset " << trace.Header.Offset;
            }
        }
    }
}
