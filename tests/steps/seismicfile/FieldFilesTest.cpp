/*
 * Runs whole jobs that write records to a folder of SEG-Y files or read such a folder back, and
 * checks the files, trace headers, console text and job result. A flow is chained from Input or
 * NewFlow with Then, started with Run or Collect, and can be changed with Set and run again on the
 * same job. Many input files come from the helpers SegyioFile and LaidOutSegy instead of an
 * export, so the import is also tested on files that the steps did not write. Later tests cover
 * what happens to existing files when a job fails, is stopped or meets a lock, and what an append
 * reports.
 */
#include "FileJob.h"
#include "base/OutputLock.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"

namespace {

// Exports and imports share this setting, so an import reads the folder that the export wrote. The
// token stands for the project's data folder.
const Settings FieldFolder = {{"Directory", "$$PROJECT$$/Field"}};

// Writes a file of one trace whose samples all have the same value, so a test can tell from the
// samples which file a record came from. The field record in the header is 7 for all these files,
// so a number taken from a file name cannot be confused with it.
void WriteShot(const FileJob& job, const QString& name, int samples, double value,
               const QByteArray& text = {})
{
    QDir(job.Path("")).mkpath("Field");
    SegyioFile{.Text = text,
               .Traces = {{.Words = {{SEGY_TR_FIELD_RECORD, 7}}, .Samples = std::vector(samples, value)}}}
        .Write(job.Path("Field/" + name));
}

} // namespace

TEST(FieldFiles, GoOutByNumberAndComeBackInOrder)
{
    TestData shots = FileJob::Gathers(6, 5);
    // Gives the six records different lengths. The last becomes empty and must produce no file,
    // which is why five files are expected.
    for (int record = 0; const int traces : {3, 5, 4, 5, 2, 0})
        shots.Records[record++].Resize(traces);
    // Indexes count from 0: this is the second trace of the third record. Its dead mark has to
    // survive the way out to a file and back.
    shots.Trace(2, 1).Header.Kill();

    FileJob job;
    QDir(job.Path("")).mkpath("Field");
    job.Input(shots)
        .Then<SbSegyFieldFilesExport>(FieldFolder)
        .Set(1325, {{"UseReceiversForName", false}, {"UseFieldFilesForName", true}});
    // The message names the output without a record number, though the files on disk are
    // FieldData_1.sgy to FieldData_5.sgy.
    EXPECT_THAT(RequireCompleted(job.Run()).Console,
                HasSubstr("SEGY Field Files export complete for: FieldData.sgy\n"));
    EXPECT_EQ(QDir(job.Path("Field")).entryList(QDir::Files).join(' '),
              "FieldData_1.sgy FieldData_2.sgy FieldData_3.sgy FieldData_4.sgy FieldData_5.sgy");

    // Names the third file, yet the same five records are expected as for the folder: a first file
    // selects its folder, not a place to start from.
    const Settings byFirstFile = {
        {"SelectInputDirectory", false}, {"SelectFirstInput", true}, {"FileName", "Field/FieldData_3.sgy"}};
    for (const Settings& settings : {FieldFolder, byFirstFile}) {
        job.NewFlow().Then<SbSegyFieldFiles>(settings);
        const JobOutput output = RequireCompleted(job.Collect(4));
        EXPECT_THAT(TraceCounts(output), ElementsAre(3, 5, 4, 5, 2));
        EXPECT_EQ(FirstSamples(output), FirstSamples(shots));
        EXPECT_EQ(output.Records.back().RecordNumber, 5);
        // The records differ in length, so this is the longest of 3, 5, 4, 5 and 2.
        EXPECT_EQ(output.Description.TracesPerRecord, 5);
        EXPECT_EQ(output.Description.Dimension, 2);
        EXPECT_TRUE(output.Trace(2, 1).IsDead());
    }
}

