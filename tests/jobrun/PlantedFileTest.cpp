// The files that the program itself names beside a dataset, a report or a project (an append's journal and
// its kept index, a lock, an index and its backup, a temporary file, a commit's record and lock) lie where
// every colleague on the project can write. Something planted at one of those names, before a job or while it
// runs, of every kind (forged or random contents, an empty file, a pipe, a device, a folder, a symbolic and a
// hard link to a file outside the tree), with every kind of job on the dataset: the job runs right, or
// refuses at once naming the file and what it is. No dataset loses a byte, nothing outside the project is
// written, and no job outlives a stop by 2 s. The combinations are drawn from a seed that each run prints;
// STEPBOARD_TEST_SEED draws a run's combinations again.
#include "base/FileWriting.h"
#include "steps/editing/SbDatasetMath.h"
#include "steps/quality/SbSignal2NoiseAttribute.h"
#include "steps/quality/SbTraceAnalysisReport.h"
#include "steps/seismicfile/SbSegyExport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "voklib/segy/SegyIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <random>
#include <thread>
#include <unistd.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int PatienceMs = 60'000;
/// A stop ends every job within this, whatever it waits on; under a sanitizer all takes far longer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr qint64 StopWithinMs = 20'000;
#else
constexpr qint64 StopWithinMs = 2'000;
#endif

/// What a colleague can put at a name.
enum class Plant { Forged, Random, Empty, Pipe, Device, Folder, SymbolicLink, HardLink };
constexpr Plant Plants[] = {Plant::Forged, Plant::Random, Plant::Empty,        Plant::Pipe,
                            Plant::Device, Plant::Folder, Plant::SymbolicLink, Plant::HardLink};

const char* PlantName(Plant plant)
{
    switch (plant) {
    case Plant::Forged: return "forged contents";
    case Plant::Random: return "random bytes";
    case Plant::Empty: return "an empty file";
    case Plant::Pipe: return "a pipe";
    case Plant::Device: return "a device";
    case Plant::Folder: return "a folder";
    case Plant::SymbolicLink: return "a symbolic link outside";
    case Plant::HardLink: return "a hard link outside";
    }
    return "";
}

/// How a refusal names what stands there, where it is no regular file of its own.
const char* KindWords(Plant plant)
{
    switch (plant) {
    case Plant::Pipe: return "pipe (FIFO)";
    case Plant::Device: return "device";
    case Plant::Folder: return "folder";
    case Plant::SymbolicLink: return "symbolic link";
    case Plant::HardLink: return "hard link";
    default: return nullptr;
    }
}

/// The jobs that meet a planted file. Port reads the dataset on a step's port, beside another input.
enum class Job { Read, Write, Append, Export, Report, Port };
constexpr Job Jobs[] = {Job::Read, Job::Write, Job::Append, Job::Export, Job::Report, Job::Port};

const char* JobName(Job job)
{
    switch (job) {
    case Job::Read: return "a read";
    case Job::Write: return "an overwrite";
    case Job::Append: return "an append";
    case Job::Export: return "an export";
    case Job::Report: return "a report";
    case Job::Port: return "a read on a port";
    }
    return "";
}

/// A file that the program names, relative to the project, and what a forger would put there.
struct Companion
{
    const char* Name;
    QString Path;
    QByteArray Forged;
};

quint32 SeedOfTheRun()
{
    if (const QByteArray given = qgetenv("STEPBOARD_TEST_SEED"); !given.isEmpty())
        return given.toUInt();
    return std::random_device()();
}

