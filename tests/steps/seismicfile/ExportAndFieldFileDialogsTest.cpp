/*
 * Opens the parameter dialogs of the SEG-Y export, field-file export and field-file input steps,
 * works them with a scripted driver, and compares what the dialog shows with what the step holds
 * once it has closed. A test puts its files into a FileJob, binds the step to that job with
 * Prepare, then calls Edit with a lambda that plays the user. File choosers are answered by
 * ScriptedPrompts: a path queued in Paths is the next answer, and with none queued the chooser
 * counts as cancelled. Reopening the same step shows that the dialog loads its state from the
 * step's members.
 */
#include "FileJob.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "voklib/segy/SegyIndex.h"

#include <QLineEdit>
#include <QTextEdit>

namespace {

// The dialog shows this in place of the format's name. It is a message and must not reach the
// step: tests below press Ok with it showing and still expect FormatName to be "missing.xml".
constexpr const char* MissingFormatText = "Selected file does not exist. Using SEG SEGY standard format";

// The step is handed a pointer to the job's console and the job's project, so declare the job
// before the step. Destruction runs in reverse order, and the job then outlives the step.
void Prepare(KajStep& step, FileJob& job)
{
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
}

/// Opens the step's dialog and has `act` work it.
template <class Step>
void Edit(Step& step, const std::function<void(const Driver&)>& act)
{
    // A failed ASSERT_TRUE returns from Edit alone, not from the test that called it, so the
    // caller's checks after Edit still run and may report follow-on failures.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); }, act));
}

/// The figures of the "General dataset properties" group, in reading order.
QStringList Figures(const Driver& dialog)
{
    // The order is part of the contract, since tests compare whole lists by position. An empty
    // field adds an empty string, so the list has six entries even when no file is shown.
    QStringList figures;
    for (const char* field : {"NumberOfRecords", "TracesPerRecord", "NumberOfTraces", "SamplesPerTrace",
                              "SampleInterval", "SampleFormat"})
        figures << dialog.Text(field);
    return figures;
}

QColor BaseColour(const Driver& dialog, const char* field)
{
    // Naming the Active group makes the answer independent of whether the window has the focus
    // when the test runs.
    return dialog.Find<QLineEdit>(field).palette().color(QPalette::Active, QPalette::Base);
}

} // namespace

TEST(SegyExportDialog, ShowsTheFileThatIsThereAndTakesTheOutputOptions)
{
    FileJob job;
    // Two records of three traces, which the dialog must show as 2, 3 and 6 in the first three
    // figures.
    job.Save("out.sgy", FileJob::Gathers(2, 3));
    SbSegyExport step;
    Prepare(step, job);
    step.FileName = "out.sgy";
    Edit(step, [&](const Driver& dialog) {
        SavePicture(dialog.Window(), "segy-export");
        EXPECT_EQ(dialog.Text("FileName"), "out.sgy");
        EXPECT_EQ(Figures(dialog), QStringList({"2", "3", "6", "50", "2.0000", "IEEE Float"}));
        EXPECT_TRUE(dialog.IsChecked("TwoDimension") && !dialog.IsChecked("ThreeDimension"));
        EXPECT_TRUE(dialog.IsEnabled("NumberOfRecords"));
        EXPECT_FALSE(dialog.IsEnabled("History"));
        // The test gives the step no format name, so this is the path that the dialog fills in by
        // itself. Ok then writes it to the step together with a valid Format.
        EXPECT_EQ(dialog.Text("FormatName"), job.Project->GetSegyFormatDirectory() + "/SEGY Standard.xml");
        EXPECT_EQ(BaseColour(dialog, "FormatName"), QColor(255, 255, 255));
        // Keep is the opposite of DropDeadTraces, so choosing it must leave that flag false. The
        // click on CreateIndex switches the index file off.
        dialog.Click("Keep");
        dialog.Click("CreateIndex");
        dialog.Click("Ok");
    });
    EXPECT_FALSE(step.DropDeadTraces);
    EXPECT_FALSE(step.CreateIndexFile);
    EXPECT_EQ(step.FormatName, job.Project->GetSegyFormatDirectory() + "/SEGY Standard.xml");
    EXPECT_TRUE(step.Format.IsValid());

    // The second opening touches nothing but Ok, so it fails if the dialog does not load Keep from
    // the step or if Ok writes back a default.
    Edit(step, [](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("Keep"));
        dialog.Click("Ok");
    });
    EXPECT_FALSE(step.DropDeadTraces);
}

