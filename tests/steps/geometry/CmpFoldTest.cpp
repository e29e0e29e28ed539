/*
 * Runs the fold-counting step over small made-up datasets and checks the map file it writes, its
 * refusals and warnings, and its parameter dialog. A test sets up the project's survey through a
 * grid function such as NorthGrid, builds traces with header values it knows, and runs a flow
 * through TestJob. FoldMap then loads the written file back as a BinData, while the last test
 * decodes the raw bytes with BigEndian. Expected values follow by arithmetic from the grid and the
 * headers, so a change to a shared helper alters the numbers in several tests.
 */
#include "steps/geometry/SbCmpBin.h"
#include "steps/geometry/SbCmpFold3DData.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"
#include "voklib/maps/BinData.h"

#include <gmock/gmock.h>

#include <bit>

using testing::HasSubstr;

namespace {

// The defaults let a test name just the values it turns on. The members are filled by position, so
// a dead trace must also give offset and azimuth: {10, 5, 0, 0, true}.
struct Note
{
    float Line, Location;
    float Offset = 500;
    float Azimuth = 45;
    bool Dead = false;
};

// Puts one trace for each note into record 0, in the order of the notes, each with eight samples
// of 1.
TestData Traces(const std::vector<Note>& notes)
{
    TestData data = MakeTraces(std::vector<std::vector<double>>(notes.size(), std::vector<double>(8, 1)));
    for (int index = 0; const Note& note : notes) {
        // The index has already moved on when the eastings below are set. The first trace
        // therefore gets source 901 and receiver 1101, the second 902 and 1102; the data area test
        // relies on these values.
        TraceHeaderValues& header = data.Trace(0, index++).Header;
        header.CmpLine = note.Line;
        header.Cmp = header.CmpLocation = note.Location;
        header.Offset = note.Offset;
        header.Azimuth = note.Azimuth;
        header.SourceEasting = 900 + index;
        header.ReceiverEasting = 1100 + index;
        header.SourceNorthing = header.ReceiverNorthing = 1500;
        // Trace type 2 marks a dead trace, which the fold must leave out.
        if (note.Dead)
            header.TraceType = 2;
    }
    data.UpdateDescription();
    return data;
}

/// Corner 1 at 1000, 1000; locations grow northwards towards corner two, lines eastwards; 25 m bins
/// numbered from 1 at their corners.
void NorthGrid(SurveyRecord& survey)
{
    survey.OriginEasting = survey.OriginNorthing = 1000;
    survey.CornerTwoEasting = 1000;
    survey.CornerTwoNorthing = 2000;
    survey.CornerThreeEasting = 2000;
    survey.CornerThreeNorthing = 1000;
    // The corners lie 1000 m apart, so with 25 m bins the far corners fall at number 1 + 1000 / 25
    // = 41, the upper end of the ranges that the tests expect.
    survey.InlineBinSize = survey.CrosslineBinSize = 25;
    survey.FirstInline = survey.FirstCrossline = 1;
    survey.InlineIncrement = survey.CrosslineIncrement = 1;
    survey.BinDefinition = BinReference::Corner;
}

/// CMP Binning on the grid of NorthGrid, its locations `along` m apart.
Settings NorthBinning(double along)
{
    // The corners and first numbers repeat those of NorthGrid by hand, so both must change
    // together. Only the bin size along the lines is meant to differ from the survey.
    return {{"X1", 1000},
            {"Y1", 1000},
            {"X2", 1000},
            {"Y2", 2000},
            {"X3", 2000},
            {"Y3", 1000},
            {"FirstInline", 1},
            {"FirstCrossline", 1},
            {"InlineDimension", along},
            {"CrosslineDimension", 25}};
}

// Runs the fold step alone on the input, with the settings appended to a fixed file name, and
// loads the map from the project's Survey folder. ASSERT macros cannot be used in a function that
// returns a value, so after a failed run the helper goes on and returns whatever map it has.
BinData FoldMap(TestJob& job, const TestData& input, const Settings& settings, int threads = 1)
{
    Settings all{{"FileName", "fold.bsf"}};
    all.insert(all.end(), settings.begin(), settings.end());
    job.Input(input).Then<SbCmpFold3DData>(all);
    const JobOutput output = job.Run(threads);
    EXPECT_TRUE(output.Completed()) << output.Console;
    // The step must hand its input on: the first trace comes out with the samples it went in with.
    EXPECT_EQ(output.Samples(0, 0), input.Samples(0, 0));
    BinData map(&job.Console, job.Project.Path("Survey/fold.bsf"));
    EXPECT_TRUE(map.Load());
    return map;
}

} // namespace

