// Writes every record to a SEG-Y file of its own, named after a header value of its first trace. The files
// have the standard layout and no index, and keep dead traces. They are put in place, over any earlier ones,
// only when the job ends well; until then each is written under a new name beside its file.
#pragma once

#include "steps/kit/JobOutputFiles.h"
#include "steps/seismicfile/SbSeismicFile.h"

#include <QSet>

class SbSegyFieldFilesExport : public SbSeismicFile
{
public:
    static const StepInfo Info;

    // The first of these that is set decides.
    bool UseReceiversForName = true;
    bool UseFieldFilesForName = false;
    bool UseFrequencyForName = false;
    bool UseTimeForName = false;
    QString FilePrefix = "FieldData";

    SbSegyFieldFilesExport() : SbSeismicFile(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord*) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;

    /// The file of the prefix alone, in which a self-writing step keeps its records.
    QString GetFileName() const override { return PathStart() + ".sgy"; }
    bool NeedsInputRecord() const override { return true; }
    bool CheckFiles() const override { return !FolderName.isEmpty() && FolderOfFileExists(); }
    /// Held by the name of the prefix alone, as the job's files claim it; none without a folder, which the
    /// step refuses.
    QStringList OutputsToClaim(DatasetRole role) const override
    {
        return FolderName.isEmpty() ? QStringList() : SbSeismicFile::OutputsToClaim(role);
    }
    bool CanConnect(const KajStep&) const override { return !HasPrimaryInput(); }

private:
    void Describe(ParameterTable& table) override;
    OutputFile DescribeOutputFile() const override;
    bool OpenOutput() override;
    QString PathStart() const { return WithSeismicFolder(FolderName) + '/' + FilePrefix; }
    QString BuildFileName() const;

    FilesInUse m_filesInUse;
    QSet<QString> m_writtenFiles;
    JobOutputFiles m_files;              ///< Held by the name of the prefix alone.
    WrittenSamples* m_written = nullptr; ///< Of all the files, over the job.
};