TEST(SegyExportDialog, CancelledChoosersKeepTheNamesAndCancelPutsBackTheFile)
{
    FileJob job;
    job.Save("out.sgy", FileJob::Gathers(2, 3));
    SbSegyExport step;
    Prepare(step, job);
    step.FileName = "out.sgy";
    step.FormatName = "missing.xml";
    // Nothing is queued in Paths yet, so both browse clicks of the first dialog meet a cancelled
    // chooser and must leave the names alone.
    ScriptedPrompts prompts;
    Edit(step, [&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("FormatName"), MissingFormatText);
        EXPECT_EQ(BaseColour(dialog, "FormatName"), QColor(255, 29, 29));
        dialog.Click("FileBrowse");
        dialog.Click("FormatBrowse");
        EXPECT_EQ(dialog.Text("FileName"), "out.sgy");
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.FileName, "out.sgy");
    EXPECT_EQ(step.FormatName, "missing.xml");

    // A new file that is not there yet empties the figures, until Cancel brings back the old one.
    step.FormatName.clear();
    // One queued path answers the next FileBrowse. The file does not exist, so there is nothing to
    // read figures from.
    prompts.Paths << job.Path("new.sgy");
    Edit(step, [&](const Driver& dialog) {
        dialog.Click("FileBrowse");
        EXPECT_EQ(dialog.Text("FileName"), job.Path("new.sgy"));
        EXPECT_EQ(Figures(dialog), QStringList({"", "", "", "", "", ""}));
        EXPECT_FALSE(dialog.IsEnabled("NumberOfRecords"));
        EXPECT_FALSE(dialog.IsChecked("TwoDimension") || dialog.IsChecked("ThreeDimension"));
        dialog.Click("Cancel");
    });
    // The chosen path had already replaced the name in the dialog. Cancel has to bring back the
    // name that the step had when the dialog opened.
    EXPECT_EQ(step.FileName, "out.sgy");
    // The prompts object serves both dialogs, and the first chooser opened in either one is
    // FileBrowse, so entry 0 is the request for the output file.
    EXPECT_EQ(prompts.Requests.at(0).Caption, "Select output SEGY file");
}

TEST(SegyExportDialog, AFileWithoutAReadableIndexShowsWhatItsHeadersSay)
{
    FileJob job;
    job.Save("out.sgy", FileJob::Gathers(2, 3));
    const QString index = SegyIndex::IndexPath(job.Path("out.sgy"));
    QByteArray bytes = ReadFileBytes(index);
    // Changing this one byte makes the index one of an old version, while the SEG-Y file beside it
    // stays intact. The dialog must then do without the index.
    bytes[7] = 11;
    WriteFileBytes(index, bytes);
    SbSegyExport step;
    Prepare(step, job);
    step.FileName = "out.sgy";
    Edit(step, [&](const Driver& dialog) {
        // The first two figures need the index and stay empty. The trace count, samples, interval
        // and format can be had from the file itself.
        EXPECT_EQ(Figures(dialog), QStringList({"", "", "6", "50", "2.0000", "IEEE Float"}));
        EXPECT_EQ(dialog.Text("FileName"), "out.sgy");
    });
    EXPECT_FALSE(QFile::exists(index)) << "an index of an old version is deleted";
}

