/*
 * Checks the SEG-D import step in three ways: run in a job on synthetic shots, driven through its
 * parameter dialog, and called directly for its parameters and its folder scan. WriteShots puts
 * numbered shots in the job's field folder, and FieldFiles names a file whose suffix selects what
 * is read. Tests that hold the step themselves give it a console and a project before they set a
 * folder.
 */
#include "FieldJob.h"
#include "steps/fieldinput/SbSegdImport.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"

namespace {

// Numbers the shots 1, 2, 3 in the order of the names, so a record's FieldFile tells which file it
// came from. Pass the names in alphabetical order, the order in which the import reads them, or
// the expected numbers no longer match.
void WriteShots(const FieldJob& job, const QStringList& names)
{
    for (int shot = 1; const QString& name : names)
        job.Write(name, SercelShot(shot++).Bytes());
}

} // namespace

TEST(SegdImport, ReadsTheShotsOfAFolderWithStrippedAuxiliaries)
{
    FieldJob job;
    WriteShots(job, {"s1.sgd", "s2.sgd", "s3.sgd"});
    // The middle file is named, yet the records start with s1: the setting selects the suffix, not
    // the place to begin.
    job.NewFlow().Then<SbSegdImport>(FieldFiles("s2.sgd"));
    const JobOutput output = RequireCompleted(job.Collect());

    ASSERT_EQ(output.Records.size(), 3U);
    EXPECT_EQ(output.Description.Kind, DatasetKind::Seismic);
    EXPECT_EQ(output.Description.SortKeys.Primary, TraceHeaderKey::FieldFile);
    EXPECT_EQ(output.Description.Dimension, 2);
    for (int shot = 1; shot <= 3; ++shot) {
        const SeismicRecord& record = output.Records[shot - 1];
        ASSERT_EQ(record.TraceCount(), 4);
        for (int trace = 0; trace < 4; ++trace) {
            // The fixture holds the two auxiliary channels at indexes 0 and 1, so once they are
            // stripped, trace 0 is index 2. The imported samples are twice the written ones;
            // doubling is exact in binary floating point, so no tolerance is needed.
            const std::vector<float> written = SercelShot(shot).Samples(trace + 2);
            for (int sample = 0; sample < 50; ++sample)
                ASSERT_EQ(record[trace].Samples()[sample], 2.0 * written[sample]);
        }
        const TraceHeaderValues& first = record[0].Header;
        EXPECT_EQ(first.FieldFile, shot);
        // Offset and azimuth fit a 3-4-5 triangle: legs of 300 and 400 give 500, and 360 minus the
        // 53.13 degrees of atan(400 / 300) gives 306.87.
        EXPECT_FLOAT_EQ(first.Offset, 500);
        EXPECT_FLOAT_EQ(first.Azimuth, 306.87F);
        EXPECT_DOUBLE_EQ(first.CmpEasting, 1150);
        EXPECT_DOUBLE_EQ(first.CmpNorthing, 2200);
    }
}

TEST(SegdImport, KeepsAuxiliaryChannelsWhenAsked)
{
    FieldJob job;
    WriteShots(job, {"s1.sgd"});
    job.NewFlow().Then<SbSegdImport>(FieldFiles("s1.sgd", {{"StripAux", false}}));
    const JobOutput output = RequireCompleted(job.Collect());
    std::vector<int> channels;
    for (const SeismicTrace& trace : output.Records.at(0))
        channels.push_back(trace.Header.Channel);
    // Auxiliary channels come first and count down from -1, which keeps them apart from the
    // seismic channels 1 to 4.
    EXPECT_THAT(channels, ElementsAre(-1, -2, 1, 2, 3, 4));
}

TEST(SegdImport, ReadsTheFilesOfOneSuffixFromTheFirstByName)
{
    FieldJob job;
    WriteShots(job, {"a.sgd", "b.SGD", "c.segd"});
    // The suffix is matched without regard to case, so b.SGD belongs to the .sgd files, while
    // c.segd is left out. Reading starts at a.sgd, though b is named.
    job.NewFlow().Then<SbSegdImport>(FieldFiles("b.sgd"));
    const JobOutput output = RequireCompleted(job.Collect());
    ASSERT_EQ(output.Records.size(), 2U);
    EXPECT_EQ(output.Records[0][0].Header.FieldFile, 1);
    EXPECT_EQ(output.Records[1][0].Header.FieldFile, 2);
}

