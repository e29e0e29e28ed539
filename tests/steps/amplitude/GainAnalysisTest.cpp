// The steps that write gain cards.
#include "AmplitudeTestData.h"
#include "project/KajProject.h"
#include "steps/amplitude/SbApplyGain.h"
#include "steps/amplitude/SbOffsetAmplitudeCorrections.h"
#include "steps/amplitude/SbSCGainCorrections.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/ProbeStep.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/sps/SpsSurvey.h"
#include "support/widgets/Driver.h"

#include <QDir>

#include <gmock/gmock.h>

#include <map>

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pointwise;

namespace {

// Switches off three of the four terms, so that a test can work out the source gains by hand.
const Settings SourcesAlone{
    {"ComputeReceiver", false}, {"ComputeStructure", false}, {"ComputeOffset", false}};

// Appends to a copy of the left operand, so a shared constant such as SourcesAlone stays as it is.
// A name set on both sides is kept twice, the right one last.
Settings operator+(Settings settings, const Settings& more)
{
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

/// Shots along the line, with constant traces.
TestData Shots(int shots, int channels, const std::function<double(const TraceHeaderValues&)>& level)
{
    // The level is asked once for a trace and fills all its samples, so the amplitude measured
    // does not depend on the window unless a test then overwrites some samples.
    return SyntheticSurvey{.Shots = shots, .Channels = channels, .Reflectors = {}}.ShotGathers().Change(
        [&](SeismicTrace& trace) { std::ranges::fill(trace.Samples(), level(trace.Header)); });
}

/// Six lines of six locations, 100 m apart.
void DescribeArea(SurveyRecord& survey)
{
    // Corners 500 m from the origin at bins of 100 m give 500 / 100 + 1 = 6 bins each way, which
    // hold stations from 1000 to 1500 m.
    survey.SurveyIsDefined = true;
    survey.FirstInline = survey.FirstCrossline = 1;
    survey.OriginEasting = survey.OriginNorthing = survey.CornerTwoEasting = survey.CornerThreeNorthing =
        1000;
    survey.CornerTwoNorthing = survey.CornerThreeEasting = 1500;
    survey.InlineBinSize = survey.CrosslineBinSize = 100;
}

// A job whose project has a survey with bins and whose gain cards lie at fixed paths. The project
// outlives a run, so a test can run one job to write the cards and another to apply them, or see
// what a failed run leaves behind.
class GainJob : public TestJob
{
public:
    // Only TwoD gets the line; any other type, CrookedLine included, gets the area, so a refusal
    // of that type does not come from a missing survey.
    explicit GainJob(SurveyType dimension = SurveyType::TwoD)
        : TestJob(dimension, dimension == SurveyType::TwoD ? DescribeLine : DescribeArea)
    {}

    // Called after the step that is to use the cards has been added. The name given to the offset
    // card is the one that the message about a missing output directory quotes.
    void LinkCards()
    {
        Flow.Link<SbSrcGainCorrection>({{"FileName", "sources.txt"}})
            .Link<SbRcvGainCorrection>({{"FileName", "receivers.txt"}})
            .Link<SbOffsetGainCorrection>({{"FileName", "offsets.txt"}})
            .Named("Offset card");
    }

    // Returns the output of a failed run as well, so a test that needs the job to succeed wraps
    // the call in RequireCompleted. The step is a parameter because two steps write the offset
    // card.
    template <class Step = SbSCGainCorrections>
    JobOutput Analyse(const TestData& input, const Settings& settings = {})
    {
        Input(input).Then<Step>(settings);
        LinkCards();
        return Run();
    }

    // Reads the card from the disk, not from the job's output, so after a failed run it gives the
    // gains of the run before. The check is an EXPECT because an ASSERT cannot stand in a function
    // that returns a value.
    std::vector<double> SourceGains()
    {
        GainCorrection card(&Console, Project.Path("Auxiliary/sources.txt"),
                            GainCorrection::Stations::Sources);
        EXPECT_TRUE(card.Load());
        return ValuesOf(card, &SeismicPick::Static);
    }

    // The field chooses the column: SeismicPick::Offset for the bins' offsets, SeismicPick::Static
    // for their gains.
    std::vector<double> OffsetColumn(PickField field)
    {
        OffsetGainCorrection card(&Console, Project.Path("Auxiliary/offsets.txt"));
        EXPECT_TRUE(card.Load());
        return ValuesOf(card, field);
    }
};

/// A card holds two decimals.
auto Near(const std::vector<double>& expected) { return Pointwise(DoubleNear(0.005), expected); }

/// One record of sines with these offsets and amplitudes.
TestData SinesAt(const std::vector<std::pair<float, double>>& traces)
{
    // Channel counts from 1 and the list from 0, hence the less one. The offsets are set after the
    // gathers are made, and may be negative.
    return MakeGathers(
               {.Traces = int(traces.size()), .Samples = 240},
               [&](auto& header, double time) { return traces[header.Channel - 1].second * Sine(time, 25); })
        .Change([&](SeismicTrace& trace) { trace.Header.Offset = traces[trace.Header.Channel - 1].first; });
}

} // namespace

// Solves for the gains in one job and applies them in a second. Shots have levels of 1 to 5 and
// receivers of 1 to 4, so the input spreads 5 * 4 = 20 to 1. A station has 36 traces, and the
// damping takes 36 / (36 + 1) of its distance from the mean, so a 37th of the logarithm remains:
// 20 to the power 1 / 37 is about 1.08.
TEST(SurfaceConsistentGains, TheCardsLevelAGridOfKnownFactors)
{
    constexpr int side = 6;
    TestData input =
        Levels({.Records = side * side, .Traces = side * side, .Samples = 20, .SampleInterval = 100},
               [](auto& header) { return (1 + header.FieldFile % 5) * (1 + header.Channel % 7 / 2.0); });
    input.Description.Dimension = 3;
    // Lays shots and receivers on the same grid, with lines and locations from 0 to 5. Field file
    // 8, for example, has 7 / 6 = 1 and 7 % 6 = 1, so it stands at 1100, 1100.
    input.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = (header.FieldFile - 1) / side;
        header.SourceLocation = float((header.FieldFile - 1) % side);
        header.ReceiverLine = (header.Channel - 1) / side;
        header.ReceiverLocation = float((header.Channel - 1) % side);
        header.SourceEasting = 1000 + 100 * header.SourceLine;
        header.SourceNorthing = 1000 + 100 * header.SourceLocation;
        header.ReceiverEasting = 1000 + 100 * header.ReceiverLine;
        header.ReceiverNorthing = 1000 + 100 * header.ReceiverLocation;
    });

    GainJob job(SurveyType::ThreeD);
    const JobOutput passed =
        RequireCompleted(job.Analyse(input, {{"ComputeStructure", false}, {"ComputeOffset", false}}));
    // The analysis passes the traces on unchanged; the gains reach them only through the cards, in
    // the job below.
    EXPECT_EQ(passed.Trace(3, 4), input.Trace(3, 4));

    job.Input(input).Then<SbApplyGain>({{"UseSourceGains", true}, {"UseReceiverGains", true}});
    job.LinkCards();
    std::vector<double> levels;
    RequireCompleted(job.Run()).Change([&](SeismicTrace& trace) { levels.push_back(trace.Samples()[0]); });
    // Of a spread of 20 to 1, the damping leaves the 37th root.
    EXPECT_NEAR(std::ranges::max(levels) / std::ranges::min(levels), std::pow(20, 1.0 / 37), 0.02);
}

