/*
 * Runs SbCmpBinLimit on small hand-made gathers and checks which copies of which traces come out.
 * HomeBins builds the input, WriteFlexFile lays the rows of Flexed down as flex.dat, and Limit
 * joins the two in one job, so the gather indices in the headers must agree with the first column
 * of those rows. CopiesOf reduces the output to pairs of gather index and location, which the
 * tests compare with sets worked out by hand. Further tests cover refusals, a round trip through a
 * flex file that SbCmpBin itself wrote, and the dialog.
 */
#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/geometry/SbCmpBin.h"
#include "steps/geometry/SbCmpBinLimit.h"
#include "support/cards/FlexFixture.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

using testing::HasSubstr;

namespace {

/// Records of one home bin each, on line 1 of the flex line's survey; trace k of all has gather index k + 1.
TestData HomeBins(const std::vector<std::pair<float, int>>& bins)
{
    TestData data;
    // id runs on across the bins instead of starting again in each, which ties a trace to its rows
    // in the flex file: {{5, 3}, {6, 2}} gives bin 5 the indices 1 to 3 and bin 6 the indices 4
    // and 5.
    int id = 0;
    for (const auto& [location, traces] : bins) {
        TestData record = MakeGathers({.Traces = traces, .Samples = 6},
                                      [&](const TraceHeaderValues&, double time) { return time + id; });
        for (SeismicTrace& trace : record.Records[0]) {
            trace.Header.CmpLine = 1;
            trace.Header.Cmp = trace.Header.CmpLocation = location;
            trace.Header.GatherIndex = ++id;
        }
        data.Records.push_back(record.Records[0]);
        data.Description = record.Description;
    }
    data.UpdateDescription();
    return data;
}

/// The three traces of bin 5 and the two of bin 6, each in its own bin, and some flexed into a neighbour.
const std::vector<FlexBin> Flexed{
    {1, 1, 5, 5, 0, 10},    {1, 1, 5, 6, 0.3F, 10}, {2, 1, 5, 5, 0.05F, 12}, {2, 1, 5, 4, 0.1F, 12},
    {3, 1, 5, 5, 0.1F, 30}, {3, 1, 5, 6, 0.2F, 30}, {4, 1, 6, 6, 0, 10},     {5, 1, 6, 6, 0.02F, 10},
};

/// Gather index and CMP location of every output trace, by record.
std::vector<std::multiset<std::pair<int, float>>> CopiesOf(const JobOutput& output)
{
    // A multiset leaves the order of traces within a record out of the comparison, yet still
    // counts a copy that comes out twice. The order of the records does count, and a record
    // without traces keeps its place as an empty set.
    std::vector<std::multiset<std::pair<int, float>>> records;
    for (const SeismicRecord& record : output.Records) {
        auto& copies = records.emplace_back();
        for (const SeismicTrace& trace : record) {
            EXPECT_EQ(trace.Header.Cmp, trace.Header.CmpLocation);
            copies.insert({trace.Header.GatherIndex, trace.Header.CmpLocation});
        }
    }
    return records;
}

JobOutput Limit(const Settings& settings, const std::vector<FlexBin>& flex = Flexed, int threads = 1,
                TestData input = HomeBins({{5, 3}, {6, 2}}))
{
    // The survey and the flex file must both be in place before the run, because the step refuses
    // a file whose grid differs from the survey's.
    TestJob job;
    DescribeFlexLine(job);
    WriteFlexFile(job, flex);
    job.Input(std::move(input))
        .Then<SbCmpBinLimit>(settings)
        .Link<SbFlexLocations>({{"FileName", "flex.dat"}});
    return job.Run(threads);
}

using Copies = std::multiset<std::pair<int, float>>;

} // namespace

