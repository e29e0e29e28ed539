// The real run_flow on flows, project descriptions and names as an attacker or a careless colleague writes
// them, run as root as batch systems often run it: devices, pipes, folders and links wherever a step opens a
// file, plug-ins named anywhere, a project without a folder, line breaks in names. Each job is refused at
// once, naming what is wrong, or runs right; and a watch of the scratch tree finds nothing outside the
// project written, replaced or left.
#include "engine/StepFactory.h"
#include "steps/amplitude/SbApplyGain.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/editing/SbDatasetMath.h"
#include "steps/quality/SbTraceAnalysisReport.h"
#include "steps/seismicfile/SbSegyExport.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fcntl.h>
#include <functional>
#include <map>
#include <unistd.h>

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int PatienceMs = 120'000;

/// A file of the tree as a watch tells it apart: its kind and identity, and for a file its size and time.
struct Seen
{
    mode_t Kind = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Changed{};

    bool operator==(const Seen& other) const
    {
        return Kind == other.Kind && Inode == other.Inode && Size == other.Size &&
               Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
    }
};

/// Every entry under `root`, links not followed. A folder counts by its kind and identity alone, so that
/// the files in it are what is compared.
std::map<QString, Seen> Watch(const QString& root)
{
    std::map<QString, Seen> seen;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        struct stat status
        {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        const bool folder = S_ISDIR(status.st_mode);
        seen[path] = {.Kind = status.st_mode & S_IFMT,
                      .Inode = status.st_ino,
                      .Size = folder ? 0 : status.st_size,
                      .Changed = folder ? timespec{} : status.st_mtim};
    }
    return seen;
}

/// What changed between two watches: what came, went or is not as it was.
QStringList Differences(const std::map<QString, Seen>& before, const std::map<QString, Seen>& after)
{
    QStringList changed;
    for (const auto& [path, seen] : after) {
        const auto earlier = before.find(path);
        if (earlier == before.end())
            changed << "new: " + path;
        else if (!(earlier->second == seen))
            changed << "changed: " + path;
    }
    for (const auto& [path, seen] : before)
        if (!after.contains(path))
            changed << "gone: " + path;
    return changed;
}

/// What a name can lead to instead of a regular file.
enum class Odd { Device, Pipe, Folder, LinkToDevice };

const char* KindWords(Odd odd)
{
    switch (odd) {
    case Odd::Device:
    case Odd::LinkToDevice: return "is a character device, not a regular file";
    case Odd::Pipe: return "is a pipe (FIFO), not a regular file";
    case Odd::Folder: break;
    }
    return "folder";
}

const char* OddName(Odd odd)
{
    switch (odd) {
    case Odd::Device: return "a device";
    case Odd::Pipe: return "a pipe";
    case Odd::Folder: return "a folder";
    case Odd::LinkToDevice: return "a link to a device";
    }
    return "";
}

class HostileInput : public testing::Test
{
protected:
    HostileInput()
    {
        SaveDataset(job.Project, "in.sgy",
                    MakeGathers({.Records = 4, .Traces = 6, .Samples = 100},
                                [](const TraceHeaderValues& header, double time) {
                                    return Noise(header.FieldFile, header.Channel, time);
                                }));
        QDir().mkpath(Outside());
    }

    static QString Built(const QString& name) { return QCoreApplication::applicationDirPath() + '/' + name; }
    /// A folder of the scratch tree beside the installation's own, outside the project.
    QString Outside(const QString& name = {}) const { return job.Project.Root() + "/outside/" + name; }
    QString Seismic(const QString& name) const { return job.Project.Path("Seismic/" + name); }

    /// Makes `odd` at the path; false where the system refuses a device node to this user.
    static bool Make(Odd odd, const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        switch (odd) {
        case Odd::Device: return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Odd::Pipe: return ::mkfifo(name.constData(), 0666) == 0;
        case Odd::Folder: return QDir().mkpath(path);
        case Odd::LinkToDevice: return Make(Odd::Device, path + ".node") && QFile::link(path + ".node", path);
        }
        return false;
    }

