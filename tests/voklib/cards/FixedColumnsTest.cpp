#include "voklib/cards/FixedColumns.h"

#include "base/Undefined.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

#include <climits>

using testing::HasSubstr;

TEST(ColumnField, CutsAnyColumnsSafely)
{
    const std::pair<ColumnField, std::string_view> cases[] = {
        {{2, 3}, "bcd"},
        {{5, 9}, "ef"},
        {{7, 1}, ""},
        {{0, 3}, "ab"},
        {{-9, 3}, ""},
        {{3, 0}, ""},
        {{INT_MAX, INT_MAX}, ""},
        {{INT_MIN, INT_MIN}, "abcdef"},
        {ColumnField::Between(2, 2), "b"},
        {ColumnField::Between(4, 3), "def"},
    };
    for (const auto& [field, text] : cases)
        EXPECT_EQ(field.Cut("abcdef"), text) << field.Start << '/' << field.Width;
}

TEST(ColumnReader, ReadsLinesWithEitherEnd)
{
    ColumnReader reader("\xEF\xBB\xBFone\r\n\nkey: a: b \r\n ", "file", VokConsole::Silent());
    EXPECT_EQ(reader.LinesLeft(), 4);
    ASSERT_TRUE(reader.NextLine());
    EXPECT_EQ(reader.Line(), "one");
    ASSERT_TRUE(reader.NextLine());
    EXPECT_TRUE(reader.IsBlankLine());
    EXPECT_FALSE(reader.OnlyBlanksFollow());
    ASSERT_TRUE(reader.NextLine());
    EXPECT_EQ(reader.AfterColon(), "b");
    EXPECT_TRUE(reader.OnlyBlanksFollow());
    EXPECT_TRUE(reader.NextLine());
    EXPECT_FALSE(reader.NextLine());
    EXPECT_EQ(reader.LinesLeft(), 0);
}

TEST(ColumnReader, WarnsOnceOfTextAndOnceOfFractions)
{
    RecordingConsole console;
    ColumnReader reader("", "file", &console);
    EXPECT_EQ(reader.Real(" +1.5e2 "), 150);
    EXPECT_EQ(reader.Integer("101.00"), 101);
    EXPECT_EQ(reader.Real("   "), 0);
    EXPECT_TRUE(console.Warnings().isEmpty());

    for (const char* text : {"A12", "nan", "inf", "1e999", "1,5", "1 2", "+-3", "3e10"})
        EXPECT_EQ(reader.Integer(text), 0) << text;
    EXPECT_EQ(reader.Integer("12.7"), 12);
    EXPECT_EQ(reader.Integer("-3.9"), -3);
    ASSERT_EQ(console.Warnings().size(), 2);
    EXPECT_THAT(console.WarningText(), HasSubstr("\"A12\" is not a number"));
}

// A card's fields of nine columns with one between them: a number that fills its field and runs on into
// that column is read whole, where no field starts there, and one that ends in a blank leaves the column to
// another reader; what is no number, or a tab or a decimal comma anywhere in a field, refuses the file,
// naming the file, the line and the columns.
TEST(ColumnReader, ReadsACardsNumberThatFillsItsSlotWholeAndRefusesWhatIsNoNumber)
{
    const std::tuple<const char*, double, const char*> cases[] = {
        {"1.9000E+03", 1900, ""},
        {"-2.835E+01", -28.35, ""},
        {"1900.0000 ", 1900, ""},
        {"     1900", 1900, ""},
        {"         5", 0, ""},
        {"          ", 0, ""},
        {"1900     X", 1900, ""},
        {"1900.0000X", 0, "card, line 2, columns 11-20: \"1900.0000X\" is not a number."},
        {"-28,35", 0, "card, line 2, columns 11-19: \"-28,35\" has a decimal comma."},
        {"1900\t", 0, "card, line 2, columns 11-19: \"1900\\t\" holds a tab"},
        {"\t1900", 0, "card, line 2, columns 11-19: \"\\t1900\" holds a tab"},
    };
    for (const auto& [field, value, refusal] : cases) {
        RecordingConsole console;
        ColumnReader reader("title\n100       " + QByteArray(field).leftJustified(10) + "2000\n", "card",
                            &console);
        reader.ReadAsCard({1, 11, 21}, ColumnReader::RunOn::Ignored);
        reader.ReadAsCard({1, 21, 11}, ColumnReader::RunOn::Read);
        ASSERT_TRUE(reader.NextLine() && reader.NextLine());
        EXPECT_EQ(reader.Real({11, 9}), value) << field;
        EXPECT_EQ(reader.Integer({1, 9}), 100) << field;
        EXPECT_EQ(reader.Refuses(), *refusal != '\0') << field;
        EXPECT_THAT(console.ErrorText(), HasSubstr(refusal)) << field;
        EXPECT_EQ(console.Warnings().size(), 0) << field;
    }

    // Where the next field starts right after a field, or with run-on ignored, the field keeps its columns.
    RecordingConsole console;
    ColumnReader reader("1.9000E+03\n", "card", &console);
    reader.ReadAsCard({1, 10}, ColumnReader::RunOn::Read);
    ASSERT_TRUE(reader.NextLine());
    EXPECT_EQ(reader.Real({1, 9}), 1.9);
    reader.ReadAsCard({1, 11}, ColumnReader::RunOn::Ignored);
    EXPECT_EQ(reader.Real({1, 9}), 1.9);
    EXPECT_EQ(reader.Integer("3e10"), 0);
    EXPECT_TRUE(reader.Refuses());
    EXPECT_THAT(console.ErrorText(), HasSubstr("card, line 1: \"3e10\" is out of range."));
}

