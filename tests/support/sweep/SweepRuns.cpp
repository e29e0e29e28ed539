/*
 * Prepares a private copy of a project tree for a run, starts the flow program on it as a child
 * process and watches many such children until they end. CopyRoot comes first, then LayFiles and
 * CopyAppended replace links by files of the run's own, and StartRunFlow launches the program.
 * Runner knows nothing of these: it gets a process from the start callback, polls it, stops it
 * when its time is up and hands an Outcome to the judge callback. Process groups tie the two
 * halves together, since StartRunFlow makes the group that Runner signals.
 */
#include "support/sweep/SweepRuns.h"

#include "base/RecordBudget.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace sweep {

// Stops at the first file that fails, leaving the ones before it in place.
bool LayFiles(const std::vector<ProjectFile>& files, const QString& project)
{
    for (const ProjectFile& laid : files) {
        QFile file(project + "/" + laid.Path);
        // The old entry is removed before the open, because truncating a hard link would empty the
        // file that it shares with the examples. With the name gone, the open makes a new inode.
        if ((file.exists() && !file.remove()) || !QDir().mkpath(QFileInfo(file).path()) ||
            !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(laid.Bytes) < 0)
            return false;
    }
    return true;
}

// The target keeps the path below `from`: with `from` /r/Projects/A and `to` /w/Projects/A, the
// entry /r/Projects/A/Seismic/x becomes /w/Projects/A/Seismic/x. Hard links need both trees on one
// file system and a target that does not exist yet, or the call gives false.
bool LinkTree(const QString& from, const QString& to, const QString& root, const QString& newRoot)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator files(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QFileInfo info = files.fileInfo();
        const QString target = to + path.mid(from.size());
        // Symbolic links are tested first, since isDir follows a link and would turn a link to a
        // folder into an empty folder.
        if (info.isSymLink())
            QFile::link(info.symLinkTarget(), target);
        else if (info.isDir())
            QDir().mkpath(target);
        // A lock file is locked by its inode: linked, it would make every run wait for every other's jobs
        // of the same project. Each run's jobs make their own.
        else if (info.fileName().endsWith(".lock"))
            continue;
        else if (path.endsWith(".xml") && info.size() < (1 << 22)) {
            // Descriptions below 4 MiB are rewritten as new files, so the changed paths do not
            // reach the originals. A larger XML file falls through to the hard link below and
            // keeps its text.
            QFile in(path), out(target);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                return false;
            out.write(QString::fromUtf8(in.readAll()).replace(root, newRoot).toUtf8());
        } else if (::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
    }
    return true;
}

