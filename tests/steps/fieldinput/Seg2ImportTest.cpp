/*
 * Runs the SEG-2 import step on small synthetic shots and checks the records, the console text and
 * the step's dialog. A test alters a Seg2Shot in memory, writes its bytes into the job's field
 * folder, builds a flow on FieldFiles and runs it. RequireCompleted wraps the runs that must
 * succeed; refusals are judged by the console text. A job keeps its files between flows, so a
 * later flow reads what earlier lines wrote unless a file is written again.
 */
#include "FieldJob.h"
#include "steps/fieldinput/SbSeg2Import.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Pictures.h"
#include "support/widgets/Driver.h"

TEST(Seg2Import, ReadsTheFilesOfOneSuffix)
{
    FieldJob job;
    job.Write("a.dat", Seg2Shot(1).Bytes());
    job.Write("b.dat", Seg2Shot(2).Bytes());
    job.Write("c.sg2", Seg2Shot(3).Bytes());
    // Naming a.dat also brings in b.dat, as the import takes the files of the folder that share
    // the suffix. c.sg2 has another one, so two records come out, not three.
    job.NewFlow().Then<SbSeg2Import>(FieldFiles("a.dat"));
    const JobOutput output = RequireCompleted(job.Collect());
    ASSERT_EQ(output.Records.size(), 2U);
    EXPECT_FLOAT_EQ(output.Description.SampleInterval, 1);
    // The expected samples follow 100 * shot + channel, so the second shot's third channel gives
    // 203. A mixed-up file or trace would give another number.
    EXPECT_EQ(output.Records[1][2].Samples()[7], 203);
    EXPECT_EQ(output.Records[1][2].Header.Channel, 3);
    EXPECT_FLOAT_EQ(output.Records[1][2].Header.Offset, 5 - 30);
}

// SEG-2 gives its times in seconds; the recording delay of a SEG-Y trace header (bytes 109-110) counts
// milliseconds.
TEST(Seg2Import, TheDelayComesThroughInMilliseconds)
{
    FieldJob job;
    Seg2File shot = Seg2Shot(1);
    for (Seg2Trace& trace : shot.Traces)
        trace.Strings << "DELAY -0.010";
    job.Write("a.dat", shot.Bytes());
    job.NewFlow().Then<SbSeg2Import>(FieldFiles("a.dat")).Then<SbSeismicFile>({{"FileName", "shot.sgy"}});
    RequireCompleted(job.Run());
    const QByteArray copy = ReadFileBytes(job.Project.Path("Seismic/shot.sgy"));
    // The first trace starts at 3600, after the 3200-byte text header and the 400-byte binary
    // header, and a trace takes 240 header bytes plus 40 samples of 4 bytes. Byte 109 is offset
    // 108, so the delays lie at 3708, 4108 and 4508. -0.010 s is -10 ms, which is fff6 as a
    // big-endian 16-bit integer.
    for (int trace = 0; trace < 3; ++trace)
        EXPECT_EQ(copy.mid(3600 + trace * (240 + 4 * 40) + 108, 2).toHex(), "fff6");
}

