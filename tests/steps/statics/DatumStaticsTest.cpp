/*
 * Checks the step that computes datum statics and writes them to source, receiver and CMP cards.
 * Most tests shoot a line over an evenly rising surface, where each static can be worked out by
 * hand, run the step with linked card paths, and then load the cards or apply them in a second run
 * of the same job. A flat datum gives the stations their whole static; a floating one moves the
 * mean of each CMP bin to the CMP card and leaves the stations the rest. Others cover smoothing,
 * areas, crooked lines, refusals and the dialog.
 */
#include "project/SurveyRecord.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/statics/SbApplyStatShifts.h"
#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/SbFlatDatumStatics.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

using testing::HasSubstr;

namespace {

// Metres between stations. CMPs lie at half of it, 12.5 m.
constexpr double Spacing = 25;

// The surface rises 5 m from one station to the next: 125 m at station 5, 175 m at station 15.
// Being linear, its height at a midpoint is the mean of the heights at source and receiver, which
// the floating datum test relies on.
double SurfaceAt(double easting) { return 100 + 0.2 * easting; }

/// Shots at every station from 5 to 15 of a line 25 m apart, each into a split spread of four stations a
/// side, over a surface that rises linearly. CMP numbers are the sums of the two stations' numbers. Each
/// trace is a Ricker at 400 ms.
TestData RisingLine()
{
    TestData data = MakeGathers({.Records = 11, .Traces = 8, .Samples = 400},
                                [](const TraceHeaderValues&, double time) { return Ricker(time - 400); });
    data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int source = header.FieldFile + 4;
        // Channels 1 to 4 lie 4 to 1 stations below the source and channels 5 to 8 lie 1 to 4
        // above it, with none at the source itself. Over all shots the receivers run from station
        // 1 to 19.
        const int receiver = source + (header.Channel <= 4 ? header.Channel - 5 : header.Channel - 4);
        header.SourceLine = header.ReceiverLine = 1;
        header.CmpLine = 1;
        header.SourceLocation = static_cast<float>(source);
        header.ReceiverLocation = static_cast<float>(receiver);
        // The sum keeps the CMP a whole number: source 5 and receiver 2 give CMP 7, halfway
        // between stations 3 and 4. CMP 2n lies at station n, and the CMPs run from 6 to 34.
        header.Cmp = header.CmpLocation = static_cast<float>(source + receiver);
        header.SourceEasting = Spacing * source;
        header.ReceiverEasting = Spacing * receiver;
        header.CmpEasting = Spacing * (source + receiver) / 2;
        header.SourceElevation = static_cast<float>(SurfaceAt(header.SourceEasting));
        header.ReceiverElevation = static_cast<float>(SurfaceAt(header.ReceiverEasting));
        header.CmpElevation = static_cast<float>(SurfaceAt(header.CmpEasting));
        // Signed: negative for the receivers below the source.
        header.Offset = static_cast<float>(header.ReceiverEasting - header.SourceEasting);
    });
    return data;
}

// The paths of the cards that LinkCards links, kept so that a test can load what the job wrote.
struct Cards
{
    QString Sources, Receivers, Cmps;
};

// Links the cards to the step added last, so it has to follow the Then of its step. The paths
// depend on the project alone: a second call on the same job links the same files, which is how
// one step reads what another wrote. The CMP path is returned even when it is not linked.
Cards LinkCards(TestJob& job, bool withCmps)
{
    Cards cards{job.Project.Path("Auxiliary/sources.txt"), job.Project.Path("Auxiliary/receivers.txt"),
                job.Project.Path("Auxiliary/cmps.txt")};
    job.Flow.Link<SbSrcStatic>({{"FileName", cards.Sources}})
        .Link<SbRcvStatic>({{"FileName", cards.Receivers}});
    if (withCmps)
        job.Flow.Link<SbCmpStatic>({{"FileName", cards.Cmps}});
    return cards;
}

