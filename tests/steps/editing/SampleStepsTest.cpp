/*
 * Checks sample arithmetic on traces small enough to work out by hand, and the text header of a
 * written file. The formula tests run one step on traces in memory and compare the samples that
 * come back; those on samples without a value also count the warnings at different thread counts.
 * The header test goes through the disk instead: a text file is put into the project, a flow
 * writes a SEG-Y file, and its first 3200 bytes are decoded and compared.
 */
#include "steps/editing/SbTraceSampleMath.h"
#include "steps/editing/SbUpdateSegyHeader.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Files.h"
#include "support/flow/TestJob.h"
#include "voklib/seismic/Ebcdic.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pointwise;

namespace {

// Sends one trace through a flow of this single step. The constants default to 0 for the codes
// whose cases below do not set them.
std::vector<double> Formula(int formula, const std::vector<double>& samples, float a = 0, float b = 0)
{
    return RunStep<SbTraceSampleMath>(MakeTraces({samples}),
                                      {{"OperationType", formula}, {"OperatorA", a}, {"OperatorB", b}})
        .Samples();
}

} // namespace

TEST(TraceSampleMath, EachFormulaAgainstItsDirectValue)
{
    const double e = std::numbers::e;
    // The power is taken of the magnitude and the sign put back before b is added: -3 gives -(3^2)
    // + 1 = -8.
    EXPECT_THAT(Formula(0, {-3, 3, 0}, 2, 1), ElementsAre(-8, 10, 1));
    // A plain power, unlike code 0: the sign is lost, and -3 and 3 both give 9.
    EXPECT_THAT(Formula(1, {-3, 3}, 2), ElementsAre(9, 9));
    EXPECT_THAT(Formula(2, {-3, 3}, 2, 1), ElementsAre(-5, 7));
    // Here b is added before the multiplication: 2 x (3 + 1) = 8, where code 2 gives 2 x 3 + 1 =
    // 7.
    EXPECT_THAT(Formula(3, {-3, 3}, 2, 1), ElementsAre(-4, 8));
    EXPECT_THAT(Formula(4, {-e, e, 0}, 1), Pointwise(DoubleNear(1e-6), std::vector<double>{-1.0, 1.0, 0}));
    EXPECT_THAT(Formula(5, {0, 1}, 1, 1), Pointwise(DoubleNear(1e-12), std::vector<double>{e, e * e}));
    // Differences to the next sample: 4 - 1, 9 - 4, 16 - 9. The last sample has no next one and
    // repeats the 7 before it.
    EXPECT_THAT(Formula(6, {1, 4, 9, 16}), ElementsAre(3, 5, 7, 7));
    // Sums with the next sample, 1 + 4 = 5 and so on, the last one again repeated.
    EXPECT_THAT(Formula(7, {1, 4, 9, 16}), ElementsAre(5, 13, 25, 25));
    // A running sum that starts at 0 and leaves out the first sample: 0, 2, 2 + 3, 5 + 4.
    EXPECT_THAT(Formula(8, {1, 2, 3, 4}), ElementsAre(0, 2, 5, 9));
    EXPECT_THAT(Formula(9, {-1.5, 2}), ElementsAre(1.5, 2));
    EXPECT_THAT(Formula(11, {-1.5, 2}), ElementsAre(-1.5, 2));
    // A trace of one sample has no difference to take or repeat, and keeps its value.
    EXPECT_THAT(Formula(6, {7}), ElementsAre(7));
}

// Five records of three traces of 12 samples: 0, 1, 2, 3, 4, 0, 1 ...; three in each trace are 0.
TEST(TraceSampleMath, ASampleWithoutAValueIsWrittenAsZeroAndCountedOnceAJob)
{
    const TestData input = MakeGathers({.Records = 5, .Traces = 3, .Samples = 12},
                                       [](auto&, double time) { return std::fmod(time / 2, 5); });
    const auto zeros = [](double sample) { return sample == 0; };
    // The signal depends on time alone, so the first trace can stand for all fifteen.
    const auto expected = [&](auto formula) {
        std::vector<double> samples(input.Trace().Samples().begin(), input.Trace().Samples().end());
        std::ranges::transform(samples, samples.begin(), formula);
        return samples;
    };
    // 5 x 3 traces with three zeros give 45. For the exponential, 3 and 4 fail, as exp(90) is
    // about 1.2e39 and a 32-bit float ends near 3.4e38, while exp(60) fits; they occur four times
    // in a trace, hence 60.
    const std::tuple<Settings, std::vector<double>, const char*> cases[] = {
        {{{"OperationType", 4}, {"OperatorA", 1}},
         expected([&](double x) { return zeros(x) ? 0 : std::log(x); }),
         "45 samples had no logarithm, a x + b being 0, and were written as 0."},
        {{{"OperationType", 1}, {"OperatorA", -1}},
         expected([&](double x) { return zeros(x) ? 0 : 1 / x; }),
         "45 samples had no power that a sample can hold"},
        {{{"OperationType", 5}, {"OperatorA", 30}},
         expected([&](double x) { return x > 2 ? 0 : std::exp(30 * x); }),
         "60 samples had an exponential beyond what a sample can hold"},
    };
    for (const auto& [settings, samples, warning] : cases) {
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << warning << ", threads " << threads);
            TestJob job;
            job.Input(input).Then<SbTraceSampleMath>(settings);
            const JobOutput output = RequireCompleted(job.Run(threads));
            // The last trace of the last record, so the work has to have reached the end of the
            // data.
            EXPECT_THAT(output.Samples(4, 2), Pointwise(DoubleNear(1e-6), samples));
            EXPECT_THAT(job.Console.Warnings().filter(warning), testing::SizeIs(1)) << output.Console;
            // Together with the check above, this rules out a second warning from the step, such
            // as one for each thread or record.
            EXPECT_THAT(job.Console.Warnings().filter("Trace Sample Math"), testing::SizeIs(1));
        }
    }
}

