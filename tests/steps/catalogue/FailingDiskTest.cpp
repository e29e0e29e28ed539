// Every writer on a disk that fails: each write, flush, seek and close of a job's files fails in turn.
// Whatever fails, the job fails and says which file and why, writes no end-of-job product after it, and
// leaves each file that it saves whole as it was; the next run that writes the same files succeeds.
#include "support/core/FailingDisk.h"

#include "engine/XmlFlow.h"
#include "steps/noise/SbDomFreqEdit.h"
#include "steps/seismicfile/SbSegyFieldFilesExport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/cards/CardFiles.h"
#include "support/cards/FlexFileAt.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/geometry/FlexLocations.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gmock/gmock.h>

#include <functional>

using testing::HasSubstr;
using testing::Not;

namespace {

// A bound on the faults tried, so that an operation that makes another call in every run cannot
// keep the loop going for ever. Reaching it counts as a test failure.
constexpr int MostCalls = 5000;

/// Runs `operation` with call k failing, for k = 1, 2, ..., until a run makes fewer calls than k, and
/// hands each failed run to `check`. Gives the number of faults tried.
int ForEveryFault(const QString& folder, const std::function<void()>& operation,
                  const std::function<void(int k, const std::string& call)>& check)
{
    // An operation that makes 12 calls is run 13 times: calls 1 to 12 fail in turn, the run for k
    // = 13 meets no fault, and the result is 12. That last run is a clean one, so what the
    // operation stored in the caller's variables then describes a success; the tests read it after
    // the loop.
    for (int k = 1; k < MostCalls; ++k) {
        bool failed = false;
        {
            // The disk fails calls only while this object lives. The inner block ends it before
            // `check` runs, so that the files which `check` reads or restores meet no fault.
            const FailingDisk disk(folder, k);
            operation();
            // Asked before the block ends, while the disk still exists.
            failed = disk.Failed();
        }
        if (!failed)
            return k - 1;
        check(k, FailingDisk::FailedCall());
    }
    ADD_FAILURE() << "more than " << MostCalls << " calls";
    return MostCalls;
}

/// Every file below the folder with its contents.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    // Keyed by file name, so two snapshots are equal only where the same names hold the same
    // bytes. The listing does not go into subfolders, and it leaves out hidden files, such as lock
    // files whose names begin with a dot; a check for leftovers has to ask for QDir::Hidden
    // itself.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = ReadFileBytes(folder + '/' + name);
    return files;
}

TestData Gathers()
{
    // Each sample depends on its field file, channel and time: field file 2, channel 3 gives 203
    // plus the time. A record or trace written in the wrong place therefore shows in the samples.
    TestData data = MakeGathers({.Records = 4, .Traces = 3, .Samples = 20},
                                [](const TraceHeaderValues& header, double time) {
                                    return 100 * header.FieldFile + header.Channel + time;
                                });
    data.Description.SampleFormatCode = SampleFormat::IeeeFloat;
    return data;
}

} // namespace

