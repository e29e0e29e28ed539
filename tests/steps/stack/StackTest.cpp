/*
 * Runs the CMP, shot, receiver and median stacks on small made-up gathers whose sums can be worked
 * out by hand, and compares samples, headers, sort keys and warnings with them. Most tests build
 * the data, pass it through one step with a few settings and read the output; the export test goes
 * on through a SEG-Y file and reads its bytes. The last test puts the horizontal sum, trace mixing
 * and running stack beside the CMP and median stacks, since they share the rule on start times.
 */
#include "steps/seismicfile/SbSegyExport.h"
#include "steps/stack/SbHorizTraceSum.h"
#include "steps/stack/SbStackCmp.h"
#include "steps/stack/SbStackCmpRealTime.h"
#include "steps/stack/SbStackMedian.h"
#include "steps/stack/SbStackReceiver.h"
#include "steps/stack/SbStackShot.h"
#include "steps/stack/SbTraceMixing.h"
#include "support/core/Files.h"
#include "support/flow/TestJob.h"
#include "support/segyio/SegyioFile.h"

#include <gmock/gmock.h>

using Key = TraceHeaderKey;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Trace k holds 2 to the k, so that a sum says which traces are in it.
TestData Bits(const std::vector<float>& offsets)
{
    TestData data = MakeGathers({.Traces = static_cast<int>(offsets.size()), .Samples = 1},
                                [](auto& header, double) { return std::exp2(header.Channel - 1); });
    // Channels count from 1 and the offsets from 0. Offsets of -3000, -500, 2000 and 2500 give the
    // samples 1, 2, 4 and 8, so a plain sum of 0b0110 means that the second and third traces were
    // taken. The lowest bit, at the right, is the first trace. The sum stays readable only with a
    // normalizationExponent of 0, which leaves it undivided.
    return data.Change([&](SeismicTrace& trace) { trace.Header.Offset = offsets[trace.Header.Channel - 1]; });
}

/// A 32-bit word of a trace header, counted from byte 1 as the standard counts, and read as it lies.
int TraceWord(const QByteArray& file, int trace, int firstByte)
{
    constexpr int FileHeaderBytes = 3600, TraceHeaderBytes = 240;
    const auto word = [&](int offset, int width) {
        // The bytes are put together with the highest first, whatever the byte order of the
        // machine. The cast keeps bytes above 127 from counting as negative, and a two-byte word
        // gets its sign back at the end.
        int value = 0;
        for (int byte = 0; byte < width; ++byte)
            value = value * 256 + static_cast<unsigned char>(file.at(offset + byte));
        return width == 2 ? static_cast<std::int16_t>(value) : value;
    };
    const int samples = word(3220, 2);
    // The trace length below takes four bytes a sample for granted; with another width each trace
    // after the first would be looked for in the wrong place.
    EXPECT_THAT(word(3224, 2), testing::AnyOf(1, 2, 5)) << "a format of four bytes a sample";
    // With 20 samples a trace takes 240 + 80 = 320 bytes, so the word at byte 189 of trace 2
    // starts at 3600 + 640 + 188 = 4428. Traces count from 0 here, bytes from 1.
    return word(FileHeaderBytes + trace * (TraceHeaderBytes + 4 * samples) + firstByte - 1, 4);
}

} // namespace

