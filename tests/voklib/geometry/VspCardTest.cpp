/*
 * Checks that VSP point and relation cards read fixed columns, find records by their numbers, and
 * write back what they read byte for byte. Records added through the card show what is written for
 * values that were not set. Both cards offer an item model, and a model tester watches it while
 * records are added.
 */
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"

#include <QAbstractItemModelTester>

#include <gmock/gmock.h>

using enum SurveyFileKind;
using testing::Pointee;
using testing::SizeIs;

namespace {

// The fields touch: "79.21500.5" is 79.2 followed by the depth 1500.5, so only the columns
// separate them.
const QByteArray PointFile = //
    "R20000001              10                      512345.6 6123456.7  79.21500.5  81.0\n"
    "R20000001              11                      512345.9 6123457.1  79.21515.5  81.0\n";

// Here "962" is channel 96 with increment 2, and "481" is receiver 48 with increment 1. The first
// two records share channels 1 to 96, one taking the odd and the other the even ones.
const QByteArray RelationFile = //
    "X        12               101     201    1  962               7       1      481\n"
    "X        12               101     201    2  962               8       1      481\n"
    "X        13               101     202    1  961               7       1      962\n";

class VspCard : public testing::Test
{
protected:
    ScratchFolder folder;
    RecordingConsole console;
};

} // namespace

TEST_F(VspCard, PointsAreReadAndWrittenInTheirColumns)
{
    VspPointCard card(&console, Receivers, folder.Write("well.vsp", PointFile));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(card.FindPoint(20000001, 11),
                Pointee(VspPointRecord{"R", 20000001, 11, 512345.9, 6123457.1, 79.2, 1515.5, 81}));
    EXPECT_EQ(card.FindPoint(20000001, 12), nullptr);
    EXPECT_EQ(card.FieldRange(RangeField::PointDepth), (ValueRange{1500.5, 1515.5}));

    VspPointModel* model = card.GetVspPointModel();
    // Stops the program at the first inconsistency, including those in the signals sent by the
    // insertion below.
    const QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model->index(0, 6).data(), "1500.50");
    // A row beyond the end appends the record, which becomes row 2.
    card.InsertRecord(99);
    model->setData(model->index(2, 6), "12345.6");
    ASSERT_TRUE(card.Write());
    // The depth has six columns, so 12345.6 loses its decimal and is written as 12346. Line, point
    // and coordinates that were not set get fill values; the other two numbers stay blank.
    EXPECT_EQ(folder.Read("well.vsp"),
              PointFile +
                  "R-9999              -9999                     -99999999 -99999999       12346      \n");
}

TEST_F(VspCard, AFileWithoutRecordLettersMayUseTheFirstColumn)
{
    SurveyColumnLayout layout = SurveyColumnLayout().SetVspPointDefaults();
    // Passes over the heading "Line", which is no record.
    layout.FirstLine = 2;
    layout.Find("Line name")->StartColumn = 1;
    VspPointCard card(&console, Sources,
                      folder.Write("well.vsp", "Line\n" + QByteArray(PointFile).replace('R', ' ')), layout);
    // The second load shows that the card can read its own output with this layout, heading
    // included.
    ASSERT_TRUE(card.Load() && card.Write() && card.Load());
    EXPECT_THAT(card.Records(), SizeIs(2));
    EXPECT_NE(card.FindPoint(20000001, 10), nullptr);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(VspCard, AChannelOffTheIncrementHasNoRelation)
{
    VspObserverCard card(&console, folder.Write("well.rel", RelationFile));
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(card.FindRecord(12, 5), Pointee(VspRelationRecord{"X", 12, 101, 201, 1, 96, 2, 7, 1, 48, 1}));
    // The search stops at the first record whose range holds the channel. Channel 6 lies within 1
    // to 96, but (6 - 1) is no multiple of 2.
    EXPECT_EQ(card.FindRecord(12, 6), nullptr) << "although the next record covers it";
    EXPECT_EQ(card.FindRecord(13, 6)->ReceiverIncrement, 2);
    EXPECT_EQ(card.FindRecord(14, 1), nullptr);

    const QAbstractItemModelTester tester(card.GetVspObserverModel(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    card.AddRelation();
    ASSERT_TRUE(card.Write());
    EXPECT_EQ(folder.Read("well.rel"),
              RelationFile +
                  "X                       -9999   -9999                     -9999   -9999   -9999 \n");
    ASSERT_TRUE(card.Load());
    // The added record was written with its first number, channels and increment blank. They are
    // read back as 0, except the increment, which becomes 1.
    EXPECT_EQ(card.FindRecord(0, 0)->ChannelIncrement, 1);
}
