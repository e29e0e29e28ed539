/*
 * Drives the parameter dialogs of four steps as a user would and checks what reaches the step
 * afterwards. Each dialog test gives the step its defaults and a recording console, then calls
 * InModalDialog with two functions: one opens the dialog, the other clicks and types in it. The
 * step's fields, the warnings on the console and the signals about auxiliary files are compared
 * after Ok. One further test calls GetParameters without a dialog.
 */
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "steps/radon_taup/SbWaveEqDemultiple.h"
#include "support/core/RecordingConsole.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

TEST(TauPTransformDialog, EachTypeKeepsItsOwnRangeAndLabels)
{
    RecordingConsole console;
    SbTauPTransform step;
    step.SetDefaults(&console, {});
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("MinTimeTx"), "Min differential moveout (ms.)");
                                  EXPECT_FALSE(dialog.IsEnabled("MinVelocity"));
                                  dialog.Click("UseVelocity");
                                  EXPECT_TRUE(dialog.IsEnabled("MinVelocity"));
                                  EXPECT_FALSE(dialog.IsEnabled("MinTime"));
                                  // Time fields are disabled while velocities are in use, so the
                                  // choice goes back to time before a range is typed.
                                  dialog.Click("UseTime");
                                  dialog.Click("LinearTransform");
                                  EXPECT_EQ(dialog.Text("MinTimeTx"), "Min slope (ms./100')");
                                  EXPECT_FALSE(dialog.IsEnabled("ReferenceTime"));
                                  dialog.Type("MinTime", "20");
                                  dialog.Type("MaxTime", "50");
                                  dialog.Click("Ok");
                              }));
    // The typed 20 to 50 goes to the linear range alone; the parabolic one keeps 100 to 2000.
    EXPECT_FALSE(step.ParabolicTransform);
    EXPECT_EQ(step.LinearMinTime, 20);
    EXPECT_EQ(step.ParabolicMinTime, 100);
    EXPECT_EQ(step.ParabolicMaxTime, 2000);

    // Back to parabolic: the dialog shows that type's own range.
    step.ParabolicTransform = true;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_EQ(dialog.Text("MinTime"), "100");
                      dialog.Type("FilterHighCut", "60");
                      dialog.Click("Ok");
                  });
    // The refused 60 brings a warning and never reaches the step, which keeps its 85.
    EXPECT_THAT(console.Warnings().join("").toStdString(),
                testing::HasSubstr("The specified High Cut Frequency must exceed the High Pass Frequency."));
    EXPECT_EQ(step.FilterHighCut, 85);
}

TEST(TauPInverseDialog, OffsetsSwitchThePortAndTheTypeSetsThePreWhitening)
{
    RecordingConsole console;
    SbTauPInverse step;
    step.SetDefaults(&console, {});
    QStringList removed;
    // Connected after SetDefaults, so that the list holds just what the dialog causes. The label
    // is caught by reference in a local list, which has to outlive the dialog.
    QObject::connect(&step, &SbProcessingStep::RemoveAuxiliaryFile,
                     [&](SbProcessingStep*, QString& label) { removed << label; });
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  dialog.Click("LinearTransform");
                                  EXPECT_EQ(dialog.Text("PercentPreWhiten"), "2");
                                  dialog.Click("RegularOffsets");
                                  dialog.Click("Ok");
                              }));
    // Regular offsets need no file to supply them: the port is released and its removal announced
    // exactly once, under the port's label.
    EXPECT_FALSE(step.SeismicPort.InUse);
    EXPECT_EQ(step.PercentPreWhiten, 2);
    EXPECT_EQ(removed, QStringList{"Seismic File"});

    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("PercentPreWhiten", "50.5");
                      dialog.Click("Ok");
                  });
    EXPECT_THAT(console.Warnings().join("").toStdString(),
                testing::HasSubstr("PreWhitening must be greater"));
}

TEST(RadialTransformFilterDialog, RefusesBadValuesWhetherOrNotTheyAreUsed)
{
    RecordingConsole console;
    SbRadialTransformFilter step;
    step.SetDefaults(&console, {});
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_EQ(dialog.Text("MaximumVelocity"), "200");
                      EXPECT_FALSE(dialog.IsEnabled("MedianLowHz"));
                      EXPECT_FALSE(dialog.IsEnabled("DBmute"));
                      dialog.Type("MinimumVelocity", "-1");
                      dialog.Click("ApplyMute");
                      dialog.Type("MuteTaperPcent", "60");
                      // The mute is switched on just long enough to type a taper of 60, then off
                      // again. The value is still checked, so Ok brings two warnings: the velocity
                      // first, then the taper.
                      dialog.Click("ApplyMute");
                      dialog.Click("Ok");
                  });
    const QStringList warnings = console.Warnings();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_THAT(warnings[0].toStdString(), testing::HasSubstr("Minimum Velocity is negative"));
    EXPECT_THAT(warnings[1].toStdString(), testing::HasSubstr("mute taper %"));
    // The refused -1 does not reach the step.
    EXPECT_EQ(step.MinimumVelocity, 0);
}

// The parameter keeps its Integer type while its text carries a fraction: 12.5 must not be written
// as 12.
TEST(RadialTransformFilter, FallOffIsWrittenUnderTheIntegerTagWithItsFraction)
{
    SbRadialTransformFilter step;
    step.DBperOctave = 12.5F;
    StepParameterList parameters;
    step.GetParameters(parameters);
    const auto entry = std::ranges::find(parameters, QString("DBperOctave"), &StepParameter::Name);
    // Stops the test here if the name is not found, because the end iterator must not be
    // dereferenced below.
    ASSERT_NE(entry, parameters.end());
    EXPECT_EQ(entry->Type, ParameterType::Integer);
    EXPECT_EQ(entry->Value.toFloat(), 12.5F);
}

TEST(WaveEqDemultipleDialog, LinkedTablesTakeThePlaceOfTheVelocityField)
{
    RecordingConsole console;
    SbWaveEqDemultiple step;
    step.SetDefaults(&console, {});
    // Both signals are recorded, since choosing tables must add one auxiliary file and remove the
    // other.
    QStringList added, removed;
    QObject::connect(&step, &SbProcessingStep::AddAuxiliaryFile,
                     [&](SbProcessingStep*, QString& label) { added << label; });
    QObject::connect(&step, &SbProcessingStep::RemoveAuxiliaryFile,
                     [&](SbProcessingStep*, QString& label) { removed << label; });
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_FALSE(dialog.IsEnabled("TravelTimeFileName"));
                                  EXPECT_FALSE(dialog.IsEnabled("SeismicVolume"));
                                  dialog.Click("ExportTravelTimes");
                                  EXPECT_TRUE(dialog.IsEnabled("TravelTimeFileBrowse"));
                                  // Reading travel times from a linked file rules out exporting
                                  // them: the export box and the browse button it had enabled are
                                  // both disabled, though the box was ticked before.
                                  dialog.Click("UseAuxiliaryTravelTimes");
                                  EXPECT_FALSE(dialog.IsEnabled("ExportTravelTimes"));
                                  EXPECT_FALSE(dialog.IsEnabled("TravelTimeFileBrowse"));
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(step.UseAuxiliaryTravelTimes);
    // The two ports change places: the table port comes into use as the velocity port leaves it,
    // with one signal for each.
    EXPECT_TRUE(step.TablePort.InUse);
    EXPECT_FALSE(step.VelocityPort.InUse);
    EXPECT_EQ(added, QStringList{"Arrival Traveltimes"});
    EXPECT_EQ(removed, QStringList{"Velocity-field File"});
}
