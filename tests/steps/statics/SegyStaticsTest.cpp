/*
 * Writes a three-trace SEG-Y file with static corrections in its trace headers, imports it and
 * applies the header statics in one flow. The traces differ in their time scalar alone, so the
 * output headers and the shifted wavelets show how that scalar is applied on the way from file to
 * samples.
 */
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/statics/SbApplyStatShifts.h"
#include "support/flow/TestJob.h"
#include "support/segyio/SegyioFile.h"

#include <gmock/gmock.h>

// SEG-Y keeps the source and receiver statics in milliseconds under the time scalar, which the step adds as
// they are read.
TEST(SegyStatics, HeaderStaticsFromAFileShiftInMilliseconds)
{
    constexpr int interval = 4; // ms
    // A negative scalar divides, a positive one multiplies and 0 leaves the value as it is. The
    // source static of 4 and the receiver static of 2 therefore total 6 / 10 = 0.6, 6 and 6 * 10 =
    // 60 ms.
    const std::vector<int> scalars{-10, 0, 10};
    SegyioFile file{.IntervalMicroseconds = interval * 1000};
    for (int index = 0; index < 3; ++index) {
        SegyioTrace& trace = file.Traces.emplace_back();
        trace.Words = {{SEGY_TR_FIELD_RECORD, 1},      {SEGY_TR_NUMBER_ORIG_FIELD, index + 1},
                       {SEGY_TR_TRACE_ID, 1},          {SEGY_TR_SOURCE_STATIC_CORR, 4},
                       {SEGY_TR_GROUP_STATIC_CORR, 2}, {SEGY_TR_SCALAR_TRACE_HEADER, scalars[index]}};
        for (int sample = 0; sample < 250; ++sample)
            trace.Samples.push_back(Ricker(interval * sample - 400.0));
    }
    TestJob job;
    file.Write(job.Project.Path("Seismic/statics.sgy"));
    job.NewFlow()
        .Then<SbSegyImport>({{"FileName", "statics.sgy"},
                             {"PrimarySortKey", TraceHeaderKey::FieldFile},
                             {"SecondarySortKey", TraceHeaderKey::Channel}})
        .Then<SbApplyStatShifts>({{"UseSourceHeaderStatic", true}, {"UseReceiverHeaderStatic", true}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;

    const std::vector<double> totals{0.6, 6, 60};
    for (int index = 0; index < 3; ++index) {
        const SeismicTrace& trace = output.Trace(0, index);
        // The source has 4 of the 6 units, two thirds of the total.
        EXPECT_NEAR(trace.Header.SourceStatic, totals[index] * 2 / 3, 1e-4) << index;
        EXPECT_NEAR(trace.Header.StaticTime, totals[index], 1e-4) << index;
        std::vector<double> expected(250);
        for (int sample = 0; sample < 250; ++sample)
            expected[sample] = Ricker(interval * sample - 400.0 - totals[index]);
        // A positive static moves the wavelet later, so 60 ms takes its peak from 400 to 460 ms.
        // Shifts of 0.6 and 6 ms are not whole 4 ms samples, hence the tolerance, and ten samples
        // at either end are left out.
        const std::span<const double> samples = trace.Samples();
        EXPECT_LT(
            LargestDifference(samples.subspan(10, 230), std::span<const double>(expected).subspan(10, 230)),
            2e-3)
            << index;
    }
}
