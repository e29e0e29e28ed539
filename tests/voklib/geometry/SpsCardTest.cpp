/*
 * Checks how SPS point and relation files are read by column, looked up, edited as tables and
 * written back. A card loads the records of its own kind, keeps the remaining lines for saving,
 * and answers lookups from what it loaded, while edits go to its table model. A plain load is
 * strict and may refuse a file; a load for editing takes nearly the same files as they are and
 * also accepts a missing one. Each test works on fresh copies in a scratch folder and reads
 * messages from a recording console.
 */
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/geometry/SpsObserverCard.h"
#include "voklib/geometry/SpsPointCard.h"

#include <QAbstractItemModelTester>

#include <gmock/gmock.h>

#include <memory>

using enum SurveyFileKind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pointee;
using testing::SizeIs;

namespace {

// Revision 0 of the SPS standard.
const QByteArray PointFile = //
    "H00 SPS format version num.     SPS001,01.10.90;                                \r\n"
    "S1117                 2262V1 -1212.5 10017 3.5 512345.6 6123456.7  79.2113 71245\r\n"
    "R2201.00           301.001G1   0 0.0 100 0 0.0 513000.0 6124000.5 -12.0114130000\r\n"
    "\r\n"
    "S1117                 2261V1 3.9 9.0 10011 0.0 512340.1 6123450.2  80.0113 70000\r\n"
    "S1117                 2251V1   0 9.0 10011 0.0 512320.0 6123440.0  81.5 45 60000\r\n"
    "S1116                 9001V1   0 9.0 10011 0.0 512000.0 6123000.0  60.0 45 50000\r\n";

// Record 1002 stands before 1001, and channels 25-48 before 1-24, so the lookups are tested on
// lines that are not in order.
const QByteArray RelationFile = //
    "H26 relation records\r\n"
    "X    711002111117                 2261   1  2412201                 302     3251\r\n"
    "X    711001111117                 2251  25  4802202                 301     3242\r\n"
    "X    711001111117                 2251   1  2412201                 301     3241\r\n";

class SpsCard : public testing::Test
{
protected:
    // With the record letter not loaded, lines are no longer told apart by it: each line from
    // firstLine on that is not blank counts as a record, whatever it begins with.
    static SurveyColumnLayout FromLine(int firstLine)
    {
        SurveyColumnLayout layout = SurveyColumnLayout().SetSpsPointDefaults();
        layout.Find("Point ID")->Load = false;
        layout.FirstLine = firstLine;
        return layout;
    }

    // Joins a row's cells with bars. Undefined values give empty cells, which show as adjacent
    // bars in the expected strings.
    static QString Shown(const KajTableModel* model, int row, int role = Qt::DisplayRole)
    {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data(role).toString();
        return cells.join('|');
    }

    // Members are initialised in the order of declaration, so the folder must precede the two
    // paths that are written through it.
    ScratchFolder folder;
    RecordingConsole console;
    const QString points = folder.Write("line.sps", PointFile);
    const QString relations = folder.Write("line.xps", RelationFile);
};

} // namespace

TEST_F(SpsCard, PointLinesGiveTheirValues)
{
    // A plain load has to work on a file that may only be read.
    QFile::setPermissions(points, QFile::ReadOwner);
    SpsPointCard sources(&console, Sources, points);
    ASSERT_TRUE(sources.Load());
    // Fields are cut by column and may touch: "-1212.5" is -12 and 12.5, and "10017" is 100 and
    // 17.
    EXPECT_THAT(sources.FindPoint(1117, 226, 2),
                Pointee(SpsPointRecord{"S", 1117, 226, 2, "V1", -12, 12.5, 100, 17, 3.5, 512345.6, 6123456.7,
                                       79.2, 113, 71245}));
    // The 3.9 in the file is cut to 3, not rounded to 4, and that loss causes the one warning
    // expected below.
    EXPECT_EQ(sources.FindPoint(1117, 226, 1)->StaticTime, 3);
    // Leaving the index out equals passing 0, and both give the same record, although this station
    // has two with indices 2 and 1.
    EXPECT_EQ(sources.FindPoint(1117, 226, 0), sources.FindPoint(1117, 226));
    EXPECT_EQ(sources.FindPoint(1116, 900), &sources.Records().front());
    EXPECT_EQ(sources.FindPoint(1117, 226, 3), nullptr);
    EXPECT_EQ(sources.FindPoint(1116, 226), nullptr);
    EXPECT_EQ(sources.LineCount(), 2);
    // The receiver line holds a northing of 6124000.5 and day 114; neither widens these ranges,
    // because only the card's own records count.
    EXPECT_EQ(sources.FieldRange(RangeField::Northing), (ValueRange{6123000, 6123456.7}));
    EXPECT_EQ(sources.FieldRange(RangeField::DayOfYear), (ValueRange{45, 113}));
    EXPECT_THAT(console.Warnings(), SizeIs(1)) << "the static of 3.9";

    console.Clear();
    SpsPointCard receivers(&console, Receivers, points);
    ASSERT_TRUE(receivers.Load());
    EXPECT_THAT(receivers.Records(), ElementsAre(SpsPointRecord{"R", 2201, 301, 1, "G1", 0, 0, 100, 0, 0,
                                                                513000, 6124000.5, -12, 114, 130000}));
    // The S line with the static of 3.9 is not among the receivers, so it causes no warning here.
    EXPECT_THAT(console.Text(), IsEmpty());
}