// A term is its log distance from the mean times n / (n + 1) for n traces. Levels 1 and 9 have the
// log mean 3, so with three traces a shot the gains are 3 to the powers 0.75 and -0.75. Each
// source term moves by 0.75 ln 3 = 0.824, which over nine terms gives an RMS of 0.824 * sqrt(2 /
// 9) = 0.3884.
TEST(SurfaceConsistentGains, ATermIsItsDampedDistanceFromTheMean)
{
    const TestData input = Shots(2, 3, [](auto& header) { return header.FieldFile == 1 ? 1 : 9; });
    GainJob job;
    const JobOutput output =
        RequireCompleted(job.Analyse(input, SourcesAlone + Settings{{"OutputOffset", true}}));
    EXPECT_THAT(job.SourceGains(), Near({std::pow(3, 0.75), std::pow(3, -0.75)}));
    EXPECT_THAT(job.OffsetColumn(&SeismicPick::Offset), ElementsAre(50, 100, 150));
    // The offset term is not computed, yet its card is written, with a neutral gain of 1 in every
    // bin.
    EXPECT_THAT(job.OffsetColumn(&SeismicPick::Static), Each(1));
    // Two of the nine source, receiver and offset terms have moved.
    EXPECT_THAT(output.Console, HasSubstr("RMS error for iteration 1 : 0.3884"));
    // With the other terms held, the first iteration already reaches the solution, so the second
    // has nothing left to change.
    EXPECT_THAT(output.Console, HasSubstr("RMS error at iteration 2 is less than tolerance level."));

    // Without logarithms the mean of 1 and 9 is 5, and the terms are (5 - 1) * 0.75 = 3 and (5 -
    // 9) * 0.75 = -3. An error of 0 is not less than a tolerance of 0, so the iterations run to
    // their limit.
    const JobOutput endless =
        job.Analyse(input, SourcesAlone + Settings{{"ComputeLogAmplitude", 0}, {"RmsToleranceLevel", 0}});
    EXPECT_THAT(job.SourceGains(), Near({3, -3}));
    EXPECT_THAT(endless.Console,
                HasSubstr("iteration 31 : 0 ms\n\n\nNumber of iterations exceeds maximum (30)."));
}