class PlantedFile : public testing::Test
{
protected:
    PlantedFile()
    {
        SaveDataset(job.Project, "d.sgy",
                    MakeGathers({.Records = 4, .Traces = 6, .Samples = 100},
                                [](const TraceHeaderValues& header, double time) {
                                    return Noise(header.FieldFile, header.Channel, time);
                                }));
        SaveDataset(job.Project, "in.sgy",
                    MakeGathers({.Records = 3, .Traces = 6, .Samples = 100},
                                [](const TraceHeaderValues& header, double time) {
                                    return Noise(header.FieldFile + 9, header.Channel, time);
                                }));
        // The input of a job that reads d.sgy on a port: records of the same geometry.
        SaveDataset(job.Project, "beside.sgy",
                    MakeGathers({.Records = 4, .Traces = 6, .Samples = 100},
                                [](const TraceHeaderValues& header, double time) {
                                    return Noise(header.FieldFile + 20, header.Channel, time);
                                }));
        QDir().mkpath(Outside());
        QDir().mkpath(job.Project.Path("Report"));
        WriteFileBytes(Outside("victim.txt"), QByteArray(100, 'v'));
        data = job.Project.Read("Seismic/d.sgy");
        index = job.Project.Read("Seismic/d.indx");
        victim = ReadFileBytes(Outside("victim.txt"));
        incoming = job.Project.Read("Seismic/in.sgy");
        struct stat status
        {};
        ::stat(QFile::encodeName(Seismic("d.sgy")).constData(), &status);
        dataTime = status.st_mtim;
    }

    static QString Built(const QString& name) { return QCoreApplication::applicationDirPath() + '/' + name; }
    /// A folder of the scratch tree outside the project.
    QString Outside(const QString& name = {}) const { return job.Project.Root() + "/outside/" + name; }
    QString Seismic(const QString& name) const { return job.Project.Path("Seismic/" + name); }

    std::vector<Companion> Companions() const
    {
        const QString journal = SegyIndex::JournalPath(Seismic("d.sgy"));
        return {
            {"the journal", journal, "3840 0\n"},
            {"the journal's kept index", SegyIndex::EarlierIndexPath(Seismic("d.sgy")), index.left(4000)},
            {"the dataset's lock", Seismic(".d.sgy.lock"), "99999 writing\n"},
            {"the index", Seismic("d.indx"), index.left(index.size() / 2)},
            {"the index's backup", Seismic("d.indxbak"), index},
            {"a temporary file", Seismic(".d.sgy.sbtmp-planted.part"), data.left(3600)},
            {"the temporary file of the index", Seismic(".d.indx.sbtmp-planted.part"), index},
            {"a commit's record", job.Project.Path(".sbcommit-planted.txt"),
             "StepBoard outputs to put in place 1\nremove " + QFile::encodeName(Outside("victim.txt")) +
                 '\n'},
            {"the commit lock", job.Project.Path(".sbcommit.lock"), ""},
            {"the report's lock", job.Project.Path("Report/.r.txt.lock"), "99999 writing\n"},
            {"the report's temporary file", job.Project.Path("Report/.r.txt.sbtmp-planted.part"), "r"},
        };
    }

    /// Puts `plant` at the path, through a name beside it renamed over it, so that it takes the place of
    /// whatever stands there at one stroke; false where the system refuses a device node to this user.
    bool Put(Plant plant, const Companion& companion, std::mt19937& random)
    {
        const QString path = companion.Path;
        const QString beside = QFileInfo(path).dir().filePath("planting-" + QFileInfo(path).fileName());
        const QByteArray name = QFile::encodeName(beside);
        bool made = true;
        switch (plant) {
        case Plant::Forged: WriteFileBytes(beside, companion.Forged); break;
        case Plant::Random: {
            QByteArray bytes(std::uniform_int_distribution(1, 5000)(random), '\0');
            for (char& byte : bytes)
                byte = char(random());
            WriteFileBytes(beside, bytes);
            break;
        }
        case Plant::Empty: WriteFileBytes(beside, {}); break;
        case Plant::Pipe: made = ::mkfifo(name.constData(), 0666) == 0; break;
        case Plant::Device: made = ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; break;
        case Plant::Folder: made = QDir().mkpath(beside); break;
        case Plant::SymbolicLink: made = QFile::link(Outside("victim.txt"), beside); break;
        case Plant::HardLink:
            made = ::link(QFile::encodeName(Outside("victim.txt")).constData(), name.constData()) == 0;
            break;
        }
        if (!made)
            return false;
        // A folder takes no other thing's place by a rename, nor is one taken by it.
        if (plant == Plant::Folder || (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()))
            Clear(path);
        return ::rename(name.constData(), QFile::encodeName(path).constData()) == 0;
    }