    struct Ran
    {
        int Code = -1;
        std::string Printed;
    };

    /// Runs the flow to its end, on its own, as `project` (the test's own unless named).
    Ran Run(const QString& flow, const QString& project = TemporaryProject::Name)
    {
        QProcess process;
        const QFileInfo root(job.Project.Root());
        process.setWorkingDirectory(root.path());
        process.start(Built("run_flow"), {root.fileName(), project, "2", flow});
        EXPECT_TRUE(process.waitForStarted(PatienceMs));
        const bool ended = process.waitForFinished(PatienceMs);
        EXPECT_TRUE(ended) << "the job waits on " << flow.toStdString();
        if (!ended) {
            process.kill();
            process.waitForFinished(PatienceMs);
        }
        const std::string printed = process.readAllStandardOutput().toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, printed};
    }

    /// The job fails by itself, naming what it refuses, and the tree stays as it was.
    void ExpectRefused(const QString& flow, const QStringList& naming)
    {
        const std::map<QString, Seen> before = Watched();
        const Ran ran = Run(flow);
        EXPECT_EQ(ran.Code, 1) << ran.Printed;
        for (const QString& words : naming)
            EXPECT_THAT(ran.Printed, HasSubstr(words.toStdString()));
        EXPECT_THAT(ran.Printed, Not(HasSubstr("Processing complete")));
        EXPECT_THAT(Differences(before, Watched()), testing::IsEmpty()) << ran.Printed;
    }

    QString Flow(const QString& name) const { return job.SaveFlow(name); }

    /// The tree, but for the lock by which the project's jobs put their outputs in place one at a time,
    /// which stays in the project's folder.
    std::map<QString, Seen> Watched() const
    {
        std::map<QString, Seen> seen = Watch(job.Project.Root());
        seen.erase(job.Project.Path(".sbcommit.lock"));
        return seen;
    }

    int argc = 0;
    QCoreApplication application{argc, nullptr};
    TestJob job;
};

} // namespace

// A dataset, an export and a report whose name leads to a device, a pipe or a folder, in the project or
// outside it: nothing is put in its place or beside it, not even a lock, and the job does not wait on it.
TEST_F(HostileInput, AnOutputThatIsNoRegularFileIsRefusedAndLeftAsItIs)
{
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> outputs{
        {"a dataset",
         [&](const QString& path) {
             job.NewFlow()
                 .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
                 .Then<SbSeismicFile>({{"FileName", path}});
         }},
        {"an export",
         [&](const QString& path) {
             job.NewFlow()
                 .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
                 .Then<SbSegyExport>({{"FileName", path}});
         }},
        {"a report",
         [&](const QString& path) {
             job.NewFlow()
                 .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
                 .Then<SbTraceAnalysisReport>({{"FileName", path}, {"SendReportViaFtp", false}});
         }},
    };
    int made = 0;
    for (const Odd odd : {Odd::Device, Odd::Pipe, Odd::Folder, Odd::LinkToDevice}) {
        for (const auto& [output, lay] : outputs) {
            for (const bool inProject : {true, false}) {
                const QString name = QString("odd-%1-%2-%3.sgy").arg(int(odd)).arg(made).arg(inProject);
                const QString path = inProject ? Seismic(name) : Outside(name);
                SCOPED_TRACE(testing::Message() << output << " named by " << OddName(odd)
                                                << (inProject ? " in the project" : " outside it"));
                if (!Make(odd, path)) {
                    ASSERT_NE(odd, Odd::Pipe);
                    ASSERT_NE(odd, Odd::Folder);
                    continue; // No device nodes for this user.
                }
                ++made;
                lay(path);
                ExpectRefused(Flow("odd.xml"), {name, KindWords(odd)});
            }
        }
    }

    // A dataset whose index would replace a device or a pipe.
    for (const Odd odd : {Odd::Pipe, Odd::Device}) {
        SCOPED_TRACE(OddName(odd));
        const QString name = QString("odd-index-%1").arg(int(odd));
        if (!Make(odd, Seismic(name + ".indx")))
            continue;
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
            .Then<SbSeismicFile>({{"FileName", name + ".sgy"}});
        ExpectRefused(Flow("odd-index.xml"), {name + ".indx", KindWords(odd)});
    }

    // A regular file and a link to one are outputs as ever.
    Make(Odd::Folder, Outside("real"));
    WriteFileBytes(Outside("real/out.sgy"), "earlier");
    ASSERT_TRUE(QFile::link(Outside("real/out.sgy"), Seismic("link.sgy")));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "link.sgy"}});
    const Ran ran = Run(Flow("regular.xml"));
    EXPECT_EQ(ran.Code, 0) << ran.Printed;
    EXPECT_EQ(ReadFileBytes(Outside("real/out.sgy")), ReadFileBytes(Seismic("in.sgy")));
}

