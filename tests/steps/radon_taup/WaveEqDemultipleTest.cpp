#include "WaveEqSurvey.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/ProbeStep.h"
#include "support/segyio/SegyioFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>

#include <initializer_list>

using testing::HasSubstr;
using testing::Not;

namespace {

TestJob& WaveEqJob(TestJob& job, TestData shots, const Settings& settings = {})
{
    job.Input(std::move(shots)).Then<SbWaveEqDemultiple>(settings);
    LinkWaterModel(job);
    return job;
}

/// The hidden files in the project's Seismic folder: those of a job.
QStringList HiddenFiles(const TestJob& job)
{
    return QDir(job.Project.Path("Seismic")).entryList(QDir::Files | QDir::Hidden).filter(QRegExp("^\\."));
}

/// A dataset of a user's that has the name that the tables once took.
struct UsersTempFile
{
    explicit UsersTempFile(const TestJob& job) : Job(job)
    {
        job.Project.Write("Seismic/temp.segy", Data);
        job.Project.Write("Seismic/temp.indx", Index);
    }
    bool StandsAsItWas() const
    {
        return Job.Project.Read("Seismic/temp.segy") == Data &&
               Job.Project.Read("Seismic/temp.indx") == Index;
    }

    const TestJob& Job;
    const QByteArray Data = QByteArray(19000, 'u');
    const QByteArray Index = "the user's index";
};

} // namespace

TEST(WaveEqDemultiple, RayTracesOneTableForEverySecondPositionOfTheField)
{
    TestJob job;
    const JobOutput output = RequireCompleted(
        WaveEqJob(job, ShotGathers(), {{"ExportTravelTimes", true}, {"TravelTimeFileName", "tables.sgy"}})
            .Run());
    EXPECT_THAT(output.Console, HasSubstr("Number of records to process 50."));
    // Read by a reader of its own: 50 records of 100 traces.
    const SegyioFile tables = SegyioFile::Read(job.Project.Path("Report/tables.sgy"));
    ASSERT_EQ(tables.Traces.size(), 5000u);
    ASSERT_EQ(tables.SampleCount, 200);
    const auto table = std::span(tables.Traces).subspan(24 * 100, 100);
    EXPECT_EQ(table[4].Word(SEGY_TR_OFFSET), 50);
    // Straight rays in water, on both sides of the source and within 60 degrees of its vertical.
    int checked = 0;
    for (int i = 0; i < 100; ++i) {
        const double x = 12.5 * i - 600;
        const std::vector<double>& samples = table[i].Samples;
        for (int j = 3; j < 200; ++j) {
            const double z = 5.0 * j;
            if (std::abs(x) > z * std::tan(std::numbers::pi / 3))
                continue;
            const double expected = std::hypot(x, z) / 1.5;
            ASSERT_NEAR(samples[j], expected, 0.01 * expected) << x << " " << z;
            ++checked;
        }
    }
    EXPECT_GT(checked, 5000);

    // A second job replaces the tables, and says so.
    EXPECT_THAT(RequireCompleted(job.Run()).Console, HasSubstr("is replaced by the new traveltime tables"));
}

TEST(WaveEqDemultiple, KeepsEveryTraceWithItsHeader)
{
    TestJob job;
    const TestData shots = ShotGathers();
    const JobOutput output = RequireCompleted(WaveEqJob(job, shots).Run());
    ASSERT_EQ(output.Records.size(), 2u);
    for (int record = 0; record < 2; ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), 24);
        for (int trace = 0; trace < 24; ++trace) {
            EXPECT_EQ(output.Trace(record, trace).Header.Offset, shots.Trace(record, trace).Header.Offset);
            EXPECT_GT(Rms(output.Trace(record, trace).Samples()),
                      0.1 * Rms(shots.Trace(record, trace).Samples()));
        }
    }
    EXPECT_THAT(output.Console, HasSubstr("Datumed 24 receivers in total"));
    EXPECT_THAT(output.Console, Not(HasSubstr("not datumed")));
}