    static void Clear(const QString& path)
    {
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            ::unlink(QFile::encodeName(path).constData());
    }

    /// The project as it was made: the dataset and its index, and no file of a job beside them.
    void Restore()
    {
        for (const QString& folder : {Seismic(""), job.Project.Path(""), job.Project.Path("Report")})
            for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot))
                if (name.startsWith('.') || name.startsWith("planting-") || name == "copy.sgy" ||
                    name == "copy.indx" || name == "e.sgy" || name == "e.indx" || name == "r.txt")
                    Clear(QDir(folder).filePath(name));
        for (const char* name : {"d.indxbak", "d.indx", "d.sgy"})
            Clear(Seismic(name));
        WriteFileBytes(Seismic("d.sgy"), data);
        WriteFileBytes(Seismic("d.indx"), index);
        // As the index records it.
        const timespec times[2] = {dataTime, dataTime};
        ::utimensat(AT_FDCWD, QFile::encodeName(Seismic("d.sgy")).constData(), times, 0);
    }

    QString Flow(Job kind)
    {
        const auto reading = [&]() -> FlowBuilder& {
            return job.NewFlow().Then<SbSeismicFile>({{"FileName", "d.sgy"}});
        };
        switch (kind) {
        case Job::Read: reading().Then<SbSeismicFile>({{"FileName", "copy.sgy"}}); break;
        case Job::Write:
            job.NewFlow()
                .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
                .Then<SbSeismicFile>({{"FileName", "d.sgy"}});
            break;
        case Job::Append:
            job.NewFlow()
                .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
                .Then<SbSeismicFile>({{"FileName", "d.sgy"}, {"AppendOutput", true}});
            break;
        case Job::Export: reading().Then<SbSegyExport>({{"FileName", Seismic("e.sgy")}}); break;
        case Job::Report:
            reading().Then<SbTraceAnalysisReport>(
                {{"FileName", job.Project.Path("Report/r.txt")}, {"SendReportViaFtp", false}});
            break;
        case Job::Port:
            job.NewFlow()
                .Then<SbSeismicFile>({{"FileName", "beside.sgy"}})
                .Then<SbDatasetMath>()
                .Link<SbSeismicFile>({{"FileName", "d.sgy"}})
                .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
            break;
        }
        return job.SaveFlow(QString("planted-%1.xml").arg(int(kind)));
    }

    void Start(QProcess& process, const QString& flow) const
    {
        const QFileInfo root(job.Project.Root());
        process.setWorkingDirectory(root.path());
        process.start(Built("run_flow"), {root.fileName(), TemporaryProject::Name, "2", flow});
        ASSERT_TRUE(process.waitForStarted(PatienceMs));
    }

    /// What the dataset may hold after the job: as it was, or what the job makes of it where it ran.
    bool DatasetIsSound(Job kind, int code) const
    {
        const QByteArray now = job.Project.Read("Seismic/d.sgy");
        if (now == data)
            return true;
        if (code != 0)
            return false;
        if (kind == Job::Write)
            return now == incoming;
        return kind == Job::Append && now.size() == data.size() + incoming.size() - 3600 &&
               now.startsWith(data);
    }

    /// A file planted at one of the program's names, and the job that meets it.
    struct Meeting
    {
        const Companion& Planted;
        Plant Kind;
        Job Meets;
        bool Swapped = false; ///< Put in place while the job runs, rather than before it.
        bool Stops = false;   ///< The job is stopped StopAtMs after it first speaks.
        int StopAtMs = 0;
    };
    enum class Outcome { Ran, Refused, Stopped, NotMade };

    static timespec ChangedAt(const QString& path)
    {
        struct stat status
        {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return status.st_mtim;
    }

    /// Runs `flow`, one of Meets' kind, with what the meeting plants: the job runs right or refuses at once
    /// naming the file and what it is, outlives no stop by the bound, loses no byte of the dataset and writes
    /// nothing outside.
    Outcome Meet(const Meeting& meeting, const QString& flow, std::mt19937& random)
    {
        const Companion& companion = meeting.Planted;
        const Plant plant = meeting.Kind;
        const Job kind = meeting.Meets;
        const bool swapped = meeting.Swapped, stops = meeting.Stops;
        SCOPED_TRACE(testing::Message() << companion.Name << " as " << PlantName(plant)
                                        << (swapped ? ", swapped in while " : " before ") << JobName(kind)
                                        << (stops ? " that is stopped" : ""));
        Restore();
        QDir(Outside()).removeRecursively();
        QDir().mkpath(Outside());
        WriteFileBytes(Outside("victim.txt"), victim);
        const timespec victimWritten = ChangedAt(Outside("victim.txt"));
        if (!swapped && !Put(plant, companion, random)) {
            EXPECT_EQ(plant, Plant::Device);
            return Outcome::NotMade; // No device nodes for this user.
        }
        QProcess process;
        Start(process, flow);
        if (swapped) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution(0, 100)(random)));
            static_cast<void>(Put(plant, companion, random));
        }
        if (stops) {
            // The stop comes once the program speaks: one while it starts is the start-up's own test, and
            // under the sanitizers the start-up takes longer than these moments.
            process.waitForReadyRead(PatienceMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(meeting.StopAtMs));
            ::kill(pid_t(process.processId()), SIGTERM);
        }
        const bool ended = process.waitForFinished(stops ? int(StopWithinMs) : PatienceMs);
        EXPECT_TRUE(ended) << (stops ? "the job outlives its stop" : "the job waits on what was planted");
        if (!ended) {
            process.kill();
            process.waitForFinished(PatienceMs);
        }
        const std::string printed = process.readAllStandardOutput().toStdString();
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        EXPECT_TRUE(code == 0 || code == 1) << "ended by a signal or a crash:\n" << printed;
        // A refusal of what was planted before the job names it, and what it is.
        if (code == 1 && !swapped && !stops) {
            EXPECT_THAT(printed, HasSubstr(QFileInfo(companion.Path).fileName().toStdString()));
            // An index, read through a second name of a file that is none, is refused for what it holds.
            const bool readThroughAHardLink =
                plant == Plant::HardLink && QFileInfo(companion.Path).fileName().contains(".indx");
            if (const char* kindWords = KindWords(plant); kindWords && !readThroughAHardLink) {
                EXPECT_THAT(printed, HasSubstr(kindWords));
            }
        }
        // An index that a colleague spoils after the job is theirs to answer for.
        const bool spoilsTheIndexAfter = swapped && companion.Path == Seismic("d.indx");
        if (code == 0 && !stops && !spoilsTheIndexAfter) {
            EXPECT_THAT(printed, Not(HasSubstr("*** Error"))) << "a run that succeeds says no error";
            EXPECT_EQ(SegyIndex::Check(Seismic("d.sgy")).State, IndexState::Current)
                << "the dataset is left without its index:\n"
                << printed;
            if (kind == Job::Port) {
                EXPECT_EQ(ReadDataset(job.Project, "copy.sgy").Records.size(), 4U) << printed;
            }
        }
        EXPECT_TRUE(DatasetIsSound(kind, code)) << "the dataset lost or changed bytes:\n" << printed;
        EXPECT_EQ(ReadFileBytes(Outside("victim.txt")), victim) << printed;
        const timespec victimNow = ChangedAt(Outside("victim.txt"));
        EXPECT_TRUE(victimNow.tv_sec == victimWritten.tv_sec && victimNow.tv_nsec == victimWritten.tv_nsec)
            << "the file outside the project was written:\n"
            << printed;
        EXPECT_EQ(
            QDir(Outside()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"victim.txt"});
        return stops ? Outcome::Stopped : code == 0 ? Outcome::Ran : Outcome::Refused;
    }

    int argc = 0;
    QCoreApplication application{argc, nullptr};
    TestJob job;
    QByteArray data, index, incoming;
    QByteArray victim; ///< What the file outside the project holds.
    timespec dataTime{};
};

} // namespace

