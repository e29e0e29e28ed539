/*
 * Runs whole jobs on small flows and checks the events that the steps noted, the console text and
 * the records that come out. The fixture builds a flow and hands its XML to an executor, and each
 * probe step calls the test's React function at its events, so a test can delay, fail or stop the
 * job at a chosen step, worker or record. A false answer from React refuses the event, which fails
 * the job unless the job is stopping or the input has ended. React runs on the worker threads, so
 * what it writes must be atomic or be ordered by WaitForTurn. An event reads "init B2": what
 * happened, the step and the worker, where worker 0 has the flow's own steps and the others have
 * copies.
 */
#include "engine/DisplayFeed.h"
#include "engine/JobHost.h"
#include "engine/SbDisplay.h"
#include "engine/SbExec.h"
#include "numerics/WorkArray.h"
#include "support/flow/ProbeStep.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <atomic>
#include <numeric>
#include <thread>

using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// A step whose table refuses its default.
struct RefusingStep : SbProcessingStep
{
    // InitializeJob and ProcessRecord both accept, so a job with this step can fail only through
    // its parameter table. It is marked as multi-threaded so that no warning about a single thread
    // is mixed into the result.
    static constexpr StepInfo Info{.Code = 4711, .Title = "Refusing", .MultiThread = true};
    float Scale = 0;

    RefusingStep() : SbProcessingStep(Info) {}
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}
    void Describe(ParameterTable& table) override { table.Add("Scale", Scale, "").Above(0); }
};

struct Executor : testing::Test
{
    // `Steps` is built from `Job` and so has to be declared after it.
    TestJob Job;
    Probe Steps{Job};

    /// One step for each name, in a chain.
    FlowBuilder& Chain(const QStringList& names)
    {
        for (const QString& name : names)
            Job.Flow.Then(Probe::Code).Named(name);
        return Job.Flow;
    }

    /// Segment 1 is A with the branches D and B; D links on to C, which with E makes segment 2.
    JobOutput RunTwoSegments(int threads, int codeOfB = Probe::Code, int codeOfE = Probe::Code)
    {
        // The steps get their indexes in the order in which they are added: A 0, D 1, B 2, C 3 and
        // E 4. From() goes back to an earlier step to begin another branch there.
        Job.NewFlow()
            .Then(Probe::Code)
            .Named("A")
            .Then(Probe::DatasetCode)
            .Named("D")
            .From(0)
            .Then(codeOfB)
            .Named("B");
        Job.Flow.From(1).Then(Probe::Code).Named("C").Then(codeOfE).Named("E");
        // C is the only step whose input link names index 1, that of D, so the replacement touches
        // that link alone. It is this HeadNode mark that makes C the first step of a second
        // segment.
        return RunXml(Job.Flow.Xml().replace(R"(FromIndex="1")", R"(FromIndex="HeadNode")"), threads);
    }

    template <class Kind = SbExec>
    JobOutput RunXml(const QByteArray& xml, int threads = 1)
    {
        // The console is cleared so that the text returned belongs to this run alone, which
        // matters to the tests that run several flows in a row.
        Job.Console.Clear();
        Kind executor(Setup(xml, threads));
        // A flow that was refused while it was loaded is never started; its result and its console
        // text are returned as they stand.
        if (executor.IsLoaded()) {
            executor.start();
            executor.wait();
        }
        // No records are collected on this path, so Records is always empty here. A test that
        // looks at the records has to use Job.Run instead.
        return {{}, executor.Result(), Job.Console.Text()};
    }

    // Each call writes the same flow.xml again, so an executor has to be done with one flow before
    // the next is set up.
    JobSetup Setup(const QByteArray& xml, int threads = 1)
    {
        return {Job.Project.Get(), &Job.Console, &Job.Flow.Registry, Job.Project.Write("flow.xml", xml),
                threads};
    }
};

} // namespace

TEST_F(Executor, EachRecordRunsOnceTakesItsTurnAndStaysWithinTheWindow)
{
    Steps.SourceRecords = 200;
    Chain({"A", "B", "C"});
    for (const int threads : {1, 2, 8}) {
        std::vector<int> turns;
        std::atomic<int> lastAtGate = 0, furthestAhead = 0;
        Steps.React = [&](ProbeStep& step, const QString& event) {
            const int number = step.CurrentRecordNumber();
            if (event != "record")
                return true;
            // The window is `threads` records, and one more is allowed because a record that B
            // empties never reaches C. With one worker, A reads record 6 while the last one at the
            // gate is still 4, since 5 was emptied: 6 - 4 = 2, which is just within 1 + 1.
            if (step.Is("A") && number - lastAtGate > threads + 1)
                furthestAhead = number;
            if (step.Is("B")) {
                // The delays are uneven but the same in every run: records 1, 2 and 3 wait 419,
                // 338 and 257 microseconds. Later records can thus overtake earlier ones, and only
                // the turn puts them back in order.
                std::this_thread::sleep_for(std::chrono::microseconds(number * 7919 % 500));
                if (number % 10 == 5)
                    step.Output().Clear();
            }
            // `turns` has no lock of its own. It can be a plain vector only because WaitForTurn
            // lets the records through one after another.
            if (step.Is("C") && step.WaitForTurn())
                turns.push_back(lastAtGate = number);
            return true;
        };

        const JobOutput output = RequireCompleted(Job.Run(threads));
        ASSERT_EQ(output.Records.size(), 200U);
        for (int number = 1; const SeismicRecord& record : output.Records) {
            EXPECT_EQ(record.RecordNumber, number);
            EXPECT_EQ(record.IsEmpty() ? -1 : record[0].Samples()[0], number % 10 == 5 ? -1 : number);
            ++number;
        }
        // C does not run for the records that B emptied, 5, 15 and so on up to 195. These are 20
        // of the 200, which leaves 180 turns, though the empty records still come out under their
        // numbers.
        EXPECT_EQ(turns.size(), 180U);
        EXPECT_TRUE(std::ranges::is_sorted(turns));
        EXPECT_EQ(furthestAhead, 0);
        EXPECT_THAT(output.Console, HasSubstr(" Processing record 200 of 200\n Processed 200 records"));
        EXPECT_THAT(output.Console, EndsWith("\nProcessing complete"));
    }
}