TEST(WaveEqDemultiple, RefusesMissingPicksAndTablesOfAnotherKind)
{
    TestJob job;
    job.Input(ShotGathers()).Then<SbWaveEqDemultiple>();
    SaveDataset(job.Project, "field.sgy", WaterField());
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}});
    EXPECT_THAT(job.Run().Console, HasSubstr("Correct and resubmit"));

    TestJob auxiliary;
    WaveEqJob(auxiliary, ShotGathers(), {{"UseAuxiliaryTravelTimes", true}});
    SaveDataset(auxiliary.Project, "notables.sgy", ShotGathers());
    auxiliary.Flow.Link<SbSeismicFile>({{"FileName", "notables.sgy"}}).Named("Arrival Traveltimes");
    const JobOutput refused = auxiliary.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("Auxiliary volume must be Travel Time Tables Type"));

    TestJob small;
    small.Input(ShotGathers()).Then<SbWaveEqDemultiple>();
    TestData field = WaterField();
    field.Records[0].Resize(2);
    field.UpdateDescription();
    LinkField(small, field);
    LinkSeaBottom(small);
    EXPECT_THAT(small.Run().Console, HasSubstr("must be not less than 3"));

    // A field imported without a CMP interval that is one (0, negative, or too large to be one) is traced
    // at its traces' spacing by their CMP coordinates, and demultiplies the line as the field with its
    // interval does; one whose coordinates do not advance either is refused, naming how to give it one.
    const auto run = [](float interval, bool placed) {
        TestJob job;
        job.Input(ShotGathers()).Then<SbWaveEqDemultiple>();
        TestData field = WaterField();
        field.Description.CmpInterval = interval;
        if (!placed)
            field.Change([](SeismicTrace& trace) { trace.Header.CmpNorthing = 0; });
        LinkField(job, field);
        LinkSeaBottom(job);
        return job.Run();
    };
    const JobOutput spaced = RequireCompleted(run(12.5F, true));
    for (const float interval : {0.0F, -1.0F, 200000.0F}) {
        const JobOutput output = RequireCompleted(run(interval, true));
        EXPECT_THAT(output.Console,
                    HasSubstr(QString("the velocity field's CMP interval of %1 is not one: its "
                                      "traces lie 12.5")
                                  .arg(interval)
                                  .toStdString()));
        // Its stored coordinates are whole metres, which make the spacing 12.505 m.
        for (int trace = 0; trace < 24; ++trace) {
            const std::vector<double> expected = spaced.Samples(0, trace);
            ASSERT_LT(LargestDifference(output.Samples(0, trace), expected),
                      0.01 * std::abs(std::ranges::max(expected, {}, [](double v) { return std::abs(v); })))
                << interval << " " << trace;
        }
        const JobOutput refused = run(interval, false);
        EXPECT_TRUE(refused.Failed()) << interval;
        EXPECT_THAT(refused.Console, HasSubstr("gives no spacing of its traces: its CMP interval is"));
        EXPECT_THAT(refused.Console, HasSubstr("SetCmpInterval and CmpInterval give the field's interval, "
                                               "and link them with UseAuxiliaryTravelTimes"));
    }
}

// A field that lost a trace on the way no longer lies at the CMP interval that it gives: it is refused at the
// first trace beyond the gap, with its distance and the interval's.
TEST(WaveEqDemultiple, RefusesAFieldThatLostATraceAtTheTraceBeyondTheGap)
{
    TestData field = WaterField();
    field.Records[0].RemoveTrace(10); // from 1: the traces from 10 on lie a trace farther than before
    field.UpdateDescription();
    field.Description.CmpInterval = 12.5F;
    TestJob job;
    job.Input(ShotGathers()).Then<SbWaveEqDemultiple>();
    LinkField(job, field);
    LinkSeaBottom(job);
    const JobOutput refused = job.Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("the velocity field's CMP interval must be that of its traces: trace "
                          "10 of record 1 of "));
    EXPECT_THAT(refused.Console, HasSubstr("\"Velocity-field File\" port: distance from trace 1 by their CMP "
                                           "coordinates 125, its CMP interval's 112.5"));
}

// A field that does not reach the receivers, and one too shallow for the sea bottom, are refused, naming
// the record, the places and the tables' reach.
TEST(WaveEqDemultiple, NamesTheReachOfTablesThatMissTheLine)
{
    const auto run = [](TestData field) {
        TestJob job;
        job.Input(ShotGathers()).Then<SbWaveEqDemultiple>();
        LinkField(job, field);
        LinkSeaBottom(job);
        return job.Run();
    };
    // The receivers of the first shot lie from northing 0 to 575, the field from 100 on.
    TestData late = WaterField();
    late.Change([](SeismicTrace& trace) { trace.Header.CmpNorthing += 100; });
    const JobOutput short_ = run(late);
    EXPECT_TRUE(short_.Failed());
    EXPECT_THAT(short_.Console, HasSubstr("Migration output range is out of traveltime table!"));
    EXPECT_THAT(short_.Console, HasSubstr("Record 1: trace 1 of record 1 of "));
    EXPECT_THAT(
        short_.Console,
        HasSubstr("field.sgy, linked to its \"Velocity-field File\" port: lateral nodes from northing "
                  "100 to 1337.5, its receivers from northing 0 to 575; the velocity field must reach "
                  "past every receiver of the line: Create Velocity Field extends it beyond the "
                  "line's stations with ExtendVelocityField and ExtraLocs"));

    // 100 m of water is 133 ms two-way; the field reaches 50 m.
    const JobOutput shallow = run(FieldAlongNorthing(100, 11, [](double) { return 1500.0; }));
    EXPECT_TRUE(shallow.Failed());
    EXPECT_THAT(shallow.Console,
                HasSubstr("record 1: the sea bottom below its source, at northing 600, lies below the "
                          "tables: trace 49 of record 1 of "));
    EXPECT_THAT(shallow.Console,
                HasSubstr("\"Velocity-field File\" port: time at their last depth, 50, 0.0666667 s two-way, "
                          "the sea bottom's 0.13333 s"));
}

