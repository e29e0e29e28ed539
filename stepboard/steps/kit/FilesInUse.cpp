/*
 * Gathers the files of the datasets that a segment's steps use and tells whether another dataset
 * shares one of them. The constructor sorts the steps' data files into read and written and hands
 * them to Add, which expands each into data, index and backup files and records these by resolved
 * path and by time of change. FindClash expands its argument through the same FilesOfDataset,
 * which makes the two sides comparable.
 */
#include "steps/kit/FilesInUse.h"

#include "base/FileWriting.h"
#include "engine/SbProcessingStep.h"
#include "engine/SegmentRun.h"
#include "steps/kit/DatasetPlace.h"
#include "voklib/segy/SegyIndex.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Resolved. A data file that is a link may have an index under each of its names.
QStringList FilesOfDataset(const DatasetPlace& place)
{
    const QString& target = place.Data.Target();
    QStringList files{target, place.Index.Target(), ResolvedPath(SegyIndex::BackupPath(place.Data.Name()))};
    if (target != place.Data.Name())
        files << ResolvedPath(SegyIndex::IndexPath(target)) << ResolvedPath(SegyIndex::BackupPath(target));
    files.removeDuplicates();
    return files;
}

std::optional<qint64> TimeOfChange(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() ? std::optional(file.lastModified().toMSecsSinceEpoch()) : std::nullopt;
}

bool IsSameDataset(const QString& first, const QString& second)
{
    return IsSameFile(first, second) && IsSameFile(SegyIndex::IndexPath(first), SegyIndex::IndexPath(second));
}

} // namespace

FilesInUse::FilesInUse(const SbProcessingStep& output, Purpose purpose)
    : FilesInUse(output.RunningSegment()->Steps, output, purpose)
{}

FilesInUse::FilesInUse(const std::vector<SbProcessingStep*>& steps, const SbProcessingStep& output,
                       Purpose purpose)
{
    // The first step's files count as read, so the segment must hold at least one step.
    QStringList read = steps.front()->DatasetFiles(), written;
    for (const SbProcessingStep* step : steps) {
        for (const KajStep* linked : step->GetAuxiliaryBranchSteps())
            read << static_cast<const SbProcessingStep*>(linked)->DatasetFiles();
        // The output's own files are left out, or it would clash with itself; the datasets linked
        // to it were added above.
        if (step != steps.front() && step != &output)
            written << step->DatasetFiles();
    }

    for (const QString& path : std::as_const(read)) {
        // An appended dataset may also be the one read, but if another step writes it, the loop
        // below still adds it.
        if (purpose != Purpose::Appending || !IsSameDataset(path, output.GetFileName()))
            Add(path);
    }
    for (const QString& path : std::as_const(written))
        Add(path);
}

void FilesInUse::Add(const QString& dataFile)
{
    for (const QString& file : FilesOfDataset(DatasetPlace(dataFile))) {
        m_dataFileByResolvedPath.insert(file, dataFile);
        // A file that does not exist is known by its path alone.
        if (const std::optional<qint64> time = TimeOfChange(file))
            m_resolvedPathsByTime.insert(*time, file);
    }
}

QString FilesInUse::FindClash(const QString& path) const { return FindClash(DatasetPlace(path)); }

QString FilesInUse::FindClash(const DatasetPlace& place) const
{
    for (const QString& file : FilesOfDataset(place)) {
        if (m_dataFileByResolvedPath.contains(file))
            return m_dataFileByResolvedPath[file];
        const std::optional<qint64> time = TimeOfChange(file);
        // Hard links differ in resolved path, so files with the same time are compared directly;
        // an equal time alone proves nothing.
        for (const QString& other : time ? m_resolvedPathsByTime.values(*time) : QList<QString>()) {
            if (IsSameFile(file, other))
                return m_dataFileByResolvedPath[other];
        }
    }
    return {};
}
