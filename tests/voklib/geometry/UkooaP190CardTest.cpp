/*
 * Checks the reading of P1/90 survey files, whose 80-column records are built here column by
 * column so that each expected value can be traced to its place. Source records open a shot, and
 * the receiver records after them belong to it. A card either loads one file, or takes further
 * files through Open and ReadRecords, which add to the records it holds. The records are sorted
 * before shots and groups are looked up. What cannot be read goes to a recording console, as a
 * warning when the load succeeds and as an error when it is refused, and the tests compare those
 * texts.
 */
#include "voklib/geometry/UkooaP190Card.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Pointee;
using testing::SizeIs;

namespace {

/// An 80-column record of the published P1/90 layout: each field's text right-aligned in its columns,
/// counted from 1.
struct Record
{
    // The text stays 80 characters long as long as the fields fit, because both setters replace as
    // many characters as they put in.
    QByteArray Text = QByteArray(80, ' ');

    Record(char type) { Text[0] = type; }
    // The last character lands in column last: "102" in columns 20-25 starts at offset 25 - 3 =
    // 22, which is column 23. An empty field leaves the blanks as they are.
    Record& At(int first, int last, const QByteArray& field)
    {
        const int width = last - first + 1;
        // This does not stop the test: a field that is too wide is reported, and then overwrites
        // the columns before it.
        EXPECT_LE(field.size(), width) << field.constData();
        Text.replace(last - field.size(), field.size(), field);
        return *this;
    }
    // Starts at the given column and does not check the width, so the caller must keep clear of
    // the next field.
    Record& Left(int first, const QByteArray& field)
    {
        Text.replace(first - 1, field.size(), field);
        return *this;
    }
    // With its line end a record takes 82 bytes, which matters wherever an offset into a file is
    // computed.
    operator QByteArray() const { return Text + "\r\n"; }
};

/// Receiver groups from column 2: I4 group, F9.1 easting, F9.1 northing, F4.1 depth; streamer in 80.
Record Receivers(std::initializer_list<std::array<const char*, 4>> groups, char streamer = '1')
{
    Record record('R');
    // Each group takes 26 columns: 2-27, 28-53 and 54-79. Three groups fill the record up to the
    // streamer in column 80, so a fourth does not fit.
    int start = 2;
    for (const auto& [group, easting, northing, depth] : groups) {
        record.At(start, start + 3, group)
            .At(start + 4, start + 12, easting)
            .At(start + 13, start + 21, northing)
            .At(start + 22, start + 25, depth);
        start += 26;
    }
    return record.At(80, 80, QByteArray(1, streamer));
}

/// Line name 2-13, point 20-25, latitude 26-35, longitude 36-46, easting 47-55, northing 56-64, water
/// depth 65-70, day 71-73, time 74-79.
Record Source(const char* line, const char* point, const char* easting, const char* northing,
              const char* depth = "")
{
    // The latitude and longitude are the same for each source. They fill their columns, so there
    // is text beside the grid coordinates even when those are left blank.
    return Record('S')
        .Left(2, line)
        .At(20, 25, point)
        .At(26, 35, "554512.34N")
        .At(36, 46, "0023456.78E")
        .At(47, 55, easting)
        .At(56, 64, northing)
        .At(65, 70, depth)
        .At(71, 73, "123")
        .At(74, 79, "101010");
}

// Point 102 comes before 101, and group 4 before groups 1 to 3, so neither shots nor groups are in
// order as read. The four groups belong to point 102, since the second source record comes after
// them.
const QByteArray FirstFile = //
    Record('H').Left(1, "H1100Receiver groups per shot").At(34, 37, "240") +
    Source("1001", "102", "512345.6", "6123456.7", "105.5") +
    Receivers({{"4", "512400.0", "6123400.5", "8.0"}}) +
    Receivers({{"1", "512310.1", "6123410.1", "7.1"},
               {"2", "512320.2", "6123420.2", "7.2"},
               {"3", "512330.3", "6123430.3", "7.3"}}) +
    Record('V').Left(2, "1001").At(20, 25, "102") + Source("1001", "101", "512000.0", "6123000.0");

// The receiver record stands before any source of this file, to show what it is given when another
// file has been read already.
const QByteArray SecondFile = //
    Receivers({{"9", "512400.0", "6123400.5", "8.0"}}) + Source("999", "7", "500000.0", "6000000.0", "50.0");

} // namespace