// Picks of the sea-bottom reflection that lie before their offset over the water's velocity, as picks made
// early on the far traces of shallow water, give the sea bottom no time below the source: the refusal names
// them and why. A few early picks among sound ones still serve.
TEST(WaveEqDemultiple, NamesThePicksThatComeBeforeTheSeaBottomCanReachTheirReceivers)
{
    const auto run = [](double early, int channels) {
        TestJob job;
        job.Input(ShotGathers()).Then<SbWaveEqDemultiple>();
        LinkField(job, WaterField());
        LinkPicks(job, [early, channels](const TraceHeaderValues& header) {
            const double offset = 25.0 * header.Channel;
            const double reflection = 1000 * std::hypot(offset, 200.0) / 1500;
            return header.Channel > 24 - channels ? 1000 * offset / 1500 - early : reflection;
        });
        return job.Run();
    };
    const JobOutput refused = run(2, 24);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, Not(HasSubstr("All record must have at least one pick")));
    EXPECT_THAT(refused.Console,
                HasSubstr("record 1: 24 of its 24 sea-bottom picks, at offsets from 25 to 600 m, lie before "
                          "their offset / 1500 m/s (ConstantVelocity)"));
    const JobOutput most = run(2, 15);
    EXPECT_THAT(most.Console,
                HasSubstr("record 1: 15 of its 24 sea-bottom picks, at offsets from 250 to 600 m"));
    RequireCompleted(run(2, 3));

    // A record that the card holds no pick for is refused as before.
    TestJob unpicked;
    unpicked.Input(ShotGathers()).Then<SbWaveEqDemultiple>();
    LinkField(unpicked, WaterField());
    LinkPicks(unpicked, [](const TraceHeaderValues&) { return 0.0; });
    EXPECT_THAT(unpicked.Run().Console, HasSubstr("All record must have at least one pick."));
}

// Shots read with a record for each source line make one record of several shots, which the step cannot
// datum about one source: it refuses it, naming RecordKey. A record a shot runs.
TEST(WaveEqDemultiple, RefusesARecordOfSeveralShotsNamingRecordKey)
{
    TestData line = MakeGathers({.Traces = 48, .Samples = 250, .SampleInterval = 4},
                                [](const TraceHeaderValues& header, double time) {
                                    const double offset = 25.0 * (1 + (header.Channel - 1) % 24);
                                    return Ricker(time - 1000 * std::hypot(offset, 190.0) / 1500, 20);
                                });
    line.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int shot = (header.Channel - 1) / 24;
        header.FieldFile = shot + 1;
        PlaceAlongNorthing(header, 600 + 100.0 * shot, 25.0 * (1 + (header.Channel - 1) % 24), 25);
    });
    using enum TraceHeaderKey;
    line.Description.SortKeys = {SourceLine, SourceLocation, Offset, None, RecordFlag::OnPrimary};
    line.UpdateDescription();
    TestJob job;
    const JobOutput refused = WaveEqJob(job, line).Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("record 1 holds the traces of more than one shot, from source line 1 location 1 to "
                          "source line 1 location 2"));
    EXPECT_THAT(refused.Console, HasSubstr("with RecordKey 1"));
    TestJob shots;
    RequireCompleted(WaveEqJob(shots, ShotGathers()).Run());
}