TEST(SurfaceConsistentGains, EveryStationGetsARowAndOnlyTracesWithDataCount)
{
    // Shot 2 stands in the bin of shot 1, shot 4 is dead and shot 5 silent.
    TestData input = Shots(5, 1, [](auto& header) {
        return std::array{2, 2, 16, 1000, 0}[header.FieldFile - 1];
    });
    // Ten metres on is still the same bin, so the two shots share one term and one gain.
    input.Trace(1).Header.SourceEasting = input.Trace(0).Header.SourceEasting + 10;
    input.Trace(3).Header.TraceType = DeadTraceType;

    GainJob job;
    RequireCompleted(job.Analyse(input, SourcesAlone));
    // The log mean of 2, 2 and 16 is 4; the dead trace's 1000 and the silent trace take no part.
    // The shared term has two traces, so its factor of 2 is damped to 2 to the power 2 / 3, the
    // cube root of 4. Shot 3 has one trace, so its factor of 1 / 4 is damped to its root, 0.5.
    // Shots 4 and 5 still get rows, with 1.
    EXPECT_THAT(job.SourceGains(), Near({std::cbrt(4), std::cbrt(4), 0.5, 1, 1}));
}

TEST(SurfaceConsistentGains, AStationBeforeTheFirstBinHasATermOfItsOwn)
{
    // Shot 1 stands 10 m before the line's first bin, shot 2 10 m into it.
    TestData input = Shots(2, 3, [](auto& header) { return header.FieldFile == 1 ? 1 : 9; });
    // The shots stand on either side of the line's start. Were the bin number rounded towards
    // zero, both would fall in the first bin, share a term, and get a gain of 1.
    input.Change(
        [](SeismicTrace& trace) { trace.Header.SourceEasting = trace.Header.FieldFile == 1 ? -10 : 10; });
    GainJob job;
    RequireCompleted(job.Analyse(input, SourcesAlone));
    EXPECT_THAT(job.SourceGains(), Near({std::pow(3, 0.75), std::pow(3, -0.75)}));
}

TEST(SurfaceConsistentGains, TheWindowMovesByOffsetOverVelocityInSeconds)
{
    // The second shot is louder, but only from 1 s on.
    TestData input = Shots(2, 1, [](auto&) { return 1; });
    std::ranges::fill(input.Trace(1).Samples().subspan(250), 16);

    GainJob job;
    const Settings window =
        SourcesAlone + Settings{{"WindowStart", 0}, {"WindowStop", 500}, {"ApplyLMO", true}};
    // The trace at offset 50 m is delayed by 50 / 50 = 1 s, so the window of 0 to 500 ms lands on
    // the loud samples. Levels 1 and 16 have the log mean 4, and one trace a shot halves the log
    // distance: gains of 2 and 0.5.
    RequireCompleted(job.Analyse(input, window + Settings{{"MoveoutVelocity", 50}}));
    EXPECT_THAT(job.SourceGains(), Near({2, 0.5}));

    // Now the delay is 50 / 5 = 10 s, past the end of a trace of 2 s. The job must fail and not
    // write gains measured on nothing, so the card still holds the gains of the run before.
    const JobOutput beyondTheTrace = job.Analyse(input, window + Settings{{"MoveoutVelocity", 5}});
    EXPECT_TRUE(beyondTheTrace.Failed());
    EXPECT_THAT(beyondTheTrace.Console,
                HasSubstr("no live trace has data in the design window from WindowStart 0 ms to WindowStop "
                          "500 ms, delayed by the offset over MoveoutVelocity 5"));
    EXPECT_THAT(job.SourceGains(), Near({2, 0.5}));
}

