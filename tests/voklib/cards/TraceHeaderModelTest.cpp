/*
 * One test appends a filled trace header entry to a table model, checks the text of cells found by
 * column title, then edits cells and checks the record behind them.
 */
#include "voklib/cards/TraceHeaderModel.h"

#include "support/core/Printers.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

TEST(TraceHeaderModel, ShowsEachFieldUnderItsTitleAndKeepsTheDigitsOfAnEdit)
{
    TraceHeaderModel model;
    // Attached while the model is still empty, so that it also watches the row being appended; in
    // Fatal mode a breach of the model rules aborts the run.
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TraceHeaderEntry entry;
    entry.BytePosition = 9'000'000'000;
    entry.SampleInterval = 0.002F;
    entry.StaticTime = -9999;
    entry.CmpNorthing = 6543210.126;
    entry.GatherIndex = 4;
    entry.OriginalReceiverLocation = 17;
    entry.VspOneWayTimeDatum = 3;
    entry.UserDefined12 = 1.5F;
    model.AppendRecord(entry);
    ASSERT_EQ(model.columnCount(), 79);

    const auto cell = [&](const char* title) { return model.index(0, model.Titles.indexOf(title)); };
    const std::pair<const char*, const char*> shown[] = {
        {"Byte position", "9000000000"},
        {"Sample interval", "0.002"},
        {"Total static (sec)", "-9999.0000"},
        {"CMP northing", "6543210.13"},
        {"Gather index", "4"},
        {"Orig rcv loc", "17"},
        {"VSP OWT SRD", "3"},
        {"User defined 12", "1.50000000"},
    };
    for (const auto& [title, text] : shown)
        EXPECT_EQ(cell(title).data().toString(), text) << title;

    // A float near 6543210 steps by 0.5 and would hold 6543210.5, so the .67 needs a double; the
    // whole-number ReceiverLine drops the fraction.
    for (const char* title : {"CMP easting", "Source northing", "Receiver line", "Orig rcv loc"})
        EXPECT_TRUE(model.setData(cell(title), "6543210.67"));
    const TraceHeaderEntry& edited = model.Records().front();
    EXPECT_EQ(edited.CmpEasting, 6543210.67);
    EXPECT_EQ(edited.SourceNorthing, 6543210.67);
    EXPECT_EQ(edited.ReceiverLine, 6543210);
    EXPECT_EQ(edited.OriginalReceiverLocation, 17);
}
