/*
 * Exercises copying, pasting and row editing of a sheet whose cells come from typed records. The
 * fixture ties the model, the view and the controller together. The tests put text through the
 * clipboard into the selected cells and read the outcome back by copying the whole sheet. Messages
 * to the user end up in the scripted prompts.
 */
#include "widgets/SheetController.h"

#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "voklib/cards/RecordTableModel.h"
#include "widgets/Spreadsheet.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gmock/gmock.h>

namespace {

struct Point
{
    QString Code;
    int Number = UndefinedInt;
    double Height = 0;
};

class SheetTools : public testing::Test
{
protected:
    SheetTools()
    {
        Reset();
        sheet.SetModel(&model);
    }

    // Stored and shown values differ on purpose: the undefined number shows as an empty cell and
    // 1.26 shows as 1.3.
    void Reset() { model.SetRecords({{"G 1", UndefinedInt, 1.26}, {"", 7, 2}}); }

    // Leaves the whole sheet selected, so a Paste that follows starts from the same cells.
    QString Copied(SheetController::CopyShape shape = SheetController::CopyShape::Block)
    {
        view.selectAll();
        sheet.Copy(shape);
        return QGuiApplication::clipboard()->text();
    }

    RecordTableModel<Point> model{{&Point::Code,
                                   {&Point::Number, CellFormat().EmptyAt(UndefinedInt)},
                                   {&Point::Height, CellFormat::Fixed(1)}}};
    Spreadsheet view;
    // Built from the view, so it must stay declared after it.
    SheetController sheet{view};
    ScriptedPrompts prompts;
};

} // namespace

TEST_F(SheetTools, PastingWhatWasCopiedChangesNothing)
{
    EXPECT_EQ(Copied(SheetController::CopyShape::CellPerLine), "G 1\n\n1.3\n\n7\n2.0\n");
    sheet.Paste();
    EXPECT_EQ(Copied(), "G 1\t\t1.3\n\t7\t2.0\n");
    sheet.Paste();
    // The pasted text was 1.3, so writing it back would have lost the second decimal.
    EXPECT_EQ(model.Records()[0].Height, 1.26);
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_EQ(prompts.ShownText(), "");
}

TEST_F(SheetTools, PasteKeepsEmptyCellsInPlaceAndWarnsOfUnequalCounts)
{
    // Empty cells between tabs keep their old content, and runs of spaces count as one separator.
    // "A 1" fills two of six cells, and the seventh element C is dropped.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"\t5\t\r\nB\t\t9\r\n", "G 1\t5\t1.3\nB\t7\t9.0\n", ""},
        {"A  1 2\n B 3 4 ", "A\t1\t2.0\nB\t3\t4.0\n", ""},
        {"A 1", "A\t1\t1.3\n\t7\t2.0\n", "fewer elements"},
        {"A 1 2 B 3 4 C", "A\t1\t2.0\nB\t3\t4.0\n", "more elements"},
    };
    for (const auto& [clipboard, result, warning] : cases) {
        Reset();
        prompts.Shown.clear();
        view.selectAll();
        QGuiApplication::clipboard()->setText(clipboard);
        sheet.Paste();
        EXPECT_EQ(Copied(), result);
        // An empty warning is a substring of any text, so only this check proves that nothing was
        // shown.
        EXPECT_EQ(prompts.Shown.empty(), *warning == 0) << clipboard;
        EXPECT_THAT(prompts.ShownText(), testing::HasSubstr(warning));
    }
    EXPECT_TRUE(sheet.IsModified());
}

TEST_F(SheetTools, RowsAreAddedAtTheEndAndInsertedAboveTheSelection)
{
    sheet.DeleteRows();
    InModalDialog([&] { sheet.AddRows(); }, [](const Driver& question) { question.Click("Cancel"); });
    EXPECT_FALSE(sheet.IsModified());

    InModalDialog([&] { sheet.AddRows(); },
                  [](const Driver& question) {
                      question.Type("Rows", "1");
                      question.Click("Ok");
                  });
    // Rows count from 0, so the blank row lands between "G 1" and 7.
    view.selectRow(1);
    sheet.InsertRow();
    EXPECT_EQ(Copied(), "G 1\t\t1.3\n\t\t0.0\n\t7\t2.0\n\t\t0.0\n");
    EXPECT_TRUE(sheet.IsModified());
}