TEST(FieldFiles, TheExportWarnsOnceOfNamesThatRepeatAndNeedsAFolderThatItMakesIfMissing)
{
    FileJob job;
    // All three records get the same receiver location, and the names are built from it here, so
    // they collide. The number is written with six significant digits, which turns 1234567 into
    // 1.23457e+06.
    job.Input(FileJob::Gathers(3, 1).Change(
                  [](SeismicTrace& trace) { trace.Header.ReceiverLocation = 1234567; }))
        .Then<SbSegyFieldFilesExport>({{"Directory", "$$PROJECT$$"}});
    RequireCompleted(job.Run());
    // The second and third records both repeat the name, but one warning covers them.
    EXPECT_THAT(job.Console.Warnings(), testing::SizeIs(1));
    // Samples here start at 100 * record + trace, so 301 is trace 1 of record 3: the last record
    // written under a shared name is the one that stays.
    EXPECT_EQ(SegyioFile::Read(job.Path("FieldData_1.23457e+06.sgy")).Traces.at(0).Samples.at(0), 301);

    job.Flow.Set(1325, {{"Directory", ""}});
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, Not(HasSubstr("complete")));

    // Neither Missing nor Export exists, so both levels have to be created.
    job.Flow.Set(1325, {{"Directory", "$$PROJECT$$/Missing/Export"}});
    RequireCompleted(job.Run());
    EXPECT_TRUE(QFileInfo::exists(job.Path("Missing/Export/FieldData_1.23457e+06.sgy")));
}

TEST(FieldFiles, TakeTheFirstFilesLengthAndSuffix)
{
    FileJob job;
    // Capitals sort before small letters, so B.sgy is the first file and sets the length of 3
    // samples and the suffix. The suffix is matched without regard to case: a.SGY is read, while
    // d.segy and e.txt are left out.
    WriteShot(job, "B.sgy", 3, 1);
    WriteShot(job, "a.SGY", 2, 2);
    WriteShot(job, "c.sgy", 4, 3);
    WriteShot(job, "d.segy", 3, 4);
    WriteShot(job, "e.txt", 3, 5);
    job.NewFlow().Then<SbSegyFieldFiles>(FieldFolder);
    const JobOutput output = RequireCompleted(job.Collect(2));

    ASSERT_EQ(output.Records.size(), 3U);
    EXPECT_THAT(output.Samples(0), ElementsAre(1, 1, 1));
    // The file has 2 samples, so a zero fills the third. The file after it has 4 and loses its
    // last.
    EXPECT_THAT(output.Samples(1), ElementsAre(2, 2, 0));
    EXPECT_THAT(output.Samples(2), ElementsAre(3, 3, 3));
    for (const char* warning :
         {"Samples per trace is variable.", "other suffixes", "padded with zeros", "is more than"})
        EXPECT_EQ(job.Console.Warnings().filter(warning).size(), 1) << warning;

    // Nine bytes are too few for even the SEG-Y file headers, so the job must fail instead of
    // skipping the file.
    WriteFileBytes(job.Path("Field/c.sgy"), "cut short");
    EXPECT_TRUE(job.Run(2).Failed());
    job.Flow.Set(1322, {{"Directory", "$$PROJECT$$/Missing"}});
    EXPECT_THAT(job.Run().Console, HasSubstr("Missing is missing"));
}