TEST(WaveEqDemultiple, ReadsTheTablesItExportedAsALinkedDataset)
{
    TestJob job;
    // Tables that a job exports take the place of the earlier ones only when it ends well.
    // The name is a link, which stays one.
    const QString earlier = job.Project.Write("Seismic/real_tables.sgy", "earlier tables");
    ASSERT_TRUE(QFile::link(earlier, job.Project.Path("Report/tables.sgy")));
    job.Project.Write("Report/tables.indx", "their index");
    Probe probe(job);
    for (const bool stops : {false, true}) {
        probe.React = [stops](ProbeStep& step, const QString& event) {
            if (event == "record" && stops)
                step.RequestStop();
            return event != "record" || stops;
        };
        WaveEqJob(job, ShotGathers(), {{"ExportTravelTimes", true}, {"TravelTimeFileName", "tables.sgy"}})
            .Flow.Then(Probe::Code);
        EXPECT_EQ(job.Run().Result, stops ? JobResult::Stopped : JobResult::Failed);
        EXPECT_EQ(ReadFileBytes(earlier), "earlier tables");
        EXPECT_EQ(QDir(job.Project.Path("Report")).entryList(QDir::Files | QDir::Hidden).join(' '),
                  "tables.indx tables.sgy");
    }

    const JobOutput traced = RequireCompleted(
        WaveEqJob(job, ShotGathers(), {{"ExportTravelTimes", true}, {"TravelTimeFileName", "tables.sgy"}})
            .Run());
    const QString exported = job.Project.Path("Report/tables.sgy");
    ASSERT_TRUE(QFileInfo::exists(exported)) << traced.Console;
    EXPECT_TRUE(QFileInfo(exported).isSymLink());
    EXPECT_NE(ReadFileBytes(earlier), "earlier tables");
    // The index goes beside the file that the link leads to, and the one beside the link is gone.
    EXPECT_EQ(
        QDir(job.Project.Path("Seismic")).entryList(QDir::Files | QDir::Hidden).filter("tables").join(' '),
        "real_tables.indx real_tables.sgy");
    EXPECT_EQ(QDir(job.Project.Path("Report")).entryList(QDir::Files | QDir::Hidden).join(' '), "tables.sgy");

    TestJob again;
    again.Input(ShotGathers()).Then<SbWaveEqDemultiple>({{"UseAuxiliaryTravelTimes", true}});
    LinkWaterModel(again);
    again.Flow.Link<SbSeismicFile>({{"FileName", exported}}).Named("Arrival Traveltimes");
    const JobOutput read = RequireCompleted(again.Run());
    EXPECT_THAT(read.Console, Not(HasSubstr("index")));
    ASSERT_EQ(read.Records.size(), traced.Records.size());
    for (int trace = 0; trace < 24; ++trace)
        EXPECT_LT(LargestDifference(read.Samples(0, trace), traced.Samples(0, trace)),
                  1e-4 * (1 + Rms(traced.Trace(0, trace).Samples())));
}

// Tables traced for one job are its scratch: under a name that no user's file holds, and gone at its end,
// whether it completes, is stopped or fails.
// Tables exported over the velocity field that the job reads are refused, naming the file, and the field
// stays as it was.
TEST(WaveEqDemultiple, RefusesToExportTablesOverTheFieldThatItReads)
{
    TestJob job;
    const QString field = job.Project.Path("Seismic/field.sgy");
    WaveEqJob(job, ShotGathers(), {{"ExportTravelTimes", true}, {"TravelTimeFileName", field}});
    const QByteArray before = ReadFileBytes(field);
    const JobOutput refused = job.Run();
    ASSERT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr(("the traveltime table file " + field + " is read in this segment").toStdString()));
    EXPECT_EQ(ReadFileBytes(field), before);
}

TEST(WaveEqDemultiple, TablesForTheJobAloneTakeNoUsersNameAndAreGoneAtTheJobsEnd)
{
    TestJob job;
    const UsersTempFile users(job);
    Probe probe(job);
    for (const JobResult end : {JobResult::Completed, JobResult::Stopped, JobResult::Failed}) {
        SCOPED_TRACE(static_cast<int>(end));
        QStringList whileRunning;
        probe.React = [&](ProbeStep& step, const QString& event) {
            if (event != "record")
                return true;
            whileRunning = HiddenFiles(job);
            if (end == JobResult::Stopped)
                step.RequestStop();
            return end != JobResult::Failed;
        };
        WaveEqJob(job, ShotGathers()).Flow.Then(Probe::Code);
        const JobOutput output = job.Run();
        EXPECT_EQ(output.Result, end) << output.Console;
        EXPECT_THAT(output.Console, Not(HasSubstr("temp.segy")));
        EXPECT_EQ(whileRunning.filter(QRegExp("^\\.sbscratch-")).size(), 2)
            << whileRunning.join(' ').toStdString();
        EXPECT_TRUE(users.StandsAsItWas());
        EXPECT_THAT(HiddenFiles(job), testing::IsEmpty());
    }
}

