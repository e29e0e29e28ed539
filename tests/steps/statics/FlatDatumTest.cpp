/*
 * Runs the flat datum step on small synthetic gathers and checks the statics it writes to the
 * trace headers, the shift it gives the samples, the station cards it feeds and its dialog.
 * Elevations and Datum set up the survey and the settings that many of the tests share, and
 * RickerAt builds the trace expected after a shift. For the cards, WithCards links a source and a
 * receiver card to the step inside one project, so a test runs that job first and then reads the
 * files by their paths. The failure tests compare a card's bytes from before and after the run.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/statics/SbApplyStatShifts.h"
#include "steps/statics/SbFlatDatumStatics.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// Two records of three traces, a 25 Hz Ricker at 500 ms every 2 ms: sources at elevation 110 in holes
/// 2 deep, receivers at 105. Record n is shot at source location n; its traces are at receivers 1 to 3.
TestData Elevations()
{
    TestData data = MakeGathers({.Records = 2, .Traces = 3, .Samples = 500},
                                [](const TraceHeaderValues&, double time) { return Ricker(time - 500); });
    data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = header.ReceiverLine = 1;
        header.SourceLocation = static_cast<float>(header.FieldFile);
        header.ReceiverLocation = static_cast<float>(header.Channel);
        header.SourceElevation = 110;
        header.ShotDepth = 2;
        header.ReceiverElevation = 105;
    });
    return data;
}

// With the elevations above, the source static is (100 - (110 - 2)) / 2000 = -4 ms and the
// receiver static (100 - 105) / 2000 = -2.5 ms. Tests that need further settings add them to a
// copy.
const Settings Datum{{"CompressionalVelocity", 2000}, {"FlatDatumElevation", 100}};

// The wavelet is computed at the shifted time rather than interpolated, so it is an independent
// reference. The 500 samples at 2 ms match Elevations; a change of length or interval there must
// be made here too.
std::vector<double> RickerAt(double peak)
{
    std::vector<double> trace(500);
    for (int k = 0; k < 500; ++k)
        trace[k] = Ricker(2.0 * k - peak);
    return trace;
}

// Leaves out ten samples at either end, where a shifted trace has lost or gained data. Both spans
// need at least 20 samples, as the unsigned length would wrap below that; 500 samples compare 10
// to 489.
double DifferenceInside(std::span<const double> first, std::span<const double> second)
{
    return LargestDifference(first.subspan(10, first.size() - 20), second.subspan(10, second.size() - 20));
}

// Keeps the job together with the paths of its two cards, so that a test can alter the files
// before the run and read them after it.
struct CardRun
{
    TestJob Job;
    QString Sources, Receivers;
};

std::unique_ptr<CardRun> WithCards(const TestData& input)
{
    auto run = std::make_unique<CardRun>();
    Settings settings = Datum;
    settings.insert(settings.end(), {{"OutputSourceStatic", true}, {"OutputReceiverStatic", true}});
    run->Job.Input(input).Then<SbFlatDatumStatics>(settings);
    // An old row of another line goes.
    run->Sources = run->Job.Project.Write("Auxiliary/310.txt", "2 KAJ 3.0 Source Statics File\n" +
                                                                   NumberLines({{1}, {7, 1}, {3, 99, 0, 0}}));
    // The card is empty but must exist: the step refuses a card file that is missing.
    run->Receivers = run->Job.Project.Write("Auxiliary/303.txt", "");
    run->Job.Flow.Link<SbSrcStatic>({{"FileName", run->Sources}})
        .Link<SbRcvStatic>({{"FileName", run->Receivers}});
    return run;
}

} // namespace

TEST(FlatDatumStatics, ShiftsByTheElevationStaticsAndRecordsThem)
{
    // Indices count from 0, so this is the last trace of the second record. Its total is -4 - 2.5
    // = -6.5 ms, which UserDefined11 holds a thousandfold, and the wavelet moves from 500 to 493.5
    // ms.
    const JobOutput output = RunStep<SbFlatDatumStatics>(Elevations(), Datum);
    const TraceHeaderValues& header = output.Trace(1, 2).Header;
    EXPECT_FLOAT_EQ(header.SourceStatic, -4);
    EXPECT_FLOAT_EQ(header.ReceiverStatic, -2.5F);
    EXPECT_FLOAT_EQ(header.StaticTime, -6.5F);
    EXPECT_FLOAT_EQ(header.UserDefined11, -6500);
    EXPECT_EQ(header.SourceDatum, 100);
    EXPECT_EQ(header.ReceiverDatum, 100);
    EXPECT_EQ(header.CmpDatum, 100);
    EXPECT_LT(DifferenceInside(output.Samples(1, 2), RickerAt(493.5)), 1e-3);

    Settings upholes = Datum;
    upholes.push_back({"UseUpholes", true});
    TestData input = Elevations();
    input.Change([](SeismicTrace& trace) { trace.Header.UpholeTime = 12; });
    // The uphole time takes the place of the hole's depth: (100 - 110) / 2000 = -5 ms from the
    // surface, plus 12 ms, gives 7. Counting the depth as well would give 8.
    EXPECT_FLOAT_EQ(RunStep<SbFlatDatumStatics>(input, upholes).Trace().Header.SourceStatic, 7);
}

// A static as long as the trace or longer moves all of it out, as it moves the trace continued with zeros:
// the trace holds nothing, and its headers hold the statics, with the job's warning.
TEST(FlatDatumStatics, AStaticLongerThanTheTraceMovesAllOfItOut)
{
    // 13 m from the surface to the datum: 1000 ms, the trace's length, at 13 m/s.
    for (const double velocity : {14.0, 13.0, 10.0, 6.5}) {
        // 8 m below the source and 5 m below the receiver make the 13. The velocities give about
        // -929, -1000, -1300 and -2000 ms, so the first stays just under the trace's length and
        // must not warn, while the second meets it exactly and must.
        const double total = -13 / velocity * 1000;
        const JobOutput output = RunStep<SbFlatDatumStatics>(
            Elevations(), {{"CompressionalVelocity", velocity}, {"FlatDatumElevation", 100}});
        ASSERT_TRUE(output.Completed()) << output.Console;
        const SeismicTrace& trace = output.Trace(1, 2);
        EXPECT_NEAR(trace.Header.StaticTime, total, 1e-3 * std::abs(total)) << velocity << " m/s";
        const auto samples = trace.Samples();
        // With a projection, max returns the sample itself and not its absolute value, so a
        // negative extreme needs the outer abs to be measured.
        EXPECT_LT(std::abs(std::ranges::max(samples, {}, [](double value) { return std::abs(value); })), 1e-3)
            << velocity << " m/s";
        EXPECT_EQ(output.Console.find("Illegal datum static") != std::string::npos, total <= -1000)
            << velocity << " m/s";
    }
}

// A trace shifted by about its length or more gives what the same trace continued by hand with zeros gives:
// the interpolation's tails of the samples that moved just out of it stay in it, and none of them comes round
// into its other end.
TEST(FlatDatumStatics, AShiftOfAboutTheTracesLengthGivesWhatTheTraceContinuedWithZerosGives)
{
    constexpr int samples = 500, added = 1000;
    // One event lies near each end of the 0 to 998 ms trace, so a shift of about its length in
    // either direction leaves strong samples just outside it.
    const auto events = [](double time) { return Ricker(time - 10) + Ricker(time - 990); };
    // Surface and datum 0: the static is twice the datum's elevation over the velocity.
    for (const double total : {1000.6, 999.0, 1300.0, -1000.6, -999.0}) {
        // Source and receiver each contribute datum / velocity: for 1000.6 ms the datum is 500.3,
        // and 500.3 ms is counted twice. That is 500.3 samples, a fraction that forces
        // interpolation.
        const Settings settings{{"CompressionalVelocity", 1000}, {"FlatDatumElevation", total / 2}};
        const bool later = total > 0;
        const JobOutput own = RunStep<SbFlatDatumStatics>(
            MakeGathers({.Records = 1, .Traces = 1, .Samples = samples},
                        [&](const TraceHeaderValues&, double time) { return events(time); }),
            settings);
        const JobOutput continued =
            RunStep<SbFlatDatumStatics>(MakeGathers({.Records = 1, .Traces = 1, .Samples = samples + added},
                                                    [&](const TraceHeaderValues&, double time) {
                                                        // For a later shift the zeros follow the events. For
                                                        // an earlier one they must come first, so the events
                                                        // start 1000 samples, or 2000 ms, into the trace.
                                                        return events(later ? time : time - 2.0 * added);
                                                    }),
                                        settings);
        ASSERT_TRUE(own.Completed() && continued.Completed()) << own.Console << continued.Console;
        const std::vector<double> kept = own.Samples(0, 0);
        const std::vector<double> all = continued.Samples(0, 0);
        // Cuts out the 500 samples that correspond to the short trace: from 0 when the zeros
        // follow, from 1000 when they precede.
        const std::span<const double> whole = std::span(all).subspan(later ? 0 : added, samples);
        double largest = 0, tail = 0;
        for (int k = 0; k < samples; ++k) {
            largest = std::max(largest, std::abs(kept[k] - whole[k]));
            tail = std::max(tail, std::abs(whole[k]));
        }
        EXPECT_LT(largest, 2e-3) << total << " ms";
        // Picks the two shifts of 1000.6 ms. Some expected sample there exceeds 4e-3 while the
        // difference stays below 2e-3, so an output of plain zeros cannot pass.
        if (std::abs(total) > 1000 && std::abs(total) < 1002) {
            EXPECT_GT(tail, 4e-3) << total << " ms: the tails of the samples just out of the trace";
        }
    }
}

TEST(FlatDatumStatics, ApplyingItsHeaderStaticsNegatedGivesBackTheInput)
{
    TestJob job;
    job.Input(Elevations())
        .Then<SbFlatDatumStatics>(Datum)
        .Then<SbApplyStatShifts>({{"UseSourceHeaderStatic", true},
                                  {"UseReceiverHeaderStatic", true},
                                  {"ApplyNegativeStatic", true}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    // The tolerance is twice that of a single shift, since the samples are interpolated on the way
    // out and again on the way back.
    EXPECT_LT(DifferenceInside(output.Samples(0, 1), Elevations().Samples(0, 1)), 2e-3);
}

TEST(FlatDatumStatics, WritesTheFirstStaticOfEachStation)
{
    TestData input = Elevations();
    // The second trace of receiver 2 would give another static; a receiver at 2.5 is a station of its own.
    input.Trace(1, 1).Header.ReceiverElevation = 125;
    input.Trace(1, 2).Header.ReceiverLocation = 2.5F;
    const auto run = WithCards(input);
    const JobOutput output = run->Job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_THAT(output.Console, HasSubstr("Outputting flat datum statics."));

    RecordingConsole console;
    SourceStaticCard sources(&console, run->Sources);
    ASSERT_TRUE(sources.Load());
    EXPECT_EQ(sources.GetPicks().size(), 2U);
    EXPECT_FLOAT_EQ(sources.StaticForKeys(1, 1), -4);
    EXPECT_FLOAT_EQ(sources.StaticForKeys(1, 2), -4);
    ReceiverStaticCard receivers(&console, run->Receivers);
    ASSERT_TRUE(receivers.Load());
    EXPECT_THAT(ValuesOf(receivers, &SeismicPick::Static), testing::ElementsAre(-2.5, -2.5, -2.5));
    // The trace keeps its own static in its header, (100 - 125) / 2000 = -12.5 ms, although the
    // card holds the -2.5 ms found first for receiver 2.
    EXPECT_EQ(output.Trace(1, 1).Header.ReceiverStatic, -12.5);
}

TEST(FlatDatumStatics, ACardThatCannotBeWrittenFailsTheJobAndStaysWhole)
{
    TestData input = MakeGathers({.Records = 1, .Traces = 2000, .Samples = 100},
                                 [](const TraceHeaderValues&, double) { return 0.0; });
    input.Change([](SeismicTrace& trace) {
        // A source station per trace makes 2000 rows, enough for the card to outgrow the limited
        // disk below. The samples play no part, hence the zeros.
        trace.Header.SourceLocation = static_cast<float>(trace.Header.Channel);
        trace.Header.SourceLine = 1;
    });
    const auto run = WithCards(input);
    const QByteArray before = ReadFileBytes(run->Sources);
    {
        // The limit ends with this block, before the card is read back for the comparison.
        const FullDisk full(20000);
        EXPECT_TRUE(run->Job.Run().Failed());
    }
    EXPECT_EQ(ReadFileBytes(run->Sources), before);
}

// The receiver card is checked before the source card is saved: a location wider than its column leaves both
// as they were.
TEST(FlatDatumStatics, AReceiverCardThatCannotBeWrittenLeavesTheSourceCardAsItWas)
{
    TestData input = Elevations();
    // This value fits a float exactly, so the message quotes the same ten digits.
    input.Trace(1, 2).Header.ReceiverLocation = 2000000000;
    const auto run = WithCards(input);
    const QByteArray sources = ReadFileBytes(run->Sources);
    const JobOutput output = run->Job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("\"2000000000\" is too wide"));
    EXPECT_EQ(ReadFileBytes(run->Sources), sources);
    EXPECT_EQ(ReadFileBytes(run->Receivers), "");
}

TEST(FlatDatumStatics, RefusesAMissingCardFileAndNoVelocity)
{
    const auto run = WithCards(Elevations());
    // Removed after the cards are linked, so it is the run that meets the missing file.
    QFile::remove(run->Receivers);
    const JobOutput missing = run->Job.Run();
    EXPECT_TRUE(missing.Failed());
    EXPECT_THAT(missing.Console, HasSubstr("file name is unassigned or invalid"));
    EXPECT_TRUE(TryStep<SbFlatDatumStatics>(Elevations(), {{"CompressionalVelocity", 0}}).Failed());
}

TEST(FlatDatumStaticsDialog, TheOutputBoxesSwitchThePorts)
{
    SbFlatDatumStatics step;
    // 123.25 is exact in binary, so the box shows it without rounding digits.
    step.FlatDatumElevation = 123.25F;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("FlatDatumElevation"), "123.25");
                                  dialog.Click("OutputSourceStatics");
                                  dialog.Click("UseUpholeTimes");
                                  dialog.Type("CompressionalVelocity", "1800");
                                  dialog.Click("Ok");
                              }));
    // The receiver box was not clicked, so its port must stay off: the two outputs switch
    // independently.
    EXPECT_TRUE(step.SourcePort.InUse);
    EXPECT_FALSE(step.ReceiverPort.InUse);
    EXPECT_TRUE(step.UseUpholes);
    EXPECT_EQ(step.CompressionalVelocity, 1800);
}