TEST(FieldFiles, StampNumbersFromTheNameAndTheTextHeader)
{
    FileJob job;
    // The three files pair a name with a text header so that number and line are found, or not
    // found, independently of each other.
    WriteShot(job, "FFID_01234.sgy", 3, 1, "C 3 LINE   K11025");
    WriteShot(job, "L3_S45.sgy", 3, 1, "C 2 K11025");
    WriteShot(job, "shot12A.sgy", 3, 1, "C 3 LINE NONE");
    job.NewFlow()
        .Then<SbSegyFieldFiles>(FieldFolder)
        .Set(1322, {{"SetFFIDFromFilename", true}, {"SetLineNumberFromHeader", true}});
    const JobOutput output = RequireCompleted(job.Collect(2));

    // Expected field file and line for the files in name order. FFID_01234 drops its leading zero
    // and gives 1234, L3_S45 has two groups of digits and gives 0, and shot12A gives 12. The line
    // is 11025 from the LINE card, 1 where the text has no LINE card, and 0 where the card has no
    // number.
    for (int record = 0; const auto& [fieldFile, line] : {std::pair(1234, 11025), {0, 1}, {12, 0}}) {
        const TraceHeaderValues& header = output.Trace(record++).Header;
        // The field file number is also stamped as the source location, and the line goes to both
        // source and receiver.
        EXPECT_EQ(std::tuple(header.FieldFile, header.SourceLocation, header.SourceLine, header.ReceiverLine),
                  std::tuple(fieldFile, float(fieldFile), line, line));
    }
    EXPECT_THAT(output.Console,
                HasSubstr("Processing file FFID_01234.sgy Line number 11025 first trace FFID 1234 "));
}

TEST(FieldFiles, OnlyTheWrittenDirectoryHasTheToken)
{
    FileJob job;
    SbSegyFieldFiles step;
    step.SetProject(job.Project.Get());
    // SetParameters replaces the token by the real path, and GetParameters must put it back, so
    // that the stored parameters do not depend on where the project lies.
    step.SetParameters({{"Directory", "$$PROJECT$$/Line7"}});
    StepParameterList parameters;
    step.GetParameters(parameters);
    // The entry is found by its position, so a change in the order in which the step writes its
    // parameters breaks this check.
    EXPECT_EQ(parameters.at(1).Value.toString(), "$$PROJECT$$/Line7");
    EXPECT_EQ(step.FolderName, job.Path("Line7"));
    EXPECT_EQ(step.GetLabel(), ".../Line7");
}

namespace {

/// Every file of a folder, hidden ones too, with its contents; a link shows as where it leads.
QMap<QString, QByteArray> AllFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden is needed to see leftover temporary files, whose names begin with a dot. System makes
    // Qt list links whose target is gone, so a broken link shows up too.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        files[file.fileName()] =
            file.isSymLink() ? "-> " + file.symLinkTarget().toUtf8() : ReadFileBytes(file.filePath());
    return files;
}

} // namespace