// Finds the datasets from the text of the flow: each step's element is cut out, and one with
// AppendOutput true and a FileName counts. Both patterns expect Value after Name within the same
// tag.
bool CopyAppended(const QString& flow, const QString& project)
{
    // The lazy match ends at the nearest closing tag. A greedy one would run to the flow's last
    // step and mix the settings of different steps.
    static const QRegularExpression steps("<ProcessingStep\\b.*?</ProcessingStep>",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression appends(R"(Name="AppendOutput"[^>]*Value="true")");
    static const QRegularExpression named(R"re(Name="FileName"[^>]*Value="([^"]*)")re");
    const QDir seismic(project + "/Seismic");
    for (QRegularExpressionMatchIterator found = steps.globalMatch(flow); found.hasNext();) {
        const QString text = found.next().captured();
        const QRegularExpressionMatch name = named.match(text);
        if (!appends.match(text).hasMatch() || !name.hasMatch())
            continue;
        // A dataset may consist of several files that differ in their last suffix, so the suffix
        // is dropped and all are taken: for a FileName of Stack.dat, that is each file matching
        // Stack.*.
        const QString base = QFileInfo(name.captured(1)).completeBaseName();
        for (const QString& entry : seismic.entryList({base + ".*"}, QDir::Files)) {
            const QString path = seismic.filePath(entry), copy = path + ".copy";
            // The copy has an inode of its own and then takes the old name. The removal must come
            // between, because QFile::rename does not replace an existing file.
            if (!QFile::copy(path, copy) || !QFile::remove(path) || !QFile::rename(copy, path))
                return false;
        }
    }
    return true;
}

bool CopyRoot(const QString& root, const QString& folder, const QString& project)
{
    // Leftovers of an earlier run must go first, as linking onto an existing name fails.
    QDir(folder).removeRecursively();
    if (!LinkTree(root + "/Projects/" + project, folder + "/Projects/" + project, root, folder) ||
        !LinkTree(root + "/ProjectFiles", folder + "/ProjectFiles", root, folder))
        return false;
    // Projects and ProjectFiles are real folders in the copy by now. The other entries are linked
    // whole, without walking through them.
    for (const QString& entry : QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != "Projects" && entry != "ProjectFiles")
            QFile::link(root + "/" + entry, folder + "/" + entry);
    return true;
}

// The child leads a process group of its own, which lets Runner signal it together with the
// processes it starts. The group is made before the program is loaded, so nothing the program
// starts can be outside it at first.
pid_t StartRunFlow(const QString& runFlow, const QString& folder, const QString& project,
                   const QString& flowPath)
{
    QDir().mkpath(folder + "/displays");
    // All strings are converted before the fork. Between fork and exec the child should keep to
    // plain system calls, since another thread may have held the allocator's lock when the process
    // was split.
    const QByteArray program = QFile::encodeName(runFlow), displays = QFile::encodeName(folder + "/displays"),
                     root = QFile::encodeName(folder), name = project.toLocal8Bit(),
                     path = QFile::encodeName(flowPath), console = QFile::encodeName(folder + "/console.txt");
    const pid_t child = ::fork();
    // The parent leaves here. A failed fork gives -1, which becomes the 0 that callers take for
    // "not started".
    if (child != 0)
        return std::max(child, pid_t{0});
    ::setpgid(0, 0);
    // Soft and hard limit are equal, so the program cannot raise its own again. Limits and ignored
    // signals both outlast the exec.
    const rlimit memory{static_cast<rlim_t>(RecordBudgetBytes + ProgramBytes),
                        static_cast<rlim_t>(RecordBudgetBytes + ProgramBytes)};
    ::setrlimit(RLIMIT_DATA, &memory);
    // A step that makes its own data makes as much as a count asks for: a file beyond this fails its
    // write, where it would fill the disk.
    const rlimit written{static_cast<rlim_t>(FileBytes), static_cast<rlim_t>(FileBytes)};
    ::setrlimit(RLIMIT_FSIZE, &written);
    ::signal(SIGXFSZ, SIG_IGN);
    // Output and errors share one open file and thus one write position, so their lines follow
    // each other instead of overwriting. The displays folder was made above, which also made the
    // folder that this file lies in.
    const int out = ::open(console.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // The list must end in a null pointer for execv, which returns only when it fails. The child
    // then leaves with 127, the shell's code for a command not found, through _exit, so that the
    // parent's copied stdio buffers are not flushed twice.
    const char* const arguments[] = {program.constData(), "--display-host", displays.constData(),
                                     root.constData(),    name.constData(), "1",
                                     path.constData(),    nullptr};
    ::execv(program.constData(), const_cast<char* const*>(arguments));
    ::_exit(127);
}

// Empty fields count: two tabs in a row still give three fields. Lines with too few fields are
// dropped, further fields are kept, and a file that cannot be opened gives an empty list.
std::vector<QStringList> ReadKnownList(const QString& path, int fields)
{
    std::vector<QStringList> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        if (const QStringList split = line.split('\t'); split.size() >= fields)
            lines.push_back(split);
    }
    return lines;
}

// The search heeds case, so a line with "error" alone does not match.
QString ErrorLine(const QString& console)
{
    for (const QString& line : console.split('\n'))
        if (line.contains("Error"))
            return line.trimmed();
    return LastLines(console, 2);
}

// Trimming first keeps a final newline from counting as a line. "a\nb\nc\n" with a count of 2
// gives "b / c"; a shorter console is given whole.
QString LastLines(const QString& console, int count)
{
    QStringList lines = console.trimmed().split('\n');
    lines = lines.mid(std::max<qsizetype>(0, lines.size() - count));
    return lines.join(" / ");
}

void Runner::RunAll(std::size_t count, const std::function<pid_t(std::size_t, const QString&)>& start,
                    const std::function<void(std::size_t, const Outcome&)>& judge)
{
    std::vector<std::size_t> indices(count);
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    std::vector<std::size_t> overran;
    // With one job at a time there were no others to blame for an overrun, so no list is given and
    // the overrun is judged at once.
    RunSome(indices, Jobs, start, judge, Jobs > 1 ? &overran : nullptr);
    if (overran.empty())
        return;
    // 16 jobs become 4, and 3 become 1.
    const int jobs = std::max(1, Jobs / 4);
    std::printf("%zu runs overran beside others: again, %d at a time\n", overran.size(), jobs);
    // Flushed so that the message appears before the slow second round and not after it.
    std::fflush(stdout);
    RunSome(overran, jobs, start, judge, nullptr);
}

// Each pass fills the free places, sleeps 20 ms and polls every running child without blocking. A
// run adds one to `done` when it is judged, handed to `overran` or fails to start, and the loop
// ends once all are counted. Callbacks run on this thread, so a slow judge delays the polling of
// the other runs.
void Runner::RunSome(const std::vector<std::size_t>& indices, int jobs,
                     const std::function<pid_t(std::size_t, const QString&)>& start,
                     const std::function<void(std::size_t, const Outcome&)>& judge,
                     std::vector<std::size_t>* overran)
{
    const std::size_t count = indices.size();
    struct Running
    {
        std::size_t Index;
        pid_t Process;
        QString Folder;
        QElapsedTimer Clock;
        bool Stopped = false;
        // Set by the time limit alone. A run killed for ignoring the user's stop is Stopped
        // without it, and is therefore judged and not repeated.
        bool Overran = false;
        double StoppedAt = 0;
        bool UserStopped = false;
        double UserStoppedAt = 0;
    };
    std::vector<Running> running;
    std::size_t next = 0, done = 0;
    while (done < count) {
        while (running.size() < static_cast<std::size_t>(jobs) && next < count) {
            const std::size_t index = indices[next++];
            // The serial number goes on counting through the second round, so a repeated run gets
            // a new folder.
            Running job{index, 0, QString("%1/run-%2").arg(Work).arg(m_serial++), {}};
            job.Process = start(index, job.Folder);
            job.Clock.start();
            if (job.Process <= 0) {
                Outcome outcome;
                outcome.Console = "could not start the run";
                judge(index, outcome);
                ++done;
                continue;
            }
            running.push_back(std::move(job));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto job = running.begin(); job != running.end();) {
            int status = 0;
            rusage usage{};
            // wait4 also gives the resource use of this one child. While it reports no end, the
            // child is not reaped and its number cannot pass to another process, so the signals
            // below still reach the right group.
            const pid_t ended = ::wait4(job->Process, &status, WNOHANG, &usage);
            const double seconds = job->Clock.elapsed() / 1000.0;
            // An overrun goes back unjudged whatever its exit code, since its result would mix the
            // run's own faults with the load of its neighbours.
            if (ended == job->Process && job->Overran && overran) {
                overran->push_back(job->Index);
                if (!Keep)
                    QDir(job->Folder).removeRecursively();
                ++done;
                job = running.erase(job);
                continue;
            }
            if (ended == job->Process) {
                Outcome outcome;
                outcome.Ended = true;
                outcome.Seconds = seconds;
                outcome.TimedOut = job->Stopped;
                outcome.StopEnded = job->Stopped && seconds - job->StoppedAt <= 5;
                outcome.UserStopped = job->UserStopped;
                // Without a forced stop, the 5 s count from the user's stop.
                if (job->UserStopped && !job->Stopped)
                    outcome.StopEnded = seconds - job->UserStoppedAt <= 5;
                // Linux gives ru_maxrss in KiB.
                outcome.PeakBytes = qint64{usage.ru_maxrss} * 1024;
                if (WIFEXITED(status))
                    outcome.Exit = WEXITSTATUS(status);
                else if (WIFSIGNALED(status) && !job->Stopped)
                    outcome.Signal = WTERMSIG(status);
                outcome.Folder = job->Folder;
                QFile console(job->Folder + "/console.txt");
                if (console.open(QIODevice::ReadOnly))
                    outcome.Console = QString::fromLocal8Bit(console.readAll());
                // The judge comes before the removal, so it can still read files in
                // outcome.Folder.
                judge(job->Index, outcome);
                if (!Keep)
                    QDir(job->Folder).removeRecursively();
                ++done;
                job = running.erase(job);
                continue;
            }
            // With StopAfter at 10 and Seconds at 60, SIGTERM goes out just after 10 s and SIGKILL
            // just after 15 s. An ordinary overrun gets SIGTERM after 60 s and SIGKILL after 65 s.
            if (StopAfter > 0 && !job->UserStopped && !job->Stopped && seconds > StopAfter) {
                job->UserStopped = true;
                job->UserStoppedAt = seconds;
                ::kill(-job->Process, SIGTERM);
            } else if (job->UserStopped && !job->Stopped && seconds - job->UserStoppedAt > 5) {
                // A stop that the run does not obey within 5 s is an overrun.
                job->Stopped = true;
                job->StoppedAt = seconds;
                ::kill(-job->Process, SIGKILL);
            } else if (!job->Stopped && seconds > Seconds) {
                job->Stopped = true;
                job->Overran = true;
                job->StoppedAt = seconds;
                ::kill(-job->Process, SIGTERM);
            } else if (job->Stopped && seconds - job->StoppedAt > 5) {
                ::kill(-job->Process, SIGKILL);
            }
            ++job;
        }
    }
}

} // namespace sweep
