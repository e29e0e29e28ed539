/*
 * Runs SbInterpolateField on small gathers with velocity or gamma cards linked, and compares the
 * field it puts out with values worked out from the cards. The input supplies the CMP positions
 * and the cards the functions, so its samples do not matter to the expected field. A 2D line comes
 * out whole in the first record, while a 3D grid is shared out among the records. The later tests
 * check that missing or empty cards and incomplete settings fail the job with a message that names
 * the cause.
 */
#include "Gathers.h"
#include "steps/velocity/SbInterpolateField.h"
#include "support/flow/DelayedShots.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Takes one sample from each trace, in trace order. `key` is read only when `keys` is given, and
// the header values are appended to it, so pass an empty vector.
std::vector<float> ValuesAt(const TestData& data, int record, int sample, TraceHeaderKey key,
                            std::vector<float>* keys = nullptr)
{
    std::vector<float> values;
    for (const SeismicTrace& trace : data.Records.at(record)) {
        values.push_back(static_cast<float>(trace.Samples()[sample]));
        if (keys)
            keys->push_back(static_cast<float>(trace.Header.Value(key)));
    }
    return values;
}

/// Lines 1 to 4 with locations 1 to 3, two lines to a record.
TestData AreaGathers()
{
    TestData data =
        MakeGathers({.Records = 2, .Traces = 6, .Samples = 100}, [](auto&, double) { return 0.0; });
    data.Description.Dimension = 3;
    return data.Change([](SeismicTrace& trace) {
        const int index = (trace.Header.FieldFile - 1) * 6 + trace.Header.Channel - 1;
        trace.Header.CmpLine = static_cast<float>(index / 3 + 1);
        trace.Header.CmpLocation = static_cast<float>(index % 3 + 1);
    });
}

} // namespace

TEST(FieldInterpolation, ALineComesWholeWithTheFirstRecord)
{
    TestJob job;
    job.Input(FasterAlongTheLine()).Then<SbInterpolateField>();
    LinkVelocities(job, TwoFunctions(1800, 2400));
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), 3U);
    std::vector<float> cmps;
    // CMP 2 lies halfway between the card's two functions, hence 2100. These are level, so any
    // sample would do.
    EXPECT_THAT(ValuesAt(output, 0, 400, TraceHeaderKey::Cmp, &cmps), ElementsAre(1800, 2100, 2400));
    EXPECT_THAT(cmps, ElementsAre(1, 2, 3));
    // The other records still come out, but without traces.
    EXPECT_TRUE(output.Records[1].IsEmpty() && output.Records[2].IsEmpty());
    EXPECT_EQ(output.Description.Kind, DatasetKind::VelocityField);
    EXPECT_EQ(output.Description.SortKeys.Secondary, TraceHeaderKey::Cmp);
    const TraceHeaderValues& header = output.Trace(0, 1).Header;
    EXPECT_EQ(std::tuple(header.CmpLocation, header.TraceNumber, header.Offset), std::tuple(2, 2, 0));

    // Changes the settings of the step already in the flow and runs the same job again. A depth of
    // 1000 in steps of 8 makes 125 intervals, so 126 samples.
    job.Flow.Set(SbInterpolateField::Info.Code,
                 {{"SetSampling", true}, {"SpecifiedSampling", 8}, {"SpecifiedDepth", 1000}});
    const JobOutput resampled = RequireCompleted(job.Run());
    EXPECT_EQ(resampled.Description.SampleInterval, 8);
    EXPECT_EQ(resampled.Trace(0, 0).SampleCount(), 126);
}

// The field is sampled from 0 whatever the input's delay, and its traces say so: a trace that kept the
// input's start would put each velocity as much later.
TEST(FieldInterpolation, TheFieldStartsAtZeroWhereverTheInputStarts)
{
    TestJob job;
    job.Input(FasterAlongTheLine()).Then<SbInterpolateField>();
    LinkVelocities(job, TwoFunctions(1800, 2400));
    const JobOutput undelayed = RequireCompleted(job.Run());
    for (const float delay : {500.0F, -100.0F}) {
        SCOPED_TRACE(delay);
        TestJob delayedJob;
        delayedJob.Input(RecordedFrom(FasterAlongTheLine(), delay)).Then<SbInterpolateField>();
        LinkVelocities(delayedJob, TwoFunctions(1800, 2400));
        const JobOutput delayed = RequireCompleted(delayedJob.Run());
        EXPECT_EQ(delayed.Description.StartValue, 0);
        for (const SeismicTrace& trace : delayed.Records.at(0))
            EXPECT_EQ(trace.Header.StartTime, 0);
        // A tolerance of 0 asks for identical values, and an empty text means that no difference
        // was found.
        EXPECT_EQ(DifferencesAtTraceTimes(undelayed, delayed, {.From = 0, .To = 800, .Tolerance = 0}), "");
    }
}