TEST(UkooaP190Card, FindsShotsAndGroupsOfSeveralFiles)
{
    const ScratchFolder folder;
    RecordingConsole console;
    UkooaP190Card card(&console, folder.Write("a.p190", FirstFile));
    ASSERT_TRUE(card.Load());
    // Load is not used for the second file, because the shots of the first must stay in the card.
    ASSERT_TRUE(card.Open(folder.Write("b.p190", SecondFile)) && card.ReadRecords());
    card.SortRecords();

    // Comes from columns 34-37 of the H1100 record and outlives the second file, which has no
    // header.
    EXPECT_EQ(card.HeaderValue(), 240);
    EXPECT_THAT(card.FindSource(1001, 102),
                Pointee(UkooaRecord{1001, 102, 1001, 102, 512345.6, 6123456.7, 105.5, 1}));
    // Shot numbers count source records in the order read, not in the order of points, so point
    // 101 is shot 2. Its blank water depth is read as 0 without a warning.
    EXPECT_THAT(card.FindSource(1001, 101),
                Pointee(UkooaRecord{1001, 101, 1001, 101, 512000, 6123000, 0, 2}));
    // The count goes on across files: two shots in the first, so this is the third.
    EXPECT_EQ(card.FindSource(999, 7)->ShotNumber, 3);
    EXPECT_EQ(card.FindSource(999, 8), nullptr);

    // Four groups from the first file and one from the second.
    EXPECT_THAT(card.ReceiverRecords(), SizeIs(5));
    EXPECT_THAT(card.FindReceiver(1001, 102, 2),
                Pointee(UkooaRecord{1001, 102, 1001, 2, 512320.2, 6123420.2, 7.2F, 1}));
    EXPECT_EQ(card.FindReceiver(1001, 102, 3)->Northing, 6123430.3);
    EXPECT_THAT(card.FindReceiver(0, 0, 9), Pointee(UkooaRecord{0, 0, 1001, 9, 512400, 6123400.5, 8, 2}));
    // No receiver record follows point 101.
    EXPECT_EQ(card.FindReceiver(1001, 101, 1), nullptr);

    EXPECT_THAT(console.Text(), HasSubstr(" Read Source line 1001 Source location 102 from UKOOA"));
    EXPECT_EQ(console.ErrorText() + console.WarningText(), "");
}

TEST(UkooaP190Card, ReadsGroupsThatFillTheirColumns)
{
    // Nine-digit eastings, depths of 10 m and more, group numbers of four digits, streamer 9.
    const QByteArray file = Source("1001", "102", "512345.6", "6123456.7") +
                            Receivers({{"1234", "512310.1", "6123410.1", "12.5"},
                                       {"1235", "612320.25", "6123420.2", "10.0"},
                                       {"1236", "512330.3", "6123430.3", "99.9"}},
                                      '9');
    // The source record takes 82 bytes. The second group starts in column 28 and its easting four
    // columns later, at offset 31 of the record. Group number and easting then stand together as
    // "1235612320.25", which can be told apart by columns but not by blanks.
    ASSERT_EQ(file.indexOf("612320.25"), 80 + 2 + 31);
    const ScratchFolder folder;
    RecordingConsole console;
    UkooaP190Card card(&console, folder.Write("a.p190", file));
    ASSERT_TRUE(card.Load());
    card.SortRecords();
    ASSERT_THAT(card.ReceiverRecords(), SizeIs(3));
    // The depth is compared with a float literal: 99.9, for one, has no exact binary form, and as
    // a double it would differ from the float.
    EXPECT_THAT(card.FindReceiver(1001, 102, 1234),
                Pointee(UkooaRecord{1001, 102, 1001, 1234, 512310.1, 6123410.1, 12.5F, 1}));
    EXPECT_EQ(card.FindReceiver(1001, 102, 1235)->Easting, 612320.25);
    EXPECT_EQ(card.FindReceiver(1001, 102, 1235)->Depth, 10);
    // The streamer number in column 80 is not part of the third group's depth.
    EXPECT_EQ(card.FindReceiver(1001, 102, 1236)->Depth, 99.9F);
}

TEST(UkooaP190Card, ASourceWithoutGridCoordinatesTakesThemFromTheFallbackColumns)
{
    // Point 7 has no grid coordinates, and the fallback columns 27-35 cut "54512.34N" out of its
    // latitude. Point 8 leaves columns 47-64 blank and has plain numbers in columns 27-35 and
    // 36-44.
    const QByteArray file =
        Source("2001", "7", "", "") +
        Record('S').Left(2, "2001").At(20, 25, "8").At(27, 35, "500100.0").At(36, 44, "6000200.0");
    const ScratchFolder folder;
    RecordingConsole console;
    UkooaP190Card card(&console, folder.Write("a.p190", file));
    ASSERT_TRUE(card.Load());
    card.SortRecords();
    // Latitude and longitude with their hemisphere letters are no grid coordinates.
    EXPECT_EQ(card.FindSource(2001, 7)->Easting, 0);
    EXPECT_EQ(card.FindSource(2001, 8)->Easting, 500100);
    EXPECT_EQ(card.FindSource(2001, 8)->Northing, 6000200);
}

