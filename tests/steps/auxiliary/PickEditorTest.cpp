/*
 * Runs the same tests on the editors of two kinds of pick card, first breaks (204) and VSP first
 * arrivals (2203). Picks builds the bytes of a file through the card class that belongs to the
 * code, and EditPicks makes a step on those bytes and drives its editor. The tests then move
 * between records, regroup, edit and save, and compare the widgets with the card's current record
 * and with the files left on disk.
 */
#include "CardStepFixture.h"
#include "support/cards/CardFiles.h"
#include "support/core/Pictures.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/VspFirstArrivalTimes.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QTabWidget>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

struct Station
{
    int Line;
    double Location;
    double Receiver;
};

// A record ends where the secondary key changes, so the picks of one source line and source
// location belong together. The receiver location only orders them within the record.
const DataSortKeys SourceKeys{TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                              TraceHeaderKey::ReceiverLocation, TraceHeaderKey::None,
                              RecordFlag::OnSecondary};

/// A pick file with a pick for each station, written through the card itself.
template <class Card>
QByteArray PickFile(const std::vector<Station>& stations, const DataSortKeys& keys = SourceKeys)
{
    // The folder is temporary, so the bytes are read back before the function returns.
    const ScratchFolder folder;
    RecordingConsole console;
    Card card(&console, folder.Path("picks"));
    card.Load(CardAccess::Edit);
    card.SetSortKeys(keys);
    std::vector<SeismicPick> picks;
    for (const auto& [line, location, receiver] : stations) {
        SeismicPick pick(keys, card.CardType());
        pick.FieldFile = line * 10;
        pick.SourceLine = pick.ReceiverLine = line;
        pick.SourceLocation = location;
        pick.ReceiverLocation = receiver;
        // Station {10, 1, 3} gives offset (3 - 1) * 25 = 50, depth 100 + 20 * 3 = 160 and time 40
        // + 50 / 2 + 10 * 3 = 95. A receiver before the source gives a negative offset, whose size
        // alone counts in the time.
        pick.Offset = (receiver - location) * 25;
        pick.ReceiverDepth = pick.VspDepth = 100 + 20 * receiver;
        pick.Time = 40 + std::abs(pick.Offset) / 2 + 10 * receiver;
        pick.TraceIndex = pick.Channel = static_cast<int>(picks.size()) + 1;
        // Comes after the fields are filled, because the pick's sort keys have to agree with them.
        pick.UpdateKeys();
        picks.push_back(pick);
    }
    card.AddPicks(picks);
    EXPECT_TRUE(card.SaveAs(folder.Path("picks"))) << console.Text();
    return ReadFileBytes(folder.Path("picks"));
}

// Grouped by source line and location these are three records: (10, 1) with three picks, (10, 2)
// with two and (11, 1) with two. Most expectations below rest on these counts.
const std::vector<Station> Records = {{10, 1, 1}, {10, 1, 2}, {10, 1, 3}, {10, 2, 1},
                                      {10, 2, 2}, {11, 1, 1}, {11, 1, 4}};

class PickEditor : public CardStepFixture, public testing::WithParamInterface<int>
{
protected:
    void EditPicks(const QByteArray& file, const Action& act)
    {
        MakeStepOn(GetParam(), file);
        Edit(act);
    }

    QByteArray Picks(const std::vector<Station>& stations, const DataSortKeys& keys = SourceKeys) const
    {
        return GetParam() == 204 ? PickFile<FirstBreakTimes>(stations, keys)
                                 : PickFile<VspFirstArrivalTimes>(stations, keys);
    }

    // CurrentFunction is an index into the card's records. If it is negative the cast makes it
    // huge, and at() throws instead of reading outside the index.
    std::pair<double, double> CurrentKeys() const
    {
        const CardFunctionEntry& function = Step().ItsCard()->GetFunctionIndex().at(
            static_cast<std::size_t>(Step().ItsCard()->CurrentFunction));
        return {function.Key1, function.Key2};
    }