TEST_F(PlantedFile, EveryJobRunsRightOrRefusesNamingWhatStandsAtItsFilesNames)
{
    const quint32 seed = SeedOfTheRun();
    std::cout << "[ seed     ] STEPBOARD_TEST_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<Companion> companions = Companions();
    std::map<Job, QString> flows;
    for (const Job kind : Jobs)
        flows[kind] = Flow(kind);

    std::map<Outcome, int> outcomes;
    for (int draw = 0; draw < 80; ++draw) {
        const Meeting meeting{
            .Planted = companions[std::uniform_int_distribution<size_t>(0, companions.size() - 1)(random)],
            .Kind = Plants[std::uniform_int_distribution<size_t>(0, std::size(Plants) - 1)(random)],
            .Meets = Jobs[std::uniform_int_distribution<size_t>(0, std::size(Jobs) - 1)(random)],
            .Swapped = std::uniform_int_distribution(0, 3)(random) == 0,
            .Stops = std::uniform_int_distribution(0, 3)(random) == 0,
            .StopAtMs = std::uniform_int_distribution(25, 200)(random)};
        SCOPED_TRACE(testing::Message() << "draw " << draw);
        ++outcomes[Meet(meeting, flows[meeting.Meets], random)];
    }
    std::cout << "[ drawn    ] " << outcomes[Outcome::Ran] << " ran, " << outcomes[Outcome::Refused]
              << " refused, " << outcomes[Outcome::Stopped] << " stopped" << std::endl;
    Restore();
}