// A card, the survey description and the flow itself that are a pipe or a device are refused at once, naming
// them: a pipe would hold the job until a writer came, past any stop.
TEST_F(HostileInput, AFileThatAJobReadsIsRefusedWhereItIsNoRegularFile)
{
    const auto readingTheCard = [&] {
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
            .Then<SbApplyGain>({{"UseOffsetGains", true}})
            .Link<SbOffsetGainCorrection>({{"FileName", "offsets.txt"}})
            .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
        return Flow("card.xml");
    };
    const QString card = job.Project.Path("Auxiliary/offsets.txt");
    for (const Odd odd : {Odd::Pipe, Odd::Device}) {
        SCOPED_TRACE(OddName(odd));
        if (!Make(odd, card))
            continue;
        ExpectRefused(readingTheCard(), {"offsets.txt", KindWords(odd)});
        QFile::remove(card);
    }

    // An input dataset, of the Seismic File step and of an import, and a dataset on a port, with an index
    // beside it and without one: each is named for what it is, and none is said to be missing.
    const auto readingPorts = [&](const QString& name) {
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
            .Then<SbDatasetMath>()
            .Link<SbSeismicFile>({{"FileName", name}})
            .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    };
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> readers{
        {"Seismic File",
         [&](const QString& name) {
             job.NewFlow()
                 .Then<SbSeismicFile>({{"FileName", name}})
                 .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
         }},
        {"Segy Import",
         [&](const QString& name) {
             job.NewFlow()
                 .Then<SbSegyImport>({{"FileName", name}})
                 .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
         }},
        {"a port", readingPorts},
    };
    for (const Odd odd : {Odd::Pipe, Odd::Device, Odd::Folder}) {
        for (const auto& [reader, lay] : readers) {
            for (const bool indexed : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << reader << " reading " << OddName(odd) << (indexed ? " with an index" : ""));
                const QString input = QString("odd-input-%1-%2.sgy").arg(int(odd)).arg(indexed);
                if (!QFileInfo::exists(Seismic(input)) && !Make(odd, Seismic(input)))
                    continue;
                const QString index = Seismic(QString("odd-input-%1-%2.indx").arg(int(odd)).arg(indexed));
                if (indexed && !QFileInfo::exists(index)) {
                    ASSERT_TRUE(QFile::copy(Seismic("in.indx"), index));
                }
                lay(input);
                const Ran ran = Run(Flow("odd-input.xml"));
                EXPECT_EQ(ran.Code, 1) << ran.Printed;
                EXPECT_THAT(ran.Printed, HasSubstr(input.toStdString()));
                EXPECT_THAT(ran.Printed, HasSubstr(KindWords(odd))) << ran.Printed;
                EXPECT_THAT(ran.Printed, Not(HasSubstr("is missing")));
                EXPECT_THAT(ran.Printed, Not(HasSubstr("has no index")));
                EXPECT_THAT(ran.Printed, Not(HasSubstr("failed to open disk file")));
                EXPECT_THAT(ran.Printed, Not(HasSubstr("Processing complete")));
            }
        }
    }

    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString flow = Flow("copy.xml");

    // A pipe or a device where an input's index belongs: the index is neither read nor rebuilt over it.
    const QString index = Seismic("in.indx");
    const QString keptIndex = index + ".kept";
    ASSERT_TRUE(QFile::rename(index, keptIndex));
    for (const Odd odd : {Odd::Pipe, Odd::Device}) {
        SCOPED_TRACE(OddName(odd));
        if (!Make(odd, index))
            continue;
        ExpectRefused(flow, {"in.indx", KindWords(odd)});
        QFile::remove(index);
    }
    ASSERT_TRUE(QFile::rename(keptIndex, index));

    const QString survey = job.Project->GetSurveyFile();
    const QString kept = survey + ".kept";
    ASSERT_TRUE(QFile::rename(survey, kept));
    ASSERT_TRUE(Make(Odd::Pipe, survey));
    ExpectRefused(flow, {"Survey.xml", KindWords(Odd::Pipe)});
    QFile::remove(survey);
    ASSERT_TRUE(QFile::rename(kept, survey));

    const QString pipedFlow = job.Project.Path("Flows/Jobs/piped.xml");
    ASSERT_TRUE(Make(Odd::Pipe, pipedFlow));
    ExpectRefused(pipedFlow, {"piped.xml", KindWords(Odd::Pipe)});

    const Ran ran = Run(flow);
    EXPECT_EQ(ran.Code, 0) << ran.Printed;
}