TEST(FailingDisk, ADatasetIsNeverTakenForWholeAfterAFailedWrite)
{
    TestJob job;
    const QString seismic = job.Project.Path("Seismic");
    job.Input(Gathers()).Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const TestData expected = Gathers();

    JobOutput output;
    const int faults = ForEveryFault(
        seismic,
        [&] {
            // Every run starts without an output. A run whose fault hit the lock file completes
            // and leaves both files, and the checks for their absence in the next run would
            // otherwise find those.
            QFile::remove(seismic + "/out.sgy");
            QFile::remove(seismic + "/out.indx");
            output = job.Run(2);
        },
        [&](int k, const std::string& call) {
            SCOPED_TRACE(testing::Message() << "call " << k << ", " << call);
            // The lock file only says who holds the output; the lock itself takes no write.
            if (call.find(".out.sgy.lock") != std::string::npos) {
                EXPECT_TRUE(output.Completed()) << output.Console;
                // The remaining checks describe a failed job; after a fault in the lock file the
                // dataset is rightly there.
                return;
            }
            EXPECT_TRUE(output.Failed());
            // The stem alone matches both out.sgy and out.indx, as the fault may strike either
            // file.
            EXPECT_THAT(output.Console, HasSubstr("out."));
            EXPECT_THAT(output.Console, HasSubstr("No space left on device"));
            EXPECT_THAT(output.Console, Not(HasSubstr("Processing complete")));
            EXPECT_FALSE(QFile::exists(seismic + "/out.indx")) << "an index marks a dataset as whole";
            EXPECT_FALSE(QFile::exists(seismic + "/out.sgy")) << "a new output is whole or absent";
            // The left side counts hidden files and the snapshot does not, so the two are equal
            // only when no hidden file remains.
            EXPECT_EQ(QDir(seismic).entryList(QDir::Files | QDir::Hidden).size(), Snapshot(seismic).size())
                << "no temporary file stays";
        });
    // If the disk caught no calls, the loop would return 0 without a single check and the test
    // would pass on nothing; the lower bound rules that out.
    EXPECT_GT(faults, 5);
    // `output` now comes from the run without a fault, which directly follows a failed one: what a
    // failed job leaves behind must not block the next.
    ASSERT_TRUE(output.Completed()) << output.Console;
    const TestData written = ReadDataset(job.Project, "out.sgy");
    // Fatal, because the loop below indexes the records of both datasets by the same number.
    ASSERT_EQ(written.Records.size(), expected.Records.size());
    for (std::size_t record = 0; record < expected.Records.size(); ++record)
        EXPECT_EQ(written.Samples(static_cast<int>(record), 2),
                  expected.Samples(static_cast<int>(record), 2));
}

TEST(FailingDisk, FieldFilesAreAllPutInPlaceOrNoneIs)
{
    TestJob job;
    const QString field = job.Project.Path("Seismic/Field");
    QDir().mkpath(field);
    // The project placeholder stands for the folder that holds Seismic data here: the files
    // written under it are the ones found in `field`.
    const Settings byFieldFile{
        {"Directory", "$$PROJECT$$/Field"}, {"UseReceiversForName", false}, {"UseFieldFilesForName", true}};
    TestData earlierData = Gathers();
    // The first sample of every trace differs from that of the later job, so a file of the later
    // job put in place too early differs in its bytes from the earlier one.
    earlierData.Change([](SeismicTrace& trace) { trace.Samples()[0] = -1; });
    job.Input(earlierData).Then<SbSegyFieldFilesExport>(byFieldFile);
    ASSERT_TRUE(job.Run().Completed());
    const auto earlier = Snapshot(field);
    // One file for each of the four records. Several files are what gives the test its point: a
    // fault at the last must also leave the first three as they were.
    ASSERT_EQ(earlier.size(), 4);
    // For the runs that complete in spite of their fault: they replace the files, and the next
    // fault is again judged against `earlier`.
    const auto restore = [&] {
        for (auto file = earlier.begin(); file != earlier.end(); ++file)
            WriteFileBytes(field + '/' + file.key(), file.value());
    };

    job.Input(Gathers()).Then<SbSegyFieldFilesExport>(byFieldFile);
    JobOutput output;
    const int faults = ForEveryFault(
        field, [&] { output = job.Run(); },
        [&](int k, const std::string& call) {
            SCOPED_TRACE(testing::Message() << "call " << k << ", " << call);
            // A claim's lock file only names the process that holds it: a fault there is harmless.
            if (call.find(".lock") != std::string::npos) {
                EXPECT_TRUE(output.Completed()) << output.Console;
                restore();
                return;
            }
            EXPECT_TRUE(output.Failed());
            EXPECT_THAT(output.Console, HasSubstr("FieldData_"));
            EXPECT_THAT(output.Console, HasSubstr("No space left on device"));
            EXPECT_THAT(output.Console, Not(HasSubstr("complete for")));
            // Compares the whole set at once, so one replaced file among three old ones fails, as
            // does an additional one.
            EXPECT_EQ(Snapshot(field), earlier);
            // The snapshot does not see hidden files, so temporary files are looked for by the
            // mark in their names.
            EXPECT_THAT(QDir(field).entryList(QDir::Files | QDir::Hidden).filter(".sbtmp-"),
                        testing::IsEmpty());
        });
    // More than two calls for each of the four files on average.
    EXPECT_GT(faults, 8);
    ASSERT_TRUE(output.Completed()) << output.Console;
    // The clean run did replace the files; without this, a job that wrote nothing would pass the
    // comparisons above.
    EXPECT_NE(Snapshot(field), earlier);
}