// The window's times are on the trace's own axis: shots recorded 500 ms later, with the window moved as far,
// give the same gains.
TEST(SurfaceConsistentGains, TheWindowIsOnTheTracesAxis)
{
    // The second shot is louder, but only from 1 to 1.5 s after its first sample.
    for (const float delay : {0.0F, 500.0F}) {
        TestData input = Shots(2, 1, [](auto&) { return 1; });
        // At 4 ms, 125 samples from sample 250 cover 1 to 1.5 s after the first sample.
        std::ranges::fill(input.Trace(1).Samples().subspan(250, 125), 16);
        // The delay goes into both the dataset's description and the trace headers, so the two
        // agree on where the axis starts.
        input.Description.StartValue = delay;
        input.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
        GainJob job;
        RequireCompleted(job.Analyse(
            input, SourcesAlone + Settings{{"WindowStart", delay + 1000}, {"WindowStop", delay + 1500}}));
        // Were the window counted from the first sample, the delayed case would measure 1.5 to 2
        // s, where both shots have level 1, and the gains would be 1.
        EXPECT_THAT(job.SourceGains(), Near({2, 0.5})) << delay;
    }
}

// A card that cannot be written fails the job before any output is put in place: the gathers that the job
// writes and every card stay as the job before left them.
TEST(SurfaceConsistentGains, ACardThatCannotBeWrittenLeavesEveryOutputAsItWas)
{
    GainJob job;
    // Runs in the same project each time, so a second run meets the files of the first. The
    // gathers are written by a step after the analysis, which puts a seismic file among the
    // outputs at stake.
    const auto run = [&](const TestData& input) {
        job.Input(input).Then<SbSCGainCorrections>({{"OutputOffset", true}});
        job.LinkCards();
        job.Flow.Then<SbSeismicFile>({{"FileName", "gathers.sgy"}});
        return job.Run();
    };
    const auto level = [](const TraceHeaderValues& header) {
        return 1 + header.FieldFile % 3 + header.Channel;
    };
    ASSERT_TRUE(run(Shots(3, 3, level)).Completed());
    const QStringList outputs{"Auxiliary/sources.txt", "Auxiliary/receivers.txt", "Auxiliary/offsets.txt",
                              "Seismic/gathers.sgy"};
    const std::map<QString, QByteArray> before = job.Project.ReadEach(outputs);
    // An empty entry would make the comparison at the end prove nothing, so all four outputs must
    // have content first.
    ASSERT_THAT(before, testing::Not(testing::Contains(testing::Pair(testing::_, QByteArray()))));

    // A receiver location of ten digits is wider than the card's column.
    TestData input = Shots(3, 3, [](auto& header) { return 2 + header.FieldFile * header.Channel; });
    // The levels differ from those of the first run too, so an output replaced in spite of the
    // failure would show up as changed. Only the receiver card meets the wide number; the other
    // outputs must stay as well.
    input.Trace(1, 1).Header.ReceiverLocation = 2000000000;
    const JobOutput failed = run(input);
    EXPECT_TRUE(failed.Failed());
    EXPECT_THAT(failed.Console, HasSubstr("\"2000000000\" is too wide"));
    EXPECT_THAT(job.Project.Changed(before), testing::IsEmpty());
}

