/*
 * Checks a step that keeps flexed trace records in a binary file, from its parameters and modal
 * dialog down to the bytes on disk, inside a temporary 3-D project. A test first calls MakeStep,
 * on which the other helpers depend, then may write records, drive the dialog through Edit, and
 * compare the step, the console, the prompts or the file. File choosers take their answers from
 * the paths scripted in the prompts, and count as cancelled when there are none.
 */
#include "CardStepFixture.h"
#include "engine/StepFactory.h"
#include "steps/auxiliary/AuxiliarySteps.h"
#include "steps/auxiliary/SbFlexLocations.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"
#include "support/widgets/Driver.h"

#include <QtEndian>

#include <gmock/gmock.h>
using testing::HasSubstr;

namespace {

class FlexLocationsStep : public testing::Test
{
protected:
    // Each call replaces the step that the fixture owns, so a reference from an earlier call must
    // not be used after it. The registry is local because it is needed only while the factory
    // creates the step.
    SbFlexLocations& MakeStep(const StepParameterList& parameters = {})
    {
        StepRegistry registry;
        RegisterAuxiliarySteps(registry);
        m_step = StepFactory(&console, registry).CreateFromNode({.Name = "Flex", .ID = 222});
        m_step->SetProject(project.Get());
        m_step->SetParameters(parameters);
        return Step();
    }

    // The cast to a reference throws std::bad_cast if the factory made a step of another class.
    // MakeStep must have run, since the pointer is null until then.
    SbFlexLocations& Step() const { return dynamic_cast<SbFlexLocations&>(*m_step); }

    /// A file of `count` records on lines 10 to 12, written as a binning job writes it.
    void WriteFile(int count)
    {
        SbFlexLocations& step = Step();
        FlexFileInfo info{.SurveyDimension = 3,
                          .InlineCosine = 1,
                          .FirstInline = 10,
                          .FirstCrossline = 1,
                          .InlineBinSize = 25,
                          .CrosslineBinSize = 25,
                          .InlineIncrement = 1,
                          .CrosslineIncrement = 1,
                          .InlineBinFlexPcent = 50,
                          .CrosslineBinFlexPcent = 25};
        std::vector<FlexRecord> records;
        for (int id = 1; id <= count; ++id) {
            records.push_back({.TraceId = id,
                               .CmpLine = 10 + id % 3,
                               .CmpLocation = 5,
                               .BinLine = 10 + id % 3,
                               .BinLocation = 5,
                               .Offset = static_cast<float>(10 * id),
                               .FieldFileId = 100 + id});
        }
        // The calls are chained, so the first failure stops the rest and the console text tells
        // why. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(step.OpenFile() && step.WriteFileInfo(info) && step.WriteRecords(records) &&
                    step.CloseFile())
            << console.Text();
    }

    void Edit(const std::function<void(const Driver&)>& act)
    {
        // EditParameters blocks while its dialog is open, so the actions must run from inside that
        // modal loop. The expectation fails if no dialog came up.
        EXPECT_TRUE(InModalDialog([this] { Step().EditParameters(); }, act));
    }

    QString Path(const QString& name) const { return project->GetSurveyDirectory() + '/' + name; }

    TemporaryProject project{SurveyType::ThreeD};
    RecordingConsole console;
    ScriptedPrompts prompts;

private:
    // Declared last so that it is destroyed first, while the project and console it was given
    // still exist.
    std::unique_ptr<KajStep> m_step;
};

} // namespace

TEST_F(FlexLocationsStep, OpensWithTheFlowsSettingsAndKeepsWhatIsTypedOnOk)
{
    MakeStep({{"MaximumFold", 40},
              {"UseFlex", false},
              {"OneTracePerOffset", false},
              {"FileName", "Lines/a.flex"}});
    EXPECT_EQ(Step().GetFileName(), Path("Lines/a.flex"));
    EXPECT_EQ(Step().GetLabel(), "a.flex");

    Edit([](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("MaximumFold"), "40");
        EXPECT_FALSE(dialog.IsChecked("UseFlex"));
        EXPECT_TRUE(dialog.IsChecked("AllTraceOffsets"));
        EXPECT_TRUE(dialog.IsEnabled("MaximumFold"));
        // The interval matters only when one trace is counted per offset, and no file was written
        // that could be scanned.
        EXPECT_FALSE(dialog.IsEnabled("OffsetInterval"));
        EXPECT_FALSE(dialog.IsEnabled("ScanFile"));
        dialog.Type("MaximumFold", "25");
        dialog.Click("UseFlex");
        // This must precede typing the interval, whose field is disabled until the fold counts by
        // offset.
        dialog.Click("OneTracePerOffset");
        dialog.Type("OffsetInterval", "12.5");
        dialog.Click("Close");
    });
    EXPECT_EQ(Step().Fold.MaximumFold, 25);
    EXPECT_TRUE(Step().Fold.UseFlex);
    EXPECT_TRUE(Step().Fold.OneTracePerOffset);
    EXPECT_EQ(Step().Fold.OffsetInterval, 12.5F);
}