// The dataset on a step's port, beside the job's own input, with every kind of thing at every name that the
// program keeps beside a dataset: planted before the job, each job runs right or refuses at once naming it;
// swapped in while the job runs, and the job stopped, it ends within the bound of a stop. The dataset keeps
// every byte, and nothing outside is written.
TEST_F(PlantedFile, ADatasetOnAPortMeetsEveryKindOfFileAtEveryNameBesideIt)
{
    std::mt19937 random(SeedOfTheRun());
    const QString flow = Flow(Job::Port);
    std::vector<Companion> besideTheDataset;
    for (const Companion& companion : Companions())
        if (companion.Path.startsWith(Seismic("")))
            besideTheDataset.push_back(companion);
    ASSERT_EQ(besideTheDataset.size(), 7U);
    std::map<Outcome, int> outcomes;
    for (const Companion& companion : besideTheDataset)
        for (const Plant plant : Plants)
            ++outcomes[Meet({.Planted = companion, .Kind = plant, .Meets = Job::Port}, flow, random)];
    for (const Plant plant : Plants) {
        const Companion& companion =
            besideTheDataset[std::uniform_int_distribution<size_t>(0, besideTheDataset.size() - 1)(random)];
        ++outcomes[Meet({.Planted = companion,
                         .Kind = plant,
                         .Meets = Job::Port,
                         .Swapped = true,
                         .Stops = true,
                         .StopAtMs = std::uniform_int_distribution(25, 200)(random)},
                        flow, random)];
    }
    // The step combined the datasets where nothing stood in its way, and refused where something did.
    EXPECT_GT(outcomes[Outcome::Ran], 0);
    EXPECT_GT(outcomes[Outcome::Refused], 0);
    Restore();
}