TEST(CmpFold, CountsTheLiveTracesOfEachBinAtItsCentre)
{
    TestJob job(SurveyType::ThreeD, NorthGrid);
    // Five traces make three bins. 10.000004 is a few float steps away from 10 and must share its
    // bin, whereas 10.1 is a line of its own. The dead trace would raise the first fold to 3 if it
    // were counted. Four threads check that the counts do not depend on a single worker.
    const BinData map = FoldMap(
        job, Traces({{10, 5, 700}, {10, 6}, {10.000004F, 5}, {10, 5, 0, 0, true}, {10.1F, 5}}), {}, 4);
    ASSERT_EQ(map.Records.size(), 3U);
    const BinRecord& first = map.Records[0];
    EXPECT_EQ(std::pair(first.BinKey1, first.BinKey2), std::pair(10.0F, 5.0F));
    EXPECT_EQ(first.Fold, 2);
    EXPECT_EQ(first.Value1, 700); // the first trace of the bin
    // Line 10 lies 9 bins east of corner 1, location 5 four bins north; the centre is half a bin further.
    EXPECT_NEAR(first.Coordinate1, 1000 + 9 * 25 + 12.5, 1e-6);
    EXPECT_NEAR(first.Coordinate2, 1000 + 4 * 25 + 12.5, 1e-6);
    EXPECT_EQ(std::pair(map.Records[1].BinKey2, map.Records[1].Fold), std::pair(6.0F, 1));
    EXPECT_EQ(std::pair(map.Records[2].BinKey1, map.Records[2].Fold), std::pair(10.1F, 1));

    EXPECT_EQ(map.Title, "Fold of coverage (survey area)");
    EXPECT_EQ(map.MapKind, 4);
    // The value range starts at 0 although the smallest fold in the map is 1.
    EXPECT_EQ(std::pair(map.Value.Minimum, map.Value.Maximum), std::pair(0.0, 2.0));
    // The survey's grid and all four corners, and the map 2000 beyond them with no maximum offset.
    EXPECT_EQ(std::pair(map.BinRangeA.Minimum, map.BinRangeA.Maximum), std::pair(1.0, 41.0));
    EXPECT_EQ(std::pair(map.BinRangeB.Minimum, map.BinRangeB.Maximum), std::pair(1.0, 41.0));
    EXPECT_EQ(std::pair(map.BinRangeC.Minimum, map.BinRangeC.Maximum), std::pair(1000.0, 2000.0));
    EXPECT_EQ(std::pair(map.BinRangeD.Minimum, map.BinRangeD.Maximum), std::pair(1000.0, 2000.0));
    EXPECT_EQ(std::pair(map.XExtent.Minimum, map.XExtent.Maximum), std::pair(-1000.0, 4000.0));
    // The run also stores the highest fold in the project's survey record.
    EXPECT_EQ(job.Project->Survey().MaximumFold, 2);
}

TEST(CmpFold, TheSurveyAreaReachesTheFourthCorner)
{
    // A turned grid, 1000 m along both sides: corner four lies 1400 m east of corner 1, beyond the others.
    TestJob job(SurveyType::ThreeD, [](SurveyRecord& survey) {
        NorthGrid(survey);
        // The sides run 600 east and 800 north, and 800 east and 600 south: at right angles, each
        // 1000 m long. Corner four is corner two plus corner three minus corner 1: 1600 + 1800 -
        // 1000 = 2400 east and 1800 + 400 - 1000 = 1200 north.
        survey.CornerTwoEasting = 1600;
        survey.CornerTwoNorthing = 1800;
        survey.CornerThreeEasting = 1800;
        survey.CornerThreeNorthing = 400;
        // Half of this, 1500, is added on both sides of the corner range: 1000 - 1500 = -500 and
        // 2400 + 1500 = 3900.
        survey.MaximumOffset = 3000;
    });
    const BinData map = FoldMap(job, Traces({{1, 1}}), {});
    EXPECT_EQ(std::pair(map.BinRangeC.Minimum, map.BinRangeC.Maximum), std::pair(1000.0, 2400.0));
    EXPECT_EQ(std::pair(map.BinRangeD.Minimum, map.BinRangeD.Maximum), std::pair(400.0, 1800.0));
    // Half the largest offset beyond them.
    EXPECT_EQ(std::pair(map.XExtent.Minimum, map.XExtent.Maximum), std::pair(-500.0, 3900.0));
    // The centre of the first bin, half a bin from corner 1 along both sides.
    EXPECT_NEAR(map.Records.at(0).Coordinate1, 1000 + 12.5 * 0.6 + 12.5 * 0.8, 1e-6);
    // Going across the lines leads south on this grid, so that half bin is subtracted: 1000 + 10 -
    // 7.5 = 1002.5.
    EXPECT_NEAR(map.Records.at(0).Coordinate2, 1000 + 12.5 * 0.8 - 12.5 * 0.6, 1e-6);
}