TEST(FieldFiles, AreAllPutInPlaceOnlyWhenTheJobEndsWell)
{
    FileJob job;
    QDir(job.Path("")).mkpath("Field");
    QDir(job.Path("")).mkpath("Elsewhere");
    // The earlier files: record 1's in the folder, record 2's through a link into another folder.
    job.Project.Write("Seismic/Field/FieldData_1.sgy", "an earlier first file");
    job.Project.Write("Seismic/Elsewhere/second.sgy", "an earlier second file");
    // The export has to write through this link: the link itself must stay, and the new contents
    // must arrive in the other folder.
    ASSERT_TRUE(QFile::link(job.Path("Elsewhere/second.sgy"), job.Path("Field/FieldData_2.sgy")));
    // Taken after all the earlier files are in place and before any run. Both folders are
    // recorded, since writing through the link could change the second one.
    const auto before = AllFiles(job.Path("Field")), elsewhere = AllFiles(job.Path("Elsewhere"));

    // The probe stands before the export and can end the job between records. When record 3
    // reaches it, records 1 and 2 have already passed, so the export may have begun on files that
    // must not appear.
    job.Input(FileJob::Gathers(4, 3))
        .Then(Probe::SingleThreadCode)
        .Named("Gate")
        .Then<SbSegyFieldFilesExport>(FieldFolder)
        .Set(1325, {{"UseReceiversForName", false}, {"UseFieldFilesForName", true}});
    struct Ending
    {
        const char* Name;
        // Called when record 3 arrives at the probe. Returning false fails the job, while asking
        // for a stop and returning true ends it as stopped.
        std::function<bool(ProbeStep&)> AtRecordThree;
        JobResult Result;
    };
    const Ending endings[] = {
        {"a failure", [](ProbeStep&) { return false; }, JobResult::Failed},
        {"a stop",
         [](ProbeStep& step) {
             step.RequestStop();
             return true;
         },
         JobResult::Stopped},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.Name);
        // This lambda refers to the loop's current ending, so it is good for this pass only. It is
        // replaced below before the job runs again.
        job.Probes.React = [&](ProbeStep& step, const QString& event) {
            return event != "record" || step.CurrentRecordNumber() != 3 || ending.AtRecordThree(step);
        };
        const JobOutput output = job.Run();
        EXPECT_EQ(output.Result, ending.Result) << output.Console;
        EXPECT_THAT(output.Console, Not(HasSubstr("complete for")));
        // The comparison takes in hidden files, so it also fails if the ended job leaves a
        // temporary file behind.
        EXPECT_EQ(AllFiles(job.Path("Field")), before);
        EXPECT_EQ(AllFiles(job.Path("Elsewhere")), elsewhere);
    }

    // What a killed job left goes with the next job that writes the files.
    job.Project.Write("Seismic/Field/.FieldData_3.sgy.sbtmp-k1ll3d.part", "a killed job's record");
    // Leftovers can be nested: this is a temporary file made while writing another temporary file,
    // and the next one is that file's lock. Both belong to record 4, so the run must clear them.
    job.Project.Write("Seismic/Field/..FieldData_4.sgy.sbtmp-k1ll3d.part.sbtmp-wr1t3r.part", "its writer's");
    job.Project.Write("Seismic/Field/..FieldData_4.sgy.sbtmp-k1ll3d.part.lock", "12345");
    // Shares the beginning FieldData_4 with a file that this job writes, but belongs to record 40,
    // which it does not. It must survive, so leftovers have to be matched by the whole file name.
    job.Project.Write("Seismic/Field/.FieldData_40.sgy.sbtmp-k1ll3d.part", "another record's");
    job.Probes.React = [](ProbeStep&, const QString&) { return true; };
    RequireCompleted(job.Run());
    // The dot sorts before letters, so the leftover of record 40 comes first, followed by the four
    // files of this job.
    EXPECT_EQ(QDir(job.Path("Field")).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' '),
              ".FieldData_40.sgy.sbtmp-k1ll3d.part FieldData_1.sgy FieldData_2.sgy FieldData_3.sgy "
              "FieldData_4.sgy");
    EXPECT_TRUE(QFileInfo(job.Path("Field/FieldData_2.sgy")).isSymLink());
    // Reads the first sample of the second trace in each file, for instance 302 in the file of
    // record 3. This also proves that the earlier texts in files 1 and 2 are gone.
    for (int record = 1; record <= 4; ++record)
        EXPECT_EQ(SegyioFile::Read(job.Path(QString("Field/FieldData_%1.sgy").arg(record)))
                      .Traces.at(1)
                      .Samples.at(0),
                  100 * record + 2);
    // The three traces of record 2 have reached the file behind the link.
    EXPECT_EQ(SegyioFile::Read(job.Path("Elsewhere/second.sgy")).Traces.size(), 3U);
}

TEST(FieldFiles, AnExportThatAnotherJobIsWritingIsRefused)
{
    FileJob job;
    QDir(job.Path("")).mkpath("Field");
    job.Input(FileJob::Gathers(2, 3)).Then<SbSegyFieldFilesExport>(FieldFolder);
    // The lock is taken on the name without a record number, so one lock stands for the whole set
    // of files. It has to stay in scope while the job runs.
    const OutputLock other(job.Path("Field/FieldData.sgy"));
    ASSERT_TRUE(other.IsHeld());
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("another job"));
    EXPECT_THAT(output.Console,
                HasSubstr("is writing output " + job.Path("Field/FieldData.sgy").toStdString()));
    // QDir::Files alone leaves out hidden files, so this says that no record file was written and
    // nothing about hidden ones.
    EXPECT_THAT(QDir(job.Path("Field")).entryList(QDir::Files), testing::IsEmpty());
}