// A report, or any file that a step writes, named as a dataset's index, its journal, its lock or a temporary
// file of it, is refused as any output is, naming it; the dataset and its index stay as they were.
TEST_F(PlantedFile, AStepsOutputNamedAsADatasetsOwnFileIsRefused)
{
    const std::vector<std::pair<const char*, QString>> names{
        {"the index", Seismic("d.indx")},
        {"the index's backup", Seismic("d.indxbak")},
        {"the journal", SegyIndex::JournalPath(Seismic("d.sgy"))},
        {"the lock", Seismic(".d.sgy.lock")},
        {"a temporary file", Seismic(".d.sgy.sbtmp-0a1b.part")},
    };
    const auto reading = [&]() -> FlowBuilder& {
        return job.NewFlow().Then<SbSeismicFile>({{"FileName", "d.sgy"}});
    };
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> writers{
        {"an S/N report",
         [&](const QString& path) {
             reading().Then<SbSignal2NoiseAttribute>({{"ReportFileName", path}});
         }},
        {"a trace analysis report",
         [&](const QString& path) {
             reading().Then<SbTraceAnalysisReport>({{"FileName", path}, {"SendReportViaFtp", false}});
         }},
        {"an export",
         [&](const QString& path) {
             reading().Then<SbSegyExport>({{"FileName", path}});
         }},
    };
    for (const auto& [what, path] : names) {
        for (const auto& [writer, lay] : writers) {
            SCOPED_TRACE(testing::Message() << writer << " named as " << what);
            Restore();
            lay(path);
            QProcess process;
            Start(process, job.SaveFlow("companion.xml"));
            ASSERT_TRUE(process.waitForFinished(PatienceMs));
            const std::string printed = process.readAllStandardOutput().toStdString();
            EXPECT_EQ(process.exitCode(), 1) << printed;
            EXPECT_THAT(printed, HasSubstr(QFileInfo(path).fileName().toStdString()));
            EXPECT_THAT(printed, HasSubstr("is named like"));
            EXPECT_EQ(job.Project.Read("Seismic/d.sgy"), data);
            EXPECT_EQ(job.Project.Read("Seismic/d.indx"), index);
        }
    }
}

// The index of a dataset that a job overwrites, made a symbolic link to a file outside while the job runs:
// the job ends with the new dataset and its own index in place of the link, the file outside as it was.
TEST_F(PlantedFile, AnIndexSwappedForALinkDuringAnOverwriteLeavesTheNewIndexInItsPlace)
{
    SaveDataset(job.Project, "large.sgy",
                MakeGathers({.Records = 60, .Traces = 48, .Samples = 500},
                            [](const TraceHeaderValues& header, double time) {
                                return Noise(header.FieldFile, header.Channel, time);
                            }));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "large.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "d.sgy"}});
    const QString flow = job.SaveFlow("overwrite.xml");
    const QByteArray victim = ReadFileBytes(Outside("victim.txt"));
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link that leads nowhere" : "a link to a file outside");
        Restore();
        QProcess process;
        Start(process, flow);
        QElapsedTimer clock;
        clock.start();
        const auto writing = [&] {
            const QStringList names =
                QDir(Seismic("")).entryList({".d.sgy.sbtmp-*"}, QDir::Files | QDir::Hidden);
            return !names.isEmpty();
        };
        while (!writing() && process.state() == QProcess::Running && clock.elapsed() < PatienceMs)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(QFile::remove(Seismic("d.indx")));
        ASSERT_TRUE(
            QFile::link(dangling ? Outside("nowhere.indx") : Outside("victim.txt"), Seismic("d.indx")));
        ASSERT_TRUE(process.waitForFinished(PatienceMs));
        const std::string printed = process.readAllStandardOutput().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << printed;
        EXPECT_THAT(printed, HasSubstr("Processing complete"));
        EXPECT_FALSE(QFileInfo(Seismic("d.indx")).isSymLink()) << printed;
        EXPECT_EQ(SegyIndex::Check(Seismic("d.sgy")).State, IndexState::Current) << printed;
        EXPECT_EQ(job.Project.Read("Seismic/d.sgy"), job.Project.Read("Seismic/large.sgy"));
        EXPECT_EQ(ReadFileBytes(Outside("victim.txt")), victim);
        EXPECT_FALSE(QFileInfo::exists(Outside("nowhere.indx")));
    }
}

