/*
 * Bins traces by their asymptotic conversion point and checks the line and location numbers
 * written to the headers, and which traces are killed. The inputs are rays given as offsets from
 * corner 1 of the default grid, so the expected bins follow from simple divisions by the 25 unit
 * bin size. Further tests drive the parameter dialog and read the step's fields after Ok. The
 * binning tests mostly read results through one helper, which returns the line first and the
 * location second.
 */
#include "steps/multicomponent/SbMcCcpBinning.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Easting and northing of corner 1 in the step's default grid; the rays are placed relative to it,
// so the two must agree.
constexpr double Origin = 100000;

struct Ray
{
    double SourceEast, SourceNorth, ReceiverEast, ReceiverNorth; ///< From corner 1.
};

// Gives one trace per ray, each with 50 samples of 1.5, so that a change to the samples would
// show.
TestData Traces(const std::vector<Ray>& rays)
{
    TestData data = MakeTraces(std::vector<std::vector<double>>(rays.size(), std::vector<double>(50, 1.5)));
    for (int index = 0; const Ray& ray : rays) {
        TraceHeaderValues& header = data.Trace(0, index++).Header;
        header.SourceEasting = Origin + ray.SourceEast;
        header.SourceNorthing = Origin + ray.SourceNorth;
        header.ReceiverEasting = Origin + ray.ReceiverEast;
        header.ReceiverNorthing = Origin + ray.ReceiverNorth;
        // 77 lies in none of the expected bins, so a trace that still carries it was not binned.
        header.CmpLine = header.Cmp = header.CmpLocation = 77;
    }
    // The coordinates were changed after the data was made, so the description is brought up to
    // date before a step reads it.
    data.UpdateDescription();
    return data;
}

// Also checks that Cmp repeats the location number. The numbers come back as floats, which is
// exact for the small bin numbers used with it but not near 1e9.
std::pair<float, float> BinOf(const JobOutput& output, int trace)
{
    const TraceHeaderValues& header = output.Trace(0, trace).Header;
    EXPECT_EQ(header.Cmp, header.CmpLocation);
    return {header.CmpLine, header.CmpLocation};
}

} // namespace

// With gamma 2 the conversion point lies two thirds of the way from the source to the receiver.
TEST(AsymptoticCcpBinning, BinsTheConversionPointOnTheDefaultGrid)
{
    // The lines count eastwards from 1000 and the locations northwards from 2000. The first ray
    // converts at 2/3 of (150, 75), which is (100, 50), and so lies 4 lines and 2 locations on.
    // The second is the same path with its ends exchanged, and converts at (50, 25). A number of 0
    // stands where the point lies before the first line or location.
    const TestData input = Traces({{0, 0, 150, 75}, {150, 75, 0, 0}, {0, 0, 150, -75}, {-300, 30, 0, 0}});
    const JobOutput output = RunStep<SbMcCcpBinning>(input);
    EXPECT_EQ(BinOf(output, 0), std::pair(1004.0F, 2002.0F)); // 100 east, 50 north
    EXPECT_EQ(BinOf(output, 1), std::pair(1002.0F, 2001.0F)); // 50 east, 25 north
    EXPECT_EQ(BinOf(output, 2), std::pair(1004.0F, 0.0F));    // before corner 1
    EXPECT_EQ(BinOf(output, 3), std::pair(0.0F, 2000.0F));    // beyond the line through corners 1 and 2
    EXPECT_EQ(output.Samples(0, 0), input.Samples(0, 0));

    const BinGrid& grid = output.Description.Grid;
    EXPECT_EQ(output.Description.Dimension, 3);
    EXPECT_EQ(std::pair(grid.OriginEasting, grid.OriginNorthing), std::pair(Origin, Origin));
    EXPECT_EQ(std::pair(grid.LineSpacing, grid.LocationSpacing), std::pair(25.0, 25.0));
}