// A flow is data that users mail to each other: it names one of the program's own plug-ins, and never code
// of its own. Whatever else it names is refused before it is opened (a pipe would hold the job there).
TEST_F(HostileInput, APlugInLoadsOnlyFromTheProgramsOwnFolder)
{
    ASSERT_TRUE(QFile::copy(Built("libcounting_step.so"), Outside("libcounting_step.so")));
    ASSERT_TRUE(Make(Odd::Pipe, Outside("libpiped.so")));
    for (const QString& library :
         {Outside("libcounting_step.so"), Outside("libpiped.so"), Outside("libpiped"),
          QString("../outside/libcounting_step"), QString("outside/libcounting_step"),
          StepFactory::PluginFolder() + "/../libcounting_step"}) {
        SCOPED_TRACE(library.toStdString());
        job.NewFlow().ThenPlugin(library, {{"Records", 3}});
        ExpectRefused(Flow("plugin.xml"), {"failed to load plugin processing step - " + Printable(library) +
                                           " is not a plug-in of this program"});
    }

    for (const QString& library : {QString("libcounting_step"), Built("libcounting_step")}) {
        SCOPED_TRACE(library.toStdString());
        job.NewFlow().ThenPlugin(library, {{"Records", 3}}).ThenPlugin("libdoubling_step");
        const Ran ran = Run(Flow("own.xml"));
        EXPECT_EQ(ran.Code, 0) << ran.Printed;
    }
}

// Without a folder of its own, a project's names would be taken in the installation's folder, and a job
// would write there: the project is refused, naming it and its description.
TEST_F(HostileInput, AProjectWithoutItsFolderIsRefused)
{
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "stack.sgy"}});
    const QString flow = Flow("stack.xml");
    const QString description = job.Project->ProjectFile;
    const QByteArray sound = ReadFileBytes(description);
    for (const char* attribute : {"Location", "Name"}) {
        SCOPED_TRACE(attribute);
        QByteArray odd = sound;
        odd.replace(QByteArray(" ") + attribute + "=\"", QByteArray(" Dropped") + attribute + "=\"");
        ASSERT_NE(odd, sound);
        const QString oddFile = job.Project.Root() + "/ProjectFiles/PNoLoc.xml";
        WriteFileBytes(oddFile, odd);
        const std::map<QString, Seen> before = Watched();
        const Ran ran = Run(flow, "PNoLoc");
        EXPECT_EQ(ran.Code, 1) << ran.Printed;
        EXPECT_THAT(ran.Printed,
                    HasSubstr(QString("The project description %1 of the PNoLoc project gives no %2")
                                  .arg(oddFile, attribute)
                                  .toStdString()));
        EXPECT_THAT(Differences(before, Watched()), testing::IsEmpty()) << ran.Printed;
    }
    const Ran ran = Run(flow);
    EXPECT_EQ(ran.Code, 0) << ran.Printed;
}

