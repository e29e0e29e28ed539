/*
 * Checks the small XML description that lies beside a pick file and gives the first line and the
 * columns of its fields. A format object is made from the pick file's name, writes a layout to
 * that name with .fmt added, and reads it back into a layout the caller has filled with defaults.
 * Fields the description does not change keep those defaults, so the starting layout is part of
 * the result. A description that cannot be read whole leaves the layout as it was, and the reason
 * is kept for a later warning.
 */
#include "voklib/cards/PickTimeFormat.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

CardColumnLayout FirstBreakDefaults() { return CardColumnLayout().SetFirstBreakDefaults(); }
CardColumnLayout VspDefaults() { return CardColumnLayout().SetVspFirstArrivalDefaults(); }

} // namespace

TEST(PickTimeFormat, WritesTheChannelOnlyWhereItHasMoved)
{
    const ScratchFolder folder;
    FirstBreakTimeFormat format(folder.Path("picks.txt"));
    ASSERT_TRUE(format.Write(FirstBreakDefaults(), "Line 7"));
    const std::string text = folder.Read("picks.txt.fmt").toStdString();
    // The raw string pins element order, indentation and attribute order, so a change in any of
    // them fails here.
    EXPECT_THAT(text, HasSubstr(R"(<FirstBreakTimeFormat Version="2.0.1" Name=")" +
                                format.FileName().toStdString() +
                                R"(" Location="Survey" Description="Line 7">
    <StartOfFile FirstLine="1"/>
    <FirstBreakRecord>
        <FirstBreakField Name="Field File" StartColumn="122" ColumnWidth="8"/>
        <FirstBreakField Name="Source line" StartColumn="1" ColumnWidth="8"/>)"));
    EXPECT_THAT(text, Not(HasSubstr("Channel")));

    CardColumnLayout moved = FirstBreakDefaults();
    moved.FirstLine = 12;
    moved.Set(CardField::Channel, {170, 5});
    // Columns that make no sense, such as start 0 and width -3, must come back as written: neither
    // writing nor reading corrects them.
    moved.Set(CardField::Time, {0, -3});
    ASSERT_TRUE(format.Write(moved));
    CardColumnLayout read = FirstBreakDefaults();
    EXPECT_TRUE(format.Read(read));
    EXPECT_EQ(read, moved);
}

TEST(PickTimeFormat, TakesAttributesByPositionAndPassesOverWhatItDoesNotKnow)
{
    const ScratchFolder folder;
    // The first three attributes count as name, start and width whatever they are called, and case
    // is ignored in the name. The fourth is passed over. Where ColumnWidth comes first, its value
    // 1 is taken as the name and matches no field. A field with two attributes changes nothing,
    // nor does the Channel field in this VSP description.
    folder.Write("vsp.fmt", R"(<VspFirstArrivalTimeFormat Description="Well 3">
        <FirstBreakField A="PICK TIME" B="5" C="6" D="7"/> <Notes/>
        <FirstBreakField Name="Offset" StartColumn="x" ColumnWidth="4"/>
        <FirstBreakField ColumnWidth="1" StartColumn="2" Name="Source line"/>
        <FirstBreakField Name="Source depth" StartColumn="2"/>
        <FirstBreakField Name="Channel" StartColumn="2" ColumnWidth="1"/>
        </VspFirstArrivalTimeFormat>)");
    CardColumnLayout expected = VspDefaults();
    expected.Set(CardField::Time, {5, 6});
    // A start column that is no number becomes 0, while the width beside it is still taken.
    expected.Set(CardField::Offset, {0, 4});

    VspFirstArrivalTimeFormat format(folder.Path("vsp"));
    CardColumnLayout layout = VspDefaults();
    EXPECT_TRUE(format.Read(layout));
    EXPECT_EQ(layout, expected);
    EXPECT_EQ(format.Description, "Well 3");
}

TEST(PickTimeFormat, AFileThatIsNotWholeChangesNothing)
{
    const ScratchFolder folder;
    const QByteArray start = R"(<StartOfFile FirstLine="9"/>)";
    // The first line is given before the text breaks off, so a reader that stored values as it met
    // them would fail: nothing may reach the layout until the root element is closed.
    folder.Write("cut.fmt", "<FirstBreakTimeFormat>" + start);
    folder.Write("empty.fmt", "");
    folder.Write("other.fmt", "<VspFirstArrivalTimeFormat>" + start + "</VspFirstArrivalTimeFormat>");

    for (const auto& [name, warning] : {std::pair("cut", "cut.fmt, line 1"),
                                        {"empty", "empty.fmt, line 1"},
                                        {"other", "This is not a first break format file"},
                                        {"missing", ""}}) {
        FirstBreakTimeFormat format(folder.Path(name));
        CardColumnLayout layout = FirstBreakDefaults();
        EXPECT_FALSE(format.Read(layout)) << name;
        EXPECT_EQ(layout, FirstBreakDefaults());

        RecordingConsole console;
        format.WarnOfError(&console);
        // A case with an empty text expects no warning at all. HasSubstr matches anything for such
        // a text, so this line is the one that checks the silence.
        EXPECT_EQ(console.Warnings().isEmpty(), *warning == '\0');
        EXPECT_THAT(console.WarningText(), HasSubstr(warning));
    }
}

TEST(PickTimeFormat, AFailedWriteLeavesTheOldDescription)
{
    const ScratchFolder folder;
    folder.Write("picks.fmt", "old");
    FirstBreakTimeFormat format(folder.Path("picks"));
    // Must come after the old description is stored, as it makes writes fail from here to the end
    // of the test. The old text can survive only if the new one is not written straight over it.
    const FullDisk full(100);
    EXPECT_FALSE(format.Write(FirstBreakDefaults()));
    EXPECT_THAT(format.ErrorText().toStdString(), HasSubstr("picks.fmt"));
    EXPECT_EQ(folder.Read("picks.fmt"), "old");
}
