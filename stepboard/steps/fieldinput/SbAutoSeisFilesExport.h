// Writes each record that an AutoSeis input read as a copy of its shot file, into a tree of the same
// shape under an output root: ".../LINES/<line>/SEGY/<kind>/AutoQCFiles/<file name>". The record passes on.
// The copies are put in place when the job ends well; for the real-time input that it follows, a stop is
// that end.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/JobOutputFiles.h"

class SbAutoSeisFilesExport : public SbProcessingStep
{
public:
    static const StepInfo Info;

    QString OutputRootDirectoryName;
    bool LogFileOutputForRestart = false; ///< Kept in the flow; it changes nothing.

    SbAutoSeisFilesExport() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;
    bool CheckFiles() const override;

    /// OutputRootDirectoryName, absolute.
    QString OutputRoot() const;
    /// Where the copy of the shot file at `path` goes; empty when the path holds no "/LINES/".
    QString CopyPath(const QString& path) const;

private:
    void Describe(ParameterTable& table) override;

    JobOutputFiles m_copies;
};