TEST(AsymptoticCcpBinning, GammaAndTheCornerDefinitionMoveTheBin)
{
    const TestData input = Traces({{0, 0, 150, 75}});
    // Gamma 1 is the midpoint, at 75 east and 37.5 north: 3 lines, and 1.5 locations.
    EXPECT_EQ(BinOf(RunStep<SbMcCcpBinning>(input, {{"Gamma", 1}}), 0), std::pair(1003.0F, 2001.0F));
    // With 0 the corners are bin centres, which moves the bin edges by half a bin: 1.5 locations
    // becomes 2, while 3 lines stays 3.
    EXPECT_EQ(BinOf(RunStep<SbMcCcpBinning>(input, {{"Gamma", 1}, {"CoordinateDefinition", 0}}), 0),
              std::pair(1003.0F, 2002.0F));
    const JobOutput fractions = RunStep<SbMcCcpBinning>(input, {{"Gamma", 1}, {"CoordinateDefinition", 2}});
    EXPECT_EQ(BinOf(fractions, 0), std::pair(1003.0F, 2001.5F));
    EXPECT_THAT(fractions.Console, testing::HasSubstr("CoordinateDefinition 2 is no code of the corners: the "
                                                      "bin numbers keep their fractions"));
}

TEST(AsymptoticCcpBinning, FollowsARotatedGrid)
{
    // Locations grow eastwards, towards corner 2, and lines northwards, towards corner 3.
    const JobOutput output = RunStep<SbMcCcpBinning>(
        Traces({{0, 0, 150, 75}}), {{"X2", 2 * Origin}, {"Y2", Origin}, {"X3", Origin}, {"Y3", 2 * Origin}});
    // The point is still 100 east and 50 north, but now the 4 bins eastwards count as locations
    // and the 2 northwards as lines.
    EXPECT_EQ(BinOf(output, 0), std::pair(1002.0F, 2004.0F));
}

TEST(AsymptoticCcpBinning, ALineIsAThousandUnitsWide)
{
    // Both rays convert 200 north of corner 1, 8 locations on, at 15 west and 600 east of the
    // line.
    const TestData input = Traces({{-15, 0, -15, 300}, {600, 0, 600, 300}});
    const Settings line{{"ItsSurveyDimension", 2}};
    const JobOutput corners = RunStep<SbMcCcpBinning>(input, line);
    EXPECT_EQ(BinOf(corners, 0), std::pair(0.0F, 2008.0F));
    EXPECT_EQ(BinOf(corners, 1), std::pair(1000.0F, 2008.0F));
    EXPECT_EQ(corners.Description.Dimension, 2);

    Settings centres = line;
    centres.push_back({"CoordinateDefinition", 0});
    // Taken as a centre, the corner puts the first line from 500 west to 500 east, so 15 west
    // falls inside it and 600 east in the next one.
    EXPECT_EQ(BinOf(RunStep<SbMcCcpBinning>(input, centres), 0), std::pair(1000.0F, 2008.0F));
    EXPECT_EQ(BinOf(RunStep<SbMcCcpBinning>(input, centres), 1), std::pair(1001.0F, 2008.0F));
}

TEST(AsymptoticCcpBinning, DeadTracesPassUnbinned)
{
    TestData input = Traces({{0, 0, 150, 75}});
    input.Trace().Header.TraceType = 2;
    EXPECT_EQ(BinOf(RunStep<SbMcCcpBinning>(input), 0), std::pair(77.0F, 77.0F));
}

TEST(AsymptoticCcpBinning, RefusesWhatWouldDivideByZero)
{
    const TestData input = Traces({{0, 0, 150, 75}});
    // The conversion point lies at gamma / (1 + gamma) of the path, so a gamma of -1 makes the
    // divisor zero.
    for (const Settings& settings : std::vector<Settings>{
             {{"Gamma", -1}}, {{"Gamma", 0}}, {{"InlineDimension", 0}}, {{"ItsSurveyDimension", 4}}}) {
        const JobOutput output = TryStep<SbMcCcpBinning>(input, settings);
        EXPECT_TRUE(output.Failed());
    }
    // A 2D line has its fixed width of 1000 across, so a crossline bin size of 0 is not divided by
    // and the job completes.
    EXPECT_TRUE(
        TryStep<SbMcCcpBinning>(input, {{"ItsSurveyDimension", 2}, {"CrosslineDimension", 0}}).Completed());
}

