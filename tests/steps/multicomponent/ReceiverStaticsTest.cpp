#include "steps/auxiliary/CardSteps.h"
#include "steps/multicomponent/SbMcReceiverStatics.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <map>
#include <numeric>

using testing::HasSubstr;
using testing::Not;

namespace {

/// Ms, by receiver location 1 to 12.
const std::vector<double> Statics{0, 4, -6, 2, 8, -4, 0, 6, -2, 4, -8, 2};

/// Records of a flat event at 400 ms under each receiver of line 1, shifted by its static.
TestData ShiftedEvents(int records = 1)
{
    TestData data = MakeGathers({.Records = records, .Traces = 12, .Samples = 500},
                                [](const TraceHeaderValues& header, double time) {
                                    return 3 * Ricker(time - 400 - Statics[header.Channel - 1], 20);
                                });
    data.Change([](SeismicTrace& trace) {
        trace.Header.ReceiverLine = 1;
        trace.Header.ReceiverLocation = static_cast<float>(trace.Header.Channel);
        trace.Header.ReceiverEasting = 50.0 * trace.Header.Channel;
    });
    return data;
}

/// The same receivers with their event at 900 ms, every trace's first sample at `delay` ms.
TestData DelayedShiftedEvents(float delay)
{
    TestData data = MakeDelayedGathers({.Traces = 12, .Samples = 1000}, delay,
                                       [](const TraceHeaderValues& header, double time) {
                                           return 3 * Ricker(time - 900 - Statics[header.Channel - 1], 20);
                                       });
    data.Change([](SeismicTrace& trace) {
        trace.Header.ReceiverLine = 1;
        trace.Header.ReceiverLocation = static_cast<float>(trace.Header.Channel);
        trace.Header.ReceiverEasting = 50.0 * trace.Header.Channel;
    });
    return data;
}

/// The card that every job starts with.
const QByteArray CardBefore =
    "2 KAJ 3.0 Receiver Statics File\n" + NumberLines({{2}, {1, 1}, {3, 99, 0, 0}, {9, 1}, {3, 7.25, 0, 0}});

struct StaticsRun
{
    TestJob Job;
    JobOutput Output;
    QString CardFile;
};

std::unique_ptr<StaticsRun> RunStatics(const TestData& input, const Settings& settings = {})
{
    auto run = std::make_unique<StaticsRun>();
    TestJob& job = run->Job;
    job.Input(input).Then<SbMcReceiverStatics>(settings);
    // Line 1 location 3 is replaced; line 9 is no receiver of the job, and stays.
    const QString card = job.Project.Write("Auxiliary/303.txt", CardBefore);
    job.Flow.Link<SbRcvStatic>({{"FileName", card}});
    run->Output = job.Run();
    run->CardFile = card;
    return run;
}

} // namespace

TEST(ReceiverStatics, TheCardGetsTheNegatedShiftOfEachReceiver)
{
    const auto run = RunStatics(ShiftedEvents());
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;

    RecordingConsole console;
    ReceiverStaticCard card(&console, run->CardFile);
    ASSERT_TRUE(card.Load());
    // The damping leaves the shifts with a mean of 0.
    const double mean = std::accumulate(Statics.begin(), Statics.end(), 0.0) / std::ssize(Statics);
    for (int location = 1; location <= 12; ++location)
        EXPECT_NEAR(card.StaticForKeys(1, location), mean - Statics[location - 1], 0.4) << location;
    EXPECT_EQ(card.StaticForKeys(9, 3), 7.25F);
    EXPECT_THAT(run->Output.Console, Not(HasSubstr("no static for")));
}