TEST(SegyExportDialog, TheTextHeaderIsTakenAtOnce)
{
    FileJob job;
    SbSegyExport step;
    Prepare(step, job);
    Edit(step, [](const Driver& dialog) {
        // A modal dialog inside a modal dialog: the click returns once the viewer has closed, so
        // the inner lambda finishes before the outer one goes on to Cancel.
        EXPECT_TRUE(InModalDialog([&] { dialog.Click("TextHeader"); },
                                  [](const Driver& viewer) {
                                      viewer.Find<QTextEdit>("TextEditor").setPlainText("C 1 LINE 7");
                                      viewer.Click("OK");
                                  }));
        dialog.Click("Cancel");
    });
    // The viewer's OK writes straight to the step, which is why the text survives Cancel in the
    // dialog that opened it.
    EXPECT_EQ(step.ItsTextHeader, "C 1 LINE 7");
}

TEST(SegyFieldFilesExportDialog, NamingChangesTheStepAtOnceAndOkKeepsAFolderThatIsMissing)
{
    FileJob job;
    QDir(job.Path("")).mkpath("Out");
    SbSegyFieldFilesExport step;
    Prepare(step, job);
    step.FolderName = "$$PROJECT$$/Out";
    ScriptedPrompts prompts;
    Edit(step, [&](const Driver& dialog) {
        SavePicture(dialog.Window(), "segy-field-files-export");
        EXPECT_EQ(dialog.Text("DirectoryName"), job.Path("Out"));
        EXPECT_FALSE(dialog.IsEnabled("FormatBrowse"));
        EXPECT_FALSE(dialog.IsEnabled("NameUsingTime"));
        dialog.Click("NameUsingFieldFile");
        dialog.Type("FilePrefix", "Shot");
        // No path is queued, so this chooser is cancelled and the folder stays as it was.
        dialog.Click("Browse");
        dialog.Click("Cancel");
    });
    // The token has been replaced by the real path even though the dialog was cancelled.
    EXPECT_EQ(step.FolderName, job.Path("Out"));
    EXPECT_TRUE(step.UseFieldFilesForName);
    EXPECT_FALSE(step.UseReceiversForName);
    // The typed prefix is lost on Cancel because it is taken over by Ok, unlike the naming choice
    // above, which takes effect on the click.
    EXPECT_EQ(step.FilePrefix, "FieldData");

    step.FolderName = job.Path("Gone");
    Edit(step, [](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("DirectoryName"), "Selected directory not found!");
        dialog.Click("NameUsingFrequency");
        dialog.Type("FilePrefix", "Shot");
        dialog.Click("Ok");
    });
    // The field showed the message for a missing folder when Ok was pressed. The step must keep
    // the path, not the message.
    EXPECT_EQ(step.FolderName, job.Path("Gone"));
    EXPECT_TRUE(step.UseFrequencyForName && !step.UseFieldFilesForName);
    EXPECT_EQ(step.FilePrefix, "Shot");

    prompts.Paths << job.Path("Out");
    Edit(step, [](const Driver& dialog) {
        dialog.Click("Browse");
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.FolderName, job.Path("Out"));
    // The cancelled Browse of the first dialog went through the same prompts object, so the newest
    // request is the one to look at.
    EXPECT_EQ(prompts.Requests.back().Caption, "Select input directory");
}

namespace {

// Gives its tests a step set to a folder of three files, each with one record of four traces. The
// job is the first member, so it is built before the step that points into it and destroyed after
// it.
class SegyFieldFilesDialogTest : public testing::Test
{
protected:
    SegyFieldFilesDialogTest()
    {
        Prepare(step, job);
        QDir(job.Path("")).mkpath("Shots");
        for (const char* name : {"a.sgy", "b.sgy", "c.sgy"}) {
            job.Save("Shots/" + QString(name), FileJob::Gathers(1, 4));
            // Saving leaves an index beside the file. Removing it makes the dialog work from bare
            // SEG-Y files.
            QFile::remove(SegyIndex::IndexPath(job.Path("Shots/" + QString(name))));
        }
        step.FolderName = job.Path("Shots");
    }

