/*
 * Works the card editor as a user would: each test puts a card file in a temporary project, opens
 * the step's editor as a modal dialog, drives its widgets by name and checks the file, the step or
 * the plot. The action given to Edit runs while the dialog is open, so checks on the final file
 * stand after Edit returns. Answers for the file chooser go into prompts.Paths before the click
 * that needs them.
 */
#include "CardStepFixture.h"
#include "support/cards/CardFiles.h"
#include "widgets/plot/Station.h"

#include <QGraphicsView>
#include <QLineEdit>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int Time = CardColumn::Time;
constexpr int Offset = CardColumn::Offset;

const QByteArray Mutes =
    CardHead("4 KAJ 3.0 Early Mute File") +
    NumberLines({{2}, {1, 100, 3}, {0, 0}, {500, 1000}, {1000, 2000}, {1, 200, 1}, {70, 300}});
const QByteArray Listing = "title\n\n    7    100      0 1500\n    7    100    500 1800\n";

class CardEditor : public CardStepFixture
{
protected:
    void EditMutes(const Action& act)
    {
        MakeStepOn(203, Mutes);
        Edit(act);
    }

    static QGraphicsScene& PlotOf(const Driver& editor)
    {
        return *editor.Find<QGraphicsView>("View").scene();
    }

    /// From left to right.
    static std::vector<QPointF> Markers(const Driver& editor)
    {
        std::vector<QPointF> places;
        for (const QGraphicsItem* item : PlotOf(editor).items()) {
            if (dynamic_cast<const Station*>(item))
                places.push_back(item->pos());
        }
        // A scene lists its items in stacking order, so sorting by x gives the tests a fixed
        // order.
        std::ranges::sort(places, {}, &QPointF::x);
        return places;
    }

    static void AddFunction(const Driver& editor, const QString& location)
    {
        Through(editor, "AddSheet", [&](const Driver& info) {
            info.Type("PrimaryValue", "1");
            info.Type("SecondaryValue", location);
            info.Type("Rows", "2");
            info.Click("Ok");
        });
    }
};

} // namespace

// The typed cell is still open when Calculator is clicked, so the click has to commit it first:
// 12.25 times 3 gives 36.75, and the 3 in the other row gives 9.00.
TEST_F(CardEditor, TypedAndCalculatedValuesReachTheFile)
{
    MakeStepOn(303, "2 KAJ 3.0 Receiver Statics File\n" + NumberLines({{1}, {1, 2}, {100, 3}, {101, 4}}));
    const std::string before = FileText();
    Edit([](const Driver& editor) {
        TypeInCell(editor, 1, CardColumn::Static, "12.25");
        Through(editor, "Calculator", [](const Driver& calculator) {
            const QString field = calculator.Entries("SpreadsheetFieldToModify").last();
            calculator.Choose("SpreadsheetFieldToModify", field);
            calculator.Choose("SpreadsheetFieldValue", field);
            for (const char* key : {"Multiplication", "Three", "Apply"})
                calculator.Click(key);
        });
        AnswerPrompt(editor, "Ok", "Save");
        EXPECT_FALSE(editor.Window().isVisible());
    });
    EXPECT_THAT(FileText(), testing::ContainsRegex("100 +9.00.*101 +36.75"));
    EXPECT_EQ(FileText("card.bak"), before);
}

TEST_F(CardEditor, StaysOpenAndModifiedUntilASaveSucceeds)
{
    EditMutes([&](const Driver& editor) {
        TypeInCell(editor, 0, Time, "42");
        AnswerPrompt(editor, "Save", "Cancel");
        // No path is scripted for this SaveAs, and the next one names a folder that does not
        // exist, so its write fails. Neither may close the editor or move the step to another
        // file.
        AnswerPrompt(editor, "Ok", "SaveAs");
        prompts.Paths = QStringList{Path("no folder/copy")};
        AnswerPrompt(editor, "Ok", "SaveAs");
        EXPECT_THAT(console.ErrorText(), HasSubstr("cannot write"));
        EXPECT_EQ(Step().GetFileName(), Path());
        ASSERT_TRUE(editor.Window().isVisible());

        prompts.Paths = QStringList{Path("copy")};
        AnswerPrompt(editor, "Save", "SaveAs");
        EXPECT_FALSE(editor.Window().isVisible());
    });
    EXPECT_EQ(Step().GetFileName(), Path("copy"));
    EXPECT_EQ(Step().GetLabel(), "copy");
    EXPECT_THAT(FileText("copy"), HasSubstr("42.00"));
    EXPECT_EQ(FileText(), Mutes.toStdString());
}

