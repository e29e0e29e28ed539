/*
 * Checks that presses on the digits emit selected, while valueChanged is left to the arrows.
 */
#include "widgets/SpinBox.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(SpinBox, TellsPressesOnTheDigitsFromThoseOnTheArrows)
{
    SpinBox box;
    box.show();
    const QSignalSpy onDigits(box.TextField(), &LineEdit::selected);
    const QSignalSpy onArrows(&box, &SpinBox::valueChanged);

    QTest::keyClick(&box, Qt::Key_Up);
    QTest::mouseClick(box.TextField(), Qt::LeftButton);
    QTest::mouseClick(box.TextField(), Qt::LeftButton);
    EXPECT_EQ(onArrows.count(), 0);
    // Near the right edge and the top, where the up arrow lies. The key press before it emitted no
    // valueChanged.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 5, 4));

    EXPECT_EQ(box.value(), 2);
    EXPECT_EQ(onDigits.count(), 2);
    EXPECT_EQ(onArrows.count(), 1);
}