TEST(FieldInterpolation, GammasAreInterpolatedAsTheyAre)
{
    TestJob job;
    job.Input(FasterAlongTheLine())
        .Then<SbInterpolateField>({{"UseFileVelocity", false}, {"UseFileGamma", true}});
    // Both functions rise from 2 at 0 ms to 3 at 1000 ms, so sample 250, at 500 ms, must hold 2.5
    // at each CMP. Interpolating squares, as is usual for RMS velocities, would give about 2.55
    // and fail.
    LinkCard<SbGammaFunction>(
        job, "15 KAJ 3.0 Gamma File",
        NumberLines({{2}, {1, 1, 2, 100, 50}, {0, 2}, {1000, 3}, {1, 3, 2, 300, 50}, {0, 2}, {1000, 3}}));
    const JobOutput output = RequireCompleted(job.Run());
    // A gamma field is not marked as a velocity field.
    EXPECT_EQ(output.Description.Kind, DatasetKind::ParameterField);
    EXPECT_THAT(ValuesAt(output, 0, 250, TraceHeaderKey::Cmp), Each(FloatNear(2.5, 1e-5)));
}

TEST(FieldInterpolation, EachRecordTakesItsShareOfTheGridLines)
{
    TestJob job(SurveyType::ThreeD);
    job.Input(AreaGathers()).Then<SbInterpolateField>();
    // A velocity that grows by 300 m/s from location to location, on the corners of the grid.
    LinkVelocities(job, NumberLines({{4},
                                     {1, 1, 1, 100, 50},
                                     {0, 1800},
                                     {1, 3, 1, 300, 50},
                                     {0, 2400},
                                     {4, 1, 1, 100, 350},
                                     {0, 1800},
                                     {4, 3, 1, 300, 350},
                                     {0, 2400}}));
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), 2U);
    for (int record = 0; record < 2; ++record) {
        std::vector<float> lines;
        EXPECT_THAT(ValuesAt(output, record, 50, TraceHeaderKey::CmpLine, &lines),
                    ElementsAre(FloatNear(1800, 0.1), FloatNear(2100, 0.1), FloatNear(2400, 0.1),
                                FloatNear(1800, 0.1), FloatNear(2100, 0.1), FloatNear(2400, 0.1)));
        const float first = 2.0F * record + 1;
        EXPECT_THAT(lines, ElementsAre(first, first, first, first + 1, first + 1, first + 1));
    }
    // Trace numbers run on from record to record: the sixth trace of the second record is 6 + 6 =
    // 12.
    EXPECT_EQ(output.Trace(1, 5).Header.TraceNumber, 12);
    EXPECT_EQ(output.Description.SortKeys.Secondary, TraceHeaderKey::CmpLocation);
}

TEST(FieldInterpolation, NamesThePortThatLacksItsCard)
{
    // The empty settings show that the velocity port is on by default. Turning it off alone leaves
    // all three ports off, so etas and gammas are off by default.
    const std::pair<Settings, const char*> cases[] = {
        {{}, "the \"Velocity Function\" port is switched on, but no card is linked to it"},
        {{{"UseFileVelocity", false}, {"UseFileGamma", true}},
         "the \"Gamma Function\" port is switched on, but no card is linked to it"},
        {{{"UseFileVelocity", false}},
         "the \"Velocity Function\", \"Eta Function\" and \"Gamma Function\" ports are all off"},
    };
    for (const auto& [settings, text] : cases) {
        TestJob job;
        job.Input(FasterAlongTheLine()).Then<SbInterpolateField>(settings);
        EXPECT_TRUE(job.Run().Failed()) << text;
        EXPECT_THAT(job.Console.ErrorText(), HasSubstr(std::string("Interpolate Field: ") + text));
        EXPECT_THAT(job.Console.BlankError(), IsEmpty()) << text;
    }
}

TEST(FieldInterpolation, RefusesCardsThatGiveNoField)
{
    TestJob job;
    job.Input(FasterAlongTheLine()).Then<SbInterpolateField>();
    // A card whose count of functions is 0.
    LinkVelocities(job, NumberLines({{0}}));
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("card holds no functions"));

    // No card is linked this time, and the error shows that the one from the job before is not
    // carried over.
    job.Input(FasterAlongTheLine()).Then<SbInterpolateField>();
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("A card format parameter file must be specified"));

    TestData unindexed = FasterAlongTheLine();
    // The traces still have their Cmp values; the dataset merely no longer lists Cmp among its
    // keys, and that is enough for a refusal.
    unindexed.Description.HeaderKeys.RemoveKey(TraceHeaderKey::Cmp);
    job.Input(unindexed).Then<SbInterpolateField>();
    LinkVelocities(job, TwoFunctions(1800, 2400));
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("index its dataset by them"));

    // SetSampling needs a depth as well as an interval, and the message must name the setting left
    // out.
    job.Input(FasterAlongTheLine())
        .Then<SbInterpolateField>({{"SetSampling", true}, {"SpecifiedSampling", 4}});
    LinkVelocities(job, TwoFunctions(1800, 2400));
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("SpecifiedDepth"));
}
