// A flow's output written to a SEG-Y file and read back by the standard's layout alone, not by the
// datasets under test: the file holds what the flow gave, at the interval and count that it gave.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/TestJob.h"
#include "support/segylayout/StandardSegy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

/// Runs the flow that `build` begins twice: as it stands, and with a Seismic File step after it that writes
/// "out.sgy". The file's binary header and every trace header give the interval of the records that the
/// flow gave, in whole microseconds, and their sample count, and its traces are theirs in order, sample for
/// sample.
inline void ExpectTheStandardReadsWhatTheFlowWrote(const std::function<FlowBuilder&(TestJob&)>& build)
{
    TestJob job;
    build(job);
    const JobOutput given = job.Run();
    ASSERT_TRUE(given.Completed()) << given.Console;
    ASSERT_FALSE(given.Records.empty());
    build(job).Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const JobOutput written = job.Run();
    ASSERT_TRUE(written.Completed()) << written.Console;

    const StandardSegy file = ReadByTheStandard(job.Project.Path("Seismic/out.sgy"));
    const SeismicRecord& first = given.Records.front();
    const auto microseconds = static_cast<int>(std::lround(double{first.SampleInterval()} * 1000));
    EXPECT_EQ(file.IntervalMicroseconds, microseconds);
    EXPECT_EQ(file.Samples, first.SamplesPerTrace());
    std::size_t index = 0;
    for (const SeismicRecord& record : given.Records) {
        for (const SeismicTrace& trace : record) {
            ASSERT_LT(index, file.Traces.size());
            const StandardTrace& read = file.Traces[index++];
            EXPECT_EQ(read.IntervalMicroseconds, microseconds) << "trace " << index;
            EXPECT_EQ(read.Samples, file.Samples) << "trace " << index;
            ASSERT_EQ(read.Values.size(), trace.Samples().size());
            for (std::size_t i = 0; i < read.Values.size(); ++i)
                ASSERT_EQ(read.Values[i], double{static_cast<float>(trace.Samples()[i])})
                    << "trace " << index << ", sample " << i;
        }
    }
    EXPECT_EQ(index, file.Traces.size());
}
