// The real job runner, in a program of its own, killed at each call with which a job that writes two cards
// with their backups, the dataset it passes on and a new dataset puts them in place: each output is then
// as before the job or as the job made it, and once the next job has run, every one is as before or every
// one is new, with nothing of the killed job left beside them.
#include "base/JobCommit.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/statics/SbSCResidualStatics.h"
#include "support/cards/StaticsSurvey.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/kill_at_call/KillingEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <csignal>
#include <map>

using testing::HasSubstr;

namespace {

constexpr int PatienceMs = 300'000;

const QStringList Outputs{"Auxiliary/sources.txt",     "Auxiliary/receivers.txt",
                          "Auxiliary/sources.txt.bak", "Auxiliary/receivers.txt.bak",
                          "Seismic/gathers.sgy",       "Seismic/gathers.indx",
                          "Seismic/copy.sgy",          "Seismic/copy.indx"};

/// Files by name, with their bytes.
using Files = std::map<QString, QByteArray>;

/// One run of the job runner's program.
struct Exit
{
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int Code = -1; ///< The signal, for a crash.
    QString Printed;

    /// The last lines printed, which say how the job ended.
    std::string Tail() const
    {
        const QStringList lines = Printed.trimmed().split('\n');
        return lines.mid(std::max(0, static_cast<int>(lines.size()) - 6)).join('\n').toStdString();
    }
};

QString Built(const QString& name) { return QCoreApplication::applicationDirPath() + '/' + name; }

class KilledJob : public testing::Test
{
protected:
    StaticsLine Line;
    TestJob Job{SurveyType::TwoD, &StaticsLine::Describe};

    void SetUp() override { SaveDataset(Job.Project, "cmp.sgy", Line.CmpGathers()); }

    /// The residual statics of the window from `windowStart`, its cards linked, its gathers written over
    /// the earlier ones and, unless `copies` is false, into a new dataset too, on a branch.
    QString ResidualFlow(const QString& name, double windowStart, bool copies)
    {
        Job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "cmp.sgy"}})
            .Then<SbSCResidualStatics>({{"WindowStart", windowStart}, {"WindowStop", 1200}});
        LinkStationCards(Job);
        Job.Flow.Then<SbSeismicFile>({{"FileName", "gathers.sgy"}});
        if (copies)
            Job.Flow.From(1).Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
        return Job.SaveFlow(name);
    }
    /// A job that reads the gathers and writes none of the outputs.
    QString ReadingFlow()
    {
        Job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "gathers.sgy"}})
            .Then<SbSeismicFile>({{"FileName", "other.sgy"}});
        return Job.SaveFlow("read.xml");
    }

    /// Runs `flow` on one worker, killed at call `killAt` on the project's files (0: not killed); each
    /// call counted is noted in `log` where it is given.
    Exit Run(const QString& flow, int killAt = 0, const QString& log = {})
    {
        QProcess process;
        process.setProcessEnvironment(KillingEnvironment(Job.Project.Path(""), killAt, log));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Built("run_flow"), {Job.Project.Root(), TemporaryProject::Name, "1", flow});
        Exit exit;
        if (!process.waitForFinished(PatienceMs)) {
            process.kill();
            process.waitForFinished();
            exit.Printed = "did not end";
            return exit;
        }
        exit.Status = process.exitStatus();
        exit.Code = process.exitCode();
        exit.Printed = QString::fromUtf8(process.readAll());
        return exit;
    }

    /// The outputs that are there, an index's bytes without the stamp of its data.
    Files Outputs() const
    {
        Files files;
        for (const QString& name : ::Outputs) {
            if (QFileInfo::exists(Job.Project.Path(name)))
                files[name] =
                    name.endsWith(".indx") ? ComparableIndex(Job.Project.Read(name)) : Job.Project.Read(name);
        }
        return files;
    }
    /// The hidden files anywhere in the project: part files, records, locks.
    QStringList Hidden() const
    {
        QStringList hidden;
        QDirIterator files(Job.Project.Path(""), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            if (file.fileName().startsWith('.'))
                hidden << QDir(Job.Project.Path("")).relativeFilePath(file.filePath());
        }
        hidden.sort();
        return hidden;
    }

    /// Copies the whole installation, every file's times kept, so that an index's stamp still fits its
    /// data when the copy is put back.
    void Keep(const QString& copy) const
    {
        ASSERT_EQ(QProcess::execute("cp", {"-a", Job.Project.Root() + "/.", copy}), 0);
    }
    void PutBack(const QString& copy) const
    {
        QDir root(Job.Project.Root());
        for (const QString& entry : root.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QFileInfo info(root.filePath(entry));
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        ASSERT_EQ(QProcess::execute("cp", {"-a", copy + "/.", Job.Project.Root()}), 0);
    }
};

/// The last line that a job prints as it ends.
QString Ending(const QString& printed) { return printed.trimmed().split('\n').last(); }

