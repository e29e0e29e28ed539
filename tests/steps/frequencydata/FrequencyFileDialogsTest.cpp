/*
 * Opens the dialogs of the frequency gather, cube and map steps on files in a test project and
 * checks what they show and what they leave in the step. The gathers are saved directly, while the
 * cubes and maps are first written by running a flow with the same step. Edit then opens the
 * dialog on a step, lets the test act inside it and closes it with a button. What the step holds
 * is checked after that, what the dialog shows while it is open.
 */
#include "steps/frequencydata/SbFrequencyCubes.h"
#include "steps/frequencydata/SbFrequencyGathers.h"
#include "steps/frequencydata/SbFrequencyMaps.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gmock/gmock.h>

using enum TraceHeaderKey;

namespace {

/// Three gathers of 10, 20 and 30 Hz, indexed by CMP line, CMP location and frequency.
TestData Gathers()
{
    // With 3 records of 3 traces of 12 samples, the counts that the dialogs show can be worked out
    // by hand. Each sample's value is its time.
    TestData data = MakeGathers({.Records = 3, .Traces = 3, .Samples = 12, .SampleInterval = 4},
                                [](const TraceHeaderValues&, double time) { return time; });
    data.Description.Kind = DatasetKind::TimeFrequency;
    data.Description.FrequencyIncrement = 10;
    data.Description.SampleFormatCode = SampleFormat::IeeeFloat;
    // Frequency is the third sort key and is carried in Attribute, so that key has to be among the
    // header keys as well, and the headers must be filled to match, as the last line does.
    data.Description.SortKeys = {CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary};
    data.Description.HeaderKeys.AddKey(Attribute);
    return data.Change([](SeismicTrace& trace) { trace.Header.Attribute = 10.0F * trace.Header.Channel; });
}

// The step gets its console and project before the dialog opens, since file names such as
// "gathers.sgy" are given relative to the project. The action runs while the dialog is modal, and
// the button is clicked after it, so an action must not close the dialog itself. The assertion
// ends only this helper, not the test that called it.
template <class Step>
void Edit(Step& step, TestJob& job, const std::function<void(const Driver&)>& act,
          const QString& button = "Ok")
{
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  act(dialog);
                                  dialog.Click(button);
                              }));
}

// Reads the entry that is chosen now; the entries that could be chosen come from Entries.
QString ListedKey(const Driver& dialog, const char* list)
{
    return dialog.Find<QComboBox>(list).currentText();
}

} // namespace

TEST(FrequencyGathersDialog, TickingAnIndexBoxKeepsTheSortThatTheListsShow)
{
    TestJob job;
    SaveDataset(job.Project, "gathers.sgy", Gathers());
    SbFrequencyGathers step;
    step.FileName = "gathers.sgy";
    Edit(step, job, [](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("NumberOfRecords"), "3");
        EXPECT_EQ(dialog.Text("TracesPerRecord"), "3");
        // First and last frequency come from traces 1 and 3 of a gather, 10 * 1 and 10 * 3 Hz.
        EXPECT_EQ(dialog.Text("FirstFrequency"), "10");
        EXPECT_EQ(dialog.Text("LastFrequency"), "30");
        EXPECT_EQ(ListedKey(dialog, "TertiaryKey"), "Frequency");
        // Clicked before the index box, which belongs to the customised index.
        dialog.Click("CustomizeIndex");
        dialog.Click("IndexAzimuth");
        EXPECT_EQ(ListedKey(dialog, "PrimaryKey"), "CMP line");
        EXPECT_EQ(ListedKey(dialog, "TertiaryKey"), "Frequency");
        // Ticking the box offers azimuth as a sort key without choosing it: the lists above still
        // show the old keys.
        EXPECT_THAT(dialog.Entries("PrimaryKey"), testing::Contains("Azimuth"));
    });
    EXPECT_TRUE(step.IndexKeys.Contains(Azimuth));
    // A wider index must not count as a changed sort, so the step goes on using the keys of the
    // file, compared in full below.
    EXPECT_FALSE(step.OverrideSort);
    EXPECT_EQ(step.SortKeys(),
              (DataSortKeys{CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary}));
}