TEST(SegdImport, RefusesWhatItCannotRead)
{
    FieldJob job;
    WriteShots(job, {"a.sgd"});
    // Runs a new flow in the same project, so the files written between calls decide what it
    // meets. It returns a value, which rules out the ASSERT macros here; a run that wrongly
    // succeeds is reported and its console is still compared.
    const auto failure = [&](const Settings& settings) {
        job.NewFlow().Then<SbSegdImport>(settings);
        const JobOutput output = job.Collect();
        EXPECT_TRUE(output.Failed());
        return output.Console;
    };
    EXPECT_THAT(failure(FieldFiles("a.sgd", {{"DataFormat", 7}})),
                HasSubstr("DataFormat must be one of 0, 1, 2, 3, 4, 5, 6, not 7"));
    EXPECT_THAT(failure(FieldFiles("a.raw")),
                HasSubstr("there is no file with the suffix .raw of a.raw in "));
    EXPECT_THAT(failure(FieldFiles("a.sgd", {{"Directory", "$$PROJECT$$/None"}})),
                HasSubstr("does not exist"));

    // a.sgd stays whole, so the run fails at the second file, whose 3000 bytes fall short of the
    // 3848 that it announces.
    job.Write("b.sgd", SercelShot(2).Bytes().left(3000));
    EXPECT_THAT(
        failure(FieldFiles("a.sgd")),
        HasSubstr("field file 2 announces 3848 bytes of headers and traces, but holds 3000 in file: "));

    // Byte 23 of the general header holds the base scan interval.
    QByteArray noInterval = SercelShot(2).Bytes();
    noInterval[22] = 0;
    job.Write("b.sgd", noInterval);
    EXPECT_THAT(
        failure(FieldFiles("a.sgd")),
        testing::AllOf(HasSubstr("invalid sample interval 0 ms of Field File 2"), HasSubstr("b.sgd")));

    SegdFile noTraces = SercelShot(2);
    // One set of zero channels replaces those of the shot, and the message counts just that: 1
    // set, 0 seismic and 0 auxiliary traces.
    noTraces.ChannelSets = {{.Type = 1, .Channels = 0, .Extensions = 7}};
    job.Write("b.sgd", noTraces.Bytes());
    EXPECT_THAT(failure(FieldFiles("a.sgd")),
                testing::AllOf(HasSubstr("no traces to input for Field File 2."),
                               HasSubstr("1 channel sets hold 0 seismic and 0 auxiliary traces"),
                               HasSubstr("b.sgd")));

    job.Write("b.sgd", SercelShot(2).Bytes());
    // No new flow is made: the one of the last refusal runs again, and with a whole b.sgd it gives
    // both records. A refusal therefore leaves nothing behind that blocks a later run.
    EXPECT_EQ(RequireCompleted(job.Collect()).Records.size(), 2U);
}

TEST(SegdImport, KeepsTheProjectFormOfItsFolderAndTestsIt)
{
    FieldJob job;
    WriteShots(job, {"a.sgd"});
    SbSegdImport step;
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    StepParameterList parameters;
    parameters.push_back({"Directory", "$$PROJECT$$/Field"});
    ASSERT_TRUE(step.SetParameters(parameters));
    EXPECT_EQ(step.Directory, job.Project->GetSeismicDirectory() + "/Field");
    EXPECT_EQ(step.GetLabel(), ".../Field/");
    EXPECT_TRUE(step.CheckFiles());
    StepParameterList written;
    step.GetParameters(written);
    // The step holds the full path in Directory but writes the placeholder form back, so the
    // stored parameter does not carry the location of the project.
    EXPECT_EQ(written.front().Value.toString(), "$$PROJECT$$/Field");
    step.Directory = job.Project.Path("Seismic/None");
    step.FileName = "a.sgd";
    EXPECT_FALSE(step.CheckFiles());
}

