/*
 * Runs decomposition steps over gathers of sine tones and checks the form of the output:
 * frequencies, window, headers, sort keys and refusals. Whether the voices have the right values
 * plays no part here. Most tests change a few settings or input headers, run SbStockwell as a job,
 * and then read the records, the dataset description and the console text of the JobOutput. One
 * calls the step's sort key check directly, without a job, and the last sends the same input
 * through six step types to see that they refuse it in the same words.
 */
#include "steps/spectral/LagDistributions.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"
#include "steps/spectral/WaveletDecompositions.h"
#include "support/flow/TestJob.h"
#include "voklib/seismic/SeismicData.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

// Callers that leave Traces out rely on the shape giving one trace a record, because the steps
// refuse a record of several.
TestData Tones(const GatherShape& shape)
{
    // The amplitude grows with the channel, so channel 1 has amplitude 2 and channel 2 has 3. Time
    // is in ms and the tone is 30 Hz.
    return MakeGathers(shape,
                       [](auto& header, double time) { return (header.Channel + 1) * Sine(time, 30); });
}

// Reads the frequencies back in trace order, as each output trace carries its own in Attribute. A
// record that is not there throws from at() instead of giving an empty list.
std::vector<float> AttributesOf(const JobOutput& output, int record = 0)
{
    std::vector<float> attributes;
    for (const SeismicTrace& trace : output.Records.at(record))
        attributes.push_back(trace.Header.Attribute);
    return attributes;
}

} // namespace

// Nyquist is 250 Hz at 2 ms. From 5 to 80 by 10 the list ends at 75, since 85 passes the last
// frequency asked for. From 240 to 300 by 3 it ends at 249, since 252 passes Nyquist, and the job
// warns. A last frequency of exactly 250 is kept without a warning, and a first one of -3 gives a
// list that begins at 1.
TEST(DecompositionLayout, OutputFrequenciesRiseFromTheFirstAndStopBelowNyquist)
{
    struct Case
    {
        float SampleInterval;
        int First, Last, Increment;
        std::vector<float> Frequencies;
        // Null where the job must not mention Nyquist at all; otherwise the part of the warning
        // that names the frequency the output really ends at.
        const char* Warning;
    };
    const std::vector<Case> cases{
        {2, 5, 80, 10, {5, 15, 25, 35, 45, 55, 65, 75}, nullptr},
        {2, -3, 4, 1, {1, 2, 3, 4}, nullptr},
        {2, 240, 300, 3, {240, 243, 246, 249}, "equal to 249 Hz"},
        {2, 247, 250, 1, {247, 248, 249, 250}, nullptr},
        {3, 162, 170, 1, {162, 163, 164, 165}, "equal to 165 Hz"},
        {2, 40, 40, 1, {40}, nullptr},
    };
    for (const Case& c : cases) {
        const JobOutput output =
            RunStep<SbStockwell>(Tones({.Samples = 200, .SampleInterval = c.SampleInterval}),
                                 {{"FirstOutputFrequency", c.First},
                                  {"LastOutputFrequency", c.Last},
                                  {"OutputFrequencyIncrement", c.Increment}});
        // Exact comparison holds because whole numbers of this size have exact float values.
        EXPECT_EQ(AttributesOf(output), c.Frequencies) << c.First << " to " << c.Last;
        // The frequency stands in Offset as well as in Attribute.
        EXPECT_EQ(output.Trace(0, 0).Header.Offset, c.Frequencies.front());
        EXPECT_EQ(output.Description.Kind, DatasetKind::TimeFrequency);
        EXPECT_EQ(output.Description.FrequencyIncrement, static_cast<float>(c.Increment));
        EXPECT_EQ(output.Description.FirstFrequency(), c.Frequencies.front());
        if (c.Warning) {
            EXPECT_THAT(output.Console,
                        testing::HasSubstr("Last output frequency exceeds Nyquist frequency"));
            EXPECT_THAT(output.Console, testing::HasSubstr(c.Warning));
        } else {
            EXPECT_THAT(output.Console, testing::Not(testing::HasSubstr("Nyquist")));
        }
    }
}