TEST(BinFoldLimit, KeepsEveryOwnTraceAndFillsTheFoldWithTheNearestFlexedOnes)
{
    const JobOutput output = Limit({{"MaximumFold", 2}});
    ASSERT_TRUE(output.Completed()) << output.Console;
    const auto copies = CopiesOf(output);
    // An output record holds the copies of its input record's traces, not the contents of one
    // output bin, so trace 2's copy in bin 4 stands in record 0. Bin 6 is already full with its
    // own traces 4 and 5, so traces 1 and 3, flexed into it at 0.3 and 0.2, are left out.
    ASSERT_EQ(copies.size(), 2U);
    // Bin 5 keeps its three own traces though the fold is 2; bin 6 its two; bin 4 the one flexed into it.
    EXPECT_EQ(copies[0], (Copies{{1, 5}, {2, 5}, {2, 4}, {3, 5}}));
    EXPECT_EQ(copies[1], (Copies{{4, 6}, {5, 6}}));
    EXPECT_EQ(output.Samples(0, 0), HomeBins({{5, 3}, {6, 2}}).Samples(0, 0));
}

TEST(BinFoldLimit, MayDropOwnTracesAndSelectsByOffset)
{
    const JobOutput removing = Limit({{"MaximumFold", 2}, {"RemoveNonFlex", true}});
    ASSERT_TRUE(removing.Completed()) << removing.Console;
    // The fold of 2 now binds own traces too: of the distances 0, 0.05 and 0.1 in bin 5 the two
    // smallest win, and trace 3 drops out.
    EXPECT_EQ(CopiesOf(removing)[0], (Copies{{1, 5}, {2, 5}, {2, 4}}));

    // Offsets 10, 12 and 30 in intervals of 25: one trace in each of the intervals 0 and 1 of each bin.
    const JobOutput perOffset =
        Limit({{"OneTracePerOffset", true}, {"OverrideOffsetInterval", true}, {"OffsetInterval", 25}});
    ASSERT_TRUE(perOffset.Completed()) << perOffset.Console;
    // In bin 5 traces 1 and 2 share interval 0 and the nearer, trace 1, wins; trace 3 has interval
    // 1 to itself. In bin 6 trace 4 at distance 0 takes interval 0 from trace 1, while trace 3 is
    // alone in interval 1. Bin 4 has no rival for trace 2.
    EXPECT_EQ(CopiesOf(perOffset)[0], (Copies{{1, 5}, {2, 4}, {3, 5}, {3, 6}}));

    // A fold of 0 sets no limit: six of the eight rows in Flexed belong to traces 1 to 3 and two
    // to traces 4 and 5, and as many copies come out.
    const JobOutput everything = Limit({{"MaximumFold", 0}});
    EXPECT_EQ(CopiesOf(everything)[1], (Copies{{4, 6}, {5, 6}}));
    EXPECT_EQ(CopiesOf(everything)[0].size(), 6U);
}

TEST(BinFoldLimit, IsTheSameAtAnyThreadCountButForTheTraceNumbers)
{
    const TestData input = HomeBins({{5, 3}, {6, 2}, {7, 1}});
    const auto numbersOf = [](const JobOutput& output) {
        std::vector<int> numbers;
        for (const SeismicRecord& record : output.Records)
            for (const SeismicTrace& trace : record)
                numbers.push_back(trace.Header.TraceNumber);
        return numbers;
    };
    const JobOutput one = Limit({{"MaximumFold", 2}}, Flexed, 1, input);
    const JobOutput eight = Limit({{"MaximumFold", 2}}, Flexed, 8, input);
    ASSERT_TRUE(one.Completed() && eight.Completed());
    EXPECT_EQ(CopiesOf(one), CopiesOf(eight));
    const std::vector<int> numbers = numbersOf(eight);
    // Sorted and free of repeats together mean strictly rising in output order. Gaps are allowed,
    // so the numbers of the two runs are not compared with each other.
    EXPECT_TRUE(std::ranges::is_sorted(numbers));
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
    // Bin 7 has no record in the file: its record comes out empty.
    EXPECT_EQ(one.Records[2].TraceCount(), 0);
}