TEST(UkooaP190Card, ReportsWhatItCannotReadAndNeverWrites)
{
    const ScratchFolder folder;
    RecordingConsole console;
    UkooaP190Card card(&console, folder.Write("a.p190", FirstFile));
    ASSERT_TRUE(card.Load());
    // Saving must fail and leave the file byte for byte as it was.
    EXPECT_FALSE(card.SaveWithBackup());
    EXPECT_EQ(folder.Read("a.p190"), FirstFile);

    EXPECT_FALSE(card.Open(folder.Path("missing")));
    EXPECT_THAT(console.ErrorText(), HasSubstr("cannot open UKOOA P1 90 file"));
    EXPECT_FALSE(card.Open(folder.Write("empty", "")) && card.ReadRecords());
    // Neither the missing nor the empty file may cost the card the two shots it holds.
    EXPECT_THAT(card.SourceRecords(), SizeIs(2));

    for (unsigned seed = 0; seed < 100; ++seed) {
        const QByteArray contents = Mutated(FirstFile, seed);
        // Without this an error from an earlier round could satisfy the check below.
        console.Clear();
        // A damaged file may load or not, but a refusal must name the file.
        if (!UkooaP190Card(&console, folder.Write("bad", contents)).Load()) {
            EXPECT_THAT(console.ErrorText(), HasSubstr("bad")) << seed;
        }
    }
}

// A field that a record leaves blank, or that holds no number, is read as 0, and the first line of a file
// that does so is named, saying how it was read.
TEST(UkooaP190Card, ABlankOrAWordThatIsNoNumberIsNamedByItsLine)
{
    const QByteArray sound = Source("1001", "101", "512000.0", "6123000.0");
    const std::pair<QByteArray, const char*> cases[] = {
        {Record('S').Left(2, "2001").At(20, 25, "7"),
         "a.p190, line 2: source line 2001 point 7 gives no easting or no northing.  Such fields are read as 0."},
        {Source("2001", "", "500000.0", "6000000.0"),
         "a.p190, line 2: the source record gives no line name or no point number.  Such fields are read as 0."},
        {Receivers({{"1", "512310.1", "6123410.1", "7.1"}, {"2", "512320.2", "", "7.2"}}),
         "a.p190, line 2: a receiver group of source line 1001 point 101 gives no group number, no easting or "
         "no northing.  Such fields are read as 0."},
        {Receivers({{"1", "512310.1", "abc", "7.1"}}),
         "a.p190, line 2: \"abc\" is not a number.  Such fields are read as 0."},
    };
    for (const auto& [record, warning] : cases) {
        const ScratchFolder folder;
        RecordingConsole console;
        UkooaP190Card card(&console, folder.Write("a.p190", sound + record + sound));
        ASSERT_TRUE(card.Load()) << console.Text();
        // The expected text begins with the file name, so Path() turns it into the full message.
        // Comparing the whole text also shows that nothing else was reported.
        EXPECT_EQ(console.WarningText(), folder.Path(warning).toStdString());
    }
    const ScratchFolder folder;
    RecordingConsole console;
    // Point 101 comes twice at one place, with a blank water depth each time, and neither is worth
    // a word.
    ASSERT_TRUE(UkooaP190Card(&console, folder.Write("a.p190", sound + FirstFile)).Load());
    EXPECT_EQ(console.WarningText(), "");

    // A decimal comma or a tab would be read as 0, or move the columns after it: the file is refused.
    for (const auto& [record, refusal] :
         {std::pair<QByteArray, const char*>(Source("1001", "101", "512000,0", "6123000.0"),
                                             "\"512000,0\" has a decimal comma."),
          {QByteArray(sound).replace(" 512000.0", "\t512000.0"), "holds a tab"}}) {
        console.Clear();
        // The tab takes the place of the blank in column 47, so the record keeps its length and
        // only the kind of character is wrong.
        EXPECT_FALSE(UkooaP190Card(&console, folder.Write("a.p190", sound + record)).Load());
        EXPECT_THAT(console.ErrorText(), HasSubstr(folder.Path("a.p190, line 2, columns ").toStdString()));
        EXPECT_THAT(console.ErrorText(), HasSubstr(refusal));
    }
}

