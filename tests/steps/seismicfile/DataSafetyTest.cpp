// The ways in which a job could destroy data.
#include "FileJob.h"
#include "engine/SbExec.h"
#include "support/core/HaltingDisk.h"

#include <filesystem>
#include <future>

namespace {

// Every test starts from in.sgy with 12 records of 3 traces, and old.sgy with 2 records of 3, so a
// replaced old.sgy can be told from the earlier one by its size alone. The file old.indxbak stands
// for a backup of the index.
class DataSafety : public testing::Test, public FileJob
{
protected:
    DataSafety()
    {
        Save("in.sgy", Gathers(12, 3));
        Save("old.sgy", Gathers(2, 3));
        WriteFileBytes(Path("old.indxbak"), "backup");
    }

    // Runs the flow as it was last built and compares the folder before and after. The snapshot is
    // taken here, so a test may alter files between calls and run the same flow again.
    void ExpectFailsAndChangesNothing(const std::string& message, int threads = 1)
    {
        const auto before = Snapshot();
        const JobOutput output = TestJob::Run(threads);
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(message));
        EXPECT_THAT(output.Console, Not(HasSubstr("complete")));
        EXPECT_TRUE(Snapshot() == before);
    }

    // The call is qualified because testing::Test has a Run of its own, which makes the bare name
    // ambiguous in this class.
    JobOutput RunJob(int threads = 1) { return TestJob::Run(threads); }

    // Makes the probe fail at one record by answering false. It acts only in flows that contain a
    // Probe step, and it replaces any earlier reaction.
    void FailAtRecord(int number)
    {
        Probes.React = [number](ProbeStep& step, const QString& event) {
            return event != "record" || step.CurrentRecordNumber() != number;
        };
    }
};

const char* const Clash = "which this segment uses";

} // namespace

TEST_F(DataSafety, NoOutputReplacesTheInputUnderAnyName)
{
    QFile::link(Path("in.sgy"), Path("symbolic.sgy"));
    QFile::link(Path(""), Project.Path("Elsewhere"));
    QFile::link(Path("in.indx"), Path("linkedindex.indx"));
    // A hard link has no target path to resolve, so comparing resolved names would not reveal that
    // hard.sgy is in.sgy.
    std::filesystem::create_hard_link(Path("in.sgy").toStdString(), Path("hard.sgy").toStdString());

    Flow.Registry.Add<SbSegyExport>();
    for (const int code : {SbSeismicFile::Info.Code, SbSegyExport::Info.Code}) {
        // The last three names lead to other data files, but to the input's index: in.segy and in
        // would both have in.indx beside them, and linkedindex.indx is a link to it.
        for (const QString& name :
             QStringList{"in.sgy", Path("in.sgy"), "../Seismic/in.sgy", "symbolic.sgy", "hard.sgy",
                         "../Elsewhere/in.sgy", "in.segy", "in", "linkedindex.sgy"}) {
            SCOPED_TRACE(name.toStdString());
            Read("in.sgy").Then(code, {{"FileName", name}});
            ExpectFailsAndChangesNothing(Clash);
        }
        // Refused for the name itself: old.indx is no file of this flow, but data written there
        // would overwrite the index of old.sgy.
        Read("in.sgy").Then(code, {{"FileName", "old.indx"}});
        ExpectFailsAndChangesNothing("named like an index");
    }
}

