// The files that a step writes during a job for its own use alone, which no later job reads, such as the
// traveltime tables that a step traces for the job. They never take a name that a user's file may hold,
// and they never outlive the job.
//
// Each lies in the folder given (one of the project's, so that it is on the disk that the project's data
// are planned for) under a hidden name of the job's own, `.sbscratch-<random>` with the suffix asked, and
// the job claims that name (OutputLock) while it holds the file. Every file goes when the object goes or
// RemoveAll is called, whatever the job's end. The claim of a killed job goes with its process, and the
// next job that makes a scratch file in the folder removes what the killed one left.
//
//     const std::optional<ReservedDataset> tables = m_scratch.NewDataset(*this,
//     Project()->GetSeismicDirectory());
//     ... DatasetWriter::Create(Console(), file, described, inUse, *tables) ... Commit(), and read it back
//     m_scratch.RemoveAll();                               // FinalizeJob, once nothing holds them open
#pragma once

#include "base/OutputLock.h"
#include "steps/kit/DatasetPlace.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class SbProcessingStep;

class JobScratchFiles
{
public:
    JobScratchFiles() = default;
    /// Removes every file.
    ~JobScratchFiles() { RemoveAll(); }
    JobScratchFiles(JobScratchFiles&&) = default;
    JobScratchFiles& operator=(JobScratchFiles&& other);

    /// A new name in `folder`, ending in `suffix` (such as ".sgy"), that no file holds, claimed for the job;
    /// what killed jobs left in the folder goes first. Empty, having failed the job, when none can be made.
    QString NewFile(SbProcessingStep& step, const QString& folder, const QString& suffix);
    /// Like that, for a caller that reports the failure itself: empty, and nothing said, when the folder
    /// does not exist or no free name was found.
    QString NewFile(const QString& folder, const QString& suffix);
    /// A new name for a dataset and its index, which a DatasetWriter makes there and closes (Create with the
    /// reserved value). None, having failed the job.
    std::optional<ReservedDataset> NewDataset(SbProcessingStep& step, const QString& folder);

    /// Removes every file made, with any that is named after it (a dataset's index), and lets the names go.
    void RemoveAll();

    /// Whether the file name (without its folder) is that of a scratch file or one named after it.
    static bool IsScratchName(const QString& fileName);
    /// Removes the scratch files in `folder` that no live job claims. What it removed, by name.
    static QStringList RemoveLeftovers(const QString& folder);

private:
    struct Claimed
    {
        QString Folder;
        QString Stem; ///< `.sbscratch-<random>`, which begins the name of each of its files.
        std::unique_ptr<OutputLock> Lock;
    };

    static void RemoveFiles(const QString& folder, const QString& stem);

    std::vector<Claimed> m_files;
    QStringList m_foldersCleared;
};