TEST(FrequencyGathersDialog, ShowsTheIndexBoxesAndHeaderRangesOfFrequencyGathers)
{
    using Shown = std::pair<const char*, const char*>;
    // Object name and text of the check boxes on the indexing page, in the order in which the page
    // gives them. A new box has to be entered here at its place.
    const std::vector<Shown> boxes{
        {"IndexTraceNumber", "Trace sequential number"},
        {"IndexFieldFileNumber", "Field file number"},
        {"IndexChannelNumber", "Channel number"},
        {"IndexSourceLineNumber", "Source line number"},
        {"IndexSourceLocationNumber", "Source location number"},
        {"IndexReceiverLineNumber", "Receiver line number"},
        {"IndexReceiverLocationNumber", "Receiver location number"},
        {"IndexCmpNumber", "CMP location"},
        {"IndexInlineNumber", "Inline number"},
        {"IndexCrosslineNumber", "Crossline number"},
        {"IndexOffset", "Offset"},
        {"IndexAzimuth", "Azimuth"},
        {"IndexFrequency", "Frequency"},
        {"IndexTraceType", "Trace type"},
        {"IndexCmpX", "CMP easting"},
        {"IndexCmpY", "CMP northing"},
        {"IndexCmpZ", "CMP elevation"},
        {"IndexCmpDatum", "CMP datum elevation"},
        {"IndexSourceX", "Source easting"},
        {"IndexSourceY", "Source northing"},
        {"IndexSourceZ", "Source elevation"},
        {"IndexSourceDepth", "Source depth"},
        {"IndexSourceDatum", "Source datum elevation"},
        {"IndexSourceUphole", "Source uphole time"},
        {"IndexReceiverX", "Receiver easting"},
        {"IndexReceiverY", "Receiver northing"},
        {"IndexReceiverZ", "Receiver elevation"},
        {"IndexReceiverDatum", "Receiver datum elevation"},
        {"IndexFold", "Fold"},
        {"IndexSourceStatic", "Source static"},
        {"IndexSourceWaterDepth", "Source water depth"},
        {"IndexReceiverStatic", "Receiver static"},
        {"IndexReceiverWaterDepth", "Receiver water depth"},
        {"IndexSourceComponent", "Source component"},
        {"IndexReceiverComponent", "Receiver component"},
        {"IndexSourceOrientation", "Source orientation"},
        {"IndexReceiverOrientation", "Receiver orientation"},
        {"IndexVelocity", "Velocity"},
        {"IndexCVSPanel", "CVS panel"},
        {"IndexUserDef1", "User defined 1"},
        {"IndexUserDef2", "User defined 2"},
        {"IndexUserDef3", "User defined 3"},
        {"IndexUserDef4", "User defined 4"},
        {"IndexUserDef5", "User defined 5"},
        {"IndexUserDef6", "User defined 6"},
        {"IndexUserDef7", "User defined 7"},
        {"IndexUserDef8", "User defined 8"},
        {"IndexUserDef9", "User defined 9"},
        {"IndexUserDef10", "User defined 10"},
        {"IndexUserDef11", "User defined 11"},
        {"IndexUserDef12", "User defined 12"},
    };
    // Names and texts of the labels beside the header ranges. Some texts begin with blanks, which
    // are part of the comparison.
    const std::vector<Shown> ranges{
        {"label_60", "Field file number"},
        {"label_61", "Channel number"},
        {"CMPTx", " CMP"},
        {"label_23", "Inline"},
        {"label_24", "Crossline"},
        {"label_50", "Azimuth"},
        {"label_31", "Offset"},
        {"label_32", "CMP easting"},
        {"label_33", "CMP northing"},
        {"label_34", "  CMP elevation"},
        {"label_25", "Source line"},
        {"label_26", "Source location"},
        {"label_27", "Source easting"},
        {"label_35", "Source northing"},
        {"label_36", "Source elevation"},
        {"label_62", "Source datum"},
        {"label_63", "Source depth"},
        {"label_64", "Source UHT"},
        {"label_66", "Source component"},
        {"label_37", "Receiver line"},
        {"label_38", "Receiver location"},
        {"label_39", "Receiver easting"},
        {"label_40", "Receiver northing"},
        {"label_47", "Receiver elevation"},
        {"label_65", "Receiver datum"},
        {"label_67", "Receiver component"},
        {"label_48", "User defined 1"},
        {"label_49", "User defined 2"},
        {"label_51", "User defined 3"},
        {"label_52", "User defined 4"},
        {"label_53", "User defined 5"},
        {"label_54", "User defined 6"},
        {"label_55", "User defined 7"},
        {"label_56", "User defined 8"},
        {"label_57", "User defined 9"},
        {"label_58", "User defined 10"},
        {"label_59", "User defined 11"},
        {"label_68", "User defined 12"},
    };
    TestJob job;
    SaveDataset(job.Project, "gathers.sgy", Gathers());
    SbFrequencyGathers step;
    step.FileName = "gathers.sgy";
    Edit(step, job, [&](const Driver& dialog) {
        QStringList shownBoxes;
        // Collecting every check box of the page, rather than looking up the expected ones, makes
        // a surplus, missing or moved box fail as well.
        for (const QCheckBox* box : dialog.Find("IndexingPage").findChildren<QCheckBox*>())
            shownBoxes << box->objectName() + " " + box->text();
        QStringList expectedBoxes;
        for (const auto& [name, text] : boxes)
            expectedBoxes << QString(name) + " " + text;
        EXPECT_EQ(shownBoxes, expectedBoxes);
        // Unlike the boxes, the labels are looked up one by one by name, so an extra label or
        // another order goes unnoticed.
        for (const auto& [name, text] : ranges)
            EXPECT_EQ(dialog.Find<QLabel>(name).text(), text) << name;
        // These two ranges must not exist in this dialog. A null result could also come from a
        // wrong name, so the last check finds a widget named in the same pattern.
        EXPECT_EQ(dialog.Window().findChild<QWidget*>("Gather_Index_Min"), nullptr);
        EXPECT_EQ(dialog.Window().findChild<QWidget*>("Slice_Number_Min"), nullptr);
        EXPECT_NE(dialog.Window().findChild<QWidget*>("UD_12_Min"), nullptr);
    });
}