TEST(BinFoldLimit, FailsWhenTheDataAndTheFileDisagree)
{
    TestData input = HomeBins({{5, 3}, {6, 2}});
    input.Trace(0, 1).Header.TraceType = 2;
    EXPECT_THAT(
        Limit({{"MaximumFold", 2}}, Flexed, 1, input).Console,
        HasSubstr("The data input does not match the exact data referenced by the auxiliary flex file!"));
}

TEST(BinFoldLimit, TakesAFileOfOneRecord)
{
    const JobOutput output = Limit({{"MaximumFold", 2}}, {{1, 1, 5, 5}}, 1, HomeBins({{5, 1}}));
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_EQ(CopiesOf(output)[0], (Copies{{1, 5}}));
}

TEST(BinFoldLimit, RefusesWhatItCannotRebuild)
{
    TestData unsorted = HomeBins({{5, 3}});
    // The traces still lie in their one gather; just the stated sort keys change, so the refusal
    // rests on the description and not on the headers.
    unsorted.Description.SortKeys = {TraceHeaderKey::FieldFile, TraceHeaderKey::Channel, TraceHeaderKey::None,
                                     TraceHeaderKey::None, RecordFlag::OnPrimary};
    EXPECT_THAT(Limit({}, Flexed, 1, unsorted).Console, HasSubstr("must be set to CMP or CMP Location"));
    EXPECT_TRUE(Limit({{"OneTracePerOffset", true}, {"OverrideOffsetInterval", true}, {"OffsetInterval", 0}})
                    .Failed());

    TestJob job;
    job.Input(HomeBins({{5, 1}})).Then<SbCmpBinLimit>();
    EXPECT_THAT(job.Run().Console, HasSubstr("Cmp Fold Limit step requires a Flex Locations file."));

    // A file of another grid, and one cut short.
    DescribeFlexLine(job);
    WriteFlexFile(job, Flexed);
    // The survey changes after the file is written, so the two disagree on the first inline.
    job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.FirstInline = 7; });
    job.Input(HomeBins({{5, 3}})).Then<SbCmpBinLimit>().Link<SbFlexLocations>({{"FileName", "flex.dat"}});
    EXPECT_THAT(job.Run().Console, HasSubstr("do not match the survey parameters"));
    // Describing the line again removes the mismatch of grids, which would otherwise end the job
    // before the length is looked at.
    DescribeFlexLine(job);
    QFile file(job.Project.Path("Survey/flex.dat"));
    // A flex record takes 40 bytes, so 30 fewer leave the eighth one incomplete while the header
    // still states 8.
    ASSERT_TRUE(file.resize(file.size() - 30));
    EXPECT_THAT(job.Run().Console, HasSubstr("not the 8 that its header states"));
}