/// Shifts the input by the cards, as a later job would.
JobOutput ApplyCards(TestJob& job, bool withCmps)
{
    // Taking the job's own input again keeps its project, and with it the cards of the run before.
    // That run must have completed, or there are no cards to read.
    job.Input(job.InputData)
        .Then<SbApplyStatShifts>(
            {{"UseSourceStatic", true}, {"UseReceiverStatic", true}, {"UseCmpStatic", withCmps}});
    LinkCards(job, withCmps);
    return job.Run();
}

// At 2000 m/s a metre is half a millisecond, so a station at elevation e has a static of -(e - 90)
// / 2 ms: station 5, at 125 m, has -17.5 ms.
const Settings Datum{{"PwaveReplacementVelocity", 2000}, {"FinalDatumElevation", 90}};

Settings FloatingDatum()
{
    // A copy, since Datum is shared by the tests. The CMP card is switched on because a floating
    // datum puts a part of the static there.
    Settings settings = Datum;
    settings.insert(settings.end(), {{"ItsReferenceDatum", 1}, {"OutputCmpStatic", true}});
    return settings;
}

} // namespace

// The two steps reach the same result by different ways: the flat datum step moves the samples
// itself, while this one only writes headers and cards, which ApplyCards then puts to use.
// Comparing the samples at the end therefore tests the cards and not just the headers.
TEST(DatumStatics, FlatCardsShiftAsTheFlatDatumStepDoes)
{
    TestJob job;
    job.Input(RisingLine()).Then<SbDatumStatics>(Datum);
    LinkCards(job, false);
    const JobOutput datum = job.Run();
    ASSERT_TRUE(datum.Completed()) << datum.Console;
    // The samples pass unchanged; the headers are those of the flat datum step.
    const JobOutput flat = RunStep<SbFlatDatumStatics>(
        RisingLine(), {{"CompressionalVelocity", 2000}, {"FlatDatumElevation", 90}});
    EXPECT_EQ(datum.Samples(3, 2), RisingLine().Samples(3, 2));
    EXPECT_EQ(datum.Trace(3, 2).Header.StaticTime, flat.Trace(3, 2).Header.StaticTime);
    EXPECT_EQ(datum.Trace(3, 2).Header.UserDefined11, flat.Trace(3, 2).Header.UserDefined11);

    const JobOutput applied = ApplyCards(job, false);
    ASSERT_TRUE(applied.Completed()) << applied.Console;
    // The first trace, one from the middle and the last, so that both ends of the line are looked
    // up in the cards.
    for (const auto& [record, trace] : {std::pair(0, 0), {5, 3}, {10, 7}})
        EXPECT_LT(LargestDifference(applied.Samples(record, trace), flat.Samples(record, trace)), 1e-4);
}