TEST_F(SpsCard, RelationLinesGiveTheirValues)
{
    SpsObserverCard card(&console, relations);
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(
        card.FindRelationByRecord(1001, 37),
        Pointee(SpsRelationRecord{"X", 71, 1001, 1, "1", 1117, 225, 1, 25, 48, 1, 2202, 301, 324, 2}));
    EXPECT_EQ(card.FindRelationByRecord(1001, 24)->ReceiverLine, 2201);
    // Both channel limits belong to the range, so 24 is found above, while 49 lies past the last
    // one.
    EXPECT_EQ(card.FindRelationByRecord(1001, 49), nullptr);
    // Record 1002 exists, but with channels 1-24 only.
    EXPECT_EQ(card.FindRelationByRecord(1002, 25), nullptr);
    EXPECT_EQ(card.FindRelation(1117, 5, 226)->RecordNumber, 1001);
    EXPECT_EQ(card.FindRelation(1118, 5, 226), nullptr);
    EXPECT_EQ(card.FieldRange(RangeField::ToReceiver), (ValueRange{324, 325}));
    EXPECT_THAT(console.Text(), IsEmpty());
}

TEST_F(SpsCard, SavingKeepsTheOtherLinesAndEveryValue)
{
    SpsPointCard card(&console, Sources, points);
    ASSERT_TRUE(card.Load());
    ASSERT_TRUE(card.SaveWithBackup());
    // The backup is the old file byte for byte, with its CRLF ends, while the new file gets plain
    // LF.
    EXPECT_EQ(folder.Read("line.sps.bak"), PointFile);
    // Header and receiver lines come first, unchanged, and the blank line is dropped. The records
    // follow by line and point; the two of station 226 keep their file order, index 2 before 1.
    // The 3.9 is written as the 3 that was loaded.
    EXPECT_EQ(folder.Read("line.sps"),
              "H00 SPS format version num.     SPS001,01.10.90;                                \n"
              "R2201.00           301.001G1   0 0.0 100 0 0.0 513000.0 6124000.5 -12.0114130000\n"
              "S1116            900     1V10   9.0 100 110.0 512000.0 6123000.0 60.0  45 50000 \n"
              "S1117            225     1V10   9.0 100 110.0 512320.0 6123440.0 81.5  45 60000 \n"
              "S1117            226     2V1-12 12.5100 173.5 512345.6 6123456.7 79.2  11371245 \n"
              "S1117            226     1V13   9.0 100 110.0 512340.1 6123450.2 80.0  11370000 \n");
}

