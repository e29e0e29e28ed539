/*
 * Shows SEG-Y formats in the viewer, edits them through its named controls and checks what ends up
 * in the saved XML. Saved ties the tests together: it queues a path, saves the viewer and reads
 * the file back, so a comparison covers the page, the writer and the reader at once. Warnings are
 * collected in prompts, where their number matters as much as their text.
 */
#include "tools/segy/SegyFormatViewer.h"

#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "voklib/segy/SegyFormatXml.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using Purpose = SegyFormatViewer::Purpose;
using Use = SegyFormatViewer::Use;

class SegyFormatViewerTest : public testing::Test
{
protected:
    SegyFormat Saved(SegyFormatViewer& viewer)
    {
        prompts.Paths << path;
        EXPECT_TRUE(viewer.on_Save_clicked());
        SegyFormatXml file(path);
        EXPECT_TRUE(file.Read());
        return file.Format();
    }

    ScratchFolder folder;
    ScriptedPrompts prompts;
    QString path = folder.Path("Mine.xml");
};

TEST_F(SegyFormatViewerTest, WithoutAFileItShowsAndSavesTheStandardLayout)
{
    // A missing file is reported in the name field and not by a prompt, and the standard layout
    // fills the page.
    SegyFormatViewer viewer(Purpose::View, Use::Write, folder.Path("missing.xml"));
    SavePicture(viewer, "SegyFormatViewer");
    const Driver user(viewer);
    const std::pair<const char*, const char*> texts[] = {{"FormatName", "Requested file not found!!!"},
                                                         {"Save", "Save Format as"},
                                                         {"ApplyText", "Write"},
                                                         {"Source_UHT_StartByte", "95"},
                                                         {"Source_UHT_Type", "2-byte int"},
                                                         {"SampleInterval", "2.0000"},
                                                         {"SampleFormat", "IEEE float"},
                                                         {"Source_Comp_StartByte", ""}};
    for (const auto& [control, text] : texts)
        EXPECT_EQ(user.Text(control), text);
    EXPECT_FALSE(user.IsEnabled("SampleInterval"));

    const SegyFormat saved = Saved(viewer);
    EXPECT_TRUE(saved.KeyWords == SegyFormat().KeyWords && saved.ByteOrderFromData && saved.ExportFullHeader);
    ASSERT_EQ(saved.Fields.size(), 28U);
    EXPECT_EQ(saved.Fields[24].LongName, "Time Scalar");
    EXPECT_EQ(saved.Fields.back().ShortName, "Rcv Orientation");
    EXPECT_EQ(prompts.ShownText(), "");

    // Without a file to look for, the name stays empty, so the joined text is that of the button
    // alone.
    const SegyFormatViewer creator(Purpose::Create, Use::Read, "");
    EXPECT_EQ(creator.TextOf("FormatName") + creator.TextOf("Save"), "Save Format");
}

TEST_F(SegyFormatViewerTest, EverySettingSurvivesSavingAndOpening)
{
    SegyFormat format;
    format.ByteOrderFromData = format.ExportFullHeader = false;
    format.ByteOrder = SegyByteOrder::LittleEndian;
    format.TextHeaderCode = SegyTextCode::Ascii;
    format.TextHeaderSize = 1600;
    format.BinaryHeaderSize = 200;
    format.TraceHeaderSize = 256;
    // 1234567 does not fit into two bytes, and 0.03125 needs five decimals where the standard page
    // shows 2.0000 with four, so a value cut short on the way would fail the comparison.
    format.SamplesPerTraceWord = {{5, SegyDataType::Int8}, true, 1234567};
    format.SampleIntervalWord = {{9, SegyDataType::Int32}, true, 0.03125F};
    format.SampleFormatWord = {{13, SegyDataType::Int8}, true, SampleFormat::Int8};
    // place also counts the rows without a word. The starts run 2, 5, 8 and so on while the types
    // take turns, so a four-byte word reaches the start of the next one. Opening such a format
    // must not warn.
    for (int place = 0; const HeaderWordRow& row : HeaderWordRows()) {
        if (row.Word)
            format.Word(*row.Word) = {2 + 3 * place, SegyDataType{place % SegyDataTypeCount}};
        ++place;
    }

    SegyFormatViewer first(format);
    Driver(first).Type("FormatName", "Mine");
    Driver(first).Type("FormatDescription", "A & B");
    Saved(first);
    SegyFormatViewer second(Purpose::View, Use::Read, path);
    EXPECT_EQ(second.TextOf("FormatName") + second.TextOf("FormatDescription"), "MineA & B");
    const SegyFormat saved = Saved(second);

    EXPECT_EQ(saved.Fields.back().LongName, "CMP Datum");
    // The name and the list of fields are taken from the saved format, and the expected one is
    // marked valid; everything else must come back as it was set above.
    format.Name = saved.Name;
    format.Fields = saved.Fields;
    format.SetValid(true);
    EXPECT_TRUE(saved == format);
    EXPECT_EQ(prompts.ShownText(), "") << "filling the page warns of no overlap";
}

