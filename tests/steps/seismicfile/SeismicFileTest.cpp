/*
 * Runs whole jobs that read, write and append seismic files through SbSeismicFile, and checks
 * their records, console text and the files left on disk. A FileJob saves a small dataset with its
 * index, Read or Input lays out a flow, and Collect or Run executes it and returns a JobOutput. In
 * these datasets a first sample is 100 times the field file plus the channel, so FirstSamples
 * shows the order: 302 is channel 2 of field file 3. Tests use one FileJob for job after job, so
 * later steps rest on the files that earlier ones left.
 */
#include "FileJob.h"
#include "support/flow/IndexVersions.h"
#include "support/widgets/Driver.h"

#include <QtEndian>

#include <atomic>
#include <thread>

using enum TraceHeaderKey;

namespace {

// 9 lines of 9 locations, two traces each.
TestData Grid()
{
    return FileJob::Gathers(81, 2).Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = (trace.Header.FieldFile - 1) / 9 + 1;
        trace.Header.SetValue(CmpLocation, (trace.Header.FieldFile - 1) % 9 + 1);
    });
}

// The level's name follows Limit, Min and Max but precedes Interval and GroupSize: "Primary" gives
// MinPrimary, yet PrimaryInterval. The limit is switched on here, so a test that wants a range not
// applied has to write its settings out.
Settings Limit(const QString& level, int minimum, int maximum, int interval = 1, int groupSize = 1)
{
    return {{"Limit" + level, true},
            {"Min" + level, minimum},
            {"Max" + level, maximum},
            {level + "Interval", interval},
            {level + "GroupSize", groupSize}};
}

Settings operator+(Settings first, const Settings& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// OverrideSort makes these keys decide the order instead of the index's. The flag says where
// records end: OnPrimary starts one at each change of the primary key, OnEachTrace gives each
// trace its own, and OnLastTrace puts the traces into a single record.
Settings SortedBy(RecordFlag flag, TraceHeaderKey primary, TraceHeaderKey secondary = None)
{
    return {{"OverrideSort", true},
            {"PrimarySortKey", primary},
            {"SecondarySortKey", secondary},
            {"RecordKey", flag}};
}

QStringList NamesOf(const KajStep& step)
{
    StepParameterList parameters;
    step.GetParameters(parameters);
    QStringList names;
    for (const StepParameter& parameter : parameters)
        names << parameter.Name;
    return names;
}

} // namespace

// A limit whose values no trace can hold, or a key that is none, is refused before anything is read; an
// interval or a group of 0 is read as 1 and said so; their neighbours read as they always did.
TEST(SeismicFile, RefusesLimitsAndKeysThatMeanNothing)
{
    FileJob job;
    job.Save("grid.sgy", Grid());
    const std::pair<Settings, const char*> refused[] = {
        {Limit("Primary", 2, 8, 1, 1000000000),
         "PrimaryGroupSize must be from 0 to 16777216, not 1000000000"},
        {Limit("Primary", 2, 8, 1, -1), "PrimaryGroupSize must be from 0 to 16777216, not -1"},
        {Limit("Secondary", 2, 8, -3), "SecondaryInterval must be from 0 to 16777216, not -3"},
        {Limit("Primary", 8, 2),
         "MaxPrimary must be at least MinPrimary, at 8, and where its level makes the records, a range that holds "
         "a record of the dataset, not 2"},
        {SortedBy(RecordFlag::OnPrimary, TraceHeaderKey{999}),
         "PrimarySortKey must be the code of a header key, from 0 to 74, not 999"},
        {SortedBy(RecordFlag::OnPrimary, CmpLine, TraceHeaderKey{-1}),
         "SecondarySortKey must be the code of a header key, from 0 to 74, not -1"},
    };
    for (const auto& [settings, says] : refused) {
        job.Read("grid.sgy", settings);
        const JobOutput output = job.Collect();
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, testing::HasSubstr(says));
    }
    // A reversed range that is not applied is no range.
    job.Read("grid.sgy", Settings{{"MinPrimary", 8}, {"MaxPrimary", 2}});
    EXPECT_EQ(TraceCounts(RequireCompleted(job.Collect())).size(), 81);

    job.Read("grid.sgy", Limit("Primary", 2, 3, 0, 0));
    const JobOutput zeros = RequireCompleted(job.Collect());
    EXPECT_EQ(TraceCounts(zeros), std::vector(18, 2));
    EXPECT_THAT(zeros.Console, testing::HasSubstr("PrimaryInterval of 0 is read as 1"));
    EXPECT_THAT(zeros.Console, testing::HasSubstr("PrimaryGroupSize of 0 is read as 1"));
    job.Read("grid.sgy", Limit("Primary", 2, 3));
    EXPECT_THAT(RequireCompleted(job.Collect()).Console, testing::Not(testing::HasSubstr("is read as 1")));
}