TEST_F(Executor, StepsAreStartedAndEndedInOrder)
{
    Steps.SourceRecords = 1;
    Chain({"A", "B"});
    RequireCompleted(Job.Run(2));
    QStringList events = Steps.Events();
    // The two events taken out are those of A and B for the single record, which either of the two
    // workers may get. The rest has a fixed order: the copies are finalised before the end-of-data
    // calls, which go to worker 0 alone, and the flow's own steps are finalised last, in reverse.
    events.erase(events.begin() + 6, events.begin() + 8); // The record, on either worker.
    EXPECT_THAT(events, ElementsAre("init A0", "init B0", "copy A1", "copy B1", "init A1", "init B1",
                                    "final A1", "final B1", "end A0", "end B0", "final B0", "final A0"));
}

TEST_F(Executor, AFailureEndsTheJobWhereverItHappens)
{
    // A worker of -1 stands for whichever worker has the record, since that differs from run to
    // run. A record of 0 is given for the events that belong to no record.
    const struct
    {
        const char *Step, *Event;
        int Worker, Record;
        const char* Says;
    } failures[] = {
        {"A", "init", 0, 0, "Processing failed"},
        {"B", "init", 0, 0, "job initialization failed for process: B"},
        {"B", "init", 2, 0, "job initialization failed for process: B"},
        {"B", "copy", 3, 0, "copy constructor failed for process 'B'."},
        {"D", "record", -1, 7, "record 7 failed in process: D"},
        {"B", "record", -1, 20, "record 20 failed in process: B"},
        {"D", "end", 0, 0, "Processing failed"},
        {"A", "final", 0, 0, "Processing failed"},
        {"D", "record", -1, 3, "attempting to allocate memory (ALLOC2FLOATC: 4,-1)"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.Says);
        // Each failure gets a probe of its own, so the events counted below come from this run
        // alone.
        Probe probe(Job);
        probe.React = [&](ProbeStep& step, const QString& event) {
            const bool fails = event == failure.Event && step.Is(failure.Step, failure.Record) &&
                               (failure.Worker < 0 || failure.Worker == step.ThreadIndex());
            // Here the step does not simply answer false: the negative size makes the work array
            // itself fail inside the step, and the job must report that message, with the sizes 4
            // and -1, as its error.
            if (fails && QString(failure.Says).contains("ALLOC"))
                numerics::WorkArray<float, 2>(4, -1);
            // A failing record answers at once, without waiting for its turn, while the others
            // queue up behind it. The run can end only if the failure also releases those that
            // wait for a turn that will never come.
            return !fails && (event != "record" || step.WaitForTurn());
        };

        const JobOutput output = RunTwoSegments(4);
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(failure.Says));
        EXPECT_THAT(output.Console, Not(HasSubstr("complete")));
        EXPECT_THAT(probe.Events("init C"), IsEmpty());
        const int refused = failure.Event == QString("init") ? 1 : 0;
        // A step that was initialised is finalised even when the job fails, except for the one
        // whose own initialisation was refused. For a failing "init" there is therefore one
        // "final" fewer than there are "init" events, and for the other failures the numbers are
        // equal.
        EXPECT_EQ(probe.Events("final").size(), probe.Events("init").size() - refused);
        // The end-of-data calls are made only after all records have succeeded, so they appear
        // only where the failure lies in those calls or in the finalising that follows them.
        EXPECT_EQ(probe.Events("end").isEmpty(), !QStringList({"end", "final"}).contains(failure.Event));
    }
}