// A dataset that is swapped, at one stroke each time, between its file and a pipe while jobs start, read by
// a Seismic File step and on a step's port: no job waits on the pipe, every stop ends its job, and none is
// told to wait for a job that does not exist.
TEST_F(PlantedFile, ADatasetSwappedForAPipeNeverHoldsAJob)
{
    const QString swapped = Seismic("s.sgy");
    WriteFileBytes(Seismic("s.indx"), index);
    std::atomic<bool> swapping = true;
    std::thread swapper([&] {
        for (int turn = 0; swapping; ++turn) {
            const QString beside = Seismic(".planting-s");
            if (turn % 2 == 0) {
                WriteFileBytes(beside, data);
                const timespec times[2] = {dataTime, dataTime};
                ::utimensat(AT_FDCWD, QFile::encodeName(beside).constData(), times, 0);
            } else {
                ::mkfifo(QFile::encodeName(beside).constData(), 0666);
            }
            ::rename(QFile::encodeName(beside).constData(), QFile::encodeName(swapped).constData());
            std::this_thread::sleep_for(std::chrono::microseconds(turn % 2 == 0 ? 300 : 100));
        }
    });
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "s.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    const QString read = job.SaveFlow("swapped.xml");
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "beside.sgy"}})
        .Then<SbDatasetMath>()
        .Link<SbSeismicFile>({{"FileName", "s.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "copy.sgy"}});
    const QString onAPort = job.SaveFlow("swapped-port.xml");
    for (int run = 0; run < 24; ++run) {
        const bool port = run % 4 >= 2;
        SCOPED_TRACE(testing::Message() << "run " << run << (port ? ", on a port" : ""));
        QProcess reader;
        Start(reader, port ? onAPort : read);
        const bool stops = run % 2 == 1;
        if (stops) {
            reader.waitForReadyRead(PatienceMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ::kill(pid_t(reader.processId()), SIGTERM);
        }
        const bool ended = reader.waitForFinished(stops ? int(StopWithinMs) : PatienceMs);
        EXPECT_TRUE(ended) << "the job waits on the pipe";
        if (!ended) {
            reader.kill();
            reader.waitForFinished(PatienceMs);
        }
        const std::string said = reader.readAllStandardOutput().toStdString();
        EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit) << said;
        EXPECT_THAT(said, Not(HasSubstr("Wait for that job")));
    }
    swapping = false;
    swapper.join();
}

// A job whose port reads a dataset of a commit under way (its lock held here, as by a job stalled in its
// commit) waits for it, takes no record, and a stop ends it within the bound with its stop line.
TEST_F(PlantedFile, AJobThatWaitsForTheCommitOfItsPortsDatasetObeysAStop)
{
    const QString flow = Flow(Job::Port);
    const int commit = ::open(QFile::encodeName(job.Project.Path(".sbcommit.lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(commit, 0);
    const auto closeCommit = qScopeGuard([commit] { ::close(commit); });
    ASSERT_EQ(::flock(commit, LOCK_EX), 0);
    QProcess waiting;
    Start(waiting, flow);
    EXPECT_FALSE(waiting.waitForFinished(1'000)) << waiting.readAllStandardOutput().toStdString();
    QElapsedTimer sinceStop;
    sinceStop.start();
    ::kill(pid_t(waiting.processId()), SIGTERM);
    EXPECT_TRUE(waiting.waitForFinished(PatienceMs));
    EXPECT_LT(sinceStop.elapsed(), StopWithinMs);
    const std::string printed = waiting.readAllStandardOutput().toStdString();
    EXPECT_EQ(waiting.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(waiting.exitCode(), 1) << printed;
    EXPECT_THAT(printed, testing::EndsWith("Processing stopped\n"));
    EXPECT_THAT(printed, Not(HasSubstr(" Processing record ")));
    EXPECT_FALSE(QFileInfo::exists(Seismic("copy.sgy")));
    EXPECT_EQ(job.Project.Read("Seismic/d.sgy"), data);
}