// The real job runner beside a user's temp.segy: killed while it traces its tables, it leaves them under
// their own name, which the next job removes; a job that fails, and one that completes, leave none.
TEST(WaveEqDemultiple, AJobRunnerThatTracesTablesLeavesAUsersTempSegyByteForByte)
{
    TestJob job;
    const UsersTempFile users(job);
    const auto flow = [&](TestData shots, const QString& name) {
        SaveDataset(job.Project, name + ".sgy", shots);
        job.InputData = std::move(shots);
        job.NewFlow().Then<SbSeismicFile>({{"FileName", name + ".sgy"}}).Then<SbWaveEqDemultiple>();
        LinkWaterModel(job);
        job.Flow.Then<SbSeismicFile>({{"FileName", "datumed.sgy"}});
        return job.SaveFlow(name + ".xml");
    };
    TestData single = ShotGathers();
    for (SeismicRecord& record : single.Records)
        record.Resize(1);
    single.UpdateDescription();
    const QString failing = flow(single, "single");
    const QString whole = flow(ShotGathers(), "whole");

    QProcess process;
    const auto start = [&](const QString& flowPath) {
        const QFileInfo root(job.Project.Root());
        process.setWorkingDirectory(root.path());
        process.start(QCoreApplication::applicationDirPath() + "/run_flow",
                      {root.fileName(), TemporaryProject::Name, "1", flowPath});
        return process.waitForStarted(60'000);
    };
    const auto run = [&](const QString& flowPath) {
        EXPECT_TRUE(start(flowPath));
        EXPECT_TRUE(process.waitForFinished(120'000));
        const std::string printed = process.readAllStandardOutput().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << printed;
        return std::pair{process.exitCode(), printed};
    };

    ASSERT_TRUE(start(whole));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return HiddenFiles(job).filter(QRegExp("^\\.sbscratch-.*\\.sgy$")).size() == 1 ||
                   process.state() != QProcess::Running;
        },
        120'000));
    process.kill();
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_TRUE(users.StandsAsItWas());
    EXPECT_FALSE(HiddenFiles(job).filter(QRegExp("^\\.sbscratch-")).isEmpty());

    const auto [failed, failure] = run(failing);
    EXPECT_EQ(failed, 1);
    EXPECT_THAT(failure, HasSubstr("needs two traces or more"));
    EXPECT_TRUE(users.StandsAsItWas());
    EXPECT_THAT(HiddenFiles(job), testing::IsEmpty());

    const auto [completed, printed] = run(whole);
    EXPECT_EQ(completed, 0) << printed;
    EXPECT_THAT(printed, Not(HasSubstr("temp.segy")));
    EXPECT_TRUE(users.StandsAsItWas());
    EXPECT_THAT(HiddenFiles(job), testing::IsEmpty());
    std::size_t traces = 0;
    for (const SeismicRecord& record : ReadDataset(job.Project, "datumed.sgy").Records)
        traces += static_cast<std::size_t>(record.TraceCount());
    EXPECT_EQ(traces, 48U);
}

// A value not above 0 stands for the default: the step runs and says how it read each.
TEST(WaveEqDemultiple, ValuesNotAbove0AreReadAsTheDefaultsWithAWord)
{
    TestJob job;
    const JobOutput output = RequireCompleted(WaveEqJob(job, ShotGathers(),
                                                        {{"ConstantVelocity", 0},
                                                         {"VelocityGradient", -1},
                                                         {"MigrationAbsOffset", -5},
                                                         {"MigAngleAperture", 0}})
                                                  .Run());
    for (const char* words : {"ConstantVelocity 0 is read as 1500, as every value not above 0 is.",
                              "VelocityGradient -1 is read as 0, as every value below 0 is.",
                              "MigrationAbsOffset -5 is read as 10000", "MigAngleAperture 0 is read as 60"})
        EXPECT_THAT(output.Console, HasSubstr(words));
    TestJob given;
    EXPECT_THAT(RequireCompleted(WaveEqJob(given, ShotGathers(), {{"VelocityGradient", 0}}).Run()).Console,
                Not(HasSubstr("is read as")));

    // The reference medium weights the sum whichever tables it takes; a high cut above the Nyquist
    // frequency is read as that, and an angle aperture beyond the horizontal has no meaning.
    TestJob linked;
    TestJob tracer;
    RequireCompleted(
        WaveEqJob(tracer, ShotGathers(), {{"ExportTravelTimes", true}, {"TravelTimeFileName", "tables.sgy"}})
            .Run());
    WaveEqJob(linked, ShotGathers(),
              {{"UseAuxiliaryTravelTimes", true}, {"ConstantVelocity", -1}, {"MigrationFreqHighCut", 1e9}});
    linked.Flow.Link<SbSeismicFile>({{"FileName", tracer.Project.Path("Report/tables.sgy")}})
        .Named("Arrival Traveltimes");
    const JobOutput read = RequireCompleted(linked.Run());
    EXPECT_THAT(read.Console, HasSubstr("ConstantVelocity -1 is read as 1500"));
    EXPECT_THAT(read.Console, HasSubstr("MigrationFreqHighCut 1e+09 is read as 125, the Nyquist frequency"));
    TestJob wide;
    const JobOutput refused = WaveEqJob(wide, ShotGathers(), {{"MigAngleAperture", 1e9}}).Run();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("MigAngleAperture"));
}

namespace {

/// The energy of each event, summed over the traces, in a window of 24 ms either side of its time.
std::array<double, MarineLine::Events> EventEnergies(const MarineLine& line,
                                                     const std::vector<SeismicRecord>& records)
{
    std::array<double, MarineLine::Events> energies{};
    for (const SeismicRecord& record : records)
        for (int trace = 0; trace < record.TraceCount(); ++trace) {
            const std::span<const double> samples = record[trace].Samples();
            for (int e = 0; e < MarineLine::Events; ++e) {
                const auto centre = static_cast<int>(std::lround(line.Times[trace][e] / 4));
                for (int m = std::max(0, centre - 6); m <= std::min<int>(samples.size() - 1, centre + 6); ++m)
                    energies[e] += samples[m] * samples[m];
            }
        }
    return energies;
}

/// Expects at least half the energy of every primary to stay in the demultiplied records, and no more than
/// 0.3 of every multiple's.
void ExpectMultiplesRemoved(const MarineLine& line, const std::vector<SeismicRecord>& given,
                            const std::vector<SeismicRecord>& demultiplied)
{
    const auto before = EventEnergies(line, given);
    const auto after = EventEnergies(line, demultiplied);
    for (int e = 0; e < MarineLine::Events; ++e) {
        const double kept = after[e] / before[e];
        if (MarineLine::Primaries[e])
            EXPECT_GE(kept, 0.5) << "event " << e;
        else
            EXPECT_LE(kept, 0.3) << "event " << e;
    }
}

/// The tables that 2D Paraxial ray tracing traces, 2 s at 2 ms, in `field` for the stations of `shots`.
JobOutput ParaxialTables(const TestData& field, const TestData& shots)
{
    TestJob tracer;
    tracer.NewFlow().Then<Sb2DParaxialRayTracing>(
        {{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}, {"NbrOfRays", 121}});
    SaveDataset(tracer.Project, "field.sgy", field);
    SaveDataset(tracer.Project, "shots.sgy", shots);
    tracer.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "shots.sgy"}});
    return RequireCompleted(tracer.Run());
}

} // namespace