TEST(SeismicFile, LimitsAndSupergathersOnAGrid)
{
    const Settings joined = {{"CreateSupergathers", true}};
    // Centres 2, 5 and 8 with a neighbour on either side take in 1 to 3, 4 to 6 and 7 to 9, which
    // covers the grid without gap or overlap. So the groups apart keep all 81 gathers, and joined
    // they become 3 x 3 = 9 records of 9 x 2 = 18 traces.
    const Settings groupsOfThree = Limit("Primary", 2, 8, 3, 3) + Limit("Secondary", 2, 8, 3, 3);
    const struct
    {
        const char* Name;
        Settings Parameters;
        int Records, TracesEach;
    } cases[] = {
        {"all", {}, 81, 2},
        {"lines 2, 5, 8", Limit("Primary", 2, 8, 3), 27, 2},
        {"and locations 4 to 6", Limit("Primary", 2, 8, 3) + Limit("Secondary", 4, 6), 9, 2},
        {"an interval of 0 is 1", Limit("Primary", 2, 3, 0) + Limit("Tertiary", 0, 100, 0), 18, 2},
        {"the far trace", Limit("Tertiary", 100, 100), 81, 1},
        {"no trace", Limit("Tertiary", 5, 6), 81, 0},
        {"groups apart", groupsOfThree, 81, 2},
        {"3 x 3 supergathers", groupsOfThree + joined, 9, 18},
        {"no supergathers without a limit",
         joined + Settings{{"PrimaryInterval", 3}, {"PrimaryGroupSize", 3}}, 81, 2},
        {"crosslines, of odd lines",
         SortedBy(RecordFlag::OnPrimary, CmpLocation, CmpLine) + Limit("Secondary", 1, 9, 2), 9, 10},
        {"single traces", SortedBy(RecordFlag::OnEachTrace, CmpLine, Offset) + Limit("Secondary", 0, 0), 81,
         1},
        {"one record", SortedBy(RecordFlag::OnLastTrace, CmpLine) + Limit("Primary", 4, 5), 1, 36},
    };

    FileJob job;
    job.Save("grid.sgy", Grid());
    const auto before = job.Snapshot();
    for (const auto& [name, parameters, records, tracesEach] : cases) {
        job.Read("grid.sgy", parameters);
        // The parentheses matter: they make a list of that many equal counts, where braces would
        // make a list of the two numbers.
        EXPECT_EQ(TraceCounts(RequireCompleted(job.Collect(3))), std::vector(records, tracesEach)) << name;
    }
    EXPECT_TRUE(job.Snapshot() == before);

    job.Read("grid.sgy", groupsOfThree + joined);
    const JobOutput supergathers = job.Collect();
    std::set<int> members;
    for (const SeismicTrace& trace : supergathers.Records.at(5)) {
        EXPECT_EQ(std::pair(trace.Header.CmpLine, trace.Header.CmpLocation), std::pair(5.0, 8.0));
        members.insert(trace.Header.FieldFile);
    }
    EXPECT_THAT(members, ElementsAre(34, 35, 36, 43, 44, 45, 52, 53, 54));
}

