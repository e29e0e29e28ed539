/*
 * Opens the parameter dialogs of SbSeismicFile and SbSegyImport on small generated SEG-Y files,
 * works their widgets by name, and checks both what the dialog shows and what it leaves in the
 * step. A test builds a FileJob and usually saves a line with its index, then wraps a step in
 * Edited, whose Edit runs the modal dialog and closes it with a button. Checks inside the callback
 * see the state before that button; checks after Edit see what Ok or Cancel left behind.
 * ScriptedPrompts stands in for file choosers and questions, so a test creates it before the
 * dialog that needs it opens.
 */
#include "FileJob.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"

#include <QLineEdit>
#include <QtEndian>

using enum TraceHeaderKey;

namespace {

// Holds one step of the given type across several dialogs, so a test can call Edit repeatedly and
// see how the result of one session carries into the next.
template <class Step>
struct Edited
{
    // The file name is assigned last, after the defaults and the project are in place. Without a
    // file argument the name is empty, which gives a step that has nothing to read yet.
    explicit Edited(FileJob& job, const QString& file = {})
    {
        step.SetDefaults(&job.Console, {});
        step.SetProject(job.Project.Get());
        step.FileName = file;
    }

    /// Works the dialog, and presses `button` at the end.
    void Edit(const std::function<void(const Driver&)>& act, const QString& button = "Ok")
    {
        // ASSERT_TRUE returns from Edit only, not from the calling test, so the checks after a
        // failed Edit still run on the step as it stands.
        ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                                  [&](const Driver& dialog) {
                                      // The callback comes before the button, so anything it finds
                                      // changed in the step was written while the dialog was still
                                      // open, not by Ok.
                                      act(dialog);
                                      dialog.Click(button);
                                  }));
    }

    Step step;
};

/// Three CMPs of four traces, sorted by CMP line and location, in a file of this name.
void SaveLine(FileJob& job, const QString& name, int dimension = 2)
{
    // Three records of four traces make the 12 traces that the import test expects, and the record
    // count of 3 seen throughout.
    TestData data = FileJob::Gathers(3, 4);
    data.Description.Dimension = dimension;
    // Adds the source keys to those the index holds, so they appear in the key lists and the
    // source preset can use them. No receiver keys are added, and the preset test relies on that.
    for (const TraceHeaderKey key : {SourceLine, SourceLocation})
        data.Description.HeaderKeys.AddKey(key);
    job.Save(name, data);
}

void MakeIndexOld(FileJob& job, const QString& index)
{
    // Overwrites bytes 4 to 7 in place with a big-endian 11 (00 00 00 0B), leaving the length and
    // all other bytes as they were. The index must already exist and hold at least eight bytes.
    QByteArray bytes = job.Bytes(index);
    qToBigEndian<qint32>(11, bytes.data() + 4);
    WriteFileBytes(job.Path(index), bytes);
}

} // namespace