TEST(Seg2Import, NeedsAnIntervalAndTakesTheOverrides)
{
    FieldJob job;
    Seg2File shot = Seg2Shot(1, 6);
    for (Seg2Trace& trace : shot.Traces)
        trace.Strings.removeAll("SAMPLE_INTERVAL 0.001");
    job.Write("a.dat", shot.Bytes());
    job.Write("b.dat", shot.Bytes());
    job.NewFlow().Then<SbSeg2Import>(FieldFiles("a.dat"));
    EXPECT_THAT(
        job.Collect().Console,
        testing::AllOf(HasSubstr("sample interval not found in trace header. Use sample interval "
                                 "override. The descriptor of trace 1 gives no SAMPLE_INTERVAL, in file: "),
                       HasSubstr("a.dat")));

    // The 0.5 ms interval stands in for the missing one, and four of the six traces are kept. The
    // 30 of UserNumSamples does not shorten the traces: they keep the 40 samples of the file.
    job.NewFlow().Then<SbSeg2Import>(FieldFiles("a.dat", {{"ORSampleIntvl", true},
                                                          {"UserSampIntvl", 0.5},
                                                          {"ORNumChan", true},
                                                          {"UserNumChan", 4},
                                                          {"ORNumSamples", true},
                                                          {"UserNumSamples", 30}}));
    const JobOutput output = RequireCompleted(job.Collect());
    ASSERT_EQ(output.Records.size(), 2U);
    for (const SeismicRecord& record : output.Records) {
        EXPECT_EQ(record.TraceCount(), 4);
        EXPECT_EQ(record[0].SampleCount(), 40);
    }
    EXPECT_FLOAT_EQ(output.Description.SampleInterval, 0.5F);

    for (const auto& [name, value, text] :
         {std::tuple("UserNumChan", 7, "UserNumChan must be at most the 6 traces of the first file, not 7"),
          std::tuple(
              "UserNumChan", 0,
              "UserNumChan must be from 1 to 16777216, and at most the traces of the first file, not 0"),
          std::tuple("UserSampIntvl", 0, "UserSampIntvl must be above 0, not 0")}) {
        // The case's setting repeats a name already in the list, and the later entry counts: the
        // refusal speaks of 7 or 0, not of the valid 6 or 0.5 before it.
        job.NewFlow().Then<SbSeg2Import>(FieldFiles("a.dat", {{"ORSampleIntvl", true},
                                                              {"UserSampIntvl", 0.5},
                                                              {"ORNumChan", true},
                                                              {"UserNumChan", 6},
                                                              {name, value}}));
        const JobOutput refused = job.Collect();
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console, HasSubstr(text));
    }
}

TEST(Seg2Import, RefusesATraceOfAnotherIntervalAndReadsTracesByTheirDataBlocks)
{
    FieldJob job;
    Seg2File shot = Seg2Shot(1, 4);
    shot.Traces[2].Strings.replaceInStrings("SAMPLE_INTERVAL 0.001", "SAMPLE_INTERVAL 0.002");
    job.Write("a.dat", shot.Bytes());
    job.NewFlow().Then<SbSeg2Import>(FieldFiles("a.dat"));
    const JobOutput refused = job.Collect();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, testing::AllOf(HasSubstr("trace 3 is sampled every 2 ms"),
                                                HasSubstr("at 1 ms"), HasSubstr("a.dat")));

    // A new shot drops the 0.002 s interval, which would fail this job too.
    shot = Seg2Shot(1, 4);
    shot.Traces[1].SampleCount = 0;
    // Counts of 0 and 400 miss the 40 samples of the data block on either side. The import goes by
    // the block, so the last sample is still 100 + channel, 104 for the fourth trace.
    shot.Traces[3].SampleCount = 400;
    job.Write("a.dat", shot.Bytes());
    job.NewFlow().Then<SbSeg2Import>(FieldFiles("a.dat"));
    const JobOutput output = RequireCompleted(job.Collect());
    ASSERT_EQ(output.Records.size(), 1U);
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_EQ(output.Records[0][channel - 1].Samples().back(), 100 + channel);
    EXPECT_THAT(output.Console,
                testing::AllOf(HasSubstr("trace 2 counts 0 samples and its data block holds 40"),
                               HasSubstr("a.dat")));
}

TEST(Seg2ImportDialog, ShowsTheFolderAndTheOverrides)
{
    FieldJob job;
    job.Write("a.sg2", Seg2Shot(1).Bytes());
    SbSeg2Import step;
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    step.Directory = job.Project.Path("Seismic/Field");
    // ORNumChan is still off, so the dialog first shows the 3 channels of the file; this 2 appears
    // once the override is clicked on.
    step.UserNumChan = 2;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  SavePicture(dialog.Window(), "seg2-import");
                                  EXPECT_EQ(dialog.Text("NumRecs"), "1");
                                  EXPECT_EQ(dialog.Text("NumChan"), "3");
                                  EXPECT_EQ(dialog.Text("SampleIntvl"), "1.0000");
                                  EXPECT_FALSE(dialog.IsEnabled("NumChan"));
                                  EXPECT_FALSE(dialog.IsEnabled("ViewData"));
                                  dialog.Click("ORNumChan");
                                  EXPECT_EQ(dialog.Text("NumChan"), "2");
                                  dialog.Type("NumChan", "1");
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(step.ORNumChan);
    EXPECT_EQ(step.UserNumChan, 1);
    EXPECT_EQ(step.FileName, "a.sg2");
}