TEST(SegdImportDialog, ShowsTheFirstFileAndStoresOnlyOnOk)
{
    FieldJob job;
    WriteShots(job, {"s1.segd", "s2.segd"});
    SbSegdImport step;
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    step.Directory = job.Project.Path("Seismic/Field");
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  SavePicture(dialog.Window(), "segd-import");
                                  EXPECT_EQ(dialog.Text("InputName"), step.Directory);
                                  EXPECT_EQ(dialog.Text("NumRecs"), "2");
                                  EXPECT_EQ(dialog.Text("ChannelSets"), "2");
                                  EXPECT_EQ(dialog.Text("DataTrc"), "4");
                                  EXPECT_EQ(dialog.Text("AuxTrc"), "2");
                                  // The sample count agrees with this length: 100 ms at 2 ms a
                                  // sample makes 50.
                                  EXPECT_EQ(dialog.Text("RecLength"), "100.0 ms");
                                  EXPECT_EQ(dialog.Text("NumSamples"), "50");
                                  EXPECT_EQ(dialog.Text("SampleIntvl"), "2.0000");
                                  EXPECT_EQ(dialog.Text("FormatCode"), "8058");
                                  EXPECT_EQ(dialog.Text("SegdRev"), "2.0");
                                  EXPECT_TRUE(dialog.IsEnabled("ViewData"));
                                  dialog.Click("StripAux");
                                  dialog.Click("Cancel");
                              }));
    // Cancel drops both the click and the file found while the dialog was open. StripAux is still
    // on, so the click in the next dialog turns it off.
    EXPECT_TRUE(step.StripAux);
    EXPECT_TRUE(step.FileName.isEmpty());

    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  dialog.Click("StripAux");
                                  dialog.Choose("Format", "Geometrics");
                                  EXPECT_FALSE(dialog.IsEnabled("ViewData"));
                                  dialog.Click("Ok");
                              }));
    EXPECT_FALSE(step.StripAux);
    EXPECT_EQ(step.DataFormat, 2);
    EXPECT_EQ(step.FileName, "s1.segd");
    EXPECT_EQ(step.GetLabel(), ".../Field/");
}

TEST(SegdImportDialog, WarnsOfAFolderWithoutFieldFiles)
{
    FieldJob job;
    WriteShots(job, {"s1.sgd"});
    ScriptedPrompts prompts;
    prompts.Paths << job.Project.Path("Seismic");
    SbSegdImport step;
    step.SetDefaults(&job.Console, {});
    step.SetProject(job.Project.Get());
    // Format 1 looks for the suffix .s1, which the name s1.sgd does not have. That file also lies
    // in the Field folder, below the one that the scripted prompt picks.
    step.DataFormat = 1;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  dialog.Click("Browse");
                                  EXPECT_EQ(dialog.Text("NumRecs"), "");
                                  dialog.Click("Cancel");
                              }));
    EXPECT_THAT(prompts.ShownText(), HasSubstr(" ** Warning:   no files of type (.s1) found"));
    EXPECT_EQ(prompts.Requests.at(0).Caption, "Select input directory");
}

TEST(SegdImport, AStopEndsTheInputWithoutAFailure)
{
    FieldJob job;
    WriteShots(job, {"s1.sgd", "s2.sgd", "s3.sgd"});
    job.Probes.React = [](ProbeStep& step, const QString& event) {
        if (event == "record")
            step.RequestStop();
        return true;
    };
    job.NewFlow().Then<SbSegdImport>(FieldFiles("s1.sgd"));
    const JobOutput output = job.Collect();
    EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
    EXPECT_FALSE(output.Records.empty());
    // The stop is requested at a record event, but records already under way may still arrive. One
    // or two of the three are accepted, not an exact count.
    EXPECT_LT(output.Records.size(), 3U);
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("Error")));
}

TEST(SegdImportDialog, LooksForEachFormatsSuffixesInTurn)
{
    ScratchFolder folder;
    folder.Write("b.raw", "");
    folder.Write("c.segd", "");
    EXPECT_EQ(SbSegdImport::ScanFolder(folder.Path(), 3).Files, QStringList{"b.raw"});
    EXPECT_EQ(SbSegdImport::ScanFolder(folder.Path(), 0).Files, QStringList{"c.segd"});
    folder.Write("a.0", "");
    // Format 3 tries .0, .raw, .rg16, .segd and .sgd in that order and lists the files of the
    // first suffix with a match. b.raw won over c.segd above; now a.0 wins and b.raw is no longer
    // listed.
    EXPECT_EQ(SbSegdImport::ScanFolder(folder.Path(), 3).Files, QStringList{"a.0"});
    EXPECT_EQ(SbSegdImport::ScanFolder(folder.Path(), 3).SuffixText, ".0 / .raw / .rg16 / .segd / .sgd");
    EXPECT_TRUE(SbSegdImport::ScanFolder(folder.Path(), 1).Files.isEmpty());
    EXPECT_EQ(SbSegdImport::ScanFolder(folder.Path(), 1).SuffixText, ".s1");
}