TEST(SeismicFileDialog, ShowsTheDatasetAndOffersTheKeysOfItsIndex)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    Edited<SbSeismicFile> edited(job, "line.sgy");
    edited.Edit([](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "3");
        EXPECT_EQ(dialog.Text("TracesPerRecord"), "4");
        EXPECT_EQ(dialog.Text("SampleFormat"), "IEEE Float");
        EXPECT_TRUE(dialog.IsChecked("TwoDimension"));
        // ElementsAre checks order as well as content, so a key added to the index in SaveLine
        // must be added here at its place in the list.
        EXPECT_THAT(dialog.Entries("TertiaryKey"),
                    ElementsAre("None", "Field file", "Channel", "CMP", "CMP line", "CMP location",
                                "Source line", "Source location", "Offset", "Trace index", "Trace type"));
        EXPECT_EQ(dialog.Text("PrimaryKey"), "CMP line");
        EXPECT_EQ(dialog.Text("RecordCreation"), "Change in secondary");
        EXPECT_TRUE(dialog.IsChecked("IndexOffset"));
        EXPECT_FALSE(dialog.IsChecked("IndexAzimuth"));

        // Without a limit, the group sizes do not count.
        EXPECT_FALSE(dialog.IsEnabled("PrimaryGroup"));
        dialog.Click("LimitPrimary");
        EXPECT_TRUE(dialog.IsEnabled("PrimaryGroup"));
        // Creating a record for each trace disables the group size again although the limit stays
        // on; Levels[0].Limited is still true after Ok.
        dialog.Choose("RecordCreation", "Each trace");
        EXPECT_FALSE(dialog.IsEnabled("PrimaryGroup"));
        EXPECT_EQ(dialog.Text("PrimaryGroup"), "1");

        dialog.Click("TraceHeaderRanges");
        EXPECT_EQ(dialog.Text("FFID_Max"), "3");
        EXPECT_EQ(dialog.Text("CMP_Easting_Max"), "75.00");
        SavePicture(dialog.Window(), "seismic-file-ranges");
        dialog.Click("CustomizeIndex");
        SavePicture(dialog.Window(), "seismic-file-index-map");
    });
    // Only the record flag differs from the order of the index, but one choice in a list is enough
    // to set OverrideSort.
    EXPECT_EQ(edited.step.SortKeys(),
              (DataSortKeys{CmpLine, CmpLocation, Offset, None, RecordFlag::OnEachTrace}));
    EXPECT_TRUE(edited.step.OverrideSort);
    EXPECT_TRUE(edited.step.Levels[0].Limited);
    EXPECT_EQ(edited.step.Dataset(), nullptr);
    EXPECT_EQ(edited.step.GetLabel(), "line.sgy");
}

TEST(SeismicFileDialog, IndexFieldsChangeTheKeysThatAreOffered)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    Edited<SbSeismicFile> edited(job, "line.sgy");
    edited.Edit([&](const Driver& dialog) {
        dialog.Click("CustomizeIndex");
        // The box starts ticked, so this click removes the key. The step's key set changes at
        // once, before Ok, and a list that had Offset selected falls back to None.
        dialog.Click("IndexOffset");
        EXPECT_FALSE(edited.step.IndexKeys.Contains(Offset));
        EXPECT_THAT(dialog.Entries("PrimaryKey"), Not(testing::Contains("Offset")));
        EXPECT_EQ(dialog.Text("TertiaryKey"), "None");
        // This one keeps the lists as they are.
        dialog.Click("IndexUserDef3");
        EXPECT_TRUE(edited.step.IndexKeys.Contains(UserDefined3));
        EXPECT_THAT(dialog.Entries("PrimaryKey"), Not(testing::Contains("User Defined 3")));
        // Changing this box refills the lists, and only then does the user-defined key ticked
        // before it show up.
        dialog.Click("IndexAzimuth");
        EXPECT_THAT(dialog.Entries("PrimaryKey"), testing::Contains("User Defined 3"));
    });
    // No list was chosen from, so the order stays the index's.
    EXPECT_FALSE(edited.step.OverrideSort);
    // Offset is still the third key although the list showed None: with OverrideSort off, SortKeys
    // gives the order of the index and not the state of the lists.
    EXPECT_EQ(edited.step.SortKeys(),
              (DataSortKeys{CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary}));
}

TEST(SeismicFileDialog, PresetsSetTheKeysAtOkOrAtOnce)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    Edited<SbSeismicFile> edited(job, "line.sgy");
    const DataSortKeys before = edited.step.SortKeys();
    edited.Edit([&](const Driver& dialog) {
        // This preset fills the lists, and its keys are checked in the step after Ok; the bin
        // preset below is checked while the dialog is still open.
        dialog.Click("SourceSort");
        EXPECT_EQ(dialog.Text("PrimaryKey"), "Source line");
        EXPECT_EQ(dialog.Text("RecordCreation"), "Change in secondary");
    });
    EXPECT_EQ(edited.step.SortKeys(),
              (DataSortKeys{SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary}));

    edited.Edit([&](const Driver& dialog) {
        dialog.Click("BinSort");
        EXPECT_EQ(edited.step.SortKeys(),
                  (DataSortKeys{CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary}));
        // A key that the index does not hold is none.
        dialog.Click("ReceiverSort");
    });
    // The index has no receiver keys, so the first two levels become None, while Offset, which it
    // does hold, stays as the third.
    EXPECT_EQ(edited.step.SortKeys(), (DataSortKeys{None, None, Offset, None, RecordFlag::OnSecondary}));
    EXPECT_NE(edited.step.SortKeys(), before);
}