// Over a plane each CMP bin's mean static is that of the stations at its position, so that the stations
// keep nothing of their own.
TEST(DatumStatics, AFloatingDatumOverAPlaneLeavesTheStationsNothing)
{
    TestJob job;
    job.Input(RisingLine()).Then<SbDatumStatics>(FloatingDatum());
    const Cards cards = LinkCards(job, true);
    const JobOutput datum = job.Run();
    ASSERT_TRUE(datum.Completed()) << datum.Console;
    EXPECT_THAT(datum.Console, HasSubstr("Outputting floating datum statics."));

    RecordingConsole console;
    SourceStaticCard sources(&console, cards.Sources);
    ReceiverStaticCard receivers(&console, cards.Receivers);
    CmpStaticCard cmps(&console, cards.Cmps);
    ASSERT_TRUE(sources.Load() && receivers.Load() && cmps.Load());
    // The static of a source and a receiver both at the station, hence the factor 2: at station 5
    // it is -35 ms.
    const auto stationStatic = [](int station) { return -2 * (SurfaceAt(Spacing * station) - 90) / 2; };
    for (int station = 5; station <= 15; ++station)
        EXPECT_NEAR(sources.StaticForKeys(1, station), 0, 1e-4) << station;
    // Receivers reach from station 1 to 19, but the CMPs only from 6 to 34, which are the
    // positions of stations 3 to 17. Only these have a bin of their own to take their share from.
    for (int station = 3; station <= 17; ++station) {
        EXPECT_NEAR(receivers.StaticForKeys(1, station), 0, 1e-4) << station;
        EXPECT_NEAR(cmps.StaticForKeys(1, 2 * station), stationStatic(station), 1e-4) << station;
    }

    const JobOutput applied = ApplyCards(job, true);
    ASSERT_TRUE(applied.Completed()) << applied.Console;
    // The end receivers have no CMP at their positions.
    int checked = 0;
    for (const SeismicRecord& record : applied.Records) {
        for (const SeismicTrace& trace : record) {
            if (trace.Header.ReceiverLocation < 3 || trace.Header.ReceiverLocation > 17)
                continue;
            // The sum of source and receiver static, as a flat datum would give it: splitting the
            // static between the cards must not change what a trace gets in the end.
            const double total = -(SurfaceAt(trace.Header.SourceEasting) - 90) / 2 -
                                 (SurfaceAt(trace.Header.ReceiverEasting) - 90) / 2;
            EXPECT_NEAR(trace.Header.StaticTime, total, 1e-3);
            ++checked;
        }
    }
    // Guards against a loop that skips everything. Of the 88 traces 6 have a receiver outside the
    // range, which leaves 82.
    EXPECT_GT(checked, 70);
}

