/*
 * Watches a folder, or the subfolders of several line directories, and serves the files that
 * appear there one at a time. UpdateShotRecordList scans, compares each file with the previous
 * look and lists it once it has stayed unchanged long enough; TakeNext moves a listed path to the
 * taken ones, and OpenTaken opens it. A path is thus in m_looks, then m_listed, then m_taken,
 * which keeps it from being served twice. WaitForNextFile drives these steps and sleeps between
 * looks in short slices, so that the abort test is heard.
 */
#include "voklib/devices/RealTimeDevice.h"

#include "voklib/devices/FileCalls.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

qint64 FileTime(const QFileInfo& info)
{
    // Where the storage keeps no creation time, the modification time serves.
    const QDateTime born = info.birthTime();
    return (born.isValid() ? born : info.lastModified()).toMSecsSinceEpoch();
}

const char* const ClockFileName = "test.temp";

/// A name as the system holds it, shown as `Printable` shows text: each byte that is not part of a UTF-8
/// character becomes `\xHH`.
QString PrintableName(const QByteArray& name)
{
    QString shown;
    for (int at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name.at(at));
        // The length that the lead byte announces. A stray continuation byte (0x80 to 0xBF) also
        // gets 2, but it does not survive the comparison below. The bytes 'a', 0xE9, 'b' come out
        // as a\xe9b: 0xE9 announces 3 bytes and only 2 are left.
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const QByteArray character = name.mid(at, length);
        const QString decoded = QString::fromUtf8(character);
        // Invalid bytes decode to a replacement character, which encodes to other bytes, so only a
        // genuine character comes back the same.
        if (character.size() == length && decoded.toUtf8() == character) {
            shown += Printable(decoded);
            at += length;
        } else {
            shown += QString("\\x%1").arg(lead, 2, 16, QChar('0'));
            ++at;
        }
    }
    return shown;
}

} // namespace

RealTimeDevice::RealTimeDevice(VokConsole* console, const QString& suffixes, const QString& startPath,
                               Options options)
    : DiskDevice(console), m_options(options), m_suffixes(suffixes.split(' ', Qt::SkipEmptyParts))
{
    m_kind = DeviceKind::RealTime;
    SetStartPath(startPath);
}

RealTimeDevice::RealTimeDevice(VokConsole* console, const QString& suffixes,
                               const QStringList& lineDirectories, Options options)
    : DiskDevice(console), m_options(options), m_suffixes(suffixes.split(' ', Qt::SkipEmptyParts)),
      m_lines(lineDirectories)
{
    m_kind = DeviceKind::RealTime;
    // With line directories the files are ordered by modification time and no delay applies,
    // whatever the caller's options say.
    m_options.DelaySeconds = 0;
    m_options.NameOrder = false;
    SetStartPath(lineDirectories.value(0));
}

void RealTimeDevice::SetStartPath(const QString& startPath)
{
    const QFileInfo start(startPath);
    if (start.isDir()) {
        m_watched = start.absoluteFilePath();
    } else {
        m_watched = start.absolutePath();
        // The start file's own suffix, of those accepted; the last that its name ends in.
        for (const QString& suffix : m_suffixes) {
            if (Matches(start.fileName(), suffix))
                m_suffix = suffix;
        }
        // Only a start file that exists sets a lower limit; otherwise the path contributes just
        // its folder and suffix.
        if (start.isFile()) {
            m_startPath = start.absoluteFilePath();
            m_startModified = start.lastModified().toMSecsSinceEpoch();
        }
    }
    // Tested only here. While it is false, scans do nothing and WaitForNextFile fails.
    m_watching = QFileInfo(m_watched).isDir();
    if (!m_watching) {
        Fail(DeviceStatus::ReadFailed, "the directory to watch does not exist: " + Printable(m_watched));
        return;
    }
    m_hasData = false;
    CheckClock();
    // This first look only notes sizes and times: a file is listed at its second look at the
    // earliest.
    UpdateShotRecordList();
}

void RealTimeDevice::CheckClock()
{
    const QString path = QDir(m_watched).filePath(ClockFileName);
    // Made new or not at all: a name that is taken, even by a link that leads out of the folder, is
    // someone else's, and the check neither writes through it nor deletes it.
    bool taken = false;
    const int descriptor = CreateNewFile(path, taken);
    if (descriptor < 0) {
        if (taken)
            m_console->Warning(QString("%1 exists in %2: the clock of the storage is not checked")
                                   .arg(ClockFileName, Printable(m_watched)));
        return;
    }
    const QDateTime written = QDateTime::currentDateTime();
    {
        // The block ends the QFile before the file's time is read, so the text has been written by
        // then. DontCloseHandle keeps the descriptor open for the identity check below.
        QFile file;
        if (file.open(descriptor, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::DontCloseHandle))
            file.write("\n" + written.toString("ddd MMMM d yy hh:mm:ss").toLatin1());
    }
    const qint64 stored = FileTime(QFileInfo(path));
    // Positive when the storage's clock is ahead: a file stamped 12:00:05 when the computer says
    // 12:00:02 gives 3.
    m_clockOffset = static_cast<double>(stored - written.toMSecsSinceEpoch()) / 1000;
    m_console->Message(QString("AutoCheckTimeDifference between NAS and computer is %1 seconds.\n")
                           .arg(std::abs(m_clockOffset)));
    // Only the file that the check made: one put in its place meanwhile is left.
    if (IsOpenFile(path, descriptor))
        QFile::remove(path);
    // Closed only after the comparison: while the file is open, its inode number cannot pass to
    // another file.
    CloseFile(descriptor);
}