// Where a receiver's traces keep no lag to a neighbour, its shift is 0 by the damping alone: it gets no
// static, its row in the card stays, and the job says how many are left so.
TEST(ReceiverStatics, AReceiverWithoutALagKeepsItsRowAndIsCounted)
{
    // At 1 ms, half the sample interval, every lag between these traces is dropped; the card keeps its bytes.
    const auto dropped = RunStatics(ShiftedEvents(), {{"MaxStatic", 1}});
    ASSERT_TRUE(dropped->Output.Completed()) << dropped->Output.Console;
    EXPECT_THAT(dropped->Output.Console, HasSubstr("no static for 12 of the 12 receivers"));
    EXPECT_EQ(ReadFileBytes(dropped->CardFile), CardBefore);

    // A trace of zeros at location 3: the other receivers are solved among themselves, and its 99 stays.
    TestData silent = ShiftedEvents();
    silent.Trace(0, 2).ZeroSamples();
    const auto run = RunStatics(silent);
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    EXPECT_THAT(run->Output.Console, HasSubstr("no static for 1 of the 12 receivers"));
    RecordingConsole console;
    ReceiverStaticCard card(&console, run->CardFile);
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(card.StaticForKeys(1, 3), 99);
    const double mean = (std::accumulate(Statics.begin(), Statics.end(), 0.0) - Statics[2]) / 11;
    for (const int location : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_NEAR(card.StaticForKeys(1, location), mean - Statics[location - 1], 0.4) << location;

    // A later record in which no trace keeps a lag leaves each receiver the static of the first.
    TestData twice = ShiftedEvents(2);
    for (int trace = 0; trace < 12; ++trace)
        twice.Trace(1, trace).ZeroSamples();
    const auto again = RunStatics(twice);
    ASSERT_TRUE(again->Output.Completed()) << again->Output.Console;
    EXPECT_THAT(again->Output.Console, Not(HasSubstr("no static for")));
    EXPECT_EQ(ReadFileBytes(again->CardFile), ReadFileBytes(RunStatics(ShiftedEvents())->CardFile));
}

TEST(ReceiverStatics, TracesLeaveAtUnitRmsWithTheLagsToTheirNeighbours)
{
    const auto run = RunStatics(ShiftedEvents());
    const SeismicRecord& record = run->Output.Records.at(0);
    for (const SeismicTrace& trace : record)
        EXPECT_NEAR(Rms(trace.Samples()), 1, 1e-5);
    // Trace 2 (location 3) is 10 ms early against trace 1 and 8 ms early against trace 3.
    EXPECT_NEAR(record[2].Header.UserDefined1, -10, 0.4);
    EXPECT_NEAR(record[2].Header.UserDefined3, -8, 0.4);
    EXPECT_GT(record[2].Header.UserDefined2, 0);
    // The first trace has only a later neighbour.
    EXPECT_NEAR(record[0].Header.UserDefined1, -4, 0.4);
    EXPECT_EQ(record[0].Header.UserDefined3, 0);
}

TEST(ReceiverStatics, ALagBeyondTheLimitAndATraceOfZerosGiveNoEquation)
{
    TestData input = ShiftedEvents();
    input.Trace(0, 5).ZeroSamples();
    const auto run = RunStatics(input, {{"MaxStatic", 9}});
    ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
    const SeismicRecord& record = run->Output.Records.at(0);
    EXPECT_EQ(record[2].Header.UserDefined1, 0); // 10 ms
    EXPECT_NEAR(record[2].Header.UserDefined3, -8, 0.4);
    EXPECT_EQ(Rms(record[5].Samples()), 0);
    EXPECT_EQ(record[4].Header.UserDefined3, 0);
}

TEST(ReceiverStatics, RefusesAWindowOfFewerThanThreeSamplesAndNoDamping)
{
    for (const Settings& settings : std::vector<Settings>{
             {{"StartTime", 600}, {"EndTime", 602}}, {{"Sigma", 0}}, {{"StartTime", 5000}}}) {
        const auto run = RunStatics(ShiftedEvents(), settings);
        EXPECT_TRUE(run->Output.Failed());
    }
    // A window of two traces gives each its neighbours.
    EXPECT_TRUE(RunStatics(ShiftedEvents(), {{"TracesInWindow", 2}})->Output.Completed());
    // A window that reaches beyond the traces of 1000 ms is held to them, and the job says so.
    const auto beyond = RunStatics(ShiftedEvents(), {{"StartTime", -100}, {"EndTime", 5000}});
    EXPECT_TRUE(beyond->Output.Completed());
    EXPECT_THAT(beyond->Output.Console,
                HasSubstr("EndTime 5000 ms lies beyond the traces, which end at 1000 ms: "
                          "the window ends there"));
}

TEST(ReceiverStaticsDialog, ShowsTheFieldsInTheirFormats)
{
    SbMcReceiverStatics step;
    step.Sigma = 0.0000001F;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("EndTime"), "1000");
                                  EXPECT_EQ(dialog.Text("NumberOfTraces"), "7");
                                  EXPECT_EQ(dialog.Text("Sigma"), "1e-07");
                                  dialog.Type("NumberOfTraces", "3");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.TracesInWindow, 3);
    EXPECT_EQ(step.Sigma, 0.0000001F);
}