TEST_F(CardEditor, EditsAreDroppedOnlyByCancelOrAfterAQuestion)
{
    const auto cancel = [](const Driver& prompt) { prompt.Click("Cancel"); };
    EditMutes([&](const Driver& editor) {
        TypeInCell(editor, 0, Time, "42");
        QLineEdit& name = editor.Find<QLineEdit>("FileName");
        // InModalDialog returns false when no dialog appears. Return on an unchanged name must
        // neither ask nor reload, which would lose the 42 typed above.
        EXPECT_FALSE(InModalDialog([&] { QTest::keyClick(&name, Qt::Key_Return); }, cancel));
        editor.Click("FileBrowse");
        prompts.Paths = QStringList{Path("other")};
        AnswerPrompt(editor, "FileBrowse", "Cancel");
        EXPECT_EQ(editor.Text("FileName"), Path());
        EXPECT_EQ(ColumnTexts(editor, Time).value(0), "42");

        // Cancel in this prompt drops the edits and closes the editor, whereas Cancel after Save
        // or FileBrowse leaves it open with them.
        EXPECT_TRUE(InModalDialog([&] { QTest::keyClick(&editor.Window(), Qt::Key_Escape); }, cancel));
        EXPECT_FALSE(editor.Window().isVisible());
    });

    Edit([&](const Driver& editor) {
        editor.Type("FileName", "other");
        QTest::keyClick(&editor.Find("FileName"), Qt::Key_Return);
        EXPECT_EQ(editor.Text("FileName"), Path("other"));
        AddFunction(editor, "5");
        EXPECT_FALSE(InModalDialog([&] { editor.Click("Cancel"); }, cancel));
    });
    EXPECT_EQ(Step().FileName, "card");
    EXPECT_EQ(FileText(), Mutes.toStdString());
    EXPECT_EQ(FileText("other"), "");
}

TEST_F(CardEditor, BuildsACardFromNothing)
{
    MakeStep(203);
    Edit([&](const Driver& editor) {
        EXPECT_EQ(editor.Text("FileName"), "early mute");
        EXPECT_FALSE(editor.IsEnabled("AddSheet"));
        // The chosen path has no file yet, so the card starts without functions and the list of
        // them stays hidden.
        prompts.Paths = QStringList{Path()};
        editor.Click("FileBrowse");
        EXPECT_FALSE(editor.IsShown("Arbitrary"));

        AddFunction(editor, "200");
        TypeInCell(editor, 1, Time, "222");
        AddFunction(editor, "100");
        EXPECT_THAT(editor.Entries("Arbitrary"),
                    ElementsAre("Line-1   Location-100", "Line-1   Location-200"));
        // The function at 100 becomes 300 and so lies behind 200. It is the one deleted below,
        // which leaves 200 with its two rows; the added row makes the 3 in the saved line.
        Through(editor, "EditSheet", [](const Driver& info) {
            info.Type("SecondaryValue", "300");
            info.Click("Ok");
        });
        editor.Click("Next");
        EXPECT_EQ(editor.Text("Arbitrary"), "Line-1   Location-300");
        editor.Click("DeleteSheet");
        Through(editor, "AddRows", [](const Driver& question) {
            question.Type("Rows", "1");
            question.Click("Ok");
        });
        AnswerPrompt(editor, "Ok", "Save");
    });
    EXPECT_THAT(FileText(), testing::ContainsRegex("\n1\n1 +200 +3 .*222.00"));
}

TEST_F(CardEditor, DeleteAndFillActOnTheSelectionAlone)
{
    EditMutes([&](const Driver& editor) {
        // This selection does not carry over to the function that Next shows, so DeleteRow changes
        // nothing there and FillColumn asks for a column.
        ClickCell(editor, 0, Time);
        editor.Click("Next");
        editor.Click("DeleteRow");
        editor.Click("FillColumn");
        EXPECT_THAT(prompts.ShownText(), HasSubstr("Select a single column to fill"));
        EXPECT_THAT(ColumnTexts(editor, Time), ElementsAre("70"));

        ClickCell(editor, 0, Time);
        editor.Click("DeleteRow");
        EXPECT_THAT(editor.Entries("Arbitrary"), ElementsAre("Line-1   Location-100"));
        ClickCell(editor, 0, Time);
        // Cells in different columns still select their rows, 0 and 2, so of 0, 500 and 1000 only
        // 500 is left.
        ClickCell(editor, 2, Offset, Qt::ControlModifier);
        editor.Click("DeleteRow");
        EXPECT_THAT(ColumnTexts(editor, Time), ElementsAre("500"));

        ClickCell(editor, 0, Time);
        QTest::keyClick(&TableOf(editor), Qt::Key_Tab);
        Through(editor, "FillColumn", [](const Driver& fill) {
            fill.Type("Value", "8");
            fill.Click("Apply");
        });
        EXPECT_THAT(ColumnTexts(editor, Offset), ElementsAre("8"));
    });
}