// Its OK button, named "Close", stores through the same checks as any OK.
TEST_F(FlexLocationsStep, OkRefusesTextThatIsNoNumberAndStoresNothing)
{
    MakeStep({{"OneTracePerOffset", true}, {"OffsetInterval", 7.5}});
    bool open = false;
    Edit([&](const Driver& dialog) {
        // UseFlex is on by default, so this click clears it. That it is still true at the end
        // shows that a refused OK drops the valid changes too, not just the bad text.
        dialog.Click("UseFlex");
        dialog.Type("OffsetInterval", "abc");
        dialog.Click("Close");
        open = dialog.Window().isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_THAT(prompts.ShownText(),
                testing::HasSubstr("\"Offsets Interval\" holds \"abc\", which is not a number."));
    EXPECT_EQ(Step().Fold.OffsetInterval, 7.5F);
    EXPECT_TRUE(Step().Fold.UseFlex);
}

// An offset interval of no width counts no offsets; it is refused only where the fold counts by offset.
TEST_F(FlexLocationsStep, OkRefusesAnOffsetIntervalOfNoWidthWhereTheFoldCountsByOffset)
{
    for (const bool byOffset : {true, false}) {
        SCOPED_TRACE(byOffset);
        MakeStep({{"OneTracePerOffset", byOffset}, {"OffsetInterval", 7.5}});
        bool open = false;
        Edit([&](const Driver& dialog) {
            // Without counting by offset the field is disabled, so that pass just presses OK and
            // expects the dialog to close.
            if (byOffset)
                dialog.Type("OffsetInterval", "0");
            dialog.Click("Close");
            open = dialog.Window().isVisible();
            if (open)
                dialog.Window().close();
        });
        EXPECT_EQ(open, byOffset);
        if (byOffset) {
            EXPECT_THAT(prompts.ShownText(), testing::HasSubstr("OffsetInterval must be above 0, not 0"));
        }
    }
    // The same rule is asked of the parameters directly, without a dialog. An empty objection
    // means that they are accepted, as -2 is when offsets are not counted.
    MakeStep({{"OneTracePerOffset", true}, {"OffsetInterval", -2}});
    EXPECT_THAT(Step().Parameters().Objection(nullptr).toStdString(),
                testing::HasSubstr("OffsetInterval must be above 0, not -2"));
    MakeStep({{"OneTracePerOffset", false}, {"OffsetInterval", -2}});
    EXPECT_TRUE(Step().Parameters().Objection(nullptr).isEmpty());
}

// A full path inside the survey folder is written back relative to it. The other values are the
// defaults, and ElementsAre also fixes their order and types.
TEST_F(FlexLocationsStep, WritesItsParametersWithTheirTypes)
{
    StepParameterList parameters;
    MakeStep({{"FileName", Path("a.flex")}}).GetParameters(parameters);
    using enum ParameterType;
    EXPECT_THAT(parameters, testing::ElementsAre(StepParameter{"FileName", "a.flex", String},
                                                 StepParameter{"AppendOutput", false, Boolean},
                                                 StepParameter{"MaximumFold", 60, Integer},
                                                 StepParameter{"OneTracePerOffset", true, Boolean},
                                                 StepParameter{"OffsetInterval", 1.0F, Float},
                                                 StepParameter{"UseFlex", true, Boolean}));
}

TEST_F(FlexLocationsStep, ShowsRescansAndMakesAFoldFile)
{
    MakeStep({{"FileName", "survey.flex"}});
    WriteFile(12);
    QByteArray bytes = project.Read("Survey/survey.flex");
    // Two stored big-endian integers are lowered to 11 so that the file disagrees with its 12
    // records. The dialog shows the stored 11 until ScanFile reads the records and finds 12.
    qToBigEndian<qint32>(11, bytes.data() + 16);
    qToBigEndian<qint32>(11, bytes.data() + 24);
    project.Write("Survey/survey.flex", bytes);

    Edit([&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("MaxTraceID"), "11");
        EXPECT_EQ(dialog.Text("FirstFoldFileLine"), "10");
        EXPECT_EQ(dialog.Text("LastFoldFileLine"), "12");
        EXPECT_EQ(dialog.Text("InlineBinFlexPcent"), "50");
        dialog.Click("ScanFile");
        EXPECT_EQ(dialog.Text("MaxTraceID"), "12");
        EXPECT_EQ(dialog.Text("MaxOffset"), "120");

        // The first click opens the range for typing, the second drops what was typed and brings
        // back the file's own lines, 10 to 12. After the third only the last line is changed,
        // which leaves 10 to 11.
        dialog.Click("SpecifyFoldFileLinesRange");
        dialog.Type("FirstFoldFileLine", "5");
        dialog.Type("LastFoldFileLine", "11");
        dialog.Click("SpecifyFoldFileLinesRange");
        EXPECT_EQ(dialog.Text("FirstFoldFileLine"), "10");
        dialog.Click("SpecifyFoldFileLinesRange");
        dialog.Type("LastFoldFileLine", "11");
        dialog.Click("AllTraceOffsets");
        SavePicture(dialog.Window(), "flex-locations");

        prompts.Paths = QStringList{project.Path("Report/a.fold")};
        dialog.Click("FoldFileBrowse");
        // The proposed name is put together from the flex percentages in the file, 50 and 25, the
        // default maximum fold of 60 and the chosen lines.
        EXPECT_THAT(prompts.Requests.back().Start.toStdString(),
                    testing::EndsWith("Report/cmp_flex-binned_(50_25_%_flex)_(max_fold_60)_Ln_10-11"));
        EXPECT_TRUE(dialog.IsEnabled("MakeFoldFile"));
        dialog.Click("MakeFoldFile");
        EXPECT_FALSE(dialog.IsEnabled("MakeFoldFile"));
    });
    // The scan has corrected the file itself, although the dialog's OK was never clicked.
    EXPECT_EQ(qFromBigEndian<qint32>(project.Read("Survey/survey.flex").constData() + 16), 12);
    const QStringList fold = QString(project.Read("Report/a.fold")).split('\n');
    EXPECT_THAT(fold.value(0).toStdString(),
                testing::StartsWith("KAJ Flex Fold (50_25_%_flex) from Flex File"));
    EXPECT_EQ(fold.value(2), "   10   5.0   0.00   100.00         4");
    EXPECT_EQ(fold.value(3), "   11   5.0   25.00   100.00         4");
    EXPECT_EQ(fold.size(), 5);
}

TEST_F(FlexLocationsStep, ACancelledChooserKeepsTheFile)
{
    MakeStep({{"FileName", "survey.flex"}});
    WriteFile(3);
    Edit([&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsEnabled("ScanFile"));
        // No paths are scripted, so both choosers are cancelled: the first keeps the file name,
        // the second leaves no fold file to make.
        dialog.Click("FileBrowse");
        EXPECT_EQ(dialog.Text("FileName"), Path("survey.flex"));
        dialog.Click("FoldFileBrowse");
        EXPECT_FALSE(dialog.IsEnabled("MakeFoldFile"));
        dialog.Click("Cancel");
    });
    EXPECT_EQ(Step().GetFileName(), Path("survey.flex"));
    EXPECT_TRUE(prompts.Requests.front().ConfirmsOverwrite);
}