TEST(FieldFiles, GiveAnOutputThatAsksForItTheFullInputHeader)
{
    FileJob job;
    QDir(job.Path("")).mkpath("Field");
    // The word for traces in the ensemble is set to 41 and 42 although each file has one trace. A
    // value counted afresh by the output could therefore not pass for the copied one.
    for (const int shot : {1, 2}) {
        SegyioFile{.Traces = {{.Words = {{SEGY_TR_FIELD_RECORD, shot},
                                         {SEGY_TR_NUM_IN_ENSEMBLE, 40 + shot},
                                         {SEGY_TR_DATA_USE, 2}},
                               .Samples = std::vector(5, 1.0)}}}
            .Write(job.Path(QString("Field/shot%1.sgy").arg(shot)));
    }
    // Both passes write line.sgy. Without the option the two words come out as 0. With it they are
    // those of the input: 41 and 2 for the first shot, 42 and 2 for the second.
    for (const bool full : {false, true}) {
        job.NewFlow()
            .Then<SbSegyFieldFiles>(FieldFolder)
            .Then<SbSeismicFile>({{"FileName", "line.sgy"}, {"ExportFullInputHeader", full}});
        RequireCompleted(job.Run(2));
        const SegyioFile line = SegyioFile::Read(job.Path("line.sgy"));
        ASSERT_EQ(line.Traces.size(), 2U);
        for (int shot = 1; const SegyioTrace& trace : line.Traces) {
            EXPECT_EQ(trace.Word(SEGY_TR_NUM_IN_ENSEMBLE), full ? 40 + shot : 0);
            EXPECT_EQ(trace.Word(SEGY_TR_DATA_USE), full ? 2 : 0);
            ++shot;
        }
    }
}

TEST(FieldFiles, SayOnceThatTheirTextHeadersAreNotInTheCodeOfTheLayout)
{
    FileJob job;
    QDir(job.Path("")).mkpath("Field");
    // All three files have the same fault in their text, so a warning given per file would be
    // counted three times below.
    for (const int shot : {1, 2, 3})
        LaidOutSegy{.Text = "C 1 SHOT", .AsciiText = true, .Traces = RisingTraces(2, 5, shot, 10, 0)}.Write(
            job.Path(QString("Field/shot%1.sgy").arg(shot)));
    job.NewFlow().Then<SbSegyFieldFiles>(FieldFolder);
    const JobOutput output = RequireCompleted(job.Collect(2));
    EXPECT_EQ(output.Records.size(), 3U);
    EXPECT_EQ(job.Console.Warnings().filter("the text header is in ASCII").size(), 1) << output.Console;
}