TEST(SeismicFileDialog, LimitsStartFromTheDataAndKeepWhatIsNotTouched)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    Edited<SbSeismicFile> edited(job, "line.sgy");
    // A reference into the step, so the later checks read what each Ok wrote back.
    SortLevel& primary = edited.step.Levels[0];
    primary.Limited = true;
    primary.Minimum = 1.24F;
    primary.Maximum = 1.75F;
    primary.Interval = 3;
    edited.Edit([](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("PrimaryMinimum"), "1.24");
        EXPECT_EQ(dialog.Text("PrimaryInterval"), "3");
    });
    // These comparisons are exact: a field that nobody typed in must give back the very same
    // float, not one rounded on its way through the text.
    EXPECT_EQ(primary.Minimum, 1.24F);
    EXPECT_EQ(primary.Maximum, 1.75F);
    EXPECT_EQ(primary.Interval, 3);

    edited.Edit([](const Driver& dialog) {
        dialog.Click("LimitSecondary");
        // The secondary key is the CMP location, and three CMPs give the proposed range 1 to 3.
        EXPECT_EQ(dialog.Text("SecondaryMinimum"), "1");
        EXPECT_EQ(dialog.Text("SecondaryMaximum"), "3");
        dialog.Type("SecondaryInterval", "2");
        dialog.Type("PrimaryMinimum", "0");
        dialog.Type("PrimaryGroup", "5");
    });
    const SortLevel& secondary = edited.step.Levels[1];
    EXPECT_TRUE(secondary.Limited);
    // The maximum was never typed. It is the value the dialog proposed from the data, stored by
    // Ok.
    EXPECT_EQ(secondary.Maximum, 3);
    EXPECT_EQ(secondary.Interval, 2);
    EXPECT_EQ(primary.Minimum, 0);
    EXPECT_EQ(primary.GroupSize, 5);
}

TEST(SeismicFileDialog, ACancelledChooserKeepsTheFileAndCancelRestoresIt)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    // Five records of one trace, so the record count alone tells this file from line.sgy with its
    // three.
    job.Save("other.sgy", FileJob::Gathers(5, 1));
    Edited<SbSeismicFile> edited(job, "line.sgy");
    ScriptedPrompts prompts;
    edited.Edit([&](const Driver& dialog) {
        // No path has been scripted yet, so the chooser returns nothing, as if cancelled. It still
        // opens at the full path of the current file.
        dialog.Click("FileBrowse");
        EXPECT_EQ(prompts.Requests.back().Start, job.Path("line.sgy"));
        EXPECT_EQ(dialog.Text("FileName"), job.Path("line.sgy"));
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "3");
    });
    // The dialog shows the absolute path, but the step keeps the relative name it was given.
    EXPECT_EQ(edited.step.FileName, "line.sgy");

    prompts.Paths = QStringList{job.Path("other.sgy")};
    edited.Edit(
        [&](const Driver& dialog) {
            dialog.Click("FileBrowse");
            EXPECT_EQ(dialog.Text("NumberOfRecords"), "5");
        },
        "Cancel");
    // The dialog had already switched to the other file and shown its 5 records, so Cancel has to
    // put the earlier name back.
    EXPECT_EQ(edited.step.FileName, "line.sgy");

    // A file that is yet to be written is an output, and can only be named.
    prompts.Paths = QStringList{job.Path("new.sgy")};
    edited.Edit([&](const Driver& dialog) {
        dialog.Click("FileBrowse");
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "");
        EXPECT_FALSE(dialog.IsEnabled("RebuildIndex"));
    });
    EXPECT_EQ(edited.step.GetAbsoluteFileName(), job.Path("new.sgy"));
}