TEST_F(CardEditor, AListingThatIsSavedBecomesACardFile)
{
    MakeStepOn(319, Listing);
    Edit([](const Driver& editor) {
        editor.Choose("FormatSelection", "CGG");
        TypeInCell(editor, 1, CardColumn::Attribute, "1900");
        AnswerPrompt(editor, "Save", "Save");
    });
    // Saving rewrites the listing as a card, so the step must go back to the standard columns;
    // with the CGG ones a job would read the new file in the wrong places.
    EXPECT_EQ(Step().ColumnLayout, CardColumnLayout().SetVelocityDefaults(0));
    const auto card = Step().MakeCard();
    ASSERT_TRUE(card->Load());
    EXPECT_THAT(ValuesOf(*card, &SeismicPick::Attribute), ElementsAre(1500, 1900));
}

TEST_F(CardEditor, AddingAFunctionKeepsTheKindOfTheCard)
{
    // Saving writes the header anew, so the kind read from the file must be kept. For 319 the
    // window title depends on it too.
    for (const auto& [code, header] :
         {std::pair(319, "13 KAJ 3.0 Interval Velocity File in Depth"), {211, "14 KAJ 3.0 Eta File"}}) {
        MakeStepOn(code, CardHead(header, "CMP") + NumberLines({{1}, {1, 100, 1}, {500, 1500}}));
        Edit([code = code](const Driver& editor) {
            AddFunction(editor, "200");
            EXPECT_EQ(editor.Window().windowTitle(),
                      code == 319 ? "Interval Velocity - Depth" : "Auxiliary Dialog");
            AnswerPrompt(editor, "Ok", "Save");
        });
        EXPECT_THAT(FileText(), testing::StartsWith(header + std::string("\n")));
    }
}

TEST_F(CardEditor, PlotsPointsWhereTheyBelongAndLeavesOutThoseWithoutAValue)
{
    EditMutes([](const Driver& editor) {
        // The plot area runs from 48 to 533 across and from 48 to 373 down. The middle pick lies
        // halfway, at 290.5 and 210.5, and is placed at 290 and 210.
        EXPECT_THAT(Markers(editor), ElementsAre(QPointF(48, 48), QPointF(290, 210), QPointF(533, 373)));
        ClickCell(editor, 1, Offset);
        editor.Click("ClearCells");
        EXPECT_THAT(Markers(editor), ElementsAre(QPointF(48, 48), QPointF(533, 373)));
    });

    // These points are hard to scale: negative values, two equal first values, a single point
    // without extent, and numbers up to 1e300. A marker on the area's edge counts as inside.
    for (const QByteArray& points :
         {NumberLines({{2}, {-900, -50}, {-20, 400}}), NumberLines({{2}, {5, 5}, {5, 900}}),
          NumberLines({{1}, {0, 0}}), NumberLines({{2}, {-9999, -9999}, {7e5, 7e6}}),
          NumberLines({{2}, {-1e300, 1}, {1e300, 1}})}) {
        MakeStepOn(208, "22 KAJ 3.0 Line Definition File\n" + points);
        Edit([&](const Driver& editor) {
            EXPECT_THAT(Markers(editor), Not(testing::IsEmpty()));
            for (const QPointF& marker : Markers(editor))
                EXPECT_TRUE(QRectF(48, 48, 485, 325).contains(marker)) << points.constData();
            editor.Window().grab();
        });
    }
}

TEST_F(CardEditor, OpensALongCardWithFewItemsAndFillsItInOneUpdate)
{
    constexpr int rows = 100'000;
    QByteArray file = "18 KAJ 3.0 Trace Statics File\n" + NumberLines({{rows}});
    for (int row = 0; row < rows; ++row)
        file += NumberLines({{row + 1.0, row % 3 * 10.0}});
    MakeStepOn(318, file);
    Edit([](const Driver& editor) {
        EXPECT_LT(PlotOf(editor).items().size(), 2000);
        int updates = 0;
        // A fill that set its cells one by one would emit dataChanged for each row; a count of 1
        // requires one signal for the whole column.
        const auto counting =
            QObject::connect(TableOf(editor).model(), &QAbstractItemModel::dataChanged, [&] { ++updates; });
        ClickCell(editor, 5, CardColumn::Static);
        Through(editor, "FillColumn", [](const Driver& fill) { fill.Click("Apply"); });
        EXPECT_EQ(updates, 1);
        // The lambda refers to the local counter, so the connection must end before the counter
        // goes out of scope.
        QObject::disconnect(counting);
    });
}