// Without moveout, a window that holds no sample of any trace is refused before a record is written, one that
// starts at or past the traces' end by its start; one that holds some of them runs, from before the first
// sample or from the last.
TEST(SurfaceConsistentGains, RefusesAWindowThatNoTraceReachesBeforeTheJobStarts)
{
    const TestData input = Shots(2, 1, [](auto&) { return 1; });
    // Pairs of a window and the words that refuse it: one with no length, one that ends before it
    // starts, one past the traces, one starting exactly at their end, and one wholly before them.
    const std::pair<Settings, const char*> refused[] = {
        {{{"WindowStart", 1000}, {"WindowStop", 1000}},
         "WindowStop must be above WindowStart, at 1000, not 1000."},
        {{{"WindowStart", 0}, {"WindowStop", -1}}, "WindowStop must be above WindowStart, at 0, not -1."},
        {{{"WindowStart", 5000}, {"WindowStop", 6000}},
         "WindowStart must be a time before the end of the trace, at 2000 ms, of traces from 0 to 1996 ms"},
        {{{"WindowStart", 2000}, {"WindowStop", 6000}},
         "WindowStart must be a time before the end of the trace"},
        {{{"WindowStart", -6000}, {"WindowStop", -5000}},
         "the design window from WindowStart -6000 ms to WindowStop -5000 ms holds no sample of the traces"},
    };
    for (const auto& [settings, words] : refused) {
        GainJob job;
        const JobOutput output = job.Analyse(input, SourcesAlone + settings);
        EXPECT_TRUE(output.Failed()) << words;
        // No record came out, so the refusal came before the traces were processed and not at the
        // end of the job.
        EXPECT_TRUE(output.Records.empty()) << words;
        EXPECT_THAT(output.Console, HasSubstr(words));
    }
    // These windows hold at least one sample: the first runs past the end, the second starts
    // before time zero, and the third starts on the last sample, at 1996 ms.
    for (const auto& [start, stop] : {std::pair{900, 6000}, {-100, 500}, {1996, 6000}}) {
        GainJob job;
        RequireCompleted(
            job.Analyse(input, SourcesAlone + Settings{{"WindowStart", start}, {"WindowStop", stop}}));
    }
    // With moveout the start is not held to the traces, as a negative offset's moveout moves it up.
    GainJob job;
    // A start of 5000 ms passes the check made before the job. The delay of 50 / 1000 s = 50 ms
    // does not bring the window back into the traces, so the end of the job reports that nothing
    // was measured.
    const JobOutput moved = job.Analyse(input, SourcesAlone + Settings{{"ApplyLMO", true},
                                                                       {"MoveoutVelocity", 1000},
                                                                       {"WindowStart", 5000},
                                                                       {"WindowStop", 6000}});
    EXPECT_THAT(moved.Console, HasSubstr("no live trace has data in the design window"));
}

// A line as the 2-D geometry leaves the survey: its start and its direction, but no end. Each receiver keeps
// a term of its own along it.
TEST(SurfaceConsistentGains, BinsALineWhoseSurveyHasNoEndAlongItsDirection)
{
    // Two jobs: the geometry places the traces and fills in the survey, then the analysis solves
    // for source and receiver terms on the placed traces.
    const SpsLine line{.Azimuth = 150, .Shots = 37, .Channels = 48};
    const int receivers = line.ReceiverOf(line.Shots, line.Channels);
    ASSERT_EQ(receivers, 120);
    // Entry 0 is a filler, so that a station's number is its index.
    std::vector<double> gains{0};
    // The log levels lie between -0.5 and 0.5 and change irregularly from one station to the next,
    // so receivers merged into shared bins would not reproduce them.
    for (int station = 1; station <= receivers; ++station)
        gains.push_back(std::exp(0.5 * std::sin(station * 2.4)));
    TestJob job;
    job.Input(line.Recorded({.Samples = 20, .SampleInterval = 100},
                            [&](int, int receiver, double) { return gains[receiver]; }))
        .Then<SbGeometry>({{"GroupInterval", 25}});
    line.Link(job);
    const JobOutput placed = RequireCompleted(job.Run());
    // The case under test depends on this: with an end in the survey, the line's direction would
    // not be needed for the bins.
    ASSERT_FALSE(IsDefinedDouble(job.Project->Survey().EndLineEasting));

    job.Input(placed).Then<SbSCGainCorrections>({{"ComputeStructure", false}, {"ComputeOffset", false}});
    job.Flow.Link<SbSrcGainCorrection>({{"FileName", "sources.txt"}})
        .Link<SbRcvGainCorrection>({{"FileName", "receivers.txt"}});
    RequireCompleted(job.Run());

    GainCorrection card(&job.Console, job.Project.Path("Auxiliary/receivers.txt"),
                        GainCorrection::Stations::Receivers);
    ASSERT_TRUE(card.Load());
    // A gain should undo its station's level, hence the minus sign. The correlation ignores a
    // common factor and the overall shrinking by the damping, so it tests the pattern along the
    // line and not exact values.
    std::vector<double> solved, levelling;
    for (int station = 1; station <= receivers; ++station) {
        solved.push_back(std::log(card.GainAtStation(10, station).Factor));
        levelling.push_back(-std::log(gains[station]));
    }
    EXPECT_GT(Correlation(solved, levelling), 0.95);
}