TEST_F(SpsCard, RecordsThatBeginAtALineAreStillThereAfterSaving)
{
    // The second line is skipped although it is a record; the blank one gives none.
    SpsPointCard card(&console, Sources, points, FromLine(3));
    ASSERT_TRUE(card.Load());
    // The four are the receiver line and the three S lines after the blank.
    EXPECT_THAT(card.Records(), SizeIs(4));
    ASSERT_TRUE(card.Write());
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(card.Records(), SizeIs(4));

    SpsPointCard fresh(&console, Sources, folder.Path("new.sps"), FromLine(3));
    // Access for editing lets a card start on a file that does not exist yet; Write then creates
    // it.
    ASSERT_TRUE(fresh.Load(CardAccess::Edit));
    fresh.GetSpsPointModel()->AppendRecord(card.Records().front());
    fresh.AddPoint();
    ASSERT_TRUE(fresh.Write());
    ASSERT_TRUE(fresh.Load());
    // The blank point was added last but comes back first, as the records are ordered by line. Its
    // texts return as spaces of the width of their columns.
    EXPECT_THAT(fresh.Records(),
                ElementsAre(SpsPointRecord{.PointId = " ", .PointCode = "  "}, card.Records().front()));

    // Loading just finds no record that far down, but writing would need some two billion lines
    // ahead of the first record, so it has to fail.
    SpsPointCard absurd(&console, Sources, points, FromLine(2'000'000'000));
    EXPECT_TRUE(absurd.Load());
    EXPECT_FALSE(absurd.Write());
}

TEST_F(SpsCard, AFieldThatIsNotWrittenIsNamedOnce)
{
    SpsObserverCard card(&console, relations);
    ASSERT_TRUE(card.Load());
    std::vector<SpsRelationRecord> expected = card.Records();
    // The default layout leaves this field out when writing, so the indices 1 and 2 of the file
    // come back as 0.
    for (SpsRelationRecord& record : expected)
        record.ReceiverIndex = 0;

    // The second write repeats the loss but not the warning, which a card gives once.
    EXPECT_TRUE(card.Write() && card.Write() && card.Load());
    EXPECT_EQ(card.Records(), expected);
    EXPECT_THAT(console.Warnings(), SizeIs(1));
    EXPECT_THAT(console.WarningText(), HasSubstr("Receiver index"));
}

TEST_F(SpsCard, AValueTooWideFailsTheSaveUnlessItIsUndefined)
{
    SurveyColumnLayout layout = SurveyColumnLayout().SetSpsRelationDefaults();
    // The field normally covers columns 43-46; starting at 44 leaves it three, which matters for
    // the undefined value further down.
    layout.Find("To channel")->StartColumn = 44;
    SpsObserverCard card(&console, relations, layout);
    ASSERT_TRUE(card.Load());
    SpsObserverModel* model = card.GetSpsObserverModel();

    // Column 2 is the record number, which has four places in the file, so five digits cannot fit.
    model->setData(model->index(0, 2), 12345);
    EXPECT_FALSE(card.Write());
    EXPECT_THAT(console.ErrorText(), HasSubstr("12345"));
    // The failed write must leave the file as it was, including its CRLF ends.
    EXPECT_EQ(folder.Read("line.xps"), RelationFile);

    card.ClearRows();
    card.AddRelation();
    EXPECT_EQ(Shown(model, 0), "X|||1||||1|||1||||1");
    ASSERT_TRUE(card.Write());
    // An undefined number is written as -9999 or -999 where that fits and left blank where it does
    // not. So the from channel shows -999 in columns 39-42, while the record number in 8-11 and
    // the narrowed to channel in 44-46 stay blank. The header line outlives ClearRows.
    EXPECT_EQ(
        folder.Read("line.xps"),
        "H26 relation records\nX-9999     1 -9999           -9999   1-999    1-9999           -9999   -9999   \n");
}

TEST_F(SpsCard, TheTableShowsAndEditsTheRecords)
{
    SpsPointCard card(&console, Sources, points);
    ASSERT_TRUE(card.Load());
    SpsPointModel* model = card.GetSpsPointModel();
    const QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(Shown(model, 2), "S|1117|226|2|V1|-12|12.5|100|17|3.5|512345.6|6123456.7|79.2|113|71245");

    // The first call puts a blank record at index 1, and the second is ignored because 99 is past
    // the end. Removing row 0 then brings the blank one to the top: 4 + 1 - 1 = 4 rows.
    card.InsertRecord(1);
    card.InsertRecord(99);
    card.RemoveRecord(0);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(Shown(model, 0), "S|||0||0|0.0|0|0|0|||0.0|0|0");

    model->setData(model->index(0, 10), "512345.678");
    model->setData(model->index(0, 11), "");
    card.CurrentColumn = 2;
    // Fills the current column from 10 in steps of 2.5 and starts over after three rows: 10, 12.5,
    // 15, 10. The point number is whole, so 12.5 becomes 13.
    card.FillColumn(10, 2.5, 3);
    // The edit role gives the value as stored, 512345.678 and a bare 0, where the display role
    // rounds or pads to the decimals of the column.
    EXPECT_EQ(Shown(model, 0, Qt::EditRole), "S||10|0||0|0|0|0|0|512345.678||0|0|0");
    EXPECT_EQ(std::tuple(card.Records()[1].PointNumber, card.Records()[2].PointNumber,
                         card.Records()[3].PointNumber),
              std::tuple(13, 15, 10));
    // Row 0 with this station was removed above, yet it is still found, because FindPoint does not
    // look at the edited table.
    EXPECT_EQ(card.FindPoint(1116, 900)->TimeOfDay, 50000) << "lookups see what was loaded";

    // Loading again drops the unsaved edits and puts the removed record back in front.
    ASSERT_TRUE(card.Load());
    EXPECT_EQ(model->Records().front().LineName, 1116);
}

TEST_F(SpsCard, AMissingOrForeignFileIsReported)
{
    SpsPointCard sources(&console, Sources, folder.Path("none/a.sps"));
    SpsObserverCard observer(&console, folder.Path("a.xps"));
    // Both loads run, since the first returns false and || then evaluates the second; the two
    // messages below depend on that.
    EXPECT_FALSE(sources.Load() || observer.Load());
    EXPECT_THAT(console.ErrorText(), HasSubstr("cannot open SPS file"));
    EXPECT_THAT(console.ErrorText(), HasSubstr("cannot open observer SPS file"));
    EXPECT_TRUE(observer.Load(CardAccess::Edit));
    // Without records the range is inverted, its lower limit above its upper, so callers have to
    // expect that for an empty card.
    EXPECT_EQ(observer.FieldRange(RangeField::RecordNumber), (ValueRange{999999999, -999999999}));
    EXPECT_FALSE(QFile::exists(folder.Path("a.xps")));

    // A readable file of the other kind is no error: it loads with no records and a warning.
    EXPECT_TRUE(SpsObserverCard(&console, points).Load());
    EXPECT_THAT(console.WarningText(), HasSubstr("holds no \"X\" records"));
}

TEST_F(SpsCard, GarbledFilesAndOddColumnsDoNoHarm)
{
    for (unsigned seed = 0; seed < 150; ++seed) {
        SurveyColumnLayout layout = SurveyColumnLayout().SetSpsRelationDefaults();
        // Picks fields 1 to 14 in turn and leaves field 0, the record letter, as it is.
        SurveyColumnLayout::Field& field = layout.Fields[1 + seed % 14];
        // The remainders pick the limits independently: seed 7 gives field 8 a start of -5 and an
        // end of 0. The first entry of each array keeps the normal column, so cases with one bad
        // limit occur too.
        field.StartColumn = std::array{field.StartColumn, 0, -5, INT_MIN, INT_MAX}[seed % 5];
        field.EndColumn = std::array{field.EndColumn, 0, INT_MAX}[seed % 3];

        SpsObserverCard card(&console, folder.Write("bad.xps", Mutated(RelationFile, seed)), layout);
        // The strict load may refuse the garbled file, so its result is not checked; it only has
        // to return. The load for editing must succeed on the same input.
        card.Load();
        ASSERT_TRUE(card.Load(CardAccess::Edit));
        for (const SpsRelationRecord& record : card.Records()) {
            // Garbling can turn a channel range around, and such a range holds no channel to look
            // up. For the others some record must be found by the last channel, though not
            // necessarily this one, as ranges may overlap.
            const bool holdsChannels = record.FromChannel <= record.ToChannel;
            EXPECT_TRUE(!holdsChannels || card.FindRelationByRecord(record.RecordNumber, record.ToChannel));
        }
        // Drops the messages of the two loads, so that the errors compared below come from Write
        // alone.
        console.Clear();
        const bool written = card.Write();
        EXPECT_EQ(written, console.Errors().isEmpty());
        // Hides the fixture's path of the same name inside this loop.
        SpsPointCard points(&console, Sources, folder.Write("bad.sps", Mutated(PointFile, seed)));
        points.Load();
        EXPECT_TRUE(points.Load(CardAccess::Edit));
    }
}

// A record that a step reads gives its stations, their places and its channels, and each number within what
// its field holds: else the file is refused at that line. Another field left blank reads as 0, with a word.
// The editor loads every such file as it is.
TEST_F(SpsCard, WhatAStepCannotTakeIsRefusedAtItsLineAndABlankIsToldOf)
{
    const QByteArray point =
        "S1117                 2262V1 -1212.5 10017 3.5 512345.6 6123456.7  79.2113 71245";
    const QByteArray relation =
        "X    711002111117                 2261   1  2412201                 302     3251";
    // Overwrites columns first to last, counted from 1 and both included, with the text set to the
    // right. Text wider than the field would lengthen the line and shift the columns after it. The
    // line is taken by value, so the sound samples stay intact.
    const auto with = [](QByteArray line, int first, int last, const QByteArray& text) {
        return line.replace(first - 1, last - first + 1, text.rightJustified(last - first + 1));
    };
    // Each case changes one sound line and names the outcome of a strict load. Blank fields fall
    // into three groups: a required one such as the easting refuses the file, the elevation is
    // read as 0 with a warning, and static, time, tape or increments pass in silence.
    const struct
    {
        const char* Name;
        SurveyFileKind Kind;
        QByteArray Line;
        bool Loads;
        const char* Said; ///< In the errors, or else the warnings; empty: no word at all.
    } cases[] = {
        {"a sound point", Sources, point, true, ""},
        {"a sound relation", Relations, relation, true, ""},
        {"no easting", Sources, with(point, 47, 55, ""), false,
         "a.sps, line 2: the point easting in columns 47-55 is blank, and a record must give it."},
        {"a point cut short", Sources, point.left(40), false,
         "a.sps, line 2: the point easting in columns 47-55 is blank: the line ends in column 40, before column 55"},
        {"an elevation of 1e30", Sources, with(point, 66, 71, "1e30"), false,
         "a.sps, line 2: the surface elevation 1e+30 lies beyond"},
        {"a point number of 1e30", Sources, with(point, 18, 25, "1e30"), false,
         "a.sps, line 2: the point number in columns 18-25 reads \"1e30\", which is beyond what the field holds"},
        {"no elevation", Sources, with(point, 66, 71, ""), true,
         "a.sps, line 2: the surface elevation in columns 66-71 is blank.  Such fields are read as 0."},
        {"no static, no time", Sources, with(with(point, 29, 32, ""), 75, 80, ""), true, ""},
        {"a comment", Sources, "C A sound line\r\n" + point, true, ""},
        {"a record without its letter", Sources, with(point, 1, 1, "a"), true,
         "a.sps, line 2 begins with \"a\" in columns 1-1, which is neither the \"S\" of its records"},
        {"no last channel", Relations, with(relation, 43, 46, ""), false,
         "a.sps, line 2: the to channel in columns 43-46 is blank, and a record must give it."},
        {"a relation cut short", Relations, relation.left(40), false,
         "a.sps, line 2: the from channel in columns 39-42 is blank: the line ends in column 40, before column 42"},
        {"a source point of 1e30", Relations, with(relation, 30, 37, "1e30"), false,
         "a.sps, line 2: the source location in columns 30-37 reads \"1e30\""},
        {"no tape, no increments", Relations, with(with(with(relation, 2, 7, ""), 12, 12, ""), 47, 47, ""),
         true, ""},
        {"a tab", Sources, QByteArray(point).replace("S1117 ", "S1117\t"), false,
         "a.sps, line 2, columns 2-17: \"1117\\t\" holds a tab"},
        {"a decimal comma", Sources, with(point, 47, 55, "512345,6"), false,
         "a.sps, line 2, columns 47-55: \"512345,6\" has a decimal comma."},
    };
    for (const auto& [name, kind, line, loads, said] : cases) {
        SCOPED_TRACE(name);
        console.Clear();
        const QString file =
            folder.Write("a.sps", "H00 SPS format version num.     SPS001\r\n" + line + "\r\n");
        std::unique_ptr<SurveyCard> card;
        if (kind == Relations)
            card = std::make_unique<SpsObserverCard>(&console, file);
        else
            card = std::make_unique<SpsPointCard>(&console, kind, file);
        EXPECT_EQ(card->Load(), loads) << console.Text();
        // A refused file is judged by its errors, a loaded one by its warnings.
        EXPECT_THAT(loads ? console.WarningText() : console.ErrorText(), HasSubstr(said));
        // A substring check cannot prove silence, so the cases without a message are checked for
        // it here.
        if (*said == '\0') {
            EXPECT_THAT(console.Text(), IsEmpty());
        }
        // A value that no table cell holds is refused there too.
        if (QString(said).contains("lies beyond"))
            continue;
        console.Clear();
        // The same card loads the file again for editing, which must succeed without errors even
        // where the strict load refused it.
        EXPECT_TRUE(card->Load(CardAccess::Edit));
        EXPECT_THAT(console.ErrorText(), IsEmpty());
    }
}
