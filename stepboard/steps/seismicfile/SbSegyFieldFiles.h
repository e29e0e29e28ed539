// Brings a folder of SEG-Y field files into a flow: record n is file n, in the order of their names. It
// can stamp the traces with a field file number from the file's name and a line from its text header.
#pragma once

#include "steps/seismicfile/FieldFileScan.h"
#include "steps/seismicfile/SbSeismicFile.h"

class SbSegyFieldFiles : public SbSeismicFile
{
public:
    /// Its files are found and described as the job starts.
    std::optional<DatasetDescription> ForeseenDataset() const override { return std::nullopt; }
    static const StepInfo Info;

    bool SelectInputDirectory = true;
    bool SelectFirstInput = false;
    bool SetFFIDFromFilename = false;
    bool SetLineNumberFromHeader = false;

    SbSegyFieldFiles() : SbSeismicFile(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void FinalizeJob() override {}
    void EditParameters() override;

    bool NeedsInputRecord() const override { return false; }
    QStringList DatasetFiles() const override;
    bool CheckFiles() const override;
    bool CanConnect(const KajStep&) const override { return false; }

    /// Looks at the files of the folder, with Format. If there are any, FolderName and FileName then name
    /// the first.
    bool ScanDirectory();
    const FieldFileScan& LastScan() const { return m_scan; }
    /// Labels the step after its first file or its folder.
    void LabelAfterInput();

private:
    void Describe(ParameterTable& table) override;
    bool FindFiles();
    void KeepFilesOfFirstSuffix();
    void DescribeRecords();
    void StampLine(const QString& fileName, const QString& textHeader);

    FieldFileScan m_scan;
};
