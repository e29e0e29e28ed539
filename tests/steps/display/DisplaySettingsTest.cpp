// The parameter lists of the trace displays, the receiver spread and the QC maps and plots, as flows hold
// them: names, order and types, and the values that a new step starts with.
#include "steps/display/SbRealTimeAmpSpecPlot.h"
#include "steps/display/SbRealTimeDataQC.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/display/SbRealTimeQCStat.h"
#include "steps/display/SbRealTimeQCStatLinePlot.h"
#include "steps/display/SbRealTimeReceiverSpread.h"
#include "steps/display/SbRealTimeSeismic.h"
#include "steps/display/SbRealTimeStack.h"
#include "support/core/Printers.h"
#include "support/flow/ProbeStep.h"

#include <gmock/gmock.h>

using testing::ElementsAreArray;

namespace {

// Gives a step a fresh list and keeps only the names, in the order in which GetParameters adds
// them. A member changed between two calls therefore shows in the second, which the SPS file check
// below relies on.
QStringList Names(const KajStep& step)
{
    StepParameterList parameters;
    step.GetParameters(parameters);
    QStringList names;
    for (const StepParameter& parameter : parameters)
        names << parameter.Name;
    return names;
}

// Finds the first entry of that name. A name that the step does not write gives a default-made
// StepParameter, so the comparison in the test fails instead of the end of the list being read.
StepParameter Written(const KajStep& step, const QString& name)
{
    StepParameterList parameters;
    step.GetParameters(parameters);
    const auto found = std::ranges::find(parameters, name, &StepParameter::Name);
    return found == parameters.end() ? StepParameter{} : *found;
}

// The three trace displays write these six in one block, though at different places in their
// lists.
const QStringList TraceDrawing{"TracePolarity", "TraceOrientation", "AmplitudeType",
                               "WindowLength",  "DisplayGain",      "TraceExcursion"};
const QStringList Scales{"HorizontalScale", "VerticalScale", "PrimaryAnnotationIncr",
                         "SecondaryAnnotationIncr", "TertiaryAnnotationIncr"};
// The trace displays write this pair near the front, the QC steps at or near the end, so it is
// kept apart from the other groups.
const QStringList Tab{"AddDisplayTab", "UniqueTabName"};

// The common beginning of the three QC steps that take the three SNAvg headers. SbRealTimeDataQC
// is not built from it, since its own entries come in between.
const QStringList QcCommon{"SNAvgPowHeader",
                           "SNAvgRMSHeader",
                           "SNAvgAbsHeader",
                           "HorizontalAxisKey",
                           "VerticalAxisKey",
                           "ItsReferenceSystem",
                           "ItsScaleType",
                           "VerticalPixels",
                           "HorizontalPixels",
                           "VerticalScale",
                           "HorizontalScale",
                           "MapScale",
                           "Title",
                           "AttributeLabel",
                           "ColorScaleName",
                           "HorizontalMinimum",
                           "HorizontalMaximum",
                           "SetHorizontalManually",
                           "SetHorizontalFromFile"};

} // namespace