TEST_F(DataSafety, NoOutputReplacesALinkedDatasetOrAnotherOutput)
{
    // The output's name is taken by a dataset that is linked to the probe rather than read by the
    // flow's first step.
    Read("in.sgy")
        .Then(Probe::Code)
        .Link<SbSeismicFile>({{"FileName", "old.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "old.sgy"}});
    ExpectFailsAndChangesNothing(Clash);

    // The two outputs differ in their data files, old.sgy and old.segy, but would share old.indx.
    // Appending must not get round the check.
    for (const bool appends : {false, true}) {
        Read("in.sgy")
            .Then<SbSeismicFile>({{"FileName", "old.sgy"}, {"AppendOutput", appends}})
            .From(0)
            .Then<SbSegyExport>({{"FileName", "old.segy"}});
        ExpectFailsAndChangesNothing(Clash);
    }
}

TEST_F(DataSafety, NoOutputReplacesAFieldFileThatIsRead)
{
    Save("FieldData_1.sgy", Gathers(1, 3));
    const Settings folder = {{"Directory", "$$PROJECT$$"}};
    // The step reads a whole folder, so old.sgy is an input here without being named in any
    // setting.
    NewFlow().Then<SbSegyFieldFiles>(folder).Then<SbSeismicFile>({{"FileName", "old.sgy"}});
    ExpectFailsAndChangesNothing(Clash);

    NewFlow().Then<SbSegyFieldFiles>(folder).Then<SbSegyFieldFilesExport>(folder);
    // Named by field file, the export's output for field file 1 is FieldData_1.sgy, which the
    // first step reads from the same folder.
    Flow.Set(SbSegyFieldFilesExport::Info.Code,
             {{"UseReceiversForName", false}, {"UseFieldFilesForName", true}});
    ExpectFailsAndChangesNothing(Clash);
}

TEST_F(DataSafety, AStepThatRefusesToStartTouchesNothing)
{
    // DoNotOutput alone would delete old.sgy, so this also shows that the refusal comes before
    // that deletion.
    Read("in.sgy").Then<SbSeismicFile>(
        {{"FileName", "old.sgy"}, {"UserConfirmOverwriteOutput", true}, {"DoNotOutput", true}});
    ExpectFailsAndChangesNothing("already exists. It will not be overwritten (deleted) ");

    // None of the 12 records lies between 50 and 60. The job has to find this out before the
    // output touches old.sgy.
    Read("in.sgy", {{"LimitPrimary", true}, {"MinPrimary", 50}, {"MaxPrimary", 60}, {"DoNotOutput", true}})
        .Then<SbSeismicFile>({{"FileName", "old.sgy"}});
    ExpectFailsAndChangesNothing("no records being input");
    // The refusal names the limits that the flow turned on, beside what the dataset holds.
    Read("in.sgy", {{"LimitPrimary", true}, {"MaxPrimary", 0}, {"DoNotOutput", true}})
        .Then<SbSeismicFile>({{"FileName", "old.sgy"}});
    ExpectFailsAndChangesNothing(
        "no record of the dataset passes LimitPrimary from MinPrimary 0 to MaxPrimary "
        "0, every 1, of ");

    Read("in.sgy").Then<SbSegyExport>({{"FileName", "old.sgy"}, {"FormatName", "missing.xml"}});
    ExpectFailsAndChangesNothing("missing.xml");

    // The sample count in a SEG-Y trace header has 16 bits, so 65535 is the most it can state and
    // 70000 cannot be written.
    Input(MakeTraces({std::vector<double>(70'000)})).Then<SbSeismicFile>({{"FileName", "old.sgy"}});
    ExpectFailsAndChangesNothing("cannot hold traces of 70000 samples");
}

TEST_F(DataSafety, DoNotOutputDeletesOnlyAnEarlierOutput)
{
    const auto before = Snapshot();
    // Input and output have the same name, yet the job completes: with DoNotOutput on, the output
    // writes nothing, and it must not delete the file being read.
    Read("in.sgy", {{"DoNotOutput", true}})
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}, {"DoNotOutput", true}});
    EXPECT_TRUE(RunJob(2).Completed());
    // An append promises to keep the earlier records, so DoNotOutput does not delete them.
    Read("in.sgy").Then<SbSeismicFile>(
        {{"FileName", "old.sgy"}, {"DoNotOutput", true}, {"AppendOutput", true}});
    EXPECT_TRUE(RunJob(2).Completed());
    EXPECT_TRUE(Snapshot() == before);

    Read("in.sgy").Then<SbSeismicFile>({{"FileName", "old.sgy"}, {"DoNotOutput", true}});
    EXPECT_TRUE(RunJob(2).Completed());
    // The backup old.indxbak goes together with old.sgy and its index.
    EXPECT_THAT(Snapshot().keys(), ElementsAre("in.indx", "in.sgy"));
}

TEST_F(DataSafety, AWriteThatFailsInAWorkerCopyLeavesTheEarlierOutput)
{
    // Worker 0 stands back until a copy has a record, and the disk fills up within that record.
    std::optional<FullDisk> disk;
    // Several copies may reach their first record at once; only one of them may set the limit and
    // fulfil the promise, as a second set_value would throw.
    std::once_flag once;
    std::promise<void> filled;
    const std::shared_future<void> isFull = filled.get_future();
    Probes.React = [&](ProbeStep& step, const QString& event) {
        if (event == "record" && step.IsCopy()) {
            std::call_once(once, [&] {
                // The limit falls 100 bytes into the first trace of the copy's record. For record
                // 3 that is the file headers, the 6 traces of records 1 and 2, and 100 bytes.
                disk.emplace(FileHeaderBytes + (step.CurrentRecordNumber() - 1) * 3 * TraceBytes + 100);
                filled.set_value();
            });
        }
        // The wait must come after the block above: a copy that waited first would never fill the
        // disk, and all workers would hang.
        if (event == "record")
            isFull.wait();
        return true;
    };
    Read("in.sgy").Then(Probe::Code).Then<SbSeismicFile>({{"FileName", "old.sgy"}});
    const auto before = Snapshot();
    const JobOutput output = RunJob(4);
    disk.reset();

    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("Write failure occured for file : old.sgy\n"));
    EXPECT_THAT(output.Console, HasSubstr("The earlier old.sgy and its index were left as they were.\n"));
    EXPECT_TRUE(Snapshot() == before);
    // Counting hidden files as well shows up a temporary file that the failed write left behind.
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden).size(), before.size());
}

TEST_F(DataSafety, AFailedWriteFailsAJobThatIsBeingStopped)
{
    std::optional<FullDisk> disk;
    Probes.React = [&](ProbeStep& step, const QString& event) {
        if (event == "record" && step.CurrentRecordNumber() == 2) {
            step.RequestStop();
            // Record 1 takes 3 traces, so the limit of 4 lets one trace of record 2 through and
            // stops the second. The stop is requested first, and the failure must still decide the
            // job's result.
            disk.emplace(FileHeaderBytes + 4 * TraceBytes);
        }
        return true;
    };
    Read("in.sgy").Then(Probe::Code).Then<SbSegyExport>({{"FileName", "old.sgy"}});
    const auto before = Snapshot();
    const JobOutput output = RunJob();
    disk.reset();

    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, Not(HasSubstr("complete")));
    EXPECT_TRUE(Bytes("old.sgy") == before["old.sgy"] && Bytes("old.indx") == before["old.indx"]);
}