TEST_F(FlexLocationsStep, ReadsWithoutWriteAccess)
{
    MakeStep({{"FileName", "survey.flex"}});
    WriteFile(3);
    // The records are opened, read and closed within the callback, and none of this may open the
    // file for writing.
    EXPECT_FALSE(OpensForWriting(Path("survey.flex"), [&] {
        ASSERT_TRUE(Step().OpenForReading() && Step().ReadRecords());
        Step().CloseStream();
    }));
}

TEST_F(FlexLocationsStep, TakesItsRecordsOnlyFromOneBinningStep)
{
    // A bare processing step with nothing but a code, which is enough for CanConnect to accept 702
    // and refuse 703.
    struct Processing : KajStep
    {
        explicit Processing(int code) : KajStep(StepKind::Processing, SbFlexLocations::Info)
        {
            SetDefaults(VokConsole::Silent(), {.ID = code});
        }
        void EditParameters() override {}
        void Describe(ParameterTable&) override {}
    } binning(702), other(703);

    MakeStep();
    EXPECT_FALSE(Step().CanConnect(other));
    EXPECT_TRUE(Step().CanConnect(binning));
    EXPECT_TRUE(Step().InputOnly);
    Step().AddInputStep(&binning);
    // The one input is taken now, so even a step of the right code is refused.
    EXPECT_FALSE(Step().CanConnect(binning));

    // The binning job makes the file, in a folder that must be there.
    Step().FileName = "no folder/survey.flex";
    // With an input connected the file itself may be absent: survey.flex was not written here
    // either, yet it passes because the survey folder exists.
    EXPECT_FALSE(Step().CheckFiles());
    Step().FileName = "survey.flex";
    EXPECT_TRUE(Step().CheckFiles());
}

TEST_F(FlexLocationsStep, ChecksTheFileAgainstTheProjectsSurvey)
{
    // These values repeat what WriteFile stores, so the first check finds file and survey in
    // agreement.
    project->ChangeSurvey([](SurveyRecord& survey) {
        survey.BinDefinition = BinReference::Center;
        survey.OriginEasting = survey.OriginNorthing = survey.InlineSine = 0;
        survey.InlineCosine = 1;
        survey.FirstInline = 10;
        survey.FirstCrossline = 1;
        survey.InlineBinSize = survey.CrosslineBinSize = 25;
    });
    MakeStep({{"FileName", "survey.flex"}});
    WriteFile(3);
    ASSERT_TRUE(Step().OpenForReading());
    EXPECT_TRUE(Step().CheckSurveyParameters()) << console.Text();
    // The file stays open with its crossline 1 while the survey moves to 2, so the second check
    // must compare with the survey as it is now.
    project->ChangeSurvey([](SurveyRecord& survey) { survey.FirstCrossline = 2; });
    EXPECT_FALSE(Step().CheckSurveyParameters());
    EXPECT_THAT(console.ErrorText(), HasSubstr("First Cross line on file is 1, current required is 2"));
}