// Smoothed, each bin of the line holds the mean of the bins from `reach` below it to `reach` - 1 above, where
// the reach is the radius in CMP intervals plus one: worked out here from the unsmoothed bins. A radius far
// beyond the line reaches every bin at once, and takes no longer than the bins it holds.
TEST(DatumStatics, ASmoothedFloatingDatumHoldsTheMeanOfTheBinsWithinItsReach)
{
    TestData line = RisingLine();
    // The smoothing radius is in metres and is turned into bins by this interval, so the reaches
    // below hold only for 12.5 m.
    line.Description.CmpInterval = Spacing / 2;
    std::set<int> cmps;
    for (const SeismicRecord& record : line.Records)
        for (const SeismicTrace& trace : record)
            cmps.insert(static_cast<int>(trace.Header.CmpLocation));
    // Runs the step in a job of its own with the extra settings, and gives the static of each CMP
    // that has traces. A fresh project for each call keeps the cards of one radius from being read
    // for another.
    const auto cmpCard = [&](const Settings& smoothing) {
        TestJob job;
        Settings settings = FloatingDatum();
        settings.insert(settings.end(), smoothing.begin(), smoothing.end());
        job.Input(line).Then<SbDatumStatics>(settings);
        const Cards cards = LinkCards(job, true);
        const JobOutput run = job.Run();
        EXPECT_TRUE(run.Completed()) << run.Console;
        RecordingConsole console;
        CmpStaticCard card(&console, cards.Cmps);
        EXPECT_TRUE(card.Load());
        std::map<int, double> bins;
        for (const int cmp : cmps)
            bins[cmp] = card.StaticForKeys(1, cmp);
        return bins;
    };
    const std::map<int, double> plain = cmpCard({});
    // The reach is the radius over 12.5 m, cut to a whole number, plus one: 30 m is 2.4 intervals
    // and gives 3, 200 m is 16 and gives 17. The last reach is no such quotient, just a number
    // larger than any distance on the line.
    for (const auto& [radius, reach] : {std::pair(0.0, 1), {30.0, 3}, {200.0, 17}, {1e9, 1'000'000'000}}) {
        SCOPED_TRACE(radius);
        const std::map<int, double> smoothed =
            cmpCard({{"ApplySpatialSmoothing", true}, {"RadiusOfSmoothing", radius}});
        for (const auto& [cmp, value] : smoothed) {
            double sum = 0;
            int count = 0;
            for (const auto& [other, bin] : plain) {
                const long long distance = static_cast<long long>(other) - cmp;
                // The window is not symmetric: a reach of 1 takes the bin itself and the one
                // below, not the one above. The bin itself is always inside, so the count is never
                // 0.
                if (distance >= -reach && distance < reach) {
                    sum += bin;
                    ++count;
                }
            }
            // The mean is over the bins that exist. At the ends of the line the window holds fewer
            // of them, and the divisor shrinks with it.
            EXPECT_NEAR(value, sum / count, 1e-4) << cmp;
        }
    }
}

TEST(DatumStatics, ABinHoldsTheMeanAndAStationKeepsItsOffsetFromHalfOfIt)
{
    // Three traces in CMP 10 with totals -6, -9 and -12 ms; the source is at the bin's position.
    TestData input =
        MakeGathers({.Traces = 3, .Samples = 100}, [](const TraceHeaderValues&, double) { return 0.0; });
    input.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = header.ReceiverLine = 1;
        header.CmpLine = 1;
        header.Cmp = header.CmpLocation = 10;
        header.SourceLocation = 5;
        header.ReceiverLocation = static_cast<float>(header.Channel);
        // With the source at the bin's position, half of this bin's mean is what is taken from the
        // source's static.
        header.SourceEasting = header.CmpEasting = 100;
        header.ReceiverEasting = 100.0 * header.Channel;
        header.SourceElevation = 8;                                                  // -4 ms
        // Elevations of 4, 10 and 16 m. No datum elevation is set, and the times given here are
        // those down to 0 m.
        header.ReceiverElevation = static_cast<float>(4 + 6 * (header.Channel - 1)); // -2, -5 and -8 ms
    });
    TestJob job;
    job.Input(input).Then<SbDatumStatics>(
        {{"ItsReferenceDatum", 1}, {"OutputCmpStatic", true}, {"PwaveReplacementVelocity", 2000}});
    const Cards cards = LinkCards(job, true);
    ASSERT_TRUE(job.Run().Completed());
    RecordingConsole console;
    SourceStaticCard sources(&console, cards.Sources);
    CmpStaticCard cmps(&console, cards.Cmps);
    ASSERT_TRUE(sources.Load() && cmps.Load());
    // The mean of -6, -9 and -12 ms.
    EXPECT_FLOAT_EQ(cmps.StaticForKeys(1, 10), -9);
    // The source's own static is -4 ms and half of the bin's mean is -4.5 ms, so the station keeps
    // -4 + 4.5 = 0.5 ms.
    EXPECT_FLOAT_EQ(sources.StaticForKeys(1, 5), 0.5);
}