    FileJob job;
    SbSegyFieldFiles step;
    ScriptedPrompts prompts;
};

// Totals over the folder, not over one file: 3 files of 1 record and 4 traces give 3 records and
// 12 traces.
const QStringList ShotFigures{"3", "4", "12", "50", "2.0000", "IEEE Float"};

} // namespace

TEST_F(SegyFieldFilesDialogTest, ShowsWhatTheFolderHolds)
{
    Edit(step, [&](const Driver& dialog) {
        SavePicture(dialog.Window(), "segy-field-files");
        EXPECT_EQ(dialog.Text("FileName"), job.Path("Shots"));
        EXPECT_EQ(dialog.Text("FileText"), "Input Directory");
        EXPECT_EQ(dialog.Text("Browse"), "Directory Browse...");
        EXPECT_EQ(Figures(dialog), ShotFigures);
        // The time from the first sample to the last: 50 samples have 49 intervals, and 49 * 2.0
        // gives 98.0.
        EXPECT_EQ(dialog.Text("RecordLength"), "98.0");
        dialog.Click("SetFFIDFromFilename");
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.FolderName, job.Path("Shots"));
    // The test set the folder alone. Ok also fills in the first file of it by name.
    EXPECT_EQ(step.FileName, "a.sgy");
    EXPECT_TRUE(step.SelectInputDirectory && !step.SelectFirstInput && step.SetFFIDFromFilename);

    step.FolderName = job.Path("Gone");
    Edit(step, [](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("FileName"), "Selected directory not found!");
        EXPECT_EQ(Figures(dialog), QStringList({"", "", "", "", "", ""}));
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.FolderName, job.Path("Gone")) << "the text for a missing folder is no folder";
}

TEST_F(SegyFieldFilesDialogTest, AFirstFileKeepsItsFolder)
{
    prompts.Paths << job.Path("Shots/b.sgy");
    Edit(step, [&](const Driver& dialog) {
        dialog.Click("SelectFirstFile");
        // Changing the mode empties the name, since the folder shown until then is no first file.
        EXPECT_EQ(dialog.Text("FileName"), "");
        EXPECT_EQ(dialog.Text("FileText"), "First Input File");
        EXPECT_EQ(dialog.Text("Browse"), "First File...");
        dialog.Click("Browse");
        EXPECT_EQ(dialog.Text("FileName"), job.Path("Shots/b.sgy"));
        // Choosing b.sgy does not leave out a.sgy: the figures are still those of all three files.
        EXPECT_EQ(Figures(dialog), ShotFigures);
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.SelectFirstInput && !step.SelectInputDirectory);
    EXPECT_EQ(step.GetFileName(), job.Path("Shots/b.sgy"));
    EXPECT_EQ(prompts.Requests.at(0).Caption, "Select first input file");

    // Opened again, the dialog has to rebuild the path and the figures from the folder and the
    // file name that the step holds.
    Edit(step, [&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("FileName"), job.Path("Shots/b.sgy"));
        EXPECT_EQ(Figures(dialog), ShotFigures);
    });
}

TEST_F(SegyFieldFilesDialogTest, CancelPutsBackOnlyTheFileName)
{
    step.FileName = "a.sgy";
    Edit(step, [](const Driver& dialog) {
        dialog.Click("SelectFirstFile");
        dialog.Click("FormatBrowse");
        dialog.Click("Cancel");
    });
    EXPECT_TRUE(step.SelectInputDirectory && !step.SelectFirstInput);
    // Changing the mode has emptied the folder in the step at once, and Cancel does not restore
    // it. The mode flags still say directory.
    EXPECT_EQ(step.FolderName, "");
    // The name comes back as a full path in the project's own data folder, not in Shots.
    EXPECT_EQ(step.FileName, job.Path("a.sgy"));
    EXPECT_EQ(step.FormatName, job.Project->GetSegyFormatDirectory() + "/SEGY Standard.xml")
        << "a cancelled chooser keeps the format";

    step.FormatName = "missing.xml";
    Edit(step, [](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("FormatName"), MissingFormatText);
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.FormatName, "missing.xml");
}