bool RealTimeDevice::Matches(const QString& name, const QString& suffix)
{
    if (suffix == ".*") // any name that has a suffix
        return name.lastIndexOf('.') > 0;
    // Unlike the test in FileListDevice, this one respects case. A name that is nothing but the
    // suffix does not match.
    return name.size() > suffix.size() && name.endsWith(suffix);
}

QFileInfoList RealTimeDevice::ScanFolder(const QString& folder, bool chooseSuffix)
{
    const QFileInfoList all = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    WarnOfNamesWithoutText(folder);
    const auto ofSuffix = [&](const QString& suffix) {
        QFileInfoList files;
        for (const QFileInfo& info : all) {
            // The clock check's file is never a shot, whatever the suffixes.
            if (Matches(info.fileName(), suffix) && info.fileName() != ClockFileName)
                files << info;
        }
        return files;
    };
    if (!m_suffix.isEmpty()) {
        // One warning is enough for the device: scans repeat, and each would find the same files
        // again.
        if (!m_otherSuffixWarned) {
            for (const QFileInfo& info : all) {
                const QString name = info.fileName();
                if (Matches(name, m_suffix) || name == ClockFileName)
                    continue;
                for (const QString& other : m_suffixes) {
                    if (!m_otherSuffixWarned && Matches(name, other)) {
                        m_otherSuffixWarned = true;
                        m_console->Warning(QString("files ending in %1 in %2 are not read: the input takes "
                                                   "the files ending in %3 only")
                                               .arg(other, Printable(folder), m_suffix));
                    }
                }
            }
        }
        return ofSuffix(m_suffix);
    }
    QFileInfoList files;
    for (const QString& suffix : m_suffixes) {
        const QFileInfoList found = ofSuffix(suffix);
        if (chooseSuffix) {
            if (!found.isEmpty()) {
                // The first suffix in the given order that has files is fixed for later scans, so
                // one input does not mix kinds of file.
                m_suffix = suffix;
                return found;
            }
        } else {
            // A name that ends in two of the suffixes is added twice; UpdateShotRecordList still
            // lists it once, because it checks m_listed before each entry.
            files << found;
        }
    }
    return files;
}

// Qt lists such a file under a name that leads nowhere, so it would be passed over without a word.
void RealTimeDevice::WarnOfNamesWithoutText(const QString& folder)
{
    for (const QByteArray& name : FilesWithoutQtNames(folder)) {
        const QString decoded = QFile::decodeName(name);
        const auto accepted = [&](const QString& suffix) { return Matches(decoded, suffix); };
        // Only files that the scan would otherwise have taken are worth a warning: those of the
        // chosen suffix, or of any accepted one while none is chosen. m_unnamed then keeps
        // repeated scans from warning of the same path again.
        const bool candidate =
            m_suffix.isEmpty() ? std::ranges::any_of(m_suffixes, accepted) : accepted(m_suffix);
        const QByteArray path = QFile::encodeName(folder) + '/' + name;
        if (!candidate || m_unnamed.contains(path))
            continue;
        m_unnamed.insert(path);
        m_console->Warning(QString("the file %1 in %2 is passed over: its name is not valid %3 text, so the "
                                   "file cannot be opened by it; rename it to read it")
                               .arg(PrintableName(name), Printable(folder),
                                    QString::fromLatin1(QTextCodec::codecForLocale()->name())));
    }
}

QFileInfoList RealTimeDevice::Scan()
{
    if (m_lines.isEmpty())
        return ScanFolder(m_watched, true);
    QFileInfoList files;
    for (const QString& line : m_lines) {
        // No suffix is chosen here, so one folder's files cannot rule out those of another.
        for (const char* kind : {"/SEGY/IMPULSIVE", "/SEGY/VIBROSEIS"})
            files << ScanFolder(line + kind, false);
    }
    return files;
}