TEST(FailingDisk, AReportIsWrittenWholeOrNotAtAll)
{
    TestJob job;
    const QString reports = job.Project.Path("Report");
    // The report starts with known text, so the checks can tell an untouched file from a missing,
    // cut or new one.
    job.Project.Write("Report/edits.txt", "the report of an earlier job\n");
    job.Input(Gathers()).Then<SbDomFreqEdit>(
        {{"FileName", "edits.txt"},
         {"SignalWindowStart1", 0},
         {"SignalWindowEnd1", 40},
         {"SignalOffsetStart1", 0},
         {"SignalOffsetEnd1", 0},
         {"MinDomFrequency1", 5},
         {"MaxDomFrequency1", 100},
         {"OutputHeader1", static_cast<int>(TraceHeaderKey::UserDefined2)}});
    const auto before = Snapshot(reports);

    JobOutput output;
    ForEveryFault(
        reports, [&] { output = job.Run(2); },
        [&](int k, const std::string& call) {
            SCOPED_TRACE(testing::Message() << "call " << k << ", " << call);
            // Runs when this lambda is left, by the early return as well as at its end, and so
            // after the comparison with `before`. The next run finds the earlier report again
            // whatever this one did.
            const auto restore =
                qScopeGuard([&] { job.Project.Write("Report/edits.txt", "the report of an earlier job\n"); });
            // The job claims the report as it claims a dataset: the lock file only says who holds it.
            if (call.find(".edits.txt.lock") != std::string::npos) {
                EXPECT_TRUE(output.Completed()) << output.Console;
                return;
            }
            EXPECT_TRUE(output.Failed());
            EXPECT_THAT(output.Console, HasSubstr("edits.txt"));
            EXPECT_THAT(output.Console, HasSubstr("No space left on device"));
            EXPECT_EQ(Snapshot(reports), before);
        });
    ASSERT_TRUE(output.Completed()) << output.Console;
    // Shows that the job writes to this folder at all, which the loop, whose count is not looked
    // at here, does not.
    EXPECT_NE(Snapshot(reports), before);
}

namespace {

// One kind of card for the loop of the test: its file's contents and a way to open it, with the
// concrete class hidden behind the base class.
struct SavedCard
{
    // Also the name of the file in the scratch folder, and so the text that an error about it must
    // contain.
    const char* Name;
    QByteArray File;
    // The caller owns the card. The console is passed as a plain pointer and has to outlive it.
    std::function<std::unique_ptr<KajCardData>(VokConsole*, const QString&)> Make;
};

// The card's class lives on only inside the lambda, whose pointer converts to one to the base
// class. That lets cards of different classes stand in one array.
template <class Card>
SavedCard KindOf(const char* name, const QByteArray& file)
{
    return {name, file,
            [](VokConsole* console, const QString& path) { return std::make_unique<Card>(console, path); }};
}

} // namespace