TEST(CmpFold, SelectsOffsetsAndMapsTheDataArea)
{
    TestJob job(SurveyType::ThreeD, NorthGrid);
    // Both ends of the offset range are included: 100 and 2000 count, 99 and 2001 do not. The
    // refused traces lie at 20, 20, so they would show up in the bin ranges below if they were let
    // through.
    const BinData map = FoldMap(
        job, Traces({{3, 4, 100}, {7, 9, 2000}, {20, 20, 99}, {20, 20, 2001}}),
        {{"UseOffsetRange", true}, {"MinimumOffset", 100}, {"MaximumOffset", 2000}, {"UseDataExtent", true}});
    ASSERT_EQ(map.Records.size(), 2U);
    EXPECT_EQ(map.Title, "Fold of coverage, offsets 100-2000 (data area)");
    // With the data area the ranges cover just the bins that were filled, not the survey's 1 to
    // 41.
    EXPECT_EQ(std::pair(map.BinRangeA.Minimum, map.BinRangeA.Maximum), std::pair(3.0, 7.0));
    EXPECT_EQ(std::pair(map.BinRangeB.Minimum, map.BinRangeB.Maximum), std::pair(4.0, 9.0));
    EXPECT_NEAR(map.BinRangeC.Minimum, 1000 + 2 * 25 + 12.5, 1e-6);
    // The extent runs from the smallest source easting to the largest receiver easting of the two
    // traces taken. The refused ones reach 1104 and must not widen it.
    EXPECT_EQ(std::pair(map.XExtent.Minimum, map.XExtent.Maximum), std::pair(901.0, 1102.0));
}

TEST(CmpFold, TakesAzimuthsInWholeDegreesClockwiseFromTheMinimum)
{
    struct Case
    {
        float Minimum, Maximum, Azimuth;
        bool Taken;
    };
    // A fraction of a degree above the maximum is let through: 90.5 passes a limit of 90, 91 does
    // not. A negative minimum makes the range run through north, so 350 counts as -10 and lies
    // between -30 and 30. From 0 to 360 the whole circle is taken.
    for (const Case& test : {Case{0, 90, 90, true}, Case{0, 90, 90.5F, true}, Case{0, 90, 91, false},
                             Case{-30, 30, 350, true}, Case{-30, 30, 10, true}, Case{-30, 30, 31, false},
                             Case{0, 360, 200, true}, Case{0, 360, 359.5F, true}}) {
        // The step is asked directly here, without a project or a flow.
        SbCmpFold3DData step;
        step.MinimumAzimuth = test.Minimum;
        step.MaximumAzimuth = test.Maximum;
        EXPECT_EQ(step.TakesAzimuth(test.Azimuth), test.Taken)
            << test.Minimum << " " << test.Maximum << " " << test.Azimuth;
    }
}

TEST(CmpFold, RefusesAJobWithoutFileOrSurveyGrid)
{
    TestJob job(SurveyType::ThreeD);
    job.Input(Traces({{1, 1}})).Then<SbCmpFold3DData>();
    EXPECT_THAT(job.Run().Console, HasSubstr("The input data file name must be specified."));
    job.Input(Traces({{1, 1}})).Then<SbCmpFold3DData>({{"FileName", "fold.bsf"}});
    const std::string console = job.Run().Console;
    EXPECT_THAT(
        console,
        HasSubstr("The Survey Geometry corner points are invalid. CMP Binning (3D) must be used first. "
                  "Survey parameters OriginEasting, OriginNorthing, CornerTwoEasting, CornerTwoNorthing, "
                  "CornerThreeEasting and CornerThreeNorthing are unassigned or not positive. Give them in "
                  "the project's survey file Survey/Survey.xml."));
    // The hint is given although this flow holds no binning step.
    EXPECT_THAT(console, HasSubstr("A CMP Binning (3D) step in the same flow does not write them"));
    // The refusal has to come before the file is created, so that no empty map is left behind.
    EXPECT_FALSE(QFile::exists(job.Project.Path("Survey/fold.bsf")));
}