// A marine line at the page's parameters: the water-bottom multiple and the peg-legs go, the primaries
// stay, every trace stays live and nothing comes before the sea-bottom reflection.
TEST(WaveEqDemultiple, RemovesTheWaterLayerMultiplesOfAMarineLine)
{
    MarineLine line;
    const TestData shots = line.Shots(20, 48);
    for (const bool ownTables : {true, false}) {
        SCOPED_TRACE(ownTables ? "ray traced" : "linked tables");
        // The tables that a job exports serve a later one as a linked dataset.
        TestJob tracer;
        if (!ownTables) {
            tracer.Input(shots).Then<SbWaveEqDemultiple>(
                {{"ExportTravelTimes", true}, {"TravelTimeFileName", "tables.sgy"}});
            LinkField(tracer, MarineLine::Field());
            MarineLine::LinkSeaBottomPicks(tracer);
            RequireCompleted(tracer.Run());
        }
        TestJob job;
        job.Input(shots).Then<SbWaveEqDemultiple>({{"UseAuxiliaryTravelTimes", !ownTables}});
        LinkField(job, MarineLine::Field());
        MarineLine::LinkSeaBottomPicks(job);
        if (!ownTables)
            job.Flow.Link<SbSeismicFile>({{"FileName", tracer.Project.Path("Report/tables.sgy")}})
                .Named("Arrival Traveltimes");
        const JobOutput output = RequireCompleted(job.Run());
        ASSERT_EQ(output.Records.size(), shots.Records.size());
        EXPECT_THAT(output.Console, HasSubstr("Datumed 48 receivers in total"));

        ExpectMultiplesRemoved(line, shots.Records, output.Records);
        // Up to the sea-bottom reflection the records are as they came.
        double changed = 0;
        for (int record = 0; record < std::ssize(output.Records); ++record)
            for (int trace = 0; trace < 48; ++trace) {
                const std::span<const double> samples = output.Trace(record, trace).Samples();
                const std::span<const double> given = shots.Trace(record, trace).Samples();
                EXPECT_GT(Rms(samples), 0.01) << record << " " << trace;
                const auto first = static_cast<int>(line.Times[trace][MarineLine::SeaBottom] / 4);
                for (int m = 0; m < first; ++m)
                    changed = std::max(changed, std::abs(samples[m] - given[m]));
            }
        EXPECT_LT(changed, 1e-6);
    }
}

// The receiver tables of 2D Paraxial ray tracing, linked as the page says, over a line whose receivers lie
// 5 m off the field's traces: the tables hold no time at the surface between two of their lateral nodes,
// yet reach the sea bottom below every receiver, and the line is demultiplied as with the step's own tables.
TEST(WaveEqDemultiple, TakesTheReceiverTablesOfTheRayTracing)
{
    MarineLine line;
    TestData shots = line.Shots(20, 48);
    // The ray tracing takes the line where its coordinates lie, eastings and all.
    shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceNorthing += 5;
        header.ReceiverNorthing += 5;
        header.SourceEasting = header.ReceiverEasting = header.CmpEasting = 0;
    });
    TestData field = MarineLine::Field();
    field.Change([](SeismicTrace& trace) { trace.Header.CmpEasting = 0; });
    DeclareStations(shots, 12.5F);

    const JobOutput tables = ParaxialTables(field, shots);

    TestJob job;
    job.Input(shots).Then<SbWaveEqDemultiple>({{"UseAuxiliaryTravelTimes", true}});
    LinkField(job, field);
    MarineLine::LinkSeaBottomPicks(job);
    SaveDataset(job.Project, "tables.sgy", tables);
    job.Flow.Link<SbSeismicFile>({{"FileName", "tables.sgy"}}).Named("Arrival Traveltimes");
    const JobOutput output = RequireCompleted(job.Run());
    ExpectMultiplesRemoved(line, shots.Records, output.Records);
}