// Whole lists are compared, so a setting that is added, dropped, renamed or moved fails here. A
// new setting has to be entered at the same place in the expected list.
TEST(DisplaySettings, EachStepWritesItsParametersInTheOrderOfItsFlows)
{
    const QStringList stack =
        QStringList{"TraceType"} + Tab + TraceDrawing + Scales + QStringList{"ColorScaleName", "Title"};
    EXPECT_EQ(Names(SbRealTimeStack()), stack);
    // Near trace differs from the stack only at the front: the channel comes first, and TraceType
    // follows the tab pair instead of preceding it.
    const QStringList near = QStringList{"NearOffsetChannel"} + Tab + QStringList{"TraceType"} +
                             TraceDrawing + Scales + QStringList{"ColorScaleName", "Title"};
    EXPECT_EQ(Names(SbRealTimeNearTrace()), near);
    // The entries of this display alone stand in three places: PlotSNWindows before the tab pair,
    // the record choices between drawing and scales, and the capture and window file entries after
    // Title.
    const QStringList seismic = QStringList{"TraceType", "PlotSNWindows"} + Tab + TraceDrawing +
                                QStringList{"DisplayIncrement", "MarkDeadTraces", "OnlyDisplayKilledRecords",
                                            "AlsoDisplayKilledRecords"} +
                                Scales + QStringList{"ColorScaleName",       "Title",
                                                     "CaptureImages",        "SendImageViaFtp",
                                                     "CaptureColorBar",      "CaptureFormat",
                                                     "CaptureQuality",       "CaptureIncrement",
                                                     "SignalWindowFileName", "NoiseWindowFileName"};
    EXPECT_EQ(Names(SbRealTimeSeismic()), seismic);
    EXPECT_EQ(Names(SbRealTimeQCStat()), QcCommon + QStringList{"MapFileName"} + Tab);
    const QStringList plots = QStringList{"PlotAverage", "PlotMedian", "PlotMode"};
    // The line plot writes NumberOfTracesWindow between the plot choices and MapFileName. The
    // amplitude spectrum plot below has the same list without it.
    EXPECT_EQ(Names(SbRealTimeQCStatLinePlot()),
              (QcCommon + plots + QStringList{"NumberOfTracesWindow", "MapFileName"} + Tab));
    EXPECT_EQ(Names(SbRealTimeAmpSpecPlot()), QcCommon + plots + QStringList{"MapFileName"} + Tab);

    // Spelled out in full because it departs from QcCommon inside the block: one AttributeHeader
    // replaces the three SNAvg headers, and the vertical limits come between HorizontalMaximum and
    // SetHorizontalManually.
    const QStringList quality{"AttributeHeader",
                              "HorizontalAxisKey",
                              "VerticalAxisKey",
                              "ItsReferenceSystem",
                              "ItsScaleType",
                              "VerticalPixels",
                              "HorizontalPixels",
                              "VerticalScale",
                              "HorizontalScale",
                              "MapScale",
                              "Title",
                              "AttributeLabel",
                              "ColorScaleName",
                              "HorizontalMinimum",
                              "HorizontalMaximum",
                              "VerticalMinimum",
                              "VerticalMaximum",
                              "SetHorizontalManually",
                              "SetHorizontalFromFile",
                              "SetVerticalManually",
                              "SetVerticalFromFile",
                              "MapFileName",
                              "AddDisplayTab",
                              "UniqueTabName",
                              "SetSaveToBaf",
                              "SetSaveToImage",
                              "SetSaveToNImage",
                              "SaveNImage",
                              "SetNumberOfHorizontalLocations",
                              "NumberOfHorizontalLocations",
                              "SetNumberOfVerticalLocations",
                              "NumberOfVerticalLocations"};
    EXPECT_EQ(Names(SbRealTimeDataQC()), quality);

    SbRealTimeReceiverSpread spread;
    const QStringList spreadNames = Names(spread);
    // An ASSERT, because last() below must not be called on an empty list. The positions given to
    // mid() count from 0, so mid(12, 4) covers the 13th to the 16th name.
    ASSERT_EQ(spreadNames.size(), 39);
    EXPECT_EQ(spreadNames.mid(12, 4),
              (QStringList{"ItsAttributeType", "ItsReferenceSystem", "ItsScaleType", "IsExpanding"}));
    EXPECT_EQ(spreadNames.mid(22, 2), (QStringList{"UseSPS", "HorizontalMinimum"}));
    EXPECT_EQ(spreadNames.last(), "GeographicImageHeight");
    // File rows are numbered from 1 and go straight after UseSPS at position 22. Two files move
    // HorizontalMinimum from position 23 to 25, so later entries have no fixed position and must
    // be found by name.
    spread.SpsFileNames = {"a.r", "b.r"};
    EXPECT_EQ(Names(spread).mid(22, 4), (QStringList{"UseSPS", "File1", "File2", "HorizontalMinimum"}));
}

