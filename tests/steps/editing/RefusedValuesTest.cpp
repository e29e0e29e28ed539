/*
 * Gives three editing steps values they cannot use and checks what the user is told. Values
 * outside a parameter's range are collected in a table with their messages and must be refused,
 * while an unknown operation code lets the job run and leaves the samples alone with a notice.
 */
#include "steps/editing/SbFXTraceInterp.h"
#include "steps/editing/SbSeismicResample.h"
#include "steps/editing/SbTraceSampleMath.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

// Each is refused before the step starts, with the value that was given and what the parameter takes.
TEST(EditingSteps, RefuseValuesOutsideTheirRanges)
{
    // Some limits follow from the input: a Nyquist frequency of 250 Hz is that of 2 ms sampling,
    // 1000 / (2 x 2), so a cutoff of 300 is too high.
    const Refusal cases[] = {
        {Try<SbFXTraceInterp>({{"FilterOrder", 0}}),
         "FilterOrder must be above 0, and at most 16777216, not 0."},
        {Try<SbFXTraceInterp>({{"SpecifyWidth", true}, {"WindowWidth", 0}}),
         "WindowWidth must be above 0, and at most 16777216, not 0."},
        {Try<SbFXTraceInterp>({{"SpecifyLength", false}, {"WindowLength", 4000}}),
         "the design window must hold at least one sample and no more than the trace: WindowLength must be from "
         "2 to 1000 ms, not 4000."},
        {Try<SbSeismicResample>({{"ItResamples", true}, {"OutputSampleInterval", 0}}),
         "Resample Seismic: OutputSampleInterval must be above 0, and at most 32.767, and a whole multiple"},
        {Try<SbSeismicResample>({{"ItResamples", true}, {"OutputSampleInterval", 100}}),
         "OutputSampleInterval must be above 0, and at most 32.767, and a whole multiple of the input's interval "
         "where it is coarser, not 100."},
        {Try<SbSeismicResample>({{"OutputSampleInterval", 4}, {"NyquistCutoff", 300}}),
         "NyquistCutoff must be below the input's Nyquist frequency, 250 Hz, not 300."},
    };
    ExpectRefused(cases);
}

// Codes that the formulas do not list leave the samples as they are, and the job says so.
TEST(TraceSampleMath, ACodeOutsideTheFormulasLeavesTheSamples)
{
    // Builds equal traces at each call, so the expected samples come from a gather that no step
    // has touched.
    const auto gather = [] {
        return MakeGathers({.Traces = 4}, [](auto&, double time) { return Ricker(time - 300); });
    };
    // 11 lies just past the last formula, 55 far beyond it and -1 below the first.
    for (const int code : {11, 55, -1}) {
        const JobOutput output = RunStep<SbTraceSampleMath>(gather(), {{"OperationType", code}});
        // Compared exactly, since no arithmetic may touch the samples.
        EXPECT_EQ(output.Samples(0, 2), gather().Samples(0, 2)) << code;
        EXPECT_THAT(
            output.Console,
            testing::HasSubstr(QString("OperationType %1 is no operation's code: the samples are left "
                                       "as they are")
                                   .arg(code)
                                   .toStdString()));
    }
    // 10 is a valid code, which pins the boundary between 10 and 11.
    EXPECT_THAT(RunStep<SbTraceSampleMath>(gather(), {{"OperationType", 10}}).Console,
                testing::Not(testing::HasSubstr("no operation's code")));
}