TEST(SeismicFileDialog, RebuildingAnIndexKeepsItsDimensionAndTakesTheListedKeys)
{
    FileJob job;
    // Dimension 3 differs from the default of SaveLine, so the rebuilt index can only pass by
    // carrying the old value over.
    SaveLine(job, "line.sgy", 3);
    Edited<SbSeismicFile> edited(job, "line.sgy");
    ScriptedPrompts prompts;
    // The answers are used in order: the first click on RebuildIndex is declined and leaves the
    // index alone, the second goes ahead.
    prompts.Answers = {Answer::No, Answer::Yes};
    edited.Edit([&](const Driver& dialog) {
        dialog.Choose("PrimaryKey", "Field file");
        dialog.Choose("SecondaryKey", "Channel");
        dialog.Choose("TertiaryKey", "None");
        dialog.Choose("RecordCreation", "Change in primary");
        dialog.Click("RebuildIndex");
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "3");
        dialog.Click("RebuildIndex");
        EXPECT_EQ(dialog.Text("PrimaryKey"), "Field file");
        EXPECT_TRUE(dialog.IsChecked("ThreeDimension"));
    });
    ASSERT_EQ(prompts.Shown.size(), 2);
    EXPECT_EQ(prompts.Shown[0].Title, "Index File Warning");

    // Reads the index from disk again, so the check covers what was written and not just what the
    // step remembers.
    SegyData rebuilt(&job.Console, job.Path("line.sgy"), IndexMode::HeaderOnly);
    ASSERT_TRUE(rebuilt.IsValid());
    EXPECT_EQ(rebuilt.Dimension, 3);
    EXPECT_EQ(rebuilt.SortKeys, (DataSortKeys{FieldFile, Channel, None, None, RecordFlag::OnPrimary}));
    // The lists were changed, but after the rebuild the index itself has the chosen order, so
    // nothing is left to override.
    EXPECT_FALSE(edited.step.OverrideSort);
}

TEST(SeismicFileDialog, AnOldIndexIsDeletedOnSight)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    MakeIndexOld(job, "line.indx");
    // The backup is copied after the index was aged, so both are out of date and neither can stand
    // in for the other.
    WriteFileBytes(job.Path("line.indxbak"), job.Bytes("line.indx"));
    Edited<SbSeismicFile> edited(job, "line.sgy");
    edited.Edit([](const Driver& dialog) {
        // The record count needs an index and stays empty, while the 50 samples per trace are
        // still known from the SEG-Y file.
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "");
        EXPECT_EQ(dialog.Text("SamplesPerTrace"), "50");
        EXPECT_EQ(dialog.Text("RebuildIndex"), "Build SEGY Index");
        EXPECT_FALSE(dialog.IsEnabled("InputSelectionGroup"));
    });
    EXPECT_FALSE(job.Exists("line.indx") || job.Exists("line.indxbak"));
    EXPECT_THAT(job.Console.Warnings().join('\n').toStdString(), HasSubstr("Out of date index file."));
}

TEST(SegyImportDialog, ANewStepHasTheStandardFormatAndNothingToIndex)
{
    FileJob job;
    // Set before the step is made and given the project; the new step is expected to end up with
    // Dimension 3 to match.
    job.Project.Get()->SurveyDimension = SurveyType::ThreeD;
    Edited<SbSegyImport> edited(job);
    edited.Edit([&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("FormatName"),
                  job.Project.Get()->GetSegyFormatDirectory() + "/SEGY Standard.xml");
        EXPECT_FALSE(dialog.IsEnabled("BuildSegyIndex"));
        EXPECT_FALSE(dialog.IsEnabled("ResetSort"));
        EXPECT_THAT(dialog.Entries("PrimaryKey"), ElementsAre("None"));
    });
    EXPECT_EQ(edited.step.GetAbsoluteFormatName(),
              job.Project.Get()->GetSegyFormatDirectory() + "/SEGY Standard.xml");
    EXPECT_EQ(edited.step.Dimension, 3);
}