// A binning step before it in the flow writes nothing into the survey: the fold takes the grid from the
// survey file alone, and names what it lacks there.
TEST(CmpFold, NamesTheSurveyParametersThatItLacksWhateverBinsBeforeIt)
{
    TestJob job(SurveyType::ThreeD, [](SurveyRecord& survey) {
        survey.OriginEasting = 1000;
        survey.OriginNorthing = 2000;
        survey.CornerTwoEasting = 1000;
        survey.CornerTwoNorthing = 2600;
        survey.CornerThreeEasting = 1750;
        survey.CornerThreeNorthing = 2000;
        // InlineBinSize is the one grid value left out. The corners are complete, so that the run
        // gets past the check on them and reaches the one on bin sizes.
        survey.CrosslineBinSize = 25;
    });
    // The binning step is told the very size that the survey lacks, 12.5, and the message must
    // name it as missing all the same.
    job.Input(Traces({{1, 1}}))
        .Then<SbCmpBin>({{"X1", 1000},
                         {"Y1", 2000},
                         {"X2", 1000},
                         {"Y2", 2600},
                         {"X3", 1750},
                         {"Y3", 2000},
                         {"InlineDimension", 12.5},
                         {"CrosslineDimension", 25}})
        .Then<SbCmpFold3DData>({{"FileName", "fold.bsf"}});
    EXPECT_THAT(
        job.Run().Console,
        HasSubstr("The Survey Geometry bin sizes are invalid. CMP Binning (3D) must be used first. Survey "
                  "parameter InlineBinSize is unassigned or not positive. Give it in the project's survey "
                  "file Survey/Survey.xml."));
}

namespace {

/// Shots of 24 traces whose midpoints lie at the centres of bins 12.5 m along the lines (north) and 25 m
/// across them (east) from corner 1: shot n on line n.
TestData ShotsOfHalfBins(int shots)
{
    return MakeGathers({.Records = shots, .Traces = 24, .Samples = 8}, [](auto&, double) { return 1.0; })
        .Change([](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            // Source and receiver share one point, which is then also the midpoint. Field file 1,
            // channel 1 lies at 1012.5 east and 1006.25 north.
            header.SourceEasting = header.ReceiverEasting = 1000 + 25 * (header.FieldFile - 0.5);
            header.SourceNorthing = header.ReceiverNorthing = 1000 + 12.5 * (header.Channel - 0.5);
        });
}

/// NorthGrid with bins of 12.5 m along its lines.
void NorthGridOfHalfBins(SurveyRecord& survey)
{
    NorthGrid(survey);
    // This must follow the call to NorthGrid, which sets both bin sizes to 25.
    survey.InlineBinSize = 12.5;
}

} // namespace

// Binned again at another bin size, the traces keep right numbers and midpoints of their own, which the
// survey's grid places elsewhere: the step says so once, with the sizes that the midpoints fit.
TEST(CmpFold, WarnsOnceOfTracesThatTheSurveysGridContradicts)
{
    const TestData shots = ShotsOfHalfBins(4);
    // Bins the shots at the given size along the lines while the survey stays at 12.5 m, then
    // returns just the fold step's warnings about the grid.
    const auto warnings = [&](double binnedAlong, const Settings& flex) {
        TestJob job(SurveyType::ThreeD, NorthGridOfHalfBins);
        Settings binning = NorthBinning(binnedAlong);
        binning.insert(binning.end(), flex.begin(), flex.end());
        job.Input(shots).Then<SbCmpBin>(binning).Then<SbCmpFold3DData>({{"FileName", "fold.bsf"}});
        RequireCompleted(job.Run(3));
        return job.Console.Warnings().filter("CMP Fold -3D Data: the traces' CMP coordinates do not lie");
    };
    // Counted from corner 1, a midpoint at 1031.25 north falls into location 2 of 25 m bins. The
    // survey's location 2 runs from 1012.5 to 1025, so the number and the midpoint disagree. Four
    // records on three threads must still give one warning.
    const QStringList contradicted = warnings(25, {});
    ASSERT_EQ(contradicted.size(), 1);
    EXPECT_THAT(contradicted[0].toStdString(),
                HasSubstr("whose bins are 12.5 m along the lines (InlineBinSize) and 25 m across them "
                          "(CrosslineBinSize)"));
    EXPECT_THAT(contradicted[0].toStdString(),
                HasSubstr("the midpoints fit bins of 25 m along the lines and 25 m across them."));
    EXPECT_TRUE(warnings(12.5, {}).isEmpty());
    // Flexing lets a bin borrow traces whose midpoints lie in a neighbouring one. Such a distance
    // is intended and must not be reported as a contradiction.
    EXPECT_EQ(warnings(12.5, {{"FlexTraces", true}, {"CrosslineFlexPcent", 100}}), QStringList());
}