TEST(FrequencyCubesDialog, APickedCubeStandsForItsSetAndTheFrequencyBoxChangesTheIndexMap)
{
    TestJob job;
    // Three frequencies in the gathers give three cube files, for 10, 20 and 30 Hz, with the stem
    // of the file name in front.
    job.Input(Gathers()).Then<SbFrequencyCubes>({{"FileName", "line1.sgy"}});
    RequireCompleted(job.Run());
    SbFrequencyCubes step;
    ScriptedPrompts prompts;
    // The answer to the file prompt has to be in place before FileBrowse is clicked. The middle
    // cube is picked, so that finding the set does not depend on starting from its first file.
    prompts.Paths = QStringList{job.Project.Path("Seismic/line1 - 20 Hz cube.segy")};
    Edit(step, job, [](const Driver& dialog) {
        dialog.Click("FileBrowse");
        EXPECT_EQ(dialog.Text("NumberOfCubes"), "3");
        // The 9 traces of the input are spread over 3 cubes, which leaves 3 in each, one from each
        // gather.
        EXPECT_EQ(dialog.Text("NumberOfTraces"), "3");
        EXPECT_EQ(dialog.Text("FrequencyIncrement"), "10");
        dialog.Click("CustomizeIndex");
        dialog.Click("IndexAzimuth");
    });
    // The step keeps the name of the whole set, not of the 20 Hz cube that was picked.
    EXPECT_EQ(step.FileName, job.Project.Path("Seismic/line1 - Frequency Cubes"));
    EXPECT_TRUE(step.IndexKeys.Contains(Azimuth));
}

TEST(FrequencyMapsDialog, AMapWithoutFrequenciesShowsNoNumberOfTimes)
{
    TestJob job;
    TestData data = Gathers();
    job.Input(data).Then<SbFrequencyMaps>({{"FileName", "map.sgy"}});
    RequireCompleted(job.Run());
    SbFrequencyMaps step;
    step.FileName = "map.sgy";
    Edit(step, job, [](const Driver& dialog) {
        // A map trace holds the samples of a gather's traces one after another: 3 frequencies of
        // 12 samples make 36, and each of the 3 gathers becomes one trace.
        EXPECT_EQ(dialog.Text("SamplesPerTrace"), "36");
        EXPECT_EQ(dialog.Text("NumberOfTraces"), "3");
        dialog.Click("CustomizeIndex");
        dialog.Click("IndexAzimuth");
    });
    // The same two clicks that add azimuth in the gather and cube dialogs leave it out of the
    // index here.
    EXPECT_FALSE(step.IndexKeys.Contains(Azimuth));

    // Only the description loses its frequency step; the headers keep 10, 20 and 30 Hz. The first
    // map is already written, so changing the data now affects the second alone.
    data.Description.FrequencyIncrement = 0;
    job.Input(data).Then<SbFrequencyMaps>({{"FileName", "flat.sgy"}});
    RequireCompleted(job.Run());
    // The step is used again, so its file name has to be replaced before the dialog opens.
    step.FileName = "flat.sgy";
    // Without an increment the field stays blank instead of showing 0 or the full trace length.
    Edit(step, job, [](const Driver& dialog) { EXPECT_EQ(dialog.Text("NumberOfTimes"), ""); });
}
