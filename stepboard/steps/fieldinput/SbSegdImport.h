// Begins a flow with the SEG-D field files of a folder, one file a record in the order of their names,
// read by the reader of the chosen recorder format.
#pragma once

#include "steps/fieldinput/FieldInputStep.h"

#include <QStringList>

class SbSegdImport : public FieldInputStep
{
public:
    static const StepInfo Info;

    bool StripAux = true;
    int DataFormat = 0; ///< The index of SegdFormats().

    SbSegdImport() : FieldInputStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void EditParameters() override;

    /// The files of a folder that the format's first suffix to find any gives, in name order.
    struct FolderScan
    {
        QString Folder;
        QStringList Files;  ///< Names.
        QString SuffixText; ///< Of all the suffixes tried.
    };
    static FolderScan ScanFolder(const QString& folder, int format);

private:
    void Describe(ParameterTable& table) override;
    std::span<const TraceHeaderKey> DeclaredKeys() const override;
};
