// The files that a step writes over a job for later jobs to read. Each is written under a new name beside
// the file that it will replace (beside a link's target, so that the link stays), and all of them are put
// in place at the end of a job that ends well. A job that fails or is stopped removes them; what a killed
// job left, the next job that writes those outputs removes. Until then every earlier file stays as it was.
// A real-time input ends by a stop. Its job puts each file in place as soon as it is whole (Finish): such
// a job may acquire for hours, and what it acquired cannot be shot again, so that a kill must not leave it
// under new names that the next job removes as leftovers, and an upload after each record must find the
// record's file under its own name.
//
//     if (!m_outputs.Claim(*this, path))              // InitializeJob: refused while another job writes it
//         return false;
//     SavingFile* const file = m_outputs.Open(*this, path);   // when a file is begun
//     ... file->write(...) ...; m_outputs.Finish(*this, path); // when it is whole
//     m_outputs.End(*this, JobEndsWell());            // FinalizeJob, by the step that opened them
//
// A file that another writer makes (a dataset) is written at the names that Reserve gives, beside the target
// that the job's files resolved, and closed by that writer (DatasetWriter::Create with the reserved value);
// End puts it on the disk and in place like the others.
#pragma once

#include "base/OutputLock.h"
#include "base/SavingFile.h"
#include "steps/kit/DatasetPlace.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class SbProcessingStep;

class JobOutputFiles
{
public:
    JobOutputFiles() = default;
    /// Files not put in place are removed.
    ~JobOutputFiles();
    JobOutputFiles(JobOutputFiles&&) = default;
    JobOutputFiles& operator=(JobOutputFiles&& other);

    /// Holds `output` for the job, and removes what a killed job left of it. False, having refused the job
    /// with the reason, when another job is writing it. A step whose files are many claims one name that
    /// stands for them all.
    bool Claim(SbProcessingStep& step, const QString& output);

    /// A new file for `target`, open for writing (and reading back, if asked), in place of any that this job
    /// began for it before; what a killed job left of the target goes. The target belongs to an output that
    /// the step has claimed. Null, having failed the job naming the file, when it cannot be made.
    SavingFile* Open(SbProcessingStep& step, const QString& target,
                     QIODevice::OpenMode mode = QIODevice::WriteOnly);
    /// Closes the file of `target`, its contents on the disk, so that a job of many files holds few open;
    /// a reserved file the caller has closed. In a job whose input is real time, the file is put in place
    /// now. False, having failed the job naming the file and the reason, when it cannot be written.
    bool Finish(SbProcessingStep& step, const QString& target);

    /// Like Open, for a dataset that the caller creates and closes at the names given: beside the target,
    /// under a name that is free. With the target's place, resolved as the file was begun, for the writer
    /// to work from. None, having failed the job, when no name could be found.
    std::optional<ReservedDataset> Reserve(SbProcessingStep& step, const QString& target);
    /// Like Reserve, for a dataset whose index the caller writes too, at the reserved index name. The
    /// target's old index goes before the new dataset takes its place, and the new index comes last.
    std::optional<ReservedDataset> ReserveDataset(SbProcessingStep& step, const QString& target);

    /// Once the records are through: puts every file on the disk, so that End has only to put them in place,
    /// one right after the other and after the other outputs of the segment have been made whole. False,
    /// having failed the job naming the file and the reason, when one cannot be written.
    bool Prepare(SbProcessingStep& step);
    /// Puts every file in place when the job ends well (the step's JobEndsWell()), else removes them; then
    /// lets the outputs go. A file that cannot be put in place fails the job, naming it, and those after it
    /// are removed.
    bool End(SbProcessingStep& step, bool endsWell);

    /// The files begun and not yet put in place or removed.
    std::size_t Count() const { return m_files.size(); }

private:
    struct NewFile
    {
        DatasetPlace Place;                 ///< Of the target, resolved when the file is begun.
        std::unique_ptr<SavingFile> Saving; ///< Or, for a reserved file, none.
        QString Path;                       ///< Of a reserved file.
        bool IsDataset = false;             ///< With an index beside it.
        bool IsOnTheDisk = false;           ///< Synced, and closed.

        explicit NewFile(DatasetPlace place) : Place(std::move(place)) {}
        NewFile(NewFile&&) = default;
        NewFile& operator=(NewFile&&) = default;
        ~NewFile();
        /// Puts what the file holds on the disk, and closes it.
        bool Sync(QString& reason);
        bool Commit(QString& reason);
    };

    /// The new file of `target`, in place of any that this job began for it before.
    NewFile& Begin(const QString& target);
    void Discard();

    std::vector<std::unique_ptr<OutputLock>> m_claims;
    std::map<QString, NewFile> m_files; ///< By target as given.
    /// What killed jobs left in each folder that the job writes to, as it was when the job first wrote there.
    std::map<QString, std::vector<QString>> m_leftovers;
};