// A name from a flow that holds a line break or another control character is shown on its line: no line
// of the console is forged by it.
TEST_F(HostileInput, NamesFromAFlowStayOnTheirLine)
{
    // Line breaks in an attribute stand as character references, which the reader turns back into them.
    const QString forged = "CMP\n*** Error:   forged\r\t";
    const QByteArray written = "CMP&#10;*** Error:   forged&#13;&#9;";
    const QString shown = Printable(forged);
    const auto expectNoForgedLine = [](const std::string& printed) {
        for (const QString& line : QString::fromStdString(printed).split('\n'))
            EXPECT_FALSE(line.trimmed().startsWith("*** Error:   forged")) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("\r"))) << printed;
    };
    const auto forging = [&](const QString& flow) {
        QByteArray bytes = ReadFileBytes(flow);
        EXPECT_TRUE(bytes.contains("FORGED"));
        bytes.replace("FORGED", written);
        return job.Project.Write("Flows/Jobs/" + QFileInfo(flow).fileName(), bytes);
    };

    // A step of that name whose card is missing, and a parameter of that name.
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbApplyGain>({{"UseOffsetGains", true}, {"FORGED", 1}})
        .Named("FORGED")
        .Link<SbOffsetGainCorrection>({{"FileName", "missing.txt"}})
        .Named("FORGED")
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    Ran ran = Run(forging(Flow("names.xml")));
    EXPECT_EQ(ran.Code, 1) << ran.Printed;
    EXPECT_THAT(ran.Printed, HasSubstr(shown.toStdString()));
    expectNoForgedLine(ran.Printed);

    // An unknown code under that name.
    job.NewFlow().Then<SbSeismicFile>({{"FileName", "in.sgy"}}).Named("FORGED");
    QByteArray flow = ReadFileBytes(forging(Flow("unknown.xml")));
    flow.replace(QByteArray("ID=\"") + QByteArray::number(SbSeismicFile::Info.Code) + '"', "ID=\"9999\"");
    const QString unknown = job.Project.Write("Flows/Jobs/unknown.xml", flow);
    ran = Run(unknown);
    EXPECT_EQ(ran.Code, 1) << ran.Printed;
    EXPECT_THAT(ran.Printed,
                HasSubstr(("error occurred reading " + shown + " step in flow file.").toStdString()));
    expectNoForgedLine(ran.Printed);
}