// Values that a flow holds are mostly looked up in the written list. DisplayCategory, CaptureValue
// and DisplayKind are not among the written names, so they are read from the members.
TEST(DisplaySettings, NewStepsStartWithTheirDefaults)
{
    const SbRealTimeSeismic seismic;
    EXPECT_EQ(Written(seismic, "WindowLength").Value.toFloat(), 1000);
    EXPECT_EQ(Written(seismic, "TraceExcursion").Value.toFloat(), 2);
    EXPECT_EQ(Written(seismic, "HorizontalScale").Value.toFloat(), 24);
    EXPECT_EQ(Written(seismic, "CaptureFormat").Value.toInt(), 1);
    EXPECT_EQ(Written(seismic, "DisplayIncrement").Value.toInt(), 1);
    EXPECT_EQ(seismic.DisplayCategory, 1);
    EXPECT_EQ(seismic.CaptureValue, 10);
    EXPECT_EQ(SbRealTimeNearTrace().NearOffsetChannel, 1);

    const SbRealTimeDataQC quality;
    // Compared as a whole entry, with its type: the count is written as the Float 960, not as an
    // integer.
    EXPECT_EQ(Written(quality, "NumberOfHorizontalLocations"),
              (StepParameter{"NumberOfHorizontalLocations", 960.0f, ParameterType::Float}));
    EXPECT_TRUE(quality.SetNumberOfHorizontalLocations && quality.SetVerticalManually);
    // The minimum starts above the maximum, which makes an empty range. A first value of 500 would
    // replace both limits, as it is below 1e9 and above -1e9; starting from 0 would wrongly keep 0
    // in the range.
    EXPECT_EQ(quality.VerticalMinimum, 1e9f);
    EXPECT_EQ(quality.VerticalMaximum, -1e9f);
    EXPECT_EQ(quality.DisplayKind, 11);

    // Both plots write PlotAverage, but only the spectrum plot starts with it on.
    EXPECT_FALSE(SbRealTimeQCStatLinePlot().PlotAverage);
    EXPECT_TRUE(SbRealTimeAmpSpecPlot().PlotAverage);
    EXPECT_EQ(SbRealTimeQCStatLinePlot().NumberOfTracesWindow, 100);

    const SbRealTimeReceiverSpread spread;
    // Checks the default and the table together: reordering AcceptanceOperators without changing
    // ItsAcceptanceType, or the reverse, would start a new step with another operator.
    EXPECT_EQ(spread.AcceptanceOperators[spread.ItsAcceptanceType], "=");
    EXPECT_EQ(spread.InitializeFromSpsText, "Initialize receiver locations from SPS file(s)");
    EXPECT_EQ(spread.DisplayKind, 15);
}

TEST(DisplaySettings, ValuesAreReadByNameAndConvertedToTheMembersType)
{
    SbRealTimeStack stack;
    // The unknown NoSuchSetting neither makes the call return false nor stops the reading, as
    // DisplayGain after it is still taken. That gain arrives as the text "-2.5" and ends as a
    // number.
    EXPECT_TRUE(stack.SetParameters({{"WindowLength", 500, ParameterType::Integer},
                                     {"TraceType", 5, ParameterType::Integer},
                                     {"NoSuchSetting", 3, ParameterType::Integer},
                                     {"DisplayGain", "-2.5", ParameterType::String}}));
    EXPECT_EQ(stack.WindowLength, 500);
    EXPECT_EQ(stack.TraceType, 5);
    EXPECT_EQ(stack.DisplayGain, -2.5f);

    SbRealTimeDataQC quality;
    // The counterpart of the count written as Float above: 48.0 has to come back as the plain
    // count 48.
    quality.SetParameters({{"NumberOfVerticalLocations", 48.0, ParameterType::Float}});
    EXPECT_EQ(quality.NumberOfVerticalLocations, 48);

    SbRealTimeAmpSpecPlot spectrum;
    // Being given a setting does not make a step write it. This one belongs to the line plot, and
    // the spectrum plot's list stays without it.
    spectrum.SetParameters({{"NumberOfTracesWindow", 7, ParameterType::Integer}});
    EXPECT_FALSE(Names(spectrum).contains("NumberOfTracesWindow"));
}

TEST(DisplaySettings, TheStackDisplayTakesOnlyRealTimeStacksAndEachOnce)
{
    // Steps that carry the real-time stack's type code.
    TestJob job;
    Probe probe(job);
    const StepInfo stackInfo{.Code = SbRealTimeStack::StackCode};
    // The displays below get the addresses of these steps. They are declared first, so they are
    // destroyed after the displays.
    ProbeStep first(stackInfo, probe), second(stackInfo, probe);
    first.SetDefaults(VokConsole::Silent(), {.ID = SbRealTimeStack::StackCode});
    second.SetDefaults(VokConsole::Silent(), {.ID = SbRealTimeStack::StackCode});
    SbRealTimeStack display;
    SbRealTimeSeismic other;
    other.SetDefaults(VokConsole::Silent(), {.ID = 412});

    EXPECT_TRUE(display.CanConnect(first));
    EXPECT_FALSE(display.CanConnect(other));
    display.AddInputStep(&first);
    // The refusal concerns this one step, which is already an input. The second step of the same
    // kind is still accepted, so the stack display can have several inputs.
    EXPECT_FALSE(display.CanConnect(first));
    EXPECT_TRUE(display.CanConnect(second));

    SbRealTimeNearTrace near;
    // Near trace accepts the step that the stack display refused, so it does not ask for the
    // stack's type code. Once it has one input it refuses a second step that the stack display
    // would take.
    EXPECT_TRUE(near.CanConnect(other));
    near.AddInputStep(&first);
    EXPECT_FALSE(near.CanConnect(second));
}
