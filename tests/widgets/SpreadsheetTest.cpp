/*
 * Clicks on cells and on a column header and checks the signals and the enclosing range of the
 * selection. The sheet is sized and shown first, because the clicks need real positions.
 */
#include "widgets/Spreadsheet.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST(Spreadsheet, ReportsClicksAndTheHullOfTheSelection)
{
    QStandardItemModel model(7, 4);
    Spreadsheet sheet;
    sheet.setModel(&model);
    sheet.resize(600, 400);
    sheet.show();
    const QSignalSpy cells(&sheet, &Spreadsheet::activeCell);
    const QSignalSpy columns(&sheet, &Spreadsheet::activeColumn);
    const auto hull = [&] {
        std::array<int, 4> bounds{};
        sheet.SelectedRowRange(bounds[0], bounds[1]);
        sheet.SelectedColumnRange(bounds[2], bounds[3]);
        return bounds;
    };
    // Without a selection the column range is inverted, minimum above maximum, while the rows read
    // 0 to 0.
    EXPECT_THAT(hull(), ElementsAre(0, 0, 999999999, -999999999));

    for (const QModelIndex& cell : {model.index(5, 1), model.index(1, 3)})
        QTest::mouseClick(sheet.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          sheet.visualRect(cell).center());
    // Two single cells, (5, 1) and (1, 3), span rows 1 to 5 and columns 1 to 3.
    EXPECT_THAT(hull(), ElementsAre(1, 5, 1, 3));
    EXPECT_THAT(cells.last(), ElementsAre(1, 3));

    QTest::mouseClick(sheet.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(sheet.columnViewportPosition(2) + 20, 5));
    EXPECT_THAT(hull(), ElementsAre(0, 6, 2, 2));
    EXPECT_THAT(columns, ElementsAre(ElementsAre(2)));
    // The signal counts columns from 0, this field from 1.
    EXPECT_EQ(sheet.ClickedColumn, 3);
}
