// The base of the steps that begin a flow with field records: a reader over a folder of field files,
// or over files that arrive while the job runs, serves as the output dataset, one file a record.
#pragma once

#include "engine/SbProcessingStep.h"
#include "voklib/fieldformats/FieldData.h"

#include <memory>
#include <span>

class FileListDevice;

class FieldInputStep : public SbProcessingStep
{
public:
    /// Where the field files are; the flow file holds it with "$$PROJECT$$" for the Seismic folder.
    QString Directory;

    bool NeedsInputRecord() const override { return false; }
    bool CanConnect(const KajStep&) const override { return false; }
    bool CheckFiles() const override;
    /// Reads the next record. A read that a stop request ends is no failure: the input has ended.
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;

    /// ".../folder/", or the step's name without a folder.
    void LabelAfterDirectory();
    /// Directory + "/" + FileName.
    QString FirstFilePath() const;

protected:
    explicit FieldInputStep(const StepInfo& info) : SbProcessingStep(info) {}

    /// The keys that the reader fills, in the order in which they are declared.
    virtual std::span<const TraceHeaderKey> DeclaredKeys() const = 0;

    void DescribeDirectory(ParameterTable& table, const QString& meaning);
    /// Refuses unless the step begins its segment.
    bool BeginsSegment(const SeismicRecord* input);
    /// The files of Directory with the suffix of FileName. Null, with the refusal given, when there are none.
    std::unique_ptr<FileListDevice> OpenFileList();
    /// Makes the reader the output dataset, with what every field input gives it.
    bool StartReading(std::shared_ptr<FieldData> reader);

    FieldData* Reader() const { return m_reader.get(); }
    /// " Processing record <number>  -  <file> [<size> bytes]" for the file in hand.
    void ReportRecord(int number) const;

private:
    std::shared_ptr<FieldData> m_reader;
};