TEST(DecompositionLayout, EachRecordGivesFrequencyTracesOfItsTraceOverTheWindow)
{
    const JobOutput output =
        RunStep<SbStockwell>(Tones({.Records = 2, .Samples = 300}), {{"ProcessingStartTime", 101},
                                                                     {"ProcessingEndTime", 401},
                                                                     {"FirstOutputFrequency", 20},
                                                                     {"LastOutputFrequency", 40},
                                                                     {"OutputFrequencyIncrement", 10}});
    ASSERT_EQ(output.Records.size(), 2U);
    for (const SeismicRecord& record : output.Records) {
        ASSERT_EQ(record.TraceCount(), 3);
        for (const SeismicTrace& trace : record) {
            EXPECT_EQ(trace.Header.Channel, 1);
            // The window begins with the sample at or before 101 ms, and the output with its time.
            EXPECT_EQ(trace.Header.StartTime, 100);
            // 300 ms at 2 ms are 150 samples, from 100 to 398 ms: the sample at 400 ms, near the
            // window's end, is not counted.
            EXPECT_EQ(trace.SampleCount(), 150);
        }
    }
    // The second record keeps the CMP of its own input trace, so headers are not carried over from
    // the first.
    EXPECT_EQ(output.Trace(1, 0).Header.Cmp, 2);
    EXPECT_EQ(output.Description.SamplesPerTrace, 150);
    EXPECT_EQ(output.Description.TracesPerRecord, 3);
}

TEST(DecompositionLayout, SortKeysAndDeclaredKeysFollowTheSurveyDimension)
{
    using enum TraceHeaderKey;
    struct Case
    {
        int Dimension;
        DataSortKeys Keys;
        std::vector<TraceHeaderKey> Declared;
    };
    // These keys and this record flag differ from both the 2D and the 3D result, so a step that
    // merely passed its input keys on would fail those two cases.
    const DataSortKeys inputKeys{Cmp, Offset, None, None, RecordFlag::OnPrimary};
    for (const Case& c : std::vector<Case>{
             {2, {CmpLine, Cmp, Attribute, None, RecordFlag::OnSecondary}, {CmpLine, Cmp, Attribute}},
             {3,
              {CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary},
              {CmpLine, CmpLocation, Attribute}},
             {0, inputKeys, {Attribute}}}) {
        TestData input = Tones({.Samples = 100});
        input.Description.Dimension = c.Dimension;
        input.Description.SortKeys = inputKeys;
        const JobOutput output = RunStep<SbStockwell>(input, {{"LastOutputFrequency", 10}});
        EXPECT_EQ(output.Description.SortKeys, c.Keys) << c.Dimension;
        for (const TraceHeaderKey key : c.Declared)
            EXPECT_THAT(output.Description.HeaderKeys.AddedKeys(), testing::Contains(key)) << c.Dimension;
        // With no dimension the input order stays, so the line key must not be declared as added.
        if (c.Dimension == 0) {
            EXPECT_THAT(output.Description.HeaderKeys.AddedKeys(), testing::Not(testing::Contains(CmpLine)));
        }
    }
}

TEST(DecompositionLayout, ADeadOrSilentTraceGivesAnEmptyRecord)
{
    TestData input = Tones({.Records = 3, .Samples = 200});
    input.Trace(0, 0).Header.TraceType = DeadTraceType;
    // Samples 50 to 99 lie at 100 to 198 ms, which is the whole processing window. The trace still
    // has its tone before and after it, so silence is judged inside the window alone.
    for (int sample = 50; sample < 100; ++sample)
        input.Trace(1, 0).Samples()[sample] = 0;
    const JobOutput output = RunStep<SbStockwell>(
        input, {{"ProcessingStartTime", 100}, {"ProcessingEndTime", 200}, {"LastOutputFrequency", 30}});
    // A trace without voices still gives a record, though an empty one, so output records keep
    // their places: the third still holds CMP 3.
    ASSERT_EQ(output.Records.size(), 3U);
    EXPECT_TRUE(output.Records[0].IsEmpty());
    EXPECT_TRUE(output.Records[1].IsEmpty());
    EXPECT_EQ(output.Records[2][0].Header.Cmp, 3);
}

