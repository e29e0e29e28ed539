#include "steps/frequencydata/SbFrequencyCubes.h"
#include "steps/frequencydata/SbFrequencyGathers.h"
#include "steps/frequencydata/SbFrequencyMaps.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <QComboBox>

#include <gmock/gmock.h>

using enum TraceHeaderKey;

namespace {

/// Three gathers of 10, 20 and 30 Hz, indexed by CMP line, CMP location and frequency.
TestData Gathers()
{
    TestData data = MakeGathers({.Records = 3, .Traces = 3, .Samples = 12, .SampleInterval = 4},
                                [](const TraceHeaderValues&, double time) { return time; });
    data.Description.Kind = DatasetKind::TimeFrequency;
    data.Description.FrequencyIncrement = 10;
    data.Description.SampleFormatCode = SampleFormat::IeeeFloat;
    data.Description.SortKeys = {CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary};
    data.Description.HeaderKeys.AddKey(Attribute);
    return data.Change([](SeismicTrace& trace) { trace.Header.Attribute = 10.0F * trace.Header.Channel; });
}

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
        EXPECT_EQ(dialog.Text("FirstFrequency"), "10");
        EXPECT_EQ(dialog.Text("LastFrequency"), "30");
        EXPECT_EQ(ListedKey(dialog, "TertiaryKey"), "Frequency");
        dialog.Click("CustomizeIndex");
        dialog.Click("IndexAzimuth");
        EXPECT_EQ(ListedKey(dialog, "PrimaryKey"), "CMP line");
        EXPECT_EQ(ListedKey(dialog, "TertiaryKey"), "Frequency");
        EXPECT_THAT(dialog.Entries("PrimaryKey"), testing::Contains("Azimuth"));
    });
    EXPECT_TRUE(step.IndexKeys.Contains(Azimuth));
    EXPECT_FALSE(step.OverrideSort);
    EXPECT_EQ(step.SortKeys(),
              (DataSortKeys{CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary}));
}

TEST(FrequencyCubesDialog, APickedCubeStandsForItsSetAndTheFrequencyBoxChangesTheIndexMap)
{
    TestJob job;
    job.Input(Gathers()).Then<SbFrequencyCubes>({{"FileName", "line1.sgy"}});
    RequireCompleted(job.Run());
    SbFrequencyCubes step;
    ScriptedPrompts prompts;
    prompts.Paths = QStringList{job.Project.Path("Seismic/line1 - 20 Hz cube.segy")};
    Edit(step, job, [](const Driver& dialog) {
        dialog.Click("FileBrowse");
        EXPECT_EQ(dialog.Text("NumberOfCubes"), "3");
        EXPECT_EQ(dialog.Text("NumberOfTraces"), "3");
        EXPECT_EQ(dialog.Text("FrequencyIncrement"), "10");
        dialog.Click("CustomizeIndex");
        dialog.Click("IndexAzimuth");
    });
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
        EXPECT_EQ(dialog.Text("SamplesPerTrace"), "36");
        EXPECT_EQ(dialog.Text("NumberOfTraces"), "3");
        dialog.Click("CustomizeIndex");
        dialog.Click("IndexAzimuth");
    });
    EXPECT_FALSE(step.IndexKeys.Contains(Azimuth));

    data.Description.FrequencyIncrement = 0;
    job.Input(data).Then<SbFrequencyMaps>({{"FileName", "flat.sgy"}});
    RequireCompleted(job.Run());
    step.FileName = "flat.sgy";
    Edit(step, job, [](const Driver& dialog) { EXPECT_EQ(dialog.Text("NumberOfTimes"), ""); });
}