// The names of the files that a job that ends well reads, indexes, writes and exports, and of an index that
// it rebuilds, are shown on their lines: such a name forges no line of the console, not even in the lines
// that say the job's outputs are whole.
TEST_F(HostileInput, FileNamesInTheLinesOfAJobThatEndsWellStayOnTheirLine)
{
    const QString forged = "q\n *** Error:   forged\r\t";
    const QByteArray written = "q&#10; *** Error:   forged&#13;&#9;";
    const auto expectNoForgedLine = [](const std::string& printed) {
        for (const QString& line : QString::fromStdString(printed).split('\n'))
            EXPECT_FALSE(line.trimmed().startsWith("*** Error:   forged")) << printed;
        EXPECT_THAT(printed, Not(HasSubstr("\r"))) << printed;
    };
    ASSERT_TRUE(QFile::copy(Seismic("in.sgy"), Seismic(forged + "in.sgy")));
    ASSERT_TRUE(QFile::copy(Seismic("in.indx"), Seismic(forged + "in.indx")));
    const auto forging = [&](const QString& name) {
        QByteArray bytes = ReadFileBytes(Flow(name));
        EXPECT_TRUE(bytes.contains("FORGED"));
        bytes.replace("FORGED", written);
        return job.Project.Write("Flows/Jobs/" + name, bytes);
    };
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "FORGEDin.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "FORGEDout.sgy"}});
    const QString copying = forging("copying.xml");
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "FORGEDin.sgy"}})
        .Then<SbSegyExport>({{"FileName", "FORGEDexport.sgy"}, {"CreateIndexFile", true}});
    const QString exporting = forging("exporting.xml");

    Ran ran = Run(copying);
    EXPECT_EQ(ran.Code, 0) << ran.Printed;
    expectNoForgedLine(ran.Printed);
    EXPECT_TRUE(QFileInfo(Seismic(forged + "out.sgy")).isFile());

    ran = Run(exporting);
    EXPECT_EQ(ran.Code, 0) << ran.Printed;
    const std::string exported = Printable(forged + "export.sgy").toStdString();
    EXPECT_THAT(ran.Printed, HasSubstr("SEGY export complete for: " + exported));
    EXPECT_THAT(ran.Printed, HasSubstr("Index file complete: " + exported));
    expectNoForgedLine(ran.Printed);

    // An index that was not built from the data beside it is rebuilt, and says so.
    QFile data(Seismic(forged + "in.sgy"));
    ASSERT_TRUE(data.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        data.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    data.close();
    ran = Run(copying);
    EXPECT_EQ(ran.Code, 0) << ran.Printed;
    EXPECT_THAT(ran.Printed, HasSubstr("it is rebuilt"));
    expectNoForgedLine(ran.Printed);
}

