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
    EXPECT_THAT(Formula(0, {-3, 3, 0}, 2, 1), ElementsAre(-8, 10, 1));
    EXPECT_THAT(Formula(1, {-3, 3}, 2), ElementsAre(9, 9));
    EXPECT_THAT(Formula(2, {-3, 3}, 2, 1), ElementsAre(-5, 7));
    EXPECT_THAT(Formula(3, {-3, 3}, 2, 1), ElementsAre(-4, 8));
    EXPECT_THAT(Formula(4, {-e, e, 0}, 1),
                Pointwise(DoubleNear(1e-6), std::vector<double>{-1.0, 1.0, -INFINITY}));
    EXPECT_THAT(Formula(5, {0, 1}, 1, 1), Pointwise(DoubleNear(1e-12), std::vector<double>{e, e * e}));
    EXPECT_THAT(Formula(6, {1, 4, 9, 16}), ElementsAre(3, 5, 7, 7));
    EXPECT_THAT(Formula(7, {1, 4, 9, 16}), ElementsAre(5, 13, 25, 25));
    EXPECT_THAT(Formula(8, {1, 2, 3, 4}), ElementsAre(0, 2, 5, 9));
    EXPECT_THAT(Formula(9, {-1.5, 2}), ElementsAre(1.5, 2));
    EXPECT_THAT(Formula(11, {-1.5, 2}), ElementsAre(-1.5, 2));
    EXPECT_THAT(Formula(6, {7}), ElementsAre(7));
}

TEST(TraceSampleMath, TheAverageOfTheLiveTracesIsRemovedFromAll)
{
    TestData input = MakeTraces({{1, 1}, {3, 3}, {100, 100}});
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbTraceSampleMath>(input, {{"OperationType", 10}});
    EXPECT_THAT(output.Samples(0, 0), ElementsAre(-1, -1));
    EXPECT_THAT(output.Samples(0, 1), ElementsAre(1, 1));
    EXPECT_THAT(output.Samples(0, 2), ElementsAre(98, 98));

    input.Trace(0, 0).Header.TraceType = input.Trace(0, 1).Header.TraceType = DeadTraceType;
    EXPECT_THAT(RunStep<SbTraceSampleMath>(input, {{"OperationType", 10}}).Samples(0, 2),
                ElementsAre(100, 100));
}

TEST(UpdateSegyHeader, TheOutputFileCarriesTheLinesOfTheTextFile)
{
    TestJob job;
    const QByteArray card(80, 'A');
    WriteFileBytes(job.Project.Path("Seismic/header.txt"), card + "\nC 2 SHORT\n" + card + "\n");
    job.Input(MakeTraces({{1, 2}}))
        .Then<SbUpdateSegyHeader>({{"FileName", "header.txt"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    ASSERT_TRUE(job.Run().Completed()) << job.Console.Text();

    QByteArray text = ReadFileBytes(job.Project.Path("Seismic/out.sgy")).left(3200);
    EbcdicToAscii(text);
    EXPECT_EQ(text.left(169), card + "C 2 SHORT" + card);
    EXPECT_EQ(text.mid(169), QByteArray(3200 - 169, '.')) << "zeros, which have no character";

    job.Input(MakeTraces({{1, 2}})).Then<SbUpdateSegyHeader>();
    EXPECT_THAT(job.Run().Console,
                HasSubstr("File name is invalid, please enter input file name and rerun."));
}