// Another program reads an exported 3-D stack as a cube by its inline and crossline words, with one offset;
// along a line the offset word keeps the CMP's distance along it.
TEST(CmpStack, AnExported3DStackIsACubeOfOneOffsetAndALineKeepsItsDistances)
{
    constexpr int Lines = 3, Locations = 4, OffsetWord = 37, InlineWord = 189, CrosslineWord = 193;
    for (const bool threeD : {true, false}) {
        SCOPED_TRACE(threeD ? "3-D" : "2-D");
        TestData gathers = MakeGathers({.Records = Lines * Locations, .Traces = 3, .Samples = 20},
                                       [](auto&, double time) { return Ricker(time - 20); });
        if (threeD) {
            gathers.Change([](SeismicTrace& trace) {
                const int bin = trace.Header.FieldFile - 1;
                trace.Header.CmpLine = 1 + bin / Locations;
                trace.Header.Cmp = trace.Header.CmpLocation = 1 + bin % Locations;
            });
            gathers.Description.Dimension = 3;
            gathers.UpdateDescription();
        }
        TestJob job(threeD ? SurveyType::ThreeD : SurveyType::TwoD);
        job.Input(gathers).Then<SbStackCmp>().Then<SbSegyExport>({{"FileName", "stack.sgy"}});
        RequireCompleted(job.Run(3));

        const QString path = job.Project.Path("Seismic/stack.sgy");
        const QByteArray file = ReadFileBytes(path);
        for (int trace = 0; trace < Lines * Locations; ++trace) {
            const int line = threeD ? 1 + trace / Locations : 1;
            const int location = threeD ? 1 + trace % Locations : trace + 1;
            EXPECT_EQ(TraceWord(file, trace, InlineWord), line) << trace;
            EXPECT_EQ(TraceWord(file, trace, CrosslineWord), location) << trace;
            // Along the 2-D line the CMPs are 25 apart, so the twelfth trace holds 300. A cube
            // reader would take such values for many offsets, hence the 0 in 3-D.
            EXPECT_EQ(TraceWord(file, trace, OffsetWord), threeD ? 0 : 25 * location) << trace;
        }
        if (threeD) {
            // The words may be right and the file still not be a regular cube, so a separate
            // reader has to find the lines, the locations and the single offset by itself.
            const SegyioCube cube = SegyioCube::Read(path);
            EXPECT_EQ(cube.Sorting, SEGY_INLINE_SORTING);
            EXPECT_EQ(cube.Offsets, 1);
            EXPECT_EQ(std::pair(cube.Inlines, cube.Crosslines), std::pair(Lines, Locations));
        }
    }
}

TEST(CmpStack, SixteenTracesOfUnitNoiseLeaveAQuarter)
{
    const TestData noise =
        MakeGathers({.Records = 3, .Traces = 16, .Samples = 4000},
                    [](auto& header, double time) { return Noise(header.FieldFile, header.Channel, time); });
    // The sum of 16 independent traces of RMS 1 has an RMS of 4, and the stack scales it by 16 to
    // the power of minus the exponent: 4 / 16 = 0.25, 4 / 4 = 1 and 4 / 1 = 4.
    for (const auto& [exponent, rms] : {std::pair{1.0, 0.25}, {0.5, 1.0}, {0.0, 4.0}}) {
        const JobOutput output = RunStep<SbStackCmp>(noise, {{"normalizationExponent", exponent}});
        ASSERT_EQ(output.Records[2].TraceCount(), 1);
        // Dividing by the expected RMS makes the tolerance a relative one, 4 percent for each of
        // the three exponents.
        EXPECT_NEAR(Rms(output.Samples(2)) / rms, 1, 0.04);
        EXPECT_EQ(output.Trace(2).Header.Fold, 16);
        // The offset of a stacked trace is its distance along the line, here the third CMP at 25
        // each, and no longer a source to receiver distance.
        EXPECT_EQ(output.Trace(2).Header.Offset, 3 * 25);
    }

    const DatasetDescription stack = RunStep<SbStackCmp>(noise).Description;
    EXPECT_EQ(stack.SortKeys, (DataSortKeys{Key::CmpLine, Key::CmpLocation, {}, {}, RecordFlag::OnPrimary}));
    EXPECT_TRUE(stack.Stacked && stack.Kind == DatasetKind::Stack && stack.TracesPerRecord == 1);
    EXPECT_THAT(stack.HeaderKeys.AddedKeys(), testing::Contains(Key::Fold));
}