// Each shot's bins lie elsewhere, so that each record would name another bin: the record judged is the
// first in the dataset's order, whichever worker reaches the step first.
TEST(CmpFold, NamesTheSameRecordOfTracesOffTheGridAtAnyThreadCount)
{
    TestData shots = ShotsOfHalfBins(16);
    // The first record, its traces many times over, takes the longest to reach the step.
    SeismicRecord& first = shots.Records[0];
    // The copies bring the first record to 24 + 400 * 24 = 9624 traces against 24 in each of the
    // others, so with several workers a later record is likely to arrive first.
    for (int copy = 0; copy < 400; ++copy)
        for (int trace = 0; trace < 24; ++trace)
            first.AddTrace(first[trace]);
    shots.UpdateDescription();
    const auto run = [&](int threads) {
        TestJob job(SurveyType::ThreeD, NorthGridOfHalfBins);
        job.Input(shots).Then<SbCmpBin>(NorthBinning(25)).Then<SbCmpFold3DData>({{"FileName", "fold.bsf"}});
        RequireCompleted(job.Run(threads));
        return std::pair{job.Console.Warnings().filter("CMP Fold -3D Data: the traces' CMP coordinates"),
                         job.Project.Read("Survey/fold.bsf")};
    };
    // The run on one thread gives the reference for both the warning and the file.
    const auto [single, fold] = run(1);
    ASSERT_EQ(single.size(), 1);
    EXPECT_THAT(single[0].toStdString(), HasSubstr("bins of record 1 centre"));
    // The order in which workers finish varies from run to run, so a single match would prove
    // little.
    for (int repeat = 0; repeat < 4; ++repeat) {
        const auto [warning, parallelFold] = run(8);
        EXPECT_EQ(warning, single);
        EXPECT_EQ(parallelFold, fold);
    }
}

TEST(CmpFoldDialog, RefusesEmptyRangesAndBrowsesWithoutTouchingTheFile)
{
    TestJob job(SurveyType::ThreeD);
    const QString existing = job.Project.Write("Survey/old.bsf", "kept");
    SbCmpFold3DData step;
    step.SetProject(job.Project.Get());
    ScriptedPrompts prompts;
    // The scripted answer to the file prompt is a file that already exists.
    prompts.Paths = QStringList{existing};
    InModalDialog([&] { step.EditParameters(); },
                  [&](const Driver& dialog) {
                      dialog.Click("FileBrowse");
                      EXPECT_EQ(dialog.Text("FileName"), existing);
                      dialog.Click("UseOffsetRange");
                      dialog.Type("MinimumOffset", "500");
                      // Equal ends count as an empty range, so Ok must leave the dialog open.
                      dialog.Type("MaximumOffset", "500");
                      dialog.Click("Ok");
                      EXPECT_TRUE(dialog.Window().isVisible());
                      dialog.Type("MaximumOffset", "900");
                      dialog.Click("UseAzimuthRange");
                      // The offsets are valid by now, so it is the azimuths that keep the dialog
                      // open. Replacing the minimum of -190 by -30 is enough for Ok to be
                      // accepted.
                      dialog.Type("MinimumAzimuth", "-190");
                      dialog.Type("MaximumAzimuth", "30");
                      dialog.Click("Ok");
                      EXPECT_TRUE(dialog.Window().isVisible());
                      dialog.Type("MinimumAzimuth", "-30");
                      dialog.Click("Ok");
                  });
    // Choosing a file in the dialog only stores its name; the old contents must survive.
    EXPECT_EQ(job.Project.Read("Survey/old.bsf"), "kept");
    EXPECT_EQ(step.GetFileName(), existing);
    EXPECT_EQ(std::pair(step.MinimumOffset, step.MaximumOffset), std::pair(500.0F, 900.0F));
    EXPECT_EQ(std::pair(step.MinimumAzimuth, step.MaximumAzimuth), std::pair(-30.0F, 30.0F));
}