TEST(DecompositionLayout, RefusesWhatGivesNoFrequenciesOrNoSamples)
{
    const std::vector<std::pair<Settings, const char*>> cases{
        {{{"OutputFrequencyIncrement", 0}},
         "Stockwell Transform: OutputFrequencyIncrement must be above 0, not 0."},
        {{{"FirstOutputFrequency", 50}, {"LastOutputFrequency", 40}},
         "the last output frequency lies below the first: LastOutputFrequency is 40 Hz, FirstOutputFrequency 50 Hz"},
        {{{"ProcessingStartTime", 300}, {"ProcessingEndTime", 200}},
         "ProcessingEndTime must be above ProcessingStartTime, at 300,"},
        // Phase and magnitude, which the dialog offers, is computed by no decomposition of the kind.
        {{{"OutputType", 2}}, "OutputType must be one of 0, 1, not 2."},
        {{{"KValue", 0}}, "KValue must be above 0, not 0."},
    };
    // The text is matched as well as the failure, so a job that stops for some other reason does
    // not pass.
    for (const auto& [settings, text] : cases) {
        const JobOutput output = TryStep<SbStockwell>(Tones({.Samples = 200}), settings);
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, testing::HasSubstr(text));
    }
}

TEST(DecompositionLayout, TheSortKeyCheckAsksForOneCmpARecord)
{
    using enum TraceHeaderKey;
    SbStockwell step;
    QString message;
    EXPECT_TRUE(
        step.CheckInputSortKeys({CmpLine, CmpLocation, None, None, RecordFlag::OnSecondary}, message));
    EXPECT_TRUE(step.CheckInputSortKeys({CmpLine, Cmp, Offset, None, RecordFlag::OnSecondary}, message));
    // Must stand before the refusals below, which fill the same string.
    EXPECT_TRUE(message.isEmpty());
    // Breaking records at the primary key would put a whole line into one record; the next case
    // lacks the line key in first place.
    EXPECT_FALSE(step.CheckInputSortKeys({CmpLine, Cmp, None, None, RecordFlag::OnPrimary}, message));
    EXPECT_FALSE(step.CheckInputSortKeys({Cmp, Offset, None, None, RecordFlag::OnSecondary}, message));
    EXPECT_TRUE(message.startsWith("Stockwell Transform step requires that the\nsort keys"));
}

namespace {

template <class Step>
JobOutput DecomposeRecordsOfSixTraces()
{
    // Both records are too full, so a message that names record 1 shows that the job stopped at
    // the first.
    return TryStep<Step>(Tones({.Records = 2, .Traces = 6, .Samples = 200}), {{"LastOutputFrequency", 30}});
}

} // namespace

// A record of several traces would give one record of every trace's frequency traces, which the readers
// of a decomposition take for one trace's: the job fails at the first, and says how to read the data.
TEST(DecompositionLayout, ARecordOfSeveralTracesFailsTheJobNamingTheOrderToRead)
{
    using Run = JobOutput (*)();
    // The step is a template argument, so each type needs its own instance of the function; plain
    // function pointers let one loop run them all.
    for (const auto& [title, run] : std::vector<std::pair<std::string, Run>>{
             {"Stockwell Transform", DecomposeRecordsOfSixTraces<SbStockwell>},
             {"Short-Time Fourier Transform", DecomposeRecordsOfSixTraces<SbShortTimeFourier>},
             {SbWigner::Info.Title, DecomposeRecordsOfSixTraces<SbWigner>},
             {SbWindowedWigner::Info.Title, DecomposeRecordsOfSixTraces<SbWindowedWigner>},
             {SbCohensClass::Info.Title, DecomposeRecordsOfSixTraces<SbCohensClass>},
             {SbWaveletTransform::Info.Title, DecomposeRecordsOfSixTraces<SbWaveletTransform>}}) {
        SCOPED_TRACE(title);
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed());
        // The refusal comes before anything is passed on, so no partial record reaches a reader.
        EXPECT_TRUE(output.Records.empty());
        EXPECT_THAT(output.Console, testing::HasSubstr(title + " decomposes one trace a record, and record 1 "
                                                               "holds 6 traces."));
        EXPECT_THAT(output.Console, testing::HasSubstr("Primary sort key - CMPLine\n  Secondary sort key - "
                                                       "CMP (2D) or CMP Location (3D)\n  Create record at - "
                                                       "Change in Secondary"));
    }
}