// 16 to the power of 40 is 1.5e48, which no sample holds.
TEST(CmpStack, AScaleBeyondASampleGivesZerosAndOneWarningWithTheirCount)
{
    const TestData ones =
        MakeGathers({.Records = 3, .Traces = 16, .Samples = 10}, [](auto&, double) { return 1.0; });
    // Three records of 10 samples make the count of 30. It has to come out the same, in a single
    // warning, when the records are shared among threads.
    for (const int threads : {1, 3}) {
        TestJob job;
        job.Input(ones).Then<SbStackCmp>({{"normalizationExponent", -40}});
        const JobOutput output = RequireCompleted(job.Run(threads));
        EXPECT_THAT(output.Samples(2), testing::Each(0));
        EXPECT_THAT(job.Console.Warnings(),
                    ElementsAre("CMP Stack: 30 stacked samples, scaled by a power of the "
                                "fold, were beyond what a sample can hold and were "
                                "written as 0."));
    }
    // An exponent below 0 scales up: 16 ones sum to 16, times 16 to the power of 0.5, which is 4,
    // gives 64.
    EXPECT_THAT(RunStep<SbStackCmp>(ones, {{"normalizationExponent", -0.5}}).Samples(2), testing::Each(64));
}

// Beyond 126 even a fold of 2 scales a stack beyond a sample's reach; within it, a fold whose power no
// sample holds gives zeros, and says so.
TEST(OrderStacks, AnExponentBeyondASamplesReachIsRefusedAndAScaleOfZeroWarnedOf)
{
    const TestData ones =
        MakeGathers({.Records = 1, .Traces = 16, .Samples = 10}, [](auto&, double) { return 1.0; });
    // The first value past the limit on either side, and one far beyond it. The limit is the same
    // for a fold of any size, so it is refused before the data matter.
    for (const double exponent : {1e9, 127.0, -127.0}) {
        const JobOutput refused = TryStep<SbStackShot>(ones, {{"normalizationExponent", exponent}});
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console,
                    HasSubstr(QString("normalizationExponent must be from -126 to 126, not %1")
                                  .arg(exponent)
                                  .toStdString()));
    }
    TestJob job;
    // The limit itself is accepted, but a fold of 16 gives a scale of 2 to the power of -504, far
    // below the smallest float, so the stack becomes zeros.
    job.Input(ones).Then<SbStackCmp>({{"normalizationExponent", 126}});
    EXPECT_THAT(RequireCompleted(job.Run()).Samples(), testing::Each(0));
    EXPECT_THAT(job.Console.Warnings(),
                ElementsAre("normalizationExponent of 126 scales a stack of 16 traces by less than a sample "
                            "can hold: it is written as 0, and so is every stack of its fold or more"));
    // An ordinary exponent for contrast: 16 / 16 squared is 1 / 16.
    EXPECT_THAT(RunStep<SbStackCmp>(ones, {{"normalizationExponent", 2}}).Samples(),
                testing::Each(DoubleNear(1.0 / 16, 1e-7)));
}

// A code that is no range type is read as signed offsets between the bounds, and said so.
TEST(CmpStack, ARangeTypeOutOfTheListIsReadAsSignedOffsets)
{
    const Settings bounds{{"minimumOffset", -500}, {"maximumOffset", 2000}, {"normalizationExponent", 0}};
    const auto stacked = [&](int type) {
        // A copy, so that the range type of one call does not stay in the settings of the next.
        Settings settings = bounds;
        settings.push_back({"stackRangeType", type});
        TestJob job;
        job.Input(Bits({-3000, -500, 2000, 2500})).Then<SbStackCmp>(settings);
        const JobOutput output = RequireCompleted(job.Run());
        return std::pair{output.Samples(), job.Console.Warnings()};
    };
    for (const int type : {7, -1}) {
        const auto [samples, warnings] = stacked(type);
        // The traces at -500 and 2000 lie right on the bounds and are both taken, so the range
        // includes its ends.
        EXPECT_THAT(samples, ElementsAre(0b0110)) << type;
        EXPECT_THAT(warnings,
                    ElementsAre(QString("stackRangeType of %1 is no range type: it is read as 4, the "
                                        "signed offsets from minimumOffset, at -500, to "
                                        "maximumOffset, at 2000")
                                    .arg(type)));
    }
    // Type 4 given by name takes the same path without a word, and type 0 takes each trace
    // whatever the bounds say.
    EXPECT_THAT(stacked(4).second, testing::IsEmpty());
    EXPECT_THAT(stacked(0).first, ElementsAre(0b1111));
}