// A read in the order of an index that holds none of its own, as one of the version before, sorts only what
// its limits can pass as it opens, on one worker or four: the records that the index's own order gives, and
// its supergathers, whose traces left out it counts. With OverrideSort it sorts so in the flow's order, and
// no whole sort in the index's comes first.
TEST(SeismicFile, LimitsOnAnIndexWithoutItsOrderGiveTheRecordsOfThatOrder)
{
    TestData byLocation = Grid();
    // One record for each location: 9 records of 9 x 2 = 18 traces, 162 in all. A primary limit
    // thus picks locations in the index's order, but lines where a read sorts by CmpLine first.
    byLocation.Description.SortKeys = {CmpLocation, CmpLine, None, None, RecordFlag::OnPrimary};
    FileJob job;
    job.Save("grid.sgy", byLocation);
    const struct
    {
        const char* Name;
        Settings Parameters;
        const char* Says;
    } reads[] = {
        {"locations 4 to 6", Limit("Primary", 4, 6), "a total of 3 out of 9 records"},
        {"supergathers of locations", Limit("Primary", 2, 5, 3, 3) + Settings{{"CreateSupergathers", true}},
         "a total of 2 supergathers from the input dataset will be processed; 54 of its traces"},
        {"locations 4 to 6, lines 1 to 2", Limit("Primary", 4, 6) + Limit("Secondary", 1, 2),
         "a total of 3 out of 9 records"},
        {"lines 2 to 3 in the flow's order, by line",
         SortedBy(RecordFlag::OnPrimary, CmpLine, CmpLocation) + Limit("Primary", 2, 3),
         "a total of 2 records from the input dataset will be processed; 126 of its traces"},
        {"one bin in the flow's order, by bin",
         SortedBy(RecordFlag::OnSecondary, CmpLine, CmpLocation) + Limit("Primary", 3, 3) +
             Limit("Secondary", 5, 5),
         "a total of 1 records from the input dataset will be processed; 160 of its traces"},
    };
    std::vector<JobOutput> ordered;
    for (const auto& read : reads) {
        job.Read("grid.sgy", read.Parameters);
        ordered.push_back(RequireCompleted(job.Collect()));
        ASSERT_FALSE(ordered.back().Records.empty()) << read.Name;
    }
    const QString index = job.Path("grid.indx");
    // The reference results above came from the index as saved; from here on it is of version 14
    // and holds no order. The snapshot is taken after this change, so the last check shows that no
    // read brings the older index up to date.
    WriteFileBytes(index, IndexAsVersion(14, index, job.Bytes("grid.indx")).value());
    const auto before = job.Snapshot();
    for (std::size_t number = 0; number < std::size(reads); ++number) {
        for (const int workers : {1, 4}) {
            SCOPED_TRACE(testing::Message() << reads[number].Name << ", " << workers << " workers");
            job.Read("grid.sgy", reads[number].Parameters);
            const JobOutput output = RequireCompleted(job.Collect(workers));
            EXPECT_THAT(output.Console, testing::HasSubstr(reads[number].Says));
            // The counts are asserted first because the loops below use this output's record and
            // trace numbers to look into the reference. Comparing trace by trace then shows that
            // the order agrees as well as the sizes.
            ASSERT_EQ(TraceCounts(output), TraceCounts(ordered[number]));
            for (std::size_t record = 0; record < output.Records.size(); ++record) {
                for (int trace = 0; trace < output.Records[record].TraceCount(); ++trace)
                    EXPECT_EQ(output.Trace(static_cast<int>(record), trace),
                              ordered[number].Trace(static_cast<int>(record), trace));
            }
        }
    }
    EXPECT_TRUE(job.Snapshot() == before);
}

namespace {

/// A read that holds its opening until the job is being stopped, so that the stop comes before the sort
/// that the opening makes; it notes that it waits.
class OpenedOnceStopped : public SbSeismicFile
{
public:
    explicit OpenedOnceStopped(std::atomic<bool>& waiting) : m_waiting(waiting) {}

protected:
    bool OpenInput() override
    {
        // The flag must go up before the wait, since the stop is requested once it is seen; set
        // after the loop, it would leave both sides waiting. It is atomic because the job sets it
        // while the stop's condition reads it. The loop ends only when the job is ending, so this
        // step belongs in a job that gets stopped.
        m_waiting = true;
        while (!IsJobEnding())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return SbSeismicFile::OpenInput();
    }

private:
    std::atomic<bool>& m_waiting;
};

} // namespace