TEST(DatumStatics, AnAreaBinsStationsOnTheGridAndPassesDeadTraces)
{
    const auto describe = [](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.OriginEasting = survey.OriginNorthing = 0;
        survey.CornerTwoEasting = 0, survey.CornerTwoNorthing = 1000;
        survey.CornerThreeEasting = 500, survey.CornerThreeNorthing = 0;
        survey.InlineBinSize = 25, survey.CrosslineBinSize = 50;
        survey.FirstInline = survey.FirstCrossline = 1;
        survey.InlineIncrement = survey.CrosslineIncrement = 1;
    };
    TestJob job(SurveyType::ThreeD, describe);
    TestData input =
        MakeGathers({.Traces = 3, .Samples = 100}, [](const TraceHeaderValues&, double) { return 1.0; });
    input.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = 7;
        header.SourceLocation = static_cast<float>(header.Channel);
        // 10 m above the datum at 2000 m/s give -5 ms, and the receiver's 5 m give -2.5 ms. Were
        // the shot depth of 2 m taken off, the source would have -4 ms and the total would be -6.5
        // instead of -7.5 ms.
        header.SourceElevation = 110;
        header.ShotDepth = 2; // not used in an area
        header.ReceiverLine = 3;
        header.ReceiverLocation = 1;
        header.ReceiverElevation = 105;
        // A static already in the header must neither enter the total nor be overwritten.
        header.SourceStatic = 1;
        header.SourceEasting = header.SourceNorthing = 10;
    });
    // The third trace alone has source station 3, so a row for it in the card could only come from
    // the dead trace.
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    job.Input(input).Then<SbDatumStatics>({{"FinalDatumElevation", 100}, {"PwaveReplacementVelocity", 2000}});
    const Cards cards = LinkCards(job, false);
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    const TraceHeaderValues& live = output.Trace(0, 0).Header;
    EXPECT_FLOAT_EQ(live.StaticTime, -7.5);
    EXPECT_EQ(live.SourceStatic, 1);
    EXPECT_EQ(output.Trace(0, 2).Header.StaticTime, 0);
    EXPECT_EQ(output.Trace(0, 2).Header.SourceDatum, 0);

    // Both live sources share one bin, but each station has its row; the dead trace's has none.
    RecordingConsole console;
    SourceStaticCard sources(&console, cards.Sources);
    ASSERT_TRUE(sources.Load());
    EXPECT_EQ(sources.GetPicks().size(), 2U);
    EXPECT_FLOAT_EQ(sources.StaticForKeys(7, 2), -5);
}

// A flat datum's statics go by the stations' numbers: an area whose survey has no grid yet, as a new project
// has none, gets them as one with a grid does.
TEST(DatumStatics, AFlatDatumOfAnAreaNeedsNoBins)
{
    // Runs the flat datum on an area and returns one trace's static with the bytes of both station
    // cards.
    const auto statics = [](bool defined) {
        TestJob job(SurveyType::ThreeD, [&](SurveyRecord& survey) {
            survey.OriginEasting = survey.OriginNorthing = 0;
            survey.CornerTwoEasting = 0, survey.CornerTwoNorthing = 1000;
            survey.CornerThreeEasting = 500, survey.CornerThreeNorthing = 0;
            survey.InlineBinSize = 25, survey.CrosslineBinSize = 50;
            survey.FirstInline = survey.FirstCrossline = 1;
            survey.InlineIncrement = survey.CrosslineIncrement = 1;
        });
        // The origin, corners and bins stay the same in both runs; only the flag that says whether
        // the survey is defined differs.
        job.Project->ChangeSurvey([&](SurveyRecord& survey) { survey.SurveyIsDefined = defined; });
        job.Input(RisingLine()).Then<SbDatumStatics>(Datum);
        const Cards cards = LinkCards(job, false);
        const JobOutput output = job.Run();
        EXPECT_TRUE(output.Completed()) << output.Console;
        EXPECT_THAT(output.Console, testing::Not(HasSubstr("bins")));
        return std::pair(output.Trace(5, 3).Header.StaticTime,
                         std::pair(ReadFileBytes(cards.Sources), ReadFileBytes(cards.Receivers)));
    };
    const auto withGrid = statics(true);
    const auto withoutGrid = statics(false);
    // Two runs that both computed nothing would also agree, so the static must not be zero here,
    // nor the card empty below.
    EXPECT_NE(withoutGrid.first, 0);
    EXPECT_EQ(withoutGrid.first, withGrid.first);
    EXPECT_FALSE(withoutGrid.second.first.isEmpty());
    EXPECT_EQ(withoutGrid.second, withGrid.second);
}

