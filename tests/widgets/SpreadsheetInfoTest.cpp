/*
 * Checks how the sheet information dialog fills itself from a card, returns the user's changes and
 * hides fields that do not apply. A small card type supplies sort keys and rows without a file
 * being read. One test starts from a card with keys and a row, the other from cards with neither.
 */
#include "widgets/SpreadsheetInfo.h"

#include "support/core/Pictures.h"
#include "support/widgets/Driver.h"
#include "voklib/cards/KajCardData.h"

#include <gtest/gtest.h>

namespace {

using enum TraceHeaderKey;
using Mode = SpreadsheetInfo::Mode;

struct Card : KajCardData
{
    Card(CardKind kind, const DataSortKeys& keys)
        : KajCardData(VokConsole::Silent(), "card.txt", std::move(kind))
    {
        SetSortKeys(keys);
    }

    // The index is rebuilt after the values are set, so that it covers the new row.
    void AddRow(double key1, double key2)
    {
        m_rows.push_back(BlankRow());
        m_rows.back().Key1 = key1;
        m_rows.back().Key2 = key2;
        BuildFunctionIndex();
    }
};

} // namespace

TEST(SpreadsheetInfo, GivesBackTheCardsOwnValuesUntilTheyAreChanged)
{
    const DataSortKeys unlisted{FieldFile, Cmp, Offset, None, RecordFlag::OnSecondary};
    Card card({.Type = AuxiliaryType::Velocity}, unlisted);
    card.AddRow(1234567, 1501.25);

    // Both passes share one card. The second again expects 1234567 after the first typed 7, so the
    // dialog must not write edits into the card.
    for (const FunctionKind kind : {FunctionKind{0, true}, FunctionKind{4, false}}) {
        SpreadsheetInfo dialog(card, Mode::AddSheet, kind);
        const Driver user(dialog);
        SavePicture(dialog, "SpreadsheetInfo");
        // All seven digits must appear; Qt's default number format would give 1.23457e+06.
        EXPECT_EQ(user.Text("PrimaryKey") + ' ' + user.Text("PrimaryValue"), "Field file 1234567");
        EXPECT_EQ(dialog.SortKeys(), unlisted);
        EXPECT_EQ(dialog.SecondaryValue(), 1501.25);
        EXPECT_EQ(dialog.OutputVelocityType(), kind.VelocityType);
        EXPECT_EQ(dialog.IsDepthDomain(), kind.InDepth);

        user.Choose("SecondaryKey", "Receiver location");
        user.Type("PrimaryValue", "7");
        user.Type("Rows", "5");
        // Neither starting kind has velocity type 1, so the 1 expected below can come only from
        // this click.
        user.Click("AverageVels");
        user.Click("TimeDomain");
        user.Click("Ok");
        EXPECT_EQ(dialog.SortKeys().Secondary, ReceiverLocation);
        EXPECT_EQ(std::tuple(dialog.PrimaryValue(), dialog.RowsToAdd, dialog.OutputVelocityType(),
                             dialog.IsDepthDomain()),
                  std::tuple(7.0, 5, 1, false));
    }
}

TEST(SpreadsheetInfo, ProposesKeysForACardWithoutAnyAndHidesWhatDoesNotApply)
{
    // The card is a temporary that is gone after this declaration, so the later calls must not
    // reach back to it.
    SpreadsheetInfo mute(Card({.Type = AuxiliaryType::EarlyMute}, {}), Mode::AddSheet, {});
    EXPECT_EQ(mute.SortKeys(),
              (DataSortKeys{SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary}));
    EXPECT_EQ(Driver(mute).Text("PrimaryValue"), "");

    SpreadsheetInfo statics(Card({.Type = AuxiliaryType::Statics, .CopiesSecondaryKey = false}, {}),
                            Mode::EditKeys, {});
    // With CopiesSecondaryKey false, no secondary key is proposed and its label and value are
    // hidden.
    EXPECT_EQ(statics.SortKeys().Secondary, None);
    EXPECT_TRUE(Driver(statics).IsShown("PrimaryValue"));
    for (const char* hidden : {"SecondaryLabel", "SecondaryValue", "Rows", "RMSVels"})
        EXPECT_FALSE(Driver(statics).IsShown(hidden)) << hidden;
}