// A table traced from a place between two lateral nodes has no time at the surface's nodes beside it; the
// sea bottom's depth below that place is found below them.
TEST(WaveEqDemultiple, FindsTheSeaBottomBelowUnreachedSurfaceNodes)
{
    const TableGrid grid{.LateralCount = 3,
                         .FirstLateral = 0,
                         .LateralInterval = 10,
                         .DepthCount = 41,
                         .FirstDepth = 0,
                         .DepthInterval = 5,
                         .PositionCount = 1,
                         .FirstPositionOffset = 5,
                         .PositionSpacing = 10};
    std::vector<float> milliseconds;
    for (int node = 0; node < grid.LateralCount; ++node)
        for (int z = 0; z < grid.DepthCount; ++z)
            milliseconds.push_back(
                z == 0 ? UnreachedTableTime
                       : static_cast<float>(1000 * std::hypot(10.0 * node - 5, 5.0 * z) / 1500));
    OneWayTables tables(grid);
    tables.Keep(0, milliseconds);
    const std::optional<float> depth =
        tables.DepthBelow(5, static_cast<float>(std::hypot(5.0, 100.0) / 1500));
    ASSERT_TRUE(depth.has_value());
    EXPECT_NEAR(*depth, 100, 0.5);
    EXPECT_FALSE(tables.DepthBelow(5, 1.0F).has_value());
}

namespace {

/// The shots of two records along northing, in water, and the receiver tables that 2D Paraxial ray
/// tracing makes of them in their field: positions every 25 m from 0, nodes every 12.5 m to 700 m, depths
/// every 5 m.
struct TracedShots
{
    TracedShots()
    {
        shots.Change([](SeismicTrace& trace) {
            trace.Header.SourceEasting = trace.Header.ReceiverEasting = trace.Header.CmpEasting = 0;
        });
        DeclareStations(shots, 25);
        field.Change([](SeismicTrace& trace) { trace.Header.CmpEasting = 0; });

        tables = ParaxialTables(field, shots);
    }

    /// The shots demultiplied with `linked` as their tables.
    JobOutput Run(const TestData& linked) const
    {
        TestJob job;
        job.Input(shots).Then<SbWaveEqDemultiple>({{"UseAuxiliaryTravelTimes", true}});
        LinkField(job, field);
        LinkSeaBottom(job);
        SaveDataset(job.Project, "tables.sgy", linked);
        job.Flow.Link<SbSeismicFile>({{"FileName", "tables.sgy"}}).Named("Arrival Traveltimes");
        return job.Run();
    }

    /// The shots with `linked` as their tables are refused, the console holding each of `words`.
    void ExpectRefused(const TestData& linked, std::initializer_list<const char*> words) const
    {
        const JobOutput refused = Run(linked);
        ASSERT_TRUE(refused.Failed());
        for (const char* said : words)
            EXPECT_THAT(refused.Console, HasSubstr(said));
    }

    TestData shots = ShotGathers();
    TestData field = FieldAlongNorthing(57, 31, [](double) { return 1500.0; });
    TestData tables;
};

double LargestDifferenceOf(const TestData& first, const TestData& second)
{
    double largest = 0;
    for (std::size_t record = 0; record < first.Records.size(); ++record)
        for (int trace = 0; trace < first.Records[record].TraceCount(); ++trace)
            largest = std::max(
                largest, LargestDifference(first.Samples(record, trace), second.Samples(record, trace)));
    return largest;
}

} // namespace

// Linked tables whose records are not the positions that their description gives, as tables that lost
// their first record on the way, are refused, naming the record, both places and the port.
TEST(WaveEqDemultiple, RefusesLinkedTablesThatLackARecord)
{
    TracedShots line;
    TestData tables = line.tables;
    RequireCompleted(line.Run(tables));
    tables.Records.erase(tables.Records.begin());
    tables.UpdateDescription();
    line.ExpectRefused(tables,
                       {"trace 1 of record 1 of",
                        "tables.sgy, linked to its \"Arrival Traveltimes\" port: position along their "
                        "line 25 m, their description's 0 m; their description has 27 positions every "
                        "25 m from 0 m"});
}

// Tables of every second depth node are read at their own depths: the rays of the fan reach the depths
// about the sea bottom as they do at every node, and the line is demultiplied as with every node.
TEST(WaveEqDemultiple, ReadsLinkedTablesAtTheirOwnDepths)
{
    TracedShots line;
    const JobOutput everyNode = RequireCompleted(line.Run(line.tables));
    const JobOutput output = RequireCompleted(line.Run(EverySecondSample(line.tables)));
    EXPECT_LT(LargestDifferenceOf(output, everyNode), 0.005 * PeakOf(everyNode));
}