// An import that appends says what the real-time input says: each record of a field file that the dataset
// holds already, and a file cut short once, with the whole traces it holds and those that it declares.
TEST(FieldFiles, AnImportThatAppendsNamesAShotThatTheDatasetHoldsAndACutFileOnce)
{
    FileJob job;
    QDir(job.Path("")).mkpath("Field");
    QDir(job.Path("")).mkpath("Again");
    // Writes one shot whose binary header declares a number of traces that may differ from the
    // number really written. Bytes 3213 and 3214 of a SEG-Y file hold the data traces per
    // ensemble.
    const auto shot = [&](const QString& path, int fieldFile, int traces, int declared) {
        LaidOutSegy{.BinaryWords = {{3213, 2, declared}}, .Traces = RisingTraces(traces, 5, fieldFile, 10, 0)}
            .Write(job.Path(path));
    };
    shot("Field/shot1100.sgy", 1100, 12, 12);
    shot("Field/shot1101.sgy", 1101, 12, 12);
    const auto importing = [&](const char* folder, bool appends) {
        job.NewFlow()
            .Then<SbSegyFieldFiles>({{"Directory", QString("$$PROJECT$$/") + folder}})
            .Then<SbSeismicFile>({{"FileName", "line.sgy"}, {"AppendOutput", appends}});
        return RequireCompleted(job.Run(2));
    };
    // Starts line.sgy afresh with shots 1100 and 1101. Both are complete and new, so nothing may
    // be said.
    JobOutput output = importing("Field", false);
    EXPECT_THAT(job.Console.Warnings(), testing::IsEmpty()) << output.Console;

    // A copy of field file 1100, and a shot that its recorder left with 10 of its 12 traces.
    QFile::copy(job.Path("Field/shot1100.sgy"), job.Path("Again/a1100.sgy"));
    shot("Again/b1102.sgy", 1102, 10, 12);
    QFile cut(job.Path("Again/b1102.sgy"));
    // Adds the beginning of an eleventh trace. A trace here takes 240 bytes of header and 5
    // samples of 4 bytes, 260 in all, so 100 bytes end inside it.
    ASSERT_TRUE(cut.open(QIODevice::Append) && cut.write(QByteArray(100, '\0')) == 100);
    cut.close();
    output = importing("Again", true);
    const QStringList warnings = job.Console.Warnings();
    EXPECT_EQ(
        warnings.filter("line.sgy already holds field file 1100: the record of it is appended again.").size(),
        1)
        << output.Console;
    // Counts the phrase without a number, so a warning that wrongly names shot 1102 as well would
    // be noticed.
    EXPECT_EQ(warnings.filter("already holds").size(), 1) << output.Console;
    EXPECT_EQ(warnings
                  .filter("b1102.sgy is cut short: it holds 10 whole traces of the 12 data traces that its "
                          "binary header declares, and ends 100 bytes into trace 11 of 260 bytes. Its "
                          "record holds the 10 whole traces")
                  .size(),
              1)
        << output.Console;
    // Two records were there and two are appended, but the total is 3: it matches the different
    // field files 1100, 1101 and 1102, the copy of 1100 being counted with its original.
    EXPECT_THAT(output.Console,
                HasSubstr("line.sgy holds 3 records; the job appended 2 records to it, 1 of the "
                          "job's 2 records is of a field file that it held already"));

    // The SEG-Y import of the same files says the same.
    for (const char* name : {"a1100.sgy", "b1102.sgy"}) {
        Settings settings = ShotByShotImport(QString("Again/") + name);
        settings.push_back({"Dimension", 2});
        job.NewFlow().Then<SbSegyImport>(settings).Then<SbSeismicFile>(
            {{"FileName", "line.sgy"}, {"AppendOutput", true}});
        output = RequireCompleted(job.Run(2));
        // After the append above, line.sgy holds 1102 as well as 1100, so each of the two files
        // now repeats a field file. The cut file alone also gets the other warning.
        EXPECT_EQ(job.Console.Warnings().filter("already holds field file").size(), 1) << output.Console;
        EXPECT_EQ(job.Console.Warnings().filter("is cut short").size(), name[0] == 'b' ? 1 : 0)
            << output.Console;
    }
}