// The cards that a step writes take their places when its segment ends: a step after it in the segment that
// would read them is told so, and to read them in a later segment.
TEST(DatumStatics, ItsCardsAreReadInALaterSegmentAndAStepOfItsOwnSaysSo)
{
    TestJob job;
    job.Input(RisingLine()).Then<SbDatumStatics>(Datum);
    LinkCards(job, false);
    // The second step goes into the same flow as the first, which puts both into one segment.
    job.Flow.Then<SbApplyStatShifts>({{"UseSourceStatic", true}, {"UseReceiverStatic", true}});
    // Links the very files that the first step writes, this time to the step that reads them.
    LinkCards(job, false);
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console,
                HasSubstr("sources.txt: this job writes it, and it is written when the segment of "
                          "the step that writes it ends: read it in a later segment"));
}

TEST(DatumStatics, RefusesWhatItCannotPlace)
{
    // The statics are distances divided by this velocity, so zero can give none.
    EXPECT_TRUE(TryStep<SbDatumStatics>(RisingLine(), {{"PwaveReplacementVelocity", 0}}).Failed());
    // A floating datum is derived from the CMP bins, which an area needs its survey's grid for.
    for (const bool defined : {true, false}) {
        // Either way the bin sizes are not given. With the survey defined the message names them;
        // without it, it names the origin first. Both runs must also say why a grid is needed at
        // all and which file holds the survey.
        TestJob job(SurveyType::ThreeD);
        // As a project without a survey description holds it.
        job.Project->ChangeSurvey([&](SurveyRecord& survey) { survey.SurveyIsDefined = defined; });
        job.Input(RisingLine()).Then<SbDatumStatics>(FloatingDatum());
        LinkCards(job, true);
        const JobOutput output = job.Run();
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console,
                    HasSubstr("a floating datum of a 3D survey is derived from its CMP bins"));
        EXPECT_THAT(output.Console,
                    HasSubstr(defined ? "Survey parameters InlineBinSize and CrosslineBinSize are "
                                        "unassigned or not positive"
                                      : "Survey parameters OriginEasting, OriginNorthing"));
        EXPECT_THAT(output.Console, HasSubstr("Survey/Survey.xml"));
    }
    {
        // The data and the cards are those that work on a line, so the refusal comes from the
        // survey type.
        TestJob job(SurveyType::Vsp);
        job.Input(RisingLine()).Then<SbDatumStatics>();
        LinkCards(job, false);
        EXPECT_TRUE(job.Run().Failed());
    }
    {
        TestJob job;
        job.Input(RisingLine()).Then<SbDatumStatics>();
        // The folder is never made, so the card could not be written there.
        job.Flow.Link<SbSrcStatic>({{"FileName", job.Project.Path("nowhere/sources.txt")}});
        const JobOutput output = job.Run();
        EXPECT_THAT(output.Console, HasSubstr("Output directory for"));
        EXPECT_TRUE(output.Failed());
    }
}

TEST(DatumStaticsDialog, AFloatingDatumAlwaysWritesTheMidpointStatics)
{
    SbDatumStatics step;
    // The order of the clicks matters: the floating datum has to be chosen before its group can be
    // used, and Ok comes last, as the checks after the call read the values it stored.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_FALSE(dialog.IsEnabled("FloatingDatumGroup"));
                                  EXPECT_FALSE(dialog.IsChecked("OutputRegionalStatics"));
                                  dialog.Click("FloatingDatumStatics");
                                  EXPECT_TRUE(dialog.IsEnabled("FloatingDatumGroup"));
                                  EXPECT_TRUE(dialog.IsChecked("OutputRegionalStatics"));
                                  // A click that would clear the box leaves it checked, since the
                                  // floating datum needs the CMP card.
                                  dialog.Click("OutputRegionalStatics");
                                  EXPECT_TRUE(dialog.IsChecked("OutputRegionalStatics"));
                                  EXPECT_FALSE(dialog.IsEnabled("Multiplier"));
                                  dialog.Click("OffsetWeightedDatumStatic");
                                  EXPECT_TRUE(dialog.IsEnabled("Multiplier"));
                                  // Zero is a value that Ok accepts and stores.
                                  dialog.Type("Multiplier", "0");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.ItsReferenceDatum, SbDatumStatics::Reference::Floating);
    EXPECT_TRUE(step.CmpPort.InUse);
    EXPECT_EQ(step.ItsFloatingDatum, 2);
    EXPECT_EQ(step.Multiplier, 0);
}