// A claim in a folder waits for another job's claim there, which is held only while that job names itself in
// its lock file, unless it is stopped or hung in between: the job that waits says for whom, and a stop ends
// it at once with its stop line.
TEST_F(HostileInput, AJobThatWaitsForAClaimInItsFolderSaysForWhomAndObeysAStop)
{
    const int folder =
        ::open(QFile::encodeName(job.Project.Path("Seismic")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const QString flow = Flow("waiting.xml");
    QProcess process;
    const QFileInfo root(job.Project.Root());
    process.setWorkingDirectory(root.path());
    process.start(Built("run_flow"), {root.fileName(), TemporaryProject::Name, "2", flow});
    ASSERT_TRUE(process.waitForStarted(PatienceMs));
    const std::string waits =
        QString("The job waits for another job (process %1), which is claiming an output in "
                "the folder %2")
            .arg(QCoreApplication::applicationPid())
            .arg(job.Project.Path("Seismic"))
            .toStdString();
    std::string printed;
    while (printed.find(waits) == std::string::npos && process.state() == QProcess::Running &&
           process.waitForReadyRead(PatienceMs))
        printed += process.readAllStandardOutput().toStdString();
    EXPECT_THAT(printed, HasSubstr(waits));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    ::close(folder);
    printed += process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << printed;
    EXPECT_THAT(printed, EndsWith("Processing stopped\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Error")));
    EXPECT_FALSE(QFileInfo::exists(Seismic("out.sgy")));
}

// A step of a type code that the program does not know is named by its own name and its code, wherever it
// stands in the flow.
TEST_F(HostileInput, AStepOfAnUnknownCodeIsNamedWithItsCode)
{
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbApplyGain>()
        .Then<SbSegyExport>({{"FileName", "export.sgy"}})
        .Named("Mystery");
    QByteArray flow = ReadFileBytes(Flow("unknown.xml"));
    const QByteArray code = QByteArray("ID=\"") + QByteArray::number(SbSegyExport::Info.Code) + '"';
    ASSERT_TRUE(flow.contains(code));
    flow.replace(code, "ID=\"987654\"");
    const Ran ran = Run(job.Project.Write("Flows/Jobs/unknown.xml", flow));
    EXPECT_EQ(ran.Code, 1) << ran.Printed;
    EXPECT_THAT(ran.Printed, HasSubstr("error occurred reading Mystery step in flow file."));
    EXPECT_THAT(ran.Printed, HasSubstr("type code 987654 is not a step of this program."));
    EXPECT_THAT(ran.Printed, Not(HasSubstr("Apply Gain")));
}

// What a refusal says names the file or the flow that it concerns, asks for a wait only where another job
// holds the file, and cuts a name that no system takes.
TEST_F(HostileInput, RefusalsSayWhatIsWrongAndWithWhat)
{
    const auto copyingTo = [&](const QString& output) {
        job.NewFlow()
            .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
            .Then<SbSeismicFile>({{"FileName", output}});
        return Flow("long.xml");
    };
    const QString longName = QString(300, 'n') + ".sgy";
    Ran ran = Run(copyingTo(longName));
    EXPECT_EQ(ran.Code, 1) << ran.Printed;
    EXPECT_THAT(ran.Printed, HasSubstr(longName.toStdString()));
    EXPECT_THAT(ran.Printed, HasSubstr("Correct and resubmit."));
    EXPECT_THAT(ran.Printed, Not(HasSubstr("Wait for that job")));

    // A name of ten million characters is shown cut, once a message.
    const QString hugeName = QString(10'000'000, 'h');
    ran = Run(copyingTo(hugeName));
    EXPECT_EQ(ran.Code, 1) << ran.Printed.substr(0, 2000);
    EXPECT_TRUE(ran.Printed.find("... (cut, of 100000") != std::string::npos) << ran.Printed.substr(0, 2000);
    EXPECT_LT(ran.Printed.size(), 100'000U);

    // A card whose name no system takes is named, with why it cannot be had.
    const QString longCard = QString(256, 'c') + ".txt";
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbApplyGain>({{"UseOffsetGains", true}})
        .Link<SbOffsetGainCorrection>({{"FileName", longCard}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    ran = Run(Flow("long-card.xml"));
    EXPECT_EQ(ran.Code, 1) << ran.Printed;
    EXPECT_THAT(ran.Printed, HasSubstr(longCard.toStdString()));
    EXPECT_THAT(ran.Printed, HasSubstr("a name in it is longer than the system takes"));

    // A flow whose fault is its own names its file.
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "in.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    QByteArray flow = ReadFileBytes(Flow("faults.xml"));
    QByteArray noFirst = flow;
    noFirst.replace("ProcessIndex=\"0\"", "ProcessIndex=\"7\"");
    const QString noFirstFlow = job.Project.Write("Flows/Jobs/no-first.xml", noFirst);
    ran = Run(noFirstFlow);
    EXPECT_THAT(ran.Printed,
                HasSubstr(("flow file " + noFirstFlow + ": the flow has no first step").toStdString()));
    QByteArray wordCode = flow;
    wordCode.replace(QByteArray("ID=\"") + QByteArray::number(SbSeismicFile::Info.Code) + '"', "ID=\"abc\"");
    const QString wordFlow = job.Project.Write("Flows/Jobs/word-code.xml", wordCode);
    ran = Run(wordFlow);
    EXPECT_THAT(ran.Printed, HasSubstr(("flow file " + wordFlow + ", line ").toStdString()));
    EXPECT_THAT(ran.Printed, HasSubstr("its ID \"abc\" is no type code"));
    EXPECT_THAT(ran.Printed, Not(HasSubstr("type code 0")));
}

// A flow of many copies of one step runs, and says what it costs.
TEST_F(HostileInput, AFlowOfThousandsOfStepsRunsAndSaysSo)
{
    FlowBuilder& flow = job.NewFlow().Then<SbSeismicFile>({{"FileName", "in.sgy"}});
    for (int copy = 0; copy < 1200; ++copy)
        flow.Then<SbApplyGain>();
    flow.Then<SbSeismicFile>({{"FileName", "out.sgy"}});
    const Ran ran = Run(Flow("many.xml"));
    EXPECT_EQ(ran.Code, 0) << ran.Printed.substr(0, 4000);
    EXPECT_THAT(ran.Printed, HasSubstr("holds 1202 steps, and each of the job's 2 workers makes a copy"));
}