TEST(FailingDisk, ACardThatCannotBeSavedKeepsItsFileAsItWas)
{
    // The first line counts the blocks that follow, and the second number of a block's heading
    // counts its rows: "1 2" has two rows, "7 1" has one. Values start every 10 columns, so the
    // padding spaces matter.
    const QByteArray stations = "2\n"
                                "1         2        \n"
                                "100       -12.25    1234567.8 7654321.2\n"
                                "1234567   0.50      500.25    -20.00   \n"
                                "7         1        \n"
                                "100       3.00      0.00      0.00     \n";
    // The velocity and the mute card share this body and differ in their heads.
    const QByteArray functions = "1\n1         100       2        1234567.8 7654321.2\n"
                                 "500.00    1500.25  \n1500.50   2500.00  \n";
    const SavedCard kinds[] = {
        KindOf<VelocityFunction>("velocity",
                                 CardHead("13 KAJ 3.0 Interval Velocity File", "CMP") + functions),
        KindOf<EarlyMuteCard>("mute", CardHead("4 KAJ 3.0 Early Mute File", "CMP") + functions),
        KindOf<ReceiverStaticCard>("statics", "2 KAJ 3.0 Receiver Statics File\n" + stations),
        KindOf<GainCurve>("gains", "20 KAJ 3.0 Gains File\n1\n1         100       1        \n"
                                   "0.00      -6.50    \n"),
    };
    const ScratchFolder folder;
    for (const SavedCard& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        const QString path = folder.Write(kind.Name, kind.File);
        // Declared before the card, so it is destroyed after it.
        RecordingConsole console;
        const std::unique_ptr<KajCardData> card = kind.Make(&console, path);
        ASSERT_TRUE(card->Load(CardAccess::Edit)) << console.Text();
        card->CurrentRow = 0;
        // Changes the card after loading, so that a save has something new to write; an unchanged
        // card could leave the same bytes, and an overwritten file would look like a kept one. It
        // is done once, outside the loop.
        card->AddFunction();

        bool saved = false;
        ForEveryFault(
            folder.Path(), [&] { saved = card->SaveWithBackup(); },
            [&](int k, const std::string& call) {
                SCOPED_TRACE(testing::Message() << "call " << k << ", " << call);
                EXPECT_FALSE(saved);
                EXPECT_THAT(console.ErrorText(), HasSubstr(kind.Name));
                EXPECT_EQ(folder.Read(kind.Name), kind.File);
            });
        EXPECT_TRUE(saved) << console.Text();
        EXPECT_NE(folder.Read(kind.Name), kind.File);
    }
}

TEST(FailingDisk, ProjectSurveyAndFlowFilesAreReplacedWholeOrNotAtAll)
{
    TestJob job;
    SaveDataset(job.Project, "in.sgy", Gathers());
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString flowPath = job.SaveFlow();
    KajProject& project = *job.Project.Get();
    // In the order of `saves`: one index picks a save and the folder whose files it may touch.
    const QString folders[] = {QFileInfo(project.ProjectFile).path(),
                               QFileInfo(project.GetSurveyFile()).path(), QFileInfo(flowPath).path()};
    // The saves report in different ways; wrapped as FileResult, they can go through one loop.
    const std::function<FileResult()> saves[] = {
        [&] { return project.Save(); },
        [&] { return project.SaveSurvey(); },
        [&] {
            XmlFlow read(&job.Console, job.Flow.Registry, flowPath);
            read.ItsProject = &project;
            // A fault that makes the reading fail counts as a failed save too, and nothing has
            // been written by then.
            if (!read.ReadFlow())
                return FileResult::Failure("unreadable");
            // Written through a second object on the same path, while `read`, which supplies the
            // steps, is still alive.
            return XmlFlow(flowPath).WriteFlow(read.GetSteps()) ? FileResult{}
                                                                : FileResult::Failure("not saved");
        },
    };
    // The project in memory now differs from its file, so a project file replaced by a failed save
    // would differ from the snapshot.
    project.Name += " renamed";
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // Taken anew for each save, since the one before it ended with a successful run that may
        // have changed a folder they share.
        const auto before = Snapshot(folders[which]);
        FileResult result;
        const int faults = ForEveryFault(
            folders[which], [&] { result = saves[which](); },
            [&](int k, const std::string& call) {
                SCOPED_TRACE(testing::Message() << "call " << k << ", " << call);
                EXPECT_FALSE(result.Succeeded);
                EXPECT_EQ(Snapshot(folders[which]), before);
            });
        EXPECT_GT(faults, 0);
        EXPECT_TRUE(result.Succeeded) << result.Reason.toStdString() << job.Console.Text();
    }
}