/// The counted calls of a run, in order: each one's kind and path.
QStringList Calls(const QString& log)
{
    return QString::fromUtf8(ReadFileBytes(log)).split('\n', Qt::SkipEmptyParts);
}

/// The calls, counted from 1, at which a kill cuts the putting in place short: every rename and removal,
/// every sync among them, the close that follows a sync of a folder, and the last call of all.
std::vector<int> PlacingCalls(const QStringList& calls)
{
    const auto is = [&](int call, const char* kind) { return calls[call].startsWith(QString(kind) + ' '); };
    const auto placing = [&](int call) { return is(call, "rename") || is(call, "unlink"); };
    int first = -1, last = -1;
    for (int call = 0; call < calls.size(); ++call) {
        if (placing(call)) {
            first = first < 0 ? call : first;
            last = call;
        }
    }
    std::vector<int> chosen;
    for (int call = std::max(first, 0); call <= last; ++call) {
        const bool afterFolderSync =
            call > 0 && is(call, "close") && is(call - 1, "fsync") && !calls[call - 1].contains("/.");
        if (placing(call) || is(call, "fsync") || afterFolderSync)
            chosen.push_back(call + 1);
    }
    if (!calls.isEmpty() && (chosen.empty() || chosen.back() != calls.size()))
        chosen.push_back(static_cast<int>(calls.size()));
    return chosen;
}

} // namespace

TEST_F(KilledJob, KilledAtAnyCallThatPutsItsOutputsInPlaceAJobLeavesThemAllOldOrTheNextJobMakesThemAllNew)
{
    if (const char* why = WhyTheKillToolCannotRun())
        GTEST_SKIP() << why;
    // The earlier cards, with backups of other cards, and gathers; no copy yet.
    for (const double windowStart : {1000, 800}) {
        const Exit earlier = Run(ResidualFlow("earlier.xml", windowStart, false));
        ASSERT_EQ(earlier.Code, 0) << earlier.Tail();
    }
    const QString flow = ResidualFlow("residual.xml", 1000, true);
    const QString reader = ReadingFlow();
    const QTemporaryDir kept;
    Keep(kept.path());
    const Files old = Outputs();
    ASSERT_EQ(old.count("Seismic/copy.sgy"), 0U);

    // A clean run, its calls counted, and the next job after it.
    const QTemporaryDir logs;
    const QString log = logs.filePath("calls.txt");
    const Exit clean = Run(flow, 0, log);
    ASSERT_EQ(clean.Status, QProcess::NormalExit);
    ASSERT_EQ(clean.Code, 0) << clean.Tail();
    const Files renewed = Outputs();
    ASSERT_EQ(renewed.size(), ::Outputs.size());
    for (const char* name : {"Auxiliary/sources.txt", "Auxiliary/receivers.txt", "Auxiliary/sources.txt.bak"})
        ASSERT_NE(old.at(name), renewed.at(name)) << name;
    const Exit cleanNext = Run(reader);
    ASSERT_EQ(cleanNext.Code, 0) << cleanNext.Tail();
    const QStringList cleanHidden = Hidden();
    const std::vector<int> kills = PlacingCalls(Calls(log));
    ASSERT_GE(kills.size(), 10U);

    for (const int killAt : kills) {
        SCOPED_TRACE(testing::Message() << "killed at call " << killAt);
        PutBack(kept.path());
        const Exit killed = Run(flow, killAt);
        EXPECT_EQ(killed.Status, QProcess::CrashExit);
        EXPECT_EQ(killed.Code, SIGKILL) << killed.Tail();
        // Each output on its own is as it was or as the job made it.
        const Files left = Outputs();
        for (const auto& [name, bytes] : left) {
            EXPECT_TRUE((old.count(name) && bytes == old.at(name)) || bytes == renewed.at(name))
                << name.toStdString() << " is neither the earlier one nor the new one";
        }
        const QStringList hidden = Hidden();
        const bool recorded = std::any_of(hidden.begin(), hidden.end(),
                                          [](const QString& name) { return JobCommit::IsRecordName(name); });

        // A job that reads one of them finishes the commit first, and says so.
        const Exit next = Run(reader);
        EXPECT_EQ(next.Code, 0) << next.Tail();
        EXPECT_EQ(Ending(next.Printed), Ending(cleanNext.Printed));
        const Files after = Outputs();
        EXPECT_TRUE(after == old || after == renewed) << "a mix of the earlier outputs and the new ones";
        if (recorded) {
            EXPECT_THAT(next.Printed.toStdString(), HasSubstr("they are put in place now"));
            EXPECT_EQ(after, renewed);
        }

        // The next writer of them leaves nothing of the killed job.
        const Exit again = Run(flow);
        EXPECT_EQ(again.Code, 0) << again.Tail();
        EXPECT_EQ(Ending(again.Printed), Ending(clean.Printed));
        EXPECT_EQ(Hidden(), cleanHidden);
    }
}