TEST(CcpBinningDialog, ALineGreysOutTheGridFieldsAndRenamesTheNumbers)
{
    SbMcCcpBinning step;
    step.Grid.ItsSurveyDimension = 2;
    // The callback acts while the modal dialog is open; the step's fields are read only after Ok
    // has closed it.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_FALSE(dialog.IsEnabled("Corner3Easting") ||
                                               dialog.IsEnabled("CrosslineBinSize") ||
                                               dialog.IsEnabled("InlineIncrement"));
                                  // A disabled field keeps showing its value, so switching back to
                                  // 3D finds corner 3 as it was.
                                  EXPECT_EQ(dialog.Text("Corner3Easting"), "200000");
                                  EXPECT_EQ(dialog.Text("FirstCrosslineNumberTxt"), "First CMP number");
                                  dialog.Click("ThreeD");
                                  EXPECT_TRUE(dialog.IsEnabled("Corner3Easting"));
                                  EXPECT_EQ(dialog.Text("FirstCrosslineNumberTxt"), "First crossline number");
                                  dialog.Type("ConstantGamma", "3");
                                  dialog.Click("BinCenter");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.Grid.ItsSurveyDimension, 3);
    EXPECT_EQ(step.Gamma, 3);
    EXPECT_EQ(step.Grid.CoordinateDefinition, CcpGrid::Corners::BinCentres);
}

TEST(CcpBinningDialog, TakesTheGridOfTheProjectsSurvey)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.SurveyDimension = SurveyType::TwoD;
        survey.StartLineEasting = 5000;
        survey.StartLineNorthing = 6000;
        survey.EndLineEasting = 9000;
        survey.EndLineNorthing = 6000;
        survey.MidpointDimension = 12.5;
        survey.FirstInline = 7;
        survey.FirstCrossline = 101;
    });
    SbMcCcpBinning step;
    // The project is set before the dialog opens, since the button in it reads the survey from
    // there.
    step.SetProject(job.Project.Get());
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  dialog.Click("UpdateFromProject");
                                  EXPECT_EQ(dialog.Text("InlineBinSizeTxt"), "Bin size");
                                  dialog.Click("Ok");
                              }));
    // The start of the survey line becomes corner 1, its end corner 2, and the midpoint spacing
    // the bin size along the line.
    EXPECT_EQ(std::tuple(step.Grid.X1, step.Grid.Y1, step.Grid.X2), std::tuple(5000.0, 6000.0, 9000.0));
    EXPECT_EQ(std::tuple(step.Grid.InlineDimension, step.Grid.FirstInline, step.Grid.FirstCrossline),
              std::tuple(12.5F, 7, 101));
    EXPECT_EQ(step.Grid.ItsSurveyDimension, 2);
}