TEST(OrderStacks, DeadAndZeroTracesStayOutOfTheSumAndTheHeaders)
{
    // The first trace is made dead below and the second is all zeros, so the sum is {0, 2} + {6,
    // 4} = {6, 6} and the mean {3, 3}. The third trace has one zero sample and still counts. If
    // the dead trace or the zero one came in, the samples or the fold would differ.
    TestData input = MakeTraces({{9, 9}, {0, 0}, {0, 2}, {6, 4}}).Change([](SeismicTrace& trace) {
        // The offset is copied into other header words to show which of them each stack averages,
        // and which it sets anew.
        trace.Header.CmpNorthing = trace.Header.Azimuth = trace.Header.UserDefined12 = trace.Header.Offset;
    });
    input.Trace().Header.TraceType = DeadTraceType;

    const auto headers = [](const JobOutput& output) {
        EXPECT_THAT(output.Samples(), ElementsAre(3, 3));
        const TraceHeaderValues& header = output.Trace().Header;
        EXPECT_EQ(header.TraceType, LiveTraceType);
        return std::vector<double>{
            double(header.Fold),  header.Offset,
            header.CmpNorthing,   header.Azimuth,
            header.UserDefined12, double(KeyCode(output.Description.SortKeys.Secondary))};
    };
    // The values follow the order of the list above: fold, offset, northing, azimuth, user word,
    // code of the secondary key. The CMP stack replaces the offset by the distance of 25 but keeps
    // the mean of 250 in the copies. The shot stack keeps the mean offset and gives 0 for the CMP
    // northing; the receiver stack gives 0 for all three copies.
    EXPECT_THAT(headers(RunStep<SbStackCmp>(input)), ElementsAre(2, 25, 250, 250, 250, 5));
    // Every order stack's fold counts the traces that it summed, whatever the first trace said.
    EXPECT_THAT(headers(RunStep<SbStackShot>(input)), ElementsAre(2, 250, 0, 250, 250, 7));
    EXPECT_THAT(headers(RunStep<SbStackReceiver>(input)), ElementsAre(2, 25, 0, 0, 0, 9));

    // Just the dead trace and the zero one are left. With nothing to sum, the record still gives a
    // trace, marked dead and holding zeros, and no division by a fold of 0 may show in it.
    input.Records[0].Resize(2);
    const JobOutput nothing = RunStep<SbStackCmp>(input);
    EXPECT_TRUE(nothing.Trace().IsDead());
    EXPECT_THAT(nothing.Samples(), ElementsAre(0, 0));
}

