/*
 * Checks that a card's column layout lists its numbers in the order of writing, each open to
 * change, and that a value range rounds outward to an axis of finite, positive width.
 */
#include "voklib/cards/CardColumnLayout.h"

#include "support/core/Printers.h"
#include "voklib/cards/ValueRange.h"

#include <gtest/gtest.h>

TEST(CardColumnLayout, FlowNumbersReachTheLayoutInTheOrderOfWriting)
{
    CardColumnLayout layout = CardColumnLayout().SetVelocityDefaults(1);
    const auto numbers = layout.FlowNumbers();
    ASSERT_EQ(numbers.size(), 18U);
    EXPECT_EQ(numbers[1].Key, "NumberOfCommentLines");
    EXPECT_EQ(*numbers[1].Number, 2);
    EXPECT_EQ(numbers[0].Key, "ItsFormatType");
    EXPECT_EQ(*numbers[0].Number, 1);
    EXPECT_EQ(numbers[2].Key, "Number_Of_Locations_Start_Column");
    EXPECT_EQ(numbers[17].Key, "Velocity_Column_Width");

    *numbers[17].Number = 12;
    // Number points into the layout itself, so the 12 written through it comes back as the width
    // of the Value field.
    EXPECT_EQ(layout[CardField::Value], (ColumnField{11, 12}));
    EXPECT_EQ(layout.SetMuteDefaults().FlowNumbers()[1].Key, "Number_Of_Functions_Start_Column");
    EXPECT_TRUE(layout.SetGainCorrectionDefaults().FlowNumbers().empty());
    EXPECT_EQ(layout.SetExclusionDefaults(7).FormatType, 7);
    EXPECT_TRUE(layout.Fields.empty());
}

TEST(ValueRange, RoundsOutToAnAxisThatAlwaysHasAWidth)
{
    EXPECT_EQ((ValueRange{120, 3370}.RoundedOut()), (ValueRange{0, 4000}));
    EXPECT_EQ((ValueRange{-250, -30}.RoundedOut()), (ValueRange{-300, 0}));
    EXPECT_EQ((ValueRange{3, 47}.RoundedFromZero()), (ValueRange{0, 50}));
    // A default range, a single point and a range whose span of 2e308 overflows a double must all
    // still give a usable axis.
    for (const ValueRange range :
         {ValueRange(), ValueRange{0, 0}, ValueRange{1500, 1500}, ValueRange{-1e308, 1e308}}) {
        for (const ValueRange axis : {range.RoundedOut(), range.RoundedFromZero()})
            EXPECT_TRUE(std::isfinite(axis.Maximum - axis.Minimum) && axis.Minimum < axis.Maximum)
                << range.Maximum;
    }

    ValueRange range;
    for (const double value : {-9999.0, 2e9, -99999999.0, 3e9})
        range.Widen(value);
    // The values -9999 and -99999999 are passed over; if counted, they would have set the minimum.
    EXPECT_EQ(range, (ValueRange{2e9, 3e9}));
}