bool RealTimeDevice::DelayAccepts(const QFileInfo& file) const
{
    if (m_options.DelaySeconds == 0)
        return true;
    // The sign of DelaySeconds picks the clock, its magnitude the least age. With -10 and a
    // storage clock 3 s ahead, a file made 10 s ago seems 7 s old; adding the offset gives 10, and
    // it is accepted.
    double age = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - FileTime(file)) / 1000;
    if (m_options.DelaySeconds < 0)
        age += m_clockOffset; // the file's time is the storage's
    return age >= std::abs(m_options.DelaySeconds);
}

void RealTimeDevice::UpdateShotRecordList()
{
    if (!m_watching)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Built anew in each scan, so files that have vanished or been listed drop out when it
    // replaces m_looks.
    QHash<QString, Look> looks;
    for (const QFileInfo& info : Scan()) {
        const QString path = info.absoluteFilePath();
        if (m_taken.contains(path) || m_listed.contains(path))
            continue;
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        // The comparisons are strict, so the start file itself is served.
        if (m_options.NameOrder ? !m_startPath.isEmpty() && path < m_startPath
                                : m_startModified >= 0 && modified < m_startModified) {
            // Counting it as taken means that a later change to this older file does not bring it
            // in.
            m_taken.insert(path);
            continue;
        }
        Look look{info.size(), modified, now};
        if (const auto seen = m_looks.constFind(path);
            seen != m_looks.cend() && seen->Size == look.Size && seen->Modified == look.Modified) {
            // An unchanged file keeps the time at which its present state was first seen; a change
            // starts the wait again. With a Settle of 2 s, a file seen at 0 s, grown at 1 s and
            // unchanged after that is listed at 3 s at the earliest.
            look.Since = seen->Since;
            if (now - look.Since >= m_options.Settle && DelayAccepts(info)) {
                m_listed.insert(path);
                // The names are in order within one scan only: a lower name that settles in a
                // later scan goes behind those already waiting.
                if (m_options.NameOrder)
                    m_pending << path;
                else // in front of those of the same time
                    m_timeMap.emplace_hint(m_timeMap.lower_bound(modified), modified, path);
                continue;
            }
        }
        looks.insert(path, look);
    }
    m_looks = std::move(looks);
}

int RealTimeDevice::Waiting() const
{
    // Only one of the two containers is filled, according to NameOrder.
    return static_cast<int>(m_options.NameOrder ? m_pending.size() : std::ssize(m_timeMap));
}

bool RealTimeDevice::TakeNext(QString& path)
{
    if (m_options.NameOrder) {
        if (m_pending.isEmpty())
            return false;
        path = m_pending.takeFirst();
    } else {
        if (m_timeMap.empty())
            return false;
        path = m_timeMap.begin()->second;
        m_timeMap.erase(m_timeMap.begin());
    }
    m_listed.remove(path);
    // Marked before the file is opened, so a path whose opening fails is not listed again by later
    // scans.
    m_taken.insert(path);
    return true;
}

bool RealTimeDevice::StoppedDuring(std::chrono::milliseconds pause, const AbortTest& abort)
{
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + pause;
    for (;;) {
        if (abort && abort())
            return true;
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= 0s)
            return false;
        // Sleeps at most 25 ms at a time, so an abort is noticed soon: a pause of 60 ms takes
        // slices of about 25, 25 and 10. The abort test runs at least once, even for a pause of 0.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, 25ms));
    }
}

bool RealTimeDevice::WaitForNextFile(const AbortTest& abort)
{
    m_status = DeviceStatus::Success;
    if (!m_watching)
        return Fail(DeviceStatus::ReadFailed,
                    "the directory to watch does not exist: " + Printable(m_watched));
    QString path;
    while (!TakeNext(path)) {
        // Without an abort test this never waits or scans: it serves what is already listed or
        // returns false. The status stays Success, so false here means no file yet or a stop, not
        // an error.
        if (!abort || StoppedDuring(LookInterval, abort))
            return false;
        UpdateShotRecordList();
    }
    m_hasData = true;
    return OpenTaken(path, abort);
}

bool RealTimeDevice::OpenTaken(const QString& path, const AbortTest& abort)
{
    // A file that will not open yet may still be held by its writer: it is tried again while it changes.
    for (;;) {
        // A separate probe tests the file first, so that a file still held by its writer does not
        // make OpenFile report a failure on every attempt.
        if (QFile probe(path); probe.open(QIODevice::ReadOnly)) {
            probe.close();
            return OpenFile(path, OpenMode::Read);
        }
        const QFileInfo before(path);
        if (StoppedDuring(m_options.Settle, abort))
            return false;
        QFileInfo after(path);
        after.refresh();
        if (after.size() == before.size() && after.lastModified() == before.lastModified()) {
            if (QFile probe(path); probe.open(QIODevice::ReadOnly)) {
                probe.close();
                return OpenFile(path, OpenMode::Read);
            }
            return Fail(DeviceStatus::ReadFailed, "error opening file: " + Printable(path));
        }
    }
}