namespace {

/// The file read by the layout that the step's page gives, byte by byte.
struct BigEndian
{
    QByteArray Bytes;
    // Position of the next byte. Each read moves it on, so values must be read in file order, and
    // one read too many or too few shifts all that follow.
    int At = 0;

    qint32 Integer()
    {
        quint32 value = 0;
        // The highest byte comes first: 00 00 05 00 gives 1280. The cast to quint8 matters because
        // a plain char may be signed, and a byte from 0x80 up would then fill the higher bits with
        // ones.
        for (int byte = 0; byte < 4; ++byte)
            value = value << 8 | static_cast<quint8>(Bytes.at(At++));
        return static_cast<qint32>(value);
    }
    // Gathers the eight bytes as a bit pattern and reinterprets it rather than converting the
    // number: 0x4024000000000000 becomes 10.0.
    double Real()
    {
        quint64 value = 0;
        for (int byte = 0; byte < 8; ++byte)
            value = value << 8 | static_cast<quint8>(Bytes.at(At++));
        return std::bit_cast<double>(value);
    }
    // Reads a string as QDataStream writes it: a length in bytes, then UTF-16 units of two bytes
    // each, so "Fold" has the length 8.
    QString Text()
    {
        const auto bytes = static_cast<quint32>(Integer());
        // This length marks a null string, which has no characters after it. Taken as a count, it
        // would send the loop far beyond the end of the data.
        if (bytes == 0xFFFFFFFF)
            return {};
        QString text;
        for (quint32 unit = 0; unit < bytes / 2; ++unit) {
            // Two statements fix which byte is read first; two increments of At within one
            // expression would have no defined order.
            const auto high = static_cast<quint8>(Bytes.at(At++));
            const auto low = static_cast<quint8>(Bytes.at(At++));
            text += QChar(static_cast<char16_t>(high << 8 | low));
        }
        return text;
    }
};

} // namespace

TEST(CmpFold, TheBinFoldFileHoldsWhatItsPageSays)
{
    TestJob job(SurveyType::ThreeD, NorthGrid);
    (void)FoldMap(job, Traces({{10, 5, 700}, {10, 6}, {10, 5}}), {});
    // Decoding the bytes without BinData catches a layout error that writing and loading through
    // the same class could cancel out.
    BigEndian file{job.Project.Read("Survey/fold.bsf")};
    // The traces are of 2-D data.
    const std::vector<int> header = {1, 2, 4, 2, 1, 1, 0, 1280, 960};
    for (const int value : header)
        EXPECT_EQ(file.Integer(), value);
    EXPECT_EQ(file.Text(), job.Project->GetNameFromFile());
    EXPECT_EQ(file.Text(), "Fold of coverage (survey area)");
    for (int key = 0; key < 3; ++key)
        EXPECT_EQ(file.Integer(), 0);
    for (int value = 0; value < 3; ++value)
        EXPECT_EQ(file.Integer(), 0);
    EXPECT_EQ(file.Integer(), 2); // bins
    for (int value = 0; value < 2; ++value)
        EXPECT_EQ(file.Integer(), 0);
    const std::vector<int> lines = {1, 41, 1, 41};
    for (const int value : lines)
        EXPECT_EQ(file.Integer(), value);
    // The fold from 0 to 2, two extents reaching 2000 beyond the corners, then the corner ranges
    // themselves.
    const std::vector<double> ranges = {0, 2, -1000, 4000, -1000, 4000, 1000, 2000, 1000, 2000};
    for (const double value : ranges)
        EXPECT_EQ(file.Real(), value);
    (void)file.Real(); // the range that a fold map leaves empty
    (void)file.Real();
    // A bin takes six doubles and two integers, 56 bytes. The closing size check counts on this:
    // once the first bin is read, exactly one more must remain.
    EXPECT_EQ(file.Real(), 10); // line
    EXPECT_EQ(file.Real(), 5);  // location
    EXPECT_NEAR(file.Real(), 1000 + 9 * 25 + 12.5, 1e-6);
    EXPECT_NEAR(file.Real(), 1000 + 4 * 25 + 12.5, 1e-6);
    EXPECT_EQ(file.Real(), 700); // offset of the bin's first trace
    // The azimuth that Note gives by default.
    EXPECT_EQ(file.Real(), 45);
    EXPECT_EQ(file.Integer(), 2); // fold
    EXPECT_EQ(file.Integer(), 0);
    // The second bin, and nothing after it.
    EXPECT_EQ(file.Bytes.size() - file.At, 6 * 8 + 2 * 4);
}