// The window stands at the same times on each trace's own axis: the events written from 0, 500 and -100 ms,
// or in a record whose traces start at different times, give the same lags and statics.
TEST(ReceiverStatics, TheWindowStandsOnEachTracesOwnAxis)
{
    const Settings window{{"StartTime", 700}, {"EndTime", 1100}};
    const auto reference = RunStatics(DelayedShiftedEvents(0), window);
    ASSERT_TRUE(reference->Output.Completed()) << reference->Output.Console;
    EXPECT_NEAR(reference->Output.Trace(0, 2).Header.UserDefined1, -10, 0.4);

    TestData mixed = DelayedShiftedEvents(0);
    const TestData late = DelayedShiftedEvents(500);
    for (int trace = 1; trace < 12; trace += 2)
        mixed.Trace(0, trace) = late.Trace(0, trace);
    for (const TestData& input : {DelayedShiftedEvents(500), DelayedShiftedEvents(-100), mixed}) {
        const auto run = RunStatics(input, window);
        ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
        for (int trace = 0; trace < 12; ++trace) {
            const TraceHeaderValues& got = run->Output.Trace(0, trace).Header;
            const TraceHeaderValues& want = reference->Output.Trace(0, trace).Header;
            EXPECT_NEAR(got.UserDefined1, want.UserDefined1, 1e-3) << trace << " from " << got.StartTime;
            EXPECT_NEAR(got.UserDefined3, want.UserDefined3, 1e-3) << trace << " from " << got.StartTime;
        }
        EXPECT_EQ(run->Job.Project.Read("Auxiliary/303.txt"),
                  reference->Job.Project.Read("Auxiliary/303.txt"));
    }
}

// A window from part of a sample before the first sample of a record's late traces holds a zero there, as
// those traces with zeros in front do: every trace of the record is compared at the same times.
TEST(ReceiverStatics, AWindowFromBeforeALateTracesFirstSampleStandsWhereTheTracePaddedInFrontHasIt)
{
    for (const double start : {499.0, 497.0}) {
        SCOPED_TRACE(start);
        const Settings window{{"StartTime", start}, {"EndTime", 1299}};
        // From 0 ms, the late traces hold nothing but the event's far tail before 500 ms.
        const auto padded = RunStatics(DelayedShiftedEvents(0), window);
        TestData mixed = DelayedShiftedEvents(0);
        const TestData late = DelayedShiftedEvents(500);
        for (int trace = 1; trace < 12; trace += 2)
            mixed.Trace(0, trace) = late.Trace(0, trace);
        const auto run = RunStatics(mixed, window);
        ASSERT_TRUE(run->Output.Completed()) << run->Output.Console;
        ASSERT_TRUE(padded->Output.Completed()) << padded->Output.Console;
        for (int trace = 0; trace < 12; ++trace) {
            EXPECT_NEAR(run->Output.Trace(0, trace).Header.UserDefined1,
                        padded->Output.Trace(0, trace).Header.UserDefined1, 1e-3)
                << trace;
        }
        EXPECT_NEAR(run->Output.Trace(0, 2).Header.UserDefined1, -10, 0.4);
    }
}