// A stop that comes as a read within limits opens an index that holds no order of its own, in the index's
// order or with OverrideSort in the flow's, ends the sort that the opening makes: the job ends stopped, says
// no failure, and leaves the dataset and its index as they were.
TEST(SeismicFile, AStopAsALimitedReadSortsTheIndexThatItOpensEndsTheJobStopped)
{
    TestData byLocation = Grid();
    byLocation.Description.SortKeys = {CmpLocation, CmpLine, None, None, RecordFlag::OnPrimary};
    FileJob job;
    job.Save("grid.sgy", byLocation);
    const QString index = job.Path("grid.indx");
    WriteFileBytes(index, IndexAsVersion(14, index, job.Bytes("grid.indx")).value());
    const auto before = job.Snapshot();
    const Settings reads[] = {
        Limit("Primary", 4, 6),
        SortedBy(RecordFlag::OnSecondary, CmpLine, CmpLocation) + Limit("Primary", 3, 3) +
            Limit("Secondary", 5, 5),
    };
    for (const Settings& read : reads) {
        // Unstopped, the opening sorts and the read goes on.
        job.Read("grid.sgy", read);
        EXPECT_THAT(RequireCompleted(job.Collect()).Console, HasSubstr("will be processed"));

        // Each turn needs a new flag: one still true from the turn before would let the stop come
        // before the step has reached its opening.
        std::atomic<bool> waiting = false;
        job.Read("grid.sgy", read);
        // Registers the waiting step under the ordinary step's code, so that the flow laid out by
        // Read runs it with the same settings. It has to follow the unstopped read above, which
        // needs the ordinary step and would otherwise wait without end.
        job.Flow.Registry.Add(SbSeismicFile::Info.Code,
                              [&] { return std::make_unique<OpenedOnceStopped>(waiting); });
        job.Flow.Then(Probe::Code);
        const JobOutput output = job.Run(JobStop::WhileInitializing([&] { return waiting.load(); }));
        EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
        EXPECT_THAT(output.Console, Not(HasSubstr("will be processed")));
        EXPECT_THAT(output.Console, Not(HasSubstr("Sorting complete")));
        EXPECT_THAT(output.Console, Not(HasSubstr("cannot be read")));
        EXPECT_TRUE(job.Snapshot() == before);
    }
}

TEST(SeismicFile, ASortKeyThatTheIndexLacksIsRefusedNamingTheImportThatAddsIt)
{
    FileJob job;
    job.Save("in.sgy", FileJob::Gathers(3, 2));
    // Kept to show that a refused read leaves the index alone; adding a key to it is left to the
    // import further down.
    const QByteArray index = job.Bytes("in.indx");
    const Settings sorted = SortedBy(RecordFlag::OnPrimary, SourceEasting, Channel);
    job.Read("in.sgy", sorted);
    const JobOutput refused = job.Collect(4);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("does not hold Source easting, which this step sorts by or indexes.  "
                          "Read the file once with a Segy Import step"));
    EXPECT_EQ(job.Bytes("in.indx"), index);
    // So is one within limits, of an index that holds no order of its rows, which is sorted as it opens.
    WriteFileBytes(job.Path("in.indx"), IndexAsVersion(14, job.Path("in.indx"), index).value());
    const QByteArray olderIndex = job.Bytes("in.indx");
    job.Read("in.sgy", sorted + Limit("Primary", 50, 75));
    EXPECT_THAT(job.Collect(4).Console, HasSubstr("does not hold Source easting, which this step sorts by"));
    EXPECT_EQ(job.Bytes("in.indx"), olderIndex);

    job.NewFlow().Then<SbSegyImport>(sorted + Settings{{"FileName", "in.sgy"}});
    EXPECT_THAT(RequireCompleted(job.Collect()).Console, HasSubstr("it is rebuilt with them"));
    // The source easting is 25 times the field file, less 50 from one channel to the next.
    job.Read("in.sgy", sorted);
    // Counted from channel 1, the eastings are 25 and -25 for field file 1, 50 and 0 for 2, and 75
    // and 25 for 3. So 102 and 202 come first, then 101 and 302 tie at 25 and the secondary key,
    // the channel, puts 101 ahead, and 201 and 301 follow.
    EXPECT_THAT(FirstSamples(RequireCompleted(job.Collect(4))), ElementsAre(102, 202, 101, 302, 201, 301));
    EXPECT_THAT(job.Console.Warnings(), testing::IsEmpty());
}

