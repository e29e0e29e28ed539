/*
 * Checks how step 320 loads navigation text from one file or from the subfolders of a folder, and
 * how its dialog switches between the two. The tests write small files whose point numbers tell
 * them apart, load them with LoadCard, and compare the pairs from ShotsRead.
 */
#include "CardStepFixture.h"
#include "steps/auxiliary/SbUkooaP190.h"
#include "support/core/Pictures.h"
#include "voklib/geometry/UkooaP190Card.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

QByteArray Shot(int point)
{
    // Points from 0 to 899 give three digits, which keeps the coordinates in their columns;
    // Shot(2) is point 102.
    return "S 1001                " + QByteArray::number(100 + point) + "  512000.06123000.0\n";
}

class UkooaStep : public CardStepFixture
{
protected:
    SbUkooaP190& Ukooa() const { return dynamic_cast<SbUkooaP190&>(Step()); }

    /// By point, the order in which the shots were read.
    std::vector<std::pair<int, int>> ShotsRead() const
    {
        std::vector<std::pair<int, int>> shots;
        // Call this only after a successful load: the card is null after a failed one, and the
        // cast does not check its type.
        for (const UkooaRecord& record : static_cast<const UkooaP190Card*>(Step().ItsCard())->SourceRecords())
            shots.emplace_back(record.Point, record.ShotNumber);
        return shots;
    }
};

} // namespace

TEST_F(UkooaStep, ReadsTheTextFilesOfEachSubfolderInTheOrderOfTheirNames)
{
    MakeStep(320, {{"FileName", "nav"}, {"InputADirectory", true}, {"InputAFile", false}});
    const QString folder = Step().GetFileName();
    // Files are written in another order than their names, and points fall as names rise, so
    // neither can pass for the order of reading: a/x.TXT holds 104 and is read first.
    WriteFileBytes(folder + "/b/x.TXT", Shot(2));
    WriteFileBytes(folder + "/b/y.txt", Shot(1));
    WriteFileBytes(folder + "/a/x.TXT", Shot(4));
    WriteFileBytes(folder + "/a/y.txt", Shot(3));
    // Neither 107, for its extension, nor 109, outside any subfolder, may appear in the result.
    WriteFileBytes(folder + "/a/notes.doc", Shot(7));
    WriteFileBytes(folder + "/z.TXT", Shot(9));

    ASSERT_TRUE(Step().LoadCard()) << console.Text();
    EXPECT_THAT(ShotsRead(),
                ElementsAre(std::pair(101, 4), std::pair(102, 3), std::pair(103, 2), std::pair(104, 1)));

    // InputADirectory is still set, so this shows that InputAFile prevails. The second load
    // replaces the four shots and numbers from 1 again.
    Ukooa().InputAFile = true;
    Step().FileName = "nav/a/x.TXT";
    ASSERT_TRUE(Step().LoadCard());
    EXPECT_THAT(ShotsRead(), ElementsAre(std::pair(104, 1)));
}

TEST_F(UkooaStep, WarnsOfAFolderWithoutNavigation)
{
    MakeStep(320, {{"FileName", "empty"}, {"InputAFile", false}});
    EXPECT_FALSE(Step().LoadCard());
    // The first load met no files at all; now a subfolder exists, but without a matching file.
    WriteFileBytes(Step().GetFileName() + "/day1/readme", "");
    EXPECT_FALSE(Step().LoadCard());
    EXPECT_THAT(console.WarningText(), HasSubstr("No UKOOA P1/90 files (*.TXT)"));
    EXPECT_FALSE(Step().ItsCard());
}

TEST_F(UkooaStep, ChoosesTheFileOrTheFolderAndKeepsTheNameWhenCancelled)
{
    MakeStepOn(320, Shot(1));
    Edit([&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("InputAFile"));
        EXPECT_EQ(dialog.Text("Browse"), "File Browse ...");
        EXPECT_TRUE(Step().ItsCard());
        // No path has been set for the prompt yet, so the name must stay.
        dialog.Click("Browse");
        EXPECT_EQ(dialog.Text("FileName"), Path());
        EXPECT_EQ(prompts.Requests.back().Caption, "Select UKOOA P1 90 record");

        dialog.Click("InputADirectory");
        EXPECT_EQ(dialog.Text("FileTitle"), "Directory name");
        WriteFileBytes(Path("nav/day1/a.TXT"), Shot(2));
        prompts.Paths = QStringList{Path("nav")};
        dialog.Click("Browse");
        EXPECT_EQ(prompts.Requests.back().Caption, "Select input directory");
        EXPECT_EQ(dialog.Text("FileName"), Path("nav"));
        SavePicture(dialog.Window(), "ukooa");
        dialog.Click("Ok");
    });
    EXPECT_EQ(Step().GetFileName(), Path("nav"));
    EXPECT_EQ(Step().GetLabel(), "nav");
    EXPECT_TRUE(Ukooa().InputADirectory);
    EXPECT_FALSE(Ukooa().InputAFile);
    // The card loaded from the file is dropped with the change to the folder.
    EXPECT_FALSE(Step().ItsCard());
}