// A receiver beyond the first or last position of the linked tables, as where they lack the last receiver
// position of the line, is refused, naming the receivers, the positions and the port: it would take the
// tables of another place.
TEST(WaveEqDemultiple, RefusesReceiversBeyondTheLinkedTablesPositions)
{
    TracedShots line;
    for (const bool first : {true, false}) {
        TestData tables = line.tables;
        tables.Records.erase(first ? tables.Records.begin() : tables.Records.end() - 1);
        tables.UpdateDescription();
        if (first) // the positions that the description gives, from the second
            tables.Description.PanelAxisFirst += tables.Description.PanelAxisLast;
        SCOPED_TRACE(first);
        line.ExpectRefused(
            tables,
            {first
                 ? "record 1: its receivers lie beyond the positions of the tables: trace 1 of record 1 of"
                 : "record 2: its receivers lie beyond the positions of the tables: trace 55 of record 27 of",
             first ? "\"Arrival Traveltimes\" port: positions from northing 25 to 675, its receivers from "
                     "northing 0 to 575; the positions lie 25 m apart"
                   : "\"Arrival Traveltimes\" port: positions from northing 0 to 650, its receivers from "
                     "northing 100 to 675; the positions lie 25 m apart"});
    }
}

// Linked tables whose times are not those of their places, as tables that reach farther by a record or a
// node copied from the last, are refused, naming the record, the places and the port.
TEST(WaveEqDemultiple, RefusesLinkedTablesOfTimesCopiedToAnotherPlace)
{
    TracedShots line;
    TestData record = line.tables;
    SeismicRecord& added = record.Records.emplace_back(record.Records.back());
    for (SeismicTrace& trace : added) {
        trace.Header.ReceiverLocation += 25;
        trace.Header.UserDefined1 += 25;
    }
    record.UpdateDescription();
    line.ExpectRefused(record,
                       {"the table of a position 700 m along the line is the table of another place: "
                        "trace 55 of record 29 of",
                        "tables.sgy, linked to its \"Arrival Traveltimes\" port: least time at the node "
                        "675 m, the position's 700 m"});

    TestData node = line.tables;
    for (SeismicRecord& table : node.Records) {
        SeismicTrace& copy = table.AddTrace(table[table.TraceCount() - 1]);
        copy.Header.Offset += 12.5F;
    }
    node.UpdateDescription();
    line.ExpectRefused(
        node, {"a node that is a copy of its neighbour: trace 58 of record 1 of",
               "\"Arrival Traveltimes\" port: times at the node 712.5 m, those of node 57 at 700 m"});
}

// A record scaled by a factor gives the output scaled by it, at field amplitudes in counts and far below 1:
// the windows before the first multiple, where the prediction is no more than rounding, fit no filter to it.
TEST(WaveEqDemultiple, GivesTheScaledOutputOfAScaledRecord)
{
    TestJob unitJob;
    const JobOutput unit = RequireCompleted(WaveEqJob(unitJob, ShotGathers()).Run());
    const double peak = PeakOf(unit);
    for (const double scale : {1e7, 1e-7}) {
        TestJob job;
        JobOutput scaled = RequireCompleted(WaveEqJob(job, Scaled(ShotGathers(), scale)).Run());
        ASSERT_EQ(scaled.Records.size(), unit.Records.size());
        scaled.Change([scale](SeismicTrace& trace) {
            for (double& sample : trace.Samples())
                sample /= scale;
        });
        for (int record = 0; record < std::ssize(unit.Records); ++record)
            for (int trace = 0; trace < unit.Records[record].TraceCount(); ++trace)
                EXPECT_LE(LargestDifference(scaled.Samples(record, trace), unit.Samples(record, trace)),
                          1e-5 * peak)
                    << "at " << scale << ", trace " << trace + 1 << " of record " << record + 1;
    }
}

// The filters that match the prediction to the record are fitted in windows at the same trace times,
// whatever time the record starts at: the same shots recorded from 40 ms earlier, a delay of no multiple
// of the windows' hop, come out with the same samples at the same times.
TEST(WaveEqDemultiple, MatchesThePredictionInWindowsAtTheSameTraceTimesWhateverTheRecordsStart)
{
    TestJob job;
    const JobOutput reference = RequireCompleted(WaveEqJob(job, ShotGathers()).Run());
    for (const float delay : {-40.0F, -120.0F}) {
        TestJob delayedJob;
        const JobOutput delayed =
            RequireCompleted(WaveEqJob(delayedJob, RecordedFrom(ShotGathers(), delay)).Run());
        const SeismicTrace& first = reference.Trace();
        EXPECT_EQ(DifferencesAtTraceTimes(
                      reference, delayed,
                      {.From = 0,
                       .To = (first.SampleCount() - 1) * double{first.Header.SampleInterval} + delay,
                       .Tolerance = 1e-4}),
                  "")
            << "from " << delay << " ms";
    }
}