// Record 6 fails at once, record 3 only once 6 has: the job fails at record 3, as at one worker, and says
// what records 1 to 3 said, in their order, and nothing of the later ones, which finish first.
TEST_F(Executor, AJobFailsAtItsFirstFailingRecordAndSpeaksInTheOrderOfItsRecords)
{
    for (const int threads : {1, 4, 8}) {
        SCOPED_TRACE(threads);
        std::atomic<bool> sixFailed = false;
        std::atomic<int> furthest = 0;
        Steps.React = [&](ProbeStep& step, const QString& event) {
            const int number = step.CurrentRecordNumber();
            if (event != "record")
                return true;
            if (step.Is("A"))
                furthest = std::max<int>(furthest, number);
            if (!step.Is("B"))
                return true;
            // The later records speak first.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, 8 - number)));
            // The delay above is 7 ms for record 1 and none from record 8 on, so a later record is
            // likely to get here first. The one warning that is kept must still be that of record
            // 1, as with a single worker.
            step.WarnOnce("first", QString("the first to warn is record %1").arg(number));
            step.Console()->Warning(QString("record %1 says so").arg(number));
            if (number == 6) {
                sixFailed = true;
                return false;
            }
            // Record 3 waits for at most 500 x 10 ms = 5 s, so a job that never hands out record 6
            // fails the checks instead of hanging. With one worker it does not wait at all, since
            // record 6 cannot run beside it.
            for (int wait = 0; number == 3 && threads > 1 && !sixFailed && wait < 500; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return number != 3;
        };
        Job.NewFlow();
        Chain({"A", "B"});
        const JobOutput output = Job.Run(threads);
        EXPECT_TRUE(output.Failed());
        ASSERT_FALSE(Job.Console.Errors().isEmpty());
        EXPECT_EQ(Job.Console.Errors().front(), "record 3 failed in process: B");
        EXPECT_THAT(Job.Console.ErrorText(), Not(HasSubstr("record 6")));
        EXPECT_THAT(Job.Console.Warnings(), ElementsAre("the first to warn is record 1", "record 1 says so",
                                                        "record 2 says so", "record 3 says so"));
        // No record is handed out once one has failed.
        EXPECT_LE(furthest, 3 + 2 * threads);
    }
}

// The first record in work is heard while it works; a later one once the earlier ones have left.
TEST_F(Executor, TheFirstRecordInWorkIsHeardAsItWorks)
{
    std::atomic<bool> heardAtWork = false;
    Steps.React = [&](ProbeStep& step, const QString& event) {
        if (event == "record" && step.Is("B", 1)) {
            step.Console()->Message("record 1 is at work");
            // The step looks for its own message while it still holds record 1, for at most 5 s.
            // If messages were kept back until their record had ended, it would never find it, and
            // the flag would stay false.
            for (int wait = 0; wait < 500 && !heardAtWork; ++wait) {
                heardAtWork = Job.Console.Messages().contains("record 1 is at work");
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return true;
    };
    Chain({"A", "B"});
    RequireCompleted(Job.Run(4));
    EXPECT_TRUE(heardAtWork);
}

TEST_F(Executor, AStopFinishesTheRecordsInHandAndKeepsNoProduct)
{
    std::atomic<bool> writes = true, endsWell = true;
    Steps.React = [&](ProbeStep& step, const QString& event) {
        if (event == "record" && step.Is("A", 5))
            step.RequestStop();
        if (event == "final") {
            // One false answer is enough to keep the flag false to the end, so steps finalised
            // later cannot hide it. Both flags start as true, and would stay so if no step were
            // finalised.
            writes = writes && step.WritesProducts();
            endsWell = endsWell && step.JobEndsWell();
        }
        return true;
    };
    const JobOutput output = RunTwoSegments(4);
    EXPECT_EQ(output.Result, JobResult::Stopped);
    // Of 20 records: while record 5 is in work, at most 4 are in work and fewer than 4 wait behind the
    // oldest of them, so no number beyond 5 + 2 x 4 - 1 has gone out when it asks to stop.
    EXPECT_THAT(Steps.Events("record A").size(), testing::AllOf(testing::Ge(5), testing::Le(12)));
    // Equal counts mean that no record was dropped between A and B: what had been handed out when
    // the stop came was worked to its end. The end-of-data calls are still made, but only in
    // segment 1, as segment 2 never starts.
    EXPECT_EQ(Steps.Events("record B").size(), Steps.Events("record A").size());
    EXPECT_THAT(Steps.Events("end"), ElementsAre("end A0", "end D0", "end B0"));
    EXPECT_FALSE(writes);
    EXPECT_FALSE(endsWell);
    EXPECT_THAT(output.Console, Not(HasSubstr("complete.")));
    EXPECT_THAT(output.Console, HasSubstr("outputs were left as they were"));
    EXPECT_THAT(output.Console, EndsWith("\nProcessing stopped"));
}

// Where a stop keeps nothing of the records in hand, a step that shares the work of a long record looks for
// it between the pieces and gives the record up: the job ends stopped soon after, and no later step sees the
// record. A real-time input's stop is its normal end: the record begun is finished, and so is work shared
// after the outputs have begun to be put in place. How soon the job ends is held by what makes it soon, not
// by a clock that a loaded machine slows: the team's own cut keeps each piece under a second of work here,
// and once the stop is asked no thread begins a piece but one that had already looked for it.
TEST_F(Executor, AStopInALongSharedRecordGivesItUpUnlessTheRecordIsKept)
{
    using namespace std::chrono_literals;
    struct Case
    {
        bool RealTime;
        int Threads;
        int Pieces; ///< Of a millisecond each, for each record.
        int Grain;  ///< 0: the team's own cut.
        /// After the first 100 pieces; else in FinalizeJob, once the job ends well.
        bool StopsInRecord = true;
    };
    // The first two cases would take 20 s on one worker and 40,000 ms / 4 = 10 s on four, so they
    // can end early only by giving the record up. The third is a real-time input, whose record of
    // 800 pieces is finished, and the last has short records and is stopped only while it is
    // finalised.
    for (const Case& c : {Case{false, 1, 20'000, 0}, Case{false, 4, 40'000, 1}, Case{true, 4, 800, 0},
                          Case{false, 4, 20, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "real time " << c.RealTime << ", threads " << c.Threads);
        Probe probe(Job);
        probe.SourceRecords = 3;
        probe.RealTime = c.RealTime;
        std::atomic<int> ran = 0, begunAfterStop = 0, largestPiece = 0;
        std::atomic<bool> stopped = false, asked = false, sharedAll = false, finalSharedAll = false;
        const auto share = [&](ProbeStep& step, int pieces) {
            return step.ShareWork(
                pieces,
                [&](int first, int end) {
                    // `asked` is set only after RequestStop has returned, so a piece begun while
                    // the request is still being made is not counted.
                    begunAfterStop += asked ? 1 : 0;
                    // This keeps the largest piece without a lock. A failed exchange loads the
                    // current value into `largest`, and so does the extra round after a successful
                    // one, which ends the loop.
                    for (int largest = largestPiece; end - first > largest;)
                        largestPiece.compare_exchange_weak(largest, end - first);
                    std::this_thread::sleep_for(1ms * (end - first));
                    // The exchange lets one thread through, so the stop is asked once for the
                    // whole run even when several threads pass the hundredth piece together.
                    if ((ran += end - first) >= 100 && c.StopsInRecord && !stopped.exchange(true)) {
                        step.RequestStop();
                        asked = true;
                    }
                },
                c.Grain);
        };
        probe.React = [&](ProbeStep& step, const QString& event) {
            if (event == "record" && step.Is("B"))
                sharedAll = share(step, c.Pieces);
            // Only worker 0 shares this work, so the 50 pieces are run once for the job and not
            // once for each copy. In a stopped job JobEndsWell is false, and they are not run at
            // all.
            if (event == "final" && step.Is("B") && step.ThreadIndex() == 0 && step.JobEndsWell()) {
                step.RequestStop();
                finalSharedAll = share(step, 50);
            }
            return true;
        };
        Job.NewFlow()
            .Then(Probe::Code)
            .Named("A")
            .Then(Probe::SharingCode)
            .Named("B")
            .Then(Probe::Code)
            .Named("C");
        const JobOutput output = Job.Run(c.Threads);
        if (c.RealTime || !c.StopsInRecord) {
            EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
            EXPECT_TRUE(sharedAll);
            const std::size_t records = c.RealTime ? 1 : 3;
            EXPECT_EQ(output.Records.size(), records);
            EXPECT_TRUE(finalSharedAll) << "a stop that kept the records gave up shared work";
            // This total shows that no piece was left out or run twice: 800 x 1 + 50 = 850 for the
            // real-time input, and 20 x 3 + 50 = 110 for the stop that came while finalising.
            EXPECT_EQ(ran, c.Pieces * static_cast<int>(records) + 50);
            if (!c.RealTime) {
                EXPECT_THAT(output.Console, HasSubstr("The stop came too late"));
            }
        } else {
            EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
            EXPECT_FALSE(sharedAll);
            EXPECT_LT(ran, c.Pieces);
            EXPECT_THAT(probe.Events("record C"), IsEmpty());
            EXPECT_THAT(Job.Console.Errors(), IsEmpty());
            EXPECT_THAT(output.Console, HasSubstr("Its outputs were left as they were."));
            EXPECT_THAT(output.Console, EndsWith("\nProcessing stopped"));
            // The record alone takes 10 s or more; a piece of it, a millisecond an index, under a second.
            EXPECT_LT(largestPiece, 1000);
            // The thread that asked for the stop begins nothing more, and each of the others may
            // have passed its last check just before. That allows at most 3 pieces with four
            // threads and none with one.
            EXPECT_LT(begunAfterStop, c.Threads) << "pieces were begun after the stop";
        }
    }
}

// A stop that comes once a step has begun to put its outputs in place is held: in the last segment the job
// completes; before a later segment, it stops the job there, and the job names what the earlier one kept.
TEST_F(Executor, AStopAfterTheFirstOutputIsPutInPlaceIsTooLateForItsSegment)
{
    // C belongs to the last segment and D to the first, so the same late stop has to end in two
    // different ways.
    for (const char* stopper : {"C", "D"}) {
        SCOPED_TRACE(stopper);
        Probe probe(Job);
        std::atomic<bool> endsWell = true;
        probe.React = [&](ProbeStep& step, const QString& event) {
            if (event == "final" && step.ThreadIndex() == 0) {
                // This is read before the step asks for the stop itself, so a false could come
                // only from a stop asked earlier. The flow's own steps are finalised from the last
                // to the first, so when D asks, A is still to come and must still see a job that
                // ends well.
                endsWell = endsWell && step.JobEndsWell();
                if (step.Is(stopper)) {
                    // The output has to be announced before the stop is requested. It is this
                    // order that makes the stop too late for the segment, and the name given here
                    // is the one listed in the job's closing message.
                    step.OutputPutInPlace(step.GetName() + ".sgy");
                    step.RequestStop();
                }
            }
            return true;
        };
        const JobOutput output = RunTwoSegments(4);
        EXPECT_TRUE(endsWell) << "a stop undid a commit that had begun";
        EXPECT_THAT(output.Console, Not(HasSubstr("left as they were")));
        // Comparing with a string_view compares the letters; two plain character pointers would be
        // compared by their addresses.
        if (stopper == std::string_view("C")) {
            EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
            EXPECT_THAT(output.Console, HasSubstr("The stop came too late"));
            EXPECT_THAT(output.Console, Not(HasSubstr("had put its outputs in place")));
            EXPECT_THAT(output.Console, EndsWith("\nProcessing complete"));
        } else {
            EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
            EXPECT_THAT(probe.Events("init C"), IsEmpty());
            EXPECT_THAT(output.Console, HasSubstr("Execution of segment 1 complete."));
            EXPECT_THAT(output.Console,
                        HasSubstr("Segment 1 had put its outputs in place, and they stand: D.sgy"));
            EXPECT_THAT(output.Console, EndsWith("\nProcessing stopped"));
        }
    }
}

// Every segment's steps are judged before the first one runs.
TEST_F(Executor, AStepOfALaterSegmentThatItsTableRefusesFailsTheJobBeforeAnyStepStarts)
{
    // The flow file names its steps by code, so the step has to be registered before a flow that
    // uses its code can be loaded.
    Job.Flow.Registry.Add<RefusingStep>();
    const JobOutput output = RunTwoSegments(2, Probe::Code, RefusingStep::Info.Code);
    EXPECT_EQ(output.Result, JobResult::Failed);
    EXPECT_THAT(Job.Console.Errors(), ElementsAre("E: Scale must be above 0, not 0.  Correct and resubmit."));
    EXPECT_THAT(Steps.Events("init A"), IsEmpty());
    EXPECT_THAT(output.Console, Not(HasSubstr("Execution of segment")));
    EXPECT_THAT(output.Console, EndsWith("\nProcessing failed"));
}

TEST_F(Executor, AStopIsTheNormalEndOfARealTimeInputAndKeepsTheProducts)
{
    Steps.RealTime = true;
    std::atomic<bool> writes = true, endsWell = true;
    Steps.React = [&](ProbeStep& step, const QString& event) {
        // This is the same request that ends a job with a known number of records as stopped.
        // Record 5, in work at that moment, must still come out, hence at least five records
        // below; how many more were in hand depends on the workers.
        if (event == "record" && step.Is("A") && step.CurrentRecordNumber() == 5)
            step.RequestStop();
        if (event == "final") {
            writes = writes && step.WritesProducts();
            endsWell = endsWell && step.JobEndsWell();
        }
        return true;
    };
    Chain({"A", "B"});
    const JobOutput output = Job.Run(4);
    // The stop ends the input, and the job completes with what it acquired.
    EXPECT_EQ(output.Result, JobResult::Completed) << output.Console;
    EXPECT_THAT(output.Console,
                HasSubstr("The stop ended the real-time input; the job keeps what it acquired."));
    EXPECT_THAT(output.Console, EndsWith("\nProcessing complete"));
    EXPECT_GE(output.Records.size(), 5U);
    EXPECT_TRUE(writes);
    EXPECT_TRUE(endsWell);
}

TEST_F(Executor, AnInputWithoutRecordsEndsAtOnceAndWritesNothing)
{
    Steps.SourceRecords = 0;
    // Every event fails if the step is told that it may write products, so the job completes only
    // if the answer was no at each initialisation and each finalising. The end-of-data calls are
    // left out altogether.
    Steps.React = [](ProbeStep& step, const QString&) { return !step.WritesProducts(); };
    Chain({"A", "B"});
    RequireCompleted(Job.Run());
    EXPECT_THAT(Steps.Events(), ElementsAre("init A0", "init B0", "final B0", "final A0"));
}

TEST_F(Executor, AnOpenInputRunsUntilItEndsItself)
{
    Steps.RealTime = true;
    Steps.React = [](ProbeStep& step, const QString& event) {
        const bool ended = event == "record" && step.Is("A") && step.CurrentRecordNumber() > 50;
        // The step both ends the input and refuses the record. Refused alone, record 51 would fail
        // the job; with the input ended it is just dropped, as are later ones that other workers
        // may have been given, and exactly 50 remain.
        if (ended)
            step.EndInput();
        return !ended;
    };
    Chain({"A", "B"});
    const JobOutput output = RequireCompleted(Job.Run(4));
    EXPECT_EQ(output.Records.size(), 50U);
    EXPECT_THAT(output.Console, HasSubstr(" Processed 50 records"));
    EXPECT_THAT(output.Console, Not(HasSubstr("Processing record")));
}

// A test stops an input that never ends from outside, as the user would: by count, by time, or while the
// input waits in its initialisation. A job that outlives the rule's bound is a failure.
TEST_F(Executor, ATestStopsAnOpenInputFromOutside)
{
    using namespace std::chrono_literals;
    Steps.RealTime = true;
    std::atomic<bool> waitInInit = false, waiting = false;
    std::atomic<int> readAfterStop = 0;
    Steps.React = [&](ProbeStep& step, const QString& event) {
        // The flag is still false in the first three jobs, so their initialisation passes straight
        // through. In the last job A stays here until the stop arrives, and then refuses.
        if (event == "init" && step.Is("A") && waitInInit) {
            waiting = true;
            while (!step.IsJobEnding())
                std::this_thread::sleep_for(5ms);
            return false;
        }
        if (event == "record" && step.Is("A") && step.IsJobEnding())
            ++readAfterStop;
        if (event == "record")
            std::this_thread::sleep_for(2ms);
        return true;
    };
    Chain({"A", "B"});

    // A stop is the end of a real-time input, once it has begun.
    const JobOutput counted = Job.Run(JobStop::AfterRecord(3));
    EXPECT_EQ(counted.Result, JobResult::Completed) << counted.Console;
    EXPECT_EQ(counted.Records.size(), 3U);

    // Once stopped, the input is asked for no more records: only a worker that had already been handed
    // one as the stop came reads it.
    const JobOutput timed = Job.Run(JobStop::After(200ms), 4);
    EXPECT_EQ(timed.Result, JobResult::Completed) << timed.Console;
    EXPECT_FALSE(timed.Records.empty());
    EXPECT_TRUE(timed.EndedAfterStop);
    // Each of the four workers may have been handed one record as the stop came, so one such read
    // for each is the most that can occur.
    EXPECT_LE(readAfterStop, 4);

    // The stop would come only after a million records at 2 ms each, far beyond the bound of 300
    // ms, so the bound has to end the job and report it as failed.
    JobStop never = JobStop::AfterRecord(1'000'000);
    never.Bound = 300ms;
    const JobOutput hung = Job.Run(never);
    EXPECT_TRUE(hung.Failed());
    EXPECT_THAT(hung.Console, HasSubstr("the job was still running after 300 ms"));

    waitInInit = true;
    // The events of all jobs in this test add up in the same list, so the count is taken before
    // the last job and must not grow: with A refused, B is never initialised.
    const qsizetype later = Steps.Events("init B").size();
    const JobOutput initialising = Job.Run(JobStop::WhileInitializing([&] { return waiting.load(); }), 2);
    // A answers false here, which would otherwise be a failed initialisation. As the stop was
    // asked first, the job counts as stopped.
    EXPECT_EQ(initialising.Result, JobResult::Stopped) << initialising.Console;
    EXPECT_TRUE(initialising.Records.empty());
    EXPECT_EQ(Steps.Events("init B").size(), later);
}

TEST_F(Executor, ALiveFeedRaisesItsTotal)
{
    Chain({"Feed"});
    EXPECT_EQ(RequireCompleted(Job.Run(8)).Records.size(), 60U);
}

TEST_F(Executor, OneSingleThreadedStepSlowsAllLaterSegments)
{
    const JobOutput output = RequireCompleted(RunTwoSegments(4, Probe::SingleThreadCode));
    // Four workers were asked for, but no copy is made in either segment, so only worker 0
    // appears. C and E could run on several workers, yet they follow the segment that could not;
    // the warnings speak of segment 1 alone.
    EXPECT_THAT(Steps.Events("init"), ElementsAre("init A0", "init D0", "init B0", "init C0", "init E0"));
    EXPECT_THAT(Job.Console.Warnings(), ElementsAre("process 'B' is not multi-thread enabled -",
                                                    "segment 1 will be processed with a single thread."));
    EXPECT_THAT(output.Console, HasSubstr("Execution of segment 2 complete."));
}

TEST_F(Executor, AStepThatSharesTheWorkOfEachRecordTakesOneRecordAtATimeAndSaysSo)
{
    const JobOutput output = RequireCompleted(RunTwoSegments(4, Probe::SharingCode));
    // The initialisations are the same as for a step that cannot run on several workers, but this
    // one is no reason for a warning: the four threads are still used, within each record, and the
    // console says so as plain information.
    EXPECT_THAT(Steps.Events("init"), ElementsAre("init A0", "init D0", "init B0", "init C0", "init E0"));
    EXPECT_THAT(Job.Console.Warnings(), IsEmpty());
    EXPECT_THAT(output.Console,
                HasSubstr("process 'B' takes one record at a time -\nsegment 1 processes its records one by "
                          "one, and the work of each is shared among 4 threads."));
}

TEST_F(Executor, AFailureSaysWhatFailedOnTheFirstLineOfItsError)
{
    Steps.React = [](ProbeStep& step, const QString& event) {
        // Fail gives the answer for the initialisation of B and takes the text along. Blank space
        // and line breaks around the text are removed before it is reported, while the break
        // inside it stays.
        return !step.Is("B") || event != "init" || step.Fail("\n The input is not sorted\n  by line \n");
    };
    Chain({"A", "B"});
    EXPECT_TRUE(Job.Run().Failed());
    EXPECT_THAT(Job.Console.Errors(), Contains("The input is not sorted\n  by line"));
    EXPECT_THAT(Job.Console.BlankError(), IsEmpty());
}

TEST_F(Executor, ABypassedStepHandsOnItsInputWithinItsOwnBranch)
{
    Steps.React = [](ProbeStep& step, const QString& event) {
        if (event == "record" && !step.Is("A"))
            step.Output()[0].Samples()[0] += step.Is("Last") ? 100 : 1000;
        return true;
    };
    Chain({"A", "Skipped"}).Bypassed().From(0).Then(Probe::Code).Named("Other");
    Job.Flow.From(1).Then(Probe::Code).Named("Last");
    // Index 6 is record 7, whose first sample starts as 7, and Last adds 100. Had the bypassed
    // step run, or had the change made by Other reached this branch, another 1000 would show.
    EXPECT_EQ(RequireCompleted(Job.Run(2)).Samples(6)[0], 107);
    EXPECT_THAT(Steps.Events(".* Skipped"), IsEmpty());

    EXPECT_THAT(RequireCompleted(RunXml<VokExec>(Job.Flow.Xml())).Console,
                HasSubstr("record number 20 of 20"));
    // The plain executor does not leave out the bypassed step, which gets all 20 records there.
    // The events of both runs add up, so the single "end Last" is the one from the first run.
    EXPECT_EQ(Steps.Events("record Skipped").size(), 20);
    EXPECT_EQ(Steps.Events("end Last").size(), 1) << "the plain executor makes no end-of-data calls";
}

TEST_F(Executor, AShapedOutputNeverHoldsThePreviousRecord)
{
    Steps.React = [](ProbeStep& step, const QString& event) {
        if (step.Is("B") && event == "init")
            step.SetOutputRule(OutputRule::Shaped);
        // B fills its output for record 1 only. For record 2 it adds nothing, so a trace found
        // there could only be left over from the record before.
        if (step.Is("B", 1) && event == "record")
            step.Output().AddTrace(step.Input()[0]);
        return true;
    };
    Chain({"A", "B"});
    const JobOutput output = RequireCompleted(Job.Run());
    EXPECT_EQ(output.Records[0].TraceCount(), 1);
    EXPECT_TRUE(output.Records[1].IsEmpty());
    EXPECT_EQ(output.Records[1].RecordNumber, 2);
}

// T changes its traces where they are. Where it alone reads A's record it takes A's traces over, and A's
// record is empty until A refills it; where another step reads A's record too, T works on a copy.
TEST_F(Executor, AStepTakesOverItsInputsTracesOnlyWhereNoOtherStepReadsThem)
{
    for (const bool branch : {false, true}) {
        std::atomic<int> emptyInputs = 0;
        Steps.React = [&](ProbeStep& step, const QString& event) {
            // The rule is set during the initialisation, before any record is handed out, and by
            // each worker's copy of T for itself.
            if (step.Is("T") && event == "init")
                step.SetOutputRule(OutputRule::TakeInput);
            if (event == "record" && !step.Is("A")) {
                // Taken over, the input holds no traces, but the step still gets its record.
                emptyInputs += step.Input().IsEmpty() ? 1 : 0;
                step.Output()[0].Samples()[0] += step.Is("T") ? 1000 : 100;
            }
            return true;
        };
        Job.NewFlow();
        Chain({"A", "T"});
        if (branch)
            Job.Flow.From(0);
        Job.Flow.Then(Probe::Code).Named("Last");
        const JobOutput output = RequireCompleted(Job.Run(3));
        ASSERT_EQ(output.Records.size(), 20U);
        // In the chain, record 1 comes out as 1 + 1000 + 100 = 1101. With the branch, Last reads A
        // directly and gives 1 + 100 = 101; a trace changed by T in place would show there as
        // 1101.
        for (int number = 1; const SeismicRecord& record : output.Records)
            EXPECT_EQ(record[0].Samples()[0], number++ + (branch ? 100 : 1100));
        // Without the branch T's input is left empty; Last always gets T's output, or A's.
        EXPECT_EQ(emptyInputs, branch ? 0 : 20);
    }
}

TEST_F(Executor, FlowsThatCannotRunAreRefusedByName)
{
    const QByteArray good = Chain({"A", "B"}).Xml();
    const struct
    {
        const char *Find, *Replace, *Says;
    } faults[] = {
        {R"(ToIndex="1")", R"(ToIndex="7")", "output link not found for process: A"},
        {R"(FromIndex="0")", R"(FromIndex="-3")", "input link not found for process: B"},
        {R"(ProcessIndex="1")", R"(ProcessIndex="0")", "steps 'A' and 'B' have the same ProcessIndex"},
        {R"(UniqueID="2")", R"(UniqueID="1")", "steps 'A' and 'B' have the same UniqueID"},
        {R"(ProcessIndex="0")", R"(ProcessIndex="2")", "no first step"},
        {R"(Bypass="0")", R"(Bypass="1")", "process 'A' begins a segment and cannot be bypassed"},
        {R"(Name="A")", R"(Name="Filter")", "process 'Filter' needs input records"},
        {R"(ID="9100")", R"(ID="109")", "error occurred reading A step in flow file."},
        {R"(IconType="0")", R"(CodeVersion="2")", "code version 2 for processing step 'A' is not supported"},
        {R"(IconType="0")", R"(ParameterVersion="2")", "parameter version 2 for processing step 'A'"},
        {"</StepBoard>", "", "flow.xml is damaged at line"},
        {"StepBoard", "Other", "flow.xml is not a StepBoard processing flow file."},
    };
    for (const auto& fault : faults) {
        // The replacement changes the array it is called on, so each fault is put into a fresh
        // copy of the good flow. Otherwise the faults would add up and hide one another.
        const JobOutput output = RunXml(QByteArray(good).replace(fault.Find, fault.Replace));
        EXPECT_TRUE(output.Failed()) << fault.Says;
        EXPECT_THAT(Job.Console.ErrorText(), HasSubstr(fault.Says));
    }
    // This covers all the faults at once: each flow was refused before a single step was
    // initialised.
    EXPECT_THAT(Steps.Events(), IsEmpty());

    for (unsigned seed = 0; seed < 200; ++seed) {
        const JobOutput output = RunXml(Mutated(good, seed), 2);
        // A damaged flow may still be a valid one and complete. What it may not do is end in
        // another way without an error that says why.
        EXPECT_TRUE(output.Completed() || !Job.Console.Errors().isEmpty()) << seed;
    }
}

TEST_F(Executor, StepsThatWillNotRunGetAWarning)
{
    Chain({"A"}).Then(Probe::DatasetCode).Named("D").Then(Probe::Code).Named("Beyond");
    Job.Flow.Link(Probe::Code).Named("Loose").Link(Probe::Code).Named("Unplaced");
    // The edits take away the position of one step and point a link at index 9, which none of the
    // five steps has. These faults are only warned about, and the rest of the flow still
    // completes.
    const QByteArray xml = Job.Flow.Xml()
                               .replace(R"(Y_Coordinate="250")", R"(Y_Coordinate="0")")
                               .replace("\"Auxiliary\"/>\n<ProcessLink ToIndex=\"2",
                                        "\"Auxiliary\"/>\n<ProcessLink ToIndex=\"9");
    RequireCompleted(RunXml(xml));
    ASSERT_EQ(Job.Console.Warnings().size(), 3);
    for (const char* name :
         {"'Loose' is linked to no", "'Unplaced' has no position", "'Beyond' belongs to no segment"})
        EXPECT_THAT(Job.Console.WarningText(), HasSubstr(name));
}

TEST_F(Executor, AStepThatWritesFilesAndBelongsToNoSegmentFailsTheJobAtItsStart)
{
    EXPECT_TRUE(
        RunXml(Chain({"A"}).Then(Probe::DatasetCode).Named("D").Then(Probe::WriterCode).Named("Report").Xml(),
               2)
            .Failed());
    EXPECT_THAT(
        Job.Console.ErrorText(),
        HasSubstr("'Report' writes a card, a report or another file, but belongs to no segment, so it "
                  "would not run: nothing after 'D' runs"));
    // Unlike the other steps that belong to no segment, which only get a warning, a step that
    // writes files fails the job. It must do so before A is initialised, not once the records have
    // been read.
    EXPECT_THAT(Steps.Events(), IsEmpty());

    // Bypassed, it would write nothing, and the job runs what it can.
    Job.NewFlow();
    RequireCompleted(RunXml(Chain({"A"})
                                .Then(Probe::DatasetCode)
                                .Named("D")
                                .Then(Probe::WriterCode)
                                .Named("Report")
                                .Bypassed()
                                .Xml()));
    EXPECT_THAT(Job.Console.WarningText(), HasSubstr("'Report' belongs to no segment"));

    // In a segment it runs.
    Job.NewFlow();
    RequireCompleted(RunXml(Chain({"A"}).Then(Probe::WriterCode).Named("Report").Xml(), 2));
    EXPECT_THAT(Steps.Events("final Report"), Not(IsEmpty()));
}

TEST_F(Executor, AFlowInWhichNoStepWouldRunIsRefusedAndNamesTheStepsOfItsLoop)
{
    const QByteArray chain = Chain({"A", "B", "C", "D"}).Xml();
    const struct
    {
        const char *Find, *Replace, *Says;
    } flows[] = {
        {R"(<ProcessLink ToIndex="2"/>)", "<ProcessLink ToIndex=\"1\"/>\n<ProcessLink ToIndex=\"2\"/>",
         "the links of step 'B' make a loop"},
        {R"(<ProcessLink FromIndex="2"/>)", "<ProcessLink FromIndex=\"2\"/>\n<ProcessLink ToIndex=\"1\"/>",
         "the links of steps 'B', 'C' and 'D' make a loop"},
        // D also names a step that no link from A leads to.
        {R"(<ProcessLink FromIndex="2"/>)", "<ProcessLink FromIndex=\"2\"/>\n<ProcessLink FromIndex=\"0\"/>",
         "its branches never all end"},
    };
    for (const auto& flow : flows) {
        SCOPED_TRACE(flow.Says);
        const QByteArray xml = QByteArray(chain).replace(flow.Find, flow.Replace);
        // A pattern that no longer matches the XML would leave the chain as it was, and the good
        // flow would run. This check names that cause directly.
        ASSERT_NE(xml, chain);
        EXPECT_TRUE(RunXml(xml, 2).Failed());
        EXPECT_THAT(Job.Console.ErrorText(),
                    HasSubstr("no step of the flow would run: " + std::string(flow.Says)));
        // Steps in a loop reach no segment either, but the error already tells why, so the general
        // warning must not be added to it.
        EXPECT_THAT(Job.Console.WarningText(), Not(HasSubstr("belongs to no segment")));
    }
    EXPECT_THAT(Steps.Events(), IsEmpty());
}

TEST_F(Executor, AUserStepComesFromItsLibraryAndRunsOnOneWorker)
{
    const QString library = QCoreApplication::applicationDirPath() + "/libdoubling_step";
    Chain({"A"}).ThenPlugin(library, {{"Factor", 3}});
    for (int job = 0; job < 2; ++job) {
        // Index 4 is record 5, and the factor of 3 makes it 15. The job is run twice because the
        // library has to be free again once the first job has ended.
        EXPECT_EQ(RequireCompleted(Job.Run(4)).Samples(4)[0], 15);
        EXPECT_THAT(Job.Console.WarningText(), HasSubstr("'User step' is not multi-thread enabled"));
    }

    // This adds the same library to the flow a second time. Two steps of one job cannot share it,
    // though one job after another can.
    Job.Flow.ThenPlugin(library);
    EXPECT_THAT(Job.Run().Console, HasSubstr("is already in use"));
    Job.NewFlow().ThenPlugin("no-such-library");
    EXPECT_THAT(Job.Run().Console, HasSubstr("failed to load plugin processing step - "));
}

TEST_F(Executor, AHostHearsItsStepsAndMayAbort)
{
    struct Host : JobHost
    {
        KajProject Project;
        QStringList Report;

        VokFtp* UploadClient() override { return nullptr; }
        QStringList TakePendingUploads() override { return {}; }
        void on_PostStepModelessDialog(SbProcessingStep*) override {}
        void on_DisplayReportUpdate(SbProcessingStep*, QString line, QColor) override { Report << line; }
        void on_ClearDisplayReport() override {}
        void on_CloseDisplayReport() override {}
        // The steps get the host's project only through this signal, so the comparison in React
        // below also shows that the executor asked for it and passed the answer on.
        void onProjectInformation() override { emit updateProject(&Project); }
    } host;
    Steps.RealTime = true;
    Steps.React = [&](ProbeStep& step, const QString& event) {
        if (event == "record" && step.Is("Report", 3))
            step.EmitUpdateDisplayReport(step.Project() == &host.Project ? "third" : "wrong project",
                                         Qt::red);
        return true;
    };

    SbExec executor(Setup(Chain({"A", "Report"}).Xml(), 4), &host);
    executor.start();
    // The report comes from a worker but is taken up by this thread's event loop, so the loop has
    // to run here. Calling wait() straight away would leave nobody to receive the line, and the
    // endless input would never be aborted.
    while (host.Report.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    executor.Abort();
    executor.wait();
    EXPECT_THAT(host.Report, ElementsAre("third"));
    EXPECT_EQ(executor.Result(), JobResult::Completed);
    EXPECT_THAT(Job.Console.Text(), HasSubstr("Real-time input ended by user."));
}

namespace {

/// A display step that holds no settings: enough for its processing step to be fed.
class BareDisplay : public SbDisplay
{
public:
    static constexpr StepInfo Info{.Code = 9310, .Title = "Bare Display"};

    BareDisplay() : SbDisplay(Info) {}
    void EditParameters() override {}

private:
    void Describe(ParameterTable&) override {}
};

/// Notes what the job hands over, and when.
struct RecordingHandOver : DisplayHandOver
{
    struct Feed : DisplayFeed
    {
        Feed(RecordingHandOver& owner, QString step) : Owner(owner), Step(std::move(step)) {}
        // The feed writes into its owner even as it is destroyed, so the hand-over has to outlive
        // every feed it has opened.
        ~Feed() override { Owner.Events << "close " + Step; }
        // The list has no lock: it relies on the job handing over one record at a time, which is
        // also what the order checked in the test requires.
        void Fold(const SeismicRecord& record) override { Owner.Folded.push_back(record.RecordNumber); }
        void EndOfData() override { Owner.Events << "end " + Step; }

        RecordingHandOver& Owner;
        QString Step;
    };

    std::unique_ptr<DisplayFeed> OpenFeed(const SbProcessingStep& step, VokConsole*) override
    {
        // A feed opened for a worker's copy would be noted as "open B copy", so a job that asks
        // once for each worker shows up in the list of events.
        Events << QString("open %1%2").arg(step.GetName(), step.IsCopy() ? " copy" : "");
        return std::make_unique<Feed>(*this, step.GetName());
    }

    QStringList Events;
    std::vector<int> Folded;
};

} // namespace

TEST_F(Executor, AStepWithDisplaysHasOneFeedThatSeesEveryRecordInOrder)
{
    Steps.SourceRecords = 100;
    // Two displays are linked to B, and they still have to share a single feed.
    Chain({"A", "B"}).Link<BareDisplay>().Link<BareDisplay>();
    Job.Flow.Then(Probe::Code).Named("C");
    Steps.React = [&](ProbeStep& step, const QString& event) {
        // Records 1, 2 and 3 are held for 119, 238 and 57 microseconds, so with eight workers
        // record 3 can be ready before record 2. The feed must get them in order all the same.
        if (event == "record" && step.Is("A"))
            std::this_thread::sleep_for(std::chrono::microseconds(step.CurrentRecordNumber() * 7919 % 300));
        return true;
    };
    for (const int threads : {1, 8}) {
        RecordingHandOver host;
        const JobOutput output = RequireCompleted(Job.Run(threads, nullptr, &host));
        ASSERT_EQ(output.Records.size(), 100U);
        // Asked once, for the flow's own step and not for each worker's copy; told of the end, then closed.
        EXPECT_THAT(host.Events, ElementsAre("open B", "end B", "close B"));
        std::vector<int> expected(100);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(host.Folded, expected) << threads << " threads";
    }

    // Without a host the displays change nothing.
    const JobOutput plain = RequireCompleted(Job.Run(8));
    EXPECT_EQ(plain.Records.size(), 100U);
}

TEST(ElapsedTimeText, LeavesOutLeadingZeros)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    EXPECT_EQ(VokExec::ElapsedTimeText(start, start), "");
    EXPECT_EQ(VokExec::ElapsedTimeText(start, start.addSecs(60)), "1 minute, 0 second");
    // 2 x 86400 + 125 seconds are 2 days and 2 minutes 5 seconds. The zero hours are kept because
    // a larger unit stands before them; only zeros ahead of the first unit are left out, so that
    // equal times give an empty text.
    EXPECT_EQ(VokExec::ElapsedTimeText(start, start.addSecs(2 * 86400 + 125)),
              "2 days, 0 hour, 2 minutes, 5 seconds");
}