TEST_F(SegyFormatViewerTest, SavesEachSampleFormat)
{
    SegyFormatViewer viewer{SegyFormat()};
    Driver(viewer).Click("SampleFormat_Override");
    // Undefined follows the one-byte format with code 8, so its 5 cannot be left over from the
    // choice before.
    const std::pair<const char*, int> codes[] = {{"IBM float", 1},    {"4-byte int", 2}, {"2-byte int", 3},
                                                 {"4-byte fixed", 4}, {"IEEE float", 5}, {"1-byte int", 8},
                                                 {"Undefined", 5}};
    for (const auto& [name, code] : codes) {
        Driver(viewer).Choose("SampleFormat", name);
        EXPECT_EQ(Saved(viewer).SampleFormatWord.OverrideValue, SampleFormat{code}) << name;
    }
}

TEST_F(SegyFormatViewerTest, NamesTheFirstWordThatOverlaps)
{
    // Field file lies at 9 to 12, so a four-byte channel at 11 shares two bytes with it, and one
    // at 67 reaches the scalar at 69. A two-byte uphole time at 35 ends just before the offset at
    // 37. A start at the largest int must not turn into an overlap by overflow.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Channel_StartByte", "11", "Channel and Field file overlap!"},
        {"Channel_StartByte", "25", nullptr},
        {"Channel_StartByte", "67", "Channel and Elevation scalar overlap!"},
        {"Offset_StartByte", "94", "Offset and Uphole time overlap!"},
        {"Source_UHT_StartByte", "35", nullptr},
        {"Offset_StartByte", "2147483647", nullptr},
        {"Coordinate_Scalar_StartByte", "9", nullptr}};
    for (const auto& [control, startByte, warning] : cases) {
        prompts.Shown.clear();
        SegyFormatViewer viewer{SegyFormat()};
        Driver(viewer).Type(control, startByte);
        EXPECT_EQ(prompts.Shown.size(), warning ? 1U : 0U) << control << startByte;
        // An empty text is part of any text, so in the silent cases the count above is the real
        // check.
        EXPECT_THAT(prompts.ShownText(), HasSubstr(warning ? warning : ""));
    }

    SegyFormatViewer viewer{SegyFormat()};
    Driver(viewer).Type("Source_UHT_StartByte", "35");
    Driver(viewer).Choose("Source_UHT_Type", "1-byte int");
    EXPECT_THAT(prompts.ShownText(), HasSubstr("Uphole time and Offset overlap!"));
}

TEST_F(SegyFormatViewerTest, ACancelledOrFailedSaveKeepsTheLastFile)
{
    SegyFormatViewer viewer{SegyFormat()};
    // With no path queued the save counts as cancelled.
    EXPECT_FALSE(viewer.on_Save_clicked() || viewer.FormatSaved());
    Saved(viewer);
    // A failed save must leave both the flag and the file name of the successful one.
    prompts.Paths << folder.Path("no/such/folder.xml");
    EXPECT_FALSE(viewer.on_Save_clicked());
    EXPECT_THAT(prompts.ShownText(), HasSubstr("folder.xml"));
    Driver(viewer).Click("Cancel");
    EXPECT_TRUE(viewer.FormatSaved());
    EXPECT_EQ(viewer.FormatFileName(), path);
}

TEST_F(SegyFormatViewerTest, AnUnreadableFileGivesAnEmptyPageAndOneWarning)
{
    // Well-formed XML with a different root element, so parsing alone does not reveal the error.
    SegyFormatViewer viewer(Purpose::View, Use::Read, folder.Write("Other.xml", "<Other/>"));
    EXPECT_EQ(prompts.Shown.size(), 1U);
    EXPECT_THAT(prompts.ShownText(), HasSubstr("Other.xml"));
    EXPECT_EQ(viewer.TextOf("FFID_StartByte") + viewer.TextOf("FFID_Type"), "");
    // Empty controls are saved as start byte 0 and a four-byte integer, not as the standard 95 and
    // two bytes. The inner parentheses keep the comma within the braces from splitting the macro
    // argument.
    EXPECT_TRUE((Saved(viewer).Word(SegyKeyWord::UpholeTime) == SegyWordLocation{0, SegyDataType::Int32}));
}

} // namespace
