#include "steps/migration/SbKirchhoffPreStack.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

// The diffractions of the record's last samples reach past its end, into what the wavelet filter makes of
// the record there, as on the record with zeros appended.
TEST(KirchhoffPreStack, GivesWhatTheGatherPaddedByHandGives)
{
    const PanelRecordShape shape{.Gather = true};
    const Settings constant{{"UseConstantVelocity", true}, {"ConstantVelocity", 2000}};
    const JobOutput own = RunStep<SbKirchhoffPreStack>(PanelRecord(shape), constant);
    for (const RecordPadding padding : {RecordPadding{0, 0, 250}, RecordPadding{0, 250, 0}}) {
        const JobOutput padded = RunStep<SbKirchhoffPreStack>(PanelRecord(shape, padding), constant);
        const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
        EXPECT_LT(distance.Largest, 0.03) << distance.Where << " padded " << padding.Before << " before";
        EXPECT_LT(distance.False, 0.01) << distance.FalseWhere;
    }
}

// A gather that starts late is imaged from its first sample on, as the same gather with zeros in front,
// the wavelet filter's tail before the first sample included, at every interval.
TEST(KirchhoffPreStack, ImagesAGatherThatStartsLateFromItsFirstSample)
{
    const Settings constant{{"UseConstantVelocity", true}, {"ConstantVelocity", 2000}};
    for (const float interval : {2.0F, 4.0F, 8.0F}) {
        const PanelRecordShape shape{.Traces = 17,
                                     .Samples = static_cast<int>(2000 / interval),
                                     .Interval = interval,
                                     .Gather = true,
                                     .Start = 1500};
        const RecordPadding padding{.Before = static_cast<int>(500 / interval)};
        const JobOutput own = RunStep<SbKirchhoffPreStack>(PanelRecord(shape), constant);
        const JobOutput padded = RunStep<SbKirchhoffPreStack>(PanelRecord(shape, padding), constant);
        const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
        EXPECT_LT(distance.Largest, 0.03) << interval << " ms: " << distance.Where;
        EXPECT_LT(distance.False, 0.01) << interval << " ms: " << distance.FalseWhere;
    }
}

// Nothing is imaged at or before time 0, wherever the trace starts: the sample at 0 ms of a trace that
// starts before it is 0, as on the same trace with more samples in front, and the one after it is imaged.
TEST(KirchhoffPreStack, LeavesTheSampleAt0MsOfATraceThatStartsBeforeIt0)
{
    const Settings constant{{"UseConstantVelocity", true}, {"ConstantVelocity", 2000}};
    const struct
    {
        float Start, Interval;
    } shapes[] = {{-100, 2}, {-350, 2}, {-100, 4}, {-348, 4}, {-96, 8}, {-600, 8}, {-6, 2}};
    for (const auto& [start, interval] : shapes) {
        const TestData gather = MakeDelayedGathers(
            {.Traces = 9, .Samples = static_cast<int>((600 - start) / interval), .SampleInterval = interval},
            start, [](const TraceHeaderValues&, double) { return 1.0; });
        const JobOutput output = RunStep<SbKirchhoffPreStack>(gather, constant);
        const auto zeroSample = static_cast<std::size_t>(std::lround(-start / interval));
        double after = 0;
        for (const SeismicTrace& trace : output.Records.at(0)) {
            for (std::size_t sample = 0; sample <= zeroSample; ++sample)
                ASSERT_EQ(trace.Samples()[sample], 0) << "from " << start << " ms at " << interval << " ms, "
                                                      << start + sample * interval << " ms";
            after = std::max(after, std::abs(trace.Samples()[zeroSample + 1]));
        }
        EXPECT_GT(after, 0) << "from " << start << " ms at " << interval << " ms";
    }
}
