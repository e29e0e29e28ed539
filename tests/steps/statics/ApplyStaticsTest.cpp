/*
 * Runs the static shift step on Ricker wavelets whose peaks lie at known times, and compares the
 * output with wavelets computed at the shifted times or with the sample of the peak. Statics come
 * from a bulk shift, trace headers and linked cards, and the tests check both how they add up and
 * which headers record them. The later tests feed statics that are too large or not a number, and
 * cards that do not load. The tests that use cards add the step first and then link to it, since
 * the links go to the flow's last step. The last one drives the dialog.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/statics/SbApplyStatShifts.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using testing::HasSubstr;

namespace {

// In ms. With it 500 ms falls exactly on sample 125, and 300 samples make 1200 ms, the numbers
// that the tests below count on.
constexpr float Interval = 4;

/// One record of four traces, each a 25 Hz Ricker at 500 ms, on source line 1 at locations 1 to 4.
TestData Rickers()
{
    TestData data = MakeGathers({.Traces = 4, .Samples = 300, .SampleInterval = Interval},
                                [](const TraceHeaderValues&, double time) { return Ricker(time - 500); });
    data.Change([](SeismicTrace& trace) {
        trace.Header.SourceLine = trace.Header.ReceiverLine = 1;
        // Each trace gets a station of its own, so that a card can give each one a different
        // static.
        trace.Header.SourceLocation = trace.Header.ReceiverLocation =
            static_cast<float>(trace.Header.Channel);
    });
    return data;
}

// The expected trace: a Ricker with its peak at the given time in ms, which need not fall on a
// sample. The default length is that of Rickers.
std::vector<double> RickerAt(double peak, int samples = 300)
{
    std::vector<double> trace(samples);
    for (int k = 0; k < samples; ++k)
        trace[k] = Ricker(k * Interval - peak);
    return trace;
}

/// The samples that the taper of the ends leaves alone.
double DifferenceInside(std::span<const double> first, std::span<const double> second)
{
    // Ten samples, 40 ms, are left out at either end. Both traces must hold at least 20 samples,
    // since the sizes are unsigned and a shorter one would wrap round.
    return LargestDifference(first.subspan(10, first.size() - 20), second.subspan(10, second.size() - 20));
}

} // namespace

TEST(ApplyStatShifts, AFineBulkShiftDelaysTheWavelet)
{
    // 6 ms is one and a half samples, so no whole-sample move can put the peak at 506 ms; only
    // interpolation passes this.
    const JobOutput output = RunStep<SbApplyStatShifts>(Rickers(), {{"BulkShift", 6}});
    EXPECT_LT(DifferenceInside(output.Samples(0, 0), RickerAt(506)), 1e-3);
    EXPECT_FLOAT_EQ(output.Trace(0, 0).Header.StaticTime, 6);
    EXPECT_FLOAT_EQ(output.Trace(0, 0).Header.UserDefined10, 6);

    // The same shift with its sign turned: the peak goes from 500 back to 494 ms, and the header
    // records the static as applied, -6, not as entered.
    const JobOutput negative =
        RunStep<SbApplyStatShifts>(Rickers(), {{"BulkShift", 6}, {"ApplyNegativeStatic", true}});
    EXPECT_LT(DifferenceInside(negative.Samples(0, 0), RickerAt(494)), 1e-3);
    EXPECT_FLOAT_EQ(negative.Trace(0, 0).Header.StaticTime, -6);
}

TEST(ApplyStatShifts, CoarseShiftsGoToTheNearestSample)
{
    // Shifts in samples and the whole samples they become. At 4 ms, 1.5 samples are 6 ms and move
    // by 2, while 0.4 samples are 1.6 ms and move by none. Halves go away from zero on both sides:
    // -1.5 gives -2, not -1.
    for (const auto& [samples, moved] : {std::pair(1.5, 2), {0.75, 1}, {0.4, 0}, {-1.5, -2}}) {
        const JobOutput output = RunStep<SbApplyStatShifts>(
            Rickers(), {{"CoarseOrFineGrained", 102}, {"BulkShift", samples * Interval}});
        EXPECT_EQ(PeakIndex(output.Samples(0, 0)), 125 + moved) << samples;
    }
}

// The trace's ends are not tapered: a shift of zero gives the trace back, and a wavelet in its last samples
// moves as the same trace padded with zeros moves it.
TEST(ApplyStatShifts, TheTracesEndsAreShiftedAsTheyAre)
{
    // On a constant trace any taper shows at once, as the samples at the ends would fall below 1.
    TestData ones = MakeGathers({.Samples = 100, .SampleInterval = Interval},
                                [](const TraceHeaderValues&, double) { return 1.0; });
    EXPECT_THAT(RunStep<SbApplyStatShifts>(ones).Samples(), testing::Each(1));

    // 1192 ms is sample 298 of 0 to 299, so the wavelet is cut off by the trace's end and a taper
    // there would change it.
    TestData late = MakeGathers({.Samples = 300, .SampleInterval = Interval},
                                [](const TraceHeaderValues&, double time) { return Ricker(time - 1192); });
    const std::vector<double> coarse =
        RunStep<SbApplyStatShifts>(late, {{"CoarseOrFineGrained", 102}, {"BulkShift", -8}}).Samples();
    // The last two samples are those that moved in beyond the trace's end.
    std::vector<double> expected = RickerAt(1184);
    // After the move by two samples these would come from samples 300 and 301, which the input
    // does not have. The computed wavelet peaks at sample 296 and is not zero here, so it has to
    // be cleared.
    expected[298] = expected[299] = 0;
    EXPECT_LT(LargestDifference(coarse, expected), 1e-6);
}

// Header statics are milliseconds, as the datum statics steps and SEG-Y files keep them.
TEST(ApplyStatShifts, HeaderAndCardStaticsAddUpInMilliseconds)
{
    TestData input = Rickers();
    input.Change([](SeismicTrace& trace) {
        // The three header statics add up to -4 - 2.5 + 2 = -4.5 ms on every trace. They have
        // different values so that one left out or taken twice changes the sum.
        trace.Header.SourceStatic = -4;
        trace.Header.ReceiverStatic = -2.5F;
        trace.Header.UserDefined1 = 2;
    });
    TestJob job;
    job.Input(input).Then<SbApplyStatShifts>({{"UseSourceStatic", true},
                                              {"UseSourceHeaderStatic", true},
                                              {"UseReceiverHeaderStatic", true},
                                              {"ApplyHeaderStatic", true},
                                              {"StaticHeader", 40},
                                              {"UseCmpStatic", true},
                                              {"UseReceiverStatic", true}});
    // Source 2 is 8 ms; source 3 is listed at 3.7, which a trace at 3 does not find.
    const QString sources =
        job.Project.Write("Auxiliary/310.txt", "2 KAJ 3.0 Source Statics File\n" +
                                                   NumberLines({{1}, {1, 2}, {2, 8, 0, 0}, {4, 1, 0, 0}}));
    // The card's rows give source 2 a static of 8 ms and source 4 one of 1 ms. Sources 1 and 3
    // find no row and get 0.
    job.Flow.Link<SbSrcStatic>({{"FileName", sources}});
    const QString cmps = job.Project.Write(
        "Auxiliary/201.txt", "2 KAJ 3.0 CMP Statics File\n" + NumberLines({{1}, {1, 1}, {1, 10, 0, 0}}));
    job.Flow.Link<SbCmpStatic>({{"FileName", cmps}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    // Every trace is at CMP 1 of line 1 (10 ms) and has -4.5 ms in its headers; the receiver port has no
    // card and gives 0.
    const std::vector<float> sourceStatics{0, 8, 0, 1};
    for (int trace = 0; trace < 4; ++trace) {
        // The totals are 5.5, 13.5, 5.5 and 6.5 ms for the four traces.
        const float total = 10 - 4.5F + sourceStatics[trace];
        const TraceHeaderValues& header = output.Trace(0, trace).Header;
        EXPECT_FLOAT_EQ(header.StaticTime, total) << trace;
        // Only the source card's static is added to the source header: trace 2 goes from -4 to 4
        // ms. The CMP static and the one from UserDefined1 show up in StaticTime alone.
        EXPECT_FLOAT_EQ(header.SourceStatic, -4 + sourceStatics[trace]) << trace;
        EXPECT_FLOAT_EQ(header.ReceiverStatic, -2.5F) << trace;
        EXPECT_LT(DifferenceInside(output.Samples(0, trace), RickerAt(500 + total)), 1e-3) << trace;
    }
    // The receiver static was asked for without a card linked; the job still completes, and the
    // console names the port.
    EXPECT_THAT(output.Console, HasSubstr("Receiver Statics"));
}

TEST(ApplyStatShifts, AnIllegalStaticIsWarnedAndNeitherAppliedNorRecorded)
{
    TestData input = Rickers();
    // A NaN compares false with everything, so a plain test for a static that is too large would
    // let it through.
    input.Trace(0, 1).Header.UserDefined1 = std::numeric_limits<float>::quiet_NaN();
    // 1200 ms is the whole length of the trace, the smallest positive static that is refused; the
    // 299 samples of the next trace are the largest that is accepted.
    input.Trace(0, 2).Header.UserDefined1 = 300 * Interval;
    input.Trace(0, 3).Header.UserDefined1 = 299 * Interval;
    const JobOutput output =
        RunStep<SbApplyStatShifts>(input, {{"ApplyHeaderStatic", true}, {"CoarseOrFineGrained", 102}});
    EXPECT_THAT(output.Console, HasSubstr("Illegal static for trace"));
    // The refused statics leave the peak at its input sample and the header at 0, so the header
    // never claims a shift that the samples did not get.
    for (const int trace : {1, 2}) {
        EXPECT_EQ(output.Trace(0, trace).Header.StaticTime, 0) << trace;
        EXPECT_EQ(PeakIndex(output.Samples(0, trace)), 125) << trace;
    }
    EXPECT_EQ(output.Trace(0, 3).Header.StaticTime, 299 * Interval);
}

// Each trace that a static beyond the trace reaches keeps the message of its own; its card and station are
// named once, with what became of the traces.
TEST(ApplyStatShifts, AStaticBeyondTheTraceNamesItsCardAndStationOnce)
{
    // Two records of four traces, all moved to one source station below, so that eight traces meet
    // the same row of the card.
    TestData input = MakeGathers({.Records = 2, .Traces = 4, .Samples = 300, .SampleInterval = Interval},
                                 [](const TraceHeaderValues&, double time) { return Ricker(time - 500); });
    input.Change([](SeismicTrace& trace) {
        trace.Header.SourceLine = 1;
        trace.Header.SourceLocation = 2;
    });
    TestJob job;
    job.Input(input).Then<SbApplyStatShifts>({{"UseSourceStatic", true}});
    const QString sources = job.Project.Write(
        "Auxiliary/310.txt", "2 KAJ 3.0 Source Statics File\n" + NumberLines({{1}, {1, 1}, {2, 1e30, 0, 0}}));
    job.Flow.Link<SbSrcStatic>({{"FileName", sources}});
    // Two workers share the traces, so the station's message must stay single across them too.
    const JobOutput output = RequireCompleted(job.Run(2));
    const QString console = QString::fromStdString(output.Console);
    EXPECT_EQ(console.count("Illegal static for trace.  Static is larger than the number of samples in the "
                            "trace."),
              8);
    const QString named =
        "310.txt: the static 1e+30 ms of source line 1, station 2 is larger than the traces' "
        "1200 ms.  The traces that it reaches are left in place, and their static headers as "
        "they were.";
    EXPECT_EQ(console.count(named), 1) << output.Console;
    // The last trace of the last record stands for the rest: neither its samples nor its source
    // header took the static.
    EXPECT_EQ(PeakIndex(output.Samples(1, 3)), 125);
    EXPECT_EQ(output.Trace(1, 3).Header.SourceStatic, 0);
}

TEST(ApplyStatShifts, ACardThatDoesNotLoadFailsTheJob)
{
    // The first text is a statics card with a title, but of receivers, and it is linked where a
    // source card belongs; the second has no title that a card could be known by.
    for (const QByteArray& text : {QByteArray("2 KAJ 3.0 Receiver Statics File\n" + NumberLines({{1}})),
                                   QByteArray("not a card at all\n")}) {
        TestJob job;
        job.Input(Rickers()).Then<SbApplyStatShifts>({{"UseSourceStatic", true}});
        job.Flow.Link<SbSrcStatic>({{"FileName", job.Project.Write("Auxiliary/310.txt", text)}});
        EXPECT_TRUE(job.Run().Failed());
    }
    TestJob job;
    job.Input(Rickers()).Then<SbApplyStatShifts>({{"UseSourceStatic", true}});
    // Path only names the file. Nothing writes it, so the step meets a link to a file that does
    // not exist.
    job.Flow.Link<SbSrcStatic>({{"FileName", job.Project.Path("Auxiliary/none.txt")}});
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("file name is unassigned or invalid"));
}

TEST(ApplyStatShiftsDialog, TheHeaderChoiceFollowsApplyHeader)
{
    SbApplyStatShifts step;
    // Set before the dialog opens, so that the text read below shows that the dialog starts from
    // the step's values.
    step.BulkShift = 2.25F;
    // The first function opens the dialog and the second works in it. Ok has to come last, as the
    // checks after the call read what it stored in the step.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("ConstantShift"), "2.25");
                                  EXPECT_TRUE(dialog.IsChecked("FineGrainMode"));
                                  EXPECT_FALSE(dialog.IsEnabled("StaticHeader"));
                                  dialog.Click("ApplyHeader");
                                  EXPECT_TRUE(dialog.IsEnabled("StaticHeader"));
                                  dialog.Click("CoarseGrainMode");
                                  dialog.Click("UseSourceStatics");
                                  dialog.Type("ConstantShift", "-8");
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(step.ApplyHeaderStatic);
    EXPECT_TRUE(step.SourcePort.InUse);
    EXPECT_EQ(step.CoarseOrFineGrained, numerics::ShiftMode::WholeSamples);
    EXPECT_EQ(step.BulkShift, -8);
}