TEST(SeismicFile, AnOutputHasTheIncomingOrderDescriptionAndKeys)
{
    TestData input = FileJob::Gathers(3, 3);
    input.Description.Stacked = true;
    input.Description.Kind = DatasetKind::Semblance;
    input.Description.AxisCount = 7;
    input.Trace(1, 1).Header.Kill();

    FileJob job;
    // On an output PrimarySortKey does not sort: the order comes from the input's description,
    // while IndexAzimuth does add its key. The trace killed above is dropped by default, which
    // makes the counts 3, 2, 3.
    job.Input(input).Then<SbSeismicFile>(
        {{"FileName", "out.sgy"}, {"IndexAzimuth", true}, {"PrimarySortKey", Channel}});
    RequireCompleted(job.Run(2));
    const TestData written = job.Load("out.sgy");
    const DatasetDescription& description = written.Description;
    EXPECT_THAT(TraceCounts(written), ElementsAre(3, 2, 3));
    EXPECT_TRUE(description.SortKeys == input.Description.SortKeys);
    EXPECT_TRUE(description.Stacked && description.Kind == DatasetKind::Semblance &&
                description.AxisCount == 7);
    EXPECT_TRUE(description.HeaderKeys.Contains(Azimuth) && description.HeaderKeys.Contains(CmpEasting));

    // Set changes this parameter and keeps the others, FileName among them, so the same file is
    // written again, now with the dead trace in its place.
    job.Flow.Set(1317, {{"DropDeadTraces", false}});
    RequireCompleted(job.Run(2));
    EXPECT_TRUE(job.Load("out.sgy").Trace(1, 1).IsDead());

    job.InputData.Records.clear();
    RequireCompleted(job.Run(2));
    EXPECT_THAT(job.Load("out.sgy").Records, testing::IsEmpty());
}

TEST(SeismicFile, AStoppedJobLeavesTheEarlierOutputAsItWas)
{
    FileJob job;
    job.Save("out.sgy", FileJob::Gathers(3, 1));
    const QByteArray data = job.Bytes("out.sgy"), index = job.Bytes("out.indx");
    // The probe sits ahead of the output step and asks for the stop at record number 2 of nine, so
    // the job ends with input left. The earlier three records and their index must survive byte
    // for byte.
    job.Probes.React = [](ProbeStep& step, const QString& event) {
        if (event == "record" && step.CurrentRecordNumber() == 2)
            step.RequestStop();
        return true;
    };
    job.Input(FileJob::Gathers(9, 1)).Then(Probe::Code).Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const JobOutput output = job.Run();
    EXPECT_EQ(output.Result, JobResult::Stopped);
    EXPECT_THAT(output.Console, HasSubstr("Its outputs were left as they were."));
    EXPECT_THAT(output.Console, Not(HasSubstr("complete")));
    EXPECT_TRUE(job.Bytes("out.sgy") == data && job.Bytes("out.indx") == index);
    // QDir lists hidden files only when asked, so without QDir::Hidden a hidden leftover would go
    // uncounted here.
    EXPECT_EQ(QDir(job.Path("")).entryList(QDir::Files | QDir::Hidden).size(), job.Snapshot().size());
}

