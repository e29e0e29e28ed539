/*
 * Sends a SEG-Y file without an index through the analyser window, where two typed start bytes
 * become a saved format file, and then through an import that uses that format. The window's
 * signal hands over the format's name, so the analyser part has to run before the import flow is
 * built. The imported headers and samples are then compared with the ones first written.
 */
#include "steps/seismicfile/SbSegyImport.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"
#include "tools/segy/SegyAnalysis.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(AnalysedFormat, ImportsAFileThatHasItsInlineAtByteNine)
{
    // The standard layout puts the field file number, here 1 to 3, at byte 9. At byte 189 all traces have
    // a 1.
    TestJob job;
    const TestData written =
        MakeGathers({.Records = 3, .Traces = 4}, [](const auto&, double time) { return Sine(time, 30); });
    SaveDataset(job.Project, "foreign.sgy", written);
    // The assertion also proves that saving made an index; with it gone, the import has only the
    // data file to go by.
    ASSERT_TRUE(QFile::remove(job.Project.Path("Seismic/foreign.indx")));

    ScriptedPrompts prompts;
    // The answer to the prompt for a path must be queued before the click on CreateFormatFile,
    // which leads to that prompt.
    prompts.Paths << job.Project.Root() + "/SegyFormats/Foreign.xml";
    QString formatFile;
    SegyAnalysis analyzer(&job.Console, {}, nullptr, {}, job.Project.Path("Seismic/foreign.sgy"));
    QObject::connect(&analyzer, &SegyAnalysis::formatInfo, [&](const QString& name) { formatFile = name; });
    const Driver user(analyzer);
    user.Type("Inline_StartByte", "9");
    // The two fields trade places: byte 9 counts 1 to 3 and serves as the inline, byte 189 holds 1
    // throughout and serves as the field file.
    user.Type("FFID_StartByte", "189");
    EXPECT_EQ(user.Text("Inline_Max"), "3");
    InModalDialog([&] { user.Click("CreateFormatFile"); },
                  [](const Driver& viewer) { viewer.Click("Save"); });

    job.NewFlow().Then<SbSegyImport>({{"FileName", "foreign.sgy"},
                                      {"FormatName", formatFile},
                                      {"IndexCmpLineNumber", true},
                                      {"PrimarySortKey", TraceHeaderKey::CmpLine},
                                      {"SecondarySortKey", TraceHeaderKey::Channel}});
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), 3U) << output.Console;
    for (int record = 0; record < 3; ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), 4);
        for (int trace = 0; trace < 4; ++trace) {
            const TraceHeaderValues& header = output.Trace(record, trace).Header;
            EXPECT_EQ(std::tuple(header.CmpLine, header.FieldFile, header.Channel, header.Offset),
                      std::tuple(record + 1, 1, trace + 1, 100 * trace));
            EXPECT_LT(LargestDifference(output.Samples(record, trace), written.Samples(record, trace)), 1e-6);
        }
    }
}