TEST(SegyImportDialog, AFileWithoutIndexIsIndexedByTheListedKeys)
{
    FileJob job;
    SaveLine(job, "shots.sgy");
    // Saving also writes an index, so it is removed to leave a bare SEG-Y file.
    QFile::remove(job.Path("shots.indx"));
    Edited<SbSegyImport> edited(job, "shots.sgy");
    edited.Edit([&](const Driver& dialog) {
        // Without an index the dialog proposes field file and channel, not the CMP order the data
        // was described with. The 12 traces can be counted already, but records only exist once an
        // index is built.
        EXPECT_EQ(dialog.Text("PrimaryKey"), "Field file");
        EXPECT_EQ(dialog.Text("SecondaryKey"), "Channel");
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "");
        EXPECT_EQ(dialog.Text("NumberOfTraces"), "12");
        EXPECT_EQ(dialog.Text("BuildSegyIndex"), "Build SEGY Index");
        dialog.Click("BuildSegyIndex");
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "3");
        EXPECT_EQ(dialog.Text("BuildSegyIndex"), "Rebuild SEGY Index");
        EXPECT_EQ(dialog.Text("PrimaryKey"), "Field file");
        SavePicture(dialog.Window(), "segy-import");
        dialog.Click("TraceHeaderRanges");
        EXPECT_EQ(dialog.Text("Channel_Max"), "4");
        SavePicture(dialog.Window(), "segy-import-ranges");
    });
    EXPECT_TRUE(job.Exists("shots.indx"));
    EXPECT_EQ(edited.step.SortKeys(), (DataSortKeys{FieldFile, Channel, None, None, RecordFlag::OnPrimary}));
    EXPECT_FALSE(edited.step.OverrideSort);
    EXPECT_EQ(edited.step.Dimension, 2);
}

TEST(SegyImportDialog, TheDimensionChoosesTheLineKeysOfTheIndex)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    QFile::remove(job.Path("line.indx"));
    Edited<SbSegyImport> edited(job, "line.sgy");
    edited.Edit([&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("TwoDimension"));
        // Three dimensions swap the CMP key for CMP line and location; going back to two restores
        // CMP, keeps the line and drops the location. Both changes reach the step at once.
        dialog.Click("ThreeDimension");
        EXPECT_EQ(edited.step.Dimension, 3);
        EXPECT_FALSE(edited.step.IndexKeys.Contains(Cmp));
        EXPECT_TRUE(edited.step.IndexKeys.Contains(CmpLine) && edited.step.IndexKeys.Contains(CmpLocation));
        dialog.Click("TwoDimension");
        EXPECT_TRUE(edited.step.IndexKeys.Contains(Cmp) && edited.step.IndexKeys.Contains(CmpLine));
        EXPECT_FALSE(edited.step.IndexKeys.Contains(CmpLocation));

        // Two boxes stand for one key.
        dialog.Click("IndexVelocity");
        EXPECT_TRUE(dialog.IsChecked("IndexFrequency"));
        // Ticking velocity ticked frequency too, so this click clears both boxes and takes
        // Attribute out of the index keys.
        dialog.Click("IndexFrequency");
        EXPECT_FALSE(dialog.IsChecked("IndexVelocity") || edited.step.IndexKeys.Contains(Attribute));
    });
    EXPECT_EQ(edited.step.Dimension, 2);
}

