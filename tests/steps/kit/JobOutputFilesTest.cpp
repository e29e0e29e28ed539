#include "steps/kit/JobOutputFiles.h"

#include "steps/kit/DatasetWriter.h"
#include "support/core/Files.h"
#include "support/flow/ProbeStep.h"
#include "voklib/segy/SegyIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QStringList Hidden(const QString& folder)
{
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// A dataset that is one of a job's files goes where its name led when the job began it, even if the name's
// link is changed before its writer starts: the writer makes it at the names reserved beside that file,
// takes no lock of its own, and leaves the rename to the job's files.
TEST(JobOutputFiles, AReservedDatasetIsWrittenAndPutInPlaceWhereItsNameLedWhenItWasBegun)
{
    TestJob job;
    Probe probes(job);
    QDir(job.Project.Path("")).mkpath("Seismic/disk");
    QDir(job.Project.Path("")).mkpath("Seismic/other");
    const QString target = job.Project.Write("Seismic/disk/out.sgy", "earlier");
    const QString elsewhere = job.Project.Write("Seismic/other/out.sgy", "elsewhere");
    const QString name = job.Project.Path("Seismic/tables.sgy");
    ASSERT_TRUE(QFile::link(target, name));
    const QString disk = QFileInfo(target).path();

    bool wrote = false;
    probes.React = [&](ProbeStep& step, const QString& event) {
        if (event != "record")
            return true;
        JobOutputFiles files;
        if (!files.Claim(step, name))
            return false;
        const std::optional<ReservedDataset> reserved = files.ReserveDataset(step, name);
        if (!reserved)
            return false;
        EXPECT_EQ(reserved->Place.Data.Target(), target);
        EXPECT_EQ(QFileInfo(reserved->Data).path(), disk);
        EXPECT_EQ(reserved->Index, SegyIndex::IndexPath(reserved->Data));

        EXPECT_TRUE(QFile::remove(name));
        EXPECT_TRUE(QFile::link(elsewhere, name));
        SeismicRecord record = step.Input();
        const auto writer = DatasetWriter::Create(step.Console(), {.Path = name}, step.InputData(),
                                                  FilesInUse(step), *reserved);
        if (!writer || !writer->Write(record) || !writer->Commit())
            return false;
        EXPECT_EQ(ReadFileBytes(target), "earlier");
        QStringList besides{".out.sgy.lock", QFileInfo(reserved->Data).fileName(),
                            QFileInfo(reserved->Index).fileName()};
        besides.sort();
        EXPECT_EQ(Hidden(disk), besides);

        wrote = files.End(step, true);
        EXPECT_FALSE(QFile::exists(reserved->Data));
        return wrote;
    };
    job.Input(MakeGathers({.Records = 1, .Traces = 3, .Samples = 10}, [](auto&, double) { return 1.0; }))
        .Then(Probe::SingleThreadCode);
    RequireCompleted(job.Run());
    ASSERT_TRUE(wrote);

    EXPECT_EQ(ReadFileBytes(elsewhere), "elsewhere");
    EXPECT_EQ(QDir(QFileInfo(elsewhere).path()).entryList(QDir::Files | QDir::Hidden).join(' '), "out.sgy");
    EXPECT_TRUE(Hidden(disk).isEmpty()) << Hidden(disk).join(' ').toStdString();
    EXPECT_EQ(QFileInfo(target).size(), 3600 + 3 * (240 + 4 * 10));
    // Beside the data, where the name led.
    EXPECT_TRUE(QFile::exists(disk + "/out.indx"));
}

// Through a linked folder the name and the file that it leads to share their index's place: each writer
// leaves the new index there, a new dataset, one of a job's files and one written in place as records come.
TEST(DatasetWriter, ADatasetWrittenThroughALinkedFolderHasItsIndexBesideIt)
{
    TestJob job;
    Probe probes(job);
    const QString disk = job.Project.Path("OtherDisk/lines");
    QDir().mkpath(disk);
    ASSERT_TRUE(QFile::link(disk, job.Project.Path("Seismic/lines")));
    const QString name = job.Project.Path("Seismic/lines/out.sgy");
    EXPECT_TRUE(DatasetPlace(name).IndexBesideLink().isEmpty());
    // A link to the file itself has its index beside the file, and once had one beside itself.
    ASSERT_TRUE(QFile::link(name, job.Project.Path("Seismic/link.sgy")));
    const DatasetPlace linked(job.Project.Path("Seismic/link.sgy"));
    EXPECT_EQ(linked.IndexBesideLink(), job.Project.Path("Seismic/link.indx"));
    EXPECT_EQ(linked.Index.Target(), disk + "/out.indx");

    enum class Writer { New, Reserved, InPlace };
    for (const Writer kind : {Writer::New, Writer::Reserved, Writer::InPlace}) {
        SCOPED_TRACE(static_cast<int>(kind));
        QFile::remove(name);
        QFile::remove(SegyIndex::IndexPath(name));
        bool wrote = false;
        probes.React = [&](ProbeStep& step, const QString& event) {
            if (event != "record")
                return true;
            SeismicRecord record = step.Input();
            const OutputFile file{.Path = name, .IsRealTime = kind == Writer::InPlace};
            if (kind != Writer::Reserved) {
                const auto writer =
                    DatasetWriter::Create(step.Console(), file, step.InputData(), FilesInUse(step));
                wrote = writer && writer->Write(record) && writer->Commit();
                return wrote;
            }
            JobOutputFiles files;
            const std::optional<ReservedDataset> reserved =
                files.Claim(step, name) ? files.ReserveDataset(step, name) : std::nullopt;
            if (!reserved)
                return false;
            const auto writer =
                DatasetWriter::Create(step.Console(), file, step.InputData(), FilesInUse(step), *reserved);
            wrote = writer && writer->Write(record) && writer->Commit() && files.End(step, true);
            return wrote;
        };
        job.Input(MakeGathers({.Records = 1, .Traces = 3, .Samples = 10}, [](auto&, double) { return 1.0; }))
            .Then(Probe::SingleThreadCode);
        RequireCompleted(job.Run());
        ASSERT_TRUE(wrote);
        EXPECT_EQ(SegyIndex::Check(name).State, IndexState::Current);
        EXPECT_TRUE(QFile::exists(disk + "/out.indx"));
        EXPECT_TRUE(Hidden(disk).isEmpty()) << Hidden(disk).join(' ').toStdString();
    }
}
