// Flows over a SEG-Y file laid out byte by byte, imported and written out as a job does it.
#include "steps/editing/SbTraceSampleMath.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/segylayout/LaidOutSegy.h"

#include <QFile>

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

// Four shots of five channels, each trace e, -e, 0, 1, 0: the logarithm of the two zeros was minus
// infinity, which the file then held.
TEST(TraceSampleMath, AFileThroughTheLogarithmHoldsZeroWhereThereIsNoneAndTheJobSaysHowMany)
{
    // The logarithm of e is 1, so a sample of e or -e comes out as a round 1 or -1.
    const double e = std::numbers::e;
    TestJob job;
    // Four shots of five traces with two zeros each make 4 x 5 x 2 = 40 samples without a
    // logarithm, the count the warning must give.
    LaidOutSegy shots{.IntervalMicroseconds = 2000};
    for (int shot = 1; shot <= 4; ++shot) {
        for (int channel = 1; channel <= 5; ++channel)
            shots.Traces.push_back({.FieldFile = shot, .Channel = channel, .Samples = {e, -e, 0, 1, 0}});
    }
    shots.Write(job.Project.Path("Seismic/shots.sgy"));
    // Runs import, logarithm and write as one job; without constants, OperatorA and OperatorB keep
    // their defaults of 0.
    const auto run = [&](const Settings& constants, int threads) {
        Settings settings{{"OperationType", SbTraceSampleMath::Formula::Logarithm}};
        settings.insert(settings.end(), constants.begin(), constants.end());
        job.NewFlow()
            .Then<SbSegyImport>(ShotByShotImport("shots.sgy"))
            .Then<SbTraceSampleMath>(settings)
            .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        return job.Run(threads);
    };

    // With both constants 0, a x + b is 0 whatever the sample.
    const JobOutput refused = run({}, 2);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("OperatorA = 0 and OperatorB = 0 leave no sample a logarithm."));
    // Has to be checked before the loop below, whose runs do write out.sgy.
    EXPECT_FALSE(QFile::exists(job.Project.Path("Seismic/out.sgy")));

    // One matching warning with the full 40 is expected at either thread count, so the count must
    // be summed over threads.
    for (const int threads : {1, 3}) {
        RequireCompleted(run({{"OperatorA", 1}}, threads));
        EXPECT_THAT(job.Console.Warnings().filter("Trace Sample Math"),
                    ElementsAre("Trace Sample Math: 40 samples had no logarithm, a x + b being 0, and were "
                                "written as 0."));
        // The sign of a x + b is kept: -e gives -1. The sample 1 also comes out as 0, but as its
        // true logarithm, so it is not among the 40.
        const TestData written = ReadDataset(job.Project, "out.sgy");
        ASSERT_THAT(written.Records, SizeIs(4));
        for (int shot = 0; shot < 4; ++shot) {
            for (int channel = 0; channel < 5; ++channel)
                EXPECT_THAT(written.Samples(shot, channel),
                            testing::Pointwise(DoubleNear(1e-6), std::vector<double>{1, -1, 0, 0, 0}));
        }
    }
}