// The stop comes while the output's own thread writes what the workers handed it: the output ends only once
// that thread has, and an overwrite and an append both leave the earlier dataset as it was.
TEST_F(DataSafety, AStopAfterWritingHasBegunLeavesTheEarlierOutput)
{
    for (const bool appends : {false, true}) {
        SCOPED_TRACE(appends ? "append" : "overwrite");
        Probes.React = [](ProbeStep& step, const QString& event) {
            // Record 7 of 12 lies far enough in for earlier records to have reached the output,
            // with others still to come.
            if (event == "record" && step.CurrentRecordNumber() == 7)
                step.RequestStop();
            return true;
        };
        Read("in.sgy")
            .Then(Probe::Code)
            .Then<SbSeismicFile>({{"FileName", "old.sgy"}, {"AppendOutput", appends}});
        const auto before = Snapshot();
        const JobOutput output = RunJob(4);
        EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
        EXPECT_THAT(output.Console, HasSubstr("Its outputs were left as they were."));
        EXPECT_TRUE(Snapshot() == before);
    }
}

TEST_F(DataSafety, NoIndexStaysBesideOtherData)
{
    const auto before = Snapshot();
    const std::pair<int, Settings> withoutIndex[] = {
        {1317, {{"DoNotWriteIndex", true}}},
        {1317, {{"DoNotWriteIndex", true}, {"AppendOutput", true}}},
        {1315, {{"CreateIndexFile", false}}}};
    Flow.Registry.Add<SbSegyExport>();
    for (const auto& [code, settings] : withoutIndex) {
        // Each round loses old.indx and its backup, so all files are put back first; otherwise the
        // later rounds would have no stale index to remove.
        for (const QString& name : before.keys())
            WriteFileBytes(Path(name), before[name]);
        Read("in.sgy").Then(code, settings).Set(code, {{"FileName", "old.sgy"}});
        EXPECT_TRUE(RunJob().Completed());
        // New data without a new index must not keep the earlier index, which describes other
        // traces.
        EXPECT_THAT(Snapshot().keys(), ElementsAre("in.indx", "in.sgy", "old.sgy"));
    }

    // Also through a link, and when the job fails elsewhere.
    Save("old.sgy", Gathers(2, 3));
    QFile::link(Path("old.sgy"), Path("link.sgy"));
    // The output goes through the link, and the probe fails the job at record 3, after writing may
    // have begun.
    FailAtRecord(3);
    Read("in.sgy").Then(Probe::Code).Then<SbSeismicFile>({{"FileName", "link.sgy"}});
    const auto linked = Snapshot();
    EXPECT_TRUE(RunJob().Failed());
    EXPECT_TRUE(Snapshot() == linked);
    // The snapshot compares contents, which would be equal if a regular file had taken the link's
    // place, so the link itself is checked too.
    EXPECT_TRUE(QFileInfo(Path("link.sgy")).isSymLink());
}