TEST(SurfaceConsistentGains, NeedsTheSurveysBins)
{
    // A window within the traces of a second, so that only the survey stands in the way.
    const Settings window{{"WindowStart", 0}, {"WindowStop", 500}};
    GainJob job;
    // The survey is changed in the project after the job is built, since the constructor defines
    // one.
    job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.SurveyIsDefined = false; });
    EXPECT_THAT(job.Analyse(Ones(), window).Console, HasSubstr("Survey bins have not been defined."));
    EXPECT_THAT(GainJob(SurveyType::CrookedLine).Analyse(Ones(), window).Console,
                HasSubstr("must be 2D or 3D"));
    // Defines the survey again but takes away both the line's end and the sine of its direction.
    // With the direction alone the bins can be found, as the test above shows.
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.EndLineEasting = survey.InlineSine = UndefinedDouble;
    });
    EXPECT_THAT(job.Analyse(Ones(), window).Console,
                HasSubstr("EndLineEasting and EndLineNorthing are unassigned"));
}

// An empty fixture, there because a typed test needs a class template; the test body then runs
// once for each step that writes an offset card.
template <class Step>
class GainCardOutput : public testing::Test
{};
using CardWriters = testing::Types<SbSCGainCorrections, SbOffsetAmplitudeCorrections>;
TYPED_TEST_SUITE(GainCardOutput, CardWriters);

TYPED_TEST(GainCardOutput, NoFileIsLostAndNoFailureGoesUnnoticed)
{
    GainJob job;
    job.Input(Shots(2, 2, [](auto&) { return 1; })).template Then<TypeParam>({{"OutputOffset", true}});
    job.LinkCards();

    // A velocity file lies where the card would go. The job must fail, and the file must keep its
    // contents.
    job.Project.Write("Auxiliary/offsets.txt", VelocityFile());
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_EQ(job.Project.Read("Auxiliary/offsets.txt"), VelocityFile());

    // The card is checked at the start, and its folder is gone by the end.
    Probe probe(job);
    // Removes the card's folder when a record reaches the probe, after the checks at the start
    // have passed, so the failure can only come when the card is written. Other events are let
    // through.
    probe.React = [&](ProbeStep&, const QString& event) {
        return event != "record" || QDir(job.Project.Path("Auxiliary/gone")).removeRecursively();
    };
    job.Flow.Set(SbOffsetGainCorrection::Info.Code,
                 {{"FileName", job.Project.Write("Auxiliary/gone/offsets.txt", "")}});
    job.Flow.From(0).Then(Probe::Code);
    const JobOutput unwritten = job.Run();
    EXPECT_TRUE(unwritten.Failed());
    EXPECT_THAT(unwritten.Console, HasSubstr("cannot write"));

    // The folder is gone before this run starts, so now the check at the start refuses it, by the
    // card's name.
    EXPECT_THAT(job.Run().Console, HasSubstr("Output directory for Offset card does not exist."));
}

