// Flows over a SEG-Y file laid out byte by byte, imported and written out as a job does it.
#include "steps/amplitude/SbAutoGainControl.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/segylayout/LaidOutSegy.h"

#include <QFile>

#include <gmock/gmock.h>

using testing::DoubleNear;
using testing::Each;
using testing::HasSubstr;

// Three traces of ones, RMS 1: an operator of any length gives the gain 1. One of no sample gave 0.
TEST(AutoGainControl, AFileThroughAnOperatorOfNoSampleFailsAndWritesNothing)
{
    TestJob job;
    LaidOutSegy ones{.IntervalMicroseconds = 4000};
    // The three traces share field file 1, so the shot by shot import makes one record of them.
    // They are read back below as traces 0 to 2 of record 0.
    for (int channel = 1; channel <= 3; ++channel)
        ones.Traces.push_back({.FieldFile = 1, .Channel = channel, .Samples = std::vector<double>(250, 1.0)});
    ones.Write(job.Project.Path("Seismic/ones.sgy"));
    const auto run = [&](const Settings& operators) {
        job.NewFlow()
            .Then<SbSegyImport>(ShotByShotImport("ones.sgy"))
            .Then<SbAutoGainControl>(operators)
            .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        return job.Run(2);
    };

    // The refused settings run before the good ones because the runs share one project: once the
    // good run has written out.sgy, the check that no such file exists would fail for a later
    // case.
    for (
        const auto& [operators, message] : std::initializer_list<std::pair<Settings, const char*>>{
            {{{"Window1Length", 0}},
             "Automatic Gain Control: Window1Length must be above 0, and at least one sample interval, not 0."},
            {{{"Window1Length", "nan"}}, "Window1Length holds \"nan\", which is not a finite number"},
            {{{"NumberOfWindows", 0}}, "NumberOfWindows must be above 0, and at most 16777216, not 0"}}) {
        const JobOutput output = run(operators);
        EXPECT_TRUE(output.Failed()) << message;
        EXPECT_THAT(output.Console, HasSubstr(message));
        EXPECT_FALSE(QFile::exists(job.Project.Path("Seismic/out.sgy"))) << message;
    }

    RequireCompleted(run({{"Window1Length", 40}}));
    const TestData written = ReadDataset(job.Project, "out.sgy");
    for (int channel = 0; channel < 3; ++channel) {
        const std::vector<double> samples = written.Samples(0, channel);
        // At 4 ms a sample, the 40 ms operator spans 10 samples. Half of that is cut from each
        // end, so samples 5 to 244 of the 250 are tested, at least half an operator from either
        // end. The input is 1, so each value read here is the gain itself.
        EXPECT_THAT(std::vector(samples.begin() + 5, samples.end() - 5), Each(DoubleNear(1, 1e-6)));
    }
}
