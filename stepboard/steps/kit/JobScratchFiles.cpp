/*
 * Hands out hidden scratch names and deletes whatever lies under them. A stem, the mark with a
 * random number, ties a claim to its files: NewFile locks the stem and records it in m_files, and
 * RemoveAll deletes each file sharing it before releasing the lock. The same lock tells live files
 * from abandoned ones, since RemoveLeftovers skips a stem that it cannot claim.
 */
#include "steps/kit/JobScratchFiles.h"

#include "engine/SbProcessingStep.h"
#include "voklib/segy/SegyIndex.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstring>
#include <set>

namespace {

constexpr const char* StemMark = ".sbscratch-";
constexpr int MostNameAttempts = 100;

/// The stem of a scratch file's name: up to the first dot after the mark.
QString StemOf(const QString& fileName)
{
    // The search starts after the mark, which itself begins with a dot. In ".sbscratch-1a2b.sgy"
    // the mark takes 11 characters and the dot is found at 15, giving ".sbscratch-1a2b"; an index
    // named after the file has the same stem.
    const qsizetype dot = fileName.indexOf('.', qsizetype(std::strlen(StemMark)));
    return dot < 0 ? fileName : fileName.left(dot);
}

QStringList FilesOf(const QDir& folder, const QString& stem)
{
    // Stems are compared whole, not as prefixes, so that ".sbscratch-1a" does not take the files
    // of ".sbscratch-1ab".
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        if (JobScratchFiles::IsScratchName(name) && StemOf(name) == stem)
            files << name;
    return files;
}

} // namespace

JobScratchFiles& JobScratchFiles::operator=(JobScratchFiles&& other)
{
    // The files held so far are deleted before their claims are overwritten.
    RemoveAll();
    m_files = std::move(other.m_files);
    m_foldersCleared = std::move(other.m_foldersCleared);
    return *this;
}

bool JobScratchFiles::IsScratchName(const QString& fileName)
{
    // The whole name must fit: base-36 digits in lower case, as NewFile makes them, then nothing
    // or a dot and any suffix.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(R"(\.sbscratch-[0-9a-z]+(\..*)?)"));
    return form.match(fileName).hasMatch();
}

QString JobScratchFiles::NewFile(SbProcessingStep& step, const QString& folder, const QString& suffix)
{
    if (!QDir(folder).exists()) {
        step.Fail(QString("the folder %1 for the job's scratch files does not exist").arg(Printable(folder)));
        return {};
    }
    const QString path = NewFile(folder, suffix);
    if (path.isEmpty())
        step.Fail(QString("cannot find a free name for a scratch file in %1").arg(Printable(folder)));
    return path;
}

QString JobScratchFiles::NewFile(const QString& folder, const QString& suffix)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    // Done once for each folder, before the first name is taken there. The absolute path is the
    // key, so a relative spelling of the same folder counts as cleared.
    if (!m_foldersCleared.contains(dir.absolutePath())) {
        RemoveLeftovers(folder);
        m_foldersCleared << dir.absolutePath();
    }
    for (int attempt = 0; attempt < MostNameAttempts; ++attempt) {
        const QString stem = StemMark + QString::number(QRandomGenerator::global()->generate(), 36);
        auto lock = std::make_unique<OutputLock>(dir.filePath(stem));
        // Claimed first, so that no other job takes the name meanwhile.
        if (!lock->IsHeld() || !FilesOf(dir, stem).isEmpty())
            continue;
        // Only the name is claimed; the caller creates the file. Keeping the stem rather than the
        // path lets RemoveAll find files added beside it later.
        m_files.push_back({dir.absolutePath(), stem, std::move(lock)});
        return dir.filePath(stem + suffix);
    }
    return {};
}

std::optional<ReservedDataset> JobScratchFiles::NewDataset(SbProcessingStep& step, const QString& folder)
{
    const QString data = NewFile(step, folder, ".sgy");
    if (data.isEmpty())
        return std::nullopt;
    // The place is the scratch name itself, so Place and Data name the same file.
    return ReservedDataset{.Place = DatasetPlace(data), .Data = data, .Index = SegyIndex::IndexPath(data)};
}

void JobScratchFiles::RemoveFiles(const QString& folder, const QString& stem)
{
    const QDir dir(folder);
    for (const QString& name : FilesOf(dir, stem))
        QFile::remove(dir.filePath(name));
}

void JobScratchFiles::RemoveAll()
{
    // Each file before its claim, so that no other job takes the name while a file of it stands.
    for (Claimed& claimed : m_files) {
        RemoveFiles(claimed.Folder, claimed.Stem);
        claimed.Lock.reset();
    }
    m_files.clear();
}

QStringList JobScratchFiles::RemoveLeftovers(const QString& folder)
{
    const QDir dir(folder);
    // A set, so that a dataset and its index, which share a stem, are claimed once.
    std::set<QString> stems;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        if (IsScratchName(name))
            stems.insert(StemOf(name));
    QStringList removed;
    for (const QString& stem : stems) {
        // A live job holds the claim on its files.
        const OutputLock lock(dir.filePath(stem));
        if (!lock.IsHeld())
            continue;
        // Listed again now that the claim is held, as the first listing was made without it.
        for (const QString& name : FilesOf(dir, stem))
            if (QFile::remove(dir.filePath(name)))
                removed << name;
    }
    return removed;
}