TEST_F(DataSafety, AnIndexThatCannotBeWrittenFailsTheJob)
{
    for (const bool appends : {false, true}) {
        const QByteArray data = Bytes("old.sgy"), index = Bytes("old.indx");
        const QString name = appends ? "old.sgy" : "new.sgy";
        std::optional<FullDisk> disk;
        Probes.React = [&](ProbeStep&, const QString& event) {
            // The disk has room for the records and fills up only at the probe's end event, so
            // that the index is what fails to be written.
            if (event == "end")
                disk.emplace(100);
            return true;
        };
        Read("in.sgy").Then(Probe::Code).Then<SbSeismicFile>({{"FileName", name}, {"AppendOutput", appends}});
        const bool failed = RunJob().Failed();
        disk.reset();

        EXPECT_TRUE(failed);
        // In the first round a dataset without its index must not remain; in the second the append
        // must leave old.sgy and old.indx byte for byte as they were.
        EXPECT_FALSE(Exists("new.sgy"));
        EXPECT_FALSE(Exists("new.indx"));
        EXPECT_TRUE(Bytes("old.sgy") == data && Bytes("old.indx") == index);
    }
}

// A segment's outputs are all made whole (on the disk, each with its index) before the first takes its
// place, so that a disk that fills up then leaves every earlier output or none. The export comes last and
// is ended first.
TEST_F(DataSafety, TheOutputsOfASegmentTakeTheirPlacesOnlyOnceAllAreWhole)
{
    Flow.Registry.Add<SbSegyExport>();
    Save("export.sgy", Gathers(1, 3));
    // At "end" the outputs are still being made whole, so a full disk must leave both earlier
    // ones. At "final" they need no more room, and both must take their places.
    for (const auto& [event, putInPlace] : {std::pair{"end", false}, {"final", true}}) {
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "disk full at " << event << ", " << threads << " workers");
            std::optional<FullDisk> disk;
            Probes.React = [&, event](ProbeStep& step, const QString& happened) {
                // Worker copies also run this reaction; only the original of the step named
                // "between" fills the disk, so the moment is the same for 1 and 3 workers.
                if (step.Is("between") && !step.IsCopy() && happened == event)
                    disk.emplace(100);
                return true;
            };
            // The segment runs the steps in this order, and ends them the other way round.
            Read("in.sgy").Then(Probe::Code).Then<SbSeismicFile>({{"FileName", "old.sgy"}});
            // The probe stands between the two outputs. As steps end in reverse order, the export
            // is already whole when the disk fills up, and old.sgy is not: the export must still
            // hold back.
            Flow.From(1).Then(Probe::Code).Named("between").Then<SbSegyExport>({{"FileName", "export.sgy"}});
            const auto before = Snapshot();
            const JobOutput output = RunJob(threads);
            disk.reset();

            EXPECT_EQ(output.Completed(), putInPlace) << output.Console;
            const auto after = Snapshot();
            for (const QString name : {"old.sgy", "old.indx", "export.sgy", "export.indx"})
                EXPECT_EQ(after.value(name) != before.value(name), putInPlace) << name.toStdString();
            if (putInPlace) {
                EXPECT_EQ(SegyIndex::Check(Path("old.sgy")).State, IndexState::Current);
                EXPECT_EQ(SegyIndex::Check(Path("export.sgy")).State, IndexState::Current);
                EXPECT_EQ(Load("export.sgy").Records.size(), 12U);
                // The small datasets are put back because a second round would otherwise write the
                // same bytes again, and the comparison with the snapshot would see no change.
                Save("old.sgy", Gathers(2, 3));
                Save("export.sgy", Gathers(1, 3));
            }
            EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden).size(), Snapshot().size());
        }
    }
}

