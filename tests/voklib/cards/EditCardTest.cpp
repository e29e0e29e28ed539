/*
 * Follows lists of single traces through loading, lookup, deletion and adding. A list keeps the
 * order of its file when loaded, yet is searched by trace index, and each change is written to the
 * file at once, which the tests confirm by reading it back.
 */
#include "voklib/cards/EditCard.h"

#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/AuxiliaryModel.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Puts the channel at column 10 and the trace index at column 101, leaving the columns between
// blank.
QByteArray ListLine(int fieldFile, int channel, int traceIndex)
{
    return (QByteArray::number(fieldFile).leftJustified(9) + QByteArray::number(channel)).leftJustified(100) +
           QByteArray::number(traceIndex) + '\n';
}

class TraceLists : public testing::Test
{
protected:
    ScratchFolder folder;
    RecordingConsole console;
    // The head announces five lines but four follow, and the one with field file 0 is not kept,
    // which leaves three.
    const QString path =
        folder.Write("list", "28 KAJ 3.0 Trace Edit File\n5\n" + ListLine(9, 3, 30) + ListLine(0, 1, 5) +
                                 ListLine(2, 7, 10) + ListLine(2, 8, 20));
};

} // namespace

TEST_F(TraceLists, AShortListLoadsInItsOwnOrderAndIsSearchedByTraceIndex)
{
    EXPECT_FALSE(TraceReversalCard(&console, path).Load());
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("is not a trace reversal file.  The file will not be loaded."));

    TraceKillCard card(&console, path);
    ASSERT_TRUE(card.Load());
    EXPECT_THAT(console.WarningText(), HasSubstr("fewer lines"));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Key1), ElementsAre(9, 2, 2));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Key2), ElementsAre(3, 7, 8));
    EXPECT_EQ(card.ShowCurrentFunction()->rowCount(), 3);

    SeismicRecord record = RecordAt(1, 1, {0, 0, 0});
    record[0].Header.TraceNumber = 10;
    record[1].Header.TraceNumber = 5;
    record[2].Header.TraceNumber = 30;
    const std::vector<SeismicPick> found = card.PicksAtTrace(record);
    // Trace 5 belongs to the line that was dropped. The second find is trace 30, and its
    // TraceNumber of 2 is the position in the record, counted from 0.
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[1].Channel, 3);
    EXPECT_EQ(found[1].TraceNumber, 2);

    ASSERT_TRUE(card.DeletePick(found[0]) && card.Load());
    EXPECT_THAT(ValuesOf(card, &SeismicPick::TraceIndex), ElementsAre(30, 20));
}

TEST_F(TraceLists, AddedTracesAreWrittenInTraceIndexOrder)
{
    TraceSelectCard card(&console, folder.Path("new"));
    ASSERT_TRUE(card.Load(CardAccess::Edit));
    SeismicTrace trace = TraceAt(12, 101.7F);
    trace.Header.FieldFile = 4;
    trace.Header.SourceEasting = 1234567.84;
    trace.Header.ReceiverNorthing = 25.5;
    // The second 8 replaces the first: the file ends up with two lines, and the one for trace 8
    // has the channel of the last call.
    for (const int traceIndex : {8, 3, 8}) {
        trace.Header.TraceNumber = traceIndex;
        ++trace.Header.Channel;
        ASSERT_TRUE(card.AddPick({trace, {}, card.CardType()})) << console.Text();
    }
    EXPECT_EQ(
        folder.Read("new"),
        "27 KAJ 3.0 Select Traces File\n2\n"
        "4        2         12        101       1234567.8 0.00      12        101       0.00      25.50      3       \n"
        "4        3         12        101       1234567.8 0.00      12        101       0.00      25.50      8       \n");
}