// What the geometry cannot take is refused naming the file and the line; what it can take, with a word
// on how it was read. A shot given twice at one place is read without a word.
TEST(UkooaP190Card, RefusesCutAndHugeCoordinatesAndTellsOfRepeatedShotsAndLineNames)
{
    const QByteArray shot =
        Source("1001", "101", "512000.0", "6123000.0") + Receivers({{"1", "512310.1", "6123410.1", "7.1"}});
    // The easting starts in column 7, so ten columns leave "5123" of "512310.1": a number that
    // would pass for an easting if the length of the record were not checked. In the same way the
    // cases below leave point 10 of 101 and depth 7 of 7.1.
    const QByteArray cutEasting =
        QByteArray(Receivers({{"1", "512310.1", "6123410.1", "7.1"}})).left(10) + "\r\n";
    const struct
    {
        const char* Name;
        QByteArray Contents;
        // Also decides where the words are looked for: a file that loads may only warn, one that
        // is refused must give an error.
        bool Loads;
        std::vector<const char*> Said; ///< In the errors, or else the warnings; none: no word at all.
    } cases[] = {
        {"a shot given twice at one place", shot + shot, true, {}},
        {"a shot given twice at two places",
         shot + Source("1001", "101", "512100.0", "6123000.0"),
         true,
         {"a.p190, line 3: source line 1001 point 101 is given again, at 512100.0 6123000.0 where line 1 gave "
          "512000.0 6123000.0; the first is used."}},
        {"a record cut inside its easting",
         shot + cutEasting,
         false,
         {"a.p190, line 3: the record ends in column 10, inside the receiver easting of columns 6-14"}},
        {"an easting of 1e12",
         shot + Source("1001", "102", "1.0e12", "6123000.0"),
         false,
         {"a.p190, line 3: the easting 1e+12 lies beyond the 21474836.47 m"}},
        {"header records alone",
         Record('H').Left(1, "H0100Survey") + Record('H').Left(1, "H1100Receiver groups per shot"),
         false,
         {"holds no source (S) record and no receiver (R) record"}},
        {"a receiver record before any source",
         QByteArray(Receivers({{"1", "512310.1", "6123410.1", "7.1"}})) + shot,
         false,
         {"a.p190, line 1: the receiver (R) record comes before any source (S) record, and belongs to no "
          "shot."}},
        {"a line of no record type",
         "abc\r\n" + shot,
         true,
         {"a.p190, line 1 begins with \"a\", which is no record type"}},
        {"a water depth of 1e30",
         Source("1001", "101", "512000.0", "6123000.0", "1e30"),
         false,
         {"a.p190, line 1: the water depth 1e+30 lies beyond the 21474836.47 m"}},
        {"a receiver depth of 1e30",
         shot + Receivers({{"2", "512320.2", "6123420.2", "1e30"}}),
         false,
         {"a.p190, line 3: the receiver depth 1e+30 lies beyond"}},
        {"a source cut inside its point",
         QByteArray(Source("1001", "101", "512000.0", "6123000.0")).left(24) + "\r\n",
         false,
         {"a.p190, line 1: the record ends in column 24, inside the point number of columns 20-25"}},
        {"a record cut inside its depth",
         shot + QByteArray(Receivers({{"1", "512310.1", "6123410.1", "7.1"}})).left(25) + "\r\n",
         false,
         {"a.p190, line 3: the record ends in column 25, inside the receiver depth of columns 24-27"}},
        {"a line name of letters",
         Source("ML-01", "101", "512000.0", "6123000.0") + Receivers({{"1", "512310.1", "6123410.1", "7.1"}}),
         true,
         {"a.p190, line 1: the line name \"ML-01\" is not a number, and its records are read as those of line 0",
          "Give the lines numbers in columns 2-13"}},
    };
    for (const auto& [name, contents, loads, said] : cases) {
        SCOPED_TRACE(name);
        // A new folder and console for each case, since all of them use the same file name and the
        // messages must not mix.
        const ScratchFolder folder;
        RecordingConsole console;
        UkooaP190Card card(&console, folder.Write("a.p190", contents));
        EXPECT_EQ(card.Load(), loads) << console.Text();
        const std::string text = loads ? console.WarningText() : console.ErrorText();
        if (said.empty()) {
            EXPECT_EQ(console.ErrorText() + console.WarningText(), "");
        }
        for (const char* words : said)
            EXPECT_THAT(text, HasSubstr(words));
        // These records are cut, too large, repeated or misplaced, but none has a blank field, so
        // the warning for blanks must not be mixed in.
        EXPECT_THAT(text, testing::Not(HasSubstr("Such fields are read as 0")));
    }
}