    // Counts the items of the whole scene, not just the picks. -1 means that the view has no
    // scene, which differs from an empty one.
    static int Dots(const Driver& editor)
    {
        const QGraphicsScene* scene = editor.Find<QGraphicsView>("View").scene();
        return scene ? static_cast<int>(scene->items().size()) : -1;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(, PickEditor, testing::Values(204, 2203));

TEST_P(PickEditor, ChoosesARecordByItsKeys)
{
    EditPicks(Picks(Records), [&](const Driver& editor) {
        SavePicture(editor.Window(), QString("picks-%1").arg(GetParam()));
        QTabWidget& tabs = editor.Find<QTabWidget>("tabWidget");
        // Flips between tabs 0 and 1, so both get a picture whichever the editor opens with.
        tabs.setCurrentIndex(1 - tabs.currentIndex());
        SavePicture(editor.Window(), QString("picks-%1-other-tab").arg(GetParam()));
        EXPECT_THAT(editor.Entries("ArbitraryPrimary"), ElementsAre("10", "11"));
        EXPECT_THAT(editor.Entries("ArbitrarySecondary"), ElementsAre("1", "2"));
        EXPECT_FALSE(editor.IsShown("ArbitraryTertiary"));

        // Choosing a primary key goes to its first record and refills the secondary list with the
        // locations of that line alone. Record (11, 1) has two picks, hence two rows.
        editor.Choose("ArbitraryPrimary", "11");
        EXPECT_EQ(CurrentKeys(), std::pair(11.0, 1.0));
        EXPECT_THAT(editor.Entries("ArbitrarySecondary"), ElementsAre("1"));
        EXPECT_EQ(TableOf(editor).model()->rowCount(), 2);

        // Going back a primary lands on its first record, (10, 1), and not on the neighbouring
        // (10, 2).
        editor.Click("PreviousPrimary");
        EXPECT_EQ(CurrentKeys(), std::pair(10.0, 1.0));
        editor.Choose("ArbitrarySecondary", "2");
        EXPECT_EQ(CurrentKeys(), std::pair(10.0, 2.0));
        editor.Click("NextSecondary");
        EXPECT_EQ(CurrentKeys(), std::pair(11.0, 1.0));
        EXPECT_EQ(editor.Text("ArbitraryPrimary"), "11");
        // Already on the last record, so neither button moves.
        editor.Click("NextSecondary");
        editor.Click("NextPrimary");
        EXPECT_EQ(CurrentKeys(), std::pair(11.0, 1.0));
    });
}

TEST_P(PickEditor, RegroupsByOtherKeys)
{
    EditPicks(Picks(Records), [&](const Driver& editor) {
        editor.Choose("PrimarySelection", "Receiver location");
        editor.Choose("SecondarySelection", "None");
        editor.Choose("RecordCreation", "Change in primary");
        editor.Click("Sort");
        EXPECT_THAT(editor.Entries("ArbitraryPrimary"), ElementsAre("1", "2", "3", "4"));
        EXPECT_FALSE(editor.IsShown("ArbitrarySecondary"));
        editor.Click("NextPrimary");
        editor.Click("NextPrimary");
        editor.Click("NextPrimary");
        // The fourth click has nowhere to go: from 1 the first three reach 2, 3 and 4.
        editor.Click("NextPrimary");
        EXPECT_EQ(editor.Text("ArbitraryPrimary"), "4");

        // The secondary key is still None, so breaking on the tertiary key shows its box but lists
        // no records. The buttons and the save must cope with that.
        editor.Choose("RecordCreation", "Change in tertiary");
        editor.Click("Sort");
        EXPECT_TRUE(editor.IsShown("ArbitraryTertiary"));
        EXPECT_FALSE(editor.IsShown("ArbitraryQuaternary"));
        EXPECT_TRUE(editor.Entries("ArbitraryPrimary").isEmpty());
        editor.Click("PreviousPrimary");
        AnswerPrompt(editor, "Save", "Save");
    });
    EXPECT_THAT(FileText(), HasSubstr("Receiver location"));
    EXPECT_THAT(FileText(), HasSubstr("On Tertiary Sort Key"));
}

TEST_P(PickEditor, TypedValuesReachTheFileWithItsDescription)
{
    const int time = CardColumn::Time;
    EditPicks(Picks(Records), [&](const Driver& editor) {
        TypeInCell(editor, 0, time, "987.25");
        // A cancelled save keeps the edit pending, so the SaveAs that follows still has 987.25 to
        // write.
        AnswerPrompt(editor, "Save", "Cancel");
        prompts.Paths = QStringList{Path("copy")};
        AnswerPrompt(editor, "Save", "SaveAs");
        EXPECT_TRUE(editor.Window().isVisible());
        EXPECT_EQ(Step().GetFileName(), Path("copy"));

        // The step now belongs to the copy, so this value goes there on closing, written with two
        // decimals. The original receives neither edit.
        TypeInCell(editor, 1, time, "654.5");
        AnswerPrompt(editor, "Close", "Save");
        EXPECT_FALSE(editor.Window().isVisible());
    });
    EXPECT_THAT(FileText("copy"), HasSubstr("987.25"));
    EXPECT_THAT(FileText("copy"), HasSubstr("654.50"));
    EXPECT_THAT(FileText("copy.fmt"), HasSubstr("TimeFormat"));
    EXPECT_THAT(FileText(), Not(HasSubstr("987.25")));
}

TEST_P(PickEditor, ReadsTheFileAgainWithTheColumnsThatTheAnalyzerSaved)
{
    EditPicks(Picks(Records), [&](const Driver& editor) {
        // InModalDialog returns false if no dialog opened, which is how the test sees that only
        // the first break editor has an analyzer. Without one, no description may appear beside
        // the file.
        const bool analyzes = InModalDialog([&] { editor.Click("Analyze"); },
                                            [](const Driver& analyzer) { analyzer.Click("Save"); });
        EXPECT_EQ(analyzes, GetParam() == 204);
        EXPECT_EQ(QFile::exists(Path("card.fmt")), GetParam() == 204);
        EXPECT_THAT(editor.Entries("ArbitraryPrimary"), ElementsAre("10", "11"));
    });
}

TEST_P(PickEditor, AsksBeforeEditsAreLost)
{
    const QByteArray file = Picks(Records);
    EditPicks(file, [&](const Driver& editor) {
        TypeInCell(editor, 0, CardColumn::Offset, "-5");
        prompts.Paths = QStringList{Path("other")};
        // The pending edit raises a question before another file is opened; Cancel there keeps the
        // present file although a path was scripted.
        AnswerPrompt(editor, "FileBrowse", "Cancel");
        EXPECT_EQ(editor.Text("FileName"), Path());
        prompts.Paths = QStringList{};
        editor.Click("FileBrowse");
        EXPECT_EQ(Step().GetFileName(), Path());

        // With nothing selected DeleteRow must leave the three rows of record (10, 1) alone. After
        // a cell is clicked it removes that cell's row.
        TableOf(editor).clearSelection();
        editor.Click("DeleteRow");
        EXPECT_EQ(TableOf(editor).model()->rowCount(), 3);
        ClickCell(editor, 0, CardColumn::Offset);
        editor.Click("DeleteRow");
        EXPECT_EQ(TableOf(editor).model()->rowCount(), 2);
        // Cancel in this prompt does not keep the window open: it closes and the edits are
        // dropped, so the file keeps its bytes.
        EXPECT_TRUE(InModalDialog([&] { editor.Window().close(); },
                                  [](const Driver& prompt) { prompt.Click("Cancel"); }));
        EXPECT_FALSE(editor.Window().isVisible());
    });
    EXPECT_EQ(FileText(), file.toStdString());
}

TEST_P(PickEditor, DrawsOddCardsOrNothing)
{
    // No picks, one pick, and two equal picks at offset 0 and time 50, which give the plot no
    // extent in either direction.
    const std::vector<std::vector<Station>> cards = {{}, {{10, 1, 1}}, {{10, 1, 1}, {10, 1, 1}}};
    for (const std::vector<Station>& stations : cards) {
        EditPicks(Picks(stations), [&](const Driver& editor) {
            // Grabbing the window paints it at once, so the drawing code runs inside the test.
            editor.Window().grab();
            if (!stations.empty()) {
                EXPECT_GT(Dots(editor), 0);
            }
            editor.Click("NextPrimary");
            editor.Click("PreviousSecondary");
            editor.Click("Sort");
            if (!stations.empty()) {
                // Undefined values stay out of the plot.
                ClickCell(editor, 0, CardColumn::Time);
                // Control adds the offset cell to the selection, so ClearAll undefines both
                // plotted values of the pick before the window is painted again.
                ClickCell(editor, 0, CardColumn::Offset, Qt::ControlModifier);
                editor.Click("ClearAll");
                EXPECT_EQ(ColumnTexts(editor, CardColumn::Time).value(0), "");
                editor.Window().grab();
            }
        });
    }

    MakeStep(GetParam());
    Edit([](const Driver& editor) {
        EXPECT_EQ(editor.Text("FileName"), "first break");
        EXPECT_EQ(Dots(editor), -1);
        EXPECT_TRUE(editor.Entries("ArbitraryPrimary").isEmpty());
        editor.Click("Sort");
        editor.Click("Paste");
    });
}
