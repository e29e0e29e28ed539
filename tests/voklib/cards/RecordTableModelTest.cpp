/*
 * Tests a table model that shows a list of plain records, with a member pointer and a cell format
 * for each column. Edits pass through setData into the member's type and come back as two texts, a
 * formatted one for display and a fuller one for editing. Qt's model tester is attached before the
 * first rows are inserted, so it watches the signals of every change the tests make.
 */
#include "voklib/cards/RecordTableModel.h"

#include "support/core/Printers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The defaults matter: inserted rows start with them, and the undefined ones match the values that
// some columns show as empty.
struct Station
{
    QString Code = "G1";
    int Line = UndefinedInt;
    float Depth = 0.1F;
    double Easting = UndefinedDouble;
};

class RecordTable : public testing::Test
{
protected:
    RecordTable() { model.insertRows(0, 5); }

    // The order here sets the column numbers used in the tests: 0 is Code, 1 Line, 2 Depth and 3
    // Easting.
    RecordTableModel<Station> model{{{&Station::Code},
                                     {&Station::Line, CellFormat().EmptyAt(UndefinedInt)},
                                     {&Station::Depth, CellFormat::General().EmptyAt(UndefinedFloat)},
                                     {&Station::Easting, CellFormat::Fixed(1).EmptyAt(UndefinedDouble)}}};
    // Declared after the model because it takes its address; it is destroyed first.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(RecordTable, ShowsAndStoresEdits)
{
    // The whole-number column cuts 12.7 to 12 but takes 2.9999999 as 3. A value too large for a
    // float becomes 0. An empty text leaves the Line cell empty but sets Easting to 0, as does
    // "nan".
    const std::tuple<int, QVariant, QString, QString> cases[] = {
        {0, "V2", "V2", "V2"},
        {1, "", "", ""},
        {1, "12.7", "12", "12"},
        {1, 2.9999999, "3", "3"},
        {1, UndefinedDouble, "", ""},
        {2, "1234567", "1.23457e+06", "1234567"},
        {2, "0.1", "0.1", "0.1"},
        {2, "1e60", "0", "0"},
        {3, " 6543210.126", "6543210.1", "6543210.126"},
        {3, "", "0.0", "0"},
        {3, "nan", "0.0", "0"},
    };
    for (const auto& [column, edit, shown, edited] : cases) {
        const QModelIndex cell = model.index(1, column);
        EXPECT_TRUE(model.setData(cell, edit));
        EXPECT_EQ(cell.data().toString(), shown);
        EXPECT_EQ(cell.data(Qt::EditRole).toString(), edited);
    }
    EXPECT_FALSE(model.setData(model.index(0, 1), 1, Qt::DisplayRole));
}

TEST_F(RecordTable, FillsAColumnWithOneSignal)
{
    const QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Starts at 10, adds 2 per row and starts over after 3 rows: 10, 12, 14, 10, 12.
    model.FillColumn(1, 10, 2, 3);
    EXPECT_EQ(changes.size(), 1);
    const int expected[] = {10, 12, 14, 10, 12};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(model.Records()[row].Line, expected[row]);
}

TEST_F(RecordTable, ChangesOnlyRowsThatExist)
{
    EXPECT_FALSE(model.insertRows(6, 1));
    // Adding INT_MAX to the five rows would overflow an int, so the count must be refused before
    // it is added.
    EXPECT_FALSE(model.insertRows(0, INT_MAX));
    EXPECT_FALSE(model.removeRows(4, 2));
    EXPECT_FALSE(model.RemoveRecord(-1));
    // The new record stands before the old last row, so removing the first four leaves these two.
    EXPECT_TRUE(model.InsertRecord(4, {.Line = 7}));
    EXPECT_TRUE(model.removeRows(0, 4));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.Records()[0].Line, 7);
    // Row headings count from 1.
    EXPECT_EQ(model.headerData(1, Qt::Vertical), 2);
}