TEST(FailingDisk, AFlexFileThatCannotBeWrittenFailsAndItsFoldFileKeepsTheOldOne)
{
    const ScratchFolder folder;
    const FlexFileInfo grid{.SurveyDimension = 3,
                            .OriginEasting = 1000,
                            .OriginNorthing = 2000,
                            .InlineCosine = 1,
                            .FirstInline = 1,
                            .FirstCrossline = 1,
                            .InlineBinSize = 25,
                            .CrosslineBinSize = 25,
                            .InlineIncrement = 1,
                            .CrosslineIncrement = 1};
    std::vector<FlexRecord> records;
    for (int trace = 1; trace <= 6; ++trace)
        records.push_back({.TraceId = trace,
                           .CmpLine = 1 + trace % 2,
                           .CmpLocation = 1,
                           .BinLine = 1 + trace % 2,
                           .BinLocation = 1,
                           .Offset = 100,
                           .FieldFileId = 1});

    FlexFileAt flex;
    flex.Path = folder.Path("survey.flex");
    // Closes what an earlier attempt left open, then stops at the first step that fails. CloseFile
    // belongs to the result, because data still in a buffer may fail to reach the disk only then.
    const auto write = [&](std::span<const FlexRecord> written) {
        flex.CloseStream();
        return flex.OpenFile() && flex.WriteFileInfo(grid) && flex.WriteRecords(written) && flex.CloseFile();
    };
    // The first two records make the earlier file; the runs below write all six, so old and new
    // contents cannot be equal.
    ASSERT_TRUE(write(std::span(records).first(2))) << flex.Console.Text();
    const QByteArray earlier = folder.Read("survey.flex");
    for (const bool appends : {false, true}) {
        SCOPED_TRACE(appends ? "appending" : "a new file");
        bool written = false;
        ForEveryFault(
            folder.Path(),
            [&] {
                // Set before `write` opens the file, and left at this value after the loop.
                flex.AppendOutput = appends;
                written = write(records);
                // As the job does when it fails.
                if (!written)
                    flex.CloseStream();
            },
            [&](int k, const std::string& call) {
                SCOPED_TRACE(testing::Message() << "call " << k << ", " << call);
                // The claim's lock file only names the process that holds it: a fault there is harmless.
                if (call.find(".survey.flex.lock") != std::string::npos) {
                    // A fatal check inside a lambda leaves only the lambda, so the loop over the
                    // faults goes on.
                    ASSERT_TRUE(written) << flex.Console.Text();
                    WriteFileBytes(flex.Path, earlier);
                    return;
                }
                // An append that cannot read the file that it is to add to keeps that aside and begins anew.
                if (appends && written) {
                    // Such a run succeeds although a call failed: the old contents must then be
                    // found whole in the copy, and the flex file is put back for the next fault.
                    EXPECT_TRUE(folder.Read("survey.flex_copy") == earlier);
                    WriteFileBytes(flex.Path, earlier);
                    return;
                }
                EXPECT_FALSE(written);
                EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("survey.flex"));
                // Compared inside EXPECT_TRUE, so that a mismatch does not print the binary
                // contents of both files.
                EXPECT_TRUE(folder.Read("survey.flex") == earlier);
                EXPECT_THAT(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).filter(".sbtmp-"),
                            testing::IsEmpty());
            });
        ASSERT_TRUE(written) << flex.Console.Text();
        // Holds in both modes: six records in place of two, or six added to them.
        EXPECT_NE(folder.Read("survey.flex"), earlier);
        flex.CloseStream();
        // After the first pass this puts the two-record file back, which is what the appending
        // pass starts from and is compared with.
        ASSERT_TRUE(write(std::span(records).first(2)));
    }

    // Plain text that no fold file would hold, so any write to the file shows.
    const QString fold = folder.Write("survey.fold", "an earlier fold file");
    const FoldFileSettings settings{.UseFlex = false,
                                    .MaximumFold = 0,
                                    .FirstFoldFileLine = 1,
                                    .LastFoldFileLine = 2,
                                    .FoldLineStep = 1,
                                    .FirstFoldFileLocation = 1,
                                    .LastFoldFileLocation = 1,
                                    .FoldLocationStep = 1};
    ForEveryFault(
        folder.Path(),
        [&] {
            // Without this, the error of an earlier fault would still be in the console and
            // satisfy the check for the current one.
            flex.Console.Clear();
            // The outcome is judged by the console and the file, not by a returned value.
            flex.MakeFoldFile(fold, settings);
        },
        [&](int k, const std::string& call) {
            SCOPED_TRACE(testing::Message() << "call " << k << ", " << call);
            EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("survey.fold"));
            EXPECT_EQ(folder.Read("survey.fold"), "an earlier fold file");
        });
    // The last run, without a fault, did replace the file, so the comparisons in the loop were
    // made on a job that writes it.
    EXPECT_NE(folder.Read("survey.fold"), "an earlier fold file");
}