// Without a lag to keep, or without a neighbour, every static would be 0: such a job is refused before it
// starts, and the linked card keeps every byte. Below half a sample interval only a lag between traces that
// already match could be kept.
// A card that cannot be written fails the job before any output is put in place: the traces that the job
// writes and the card stay as the job before left them.
TEST(ReceiverStatics, ACardThatCannotBeWrittenLeavesEveryOutputAsItWas)
{
    TestJob job;
    const QString card = job.Project.Write("Auxiliary/303.txt", CardBefore);
    const auto run = [&](const TestData& input) {
        job.Input(input).Then<SbMcReceiverStatics>();
        job.Flow.Link<SbRcvStatic>({{"FileName", card}});
        job.Flow.Then<SbSeismicFile>({{"FileName", "traces.sgy"}});
        return job.Run();
    };
    ASSERT_TRUE(run(ShiftedEvents()).Completed());
    const QStringList outputs{"Auxiliary/303.txt", "Seismic/traces.sgy"};
    const std::map<QString, QByteArray> before = job.Project.ReadEach(outputs);
    ASSERT_THAT(before, testing::Not(testing::Contains(testing::Pair(testing::_, QByteArray()))));
    ASSERT_NE(before.at("Auxiliary/303.txt"), CardBefore);

    // A receiver location of ten digits is wider than the card's column.
    TestData input = ShiftedEvents(2);
    input.Trace(1, 5).Header.ReceiverLocation = 2000000000;
    const JobOutput failed = run(input);
    EXPECT_TRUE(failed.Failed());
    EXPECT_THAT(failed.Console, HasSubstr("\"2000000000\" is too wide"));
    EXPECT_THAT(job.Project.Changed(before), testing::IsEmpty());
}

TEST(ReceiverStatics, ARefusedJobLeavesTheCardAsItWas)
{
    const std::pair<Settings, const char*> cases[] = {
        {{{"MaxStatic", 0}}, "MaxStatic must be above 0, and at least half a sample interval, not 0."},
        {{{"MaxStatic", -128}}, "MaxStatic must be above 0, and at least half a sample interval, not -128."},
        {{{"MaxStatic", 0.5}},
         "MaxStatic of 0.5 ms holds no samples: it is less than half the input's sample interval of 2 ms"},
        {{{"MaxStatic", 0.999}}, "MaxStatic of 0.999 ms holds no samples"},
        {{{"TracesInWindow", 0}}, "TracesInWindow must be from 2 to 16777216, not 0."},
        {{{"TracesInWindow", 1}}, "TracesInWindow must be from 2 to 16777216, not 1."},
        {{{"StartTime", 1000}, {"EndTime", 0}},
         "EndTime must be above StartTime, at 1000, and a time within the trace's reach, and at least three "
         "samples after StartTime, within the trace, not 0."},
        {{{"StartTime", 600}, {"EndTime", 200}}, "EndTime must be above StartTime, at 600, and a time"},
        {{{"StartTime", 1e9}, {"EndTime", 2e9}},
         "StartTime must be a time before the end of the trace, at 1000 ms, of traces from 0 to 998 ms, the "
         "input's first and last samples, not 1e+09."},
        {{{"EndTime", 1e9}},
         "EndTime must be above StartTime, at 0, and a time within the trace's reach, 33554432 ms either way, "
         "and at least three samples after StartTime, within the trace, not 1e+09."},
    };
    for (const auto& [settings, words] : cases) {
        const auto run = RunStatics(ShiftedEvents(), settings);
        EXPECT_TRUE(run->Output.Failed()) << words;
        EXPECT_THAT(run->Output.Console, HasSubstr(words));
        EXPECT_EQ(ReadFileBytes(run->CardFile), CardBefore) << words;
    }
}
