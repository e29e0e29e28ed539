// The shot files that an acquisition system drops into a directory, one after the other, as one endless
// dataset. The device lists the directory at each look, takes a file once two looks a settle interval apart
// have seen the same size and modification time (there is no writer's lock to ask), and serves the files
// oldest first, or in the order of their names. A path once taken never returns. Only a stop ends a wait.
#pragma once

#include "voklib/devices/DiskDevice.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <map>

struct RealTimeOptions
{
    /// 0 none; above 0 the least age of a file in seconds; below 0 its magnitude, with the storage's clock
    /// difference allowed for.
    int DelaySeconds = 0;
    bool NameOrder = false;
    /// Two looks this far apart must see a file unchanged before it is taken.
    std::chrono::milliseconds Settle{2000};
};

class RealTimeDevice : public DiskDevice
{
public:
    static constexpr std::chrono::milliseconds LookInterval{250};
    static constexpr std::chrono::milliseconds StandardSettle{2000};

    using Options = RealTimeOptions;

    /// `suffixes` separated by blanks, as ".sgd .segd". `startPath` is the watched directory, or a file in
    /// it: files older than it (or in name order, named before it) are not served.
    RealTimeDevice(VokConsole* console, const QString& suffixes, const QString& startPath, Options options);
    /// Watches the "SEGY/IMPULSIVE" and "SEGY/VIBROSEIS" folders of each line directory.
    RealTimeDevice(VokConsole* console, const QString& suffixes, const QStringList& lineDirectories,
                   Options options = {});

    /// Whether the watched directory exists; the device is of no use otherwise.
    bool IsWatching() const { return m_watching; }
    bool HasDataArrived() const override { return m_hasData; }
    /// Waits for the next file and opens it. A stop gives false with the status Success and leaves the
    /// current file as it was; without a stop test the device only looks once.
    bool WaitForNextFile(const AbortTest& abort) override;

    /// One look at the directory: files that have settled and pass the delay wait to be served.
    void UpdateShotRecordList();
    /// The storage's clock minus the computer's, in seconds, as the clock check measured it.
    double ClockOffset() const { return m_clockOffset; }
    const QString& WatchedDirectory() const { return m_watched; }
    /// The one suffix that the looks take; empty until the first file of an accepted suffix is seen.
    const QString& CurrentSuffix() const { return m_suffix; }
    const QStringList& AcceptedSuffixes() const { return m_suffixes; }
    /// Files waiting to be served.
    int Waiting() const;

    /// Whether a file's name ends in the suffix; ".*" takes any name that has one.
    static bool Matches(const QString& name, const QString& suffix);

private:
    struct Look
    {
        qint64 Size = -1;
        qint64 Modified = 0; ///< Milliseconds since 1970.
        std::chrono::steady_clock::time_point Since;
    };

    void SetStartPath(const QString& startPath);
    void CheckClock();
    QFileInfoList Scan();
    QFileInfoList ScanFolder(const QString& folder, bool chooseSuffix);
    void WarnOfNamesWithoutText(const QString& folder);
    bool DelayAccepts(const QFileInfo& file) const;
    bool TakeNext(QString& path);
    bool OpenTaken(const QString& path, const AbortTest& abort);
    /// Sleeps; true when a stop came meanwhile.
    static bool StoppedDuring(std::chrono::milliseconds pause, const AbortTest& abort);

    Options m_options;
    QStringList m_suffixes;
    QString m_suffix;
    QString m_watched;
    QStringList m_lines; ///< AutoSeis line directories; empty for one watched directory.
    bool m_watching = false;
    bool m_hasData = false;
    bool m_otherSuffixWarned = false;
    double m_clockOffset = 0;

    qint64 m_startModified = -1; ///< Of the start file: earlier files are passed over.
    QString m_startPath;

    QHash<QString, Look> m_looks; ///< Files seen but not yet settled.
    QSet<QString> m_taken;        ///< Served, or passed over: never offered again.
    QSet<QByteArray> m_unnamed;   ///< Paths, as the system holds them, of files that Qt cannot name.
    QSet<QString> m_listed;       ///< Waiting in the time map or the pending list.
    std::multimap<qint64, QString> m_timeMap;
    QStringList m_pending;
};