TEST_F(DataSafety, AFailedAppendKeepsTheOldRecordsAndTheirIndex)
{
    const Settings appending = {{"FileName", "old.sgy"}, {"AppendOutput", true}};
    // By record 9 some of the new records may already stand behind the old ones, and all of them
    // have to go again.
    FailAtRecord(9);
    Read("in.sgy").Then(Probe::Code).Then<SbSeismicFile>(appending);
    ExpectFailsAndChangesNothing("record 9 failed", 4);

    // This flow has no probe, so the failure set for record 9 no longer acts. The runs below all
    // use this flow.
    Read("in.sgy").Then<SbSeismicFile>(appending);
    {
        // The append needs 6 old and 36 new traces, 42 in all; the limit cuts the 41st after 7
        // bytes, so most of the new data is written before the failure.
        const FullDisk disk(FileHeaderBytes + 40 * TraceBytes + 7);
        ExpectFailsAndChangesNothing("Error occurred writing to file", 4);
    }

    const QByteArray whole = Bytes("old.sgy");
    // Ten bytes are no whole trace; TraceBytes is one that the index does not know of. In both
    // cases the data's length disagrees with the index, and appending would misplace the new
    // records.
    for (const int extraBytes : {10, TraceBytes}) {
        WriteFileBytes(Path("old.sgy"), whole + QByteArray(extraBytes, '\0'));
        ExpectFailsAndChangesNothing("cannot append to file");
    }
    QFile::remove(Path("old.indx"));
    ExpectFailsAndChangesNothing("error opening index file.");
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden).size(), Snapshot().size());
}