TEST(TraceSampleMath, RefusesConstantsThatLeaveNoSampleAValue)
{
    const TestData input = MakeTraces({{1, 2, 3}});
    EXPECT_THAT(TryStep<SbTraceSampleMath>(input, {{"OperationType", 4}}).Console,
                HasSubstr("Trace Sample Math: OperatorA = 0 and OperatorB = 0 leave no sample a logarithm."));
    // With a = 0 the exponent is 100 for any sample, and exp(100), about 2.7e43, is more than a
    // float holds.
    EXPECT_THAT(TryStep<SbTraceSampleMath>(input, {{"OperationType", 5}, {"OperatorB", 100}}).Console,
                HasSubstr("OperatorA = 0 and OperatorB = 100 leave no sample an exponential"));
    // A constant result is no reason to refuse: a x + b is 1 throughout, and its logarithm 0 is a
    // proper value.
    EXPECT_THAT(RunStep<SbTraceSampleMath>(input, {{"OperationType", 4}, {"OperatorB", 1}}).Samples(),
                ElementsAre(0, 0, 0));
}

TEST(TraceSampleMath, TheAverageOfTheLiveTracesIsRemovedFromAll)
{
    TestData input = MakeTraces({{1, 1}, {3, 3}, {100, 100}});
    // The dead trace stays out of the average, (1 + 3) / 2 = 2, but has it subtracted all the
    // same: 100 - 2 = 98.
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbTraceSampleMath>(input, {{"OperationType", 10}});
    EXPECT_THAT(output.Samples(0, 0), ElementsAre(-1, -1));
    EXPECT_THAT(output.Samples(0, 1), ElementsAre(1, 1));
    EXPECT_THAT(output.Samples(0, 2), ElementsAre(98, 98));

    // Now all three traces are dead; without a live one there is no average, and the samples stay
    // as they were.
    input.Trace(0, 0).Header.TraceType = input.Trace(0, 1).Header.TraceType = DeadTraceType;
    EXPECT_THAT(RunStep<SbTraceSampleMath>(input, {{"OperationType", 10}}).Samples(0, 2),
                ElementsAre(100, 100));
}

TEST(UpdateSegyHeader, TheOutputFileCarriesTheLinesOfTheTextFile)
{
    TestJob job;
    const QByteArray card(80, 'A');
    // A short line between two full ones of 80 characters shows how lines of different lengths are
    // put together.
    WriteFileBytes(job.Project.Path("Seismic/header.txt"), card + "\nC 2 SHORT\n" + card + "\n");
    job.Input(MakeTraces({{1, 2}}))
        .Then<SbUpdateSegyHeader>({{"FileName", "header.txt"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    ASSERT_TRUE(job.Run().Completed()) << job.Console.Text();

    QByteArray text = ReadFileBytes(job.Project.Path("Seismic/out.sgy")).left(3200);
    EbcdicToAscii(text);
    // The lines follow one another without their breaks, and the short one is not padded: 80 + 9 +
    // 80 = 169 characters.
    EXPECT_EQ(text.left(169), card + "C 2 SHORT" + card);
    EXPECT_EQ(text.mid(169), QByteArray(3200 - 169, '.')) << "zeros, which have no character";

    // A second flow in the same job, now without a FileName, has to end with the message that asks
    // for one.
    job.Input(MakeTraces({{1, 2}})).Then<SbUpdateSegyHeader>();
    EXPECT_THAT(job.Run().Console,
                HasSubstr("File name is invalid, please enter input file name and rerun."));
}