// Bin numbers are whole numbers below 0 as above it, and as large as a header's word holds; by hand, with
// gamma 1 the midpoint, each is the first number and floor(distance / 25).
TEST(AsymptoticCcpBinning, NumbersEveryBinExactlyWhereverTheGridStarts)
{
    struct Case
    {
        int FirstInline, FirstCrossline;
        Ray Path;
        std::pair<double, double> Bin;
    };
    // In the last case the midpoint is at 85 east and 135 north: floor(3.4) is 3 and floor(5.4) is
    // 5.
    const Case cases[] = {
        {-1, -1, {0, 0, 20, 20}, {-1, -1}},                   // 10 east, 10 north
        {-1, -1, {0, 0, 60, 20}, {0, -1}},                    // 30 east
        {-1, -1, {0, 0, 20, 60}, {-1, 0}},                    // 30 north
        {1000000000, 1000000000, {0, 0, 20, 20}, {1e9, 1e9}}, // the first bins of a grid numbered from 1e9
        {1000000000, 1000000000, {0, 0, 170, 270}, {1e9 + 3, 1e9 + 5}},
    };
    for (const Case& test : cases) {
        const JobOutput output = RunStep<SbMcCcpBinning>(
            Traces({test.Path}),
            {{"Gamma", 1}, {"FirstInline", test.FirstInline}, {"FirstCrossline", test.FirstCrossline}});
        const TraceHeaderValues& header = output.Trace().Header;
        // Compared as doubles: floats near 1e9 are 64 apart, and would not tell 1e9 + 3 from 1e9.
        EXPECT_EQ(std::pair(header.CmpLine, header.CmpLocation), test.Bin) << test.FirstInline;
        // A bin number of 0 or below is valid here, so the number alone does not mark a trace as
        // killed.
        EXPECT_FALSE(output.Trace().IsDead());
    }
}

// A conversion point in no bin of the grid is killed, as CMP binning kills a midpoint there; along a line
// one beside it on the far side from corner 3 keeps its location.
TEST(AsymptoticCcpBinning, KillsTracesBeforeTheGrid)
{
    const TestData input = Traces({{0, 0, 150, 75}, {0, 0, 150, -75}, {-300, 30, 0, 0}});
    const JobOutput grid = RunStep<SbMcCcpBinning>(input);
    EXPECT_FALSE(grid.Trace(0, 0).IsDead());
    EXPECT_TRUE(grid.Trace(0, 1).IsDead()); // before corner 1
    EXPECT_TRUE(grid.Trace(0, 2).IsDead()); // beyond the line through corners 1 and 2
    // Corner 2 south of corner 1: every trace north of it lies before the first location.
    const JobOutput south = RunStep<SbMcCcpBinning>(input, {{"Y2", -1}});
    EXPECT_TRUE(south.Trace(0, 0).IsDead());
    EXPECT_EQ(BinOf(south, 0), std::pair(1004.0F, 0.0F));
    EXPECT_FALSE(south.Trace(0, 1).IsDead());
    EXPECT_EQ(BinOf(south, 1), std::pair(1004.0F, 2002.0F)); // 50 south
    const JobOutput line = RunStep<SbMcCcpBinning>(input, {{"ItsSurveyDimension", 2}});
    // This ray converts 100 west and 10 north: beside the line, yet within its first location. The
    // ray below converts 50 south, before the first location, and is killed.
    EXPECT_FALSE(line.Trace(0, 2).IsDead());
    EXPECT_TRUE(line.Trace(0, 1).IsDead());
    EXPECT_THAT(grid.Console + line.Console, testing::Not(HasSubstr("every live trace")));
}

// Where every trace lies before the grid, the job says so, naming the step and the corners; a trace that
// lies in a bin keeps its samples, and a dead one stays out of the count.
TEST(AsymptoticCcpBinning, AJobWhoseEveryTraceLiesBeforeTheGridSaysWhy)
{
    TestData input = Traces({{0, 0, 150, -75}, {-300, 30, 0, 0}, {0, 0, 150, 75}});
    // This ray would fall in a bin, but it is dead on input, so the count in the message is 2 and
    // not 3.
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbMcCcpBinning>(input);
    EXPECT_THAT(output.Console, HasSubstr("CCP Binning - Asymptotic: every live trace of the job (2) was "
                                          "killed: the conversion point of each lies before the grid's first "
                                          "location"));
    EXPECT_THAT(output.Console, HasSubstr("corner 1 at 100000.0, 100000.0"));
    // One live trace in a bin is enough to keep the message away, though the other is killed.
    const JobOutput binned = RunStep<SbMcCcpBinning>(Traces({{0, 0, 150, 75}, {0, 0, 150, -75}}));
    EXPECT_THAT(binned.Console, testing::Not(HasSubstr("every live trace")));
    EXPECT_THAT(binned.Trace(0, 0).Samples(), testing::Each(1.5));
}
