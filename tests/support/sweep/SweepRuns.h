// What the sweeps share: a copy of the example projects for each run, made of hard links so that nothing a
// job writes reaches the examples or another run; the real flow program started in a process of its own
// under the limits of memory and file size; and the running of many such processes side by side, each
// stopped when it overruns its time.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <vector>

namespace sweep {

/// The largest file that a run may write.
constexpr qint64 FileBytes = qint64{4} << 30;

/// The memory that a run may map beyond one record: the program, its libraries, its input and output.
constexpr qint64 ProgramBytes = qint64{512} << 20;

/// A file that a run lays into its copy of a project, in place of what the copy links to there.
struct ProjectFile
{
    QString Path; ///< Within the project.
    QByteArray Bytes;
};

/// How a run ended.
struct Outcome
{
    bool Ended = false, TimedOut = false, StopEnded = false;
    bool UserStopped = false; ///< By StopAfter; it ended within 5 s of that stop where StopEnded.
    int Exit = -1, Signal = 0;
    qint64 PeakBytes = 0;
    double Seconds = 0;
    QString Console, Folder;
};

/// Writes the files into the run's copy of its project, each in place of what the copy links to, not
/// through a link to the examples' own file of the name.
bool LayFiles(const std::vector<ProjectFile>& files, const QString& project);

/// Makes `to` a tree of hard links to the files of `from`, but its lock files; symbolic links to what is
/// not a folder of it.
/// The descriptions (XML) are copies, in which `root` becomes `newRoot`, so that the copy's project and
/// survey lie in the copy.
bool LinkTree(const QString& from, const QString& to, const QString& root, const QString& newRoot);

/// Makes the datasets of `project`'s Seismic folder that a step of `flow` appends to copies of their own, in
/// place of the links that LinkTree made, so that the records it adds do not reach the projects of ROOT
/// through them.
bool CopyAppended(const QString& flow, const QString& project);

/// Makes `folder` a copy of ROOT with the project of that name and the project files linked in, and the
/// rest of ROOT's entries linked to; false where it cannot.
bool CopyRoot(const QString& root, const QString& folder, const QString& project);

/// Starts the flow program on the flow at `flowPath` of `project` in the copy at `folder`, with one worker,
/// under the limits, its console in folder/console.txt and its displays in folder/displays; the process, or
/// 0 where it cannot start.
pid_t StartRunFlow(const QString& runFlow, const QString& folder, const QString& project,
                   const QString& flowPath);

/// The tab-separated fields of each line of a list of known findings that has at least `fields` of them,
/// without its blank lines and its comments (#).
std::vector<QStringList> ReadKnownList(const QString& path, int fields);

/// The console's first line that says "Error", or else its last lines.
QString ErrorLine(const QString& console);
QString LastLines(const QString& console, int count);

/// Runs processes side by side, `Jobs` at a time, each in a folder of its own under `Work`, which is
/// removed after the run unless `Keep`.
struct Runner
{
    QString Work;
    int Jobs = 1;
    double Seconds = 60;
    /// For runs whose input waits until the user stops it (a real-time input): after this many seconds
    /// each run is stopped as a user stops it, which is its end and no overrun; 0 stops none.
    double StopAfter = 0;
    bool Keep = false;

    /// `start(index, folder)` starts the index-th of `count` runs, giving its process or 0; `judge(index,
    /// outcome)` is handed how it ended. A run that overran `Seconds` beside others runs once more after
    /// them all, a quarter as many at a time, and is judged by that: the runs of one step lie together,
    /// so the heaviest meet one another on a machine that is busy besides, while a run that does not end
    /// overruns there too.
    void RunAll(std::size_t count, const std::function<pid_t(std::size_t, const QString&)>& start,
                const std::function<void(std::size_t, const Outcome&)>& judge);

private:
    /// Runs the runs of `indices`, `jobs` at a time; those that overran go to `overran` where it is given,
    /// unjudged.
    void RunSome(const std::vector<std::size_t>& indices, int jobs,
                 const std::function<pid_t(std::size_t, const QString&)>& start,
                 const std::function<void(std::size_t, const Outcome&)>& judge,
                 std::vector<std::size_t>* overran);

    int m_serial = 0;
};

} // namespace sweep