TEST(CmpStack, SelectsOffsetsUnderEitherRecordFlag)
{
    // Offsets from 100 to 3100 split into thirds at 1100 and 2100. A trace right on a boundary
    // belongs to both neighbours: 1100 is in types 1 and 2, 2100 in types 2 and 3.
    const std::vector<float> oneSided{100, 1100, 1101, 2099, 2100, 3100};
    // With offsets on both sides of zero, the expected values fit thirds of the distance from 0 to
    // 3000: 1000 is in types 1 and 2, and -1500 counts as 1500. Type 4 compares the signed offset
    // with -500 and 2000; type 5 takes its size from 500 to 2000, which drops 499 and lets -1500
    // in.
    const std::vector<float> split{-3000, -1500, -500, 499, 1000, 2500};
    const std::tuple<std::vector<float>, int, int> cases[] = {
        {oneSided, 1, 0b000011}, {oneSided, 2, 0b011110}, {oneSided, 3, 0b110000}, {split, 0, 0b111111},
        {split, 1, 0b011100},    {split, 2, 0b010010},    {split, 3, 0b100001},    {split, 4, 0b011100},
        {split, 5, 0b010110},    {split, 9, 0b011100},
    };
    for (const auto& [offsets, type, traces] : cases) {
        TestData input = Bits(offsets);
        const Settings settings{{"stackRangeType", type},
                                {"minimumOffset", -500},
                                {"maximumOffset", 2000},
                                {"normalizationExponent", 0}};
        EXPECT_THAT(RunStep<SbStackCmp>(input, settings).Samples(), ElementsAre(traces)) << type;

        DataSortKeys& keys = input.Description.SortKeys;
        // The same gathers under a longer sort, where a record is one value of the third key. The
        // choice of traces must not change; in the output the offset key is gone and the record
        // flag moves up from the third key to the second.
        keys = {Key::SourceLine, Key::CmpLine, Key::CmpLocation, Key::Offset, RecordFlag::OnTertiary};
        const JobOutput output = RunStep<SbStackCmp>(input, settings);
        EXPECT_THAT(output.Samples(), ElementsAre(traces)) << type;
        EXPECT_EQ(
            output.Description.SortKeys,
            (DataSortKeys{Key::SourceLine, Key::CmpLine, Key::CmpLocation, {}, RecordFlag::OnSecondary}));
    }
}

TEST(CmpStack, ReversedBoundsWarnOnceAndStackNothing)
{
    TestJob job;
    // The one offset lies between the two bounds, so it would be stacked if the step quietly
    // swapped them.
    job.Input(Bits({1600}))
        .Then<SbStackCmp>({{"stackRangeType", 4}, {"minimumOffset", 2000}, {"maximumOffset", 1500}});
    // Reversed bounds do not fail the job: the record comes out as a dead trace, and four threads
    // still give one warning.
    EXPECT_TRUE(RequireCompleted(job.Run(4)).Trace().IsDead());
    EXPECT_EQ(job.Console.WarningText(),
              "Minimum offset of 2000 is larger than the maximum offset of 1500.\n  Correct parameters.\n");
}

TEST(CmpStack, TellsTheFlowEditorWhichSortsGiveCmpGathers)
{
    using enum RecordFlag;
    // An empty text stands for a sort that is accepted. The others name the part of the message
    // that tells what is wrong: the key itself, or the key that the record flag should be on.
    const std::pair<DataSortKeys, std::string> cases[] = {
        {{Key::CmpLine, Key::Cmp, {}, {}, OnSecondary}, ""},
        {{Key::SourceLine, Key::CmpLine, Key::CmpLocation, {}, OnTertiary}, ""},
        {{Key::CmpLine, Key::Offset, {}, {}, OnSecondary}, "Secondary sort key to be"},
        {{Key::CmpLine, Key::CmpLocation, {}, {}, OnTertiary}, "(Secondary sort key)"},
        {{Key::FieldFile, Key::Channel, {}, {}, OnPrimary}, "      or\n"},
        {{Key::SourceLine, Key::CmpLine, Key::Offset, {}, OnTertiary}, "Tertiary sort key to be"},
        {{Key::SourceLine, Key::CmpLine, Key::Cmp, {}, OnSecondary}, "(Tertiary sort key)"},
    };
    for (const auto& [keys, problem] : cases) {
        QString message;
        EXPECT_EQ(SbStackCmp().CheckInputSortKeys(keys, message), problem.empty());
        // An empty text is found in any message, so for accepted sorts the return value is what is
        // tested.
        EXPECT_THAT(message.toStdString(), HasSubstr(problem));
    }
}

