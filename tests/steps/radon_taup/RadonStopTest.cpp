#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>

#include <csignal>

using testing::HasSubstr;
using testing::Not;

// The real job runner, stopped inside the one record of a moveout range as wide as the model takes, whose
// solves of its many frequencies take some seconds: the stop reaches the step's work wherever it stands, and
// the job ends stopped, with nothing written. A wider range, which once ran on for many minutes with the
// signal pending, is refused.
TEST(RadonDemultiple, AStopInsideARecordOfAWideMoveoutRangeEndsTheJob)
{
    TestJob job;
    SaveDataset(job.Project, "gather.sgy",
                MakeGathers({.Traces = 6, .Samples = 6000, .SampleInterval = 4, .OffsetInterval = 50},
                            [](const TraceHeaderValues& header, double time) {
                                return Ricker(time - 200 - header.Offset / 20);
                            }));
    // 20,000 ms of moveout at a high cut of 50 Hz: 2,000 moveouts, the most that the range takes.
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "gather.sgy"}})
        .Then<SbRadonDemultiple>({{"MinMoveout", 0},
                                  {"MaxMoveout", 19'990},
                                  {"FilterLowCut", 5},
                                  {"FilterLowPass", 10},
                                  {"FilterHighPass", 40},
                                  {"FilterHighCut", 50}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString flow = job.SaveFlow("radon.xml");

    QProcess process;
    const QFileInfo root(job.Project.Root());
    process.setWorkingDirectory(root.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationDirPath() + "/run_flow",
                  {root.fileName(), TemporaryProject::Name, "1", flow});
    ASSERT_TRUE(process.waitForStarted(60'000));
    QByteArray printed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            printed += process.readAll();
            return printed.contains("Processing record 1") || process.state() != QProcess::Running;
        },
        120'000))
        << printed.toStdString();
    ASSERT_EQ(process.state(), QProcess::Running) << printed.toStdString();
    // Into the record's work, past its first stages (a fraction of a second for so few traces) and into the
    // solve of its frequencies.
    QTest::qWait(3000);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(120'000);
    if (!ended)
        process.kill();
    printed += process.readAll();
    ASSERT_TRUE(ended) << printed.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << printed.toStdString();
    EXPECT_THAT(printed.toStdString(), HasSubstr("Processing stopped"));
    EXPECT_THAT(printed.toStdString(), Not(HasSubstr("Error")));
    EXPECT_THAT(printed.toStdString(), Not(HasSubstr("complete.")));
}