TEST(SeismicFile, WorkersWriteTheSameFileAndIndexWhetherTheyWaitOrNot)
{
    // Records of one to four traces, some of them all dead and so written as nothing, and some slow, so
    // that the workers overtake each other; then three large ones.
    TestData input = FileJob::Gathers(120, 4);
    for (int index = 0; SeismicRecord & record : input.Records) {
        record.Resize(index % 4 + 1);
        // The index goes up here, once for each record, after Resize has used it. Records 3, 10,
        // 17 and so on to 115 are killed whole: 17 of the 120, which is the 120 / 7 taken off the
        // expected count below.
        if (index++ % 7 == 3)
            for (SeismicTrace& trace : record)
                trace.Header.TraceType = DeadTraceType;
    }
    for (SeismicRecord& record : FileJob::Gathers(3, 1500).Records) {
        for (SeismicTrace& trace : record) {
            // The new gathers are numbered 1 to 3 as well; moved to 121 to 123, they do not share
            // numbers with the first 120.
            trace.Header.FieldFile += 120;
            trace.Header.Cmp += 120;
            trace.Header.SetValue(CmpLocation, trace.Header.Cmp);
        }
        input.Records.push_back(std::move(record));
    }
    input.UpdateDescription();
    FileJob job;
    job.Save("in.sgy", input);
    job.Probes.React = [](ProbeStep& step, const QString& event) {
        if (event == "record" && step.CurrentRecordNumber() % 5 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    };

    const auto written = [&](int threads) {
        job.Read("in.sgy").Then(Probe::Code).Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        EXPECT_TRUE(job.Run(threads).Completed());
        return job.Bytes("out.sgy") + ComparableIndex(job.Bytes("out.indx"));
    };
    const QByteArray alone = written(1);
    EXPECT_EQ(job.Load("out.sgy").Records.size(), 123U - 120 / 7);
    for (const int threads : {2, 3, 8})
        EXPECT_TRUE(written(threads) == alone) << threads << " workers";

    // The index, whose rows were taken as the traces were written, is what a scan of the file gives.
    RecordingConsole console;
    const SegyData indexed(&console, job.Path("out.sgy"), IndexMode::FullRead);
    ASSERT_TRUE(indexed.IsIndexed()) << console.Text();
    // Only the data file is copied, so the copy has no index and its rows have to come from the
    // traces themselves. It is given the same format and header keys, so that a difference in the
    // rows can only come from how they were gathered.
    ASSERT_TRUE(QFile::copy(job.Path("out.sgy"), job.Path("scanned.sgy")));
    SegyData scanned(&console, job.Path("scanned.sgy"), OpenMode::Read, indexed.Format());
    ASSERT_TRUE(scanned.RebuildIndex(indexed.HeaderKeys)) << console.Text();
    EXPECT_TRUE(scanned.Index()->Rows() == indexed.Index()->Rows());
    EXPECT_EQ(scanned.Index()->Rows().RowCount(), indexed.TotalTraces);
    EXPECT_EQ(scanned.MaximumAbsoluteAmplitude, indexed.MaximumAbsoluteAmplitude);
    for (const TraceHeaderKey key : {FieldFile, Channel, TraceNumber, Offset, Cmp})
        EXPECT_EQ(scanned.Ranges[key], indexed.Ranges[key]) << TraceHeaderKeyName(key).toStdString();
}

TEST(SeismicFile, AppendingKeepsTheOldOrderAndKeys)
{
    TestData old = FileJob::Gathers(2, 2);
    old.Description.SortKeys = {Channel, FieldFile, None, None, RecordFlag::OnPrimary};
    old.Description.HeaderKeys.AddKey(SourceEasting);
    TestData more = FileJob::Gathers(3, 2);
    more.Records.erase(more.Records.begin(), more.Records.begin() + 2);

    FileJob job;
    job.Save("all.sgy", old);
    // A backup index left from before the append. It would not fit the file once two traces are
    // added, so the append has to remove it.
    WriteFileBytes(job.Path("all.indxbak"), "of four traces");
    const Settings appending = {{"FileName", "all.sgy"},
                                {"AppendOutput", true},
                                {"UserConfirmOverwriteOutput", true},
                                {"IndexAzimuth", true}};
    job.Input(more).Then<SbSeismicFile>(appending);
    RequireCompleted(job.Run(2));

    const TestData all = job.Load("all.sgy");
    // The new shot arrives by field file, but the old dataset's order by channel holds: 301 falls
    // in after 201, and 302 after 202.
    EXPECT_THAT(FirstSamples(all), ElementsAre(101, 201, 301, 102, 202, 302));
    EXPECT_TRUE(all.Description.HeaderKeys.Contains(SourceEasting) &&
                all.Description.HeaderKeys.Contains(Azimuth));
    EXPECT_FALSE(job.Exists("all.indxbak"));

    // The file is now input and output at once. The six traces read are added to the six already
    // there, which makes two channels of 6; traces just appended must not be read in their turn.
    job.Read("all.sgy").Then<SbSeismicFile>(appending);
    RequireCompleted(job.Run(2));
    EXPECT_THAT(TraceCounts(job.Load("all.sgy")), ElementsAre(6, 6));
    // Shots by channel: the index holds that order after its rows, as each append leaves it.
    {
        RecordingConsole console;
        const SegyData data(&console, job.Path("all.sgy"), IndexMode::FullRead);
        EXPECT_TRUE(data.IsValid() && data.Index()->IsStoredOrder()) << console.Text();
    }

    // Records are judged as the file holds them: in IEEE floats, whatever the input's sample format. A
    // dataset of IBM floats takes none.
    more.Description.SampleFormatCode = SampleFormat::IbmFloat;
    job.Input(more).Then<SbSeismicFile>(appending);
    RequireCompleted(job.Run());
    EXPECT_THAT(TraceCounts(job.Load("all.sgy")), ElementsAre(7, 7));
    {
        SegyFormat ibm;
        ibm.SetDefaults(true);
        ibm.SampleFormatWord.Override = true;
        ibm.SampleFormatWord.OverrideValue = SampleFormat::IbmFloat;
        RecordingConsole console;
        // Written through SegyData and not by a job, because the step's own output is in IEEE
        // floats. In SEG-Y those have the format code 5 and IBM floats 1, hence the 5 against 1 in
        // the message expected below.
        SegyData file(&console, job.Path("ibm.sgy"), OpenMode::Write, ibm, old.Description);
        for (SeismicRecord& record : old.Records)
            ASSERT_TRUE(file.WriteRecord(record));
        ASSERT_TRUE(file.Close() && file.RebuildIndex(file.HeaderKeys));
    }
    const QByteArray ibmBytes = job.Bytes("ibm.sgy");
    job.Input(more).Then<SbSeismicFile>({{"FileName", "ibm.sgy"}, {"AppendOutput", true}});
    EXPECT_THAT(job.Run().Console,
                HasSubstr("sample format for new output does not match \nexisting dataset for appending to "
                          "file: " +
                          job.Path("ibm.sgy").toStdString() + ": 5 against the dataset's 1"));
    EXPECT_EQ(job.Bytes("ibm.sgy"), ibmBytes);

    // AppendOutput stays on although this file does not exist yet: appending then creates it, with
    // just the incoming shot.
    job.Flow.Set(1317, {{"FileName", "new.sgy"}});
    RequireCompleted(job.Run());
    EXPECT_THAT(FirstSamples(job.Load("new.sgy")), ElementsAre(301, 302));
}

TEST(SeismicFile, AnOldIndexIsRebuiltByTheStepsKeys)
{
    FileJob job;
    job.Save("in.sgy", FileJob::Gathers(2, 2));
    QByteArray index = job.Bytes("in.indx");
    // Puts 11, big-endian, into the four bytes from offset 4 and adds 1000 zero bytes behind, so
    // that the read cannot take the index as it stands. The rebuild then uses the step's keys,
    // which is why PrimarySortKey sets the order below without OverrideSort.
    qToBigEndian<qint32>(11, index.data() + 4);
    WriteFileBytes(job.Path("in.indx"), index + QByteArray(1000, '\0'));

    job.Read("in.sgy", {{"PrimarySortKey", Channel}});
    const JobOutput output = RequireCompleted(job.Collect());
    EXPECT_THAT(FirstSamples(output), ElementsAre(101, 201, 102, 202));
    EXPECT_EQ(output.Description.Dimension, 2);
}

TEST(SeismicFile, FlowsHoldTheParametersInTheirOrder)
{
    const QStringList file = NamesOf(SbSeismicFile()), import = NamesOf(SbSegyImport());
    // The totals are checked along with the names, as a parameter put in anywhere shifts those
    // behind it. The two steps do not line up: RecordKey is at 25 in one and at 27 in the other.
    ASSERT_EQ(file.size(), 75);
    ASSERT_EQ(import.size(), 71);
    EXPECT_EQ(
        file.mid(0, 8).join(' '),
        "FileName PrimarySortKey LimitPrimary MinPrimary MaxPrimary PrimaryInterval PrimaryGroupSize SecondarySortKey");
    EXPECT_EQ(QStringList({file[25], file[46], file[47], file[61]}).join(' '),
              "RecordKey IndexGatherIndex IndexSliceNumber IndexAttribute");
    EXPECT_EQ(QStringList({import[27], import[42], import[43], import[57]}).join(' '),
              "RecordKey GatherIndex IndexFrequency IndexVelocity");

    SbSegyImport step;
    // The label is what follows the last slash, whatever dots the folder has. IndexFrequency leads
    // to the key Attribute, and a false IndexVelocity after it does not take that key away.
    step.SetParameters({{"FileName", "a.b/line.sgy"},
                        {"IndexFieldFile", false},
                        {"IndexFrequency", true},
                        {"IndexVelocity", false}});
    EXPECT_TRUE(step.IndexKeys == TraceHeaderKeyMap{Attribute});
    EXPECT_EQ(step.GetLabel(), "line.sgy");
}

TEST(SeismicFile, NeedsAPrimaryLinkOnExactlyOneSide)
{
    SbSeismicFile file, before, after;
    file.FileName = "/data/line.sgy";
    QString message;
    EXPECT_FALSE(file.CheckConnections(message));
    EXPECT_EQ(message, "line.sgy is not properly connected.\nCorrect or remove line.sgy and re-submit.");

    // Once file serves before, a second link between them is refused. With an input in place
    // CanConnect refuses an output too; AddOutputStep makes that link all the same, to bring about
    // the two-sided state that CheckConnections must reject.
    EXPECT_TRUE(file.CanConnect(before));
    before.AttachServingStep(&file);
    EXPECT_FALSE(file.CanConnect(before));

    file.AddInputStep(&before);
    EXPECT_TRUE(file.CheckConnections(message));
    EXPECT_FALSE(file.CanConnect(after));
    file.AddOutputStep(&after);
    EXPECT_FALSE(file.CheckConnections(message));
    EXPECT_TRUE(message.startsWith("line.sgy receives the output"));
}

TEST(SeismicFile, OpensTheIndexViewerOnItsFileIfThereIsOne)
{
    FileJob job;
    job.Save("line.sgy", FileJob::Gathers(2, 3));
    SbSeismicFile step;
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    step.FileName = "line.sgy";
    QString title;
    // InModalDialog runs its second function on the window that the first one opens, and tells
    // whether there was one. For the missing file no window opens, the call returns false and the
    // console stays empty.
    EXPECT_TRUE(InModalDialog([&] { EXPECT_TRUE(step.ShowIndexViewer(nullptr)); },
                              [&](const Driver& viewer) { title = viewer.Window().windowTitle(); }));
    EXPECT_EQ(title, "Index Viewer - line.sgy");

    step.FileName = "missing.sgy";
    EXPECT_FALSE(InModalDialog([&] { EXPECT_FALSE(step.ShowIndexViewer(nullptr)); }, [](const Driver&) {}));
    EXPECT_EQ(job.Console.Text(), "");
}