TEST(MedianStack, AHugeSpikeChangesNothing)
{
    TestData input = MakeGathers(
        {.Traces = 9}, [](auto& header, double time) { return Ricker(time - 400) + 0.01 * header.Channel; });
    const JobOutput clean = RunStep<SbStackMedian>(input);
    // The ninth trace is the highest at this sample already, being 0.01 above the eighth. The
    // spike therefore leaves the ranks as they are, and the stacks can be compared for exact
    // equality.
    input.Trace(0, 8).Samples()[100] = 1e12;
    EXPECT_EQ(RunStep<SbStackMedian>(input).Samples(), clean.Samples());
    // Half of nine traces is 4.5, cut to four ranks, the third to the sixth. They are summed, not
    // averaged, so the result is near 4.18.
    EXPECT_NEAR(clean.Samples()[200], 1.03 + 1.04 + 1.05 + 1.06, 1e-5);
}

TEST(MedianStack, RefusesAShareAbove100)
{
    const TestData input = MakeGathers({.Traces = 3}, [](auto&, double) { return 1.0; });
    const JobOutput output = TryStep<SbStackMedian>(input, {{"TracePercent", 101}});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("TracePercent must be from 0 to 100, not 101."));
    // Both ends of the range are allowed, so 100 must run where 101 does not.
    EXPECT_TRUE(TryStep<SbStackMedian>(input, {{"TracePercent", 100}}).Completed());
    EXPECT_THAT(TryStep<SbStackMedian>(input, {{"TracePercent", -50}}).Console,
                HasSubstr("TracePercent must be from 0 to 100, not -50."));
    // Less than one trace's share sums the median alone.
    EXPECT_THAT(RunStep<SbStackMedian>(MakeTraces({{16}, {2}, {8}}), {{"TracePercent", 0}}).Samples(),
                ElementsAre(8));
}

TEST(MedianStack, SumsTheMiddleRanksOfTheLiveTraces)
{
    TestData input = MakeTraces({{16}, {2}, {8}, {1}, {4}});
    // In order the samples are 1, 2, 4, 8 and 16. Half of five is cut to two ranks, 2 + 4 = 6,
    // leaning to the lower side; 10 percent leaves the median, 4; 60 percent is 2 + 4 + 8 = 14;
    // and 100 percent is the whole sum of 31.
    for (const auto& [percent, sum] : {std::pair{50, 6}, {10, 4}, {60, 14}, {100, 31}})
        EXPECT_THAT(RunStep<SbStackMedian>(input, {{"TracePercent", percent}}).Samples(), ElementsAre(sum));
    EXPECT_THAT(TryStep<SbStackMedian>(input, {{"TracePercent", 101}}).Console, HasSubstr("from 0 to 100"));

    input.Trace().Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbStackMedian>(input);
    // With the 16 dead, the live samples are 1, 2, 4 and 8 and the middle two sum to 6. The sum is
    // scaled up by traces in the record over live ones, 5 / 4, to 7.5, so a gather with dead
    // traces keeps its level.
    EXPECT_THAT(output.Samples(), ElementsAre(DoubleNear((2 + 4) * 5 / 4.0, 1e-6)));
    EXPECT_EQ(output.Trace().Header.TraceType, LiveTraceType);
    EXPECT_EQ(output.Trace().Header.Fold, 4);
    EXPECT_EQ(output.Trace().Header.Offset, 250);
    EXPECT_EQ(output.Description.SortKeys.Secondary, Key::Cmp);
}