TEST_F(DataSafety, AMissingOrBadIndexIsAnErrorThatNamesTheFile)
{
    Read("in.sgy").Then<SbSeismicFile>({{"FileName", "old.sgy"}});
    // Cut short within its header, the index no longer says what the data are.
    for (const QByteArray& index : {Bytes("in.indx").left(100), QByteArray()}) {
        WriteFileBytes(Path("in.indx"), index);
        ExpectFailsAndChangesNothing("in.indx is damaged (its header cannot be read)");
    }
    // The index of other data is seen for what it is, and rebuilt.
    const QByteArray whole = Bytes("in.indx");
    // This index is readable but belongs to old.sgy, so the job can tell the mismatch, build a new
    // one and complete, unlike with the damaged headers above.
    WriteFileBytes(Path("in.indx"), Bytes("old.indx"));
    const JobOutput rebuilt = RunJob();
    EXPECT_TRUE(rebuilt.Completed());
    EXPECT_THAT(rebuilt.Console, HasSubstr("in.sgy was not built from the data file beside it"));
    EXPECT_THAT(rebuilt.Console, Not(HasSubstr("Error")));
    EXPECT_EQ(Load("old.sgy").Records.size(), 12U);
    WriteFileBytes(Path("in.indx"), whole);
    QFile::remove(Path("in.indx"));
    ExpectFailsAndChangesNothing("in.sgy has no index: it is read through its index");
    EXPECT_THAT(RunJob().Console, testing::AllOf(HasSubstr("which a Segy Import step makes"),
                                                 Not(HasSubstr("error opening index file"))));
    // One byte too few for the file headers. The index is gone as well, but the message has to
    // speak of the data file, which is checked first.
    QFile::resize(Path("in.sgy"), FileHeaderBytes - 1);
    ExpectFailsAndChangesNothing("in.sgy is missing");
}

TEST_F(DataSafety, AnInputThatCannotHoldItsFileHeadersSaysWhy)
{
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        // Follows the file's whole path in the expected message.
        const char* Cause;
    } inputs[] = {
        {"empty.sgy", {}, " is missing \nit is empty"},
        {"short.sgy", QByteArray(100, 'C'),
         " is missing \nit holds 100 bytes, fewer than the 3,600 of the SEG-Y file headers"},
        // Something that is there, and is no file.
        {"folder.sgy", {}, " is a folder, not a regular file"},
    };
    QDir().mkpath(Path("folder.sgy"));
    for (const auto& [name, bytes, cause] : inputs) {
        if (QString(name) != "folder.sgy")
            WriteFileBytes(Path(name), bytes);
        // Importing and reading must explain the same file in the same words.
        for (const bool imports : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (imports ? ", imported" : ", read"));
            const Settings settings{{"FileName", name}};
            (imports ? NewFlow().Then<SbSegyImport>(settings) : NewFlow().Then<SbSeismicFile>(settings))
                .Then(Probe::Code);
            ExpectFailsAndChangesNothing(
                (QString("input seismic file %1%2").arg(Path(name), cause)).toStdString());
        }
    }
}

// A copy into a new dataset killed at any rename or removal leaves no dataset, or one that the next reader
// reads whole: from the record of the killed job's commit, or, where there was none (a disk too full for
// it), with the whole new index that the kill left beside the data.
TEST_F(DataSafety, ANewDatasetKilledBetweenItsDataAndItsIndexIsReadByTheNextReader)
{
    const std::vector<double> copied = FirstSamples(Load("in.sgy"));
    for (const bool recorded : {true, false}) {
        int kills = 0;
        // Each round halts the job one rename or removal later. The loop ends with the first run
        // that gets through unhalted, so every such call has been tried.
        for (int haltAt = 1;; ++haltAt) {
            SCOPED_TRACE(testing::Message()
                         << (recorded ? "" : "without the record, ") << "killed at call " << haltAt);
            QFile::remove(Path("copy.sgy"));
            QFile::remove(Path("copy.indx"));
            Read("in.sgy").Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
            bool halted = false;
            {
                const HaltingDisk disk(Project.Path(""), haltAt);
                static_cast<void>(RunJob());
                halted = disk.Halted();
            }
            if (!halted)
                break;
            ++kills;
            // Removing the record after the kill imitates a disk that was too full to take it; the
            // next reader then has only the files beside the data.
            if (!recorded) {
                for (const QString& name :
                     QDir(Project.Path("")).entryList({".sbcommit-*.txt"}, QDir::Files | QDir::Hidden))
                    QFile::remove(Project.Path(name));
            }
            // A kill before the data took its place leaves no dataset, which is a valid outcome
            // with nothing to read.
            if (!Exists("copy.sgy"))
                continue;
            Read("copy.sgy");
            const JobOutput read = Collect();
            ASSERT_TRUE(read.Completed()) << read.Console;
            EXPECT_EQ(FirstSamples(read), copied);
        }
        // Guards against a loop that ends at once because nothing was halted, and so tests
        // nothing.
        EXPECT_GE(kills, 3);
    }
}

