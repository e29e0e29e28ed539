/*
 * Runs the display settings through a cleared settings store: the first load gives the defaults,
 * then Save and a second Load must bring changed values back.
 */
#include "project/SeismicDisplaySettings.h"

#include "project/KajProject.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

TEST(SeismicDisplaySettings, GoThroughTheSettingsStore)
{
    QCoreApplication::setOrganizationName("DisplayTest");
    QSettings().clear();
    KajProject project;
    project.Units = LengthUnits::Feet;

    SeismicDisplaySettings settings(&project);
    settings.Load();
    EXPECT_EQ(settings.secondaryLabelIncr, 0);
    EXPECT_EQ(settings.horzScale, 24);
    EXPECT_EQ(settings.vertScale, 8);
    EXPECT_EQ(settings.windowLength, 500);

    settings.displayGain = 0.1;
    settings.horzScale = 12;
    settings.traceDisplayType = 2;
    settings.Save();
    // A fraction in the store is cut, not rounded: 7.9 loads as 7.
    QSettings().setValue("SeismicDisplay/primaryLabelIncr", 7.9);
    // Puts the object back to its defaults, so that the values checked after the second Load come
    // from the store.
    settings.SetDefaults();
    EXPECT_EQ(settings.traceDisplayType, 0);
    EXPECT_EQ(settings.Units, LengthUnits::Feet);

    settings.Load();
    EXPECT_EQ(settings.displayGain, 0.1F);
    EXPECT_EQ(settings.horzScale, 12);
    EXPECT_EQ(settings.traceDisplayType, 2);
    EXPECT_EQ(settings.primaryLabelIncr, 7);
}