TEST(ColumnReader, PassesOverCommentAndBlankLinesToTheNextDataLine)
{
    RecordingConsole console;
    ColumnReader reader("# a comment\n\n   #\n1\n  \n#\n2", "card", &console);
    ASSERT_TRUE(reader.NextDataLine());
    EXPECT_EQ(reader.LineNumber(), 4);
    ASSERT_TRUE(reader.NextDataLine());
    EXPECT_EQ(reader.Line(), "2");
    EXPECT_FALSE(reader.NextDataLine());
}

TEST(ColumnWriter, PlacesFieldsAndDropsDecimalsUntilTheyFit)
{
    ColumnWriter writer;
    writer.Real({11, 9}, 1234567.89, 2).Integer({2, 4}, -12).Real({21, 4}, 999.96, 2).EndLine();
    writer.Real({1, 9}, UndefinedDouble, 2).Real({10, 4}, UndefinedDouble, 1).Text({14, 2}, "G1  ").EndLine();
    writer.Digits({1, 8}, 1234567).Digits({9, 8}, 101.1F).Digits({17, 4}, 100).EndLine();
    EXPECT_TRUE(writer.Result());
    EXPECT_EQ(writer.Contents(), " -12      1234567.9 1000\n-99999999    G1\n1234567 101.1   100 \n");
}

// A real is written with the decimals of its table, as readers that split at blanks expect them; more only
// where those would lose a small value (the gain of 0.004, the third decimal of an eta), and as a precise
// writer of the survey files does.
TEST(ColumnWriter, ARealNumberGetsTheDecimalsOfItsTableOrThoseThatASmallValueNeeds)
{
    const std::tuple<float, int, const char*, const char*> cases[] = {
        {0.004F, 10, "0.004", "0.004"},
        {0.125F, 10, "0.125", "0.125"},
        {1.5F, 10, "1.50", "1.50"},
        {3.125F, 6, "3.12", "3.125"},
        {-12.3456F, 8, "-12.35", "-12.3456"},
        {1.0F / 3, 8, "0.333", "0.333333"},
        {101, 4, "101", "101"},
        {-0.0625F, 7, "-0.062", "-0.0625"},
        {520.4109F, 8, "520.41", "520.4109"},
    };
    for (const auto& [value, width, table, precise] : cases) {
        SCOPED_TRACE(table);
        ColumnWriter writer;
        writer.Real({1, width}, value, 2).EndLine();
        writer.Precise({1, width}, value, 2).EndLine();
        EXPECT_TRUE(writer.Result());
        EXPECT_EQ(writer.Contents(), QByteArray(table).leftJustified(width).toStdString() + "\n" +
                                         QByteArray(precise).leftJustified(width).toStdString() + "\n");
    }

    // A value too near 0 for any width to hold to a part in a hundred of itself, as the rounding left in a
    // solution, but within a part in a hundred of the table's last decimal, keeps the table's form.
    const std::tuple<double, int, const char*> nearZero[] = {
        {-0.000000953674, 2, "0.00     "},
        {0.000000953674, 2, "0.00     "},
        {-0.0000004, 3, "0.000    "},
        {0.00009, 2, "0.00009  "},
    };
    for (const auto& [value, decimals, written] : nearZero) {
        SCOPED_TRACE(written);
        ColumnWriter writer;
        writer.Real({1, 9}, value, decimals).EndLine();
        EXPECT_TRUE(writer.Result()) << writer.Result().Reason.toStdString();
        EXPECT_EQ(writer.Contents(), std::string(written) + "\n");
    }

    // A field without decimals is read as an integer, and rounds.
    ColumnWriter integers;
    integers.Real({1, 6}, 12.7, 0).EndLine();
    EXPECT_EQ(integers.Contents(), "13    \n");
}

TEST(ColumnWriter, AFieldThatCannotBeWrittenLeavesTheOldFile)
{
    const ScratchFolder folder;
    const QString path = folder.Write("card", "old");
    const std::pair<std::function<void(ColumnWriter&)>, const char*> cases[] = {
        {[](ColumnWriter& writer) {
             writer.Integer({1, 4}, 12345);
         },
         "too wide"},
        {[](ColumnWriter& writer) {
             writer.Real({1, 9}, NAN, 2);
         },
         "not a number"},
        {[](ColumnWriter& writer) {
             writer.Real({1, 3}, 999.96, 2);
         },
         "too wide"},
        {[](ColumnWriter& writer) {
             writer.Real({1, 4}, 0.004, 2);
         },
         "needs more decimals"},
        {[](ColumnWriter& writer) {
             writer.Real({1, 4}, 0.0002, 2);
         },
         "needs more decimals"},
        {[](ColumnWriter& writer) {
             writer.Real({1, 9}, -0.00000023, 6);
         },
         "needs more decimals"},
        {[](ColumnWriter& writer) {
             writer.Integer({1, 9}, 1).Integer({5, 9}, 2);
         },
         "another field"},
        {[](ColumnWriter& writer) {
             writer.Integer({INT_MAX, INT_MAX}, 1);
         },
         "longest line"},
    };
    for (const auto& [write, reason] : cases) {
        ColumnWriter writer;
        write(writer);
        writer.EndLine();
        EXPECT_THAT(writer.Save(path).Reason.toStdString(), HasSubstr(reason));
        EXPECT_EQ(folder.Read("card"), "old");
    }
}
