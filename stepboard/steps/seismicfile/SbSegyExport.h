// Writes the records that reach it to one SEG-Y file, in the header layout and sample format of a format
// file. An existing file is replaced without asking.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"

class SbSegyExport : public SbSeismicFile
{
public:
    static const StepInfo Info;

    bool CreateIndexFile = true;
    QString ItsTextHeader;

    SbSegyExport() : SbSeismicFile(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void FinalizeJob() override;
    void EditParameters() override;

    bool NeedsInputRecord() const override { return true; }
    bool CheckFiles() const override { return FolderOfFileExists(); }
    bool CanConnect(const KajStep&) const override { return !HasPrimaryInput(); }

private:
    void Describe(ParameterTable& table) override;
    OutputFile DescribeOutputFile() const override;
    bool OpenOutput() override;

    bool m_writesIndex = false;
};