TEST(SegyImportDialog, FormatChoicesKeepANameAndFallBackToTheStandardLayout)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    // Well-formed XML with a foreign root element, so the file exists and can be chosen but does
    // not load as a format.
    WriteFileBytes(job.Project.Get()->GetSegyFormatDirectory() + "/broken.xml", "<NotAFormat/>");
    Edited<SbSegyImport> edited(job, "line.sgy");
    edited.step.FormatName = "missing.xml";
    ScriptedPrompts prompts;
    edited.Edit([&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("FormatName"), "Selected file does not exist. Using SEG SEGY standard format");
        EXPECT_EQ(dialog.Find<QLineEdit>("FormatName").palette().color(QPalette::Disabled, QPalette::Base),
                  QColor(255, 29, 29));
        // While the named format file is missing no index can be built, even though the SEG-Y file
        // itself is there.
        EXPECT_FALSE(dialog.IsEnabled("BuildSegyIndex"));

        // With no path scripted, both choosers act as cancelled and must leave the names alone,
        // even that of the missing format.
        dialog.Click("FormatBrowse");
        EXPECT_EQ(edited.step.FormatName, "missing.xml");
        dialog.Click("Browse");
        EXPECT_EQ(edited.step.FileName, "line.sgy");
        EXPECT_EQ(dialog.Text("FileName"), job.Path("line.sgy"));

        prompts.Paths = QStringList{job.Project.Get()->GetSegyFormatDirectory() + "/broken.xml"};
        dialog.Click("FormatBrowse");
        // Building is possible again although the chosen format is not valid: unlike a missing
        // file, a broken one gives a warning and the standard layout is used.
        EXPECT_TRUE(dialog.IsEnabled("BuildSegyIndex"));
    });
    EXPECT_FALSE(edited.step.Format.IsValid());
    EXPECT_EQ(job.Console.Warnings().filter("broken.xml").size(), 1);
    EXPECT_THAT(prompts.ShownText(), HasSubstr("Format File Warning"));
}

TEST(SegyImportDialog, OkWithNoSortKeepsTheOrderOfTheIndex)
{
    FileJob job;
    SaveLine(job, "line.sgy");
    Edited<SbSegyImport> edited(job, "line.sgy");
    ScriptedPrompts prompts;
    edited.Edit([&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("PrimaryKey"), "CMP line");
        EXPECT_FALSE(edited.step.OverrideSort);
        // Setting all three lists to None would mean no sort. Ok then shows a message and leaves
        // the step with the order of the index and no override.
        for (const char* list : {"PrimaryKey", "SecondaryKey", "TertiaryKey"})
            dialog.Choose(list, "None");
    });
    EXPECT_THAT(prompts.ShownText(), HasSubstr("the selected sort order specifies no sort"));
    EXPECT_FALSE(edited.step.OverrideSort);
    EXPECT_EQ(edited.step.SortKeys(),
              (DataSortKeys{CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary}));
}

TEST(SegyImportDialog, AFormatThatTheViewerSavesIsTaken)
{
    FileJob job;
    Edited<SbSegyImport> edited(job);
    ScriptedPrompts prompts;
    const QString saved = job.Project.Path("mine.xml");
    edited.Edit([&](const Driver& dialog) {
        for (const char* button : {"ViewSegyFormat", "CreateSegyFormat"}) {
            prompts.Paths = QStringList{saved};
            // The viewer is a second modal dialog, opened from inside the first, so the click has
            // to run within its own InModalDialog.
            const bool opened = InModalDialog([&] { dialog.Click(button); },
                                              [&](const Driver& viewer) {
                                                  // The std::string makes this compare the text; two
                                                  // const char pointers would be compared by address.
                                                  // Only the create pass saves, so the name checked
                                                  // below comes from that one.
                                                  if (button == std::string("CreateSegyFormat"))
                                                      viewer.Click("Save");
                                              });
            EXPECT_TRUE(opened);
        }
        EXPECT_EQ(dialog.Text("FormatName"), saved);
    });
    EXPECT_EQ(edited.step.FormatName, saved);
    EXPECT_TRUE(edited.step.Format.IsValid());
}