// In 3-D data CMP holds the location alone: gathers sorted by it take the bins of every line at once.
TEST(CmpStack, WarnsOfARecordThatGathersBinsOfSeveralLinesIn3D)
{
    TestData gathers =
        MakeGathers({.Records = 2, .Traces = 6, .Samples = 10}, [](auto&, double) { return 1.0; });
    gathers.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 2 + (trace.Header.Channel - 1) % 3;
        trace.Header.CmpLocation = static_cast<float>(10 + trace.Header.FieldFile);
    });
    gathers.Description.Dimension = 3;
    TestJob job(SurveyType::ThreeD);
    job.Input(gathers).Then<SbStackCmp>();
    RequireCompleted(job.Run());
    // Both records mix lines, but only the first is reported, with the first two lines met and the
    // bin at location 10 + 1 = 11.
    ASSERT_EQ(job.Console.Warnings().size(), 1);
    EXPECT_THAT(job.Console.Warnings()[0].toStdString(),
                testing::AllOf(HasSubstr("record 1"), HasSubstr("CMP lines 2 and 3"),
                               HasSubstr("CMP line 2 and CMP location 11")));

    // Along a 2-D line the CMP line may change within a record without a word.
    gathers.Description.Dimension = 2;
    TestJob line;
    line.Input(gathers).Then<SbStackCmp>();
    RequireCompleted(line.Run());
    EXPECT_THAT(line.Console.Warnings(), testing::IsEmpty());
}

namespace {

/// One CMP of four traces of ones, whose first samples stand at these delays.
TestData OnesAt(const std::vector<float>& delays)
{
    TestData data = MakeGathers({.Traces = 4, .Samples = 3}, [](auto&, double) { return 1; });
    // Needs one delay for each of the four channels, in channel order.
    return data.Change(
        [&](SeismicTrace& trace) { trace.Header.StartTime = delays[trace.Header.Channel - 1]; });
}

template <class Step>
JobOutput Combine(const TestData& input)
{
    TestJob job;
    // The step is registered before the flow adds it, so that the test covers steps whatever the
    // registry of a new job holds.
    job.Flow.Registry.Add<Step>();
    job.Input(input).template Then<Step>();
    // The output goes back unchecked, because some callers expect the job to fail.
    return job.Run();
}

} // namespace

TEST(CombiningSteps, StackTracesOfOneDelayAtItAndRefuseARecordOfMixedOnes)
{
    using Run = JobOutput (*)(const TestData&);
    // Each instance of the template has the same signature, so the steps fit in one table and run
    // through the same checks.
    const std::pair<const char*, Run> steps[] = {
        {"CMP stack", Combine<SbStackCmp>},
        {"median stack", Combine<SbStackMedian>},
        {"horizontal sum", Combine<SbHorizTraceSum>},
        {"trace mixing", Combine<SbTraceMixing>},
        {"running stack", Combine<SbStackCmpRealTime>},
    };
    for (const auto& [name, run] : steps) {
        const JobOutput delayed = run(OnesAt({500, 500, 500, 500}));
        ASSERT_TRUE(delayed.Completed()) << name << delayed.Console;
        EXPECT_EQ(delayed.Trace().Header.StartTime, 500) << name;

        // One trace that starts at another time is enough. Summing by sample number would add up
        // samples of different times, so the step must stop and name the odd delay.
        const JobOutput mixed = run(OnesAt({500, 500, -100, 500}));
        EXPECT_TRUE(mixed.Failed()) << name;
        EXPECT_THAT(mixed.Console, HasSubstr("-100")) << name;
    }

    // The stack starts where the traces in it start, whatever the dead ones say.
    TestData deadFirst = OnesAt({-100, 500, 500, 500});
    // Dead and at another delay, the first trace must neither set the start time of the stack nor
    // make the record count as mixed.
    deadFirst.Trace(0, 0).Header.TraceType = DeadTraceType;
    for (const auto& run : {Combine<SbStackCmp>, Combine<SbStackMedian>}) {
        const JobOutput output = run(deadFirst);
        ASSERT_TRUE(output.Completed()) << output.Console;
        EXPECT_EQ(output.Trace().Header.StartTime, 500);
    }
}
