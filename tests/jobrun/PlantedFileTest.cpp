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
#include "steps/fieldinput/SbRealTimeInput.h"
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
#include <QtEndian>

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
/// A job refuses what it cannot write within this of its start.
constexpr qint64 RefuseWithinMs = 10'000;
#else
constexpr qint64 StopWithinMs = 2'000;
constexpr qint64 RefuseWithinMs = 1'000;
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

/// The draws of a test, from the run's seed, which it prints and records so that a run can be repeated.
std::mt19937 DrawsOfTheRun()
{
    const quint32 seed = SeedOfTheRun();
    std::cout << "[ seed     ] STEPBOARD_TEST_SEED=" << seed << std::endl;
    testing::Test::RecordProperty("seed", std::to_string(seed));
    return std::mt19937(seed);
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

    /// Those of the names that `kept` keeps.
    std::vector<Companion> CompanionsWhere(const std::function<bool(const Companion&)>& kept) const
    {
        std::vector<Companion> companions;
        std::ranges::copy_if(Companions(), std::back_inserter(companions), kept);
        return companions;
    }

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

    void Start(QProcess& process, const QString& flow, const QString& threads = "2") const
    {
        const QFileInfo root(job.Project.Root());
        process.setWorkingDirectory(root.path());
        process.start(Built("run_flow"), {root.fileName(), TemporaryProject::Name, threads, flow});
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
        ExpectNothingWrittenOutside(victimWritten, printed);
        return stops ? Outcome::Stopped : code == 0 ? Outcome::Ran : Outcome::Refused;
    }

    /// The bytes of a record of d.sgy's geometry, six traces of 100 samples.
    static constexpr qint64 RecordBytes = 6 * (240 + 100 * 4);

    /// Field file `number`, a shot of d.sgy's geometry as a recorder writes it into the watched folder, with
    /// samples of its own.
    void PutFieldFile(int number) const
    {
        QByteArray shot = data.left(3600) + data.mid(3600, RecordBytes);
        for (qint64 trace = 3600; trace < shot.size(); trace += 240 + 100 * 4) {
            qToBigEndian<qint32>(number, shot.data() + trace + 8);
            for (qint64 at = trace + 240; at < trace + 240 + 100 * 4; at += 4)
                qToBigEndian<float>(float(number * 1000 + (at - trace)), shot.data() + at);
        }
        WriteFileBytes(Seismic(QString("Field/shot%1.sgy").arg(number)), shot);
    }

    /// The records after `from` in `bytes`: whole, each of a field file that was put, its samples as put.
    static bool HoldsWholeShotsFrom(const QByteArray& bytes, qint64 from, const std::vector<int>& put)
    {
        if (bytes.size() < from || (bytes.size() - from) % RecordBytes != 0)
            return false;
        for (qint64 trace = from; trace < bytes.size(); trace += 240 + 100 * 4) {
            const int number = qFromBigEndian<qint32>(bytes.constData() + trace + 8);
            if (std::ranges::find(put, number) == put.end())
                return false;
            for (qint64 at = trace + 240; at < trace + 240 + 100 * 4; at += 4)
                if (qFromBigEndian<float>(bytes.constData() + at) != float(number * 1000 + (at - trace)))
                    return false;
        }
        return true;
    }

    /// The file outside the project is as it was, and nothing else came beside it.
    void ExpectNothingWrittenOutside(const timespec& victimWritten, const std::string& printed) const
    {
        EXPECT_EQ(ReadFileBytes(Outside("victim.txt")), victim) << printed;
        const timespec victimNow = ChangedAt(Outside("victim.txt"));
        EXPECT_TRUE(victimNow.tv_sec == victimWritten.tv_sec && victimNow.tv_nsec == victimWritten.tv_nsec)
            << "the file outside the project was written:\n"
            << printed;
        EXPECT_EQ(
            QDir(Outside()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"victim.txt"});
    }

    /// The project as it was made, without its dataset where the real-time input makes it afresh, and with
    /// an empty folder of field files to watch.
    void ReadyTheAcquisition(bool fresh)
    {
        Restore();
        if (fresh) {
            Clear(Seismic("d.sgy"));
            Clear(Seismic("d.indx"));
        }
        QDir(Seismic("Field")).removeRecursively();
        QDir().mkpath(Seismic("Field"));
    }

    /// The real-time input over the watched folder, appending its shots to d.sgy or, where `fresh`, making
    /// d.sgy anew, meets what is planted at a name beside it, before it starts or while it runs. Once its
    /// shots are in, or after a while where they do not come, it is stopped. It refuses at once naming the
    /// file and its kind, or acquires; it ends within the bound of the stop, the dataset keeps every byte
    /// it had and holds only whole shots after them, and nothing outside is written.
    Outcome Acquire(const Companion& companion, Plant plant, bool fresh, bool swapped, std::mt19937& random)
    {
        SCOPED_TRACE(testing::Message()
                     << companion.Name << " as " << PlantName(plant)
                     << (swapped ? ", swapped in while " : " before ") << "the real-time input "
                     << (fresh ? "makes" : "appends to") << " the dataset");
        ReadyTheAcquisition(fresh);
        const std::vector<int> shots{201, 202};
        for (const int shot : shots)
            PutFieldFile(shot);
        QDir(Outside()).removeRecursively();
        QDir().mkpath(Outside());
        WriteFileBytes(Outside("victim.txt"), victim);
        const timespec victimWritten = ChangedAt(Outside("victim.txt"));
        if (!swapped && !Put(plant, companion, random)) {
            EXPECT_EQ(plant, Plant::Device);
            return Outcome::NotMade;
        }
        const QString flow = LiveFlow(fresh);
        QProcess process;
        QElapsedTimer clock;
        Start(process, flow, "1");
        clock.start();
        if (swapped) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution(0, 300)(random)));
            static_cast<void>(Put(plant, companion, random));
        }
        const qint64 whole = (fresh ? 3600 : data.size()) + qint64(shots.size()) * RecordBytes;
        while (process.state() == QProcess::Running && QFileInfo(Seismic("d.sgy")).size() < whole &&
               clock.elapsed() < PatienceMs)
            process.waitForFinished(20);
        const bool refused = process.state() != QProcess::Running;
        qint64 stoppedAfter = 0;
        if (!refused) {
            // Its last commit of them lands a moment after the data.
            process.waitForFinished(300);
            QElapsedTimer sinceStop;
            sinceStop.start();
            ::kill(pid_t(process.processId()), SIGTERM);
            EXPECT_TRUE(process.waitForFinished(int(StopWithinMs)))
                << "the real-time input outlives its stop";
            stoppedAfter = sinceStop.elapsed();
            if (process.state() == QProcess::Running) {
                process.kill();
                process.waitForFinished(PatienceMs);
            }
        }
        const std::string printed = process.readAllStandardOutput().toStdString();
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        EXPECT_TRUE(code == 0 || code == 1) << "ended by a signal or a crash:\n" << printed;
        EXPECT_LT(stoppedAfter, StopWithinMs) << printed;
        if (refused) {
            EXPECT_EQ(code, 1) << "the acquisition ended by itself:\n" << printed;
            if (!swapped) {
                EXPECT_THAT(printed, HasSubstr(QFileInfo(companion.Path).fileName().toStdString()));
                const bool readThroughAHardLink =
                    plant == Plant::HardLink && QFileInfo(companion.Path).fileName().contains(".indx");
                if (const char* kindWords = KindWords(plant); kindWords && !readThroughAHardLink) {
                    EXPECT_THAT(printed, HasSubstr(kindWords));
                }
            }
        }
        const QByteArray now = QFileInfo::exists(Seismic("d.sgy")) ? job.Project.Read("Seismic/d.sgy") : "";
        if (fresh) {
            EXPECT_TRUE(now.isEmpty() || HoldsWholeShotsFrom(now, 3600, shots))
                << "the new dataset holds more than whole shots:\n"
                << printed;
        } else {
            EXPECT_TRUE(now.startsWith(data) && HoldsWholeShotsFrom(now, data.size(), shots))
                << "the dataset lost bytes or holds part of a shot:\n"
                << printed;
        }
        const bool spoilsTheIndexAfter = swapped && companion.Path == Seismic("d.indx");
        if (code == 0 && !spoilsTheIndexAfter) {
            EXPECT_THAT(printed, Not(HasSubstr("*** Error"))) << "a run that succeeds says no error";
            EXPECT_EQ(now.size(), whole) << "a run that succeeds acquired every shot:\n" << printed;
            EXPECT_EQ(SegyIndex::Check(Seismic("d.sgy")).State, IndexState::Current)
                << "the dataset is left without its index:\n"
                << printed;
        }
        ExpectNothingWrittenOutside(victimWritten, printed);
        return refused ? Outcome::Refused : Outcome::Ran;
    }

    /// The real-time input started on an empty watched folder, with `plant` at the companion's name, or
    /// with nothing planted: it refuses within RefuseWithinMs naming the file and its kind, or waits, and
    /// then acquires the shots dropped into the folder later. A refusal once they come is one that came too
    /// late.
    void AcquireLater(const Companion* companion, Plant plant, bool fresh, std::mt19937& random)
    {
        SCOPED_TRACE(testing::Message()
                     << (companion ? companion->Name : "nothing") << " as " << PlantName(plant)
                     << " before the real-time input " << (fresh ? "makes" : "appends to") << " the dataset");
        ReadyTheAcquisition(fresh);
        QDir(Outside()).removeRecursively();
        QDir().mkpath(Outside());
        WriteFileBytes(Outside("victim.txt"), victim);
        const timespec victimWritten = ChangedAt(Outside("victim.txt"));
        if (companion && !Put(plant, *companion, random)) {
            EXPECT_EQ(plant, Plant::Device);
            return;
        }
        QProcess process;
        QElapsedTimer clock;
        Start(process, LiveFlow(fresh), "1");
        clock.start();
        const bool refused = process.waitForFinished(int(RefuseWithinMs));
        const std::vector<int> shots{301, 302};
        const qint64 whole = (fresh ? 3600 : data.size()) + qint64(shots.size()) * RecordBytes;
        if (!refused) {
            for (const int shot : shots)
                PutFieldFile(shot);
            while (process.state() == QProcess::Running && QFileInfo(Seismic("d.sgy")).size() < whole &&
                   clock.elapsed() < PatienceMs)
                process.waitForFinished(20);
            EXPECT_EQ(process.state(), QProcess::Running)
                << "the job refused once the first shot came, not at its start:\n"
                << process.readAllStandardOutput().toStdString();
            if (process.state() == QProcess::Running) {
                process.waitForFinished(300);
                ::kill(pid_t(process.processId()), SIGTERM);
                EXPECT_TRUE(process.waitForFinished(int(StopWithinMs)))
                    << "the real-time input outlives its stop";
            }
            if (process.state() == QProcess::Running) {
                process.kill();
                process.waitForFinished(PatienceMs);
            }
        }
        const std::string printed = process.readAllStandardOutput().toStdString();
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (refused) {
            EXPECT_EQ(code, 1) << "the acquisition ended by itself:\n" << printed;
            ASSERT_NE(companion, nullptr) << "a sound job refused:\n" << printed;
            EXPECT_THAT(printed, HasSubstr(QFileInfo(companion->Path).fileName().toStdString()));
            const bool readThroughAHardLink =
                plant == Plant::HardLink && QFileInfo(companion->Path).fileName().contains(".indx");
            if (const char* kindWords = KindWords(plant); kindWords && !readThroughAHardLink) {
                EXPECT_THAT(printed, HasSubstr(kindWords));
            }
        } else {
            EXPECT_EQ(code, 0) << printed;
            EXPECT_THAT(printed, Not(HasSubstr("*** Error"))) << "a run that succeeds says no error";
        }
        const QByteArray now = QFileInfo::exists(Seismic("d.sgy")) ? job.Project.Read("Seismic/d.sgy") : "";
        if (fresh) {
            EXPECT_TRUE(refused || HoldsWholeShotsFrom(now, 3600, shots)) << printed;
        } else {
            EXPECT_TRUE(now.startsWith(data) && HoldsWholeShotsFrom(now, data.size(), shots))
                << "the dataset lost bytes or holds part of a shot:\n"
                << printed;
        }
        if (!refused) {
            EXPECT_EQ(now.size(), whole) << "a run that succeeds acquired every shot:\n" << printed;
            EXPECT_EQ(SegyIndex::Check(Seismic("d.sgy")).State, IndexState::Current) << printed;
        }
        ExpectNothingWrittenOutside(victimWritten, printed);
    }

    QString LiveFlow(bool fresh)
    {
        job.NewFlow()
            .Then<SbRealTimeInput>({{"Directory", "$$PROJECT$$/Field"}, {"DataFormat", 7}})
            .Then<SbSeismicFile>({{"FileName", "d.sgy"}, {"AppendOutput", !fresh}});
        return job.SaveFlow(fresh ? "planted-live-new.xml" : "planted-live.xml");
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
    std::mt19937 random = DrawsOfTheRun();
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
    std::mt19937 random = DrawsOfTheRun();
    const QString flow = Flow(Job::Port);
    std::vector<Companion> besideTheDataset = CompanionsWhere(
        [this](const Companion& companion) { return companion.Path.startsWith(Seismic("")); });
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

// The real-time input, appending what comes into its folder to the dataset or making it anew, with every kind
// of thing at every name beside the dataset, planted before it starts or swapped in while it acquires: it
// acquires every shot or refuses at once naming the file and its kind, a stop ends it within the bound, the
// dataset keeps every byte and holds only whole shots after them, and nothing outside is written.
TEST_F(PlantedFile, TheRealTimeInputMeetsEveryKindOfFileAtEveryNameBesideItsDataset)
{
    std::mt19937 random = DrawsOfTheRun();
    // The dataset's own files and the project's commit files: the report's are no concern of this job.
    const std::vector<Companion> besideTheDataset = CompanionsWhere([this](const Companion& companion) {
        return !companion.Path.startsWith(job.Project.Path("Report"));
    });
    ASSERT_EQ(besideTheDataset.size(), 9U);
    // The folder's files settle for two seconds before the input takes one, so each run takes that long:
    // every name meets one kind and every kind one name, in a pairing that the seed draws, so that runs
    // with their seeds go through the whole table.
    const size_t offset = std::uniform_int_distribution<size_t>(0, std::size(Plants) - 1)(random);
    std::map<Outcome, int> outcomes;
    for (size_t each = 0; each < besideTheDataset.size(); ++each) {
        const Plant plant = Plants[(each + offset) % std::size(Plants)];
        const bool fresh = std::uniform_int_distribution(0, 2)(random) == 0;
        ++outcomes[Acquire(besideTheDataset[each], plant, fresh, false, random)];
    }
    for (int swap = 0; swap < 3; ++swap) {
        const Companion& companion =
            besideTheDataset[std::uniform_int_distribution<size_t>(0, besideTheDataset.size() - 1)(random)];
        const Plant plant = Plants[std::uniform_int_distribution<size_t>(0, std::size(Plants) - 1)(random)];
        ++outcomes[Acquire(companion, plant, swap == 0, true, random)];
    }
    std::cout << "[ drawn    ] " << outcomes[Outcome::Ran] << " acquired, " << outcomes[Outcome::Refused]
              << " refused" << std::endl;
    EXPECT_GT(outcomes[Outcome::Ran], 0);
    EXPECT_GT(outcomes[Outcome::Refused], 0);
    Restore();
}

// The real-time input's first shot may come hours after the crew starts the job: what stands at the names
// beside its dataset is refused at the start, while the watched folder is still empty, naming the file and
// what it is. A sound job waits, and acquires the shots that come later, onto the dataset or into a new one.
TEST_F(PlantedFile, TheRealTimeInputRefusesWhatStandsBesideItsDatasetAtItsStartBeforeAnyShot)
{
    std::mt19937 random = DrawsOfTheRun();
    std::vector<Companion> besideTheDataset = CompanionsWhere(
        [this](const Companion& companion) { return companion.Path.startsWith(Seismic("")); });
    ASSERT_EQ(besideTheDataset.size(), 7U);
    // What is no file of the program's own: each name meets one of these kinds, in a pairing that the seed
    // draws, appending or making the dataset anew.
    constexpr Plant odd[] = {Plant::Pipe, Plant::Device, Plant::Folder, Plant::SymbolicLink, Plant::HardLink};
    const size_t offset = std::uniform_int_distribution<size_t>(0, std::size(odd) - 1)(random);
    for (size_t each = 0; each < besideTheDataset.size(); ++each)
        AcquireLater(&besideTheDataset[each], odd[(each + offset) % std::size(odd)], each % 2 == 0, random);
    AcquireLater(nullptr, Plant::Forged, false, random);
    AcquireLater(nullptr, Plant::Forged, true, random);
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
    // The lock is never let go: the stop alone ends the wait.
    ::kill(pid_t(waiting.processId()), SIGTERM);
    ASSERT_TRUE(waiting.waitForFinished(PatienceMs)) << "the wait outlived its stop";
    const std::string printed = waiting.readAllStandardOutput().toStdString();
    EXPECT_EQ(waiting.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(waiting.exitCode(), 1) << printed;
    EXPECT_THAT(printed, testing::EndsWith("Processing stopped\n"));
    EXPECT_THAT(printed, Not(HasSubstr(" Processing record ")));
    EXPECT_FALSE(QFileInfo::exists(Seismic("copy.sgy")));
    EXPECT_EQ(job.Project.Read("Seismic/d.sgy"), data);
}