// An append onto a dataset indexed by bin, where the index cannot be searched by field file, names a shot
// that the dataset holds already from the lists of the field files of the import's rows and of its runs,
// merged or not, on one thread as on several.
TEST(FieldFiles, AnAppendByBinNamesAShotThatTheImportOrAMergedRunHolds)
{
    // Sorting by line and then location, with a new record at each change of location, makes a
    // record a bin instead of a shot.
    const Settings byBin{{"PrimarySortKey", TraceHeaderKey::CmpLine},
                         {"SecondarySortKey", TraceHeaderKey::CmpLocation},
                         {"RecordKey", RecordFlag::OnSecondary}};
    // Shots of one channel on one line, whose bins are those of the shots before: each record is a bin,
    // and each shot's trace one of them.
    const auto putShots = [](const QString& path, std::initializer_list<int> fieldFiles) {
        LaidOutSegy file;
        for (const int fieldFile : fieldFiles)
            for (LaidOutTrace& trace : RisingTraces(1, 20, fieldFile, 100, fieldFile)) {
                trace.CmpLine = 1;
                // Spreads the shots over five bins that later shots reuse: shots 1, 6, 11, 16 and
                // 21 all fall in bin 2, and shot 3 in bin 4.
                trace.CmpLocation = fieldFile % 5 + 1;
                file.Traces.push_back(std::move(trace));
            }
        file.Write(path);
    };
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // A new job for each thread count, so the second pass does not find the dataset and runs
        // of the first.
        FileJob job;
        // Imports a file by bin, appends it to bins.sgy if asked, and returns the different
        // warnings about field files already held, sorted. Without the append the flow is the
        // import alone, which is how bins.sgy itself is taken in.
        const auto importing = [&](const char* name, bool appends) {
            Settings settings = byBin;
            settings.push_back({"FileName", name});
            FlowBuilder& flow = job.NewFlow().Then<SbSegyImport>(settings);
            if (appends)
                flow.Then<SbSeismicFile>({{"FileName", "bins.sgy"}, {"AppendOutput", true}});
            // Drops the messages of earlier runs, so that the list holds what this run says.
            job.Console.Clear();
            RequireCompleted(job.Run(threads));
            // Each record of the shot is named, a bin of it each.
            QStringList named = job.Console.Warnings().filter("already holds field file");
            named.removeDuplicates();
            // The order is that of text, not of numbers, so 16 comes before 3 in the lists
            // expected below.
            named.sort();
            return named;
        };
        putShots(job.Path("bins.sgy"), {1, 2, 3, 4, 5, 6});
        EXPECT_THAT(importing("bins.sgy", false), testing::IsEmpty());
        // Four tapes: the fourth run merges the four.
        for (const int first : {11, 13, 15, 17}) {
            // The eight shots 11 to 18 are all new, so none of the four appends may name one. The
            // tape file is overwritten each time.
            putShots(job.Path("tape.sgy"), {first, first + 1});
            EXPECT_THAT(importing("tape.sgy", true), testing::IsEmpty()) << first;
        }
        {
            // The block ends the life of the opened dataset before the next import appends to the
            // same file.
            RecordingConsole console;
            const SegyData data(&console, job.Path("bins.sgy"), IndexMode::FullRead);
            ASSERT_TRUE(data.IsValid()) << console.Text();
            // Confirms what the test depends on: the index is not in order of field file, so a
            // held shot has to be found in another way.
            EXPECT_FALSE(data.Index()->IsFileOrderFirstBy(TraceHeaderKey::FieldFile));
        }
        // Shot 3 of the import, shot 16 of the merged run, and a new one.
        putShots(job.Path("tape.sgy"), {3, 16, 21});
        EXPECT_EQ(importing("tape.sgy", true),
                  QStringList({"bins.sgy already holds field file 16: the record of it is appended again.",
                               "bins.sgy already holds field file 3: the record of it is appended again."}));
        // The next append holds those and shot 21 too.
        putShots(job.Path("tape.sgy"), {21, 22});
        // Shot 21 was new in the append before and is held now, while 22 is new, so the list of
        // field files must have grown with that append.
        EXPECT_EQ(importing("tape.sgy", true),
                  QStringList({"bins.sgy already holds field file 21: the record of it is appended again."}));
        // A new shot of three channels lies in three bins, records of the append that share it: nothing is
        // named, until it comes again.
        LaidOutSegy spread;
        // One shot, 31, with three traces that the loop puts into bins 1, 2 and 3. Comparing the
        // records of an append with each other would wrongly report it at its first import.
        spread.Traces = RisingTraces(3, 20, 31, 100, 31);
        for (int channel = 0; LaidOutTrace & trace : spread.Traces) {
            trace.CmpLine = 1;
            trace.CmpLocation = ++channel;
        }
        spread.Write(job.Path("tape.sgy"));
        EXPECT_THAT(importing("tape.sgy", true), testing::IsEmpty());
        // The same tape again: the shot is now held. Its three bins may each bring the warning,
        // which the removal of duplicates reduces to one line.
        EXPECT_EQ(importing("tape.sgy", true),
                  QStringList({"bins.sgy already holds field file 31: the record of it is appended again."}));
    }
}