// CMP binning writes the file on the grid that it gives the project, and the fold limit takes it back.
TEST(BinFoldLimit, RebuildsTheGathersThatFlexBinningRecorded)
{
    for (const SurveyType type : {SurveyType::TwoD, SurveyType::ThreeD}) {
        const int dimension = static_cast<int>(type);
        SCOPED_TRACE(dimension);
        TestJob job(type);
        SbCmpBin binning;
        binning.SetProject(job.Project.Get());
        // This step lends just its dialog, to put the grid into the project. The job below builds
        // its own step from settings, so the corners and first numbers there must stay equal to
        // these.
        binning.Grid = {.X2 = 10000,
                        .Y3 = 10000,
                        .FirstInline = 1,
                        .FirstCrossline = 1,
                        .CoordinateDefinition = CornerBinGrid::Corners::BinCentres,
                        .ItsSurveyDimension = dimension};
        InModalDialog([&] { binning.EditParameters(); },
                      [](const Driver& dialog) { dialog.Click("UpdateProject"); });

        const TestData shots =
            MakeGathers({.Records = 3, .Traces = 4, .Samples = 6, .OffsetInterval = 30},
                        [](const TraceHeaderValues& header, double) { return header.Channel; });
        job.Input(shots)
            .Then<SbCmpBin>({{"X1", 0},
                             {"Y1", 0},
                             {"X2", 10000},
                             {"Y2", 0},
                             {"X3", 0},
                             {"Y3", 10000},
                             {"FirstInline", 1},
                             {"FirstCrossline", 1},
                             {"CoordinateDefinition", 0},
                             {"ItsSurveyDimension", dimension},
                             {"FlexFile", true},
                             {"CrosslineFlexPcent", 160}})
            .Link<SbFlexLocations>({{"FileName", "flex.dat"}});
        const JobOutput binned = job.Run();
        ASSERT_TRUE(binned.Completed()) << binned.Console;

        // By CMP location, one record for each.
        TestData gathers;
        // The map collects traces of different shots that share a location and hands them back in
        // ascending order, which makes the CmpLocation sort key declared below true.
        std::map<float, SeismicRecord> byLocation;
        for (const SeismicRecord& record : binned.Records)
            for (const SeismicTrace& trace : record)
                byLocation.try_emplace(trace.Header.CmpLocation, 0, 6, 2.0F).first->second.AddTrace(trace);
        for (auto& [location, record] : byLocation)
            gathers.Records.push_back(record);
        gathers.Description = binned.Description;
        gathers.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation,
                                        TraceHeaderKey::None, TraceHeaderKey::None, RecordFlag::OnSecondary};
        gathers.UpdateDescription();

        job.Input(gathers)
            .Then<SbCmpBinLimit>({{"MaximumFold", 100}})
            .Link<SbFlexLocations>({{"FileName", "flex.dat"}});
        const JobOutput limited = job.Run(3);
        ASSERT_TRUE(limited.Completed()) << limited.Console;
        int copies = 0, own = 0;
        for (int record = 0; record < std::ssize(limited.Records); ++record)
            for (const SeismicTrace& trace : limited.Records[record]) {
                ++copies;
                // Output record n comes from input record n, so a copy is in its own bin when its
                // location equals that of the input gather.
                own += trace.Header.CmpLocation == gathers.Records[record][0].Header.CmpLocation;
            }
        // Every trace in its own bin and, 0.8 bins to either side, in the two next to it.
        EXPECT_EQ(own, 12);
        EXPECT_EQ(copies, 36);
    }
}

TEST(BinFoldLimitDialog, StoresTheChosenMethodAndTakesTheFoldsThatTheJobTakes)
{
    // A fold below 1 keeps every record, in the dialog as in the job.
    for (const auto& [typed, fold] : {std::pair{"12", 12}, std::pair{"0", 0}}) {
        SbCmpBinLimit step;
        InModalDialog([&] { step.EditParameters(); },
                      [&](const Driver& dialog) {
                          dialog.Click("OneTracePerOffset");
                          EXPECT_FALSE(dialog.IsEnabled("MaximumFold"));
                          EXPECT_FALSE(dialog.IsEnabled("OffsetInterval"));
                          dialog.Click("OverrideOffsetInterval");
                          // The exponent form must read as 25, and the value must survive the
                          // later switch to another method.
                          dialog.Type("OffsetInterval", "2.5e1");
                          dialog.Click("NearCenter");
                          dialog.Type("MaximumFold", typed);
                          dialog.Click("Ok");
                          // A window that is gone after Ok shows that the dialog accepted the
                          // typed fold, 0 included.
                          EXPECT_FALSE(dialog.Window().isVisible());
                      });
        EXPECT_FALSE(step.NearBin);
        EXPECT_FALSE(step.OneTracePerOffset);
        EXPECT_EQ(step.OffsetInterval, 25);
        EXPECT_EQ(step.MaximumFold, fold);
    }
}