TEST(DatumStatics, ACrookedLineLeavesOutDeadTracesAndThoseOffTheLine)
{
    const auto describe = [](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.LineDefinition = "Survey/line.txt";
        survey.FirstInline = 1;
        survey.FirstCrossline = 1;
        survey.InlineDimension = Spacing;
    };
    TestJob job(SurveyType::CrookedLine, describe);
    // Two points 1000 m apart along the easting. The stations run from 25 to 475 m at northing 0,
    // so all of them lie on the line until one is moved.
    job.Project.Write("Survey/line.txt", "22 KAJ 3.0 Line Definition File\n" +
                                             NumberLines({{2}, {0, 0, 1, 0}, {1000, 0, 2, 1}}));
    TestData input = RisingLine();
    // One trace for each reason to be left out, both in the first record, so that the second shows
    // that nothing else is dropped.
    input.Trace(0, 1).Header.TraceType = DeadTraceType;
    // 200 km to the side of the line.
    input.Trace(0, 2).Header.ReceiverNorthing = 200000;
    job.Input(input).Then<SbDatumStatics>(Datum);
    const Cards cards = LinkCards(job, false);
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    // Unlike on an area, where a dead trace passes through, here both traces leave the record: 8 -
    // 2 = 6.
    EXPECT_EQ(output.Records.at(0).TraceCount(), 6);
    EXPECT_EQ(output.Records.at(1).TraceCount(), 8);
    EXPECT_THAT(output.Console, HasSubstr("2 traces were dead or lay off the line definition"));

    // Without upholes, from the surface less the shot depth; the station headers are left alone.
    const SeismicTrace& trace = output.Trace(1, 0);
    EXPECT_EQ(trace.Header.SourceStatic, 0);
    // Source 6 lies at 130 m and receiver 2 at 110 m, which gives -20 - 10 = -30 ms.
    EXPECT_NEAR(trace.Header.StaticTime,
                -(trace.Header.SourceElevation - 90) / 2 - (trace.Header.ReceiverElevation - 90) / 2, 1e-3);
    RecordingConsole console;
    SourceStaticCard sources(&console, cards.Sources);
    ASSERT_TRUE(sources.Load());
    // The card holds the source's share alone, -20 ms.
    EXPECT_NEAR(sources.StaticForKeys(1, 6), -(SurfaceAt(6 * Spacing) - 90) / 2, 1e-3);
}

// A radius beyond the survey smooths every bin over all of them, as one that spans the survey does, and
// takes no longer.
TEST(DatumStatics, ARadiusBeyondTheSurveySmoothsAsOneThatSpansIt)
{
    const auto cmpCard = [](double radius) {
        TestJob job;
        Settings settings = FloatingDatum();
        settings.insert(settings.end(), {{"ApplySpatialSmoothing", true}, {"RadiusOfSmoothing", radius}});
        job.Input(RisingLine()).Then<SbDatumStatics>(settings);
        const Cards cards = LinkCards(job, true);
        const JobOutput output = job.Run();
        EXPECT_TRUE(output.Completed()) << output.Console;
        // The whole card as bytes, so that the comparison below allows no difference at all, not
        // even in rounding.
        return ReadFileBytes(cards.Cmps);
    };
    // The line's CMPs lie 12.5 m apart, over 700 m.
    const QByteArray spanning = cmpCard(1000);
    EXPECT_EQ(cmpCard(1e9), spanning);
    // The control: a radius that reaches only some of the bins must give another card, or the two
    // equal ones would prove nothing about the radius.
    EXPECT_NE(cmpCard(50), spanning);
}