namespace {

/// Runs the flow as a host without a project does: every file named by its whole path.
JobOutput RunWithoutProject(const FileJob& job, const FlowBuilder& flow)
{
    RecordingConsole console;
    // The null pointer stands where a project would be given. The test's own project serves only
    // as a place for the flow's file.
    SbExec executor(
        {nullptr, &console, &flow.Registry, job.Project.Write("Flows/Jobs/bare.xml", flow.Xml()), 1});
    if (executor.IsLoaded()) {
        executor.start();
        executor.wait();
    }
    // The records stay empty: callers get the result and the console text, and load the dataset
    // themselves.
    return {{}, executor.Result(), console.Text()};
}

} // namespace

// A job without a project keeps the record of its commit beside its first output: a kill at any rename or
// removal leaves the dataset that the next job opens old or whole new, and no record.
TEST_F(DataSafety, AJobWithoutAProjectKilledWhileItPutsItsOutputInPlaceIsFinishedByTheNextJobThatOpensIt)
{
    const std::vector<double> earlier = FirstSamples(Load("old.sgy"));
    const std::vector<double> copied = FirstSamples(Load("in.sgy"));
    const auto records = [&] {
        // Looks in the folder of the output, since without a project the record lies there and not
        // in the project's root.
        return QDir(Path("")).entryList({".sbcommit-*.txt"}, QDir::Files | QDir::Hidden);
    };
    int kills = 0, finished = 0;
    for (int haltAt = 1;; ++haltAt) {
        SCOPED_TRACE(testing::Message() << "killed at call " << haltAt);
        Save("old.sgy", Gathers(2, 3));
        Read(Path("in.sgy")).Then<SbSeismicFile>({{"FileName", Path("old.sgy")}});
        bool halted = false;
        {
            const HaltingDisk disk(Project.Path(""), haltAt);
            static_cast<void>(RunWithoutProject(*this, Flow));
            halted = disk.Halted();
        }
        if (!halted)
            break;
        ++kills;
        // Must be noted before the next job runs, because that job finishes the commit and removes
        // the record.
        const bool recorded = !records().isEmpty();

        Read(Path("old.sgy")).Then(Probe::Code);
        const JobOutput read = RunWithoutProject(*this, Flow);
        ASSERT_TRUE(read.Completed()) << read.Console;
        EXPECT_THAT(records(), testing::IsEmpty());
        if (recorded) {
            ++finished;
            EXPECT_THAT(read.Console, HasSubstr("they are put in place now"));
            EXPECT_EQ(FirstSamples(Load("old.sgy")), copied);
        } else {
            // Without a record the kill came before it was written or after it was removed, so the
            // dataset is wholly old or wholly new, and a mixture fails.
            EXPECT_THAT(FirstSamples(Load("old.sgy")), testing::AnyOf(earlier, copied));
        }
    }
    EXPECT_GE(kills, 3);
    // At least one kill must have left a record, or the branch that finishes a commit was never
    // tried.
    EXPECT_GE(finished, 1);
}