TEST(OffsetAmplitudes, TheScalarsLevelTheMeanEnvelopesOfTheBins)
{
    // The list mixes signs of offset, a silent trace and one of amplitude 50. The trace at -3200 m
    // counts in the bin at 3000 m, so bins go by distance alone.
    TestData input =
        SinesAt({{0, 0.5}, {1100, 0.5}, {1150, 1}, {-1500, 2}, {1200, 50}, {1200, 0}, {-3200, 4}});
    // This is the trace of amplitude 50, which would swamp its bin's mean if dead traces counted.
    input.Trace(0, 4).Header.TraceType = DeadTraceType;

    GainJob job;
    const JobOutput output =
        RequireCompleted(job.Analyse<SbOffsetAmplitudeCorrections>(input, {{"MinimumHitCount", 2}}));
    // The gathers do not pass through this step; the input record comes out without traces.
    EXPECT_TRUE(output.Records.at(0).IsEmpty());
    EXPECT_THAT(output.Console, HasSubstr("Bin number3, Bin offset 2000, Trace count 0. Offset scalar"));
    EXPECT_THAT(output.Console, HasSubstr("Bin number4, Bin offset 3000, Trace count 1."));
    EXPECT_THAT(output.Console, Not(HasSubstr("Bin number2")));
    // The mean amplitudes are 0.5 and 1.5 in the two bins of two traces, whose mean is 1.
    EXPECT_THAT(job.OffsetColumn(&SeismicPick::Offset), ElementsAre(0, 1000, 2000, 3000));
    // A scalar is the mean over the bins divided by the bin's own: 1 / 0.5 = 2 and 1 / 1.5 = 2 /
    // 3. The bins of no trace and of one trace are below the minimum of two and keep 1.
    EXPECT_THAT(job.OffsetColumn(&SeismicPick::Static), Near({2, 2.0 / 3, 1, 1}));

    // The bin of one trace takes part too, and the empty one keeps 1: the mean is 2.
    RequireCompleted(job.Analyse<SbOffsetAmplitudeCorrections>(input, {{"MinimumHitCount", 0}}));
    // The bins' means are 0.5, 1.5 and 4, so the scalars are 2 / 0.5, 2 / 1.5 and 2 / 4.
    EXPECT_THAT(job.OffsetColumn(&SeismicPick::Static), Near({4, 4.0 / 3, 1, 0.5}));

    // Bins of the same amplitude get the same scalar, however many traces they hold.
    const TestData uneven = SinesAt({{0, 1}, {500, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}});
    RequireCompleted(job.Analyse<SbOffsetAmplitudeCorrections>(uneven, {{"MinimumHitCount", 2}}));
    EXPECT_THAT(job.OffsetColumn(&SeismicPick::Static), Near({1, 1}));
}

TEST(OffsetAmplitudes, TheFollowingFileHoldsTheBinRecordAlone)
{
    TestJob job;
    job.Input(SinesAt({{0, 1}, {100, 2}, {2999, 5}}))
        .Then<SbOffsetAmplitudeCorrections>()
        .Then<SbSeismicFile>({{"FileName", "bins.sgy"}});
    RequireCompleted(job.Run());

    const TestData bins = ReadDataset(job.Project, "bins.sgy");
    // Fatal checks, because the lines below index into the record.
    ASSERT_EQ(bins.Records.size(), 1);
    ASSERT_EQ(bins.Records[0].TraceCount(), 3);
    // The samples hold the sum of the envelopes, 1 + 2 = 3, not their mean; Fold holds the count
    // to divide by. The envelope of a steady sine is flat, so all samples agree.
    EXPECT_THAT(bins.Samples(0, 0), Each(DoubleNear(3, 1e-4)));
    // A bin without traces still has a trace, of zeros, so the channel stays the bin's number: the
    // trace at 2999 m is in bin 3, which starts at 2000 m.
    EXPECT_THAT(bins.Samples(0, 1), Each(0));
    EXPECT_EQ(bins.Trace(0, 0).Header.Fold, 2);
    EXPECT_EQ(bins.Trace(0, 2).Header.Channel, 3);
    EXPECT_EQ(bins.Trace(0, 2).Header.Offset, 2000);
    EXPECT_NEAR(bins.Trace(0, 2).Header.UserDefined6, 5, 1e-4);
}

TEST(SurfaceConsistentGainsDialog, AWindowFileDisablesTheFixedWindow)
{
    SbSCGainCorrections step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      // Moveout is switched on first, so that MoveoutVelocity is known to be
                      // enabled before the window file has to disable it.
                      dialog.Click("ApplyLMO");
                      EXPECT_TRUE(dialog.IsEnabled("MoveoutVelocity"));
                      dialog.Click("UseWindowDefinition");
                      for (const char* name : {"WindowStart", "LimitOffset", "ApplyLMO", "MoveoutVelocity"})
                          EXPECT_FALSE(dialog.IsEnabled(name)) << name;
                      dialog.Choose("OutputOffsetCorrections", "Yes");
                      dialog.Click("Ok");
                  });
    // Ok carries the choices into the step: the window file replaces the fixed window without a
    // click of its own, and asking for offset corrections puts the offset port in use.
    EXPECT_TRUE(step.UseWindowDefinition && !step.UseFixedWindow && step.OffsetPort.InUse);
}
